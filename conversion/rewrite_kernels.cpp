#include "rewrite_kernels.h"

#include "rewrite_kernel.h"

#include <algorithm>
#include <vector>

// The table is put together once, the architecture's rows first. A choice made by a test or the
// benchmark's child stays until the next one.

namespace {

bool AlwaysAvailable() { return true; }

constexpr TRewriteKernel kLineByLineKernel{"line-by-line", AlwaysAvailable, RewriteLinesByLine};

const std::vector<TRewriteKernel>& Table()
{
    static const std::vector<TRewriteKernel> table = [] {
        const std::span<const TRewriteKernel> architecture = ArchitectureKernels();
        std::vector<TRewriteKernel> rows(architecture.begin(), architecture.end());
        rows.push_back(kLineByLineKernel);
        return rows;
    }();
    return table;
}

TRewriteKernel& Chosen()
{
    static TRewriteKernel chosen =
        *std::find_if(Table().begin(), Table().end(), [](const TRewriteKernel& kernel) { return kernel.Available(); });
    return chosen;
}

}  // namespace

std::span<const TRewriteKernel> RewriteKernels() { return Table(); }

const TRewriteKernel& ChosenRewriteKernel() { return Chosen(); }

void ChooseRewriteKernel(const TRewriteKernel& kernel)
{
    if (kernel.Available())
        Chosen() = kernel;
}

const TRewriteKernel* FindRewriteKernel(std::string_view name)
{
    for (const TRewriteKernel& kernel : Table()) {
        if (name == kernel.Name)
            return &kernel;
    }
    return nullptr;
}
