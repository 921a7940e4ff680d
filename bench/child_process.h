#pragma once

// Runs another program to its end, with its standard input and output taken from files, and
// reports how it ended and its peak resident memory. Children run in the C locale so that text
// tools treat every byte as one character. Nothing is captured and no time limit is set; what a
// child says that is not its output goes to this process's standard error, so a complaint
// reaches the terminal without mixing into the benchmark's report.

#include <string>
#include <vector>

struct TChildRun {
    int Status = 0;           // as wait4 reports it
    long PeakKiB = 0;         // ru_maxrss of the child
    bool Succeeded() const;   // ended by itself with exit code 0
    std::string HowItEnded() const;  // "exit code 1", "signal 9", ...
};

// arguments[0] is looked up on PATH. An empty inputPath is /dev/null; with an empty outputPath the
// child's standard output goes to this process's standard error. Throws when the program cannot
// be started at all.
TChildRun RunChild(const std::vector<std::string>& arguments, const std::string& inputPath,
                   const std::string& outputPath);
