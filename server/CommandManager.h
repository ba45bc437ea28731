#pragma once
// The queue of backend commands. This holds the part the player record and the analytics need:
// commands are kept in the order they came, the requests to send them are remembered for the
// sweepers, and queued command objects are written into a sweeper's batch and requeued when the
// batch fails. It registers itself as the record's command queue while it exists.
#include "profile/player/PlayerCommand.h"
#include "runtime/Singleton.h"

#include <cstdint>
#include <vector>

namespace Zazi::Json {
class JsonWriter;
}

namespace Zazi::RivoriApp::NARC {

class CommandBase;

// A sweeper's part in the command layer: which command types it sends and their names, and
// what it does when the application's life cycle reaches it (nothing, unless it says so).
class ICommandSweeper {
public:
    virtual ~ICommandSweeper() = default;
    virtual bool HandlesType(int32_t typeId) const = 0;
    // Empty for a type id the sweeper does not name.
    virtual const char* GetCommandName(int32_t typeId) const = 0;
    // The application became active, will resign active, entered the background, will enter
    // the foreground.
    virtual void OnResume() {}
    virtual void OnPause() {}
    virtual void OnBackground() {}
    virtual void OnForeground() {}
};

class CommandManager : public IPlayerCommandQueue, public Zazi::GameFoundation::Singleton<CommandManager> {
public:
    // Sent when the connection type changes; the payload word is the new type.
    static constexpr uint32_t kMessageConnectionTypeChanged = 854;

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

    using CommandObjectList = std::vector<CommandBase*, kelvstl::allocator<CommandBase*>>;
    // Takes the command (null does nothing): merged into a queued one when that one takes it,
    // else appended.
    void AddCommand(CommandBase* command);
    // Each queued command of the sweeper, in queue order, as one anonymous object; they move to
    // the in-flight list. Answers how many were written.
    int32_t WriteBatch(Json::JsonWriter& writer, const ICommandSweeper& sweeper);
    // The sweeper's batch arrived: its finished in-flight commands are deleted.
    void OnBatchDelivered(const ICommandSweeper& sweeper);
    // The sweeper's batch failed: its in-flight commands go back to the queue, unsent.
    void RequeueInFlight(const ICommandSweeper& sweeper);
    // The persistent queued commands, as the saved command list.
    void WriteStoredQueue(Json::JsonWriter& writer);
    bool IsStoredQueueChanged() const { return mStoredQueueChanged; }
    const CommandObjectList& GetQueuedCommands() const { return mQueuedCommands; }
    const CommandObjectList& GetInFlightCommands() const { return mInFlightCommands; }

    void RegisterSweeper(ICommandSweeper* sweeper);
    void UnregisterSweeper(const ICommandSweeper* sweeper);
    int32_t GetSweeperCount() const { return static_cast<int32_t>(mSweepers.size()); }

    // The application's life cycle, handed to every registered sweeper in registration order.
    // Becoming active and coming back to the foreground check the connection first, so the
    // sweepers see the state of the network they come back to.
    void OnResume();
    void OnPause();
    void OnBackground();
    void OnForeground();
    // Reads the connection type (none, cellular or Wi-Fi), announces a change with
    // kMessageConnectionTypeChanged, and sets the online flag for cellular and Wi-Fi.
    void RefreshNetworkState();
    int32_t GetConnectionType() const { return mConnectionType; }
    // The first non-empty name the registered sweepers give.
    kelvstl::string GetCommandName(int32_t typeId) const;

    // The device has a usable connection, as the last RefreshNetworkState found; read as it
    // stands by the retention progression.
    bool mOnline = false;
    bool IsSweepRequested() const { return mSweepRequested; }
    bool IsSweepAllRequested() const { return mSweepAllRequested; }

private:
    void TellSweepers(void (ICommandSweeper::*hook)());

    CommandList mQueued;
    CommandObjectList mQueuedCommands;
    CommandObjectList mInFlightCommands;
    using SweeperList = std::vector<ICommandSweeper*, kelvstl::allocator<ICommandSweeper*>>;
    SweeperList mSweepers;
    // 0 until the first check.
    int32_t mConnectionType = 0;
    bool mStoredQueueChanged = false;
    bool mSweepRequested = false;
    bool mSweepAllRequested = false;
};

} // namespace Zazi::RivoriApp::NARC
