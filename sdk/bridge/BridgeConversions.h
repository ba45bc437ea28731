#pragma once
// SDK values as JSON values for native code. The SDK's own dynamic values are JSON already, so
// the conversion keeps their kinds except booleans, which native code receives as the integers
// 0 and 1 (the bridge never produces a JSON boolean); an error becomes an object with
// "domain", "code", "cause" and "reason"; bytes become a Base64 string.
#include "sdk/core/VantaError.h"

#include <json/value.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Zazi::Vanta::BridgeConversions {

::Json::Value convert(const ::Json::Value& value);
::Json::Value convert(const VantaError& error);
::Json::Value convert(const std::vector<uint8_t>& bytes);
// A text-to-text map as a dictionary of strings.
::Json::Value convert(const std::map<std::string, std::string>& map);

} // namespace Zazi::Vanta::BridgeConversions
