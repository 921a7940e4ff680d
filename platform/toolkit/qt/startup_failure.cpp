/*
 * Turns the exception being handled into a text that places the given address by module and
 * offset. It is printed and flushed before the box is tried, so it is out even if no box can be
 * shown.
 */
#include "platform/toolkit/startup_failure.h"

#include "platform/toolkit/caught_failure.h"
#include "platform/toolkit/startup_report.h"
#include "text_conversion.h"

#include <QApplication>
#include <QMessageBox>

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

struct TCodePlace {
    std::string ModuleName;
    std::uintptr_t Offset = 0;
};

TCodePlace CodePlaceOf(const void* codeAddress)
{
    Dl_info info{};
    // When no loaded module holds the address, the absolute address serves as the offset.
    if (dladdr(codeAddress, &info) == 0 || !info.dli_fname)
        return {"unknown", reinterpret_cast<std::uintptr_t>(codeAddress)};
    const std::string path = info.dli_fname;
    // Without a slash, npos + 1 wraps to 0 and the whole name is kept. Address 0x5010 in a module
    // loaded at 0x5000 gives offset 0x10, wherever the module is loaded.
    return {path.substr(path.find_last_of('/') + 1),
            reinterpret_cast<std::uintptr_t>(codeAddress) - reinterpret_cast<std::uintptr_t>(info.dli_fbase)};
}

void ShowReport(const std::string& text)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Application Error"), TextToQString(text), QMessageBox::Ok);
    // Keeps Qt from reading tags in a message as rich text.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

}  // namespace

int ReportStartupFailure(const void* codeAddress)
{
    PassCaughtFailure([codeAddress](const Exception& failure) {
        const TCodePlace place = CodePlaceOf(codeAddress);
        const std::string text = StartupReportText(failure, place.ModuleName, place.Offset);
        std::fputs(text.c_str(), stderr);
        std::fflush(stderr);
        ShowReport(text);
    });
    return 1;
}
