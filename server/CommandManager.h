#pragma once
// The queue of backend commands. This holds the part the player record needs: commands are
// kept in the order they came, and the requests to send them are remembered for the sweepers.
// It registers itself as the record's command queue while it exists.
#include "profile/player/PlayerCommand.h"
#include "runtime/Singleton.h"

#include <cstdint>
#include <vector>

namespace Zazi::RivoriApp::NARC {

class CommandManager : public IPlayerCommandQueue, public Zazi::GameFoundation::Singleton<CommandManager> {
public:
    using CommandList = std::vector<PlayerCommand, kelvstl::allocator<PlayerCommand>>;

    CommandManager();
    ~CommandManager() override;
    CommandManager(const CommandManager&) = delete;
    CommandManager& operator=(const CommandManager&) = delete;

    void AddCommand(const PlayerCommand& command) override;
    // A command of that type with no fields set by the caller.
    void CreateAndAddCommand(int32_t typeId);
    void SweepNow() override { mSweepRequested = true; }
    void SweepAllNow() override { mSweepAllRequested = true; }
    // Until the network side exists the backend is never reachable; commands wait.
    bool IsOnline() const override { return false; }

    const CommandList& GetQueued() const { return mQueued; }
    bool IsSweepRequested() const { return mSweepRequested; }
    bool IsSweepAllRequested() const { return mSweepAllRequested; }

private:
    CommandList mQueued;
    bool mSweepRequested = false;
    bool mSweepAllRequested = false;
};

} // namespace Zazi::RivoriApp::NARC
