#pragma once
// The one game-time clock. The application hands it each frame's elapsed time; it turns
// that into fixed ticks for every registered GameTimeControlled.
#include "runtime/kelvstl/allocator.h"

#include <cstdint>
#include <vector>

namespace Zazi::GameFoundation {

class GameTimeControlled;

class GameTimeSystem {
public:
    static constexpr int32_t kTickMs = 30;

    // False when the system cannot be allocated (or already exists).
    static bool CreateInstance();
    static void DestroyInstance();
    static GameTimeSystem* GetInstance() { return sInstance; }
    static int32_t GetTickMs() { return kTickMs; }

    // Banks elapsedMs and runs a tick for every whole 30 ms beyond the first 30 banked: a
    // tick runs only while more than 30 ms are banked. Every tick of the call passes nowMs.
    void Update(int64_t nowMs, int32_t elapsedMs);

    // Appends the object unless it is already registered.
    void Add(GameTimeControlled* object);
    bool Contains(GameTimeControlled* object) const;
    // Clears the object's entry; the entry leaves the list at the next Update, so that a
    // tick in progress keeps its indices.
    void Remove(GameTimeControlled* object);

    int32_t GetAccumulatedMs() const { return mAccumulatedMs; }
    // Entries including the cleared ones not yet compacted away.
    uint32_t GetEntryCount() const { return static_cast<uint32_t>(mObjects.size()); }

private:
    GameTimeSystem();
    ~GameTimeSystem() = default;
    GameTimeSystem(const GameTimeSystem&) = delete;
    GameTimeSystem& operator=(const GameTimeSystem&) = delete;

    void Compact();

    std::vector<GameTimeControlled*, kelvstl::allocator<GameTimeControlled*>> mObjects;
    int32_t mAccumulatedMs = 0;

    static GameTimeSystem* sInstance;
};

} // namespace Zazi::GameFoundation
