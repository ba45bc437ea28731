#pragma once
// Records a game as a list of events (where each piece locked, holds, developer commands),
// stores it as text at the end of the game so the last game can be watched again, loads such
// a text for a watched game, and keeps the stack of snapshots that step-back and rewind use.
#include "game/core/CoreObject.h"
#include "game/core/QuadrelDescription.h"
#include "runtime/IHandler.h"
#include "runtime/kelvstl/allocator.h"

#include <cstdint>
#include <vector>

namespace Zazi::RivoriCore {
class QuadrelHold;
class QuadrelBag;
class FervoScore;
} // namespace Zazi::RivoriCore

class JsonSettingsStore;

namespace Zazi::VududaDezor {

class FervoEngine;
class FervoMatrix;
class FervoFrenzy;
class FervoPowerUpPaceBag;
class FervoPowerUpBag;
class FervoGoldBag;
class WildCardBag;

// One recorded event; six 32-bit fields, the layout the replay reads.
struct GameEvent {
    enum Type : int32_t { kNone = -1, kLock = 0, kHold = 1, kDebugCommand = 2 };

    int32_t mType = kNone;
    int32_t mColumn = 0;
    int32_t mRow = 0;
    int32_t mRotation = 0;
    int32_t mTime = 0;  // the game timer's running time in ms
    int32_t mExtra = 0; // lock: special move or -1; hold: slot; command: its code
};
static_assert(sizeof(GameEvent) == 24, "a game event is six 32-bit fields");

// The engine as it stood before a new piece was drawn. Owns every copy it holds.
class SnapShot : public RivoriCore::CoreObject {
public:
    static constexpr int32_t kQueueCapacity = 10;

    SnapShot() = default;
    virtual ~SnapShot();
    SnapShot(const SnapShot&) = delete;
    SnapShot& operator=(const SnapShot&) = delete;

    uint32_t mSeed = 0;
    int32_t mTime = 0;
    RivoriCore::QuadrelDescription mQueue[kQueueCapacity];
    int32_t mQueueCount = 0;
    FervoMatrix* mMatrix = nullptr; // owns mFrenzy through its link
    FervoFrenzy* mFrenzy = nullptr;
    RivoriCore::QuadrelHold* mHolds[2] = {nullptr, nullptr};
    RivoriCore::FervoScore* mScore = nullptr;
    int32_t mCursor = 0;
    RivoriCore::QuadrelBag* mPieceBag = nullptr;
    FervoPowerUpPaceBag* mPowerUpPaceBag = nullptr;
    FervoPowerUpPaceBag* mGoldPaceBag = nullptr;
    FervoPowerUpBag* mPowerUpBag = nullptr;
    FervoGoldBag* mGoldBag = nullptr;
    WildCardBag* mWildCard = nullptr;
};

class FervoRecorder : public Messaging::IHandler, public RivoriCore::CoreObject {
public:
    using EventList = std::vector<GameEvent, kelvstl::allocator<GameEvent>>;
    using SnapShotList = std::vector<SnapShot*, kelvstl::allocator<SnapShot*>>;
    using Text = std::vector<char, kelvstl::allocator<char>>;

    // Characters of one event in the text form, and the version letter before the first.
    static constexpr int32_t kTokenWidth = 13;
    static constexpr char kVersionLetter = 'A';
    static constexpr int32_t kWatchVersion = 4;
    // Times are written with six digits.
    static constexpr int32_t kTimeLimitMs = 1000000;
    // The board a recorded lock can name.
    static constexpr int32_t kMaxColumns = 10;
    static constexpr int32_t kMaxRows = 40;
    // A rewind goes back at least this far.
    static constexpr int32_t kRewindMs = 5000;
    // Snapshots the list has room for from the start: a timed game places about a hundred pieces.
    static constexpr int32_t kSnapshotsReserved = 128;

    // Registers for locks and holds on the engine server and for developer commands on the
    // game server, where those servers exist.
    explicit FervoRecorder(FervoEngine* engine);
    ~FervoRecorder() override;
    FervoRecorder(const FervoRecorder&) = delete;
    FervoRecorder& operator=(const FervoRecorder&) = delete;

    bool HandleMessage(unsigned int id, void* data) override;

    // Writes the recorded game under "DeviceSettings.LastGameRecord" and saves the container.
    // False, with nothing written, when the recording cannot be written as text; false too when
    // the store lacks the record or the container could not be saved.
    bool SaveLastGameRecord();
    // The same record into another store that holds "DeviceSettings.LastGameRecord" (a record
    // file is made that way), saved with its container only when asked.
    bool WriteLastGameRecord(::JsonSettingsStore* store, bool save);
    // Replaces the loaded events with those of a recorded game's text and starts them from the
    // first. False, with the loaded events and the cursor as they were, when any part of the
    // text is not a valid recording.
    bool LoadEventText(const char* text);
    // The loaded event at the cursor; type -1 past the end.
    void GetCurrentEvent(GameEvent& out) const;
    void AdvanceEvent() { ++mCursor; }

    // False when a copy could not be made or snapshots are not taken (nothing is pushed then).
    bool TakeSnapshot();
    // Whether TakeSnapshot copies the game (the default). Only undo and rewind read the copies,
    // so a game that never sends them may leave them out; both then answer that none is left.
    void SetTakesSnapshots(bool take) { mTakesSnapshots = take; }
    bool TakeUndoSnapshot() { return TakeSnapshot(); }
    // Each answers whether snapshots remain afterwards.
    bool Undo();
    bool Rewind();

    void RecordLock();
    void RecordHold(int32_t slot);
    void RecordDebugCommand(int32_t code);

    // The text form of the recorded events; false (text left empty) when an event would not be
    // read back as it was recorded: a value outside what its fixed-width field holds would shift
    // every later token.
    bool BuildEventText(Text& text) const;
    // Whether the text form can carry the event; columns and rows are also kept below the given
    // board size. previousTime is the time of the event before it (0 for the first).
    static bool IsEventWritable(const GameEvent& event, int32_t previousTime, int32_t columns = kMaxColumns,
                                int32_t rows = kMaxRows);

    const EventList& GetRecordedEvents() const { return mRecorded; }
    const EventList& GetLoadedEvents() const { return mLoaded; }
    int32_t GetSnapshotCount() const { return static_cast<int32_t>(mSnapshots.size()); }
    const SnapShot* GetNewestSnapshot() const { return mSnapshots.empty() ? nullptr : mSnapshots.back(); }
    int32_t GetCursor() const { return mCursor; }
    FervoEngine* GetEngine() const { return mEngine; }

private:
    void RestoreSnapshot(SnapShot* snapshot);
    int32_t GetRunningTime() const;
    void Append(int32_t type, int32_t column, int32_t row, int32_t rotation, int32_t extra);

    EventList mRecorded;
    EventList mLoaded;
    SnapShotList mSnapshots;
    FervoEngine* mEngine;
    bool mTakesSnapshots = true;
    int32_t mCursor = 0;
    // The first finisher the game played (-1 for none), equipped or offered at the end.
    int32_t mPlayedFinisher = -1;
};

} // namespace Zazi::VududaDezor
