/*
 * Checks that the application delegate hook occupies native handle 0 from Create to Destroy, with
 * repeated calls doing no harm, and that the handle table ignores indices past its end.
 */
#include "platform/NativeHandle.h"
#include "services/ads/UIApplicationDelegateHook.h"

#include <gtest/gtest.h>

namespace {

TEST(UIApplicationDelegateHook, LivesInNativeHandleZeroFromCreateToDestroy) {
    ASSERT_EQ(Zazi::Brasq::GetNativeHandle(0), nullptr);
    Zazi::Ads::UIApplicationDelegateHook::Create();
    void* hook = Zazi::Brasq::GetNativeHandle(0);
    ASSERT_NE(hook, nullptr);
    Zazi::Ads::UIApplicationDelegateHook::Create();  // one hook only
    EXPECT_EQ(Zazi::Brasq::GetNativeHandle(0), hook);
    Zazi::Ads::UIApplicationDelegateHook::Destroy();
    EXPECT_EQ(Zazi::Brasq::GetNativeHandle(0), nullptr);
    Zazi::Ads::UIApplicationDelegateHook::Destroy();  // nothing left: nothing done
    EXPECT_EQ(Zazi::Brasq::GetNativeHandle(0), nullptr);
}

TEST(NativeHandle, IndicesOutsideTheTableHoldNothing) {
    int object = 0;
    // The object is returned even when the index is refused, so the return value does not tell
    // whether it was stored; only a read back does. kNativeHandleCount is the first index outside.
    EXPECT_EQ(Zazi::Brasq::SetNativeHandle(&object, Zazi::Brasq::kNativeHandleCount), &object);
    EXPECT_EQ(Zazi::Brasq::GetNativeHandle(Zazi::Brasq::kNativeHandleCount), nullptr);
    EXPECT_EQ(Zazi::Brasq::SetNativeHandle(&object, 3), &object);
    EXPECT_EQ(Zazi::Brasq::GetNativeHandle(3), &object);
    // The table outlives this test, so the slot is emptied before the local object it points to
    // goes out of scope.
    Zazi::Brasq::SetNativeHandle(nullptr, 3);
}

} // namespace
