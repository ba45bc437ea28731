#pragma once
// The base of a class with one instance that the program creates and deletes itself. The
// instance's address lives in a process-wide pointer: construction stores it, destruction clears
// it, and every user reaches the object through GetInstance. The base adds no fields and no
// virtual operations to the class.
namespace Zazi::StdC {

template <typename T, int Id = 0>
class Singleton {
public:
    // Null while no instance exists.
    static T* GetInstance() { return sInstance ? static_cast<T*>(sInstance) : nullptr; }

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
