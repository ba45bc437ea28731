#pragma once
// The vtable slot a pointer to a virtual member function names (Itanium C++ ABI: the pointer
// holds one plus the byte offset into the vtable). Lets tests pin the fixed slot order that
// other code calls by number.
#include <cstdint>
#include <cstring>

template <typename Member>
int VirtualSlot(Member member) {
    static_assert(sizeof(Member) == 2 * sizeof(void*), "expected a pointer to member function");
    uintptr_t raw = 0;
    std::memcpy(&raw, &member, sizeof(raw));
    if ((raw & 1u) == 0) return -1; // not virtual
    return static_cast<int>((raw - 1) / sizeof(void*));
}
