#pragma once
// An SDK error as a JSON object, and back: "domain", "code", "reason" when the error has one
// and "cause" (the same form) when it has one. The store keeps errors in its archives this way
// and the bridge hands them to native code in this form.
#include "sdk/core/VantaError.h"

#include <json/value.h>

#include <memory>

namespace Zazi::Vanta {

class VantaErrorArchive {
public:
    // Causes deeper than this are cut off when read back, so a hostile archive cannot nest
    // without end.
    static constexpr int32_t kMaxCauseDepth = 8;

    static ::Json::Value archive(const VantaError& error);
    // Null for anything that is not an object with a string domain and an integer code.
    static std::shared_ptr<const VantaError> unarchive(const ::Json::Value& value);
};

} // namespace Zazi::Vanta
