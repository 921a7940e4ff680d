#pragma once

// The crossing between the program's 8-bit text and Qt's Unicode strings. Ordinary text goes
// through the locale's encoding; file names through the locale's file-name encoding, so that
// a path returned by a dialog reaches the file layer byte for byte. Nothing else converts.

#include <QString>

#include <string>

QString TextToQString(const std::string& text);
std::string QStringToText(const QString& text);

QString FileNameToQString(const std::string& fileName);
std::string QStringToFileName(const QString& fileName);
