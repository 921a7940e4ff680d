#pragma once

// Typed reading of the values in a stored layout. Each read says where in the layout it is,
// so that a missing value or one of the wrong type fails with an Exception that names the
// layout and the spot. It knows nothing of what the values mean.

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <string>

class TLayoutJson {
public:
    explicit TLayoutJson(std::string layoutName) : layoutName_(std::move(layoutName)) {}

    const std::string& LayoutName() const { return layoutName_; }

    [[noreturn]] void Fail(const std::string& what) const;

    std::string String(const QJsonValue& value, const std::string& where) const;
    int Int(const QJsonValue& value, const std::string& where) const;
    bool Bool(const QJsonValue& value, const std::string& where) const;
    QJsonObject Object(const QJsonValue& value, const std::string& where) const;

    // The member key of object, which must be there.
    std::string StringOf(const QJsonObject& object, const char* key, const std::string& where) const;
    int IntOf(const QJsonObject& object, const char* key, const std::string& where) const;
    QJsonArray ArrayOf(const QJsonObject& object, const char* key, const std::string& where) const;

private:
    QJsonValue Member(const QJsonObject& object, const char* key, const std::string& where) const;

    std::string layoutName_;
};
