/*
 * Keeps a fixed process-wide array of untyped pointers, bounds-checked on write and read, and
 * never frees their targets.
 */
#include "platform/NativeHandle.h"

namespace Zazi::Brasq {

namespace {
void* gHandles[kNativeHandleCount] = {};
}

void* SetNativeHandle(void* handle, uint32_t index) {
    if (index < kNativeHandleCount) gHandles[index] = handle;
    return handle;
}

void* GetNativeHandle(uint32_t index) { return index < kNativeHandleCount ? gHandles[index] : nullptr; }

} // namespace Zazi::Brasq
