#pragma once
// Two singleton bases. GameFoundation's makes its instance at first use and destroys it on
// demand; StdC's only records an instance the program makes and deletes itself. Neither adds
// fields or virtual operations to the class.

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

// The base of a class with one instance that the program creates and deletes itself. The
// instance's address lives in a process-wide pointer: construction stores it, destruction clears
// it, and every user reaches the object through GetInstance. The base adds no fields and no
// virtual operations to the class.
namespace Zazi::StdC {

template <typename T, int Id = 0>
class Singleton {
public:
    // Null while no instance exists.
    static T* GetInstance() { return static_cast<T*>(sInstance); }

protected:
    // The pointer is kept as the base and turned into T only when asked for: during this
    // constructor the object is not a T yet.
    Singleton() { sInstance = this; }
    ~Singleton() {
        if (sInstance == this) sInstance = nullptr;
    }
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

private:
    static inline Singleton* sInstance = nullptr;
};

} // namespace Zazi::StdC
