/*
 * Runs the helper program as a child on one input and returns the peak recorded for that child.
 */
#include "peak_memory.h"

#include "child_process.h"

#include <filesystem>
#include <stdexcept>

namespace {

std::string HelperPath()
{
    // The link gives the running binary's path, whatever the working directory.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    return (self.parent_path() / "zamena_bench_convert").string();
}

} // namespace

long ConversionPeakKiB(const std::string& inputPath)
{
    const TChildRun run = RunChild({HelperPath(), inputPath}, "", "");
    if (!run.Succeeded())
        throw std::runtime_error("converting " + inputPath + " alone ended with " + run.HowItEnded());
    return run.PeakKiB;
}
