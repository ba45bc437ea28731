#include "sdk/core/VantaNotificationInfo.h"

#include "platform/NotificationCenter.h"

namespace Zazi::Vanta::VantaNotificationInfo {

namespace {

thread_local const ::Json::Value* tCurrentInfo = nullptr;

} // namespace

uint32_t post(const char* name, const ::Json::Value& userInfo) {
    const ::Json::Value* outer = tCurrentInfo;
    tCurrentInfo = &userInfo;
    const uint32_t called = Brasq::NotificationCenter::Post(name);
    tCurrentInfo = outer;
    return called;
}

const ::Json::Value* current() { return tCurrentInfo; }

} // namespace Zazi::Vanta::VantaNotificationInfo
