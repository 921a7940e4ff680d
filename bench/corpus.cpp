// Writes the benchmark's input: a deterministic corpus of configuration-like text. The same size
// always gives the same bytes, and a larger corpus begins with a smaller one. It mixes what such
// files hold: comments in "#" and ";", section headers, key = value lines, indentation and
// alignment made of runs of spaces, path lists joined with ";/", empty and long lines, many lines
// with no byte that a rule touches, LF line ends with a share of CR LF, and now and then a stray
// CR or a NUL byte inside a line. It never holds a byte 26 or a byte above 127, and it ends with
// a line end, so that copies of it laid end to end convert to copies of its conversion.
//
// usage: zamena_bench_corpus BYTES FILE   (whole lines until at least BYTES are written)

#include "tests/support/test_helpers.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string_view>

namespace {

constexpr std::array<std::string_view, 40> kWords{
    "alpha",  "beta",    "gamma",  "delta",   "server", "client", "timeout", "retry", "cache",  "path",
    "user",   "group",   "level",  "debug",   "color",  "window", "buffer",  "limit", "proxy",  "log",
    "format", "locale",  "module", "plugin",  "theme",  "font",   "size",    "width", "height", "enable",
    "mode",   "default", "backup", "archive", "source", "target", "index",   "name",  "value",  "port",
};

// splitmix64: tiny, fast, and the same sequence on every machine and library, which the
// standard distributions do not promise.
class TRandom {
public:
    std::uint64_t Next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    std::size_t Below(std::size_t bound) { return static_cast<std::size_t>(Next() % bound); }
    std::size_t Between(std::size_t low, std::size_t high) { return low + Below(high - low + 1); }
    bool Chance(unsigned perCent) { return Below(100) < perCent; }

private:
    std::uint64_t state_ = 20240611;
};

class TLineMaker {
public:
    // Appends one line, without its line end.
    void Append(std::string& out)
    {
        const std::size_t kind = random_.Below(1000);
        if (kind < 80)
            return;  // empty line
        if (kind < 190)
            return AppendHashComment(out);
        if (kind < 230)
            return AppendSemicolonComment(out);
        if (kind < 270)
            return AppendSection(out);
        if (kind < 460)
            return AppendKeyValue(out);
        if (kind < 650)
            return AppendAligned(out);
        if (kind < 720)
            return AppendPathList(out);
        if (kind < 780)
            return AppendWithInlineComment(out);
        if (kind < 985)
            return AppendUntouched(out);
        if (kind < 990)
            return AppendLong(out);
        AppendOdd(out);
    }

    std::string_view LineEnd() { return random_.Chance(20) ? "\r\n" : "\n"; }

private:
    std::string_view Word() { return kWords[random_.Below(kWords.size())]; }

    void AppendSpaces(std::string& out, std::size_t low, std::size_t high)
    {
        out.append(random_.Between(low, high), ' ');
    }

    void AppendKey(std::string& out)
    {
        out += Word();
        if (random_.Chance(50)) {
            out += '_';
            out += Word();
        }
    }

    void AppendValue(std::string& out)
    {
        switch (random_.Below(6)) {
        case 0:
            out += std::to_string(random_.Below(100000));
            break;
        case 1:
            out += Word();
            break;
        case 2:
            out += random_.Chance(50) ? "true" : "false";
            break;
        case 3:
            out += '"';
            AppendSentence(out, 2, 5);
            out += '"';
            break;
        case 4:
            out += "/usr/share/";
            out += Word();
            out += '/';
            out += Word();
            break;
        default:
            out += Word();
            out += ".example.org:";
            out += std::to_string(random_.Between(1024, 65535));
            break;
        }
    }

    // Words with single spaces, now and then two, as after the end of a sentence.
    void AppendSentence(std::string& out, std::size_t low, std::size_t high)
    {
        const std::size_t count = random_.Between(low, high);
        for (std::size_t i = 0; i < count; ++i) {
            if (i > 0)
                out += random_.Chance(10) ? "  " : " ";
            out += Word();
        }
    }

