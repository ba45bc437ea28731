#pragma once
// What the SDK's bridge hands native code: reference-counted views that each wrap one SDK
// object, and callback records (a target object and one of its member functions) that SDK
// completions and notifications call. Counts are plain integers: a shared pointer and its
// copies are used on one thread at a time.
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

namespace Zazi::Vanta {

// Frees a view; nothing for null.
template <typename T>
void defaultDeleter(T* object) {
    delete object;
}

template <typename T>
class SharedPointer {
public:
    using Deleter = void (*)(T*);

    SharedPointer() = default;
    // Takes the object with a count of 1.
    explicit SharedPointer(T* object, Deleter deleter = &defaultDeleter<T>)
        : m_object(object), m_count(object ? new int32_t(1) : nullptr), m_deleter(deleter) {}
    SharedPointer(const SharedPointer& other) : m_object(other.m_object), m_count(other.m_count), m_deleter(other.m_deleter) {
        if (m_count) ++*m_count;
    }
    SharedPointer(SharedPointer&& other) noexcept
        : m_object(std::exchange(other.m_object, nullptr)), m_count(std::exchange(other.m_count, nullptr)), m_deleter(other.m_deleter) {}
    SharedPointer& operator=(SharedPointer other) noexcept {
        std::swap(m_object, other.m_object);
        std::swap(m_count, other.m_count);
        std::swap(m_deleter, other.m_deleter);
        return *this;
    }
    ~SharedPointer() { reset(); }

    void reset() {
        if (m_count && --*m_count == 0) {
            if (m_deleter) m_deleter(m_object);
            delete m_count;
        }
        m_object = nullptr;
        m_count = nullptr;
    }
    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    int32_t useCount() const { return m_count ? *m_count : 0; }

private:
    T* m_object = nullptr;
    int32_t* m_count = nullptr;
    Deleter m_deleter = nullptr;
};

// A target object and a pointer to one of its member functions (virtual or not). An empty
// record is never called.
template <typename... Args>
class BridgeCallback {
public:
    BridgeCallback() = default;
    template <typename C>
    BridgeCallback(C* target, void (C::*method)(Args...)) : m_target(target), m_thunk(target && method ? &Call<C> : nullptr) {
        static_assert(sizeof method <= sizeof m_method, "a member function pointer fits the record");
        std::memcpy(m_method, &method, sizeof method);
    }

    bool empty() const { return m_thunk == nullptr; }
    void operator()(Args... args) const {
        if (m_thunk) m_thunk(m_target, m_method, std::forward<Args>(args)...);
    }
    const void* target() const { return m_target; }

private:
    using Thunk = void (*)(void* target, const unsigned char* method, Args... args);
    template <typename C>
    static void Call(void* target, const unsigned char* stored, Args... args) {
        void (C::*method)(Args...) = nullptr;
        std::memcpy(&method, stored, sizeof method);
        (static_cast<C*>(target)->*method)(std::forward<Args>(args)...);
    }

    void* m_target = nullptr;
    Thunk m_thunk = nullptr;
    alignas(void*) unsigned char m_method[2 * sizeof(void*)] = {};
};

} // namespace Zazi::Vanta
