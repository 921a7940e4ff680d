#include "test_support.h"

#include "platform/text/string_list.h"

#include <fcntl.h>
#include <stdexcept>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Replace-all as plainly as it can be said, for a reference: each candidate occurrence looks
// back to the search position and counts the lead bytes directly before it. Slow, and written
// apart from the real one on purpose.
std::string PlainReplaceAll(const std::string& text, const std::string& pattern, const std::string& replacement)
{
    std::string result;
    size_t from = 0;
    size_t candidate = 0;
    while ((candidate = text.find(pattern, candidate)) != std::string::npos) {
        size_t leadRun = 0;
        while (candidate - leadRun > from && IsLeadByte(static_cast<unsigned char>(text[candidate - leadRun - 1])))
            ++leadRun;
        if (leadRun % 2 == 1) {
            ++candidate;  // begins on the second byte of a character
            continue;
        }
        result += text.substr(from, candidate - from) + replacement;
        from = candidate = candidate + pattern.size();
    }
    return result + text.substr(from);
}

} // namespace

std::string RewrittenLiterally(const std::string& line)
{
    static const char* const rules[5][2] = {{"  ", " "}, {"  ", " "}, {"# ", ";"}, {"#", ";"}, {";/", "/"}};
    TStringList list;
    list.SetText(line);
    for (const auto& rule : rules)
        list.SetText(PlainReplaceAll(list.Text(), rule[0], rule[1]));
    return list.Text();
}

TScratchMount::TScratchMount(const std::string& options)
{
    mounted_ = geteuid() == 0 && mount("zamena-test", folder_.Path().c_str(), "tmpfs", 0, options.c_str()) == 0;
}

TScratchMount::~TScratchMount()
{
    if (mounted_)
        umount2(folder_.Path().c_str(), MNT_DETACH);
}

bool TScratchMount::Remount(const std::string& options, bool readOnly)
{
    const unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
    return mount("zamena-test", folder_.Path().c_str(), "tmpfs", flags, options.c_str()) == 0;
}

int RunInChild(const std::string& folder, const std::string& stdinPath, const std::function<int()>& body)
{
    const pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    if (child == 0) {
        close(STDIN_FILENO);
        if (!stdinPath.empty() && open(stdinPath.c_str(), O_RDONLY) != STDIN_FILENO)
            _exit(90);
        if (chdir(folder.c_str()) != 0)
            _exit(91);
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