    void AppendHashComment(std::string& out)
    {
        switch (random_.Below(8)) {
        case 0:
            AppendSpaces(out, 2, 8);
            out += "# ";
            break;
        case 1:
            out += '#';
            break;
        case 2:
            out += "## ";
            break;
        case 3:
            out += "#   ";
            break;
        case 4:
            out.append(random_.Between(10, 60), '#');
            return;
        case 5:
            out += "#/";
            out += Word();
            out += '/';
            out += Word();
            return;  // a path put out of use
        case 6:
            out += "#\t";
            break;
        default:
            out += "# ";
            break;
        }
        AppendSentence(out, 2, 12);
    }

    void AppendSemicolonComment(std::string& out)
    {
        out += random_.Chance(20) ? ";;; " : "; ";
        AppendSentence(out, 2, 10);
    }

    void AppendSection(std::string& out)
    {
        out += '[';
        out += Word();
        out += '.';
        out += Word();
        out += ']';
    }

    void AppendKeyValue(std::string& out)
    {
        AppendKey(out);
        out += " = ";
        AppendValue(out);
    }

    void AppendAligned(std::string& out)
    {
        AppendSpaces(out, 2, 16);
        AppendKey(out);
        AppendSpaces(out, 1, 8);
        out += '=';
        AppendSpaces(out, 1, 6);
        AppendValue(out);
    }

    void AppendPathList(std::string& out)
    {
        if (random_.Chance(30))
            AppendSpaces(out, 2, 8);
        out += "search_path = ";
        const std::size_t count = random_.Between(2, 6);
        for (std::size_t i = 0; i < count; ++i) {
            if (i > 0)
                out += random_.Chance(15) ? "; " : ";";
            out += random_.Chance(50) ? "/usr/lib/" : "/opt/";
            out += Word();
        }
    }

    void AppendWithInlineComment(std::string& out)
    {
        AppendKeyValue(out);
        AppendSpaces(out, 2, 10);
        out += random_.Chance(75) ? "# " : "; ";
        AppendSentence(out, 1, 6);
    }

    // None of the bytes that the rules look at: no space, "#", ";" or "/".
    void AppendUntouched(std::string& out)
    {
        AppendKey(out);
        out += '=';
        if (random_.Chance(50))
            out += std::to_string(random_.Below(1000000));
        else
            out += Word();
    }

    void AppendLong(std::string& out)
    {
        const std::size_t length = random_.Between(256, 4096);
        const std::size_t start = out.size();
        if (random_.Chance(50)) {
            out += "hosts = ";
            while (out.size() - start < length) {
                out += Word();
                out += ".example.org, ";
            }
            return;
        }
        out += "key=";
        static constexpr std::string_view kBlob = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        while (out.size() - start < length)
            out += kBlob[random_.Below(kBlob.size())];
    }

    // What a file edited on several systems picks up: a stray CR, a NUL from a binary paste.
    void AppendOdd(std::string& out)
    {
        AppendKeyValue(out);
        out += random_.Chance(60) ? '\r' : '\0';
        out += " # ";
        AppendSentence(out, 1, 4);
    }

    TRandom random_;
};

}  // namespace

int main(int argc, char** argv)
{
    char* end = nullptr;
    const unsigned long long size = argc == 3 ? std::strtoull(argv[1], &end, 10) : 0;
    if (argc != 3 || *end != '\0') {
        std::fprintf(stderr, "usage: %s BYTES FILE\n", argv[0]);
        return 2;
    }
    TLineMaker maker;
    std::string corpus;
    corpus.reserve(size + 8192);
    while (corpus.size() < size) {
        maker.Append(corpus);
        corpus += maker.LineEnd();
    }
    try {
        WriteBytes(argv[2], corpus);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s: %s\n", argv[0], failure.what());
        return 1;
    }
    return 0;
}
