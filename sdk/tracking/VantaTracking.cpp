#include "sdk/tracking/VantaTracking.h"

#include "sdk/core/VantaBaseCore.h"

#include <cstring>

namespace Zazi::Vanta {

std::shared_ptr<VantaTracking> VantaTracking::getComponent() {
    return std::dynamic_pointer_cast<VantaTracking>(VantaBase::getComponent(kComponentId));
}

bool VantaTracking::isVantaStandardEvent(const ::Json::Value& type) {
    if (!type.isString()) return false;
    const char* begin = nullptr;
    const char* end = nullptr;
    type.getString(&begin, &end);
    const size_t prefix = std::strlen(kStandardPrefix);
    return static_cast<size_t>(end - begin) >= prefix && std::memcmp(begin, kStandardPrefix, prefix) == 0;
}

bool VantaTracking::isEventType(const ::Json::Value& type, const ::Json::Value& other) {
    return type.isString() && other.isString() && type.asString() == other.asString();
}

bool VantaTracking::isEventTypeMemberOfSet(const ::Json::Value& type, const std::set<std::string>* set) {
    return set && type.isString() && set->count(type.asString()) > 0;
}

} // namespace Zazi::Vanta
