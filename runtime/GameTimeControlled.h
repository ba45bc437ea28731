#pragma once
// Mix-in base of everything that runs on game time: views, animations, screens, managers.
// A registered object receives fixed ticks from the game-time system.
#include <cstdint>

namespace Zazi::GameFoundation {

class GameTimeControlled {
public:
    GameTimeControlled() = default;
    // Leaves game time, so that a forgotten Unregister cannot leave a dangling entry.
    virtual ~GameTimeControlled();

    // nowMs is the application's time of the frame; tickMs is the tick length, or 0 for an
    // object that joined during the tick in progress.
    virtual void Update(int64_t nowMs, int32_t tickMs) = 0;
    virtual const char* GetName() const;

    void Register();
    void Unregister();
    bool IsRegistered() const;

protected:
    // Copies are not registered; registration belongs to the object, not its value.
    GameTimeControlled(const GameTimeControlled&) noexcept {}
    GameTimeControlled& operator=(const GameTimeControlled&) noexcept { return *this; }
};

} // namespace Zazi::GameFoundation
