// Writes the benchmark's inputs, deterministic: the same shape and size always give the same
// bytes, and a larger one begins with a smaller one. The shapes:
//   config  configuration-like text: comments in "#" and ";", section headers, key = value lines,
//           indentation and alignment made of runs of spaces, path lists joined with ";/", empty
//           and long lines, many lines with no byte that a rule touches, LF line ends with a share
//           of CR LF, and now and then a stray CR or a NUL byte inside a line;
//   gbk     the same kinds of lines with Chinese text in GBK (double-byte characters of GB2312
//           and of GBK's extension, whose second bytes include 0x40-0x7E) among the ASCII words;
//   sjis    the same with Japanese text in Shift-JIS (kanji, hiragana, and single-byte katakana
//           0xA6-0xDF, bytes above 127 that lead nothing);
//   line-N  lines of N bytes each, made of the config shape's pieces joined by spaces (no CR, NUL).
// The double-byte text is well formed (a lead byte, then a second byte of its range; a few such
// pairs are unassigned cells): no rule byte ever follows an odd run of lead bytes, so a
// converter that knows no lead bytes gives the same bytes. No shape holds a byte 26, and each
// ends with a line end, so that copies of it laid end to end convert to copies of its conversion.
//
// usage: zamena_bench_corpus [--shape config|gbk|sjis|line-N] BYTES FILE
//        (whole lines until at least BYTES are written)

#include "tests/support/test_helpers.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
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

enum class TScript { Ascii, Gbk, ShiftJis };

class TLineMaker {
public:
    explicit TLineMaker(TScript script = TScript::Ascii) : script_(script) {}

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
    // A word; in a double-byte shape most words are two to six characters of that script.
    std::string Word()
    {
        if (script_ == TScript::Ascii || random_.Chance(35))
            return std::string(kWords[random_.Below(kWords.size())]);
        std::string word;
        const std::size_t count = random_.Between(2, 6);
        for (std::size_t i = 0; i < count; ++i)
            AppendCharacter(word);
        return word;
    }

    void AppendCharacter(std::string& out)
    {
        const auto byte = [&](std::size_t low, std::size_t high) {
            out += static_cast<char>(random_.Between(low, high));
        };
        if (script_ == TScript::Gbk) {
            if (random_.Chance(85)) {  // GB2312 hanzi
                byte(0xB0, 0xF7);
                byte(0xA1, 0xFE);
            } else {  // GBK's extension: second bytes 0x40-0x7E and 0x80-0xA0
                byte(0x81, 0xA0);
                if (random_.Chance(50))
                    byte(0x40, 0x7E);
                else
                    byte(0x80, 0xA0);
            }
            return;
        }
        const std::size_t kind = random_.Below(100);
        if (kind < 40) {  // hiragana
            out += '\x82';
            byte(0x9F, 0xF1);
        } else if (kind < 55) {  // single-byte katakana
            byte(0xA6, 0xDF);
        } else {  // kanji, second bytes 0x40-0x7E and 0x80-0xFC
            byte(0x89, 0x9F);
            if (random_.Chance(40))
                byte(0x40, 0x7E);
            else
                byte(0x80, 0xFC);
        }
    }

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

    TScript script_;
    TRandom random_;
};

// Lines of one length, of the config shape's pieces (without their CR and NUL) joined by one
// space or now and then two.
void AppendLongLine(TLineMaker& maker, std::size_t length, std::string& out)
{
    const std::size_t start = out.size();
    std::string piece;
    while (out.size() - start < length) {
        piece.clear();
        maker.Append(piece);
        for (const char byte : piece) {
            if (byte != '\r' && byte != '\0')
                out += byte;
        }
        out += out.size() % 7 == 0 ? "  " : " ";
    }
    out.resize(start + length);
    out += '\n';
}

}  // namespace

int main(int argc, char** argv)
{
    std::string_view shape = "config";
    int at = 1;
    if (argc == 5 && std::string_view(argv[1]) == "--shape") {
        shape = argv[2];
        at = 3;
    }
    char* end = nullptr;
    const unsigned long long size = argc == at + 2 ? std::strtoull(argv[at], &end, 10) : 0;
    std::size_t lineLength = 0;
    if (shape.substr(0, 5) == "line-") {
        char* lengthEnd = nullptr;
        lineLength = std::strtoull(argv[2] + 5, &lengthEnd, 10);
        if (*lengthEnd != '\0')
            lineLength = 0;
    }
    const bool known = shape == "config" || shape == "gbk" || shape == "sjis" || lineLength > 0;
    if (argc != at + 2 || *end != '\0' || !known) {
        std::fprintf(stderr, "usage: %s [--shape config|gbk|sjis|line-N] BYTES FILE\n", argv[0]);
        return 2;
    }
    TLineMaker maker(shape == "gbk" ? TScript::Gbk : shape == "sjis" ? TScript::ShiftJis : TScript::Ascii);
    std::string corpus;
    corpus.reserve(size + std::max<std::size_t>(lineLength, 8192) + 1);
    while (corpus.size() < size) {
        if (lineLength > 0) {
            AppendLongLine(maker, lineLength, corpus);
            continue;
        }
        maker.Append(corpus);
        corpus += maker.LineEnd();
    }
    try {
        WriteBytes(argv[at + 1], corpus);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s: %s\n", argv[0], failure.what());
        return 1;
    }
    return 0;
}
