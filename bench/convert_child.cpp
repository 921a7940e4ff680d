// A process that does nothing but convert one file, so that its peak resident memory is the
// conversion's own: the benchmark runs it on an empty and on a large input and compares. It
// takes the input's path as its one argument and exits with 0, or 1 after telling the failure.

#include "conversion/conversion_run.h"
#include "conversion/conversion_state.h"
#include "platform/exceptions/exceptions.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE (writes FILE+)\n", argv[0]);
        return 1;
    }
    try {
        ChosenFileName = argv[1];
        ConvertChosenFile();
    } catch (const Exception& failure) {
        std::fprintf(stderr, "%s: %s\n", argv[1], failure.Message().c_str());
        return 1;
    }
    return 0;
}
