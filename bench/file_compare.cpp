/*
 * Leaves the comparison to cmp in a child process; success means equality.
 */
#include "file_compare.h"

#include "child_process.h"

bool SameBytes(const std::string& path, const std::string& otherPath)
{
    return RunChild({"cmp", path, otherPath}, "", "").Succeeded();
}
