#pragma once
// Stateless helpers of the SDK: string checks, JSON conversion, the UTC time stamp, digests,
// Base64 decoding and the loader of legacy data files. Safe from any thread.
//
// JsonCpp's value is the SDK's dynamic value: null stands for "none", and only a string value is
// a string. Optional steps of SDK interfaces are virtual functions that do nothing by default,
// so no call needs to ask first whether an object implements a step.
#include <json/value.h>

#include <chrono>
#include <cstdarg>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Zazi::Vanta {

class VantaUtility {
public:
    // A string with at least one character.
    static bool validString(const ::Json::Value& value);
    static bool validString(const char* text) { return text && *text; }
    // Any string, the empty one included.
    static bool validStringAllowingEmpty(const ::Json::Value& value) { return value.isString(); }
    // The string, or the empty string for anything else.
    static std::string safeString(const ::Json::Value& value);

    // A valid string made only of decimal digits (of any script), of letters, or of letters and
    // digits.
    static bool isOnlyDecimalCharacters(const ::Json::Value& value);
    static bool isOnlyAlphanumericCharacters(const ::Json::Value& value);
    static bool isOnlyLetterCharacters(const ::Json::Value& value);

    // An object, array, string or number; null when the text does not parse.
    static ::Json::Value convertJSONStringToObject(const std::string& text);
    // The compact JSON text of an object, array or string; nothing for any other value.
    static std::optional<std::string> convertObjectToJSONString(const ::Json::Value& value);

    // "yyyyMMdd_HHmmss" in UTC; empty without a date.
    static std::string getUTCDateStringFormat(std::optional<std::chrono::system_clock::time_point> date);

    // Lowercase hexadecimal digests of the text's UTF-8 bytes.
    static std::string MD5HashString(const std::string& text);
    static std::string SHA256HashString(const std::string& text);

    // The standard alphabet; other characters are skipped, the first "=" ends the text and an
    // unpadded trailing group is dropped.
    static std::vector<uint8_t> base64DataFromString(const char* text);
    // The standard alphabet with padding.
    static std::string base64StringFromData(const std::vector<uint8_t>& bytes);

    // The named file of the documents folder (or of the caches folder); nothing for a name that
    // is not a plain file name or a file that is not there.
    static std::optional<std::vector<uint8_t>> ipspLoadDataWithKey(const std::string& name, bool fromCacheDir);

    // printf-style formatting into a string.
    static std::string formatV(const char* format, va_list args);
    // True for a name that stays inside the folder it is joined to: not empty, no "/" or "\",
    // not "." or "..".
    static bool isPlainFileName(const std::string& name);
};

} // namespace Zazi::Vanta
