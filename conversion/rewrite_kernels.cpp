/*
 * Builds one table of rewrite kernels on first use and serves it whole, by first available row or
 * by name; the results point into that table, which stays unchanged afterwards.
 */
#include "rewrite_kernels.h"

#include "line_by_line_kernel.h"

#include <algorithm>
#include <vector>

// The table is put together once, the architecture's rows first, and the processor asked once
// which of them it runs.

namespace {

bool AlwaysAvailable() { return true; }

constexpr TRewriteKernel kLineByLineKernel{"line-by-line", AlwaysAvailable, RewriteLinesByLine};

const std::vector<TRewriteKernel>& Table()
{
    static const std::vector<TRewriteKernel> table = [] {
        const std::span<const TRewriteKernel> architecture = ArchitectureKernels();
        std::vector<TRewriteKernel> rows(architecture.begin(), architecture.end());
        // Goes last because the search takes the first available row: any block kernel that can
        // run wins.
        rows.push_back(kLineByLineKernel);
        return rows;
    }();
    return table;
}

}  // namespace

std::span<const TRewriteKernel> RewriteKernels() { return Table(); }

const TRewriteKernel& FastestRewriteKernel()
{
    // Dereferencing without an end() check relies on the last row, whose Available returns true.
    static const TRewriteKernel& fastest =
        *std::find_if(Table().begin(), Table().end(), [](const TRewriteKernel& kernel) { return kernel.Available(); });
    return fastest;
}

const TRewriteKernel* FindRewriteKernel(std::string_view name)
{
    // Availability is not checked here, so callers must ask Available() before running the row's
    // Rewrite.
    for (const TRewriteKernel& kernel : Table()) {
        if (name == kernel.Name)
            return &kernel;
    }
    return nullptr;
}
