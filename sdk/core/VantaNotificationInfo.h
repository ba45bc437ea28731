#pragma once
// SDK notifications that carry a user info. The default notification centre delivers names
// only, so the info travels beside it: it is readable by the observers while the post that
// carries it delivers, on the posting thread, and by no one after.
#include <json/value.h>

#include <cstdint>

namespace Zazi::Vanta::VantaNotificationInfo {

// Posts the notification; answers how many observers were called.
uint32_t post(const char* name, const ::Json::Value& userInfo);
// The user info of the post with info this thread is delivering; null outside one. (A plain
// post made by an observer during such a delivery sees the outer info.)
const ::Json::Value* current();

} // namespace Zazi::Vanta::VantaNotificationInfo
