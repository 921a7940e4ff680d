// A process that does nothing but convert one file the way "Заменить" does, without a window:
// the benchmark times it beside the real program, runs it with the vector registers' state
// dirtied, and takes its peak resident memory as the conversion's own. It reads no environment;
// "--codeset NAME" sets the lead bytes of that character set ("GBK", say), as a user's locale
// would set them for the program.
//
// usage: zamena_bench_convert [--codeset NAME] FILE   (writes FILE+; exit 0, or 1 after a failure)

#include "conversion/conversion_run.h"
#include "conversion/conversion_state.h"
#include "platform/exceptions/exceptions.h"
#include "platform/text/lead_bytes.h"

#include <cstdio>
#include <string_view>

int main(int argc, char** argv)
{
    const bool withCodeset = argc == 4 && std::string_view(argv[1]) == "--codeset";
    if (argc != 2 && !withCodeset) {
        std::fprintf(stderr, "usage: %s [--codeset NAME] FILE (writes FILE+)\n", argv[0]);
        return 2;
    }
    if (withCodeset)
        SetLeadBytes(LeadBytesForCodeset(argv[2]));
    const char* const file = argv[argc - 1];
    try {
        ChosenFileName = file;
        ConvertChosenFile();
    } catch (const Exception& failure) {
        std::fprintf(stderr, "%s: %s\n", file, failure.Message().c_str());
        return 1;
    }
    return 0;
}
