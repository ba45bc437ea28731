#pragma once
// Developer cheats: the registry the application fills at start-up, the developer menus switch
// cheats on and off, and game code asks by id.
#include "runtime/Singleton.h"
#include "runtime/kelvstl/allocator.h"

#include <cstddef>
#include <cstdint>
#include <deque>

namespace Zazi::GameFoundation {

// A cheat and its parameter list. Derived cheats add their effect to Activate and Deactivate.
// Cheats live on the default allocator (their operator new takes care of it), because the
// container that owns them gives them back there.
class Cheat {
public:
    Cheat() = default;
    Cheat(const Cheat&) = delete;
    Cheat& operator=(const Cheat&) = delete;
    virtual ~Cheat();

    virtual void Activate(int32_t value);
    virtual void Deactivate();

    // Stores the id and default and a copy of the values (a negative count, or no values, counts
    // as none). A list that cannot be allocated leaves the cheat without values.
    void Init(int32_t id, const int32_t* values, int32_t count, int32_t defaultValue);
    int32_t GetId() const { return mId; }

    // Null when the default allocator is out; then no constructor runs.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    int32_t mId = -1;
    // Points just past a count word at the start of its block.
    int32_t* mValues = nullptr;
    int32_t mValueCount = 0;
    int32_t mDefaultValue = 0;
    bool mActive = false;
    int32_t mActiveValue = 0;

private:
    void FreeValues();
};

class CheatContainer : public Singleton<CheatContainer> {
public:
    CheatContainer();
    CheatContainer(const CheatContainer&) = delete;
    CheatContainer& operator=(const CheatContainer&) = delete;
    // Destroys every cheat it holds.
    virtual ~CheatContainer();

    // The container owns the cheat from now on; null is ignored.
    void Add(Cheat* cheat);
    // The first cheat added with the id, or null.
    Cheat* Find(int32_t id) const;

private:
    std::deque<Cheat*, kelvstl::allocator<Cheat*>> mCheats;
};

} // namespace Zazi::GameFoundation
