/*
 * Checks the JSON type of each value before converting it, because Qt's own conversions quietly
 * turn a wrong type into a default such as 0 or an empty string. The readers that take a key fetch
 * the value through Member and add the key to where, so a message gives the whole path. Failures
 * end in Fail, which throws.
 */
#include "layout_json.h"

#include "platform/exceptions/exceptions.h"

#include <cmath>

void TLayoutJson::Fail(const std::string& what) const
{
    throw Exception("The layout " + layoutName_ + " is not usable: " + what);
}

std::string TLayoutJson::String(const QJsonValue& value, const std::string& where) const
{
    if (!value.isString())
        Fail(where + " must be a string");
    return value.toString().toStdString();
}

int TLayoutJson::Int(const QJsonValue& value, const std::string& where) const
{
    // isDouble holds for every JSON number, so trunc tells whole ones apart: 12.0 passes as 12,
    // while 12.5 differs from 12 and fails.
    if (!value.isDouble() || value.toDouble() != std::trunc(value.toDouble()))
        Fail(where + " must be a whole number");
    return value.toInt();
}

bool TLayoutJson::Bool(const QJsonValue& value, const std::string& where) const
{
    if (!value.isBool())
        Fail(where + " must be true or false");
    return value.toBool();
}

QJsonObject TLayoutJson::Object(const QJsonValue& value, const std::string& where) const
{
    if (!value.isObject())
        Fail(where + " must be an object");
    return value.toObject();
}

std::string TLayoutJson::StringOf(const QJsonObject& object, const char* key, const std::string& where) const
{
    // With where "Font" and key "Name", a wrong type is reported at "Font.Name".
    return String(Member(object, key, where), where + "." + key);
}

int TLayoutJson::IntOf(const QJsonObject& object, const char* key, const std::string& where) const
{
    return Int(Member(object, key, where), where + "." + key);
}

QJsonArray TLayoutJson::ArrayOf(const QJsonObject& object, const char* key, const std::string& where) const
{
    const QJsonValue value = Member(object, key, where);
    if (!value.isArray())
        Fail(where + "." + key + " must be a list");
    return value.toArray();
}

QJsonValue TLayoutJson::Member(const QJsonObject& object, const char* key, const std::string& where) const
{
    // Without this check an absent key would be reported as a wrong type. A key that holds null
    // passes here and fails the caller's type check.
    if (!object.contains(QLatin1String(key)))
        Fail(where + " needs " + key);
    return object.value(QLatin1String(key));
}
