/*
 * Turns SDK values into the JSON that native code reads. Dynamic values go through one recursive
 * walk that rebuilds arrays and objects; errors, bytes and text maps are each converted directly.
 */
#include "sdk/bridge/BridgeConversions.h"

#include "sdk/core/VantaErrorArchive.h"
#include "sdk/core/VantaUtility.h"

namespace Zazi::Vanta::BridgeConversions {

namespace {

// Deeper values are cut off (as null), so a hostile value cannot exhaust the stack.
constexpr int32_t kMaxConversionDepth = 64;

::Json::Value ConvertAt(const ::Json::Value& value, int32_t depth) {
    // The outermost value has depth 0, so depth 64 is still converted and depth 65 becomes null.
    // The parent still stores that null, so array positions and object keys are kept.
    if (depth > kMaxConversionDepth) return ::Json::Value();
    switch (value.type()) {
    // The int arms pick an integer JSON value: {"on": true, "list": [false]} becomes {"on": 1,
    // "list": [0]}.
    case ::Json::booleanValue: return ::Json::Value(value.asBool() ? 1 : 0);
    case ::Json::arrayValue: {
        ::Json::Value array(::Json::arrayValue);
        for (const ::Json::Value& element : value) array.append(ConvertAt(element, depth + 1));
        return array;
    }
    case ::Json::objectValue: {
        ::Json::Value object(::Json::objectValue);
        for (const std::string& key : value.getMemberNames()) object[key] = ConvertAt(value[key], depth + 1);
        return object;
    }
    default: return value;
    }
}

} // namespace

::Json::Value convert(const ::Json::Value& value) { return ConvertAt(value, 0); }

::Json::Value convert(const VantaError& error) { return VantaErrorArchive::archive(error); }

::Json::Value convert(const std::vector<uint8_t>& bytes) { return ::Json::Value(VantaUtility::base64StringFromData(bytes)); }

::Json::Value convert(const std::map<std::string, std::string>& map) {
    ::Json::Value dictionary(::Json::objectValue);
    for (const auto& [key, value] : map) dictionary[key] = value;
    return dictionary;
}

} // namespace Zazi::Vanta::BridgeConversions
