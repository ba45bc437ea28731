#include "runtime/GameTimeSystem.h"

#include "runtime/GameTimeControlled.h"

#include <algorithm>
#include <limits>
#include <new>

namespace Zazi::GameFoundation {

GameTimeSystem* GameTimeSystem::sInstance = nullptr;

GameTimeSystem::GameTimeSystem() : mObjects(kelvstl::allocator<GameTimeControlled*>(Allocator::GetDefaultAllocator())) {}

bool GameTimeSystem::CreateInstance() {
    if (sInstance) return false;
    // The system holds pointers, so it needs their alignment on a 64-bit build.
    constexpr uint32_t kAlignment = alignof(GameTimeSystem) > 4 ? alignof(GameTimeSystem) : 4;
    void* block = Allocator::GetDefaultAllocator()->Alloc(sizeof(GameTimeSystem), "GameTimeSystem", 1,
                                                          kAlignment, 0);
    if (!block) return false;
    sInstance = new (block) GameTimeSystem();
    return true;
}

void GameTimeSystem::DestroyInstance() {
    GameTimeSystem* system = sInstance;
    if (!system) return;
    system->Compact();
    // Cleared first so that objects destroyed later do not reach for a freed system.
    sInstance = nullptr;
    system->~GameTimeSystem();
    Allocator::GetDefaultAllocator()->Free(system, 0);
}

void GameTimeSystem::Compact() {
    mObjects.erase(std::remove(mObjects.begin(), mObjects.end(), nullptr), mObjects.end());
}

void GameTimeSystem::Update(int64_t nowMs, int32_t elapsedMs) {
    // Saturate rather than overflow after an absurd frame time.
    const int64_t banked = static_cast<int64_t>(mAccumulatedMs) + elapsedMs;
    mAccumulatedMs = static_cast<int32_t>(std::clamp<int64_t>(banked, std::numeric_limits<int32_t>::min(),
                                                              std::numeric_limits<int32_t>::max()));
    Compact();

    while (mAccumulatedMs > kTickMs) {
        const std::size_t tickCount = mObjects.size();
        // By index and re-reading the size: an object may register another (which then
        // joins this tick with length 0) and the vector may move as it grows.
        for (std::size_t i = 0; i < mObjects.size(); ++i) {
            GameTimeControlled* object = mObjects[i];
            if (object) object->Update(nowMs, i < tickCount ? kTickMs : 0);
        }
        mAccumulatedMs -= kTickMs;
    }
}

void GameTimeSystem::Add(GameTimeControlled* object) {
    if (!object || Contains(object)) return;
    mObjects.push_back(object);
}

bool GameTimeSystem::Contains(GameTimeControlled* object) const {
    return object && std::find(mObjects.begin(), mObjects.end(), object) != mObjects.end();
}

void GameTimeSystem::Remove(GameTimeControlled* object) {
    if (!object) return;
    std::replace(mObjects.begin(), mObjects.end(), object, static_cast<GameTimeControlled*>(nullptr));
}

} // namespace Zazi::GameFoundation
