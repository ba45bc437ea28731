/*
 * Guards a POSIX key whose creation may fail: mKeyCreated is tested before each use of mKey.
 */
#include "runtime/ThreadLocalStorage.h"

namespace Zazi::Thread {

// With no destructor registered, a thread's end leaves the object its value points to alone.
ThreadLocalStorage::ThreadLocalStorage() { mKeyCreated = pthread_key_create(&mKey, nullptr) == 0; }

ThreadLocalStorage::~ThreadLocalStorage() {
    if (mKeyCreated) pthread_key_delete(mKey);
}

void* ThreadLocalStorage::GetValue() const { return mKeyCreated ? pthread_getspecific(mKey) : nullptr; }

bool ThreadLocalStorage::SetValue(const void* value) {
    return mKeyCreated && pthread_setspecific(mKey, value) == 0;
}

} // namespace Zazi::Thread
