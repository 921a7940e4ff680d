#include "qt_setup.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QTranslator>

namespace {

// Qt's file dialog writes its state to the user's settings when it is destroyed, with no way
// to turn that off. A file can never be made below a path that is not a folder, not even by
// root, so its writes come to nothing and no settings of other programs are read either.
const char* const kNowhere = "/dev/null";

void KeepUserSettingsNowhere()
{
    // On Unix the native settings format is the INI one; both share this path.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromLatin1(kNowhere));
}

void LoadQtTranslations()
{
    auto* translator = new QTranslator(QCoreApplication::instance());
    // No translation for the locale (English, or Qt's files not installed) is no failure:
    // Qt then speaks English, as without one.
    if (translator->load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace

void SetUpQt()
{
    KeepUserSettingsNowhere();
    LoadQtTranslations();
}
