/*
 * Builds the list of runs to be timed, each a closure holding its own copies of the paths, so the
 * list does not depend on the arguments of MakeContenders staying alive. Nothing runs until the
 * caller invokes Run. The conversion works inside this process through a global file name, the
 * tools go through RunChild with an unsuccessful end turned into an exception, and the copy loops
 * use bare read and write calls.
 */
#include "contenders.h"

#include "child_process.h"
#include "reference_rules.h"

#include "conversion/conversion_run.h"
#include "conversion/conversion_state.h"

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

namespace {

class TDescriptor {
public:
    // O_CLOEXEC keeps the descriptor out of programs started meanwhile. When the constructor
    // throws, the destructor does not run, so close never gets a negative descriptor.
    TDescriptor(const std::string& path, int flags) : fd_(open(path.c_str(), flags | O_CLOEXEC, 0644))
    {
        if (fd_ < 0)
            throw std::system_error(errno, std::generic_category(), "cannot open " + path);
    }
    ~TDescriptor() { close(fd_); }
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

// write may take fewer bytes than it was given: if 40000 of 65536 go out, the next call starts
// 40000 bytes further on with 25536 left.
void WriteWhole(int fd, const char* bytes, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = write(fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            throw std::system_error(errno, std::generic_category(), "copy loop cannot write");
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
}

// The least a program can do with the file: read it and write it back out in calls of the
// given size, looking at no byte.
void CopyInCalls(const std::string& inputPath, const std::string& outputPath, std::size_t callSize)
{
    TDescriptor input(inputPath, O_RDONLY);
    TDescriptor output(outputPath, O_WRONLY | O_CREAT | O_TRUNC);
    const auto buffer = std::make_unique<char[]>(callSize);
    for (;;) {
        // Just the bytes that arrived are passed on. A 300-byte file read in 128-byte calls
        // typically gives 128, 128, 44 and then 0, which ends the loop.
        const ssize_t got = read(input.Get(), buffer.get(), callSize);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw std::system_error(errno, std::generic_category(), "copy loop cannot read");
        if (got == 0)
            return;
        WriteWhole(output.Get(), buffer.get(), static_cast<std::size_t>(got));
    }
}

void RunTool(const std::vector<std::string>& command, const std::string& inputPath, const std::string& outputPath)
{
    const TChildRun run = RunChild(command, inputPath, outputPath);
    if (!run.Succeeded())
        throw std::runtime_error(command[0] + " ended with " + run.HowItEnded());
}

} // namespace

void RunConversion(const std::string& inputPath)
{
    // ConvertChosenFile takes no argument, so the name must be set first. It is shared by the
    // whole process, so two of these runs must not overlap.
    ChosenFileName = inputPath;
    ConvertChosenFile();
}

std::vector<TContender> MakeContenders(const std::string& inputPath, const std::string& outputFolder)
{
    const std::string sedOutput = outputFolder + "/sed.out";
    const std::string perlOutput = outputFolder + "/perl.out";
    const std::string copy128Output = outputFolder + "/copy-128.out";
    const std::string copy64KOutput = outputFolder + "/copy-64k.out";
    return {
        {"conversion", inputPath + "+", true, [=] { RunConversion(inputPath); }},
        {"GNU sed", sedOutput, true, [=] { RunTool(SedCommand(), inputPath, sedOutput); }},
        {"perl", perlOutput, true, [=] { RunTool(PerlCommand(), inputPath, perlOutput); }},
        {"copy, 128 B calls", copy128Output, false, [=] { CopyInCalls(inputPath, copy128Output, 128); }},
        {"copy, 64 KiB calls", copy64KOutput, false, [=] { CopyInCalls(inputPath, copy64KOutput, 64 * 1024); }},
    };
}
