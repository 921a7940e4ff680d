/*
 * Converts between 8-bit strings and QString in two pairs, one for text and one for file names.
 */
#include "text_conversion.h"

#include <QByteArray>
#include <QFile>

QString TextToQString(const std::string& text) { return QString::fromLocal8Bit(QByteArray::fromStdString(text)); }

// Characters that the locale's encoding lacks do not survive this.
std::string QStringToText(const QString& text) { return text.toLocal8Bit().toStdString(); }

QString FileNameToQString(const std::string& fileName)
{
    return QFile::decodeName(QByteArray::fromStdString(fileName));
}

std::string QStringToFileName(const QString& fileName) { return QFile::encodeName(fileName).toStdString(); }
