/*
 * Keeps cheats in the order they were added and looks them up by id, with a linear search. Each
 * cheat holds its own copy of its parameter list, and both the list and the cheat live on the
 * default allocator, where the container returns them when it is destroyed.
 */
#include "data/json/CheatContainer.h"

#include "runtime/ICoreAllocator.h"

#include <cstring>

namespace Zazi::GameFoundation {

namespace {

const char kCheatTag[] = "GameFoundation/Cheat";

} // namespace

Cheat::~Cheat() { FreeValues(); }

void Cheat::Activate(int32_t value) {
    mActiveValue = value;
    mActive = true;
}

void Cheat::Deactivate() {
    mActiveValue = 0;
    mActive = false;
}

void Cheat::FreeValues() {
    // mValues points one word past the start of its block, so the allocator needs the pointer
    // stepped back.
    if (mValues) Zazi::Allocator::GetDefaultAllocator()->Free(mValues - 1, 0);
    mValues = nullptr;
    mValueCount = 0;
}

void Cheat::Init(int32_t id, const int32_t* values, int32_t count, int32_t defaultValue) {
    mId = id;
    mDefaultValue = defaultValue;
    // A second Init replaces the list instead of leaking the first one.
    FreeValues();
    if (count < 0 || !values) count = 0;
    // The extra word holds the count: three values take 16 bytes, with mValues 4 bytes in.
    const size_t words = static_cast<size_t>(count) + 1;
    auto* block = static_cast<int32_t*>(
        Zazi::Allocator::GetDefaultAllocator()->Alloc(static_cast<uint32_t>(words * sizeof(int32_t)), kCheatTag, 0));
    if (!block) return;
    block[0] = count;
    if (count > 0) std::memcpy(block + 1, values, static_cast<size_t>(count) * sizeof(int32_t));
    mValues = block + 1;
    mValueCount = count;
}

void* Cheat::operator new(std::size_t size) noexcept {
    return Zazi::Allocator::GetDefaultAllocator()->Alloc(static_cast<uint32_t>(size), kCheatTag, 0);
}

void Cheat::operator delete(void* block) noexcept {
    if (block) Zazi::Allocator::GetDefaultAllocator()->Free(block, 0);
}

CheatContainer::CheatContainer()
    : mCheats(kelvstl::allocator<Cheat*>(Zazi::Allocator::GetDefaultAllocator(), "GameFoundation/CheatContainer")) {}

CheatContainer::~CheatContainer() {
    Zazi::Allocator::ICoreAllocator* allocator = Zazi::Allocator::GetDefaultAllocator();
    for (Cheat* cheat : mCheats) {
        // The virtual destructor frees the value list before the cheat's own memory goes back.
        cheat->~Cheat();
        allocator->Free(cheat, 0);
    }
}

// Add a pointer once only, since the destructor destroys every entry.
void CheatContainer::Add(Cheat* cheat) {
    if (cheat) mCheats.push_back(cheat);
}

Cheat* CheatContainer::Find(int32_t id) const {
    for (Cheat* cheat : mCheats) {
        if (cheat->GetId() == id) return cheat;
    }
    return nullptr;
}

} // namespace Zazi::GameFoundation
