#pragma once
// The base of a class with one process-wide instance, made at first use and destroyed on demand.
// It adds no fields and no virtual operations to the class.

namespace Zazi::GameFoundation {

template <typename T>
class Singleton {
public:
    // Made with new at the first call; main thread only.
    static T* GetInstance() {
        if (!sInstance) sInstance = new T();
        return sInstance;
    }
    static bool HasInstance() { return sInstance != nullptr; }
    // The next GetInstance makes a fresh one.
    static void DestroyInstance() {
        T* instance = sInstance;
        sInstance = nullptr;
        delete instance;
    }

protected:
    Singleton() = default;
    ~Singleton() = default;

private:
    static inline T* sInstance = nullptr;
};

} // namespace Zazi::GameFoundation
