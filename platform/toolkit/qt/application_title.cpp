/*
 * Cuts the name out of the path as bytes, then changes case as a QString, by character.
 */
#include "application_title.h"

#include "text_conversion.h"

std::string ApplicationTitle(const std::string& programPath)
{
    const std::string path = programPath.substr(0, 255);
    // Without a "/", npos + 1 wraps to 0 and the whole path is the name.
    std::string name = path.substr(path.find_last_of('/') + 1);
    name = name.substr(0, name.find('.'));
    const QString title = TextToQString(name);
    return QStringToText(title.left(1) + title.mid(1).toLower());
}
