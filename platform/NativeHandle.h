#pragma once
// The process-wide table of native objects the host keeps for other subsystems by index.
// Index 0 holds the application delegate hook.
#include <cstdint>

namespace Zazi::Brasq {

constexpr uint32_t kNativeHandleCount = 8;

// Answers the pointer; an index outside the table stores nothing.
void* SetNativeHandle(void* handle, uint32_t index);
// Null for an empty slot or an index outside the table.
void* GetNativeHandle(uint32_t index);

} // namespace Zazi::Brasq
