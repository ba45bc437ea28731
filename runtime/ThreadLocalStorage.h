#pragma once
// One pointer-sized value per thread, over a POSIX key.
#include <pthread.h>

namespace Zazi::Thread {

class ThreadLocalStorage {
public:
    ThreadLocalStorage();
    ~ThreadLocalStorage();
    ThreadLocalStorage(const ThreadLocalStorage&) = delete;
    ThreadLocalStorage& operator=(const ThreadLocalStorage&) = delete;

    // The calling thread's value; null until it sets one (or when the key could not be made).
    void* GetValue() const;
    // False when the key could not be made or the system refused the value.
    bool SetValue(const void* value);

private:
    pthread_key_t mKey;
    bool mKeyCreated = false;
};

} // namespace Zazi::Thread
