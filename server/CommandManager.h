#pragma once
// The single owner of the commands waiting for the backend (the queue) and of those written into
// a posted batch and not answered yet (the in-flight list). It merges and saves the queue,
// rebuilds it at start-up through the factories, keeps the online state and whether a game is
// being played, and on every game-time step saves the queue when needed and updates every
// sweeper. It registers itself as the player record's command queue while it exists.
#include "profile/player/PlayerCommand.h"
#include "runtime/GameTimeControlled.h"
#include "runtime/IHandler.h"
#include "runtime/Singleton.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>
#include <vector>

namespace Zazi::Json {
class JsonDomNode;
class JsonWriter;
} // namespace Zazi::Json

namespace Zazi::RivoriApp::NARC {

class CommandBase;
class CommandFactoryBase;

// A sweeper's part in the command layer as the manager sees it: which command types it sends
// and their names, its game-time step, and what it does when the application's life cycle
// reaches it (nothing, unless it says so).
class ICommandSweeper {
public:
    virtual ~ICommandSweeper() = default;
    virtual bool HandlesType(int32_t typeId) const = 0;
    // Empty for a type id the sweeper does not name.
    virtual const char* GetCommandName(int32_t typeId) const = 0;
    // -1 for a name the sweeper does not know.
    virtual int32_t GetCommandId(const char* name) const;
    virtual void Update(int64_t nowMs, int32_t tickMs);
    // Post at the next step, and keep being due until a batch goes out.
    virtual void SweepNow() {}
    // The application became active, will resign active, entered the background, will enter
    // the foreground.
    virtual void OnResume() {}
    virtual void OnPause() {}
    virtual void OnBackground() {}
    virtual void OnForeground() {}
};

class CommandManager : public IPlayerCommandQueue,
                       public Zazi::GameFoundation::Singleton<CommandManager>,
                       public Zazi::GameFoundation::GameTimeControlled,
                       public Zazi::Messaging::IHandler {
public:
    // Sent when the connection type changes; the payload word is the new type.
    static constexpr uint32_t kMessageConnectionTypeChanged = 854;
    // A game finished, a game was quit from the pause menu, a game is being started.
    static constexpr uint32_t kMessageGameFinished = 400;
    static constexpr uint32_t kMessageGameQuit = 404;
    static constexpr uint32_t kMessageGameStarting = 916;
    static constexpr int32_t kNetworkCheckIntervalMs = 30000;

    using CommandObjectList = std::vector<CommandBase*, kelvstl::allocator<CommandBase*>>;

    // A batch a sweeper posted and that no answer has ended yet: it is posted again word for word
    // under the same request id (a repeat the server can recognise and drop) until one does, and
    // is kept in the saved queue, so a restart resends it too. Its commands stay in flight.
    struct SentBatch {
        kelvstl::string mSweeper;
        kelvstl::string mRequestId;
        kelvstl::string mBody;
    };

    CommandManager();
    ~CommandManager() override;
    CommandManager(const CommandManager&) = delete;
    CommandManager& operator=(const CommandManager&) = delete;

    // Subscribes to the game start and end messages.
    void Init();
    void RegisterFactory(CommandFactoryBase* factory);
    void UnregisterFactory(const CommandFactoryBase* factory);
    void RegisterSweeper(ICommandSweeper* sweeper);
    void UnregisterSweeper(const ICommandSweeper* sweeper);
    int32_t GetSweeperCount() const { return static_cast<int32_t>(mSweepers.size()); }

    // Joins the game-time steps, then rebuilds the saved queue ("NarcSave") through the factories.
    void LoadQueue();
    // The first command a registered factory makes, not queued; null when none does.
    CommandBase* CreateCommand(int32_t typeId, Json::JsonDomNode* node = nullptr);
    // Takes the command (null does nothing): merged into a waiting one that absorbs it (the new
    // object is then deleted and the waiting one answered), else appended.
    CommandBase* AddCommand(CommandBase* command);
    CommandBase* CreateAndAddCommand(int32_t typeId, Json::JsonDomNode* node = nullptr);
    int32_t GetCommandId(const char* name) const;
    // The first non-empty name the registered sweepers give.
    kelvstl::string GetCommandName(int32_t typeId) const;

    // The player record's description of a change, as the command of its type.
    void AddCommand(const PlayerCommand& command) override;
    // The game-server sweeper sends at its next step.
    void SweepNow() override;
    void SweepAllNow() override;
    bool IsOnline() const override;

    // How a batch's commands are told apart by its answer.
    enum class BatchEntries {
        // The answer is not matched to its commands (the analytics batches).
        kEveryCommand,
        // Answers find their command by type: a command whose type is already in flight waits for
        // a later batch.
        kOneOfEachType,
        // Each element carries its number in the batch ("entryId", from 1), which the game
        // server's answer gives back with the command's entry.
        kNumbered,
    };
    // Each queued command the sweeper handles, in queue order, as one anonymous object; they move
    // to the in-flight list. Answers how many were written. Each command written carries the
    // batch's request id (none when empty). With a positive maxCount at most that many are
    // written; the rest wait for a later batch, as do those held at nowMs after a failure.
    int32_t WriteBatch(Json::JsonWriter& writer, const ICommandSweeper& sweeper, BatchEntries entries = BatchEntries::kEveryCommand,
                       const kelvstl::string& requestId = kelvstl::string(), int32_t maxCount = 0, int64_t nowMs = INT64_MAX);
    // Deletes the sweeper's oldest queued commands until at most keep of them wait; answers how
    // many were deleted.
    int32_t DropOldestQueued(const ICommandSweeper& sweeper, int32_t keep);
    // The sweeper's batch that no answer has ended, or null.
    const SentBatch* FindSentBatch(const kelvstl::string& sweeper) const;
    // Keeps the sweeper's posted batch (in place of one it kept before) and saves it.
    void KeepSentBatch(const SentBatch& batch);
    // An answer ended the sweeper's batch: its request id is spent.
    void EndSentBatch(const kelvstl::string& sweeper);
    // 32 lower-case hex digits, random.
    static kelvstl::string NewRequestId();
    // Whether the text is an id NewRequestId makes.
    static bool IsRequestId(const kelvstl::string& text);
    // The sweeper's batch arrived: its finished in-flight commands are deleted.
    void OnBatchDelivered(const ICommandSweeper& sweeper);
    // The sweeper's in-flight commands go back to the queue, unsent and unfinished, in in-flight
    // order: after the commands queued meanwhile, or, ahead, before them (unmerged), so that the
    // queue stays oldest first.
    void RequeueInFlight(const ICommandSweeper& sweeper, bool ahead = false);
    // That in-flight command goes back to the queue, unsent and unfinished; false when it is not
    // in flight.
    // Returns the queued command that holds it now (itself, or a waiting one it merged into).
    CommandBase* RequeueInFlightCommand(CommandBase* command);
    // The batch number ("entryId") an element of a stored queue or of an answer names; 0 when it
    // names none.
    static int64_t ReadEntryId(Json::JsonDomNode* element);
    bool IsInFlight(const CommandBase* command) const;
    // Appends a command that the server sent unasked, so it is answered and deleted like the rest.
    void AddInFlight(CommandBase* command);
    CommandBase* FindInFlight(int32_t typeId) const;
    // The in-flight command of the batch that an answer's entry answers: the one of its number
    // when the entry names one (null when none of the batch has it, when it is of another type,
    // or when it is in taken), else the first of the entry's type not in taken that its "obj"
    // may answer, else the first of its type not in taken, else null. Commands put in flight
    // without a batch count as the batch's.
    CommandBase* FindAnsweredInFlight(const kelvstl::string& batchId, int64_t entryId, int32_t typeId, Json::JsonDomNode* response,
                                      const CommandObjectList& taken) const;
    // Whether a command of the type is in flight in the batch (or without one).
    bool HasInFlightOfBatch(const kelvstl::string& batchId, int32_t typeId) const;
    // Deletes every in-flight command the sweeper handles.
    void DeleteInFlight(const ICommandSweeper& sweeper);
    // Deletes the sweeper's finished in-flight commands.
    void DeleteFinished(const ICommandSweeper& sweeper);
    // The queue must be written at the next step.
    void MarkSaveNeeded() { mSaveNeeded = true; }
    bool IsSaveNeeded() const { return mSaveNeeded; }
    // Writes the saved queue now; false when the store could not write it.
    bool SaveQueue();
    // The saved queue's object: every persistent command, those in flight first (each with the
    // request id of its batch), then the batches no answer has ended, so a batch posted and not
    // answered when the application ends is sent again after a restart, as it was first sent.
    void WriteStoredQueue(Json::JsonWriter& writer);
    const CommandObjectList& GetQueuedCommands() const { return mQueue; }
    const CommandObjectList& GetInFlightCommands() const { return mInFlight; }
    bool HasQueuedCommand(const ICommandSweeper& sweeper) const;

    void Update(int64_t nowMs, int32_t tickMs) override;
    bool HandleMessage(unsigned int id, void* data) override;
    bool IsBetweenGames() const { return mBetweenGames; }

    // The application's life cycle, handed to every registered sweeper in registration order.
    // Becoming active and coming back to the foreground check the connection first, so the
    // sweepers see the state of the network they come back to.
    void OnResume();
    void OnPause();
    void OnBackground();
    void OnForeground();
    // Reads the connection type (none, cellular or Wi-Fi), announces a change with
    // kMessageConnectionTypeChanged, and sets the online flag for cellular and Wi-Fi while a
    // game server is configured.
    void RefreshNetworkState();
    int32_t GetConnectionType() const { return mConnectionType; }

    // The device has a usable connection to a configured backend, as the last
    // RefreshNetworkState found; read as it stands by the retention progression.
    bool mOnline = false;

private:
    void TellSweepers(void (ICommandSweeper::*hook)());

    bool mSaveNeeded = false;
    // 0 until the first check.
    int32_t mConnectionType = 0;
    int32_t mNetworkCheckCountdownMs = 1;
    using FactoryList = std::vector<CommandFactoryBase*, kelvstl::allocator<CommandFactoryBase*>>;
    FactoryList mFactories;
    using SweeperList = std::vector<ICommandSweeper*, kelvstl::allocator<ICommandSweeper*>>;
    SweeperList mSweepers;
    bool mBetweenGames = true;
    CommandObjectList mQueue;
    CommandObjectList mInFlight;
    std::vector<SentBatch, kelvstl::allocator<SentBatch>> mSentBatches;
    bool mSubscribed = false;
};

} // namespace Zazi::RivoriApp::NARC
