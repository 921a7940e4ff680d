#include "test_support.h"

#include "conversion/conversion_run.h"
#include "conversion/conversion_state.h"
#include "platform/exceptions/exceptions.h"
#include "platform/text/string_list.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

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

std::string Escaped(const std::string& bytes)
{
    constexpr size_t kShown = 64;
    std::string text = "\"";
    for (const char byte : bytes.substr(0, kShown)) {
        switch (byte) {
        case '\r': text += "\\r"; break;
        case '\n': text += "\\n"; break;
        case '\0': text += "\\0"; break;
        case '"': text += "\\\""; break;
        case '\\': text += "\\\\"; break;
        default:
            if (byte >= 0x20 && byte < 0x7F) {
                text += byte;
            } else {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(byte));
                text += hex;
            }
        }
    }
    text += "\"";
    if (bytes.size() > kShown)
        text += "... (" + std::to_string(bytes.size()) + " bytes)";
    return text;
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

bool Exists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

TTempFolder::~TTempFolder()
{
    std::error_code error;
    std::filesystem::remove_all(path_, error);
}

std::string RunConversion(const std::string& chosen)
{
    ChosenFileName = chosen;
    try {
        ConvertChosenFile();
    } catch (const Exception& failure) {
        return failure.Message();
    }
    return "";
}

std::string ManyLines()
{
    std::string input;
    for (int index = 0; index < 400; ++index)
        input += "# line " + std::to_string(index) + "  with  spaces\n";
    return input;
}

std::string ConvertedUndisturbed(const TTempFolder& folder, const std::string& input)
{
    WriteBytes(folder / "reference", input);
    if (!RunConversion(folder / "reference").empty())
        throw std::runtime_error("the undisturbed run failed");
    return ReadBytes(folder / "reference+");
}
