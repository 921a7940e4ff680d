#include "platform/toolkit/application_title.h"

#include "text_conversion.h"

// Qt reads the program's text as UTF-8 (text_conversion.h): a character is its first byte and
// the continuation bytes after it, and it is lowered by Qt's Unicode case mapping.

const char kPathSeparator = '/';

const char* NextCharacter(const char* at)
{
    do {
        ++at;
    } while ((static_cast<unsigned char>(*at) & 0xC0) == 0x80);
    return at;
}

std::string LowerCase(const std::string& text) { return QStringToText(TextToQString(text).toLower()); }
