#include "platform/toolkit/application_title.h"

#include "text_conversion.h"

// Qt reads the program's text as UTF-8 (text_conversion.h) and lowers it by its Unicode case
// mapping.

const char kPathSeparator = '/';

std::string LowerCase(const std::string& text) { return QStringToText(TextToQString(text).toLower()); }
