#pragma once

// Bytes shown for a failure report of a fuzz target: printable ASCII as it is, every other byte
// (CR, LF, NUL, 26, lead bytes) as \xHH, the whole between double quotes.

#include <cstdio>
#include <string>
#include <string_view>

inline std::string Escaped(std::string_view bytes)
{
    std::string text = "\"";
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        if (value >= 0x20 && value < 0x7F && byte != '"' && byte != '\\') {
            text += byte;
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", value);
            text += hex;
        }
    }
    return text + "\"";
}
