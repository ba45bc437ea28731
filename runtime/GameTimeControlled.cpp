/*
 * Passes an object's registration calls on to the current GameTimeSystem; with no system, nothing
 * counts as registered.
 */
#include "runtime/GameTimeControlled.h"

#include "runtime/GameTimeSystem.h"

namespace Zazi::GameFoundation {

GameTimeControlled::~GameTimeControlled() {
    // Null once DestroyInstance has run, so an object may outlive the system.
    GameTimeSystem* system = GameTimeSystem::GetInstance();
    if (system && system->Contains(this)) system->Remove(this);
}

const char* GameTimeControlled::GetName() const { return ""; }

void GameTimeControlled::Register() {
    // Without a system the call is dropped, not remembered: register again after CreateInstance.
    if (GameTimeSystem* system = GameTimeSystem::GetInstance()) system->Add(this);
}

void GameTimeControlled::Unregister() {
    if (GameTimeSystem* system = GameTimeSystem::GetInstance()) system->Remove(this);
}

bool GameTimeControlled::IsRegistered() const {
    GameTimeSystem* system = GameTimeSystem::GetInstance();
    return system && system->Contains(const_cast<GameTimeControlled*>(this));
}

} // namespace Zazi::GameFoundation
