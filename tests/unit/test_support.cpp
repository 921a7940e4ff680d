/*
 * Gives the unit tests readable prints of bytes, inputs, test names and a way to run a conversion
 * whose failure comes back as text. ConvertedUndisturbed builds on RunConversion: it writes the
 * input to a file, converts it and reads back the result under the same name with a plus sign.
 * RunConversion sets ChosenFileName before it starts the conversion and does not restore it
 * afterwards.
 */
#include "test_support.h"

#include "conversion/conversion_run.h"
#include "conversion/conversion_state.h"
#include "platform/exceptions/exceptions.h"

#include <cctype>
#include <cstdio>
#include <stdexcept>

std::string Escaped(const std::string& bytes)
{
    constexpr size_t kShown = 64;
    std::string text = "\"";
    for (const char byte : bytes.substr(0, kShown)) {
        switch (byte) {
        case '\r':
            text += "\\r";
            break;
        case '\n':
            text += "\\n";
            break;
        case '\0':
            text += "\\0";
            break;
        case '"':
            text += "\\\"";
            break;
        case '\\':
            text += "\\\\";
            break;
        default:
            if (byte >= 0x20 && byte < 0x7F) {
                text += byte;
            } else {
                char hex[8];
                // Without the cast a negative char would widen to eight hex digits, of which the
                // buffer has room for five; with it the byte 0xE9 prints as \xE9.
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

std::string RunConversion(const std::string& chosen, const TRewriteKernel& kernel)
{
    ChosenFileName = chosen;
    try {
        ConvertChosenFile(kernel);
    } catch (const Exception& failure) {
        // Exceptions not derived from Exception pass on to the caller.
        return failure.Message();
    }
    return "";
}

std::string ManyLines()
{
    // Lines are 23 to 25 bytes long, 9890 bytes in all.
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

std::string LacksKernel(const TRewriteKernel& kernel)
{
    return std::string("the rewrite kernel ") + kernel.Name + " needs what this processor lacks";
}

std::string KernelTestName(const TRewriteKernel& kernel)
{
    std::string name;
    bool wordStart = true;
    for (const char* letter = kernel.Name; *letter; ++letter) {
        // Hyphens are dropped because GoogleTest accepts only letters, digits and underscores in a
        // parameter's name.
        if (*letter == '-') {
            wordStart = true;
            continue;
        }
        name += wordStart ? static_cast<char>(std::toupper(static_cast<unsigned char>(*letter))) : *letter;
        wordStart = false;
    }
    return name;
}

void PrintTo(const TRewriteKernel& kernel, std::ostream* out) { *out << kernel.Name; }
