/*
 * Records the moves of a game as a fixed-width text for replay and keeps snapshots of the running
 * game for stepping back. HandleMessage turns engine messages into time-stamped events in
 * mRecorded, and SaveLastGameRecord writes them to the settings store with the seed, options and
 * rules of the game. Going the other way, LoadEventText fills the separate list mLoaded, which
 * GetCurrentEvent reads at mCursor. Writing and loading share the checks of IsEventWritable.
 * TakeSnapshot copies the engine's state onto mSnapshots; Undo and Rewind pop one and hand it to
 * RestoreSnapshot, which copies it back and frees it.
 */
#include "game/fervo/FervoRecorder.h"

#include "data/json/JsonDomNode.h"
#include "data/json/JsonUtil.h"
#include "game/core/CustomRules.h"
#include "game/core/EngineMessages.h"
#include "game/fervo/FervoEngine.h"
#include "game/core/FervoFrenzy.h"
#include "game/fervo/FervoGameSession.h"
#include "game/core/FervoMatrix.h"
#include "game/fervo/FervoQuadrelQueue.h"
#include "game/core/FervoScore.h"
#include "game/core/FervoScoreCalculator.h"
#include "game/core/GameStatistics.h"
#include "game/core/Quadrel.h"
#include "game/core/QuadrelBag.h"
#include "game/core/QuadrelHold.h"
#include "game/core/QuadrelManager.h"
#include "game/core/RivoriLineGoal.h"
#include "game/core/RivoriTimer.h"
#include "game/powerups/WildCardBag.h"
#include "game/powerups/FervoGoldBag.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/FervoPowerUpBag.h"
#include "game/powerups/FervoPowerUpPaceBag.h"
#include "game/powerups/MatrixAnimatorManager.h"
#include "game/powerups/MatrixAnimatorMessages.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/Futex.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "runtime/Trace.h"

#include <cstdio>
#include <cstring>

namespace Zazi::VududaDezor {

namespace EngineMessaging = RivoriCore::EngineMessaging;
using RivoriCore::FervoScore;
using RivoriCore::FervoScoreCalculator;
using RivoriCore::GetPayloadInt;
using RivoriCore::GetPayloadWordInt;
using RivoriCore::MarathonGameStatistics;
using RivoriCore::NoLineGoal;
using RivoriCore::Quadrel;
using RivoriCore::QuadrelBag;
using RivoriCore::QuadrelDescription;
using RivoriCore::QuadrelHold;
using RivoriCore::QuadrelManager;
using RivoriCore::QuadrelQueue;
using RivoriCore::RivoriRand;
using RivoriCore::RivoriTimer;
using RivoriCore::TQuadrel;
using RivoriCore::kGameMsgDeveloperCommand;
using RivoriCore::kMsgFinisherStarted;
using RivoriCore::kMsgQuadrelHeld;
using RivoriCore::kMsgQuadrelLocking;
using RivoriCore::kMsgSnapshotEvent;
using RivoriCore::kMsgSnapshotRestored;
using RivoriCore::kSpecialMoveNone;

namespace {

// Bounds both the slot a hold event may carry and the loops that copy hold slots into and out of a
// snapshot.
constexpr int32_t kHoldSlots = 2;

// Ranges of the fields as the text form writes them. A lock's extra value is the T piece's
// special move (0 full, 1 mini) or -1; a hold's is the slot.
constexpr int32_t kMinLockExtra = -1;
constexpr int32_t kMaxLockExtra = 1;
// Both command limits fill the six characters a token gives the extra value: the minus sign takes
// one of them, which leaves five digits below zero and six above.
constexpr int32_t kMinCommand = -99999;
constexpr int32_t kMaxCommand = 999999;

// Indexed by RecordKey, so the two lists must keep the same order and length; a key inserted in
// only one of them would send values to the wrong settings.
constexpr const char16_t* kRecordKeys[] = {
    u"DeviceSettings.LastGameRecord.watchVersion",
    u"DeviceSettings.LastGameRecord.seed",
    u"DeviceSettings.LastGameRecord.multiplier",
    u"DeviceSettings.LastGameRecord.finisher",
    u"DeviceSettings.LastGameRecord.extendedNext",
    u"DeviceSettings.LastGameRecord.holds",
    u"DeviceSettings.LastGameRecord.powerups",
    u"DeviceSettings.LastGameRecord.wildcardpowerups",
    u"DeviceSettings.LastGameRecord.size",
    u"DeviceSettings.LastGameRecord.data",
    u"DeviceSettings.LastGameRecord.rules",
    u"DeviceSettings.LastGameRecord.hasgoldenMinos",
    u"DeviceSettings.LastGameRecord.goldbagSize",
    u"DeviceSettings.LastGameRecord.goldenMinosInBag",
    u"DeviceSettings.LastGameRecord.singlePlayerGamesPlayed",
};
enum RecordKey : int32_t {
    kKeyWatchVersion,
    kKeySeed,
    kKeyMultiplier,
    kKeyFinisher,
    kKeyExtendedNext,
    kKeyHolds,
    kKeyPowerUps,
    kKeyWildcardPowerUps,
    kKeySize,
    kKeyData,
    kKeyRules,
    kKeyHasGoldenMinos,
    kKeyGoldBagSize,
    kKeyGoldenMinosInBag,
    kKeySinglePlayerGamesPlayed,
};

void Log(const char* what) { ZAZI_TRACE(Trace::kTraceKindTrace, "VududaDezor", 0, "FervoRecorder: %s", what); }

// A field of a token: an optional minus sign and at least one decimal digit, nothing else.
// Anything else means the text was not written by this recorder.
bool ParseField(const char* text, int32_t length, int32_t& out) {
    int32_t i = 0;
    bool negative = false;
    if (length > 0 && text[0] == '-') {
        negative = true;
        i = 1;
    }
    // Catches an empty field and a lone minus sign, so a one-character field can never be
    // negative.
    if (i >= length) return false;
    int64_t value = 0;
    for (; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    // The tokens' widest field has six characters, so the narrowing cannot lose anything for the
    // callers here.
    out = static_cast<int32_t>(negative ? -value : value);
    return true;
}

// Splits one 13-character token by position. For a lock that is type 1, column 1, row 2, rotation
// 1, extra 2 and time 6 characters: after the type digit, "4072-1012345" reads as column 4, row 7,
// rotation 2, extra -1, time 12345. Other types use characters 1 to 6 for the extra value alone.
// Only the shape is checked here; ranges and unknown types are left to IsEventWritable.
bool ParseToken(const char* token, GameEvent& event) {
    GameEvent parsed;
    if (!ParseField(token, 1, parsed.mType)) return false;
    if (parsed.mType == GameEvent::kLock) {
        if (!ParseField(token + 1, 1, parsed.mColumn) || !ParseField(token + 2, 2, parsed.mRow) ||
            !ParseField(token + 4, 1, parsed.mRotation) || !ParseField(token + 5, 2, parsed.mExtra))
            return false;
    } else if (!ParseField(token + 1, 6, parsed.mExtra)) {
        return false;
    }
    if (!ParseField(token + 7, 6, parsed.mTime)) return false;
    // The caller's event is written only once every field has parsed, so a failed token leaves it
    // untouched.
    event = parsed;
    return true;
}

JsonSettingsStore* Store() { return JsonSettingsStore::GetInstance(); }

// {"list": [{"id": a}, {"id": b}, ...]}: the store copies the first member's elements.
void WriteIdList(GameFoundation::JsonUtil::StringJsonWriter& writer, const int32_t* ids, int32_t count) {
    namespace JsonUtil = GameFoundation::JsonUtil;
    JsonUtil::WriteBeginArray(writer, "list");
    for (int32_t i = 0; i < count; ++i) {
        JsonUtil::WriteBeginObject(writer);
        JsonUtil::WriteInt(writer, "id", ids[i]);
        JsonUtil::WriteEndObject(writer);
    }
    JsonUtil::WriteEndArray(writer);
}

// Fails without writing when the store has no array under the key: the record's arrays are
// refilled here, never created. A count of zero still goes through and writes an empty list.
bool ReplaceList(JsonSettingsStore* store, const char16_t* key, const int32_t* ids, int32_t count) {
    Json::JsonDomArray* list = store->GetArray(key);
    if (!list) return false;
    GameFoundation::JsonUtil::StringJsonWriter writer;
    WriteIdList(writer, ids, count);
    return store->AppendArrayFromWriterText(list, writer, true);
}

} // namespace

// ---- Snapshot ----

SnapShot::~SnapShot() {
    // The matrix destroys the frenzy it is linked to.
    delete mMatrix;
    // Deleting null does nothing, so a snapshot whose copying stopped halfway, or whose engine
    // lacked some of the parts, goes through the same cleanup.
    for (QuadrelHold* hold : mHolds) delete hold;
    delete mScore;
    delete mPieceBag;
    delete mPowerUpPaceBag;
    delete mGoldPaceBag;
    delete mPowerUpBag;
    delete mGoldBag;
    delete mWildCard;
}

// ---- Construction ----

FervoRecorder::FervoRecorder(FervoEngine* engine) : mEngine(engine) {
    // Two servers are involved: the game's own events come from the engine's, developer commands
    // from the game-wide one. Either may be absent, and its messages are then simply not received.
    // A handler added here needs its counterpart in the destructor.
    if (Messaging::Server* server = EngineMessaging::GetServer()) {
        server->AddHandler(this, kMsgQuadrelLocking, false, 0);
        server->AddHandler(this, kMsgQuadrelHeld, false, 0);
        server->AddHandler(this, kMsgFinisherStarted, false, 0);
    }
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer())
        server->AddHandler(this, kGameMsgDeveloperCommand, false, 0);
    // A snapshot is taken for every piece: room for a timed game's pieces spares the list
    // growing by copies while it is played.
    mSnapshots.reserve(kSnapshotsReserved);
}

FervoRecorder::~FervoRecorder() {
    if (Messaging::Server* server = EngineMessaging::GetServer()) {
        server->RemoveHandler(this, kMsgQuadrelLocking);
        server->RemoveHandler(this, kMsgQuadrelHeld);
        server->RemoveHandler(this, kMsgFinisherStarted);
    }
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer())
        server->RemoveHandler(this, kGameMsgDeveloperCommand);
    // Frees the snapshots still in the list. Those taken out by Undo or Rewind are no longer in it
    // and are freed on that path.
    for (SnapShot* snapshot : mSnapshots) delete snapshot;
}

bool FervoRecorder::HandleMessage(unsigned int id, void* data) {
    switch (id) {
    case kMsgQuadrelLocking:
        RecordLock();
        return true;
    case kMsgQuadrelHeld:
        RecordHold(GetPayloadInt(data));
        return true;
    case kGameMsgDeveloperCommand:
        RecordDebugCommand(GetPayloadWordInt(data));
        return true;
    case kMsgFinisherStarted:
        // Only the first finisher is kept; -1 means that none has started yet. WriteLastGameRecord
        // falls back on this value when the engine reports no selected finisher.
        if (mPlayedFinisher == -1) mPlayedFinisher = static_cast<int32_t>(GetPayloadWordInt(data));
        return false;
    default:
        return false;
    }
}

// ---- Recording ----

int32_t FervoRecorder::GetRunningTime() const {
    RivoriTimer* timer = mEngine ? mEngine->GetTimer() : nullptr;
    // Without a timer the time is 0. Events and snapshots are both stamped from here, so their
    // times can be compared.
    return timer ? timer->GetRunningTotal() : 0;
}

// Nothing is validated while the game is played: an event out of range is stored as it is and
// found by BuildEventText, which then refuses the whole recording.
void FervoRecorder::Append(int32_t type, int32_t column, int32_t row, int32_t rotation, int32_t extra) {
    GameEvent event;
    event.mType = type;
    event.mColumn = column;
    event.mRow = row;
    event.mRotation = rotation;
    event.mTime = GetRunningTime();
    event.mExtra = extra;
    mRecorded.push_back(event);
}

void FervoRecorder::RecordLock() {
    QuadrelManager* manager = mEngine ? mEngine->GetQuadrelManager() : nullptr;
    const Quadrel* piece = manager ? manager->GetCurrent() : nullptr;
    // With no current piece there is nothing to describe, and the message leaves no event behind.
    if (!piece) return;
    const TQuadrel* tPiece = dynamic_cast<const TQuadrel*>(piece);
    const int32_t extra = tPiece ? tPiece->GetSpecialMove() : kSpecialMoveNone;
    // The piece's place is given by its cell 0 together with the orientation, not by a corner of
    // its bounding box. Code that replays the lock has to compare the same cell.
    Append(GameEvent::kLock, piece->GetCellColumn(0), piece->GetCellRow(0), piece->GetOrientation(), extra);
}

// Column, row and rotation must be 0 for holds and commands: the text form has no room for them
// there, and IsEventWritable rejects other values rather than losing them silently.
void FervoRecorder::RecordHold(int32_t slot) { Append(GameEvent::kHold, 0, 0, 0, slot); }

void FervoRecorder::RecordDebugCommand(int32_t code) { Append(GameEvent::kDebugCommand, 0, 0, 0, code); }

// ---- Text form ----

bool FervoRecorder::IsEventWritable(const GameEvent& event, int32_t previousTime, int32_t columns, int32_t rows) {
    // Times run forward: the replay performs each event once the running time reaches it.
    if (event.mTime < 0 || event.mTime >= kTimeLimitMs || event.mTime < previousTime) return false;
    switch (event.mType) {
    case GameEvent::kLock:
        // A lock has to fit the caller's board as well as the text form's own limits, so the
        // smaller of the two decides. The limits also keep each number within its fixed width.
        return event.mColumn >= 0 && event.mColumn < columns && event.mColumn < kMaxColumns && event.mRow >= 0 &&
               event.mRow < rows && event.mRow < kMaxRows && event.mRotation >= 0 && event.mRotation <= 3 &&
               event.mExtra >= kMinLockExtra && event.mExtra <= kMaxLockExtra;
    case GameEvent::kHold:
        return event.mColumn == 0 && event.mRow == 0 && event.mRotation == 0 && event.mExtra >= 0 &&
               event.mExtra < kHoldSlots;
    case GameEvent::kDebugCommand:
        return event.mColumn == 0 && event.mRow == 0 && event.mRotation == 0 && event.mExtra >= kMinCommand &&
               event.mExtra <= kMaxCommand;
    // Reached by kNone and by any type digit that ParseToken let through without knowing it.
    default:
        return false;
    }
}

// The text is cleared first and filled only by the final swap, so it is empty after a failure. A
// success holds the version letter, one token per event and a terminating zero: two events take 1
// + 2 * 13 + 1 = 28 characters. A game without events is valid too and gives just the letter and
// the zero.
bool FervoRecorder::BuildEventText(Text& text) const {
    text.clear();
    Text built;
    built.reserve(1 + mRecorded.size() * kTokenWidth + 1);
    built.push_back(kVersionLetter);
    // Starting from 0 lets the first event have any time from 0 up. Later events may share a time
    // with the one before but not precede it.
    int32_t previousTime = 0;
    for (const GameEvent& event : mRecorded) {
        if (!IsEventWritable(event, previousTime)) {
            ZAZI_TRACE(Trace::kTraceKindTrace, "VududaDezor", 0,
                       "FervoRecorder: event %d (type %d, column %d, row %d, rotation %d, extra %d, time %d) does "
                       "not fit the recording; the game is not recorded",
                       static_cast<int32_t>(&event - mRecorded.data()), event.mType, event.mColumn, event.mRow,
                       event.mRotation, event.mExtra, event.mTime);
            return false;
        }
        previousTime = event.mTime;
        // The spare room lets a token that is slightly too long be formatted whole; a longer one
        // is cut by snprintf, which still returns the full length.
        char token[kTokenWidth + 8];
        int written;
        if (event.mType == GameEvent::kLock)
            written = std::snprintf(token, sizeof(token), "%d%d%02d%d%02d%06d", event.mType, event.mColumn, event.mRow,
                                    event.mRotation, event.mExtra, event.mTime);
        else
            written = std::snprintf(token, sizeof(token), "%d%06d%06d", event.mType, event.mExtra, event.mTime);
        // The widths in the format are minimums, so a value that is too large lengthens the token
        // instead of being cut. One token of another length would shift all later ones, since the
        // reader finds them by position alone.
        if (written != kTokenWidth) {
            Log("a token came out at the wrong width; the game is not recorded");
            return false;
        }
        built.insert(built.end(), token, token + kTokenWidth);
    }
    // LoadEventText measures with strlen and the store is given a bare pointer, so both depend on
    // this zero.
    built.push_back('\0');
    text.swap(built);
    return true;
}

bool FervoRecorder::LoadEventText(const char* text) {
    if (!text) {
        Log("no recording to load");
        return false;
    }
    const size_t length = std::strlen(text);
    if (length == 0 || text[0] != kVersionLetter) {
        Log("the recording does not start with its version letter; not loaded");
        return false;
    }
    // The version letter does not count. A text of 27 characters has a body of 26, which is two
    // events, while 28 characters leave 27 and are rejected. The letter alone gives a body of 0
    // and loads successfully as an empty recording.
    const size_t body = length - 1;
    if (body % kTokenWidth != 0) {
        Log("the recording's length is not a whole number of events; not loaded");
        return false;
    }

    // A narrow field has fewer columns than the text form allows.
    int32_t columns = kMaxColumns;
    // Without a matrix the text form's own limits apply; otherwise the size of the current board
    // does, so a recording from a wider field can be refused.
    int32_t rows = kMaxRows;
    if (mEngine && mEngine->GetMatrix()) {
        columns = mEngine->GetMatrix()->GetWidth();
        rows = mEngine->GetMatrix()->GetHeight();
    }

    // Everything is checked before anything is kept: a bad event anywhere rejects the whole text.
    EventList loaded(mLoaded.get_allocator());
    loaded.reserve(body / kTokenWidth);
    int32_t previousTime = 0;
    for (size_t offset = 1; offset < length; offset += kTokenWidth) {
        GameEvent event;
        // The parse has to come first, as the range check reads the event it fills. The length
        // check above guarantees a full token at each offset.
        if (!ParseToken(text + offset, event) || !IsEventWritable(event, previousTime, columns, rows)) {
            ZAZI_TRACE(Trace::kTraceKindTrace, "VududaDezor", 0,
                       "FervoRecorder: event %d of the recording is not valid; not loaded",
                       static_cast<int32_t>((offset - 1) / kTokenWidth));
            return false;
        }
        previousTime = event.mTime;
        loaded.push_back(event);
    }
    // Swapping replaces the old recording without copying. The new list was built with the
    // allocator of mLoaded because containers with unequal allocators cannot in general be
    // swapped. The cursor returns to 0 so that reading starts at the first event.
    mLoaded.swap(loaded);
    mCursor = 0;
    return true;
}

void FervoRecorder::GetCurrentEvent(GameEvent& out) const {
    // Past the last event only the type is set, to kNone, and the other fields keep what the
    // caller had in them. Callers must test the type before using the rest.
    if (mCursor >= 0 && static_cast<size_t>(mCursor) < mLoaded.size()) out = mLoaded[static_cast<size_t>(mCursor)];
    else out.mType = GameEvent::kNone;
}

// ---- The last game's record ----

bool FervoRecorder::SaveLastGameRecord() { return WriteLastGameRecord(Store(), true); }

// The text is built before the store is touched, so a game that cannot be recorded leaves the
// previous record as it was. After that a missing option key is only logged, while failing to
// write the event data makes the call fail. With save false the values are set in the store but
// SaveContainer is not called.
bool FervoRecorder::WriteLastGameRecord(JsonSettingsStore* store, bool save) {
    Text text;
    if (!store || !BuildEventText(text)) return false;
    if (!store->FindNode(kRecordKeys[kKeyData])) {
        Log("the data store has no last-game record; nothing saved");
        return false;
    }
    // Held until the function returns, so the keys are changed and saved as one step for other
    // users of the same lock.
    Thread::AutoFutex lock(store->GetLock());

    FervoGameSession* session = mEngine ? mEngine->GetSession() : nullptr;
    auto setInt = [store](int32_t key, int32_t value) {
        if (!store->SetIntExisting(kRecordKeys[key], value)) Log("a key of the last-game record is missing");
    };

    setInt(kKeyWatchVersion, kWatchVersion);
    // A replay starts from the first piece and so needs the seed the game began with, not the
    // generator's present one, which is what a snapshot keeps.
    setInt(kKeySeed, mEngine ? static_cast<int32_t>(mEngine->GetRand().GetInitialSeed()) : 0);
    FervoScore* score = mEngine ? dynamic_cast<FervoScore*>(mEngine->GetScore()) : nullptr;
    setInt(kKeyMultiplier, score ? score->GetMultiplier() : 1);
    // The finisher the game was played with: the engine took it from the session when it was
    // built (the session's choice is cleared then), and a last-chance finisher is only known by
    // having played. Without it a watched game would end without the finisher's points.
    int32_t finisherId = mEngine ? mEngine->GetEndSequence().GetSelectedFinisherId() : -1;
    // The sources are tried in turn, each only while the id is still -1: with -1 from the engine
    // and a played finisher 3, the record gets 3 and the session is not asked.
    if (finisherId == -1) finisherId = mPlayedFinisher;
    if (finisherId == -1 && session && session->GetSelectedFinisher())
        finisherId = session->GetSelectedFinisher()->GetFinisherId();
    setInt(kKeyFinisher, finisherId);
    // Without a session the options in this block keep the values the store already has.
    if (session) {
        setInt(kKeyExtendedNext, session->IsExtendedNext() ? 1 : 0);
        setInt(kKeyHolds, session->GetHoldSlotCount());

        // Empty slots and helpers that are not power-ups are left out and the rest move up:
        // power-up 4, an empty slot and power-up 7 are written as 4, 7 with a count of 2. The wild
        // cards below are written for every slot, so there the position is kept.
        int32_t powerUps[FervoGameSession::kPowerUpSlotCount];
        int32_t powerUpCount = 0;
        for (int32_t slot = 0; slot < FervoGameSession::kPowerUpSlotCount; ++slot) {
            const FervoHelper* helper = session->GetPowerUpInSlot(slot);
            if (helper && helper->IsPowerUp()) powerUps[powerUpCount++] = helper->GetPowerUpId();
        }
        if (!ReplaceList(store, kRecordKeys[kKeyPowerUps], powerUps, powerUpCount)) Log("the power-up list was not written");

        int32_t wildcards[FervoGameSession::kPowerUpSlotCount];
        for (int32_t i = 0; i < FervoGameSession::kPowerUpSlotCount; ++i) wildcards[i] = session->GetWildcardPowerUpId(i);
        if (!ReplaceList(store, kRecordKeys[kKeyWildcardPowerUps], wildcards, FervoGameSession::kPowerUpSlotCount))
            Log("the wild-card list was not written");
    }
    // This is the number of events, not of characters.
    setInt(kKeySize, static_cast<int32_t>(mRecorded.size()));
    if (!store->SetStringExisting(kRecordKeys[kKeyData], text.data())) {
        Log("the recording was not written");
        return false;
    }
    if (Json::JsonDomObject* rules = store->GetObject(kRecordKeys[kKeyRules])) {
        // Cleared even when the game has no custom rules, as those of an earlier game would
        // otherwise stay in the record.
        rules->mMembers.clear();
        if (session && session->GetCustomRules()) session->GetCustomRules()->Write(rules);
    }
    if (session) {
        setInt(kKeyHasGoldenMinos, session->GetGoldGame());
        setInt(kKeyGoldBagSize, session->GetGoldBagSize());
        setInt(kKeyGoldenMinosInBag, session->GetGoldenMinosInBag());
        setInt(kKeySinglePlayerGamesPlayed, session->GetSinglePlayerGamesPlayed());
    }
    return !save || store->SaveContainer(u"DeviceSettings");
}

// ---- Snapshots ----

bool FervoRecorder::TakeSnapshot() {
    if (!mEngine || !mTakesSnapshots) return false;
    FervoMatrix* matrix = mEngine->GetFervoMatrix();
    if (!matrix) return false;
    SnapShot* snapshot = new SnapShot();
    if (!snapshot) return false;
    // Turns false as soon as one copy cannot be allocated. A part the engine does not have stays
    // null and does not count as a failure.
    bool complete = true;

    snapshot->mTime = GetRunningTime();
    if (QuadrelQueue* queue = mEngine->GetQueue()) {
        // Descriptions beyond the snapshot's capacity are not copied, and null entries are skipped
        // without leaving a gap.
        for (int32_t i = 0; i < queue->GetCount() && snapshot->mQueueCount < SnapShot::kQueueCapacity; ++i) {
            if (const QuadrelDescription* description = queue->GetAt(i))
                snapshot->mQueue[snapshot->mQueueCount++] = *description;
        }
    }

    // Same size as the live board, so a narrow field copies cell for cell.
    snapshot->mMatrix = new FervoMatrix(matrix->GetWidth(), matrix->GetHeight(), matrix->GetGroupCapacity());
    snapshot->mFrenzy = new FervoFrenzy(mEngine->GetRules());
    if (snapshot->mMatrix && snapshot->mFrenzy) {
        snapshot->mMatrix->SetFrenzy(snapshot->mFrenzy);
        matrix->CopyInto(snapshot->mMatrix);
        if (FervoFrenzy* frenzy = mEngine->GetFrenzy()) snapshot->mFrenzy->CopyFrom(*frenzy);
    } else {
        // Without the matrix nothing would own the frenzy.
        if (!snapshot->mMatrix) delete snapshot->mFrenzy;
        snapshot->mFrenzy = nullptr;
        complete = false;
    }

    for (int32_t slot = 0; slot < kHoldSlots; ++slot) {
        QuadrelHold* hold = mEngine->GetHold(slot);
        if (!hold) continue;
        snapshot->mHolds[slot] = new QuadrelHold();
        if (snapshot->mHolds[slot]) hold->CopyTo(*snapshot->mHolds[slot]);
        else complete = false;
    }

    if (FervoScore* score = dynamic_cast<FervoScore*>(mEngine->GetScore())) {
        // Built like the engine's, but passive and silent: a copy must not follow the game.
        MarathonGameStatistics* statistics = new MarathonGameStatistics();
        FervoScoreCalculator* calculator = new FervoScoreCalculator(true, false, true, true);
        NoLineGoal* goal = new NoLineGoal(1);
        // The score is built only when all three parts exist. They are deleted below only if no
        // score came about; otherwise they have been handed to it.
        if (statistics && calculator && goal) {
            snapshot->mScore = new FervoScore(statistics, calculator, goal, true, false);
            if (snapshot->mScore) snapshot->mScore->CopyFrom(*score);
        }
        if (!snapshot->mScore) {
            delete statistics;
            delete calculator;
            delete goal;
            complete = false;
        }
    }

    // The replay position belongs to the saved state: without it a watched game taken back in time
    // would go on with events that come after the restored moment.
    snapshot->mCursor = mCursor;
    // The present seed is taken before the bags below are built on the same generator, and
    // RestoreSnapshot gives it back with SetSeed.
    snapshot->mSeed = mEngine->GetRand().GetSeed();

    RivoriRand& random = mEngine->GetRand();
    // The bags are copied as well as the seed because they hold contents already drawn, which the
    // seed alone would not bring back. A generator of another type has no bag to copy and leaves
    // this part null.
    if (QuadrelBag* bag = dynamic_cast<QuadrelBag*>(mEngine->GetGenerator())) {
        snapshot->mPieceBag = new QuadrelBag(random);
        if (snapshot->mPieceBag) snapshot->mPieceBag->CopyFrom(*bag);
        else complete = false;
    }
    if (FervoQuadrelQueue* queue = dynamic_cast<FervoQuadrelQueue*>(mEngine->GetQueue())) {
        QuadrelManager* manager = mEngine->GetQuadrelManager();
        if (FervoPowerUpPaceBag* pace = queue->GetPowerUpPaceBag()) {
            snapshot->mPowerUpPaceBag = new FervoPowerUpPaceBag(random, pace->GetSize());
            if (snapshot->mPowerUpPaceBag) pace->CopyTo(*snapshot->mPowerUpPaceBag);
            else complete = false;
        }
        if (FervoPowerUpBag* bag = queue->GetPowerUpBag()) {
            snapshot->mPowerUpBag = new FervoPowerUpBag(random, mEngine, queue, manager, matrix);
            if (snapshot->mPowerUpBag) bag->CopyTo(*snapshot->mPowerUpBag);
            else complete = false;
        }
        // With golden minos off the two gold bags stay null, and RestoreSnapshot then leaves the
        // engine's own alone.
        if (mEngine->AreGoldenMinosEnabled()) {
            if (FervoPowerUpPaceBag* pace = queue->GetGoldPaceBag()) {
                snapshot->mGoldPaceBag = new FervoPowerUpPaceBag(random, pace->GetSize());
                if (snapshot->mGoldPaceBag) pace->CopyTo(*snapshot->mGoldPaceBag);
                else complete = false;
            }
            if (FervoGoldBag* bag = queue->GetGoldBag()) {
                snapshot->mGoldBag =
                    new FervoGoldBag(random, mEngine, queue, manager, matrix, bag->GetSize(), bag->IsUnlimited());
                if (snapshot->mGoldBag) bag->CopyTo(*snapshot->mGoldBag);
                else complete = false;
            }
        }
    }
    if (MatrixAnimatorManager* animators = mEngine->GetAnimatorManager()) {
        if (WildCardBag* wildCard = animators->GetWildCardBag()) {
            snapshot->mWildCard = new WildCardBag(mEngine);
            if (snapshot->mWildCard) {
                snapshot->mWildCard->CopyEntries(*wildCard);
                snapshot->mWildCard->SetIndex(wildCard->GetIndex());
            } else {
                complete = false;
            }
        }
    }

    // A partial copy would restore a game that never was.
    if (!complete) {
        Log("out of memory; no snapshot taken");
        delete snapshot;
        return false;
    }
    // From here the list owns the snapshot. The newest is at the back, which Undo and Rewind rely
    // on.
    mSnapshots.push_back(snapshot);
    return true;
}

// Takes ownership and frees the snapshot on every path, so it must already be out of mSnapshots.
// State is copied into the engine's existing objects instead of replacing them, so pointers that
// others hold to the board, holds or score stay valid.
void FervoRecorder::RestoreSnapshot(SnapShot* snapshot) {
    if (!snapshot) return;
    if (!mEngine) {
        delete snapshot;
        return;
    }
    if (RivoriTimer* timer = mEngine->GetTimer()) {
        // Computed in 64 bits so that the difference cannot overflow. With a running total of 9000
        // and a snapshot at 6500 it is 2500; a result of zero or less leaves the timer alone.
        const int64_t back = static_cast<int64_t>(timer->GetRunningTotal()) - snapshot->mTime;
        if (back > 0) timer->AddTime(static_cast<int32_t>(back), false, true);
    }

    if (QuadrelQueue* queue = mEngine->GetQueue()) {
        // The queue has to be emptied first, or the saved pieces would line up behind those of the
        // abandoned game. Pushing from index 0 keeps their order.
        queue->Reset();
        for (int32_t i = 0; i < snapshot->mQueueCount; ++i) {
            const QuadrelDescription& d = snapshot->mQueue[i];
            queue->Push(d.mKind, d.mPowerUpSerial, d.mPowerUpCount, d.mPowerUpType, d.mSpecial);
        }
    }

    if (FervoMatrix* matrix = mEngine->GetFervoMatrix()) {
        if (snapshot->mMatrix) snapshot->mMatrix->CopyInto(matrix);
    }
    if (FervoFrenzy* frenzy = mEngine->GetFrenzy()) {
        if (snapshot->mFrenzy) frenzy->CopyFrom(*snapshot->mFrenzy);
    }
    for (int32_t slot = 0; slot < kHoldSlots; ++slot) {
        QuadrelHold* hold = mEngine->GetHold(slot);
        if (hold && snapshot->mHolds[slot]) snapshot->mHolds[slot]->CopyTo(*hold);
        // Views redraw the slot on this notice.
        int32_t index = slot;
        EngineMessaging::Send(kMsgQuadrelHeld, &index);
    }

    if (FervoScore* score = dynamic_cast<FervoScore*>(mEngine->GetScore())) {
        if (snapshot->mScore) score->CopyFrom(*snapshot->mScore);
    }
    mCursor = snapshot->mCursor;
    mEngine->GetRand().SetSeed(snapshot->mSeed);
    if (QuadrelBag* bag = dynamic_cast<QuadrelBag*>(mEngine->GetGenerator())) {
        if (snapshot->mPieceBag) bag->CopyFrom(*snapshot->mPieceBag);
    }
    if (FervoQuadrelQueue* queue = dynamic_cast<FervoQuadrelQueue*>(mEngine->GetQueue())) {
        // Each bag is copied only if both the snapshot and the engine have it, since either side
        // may lack one.
        if (snapshot->mPowerUpPaceBag && queue->GetPowerUpPaceBag())
            snapshot->mPowerUpPaceBag->CopyTo(*queue->GetPowerUpPaceBag());
        if (snapshot->mPowerUpBag && queue->GetPowerUpBag()) snapshot->mPowerUpBag->CopyTo(*queue->GetPowerUpBag());
        if (snapshot->mGoldPaceBag && queue->GetGoldPaceBag()) snapshot->mGoldPaceBag->CopyTo(*queue->GetGoldPaceBag());
        if (snapshot->mGoldBag && queue->GetGoldBag()) snapshot->mGoldBag->CopyTo(*queue->GetGoldBag());
    }
    MatrixAnimatorManager* animators = mEngine->GetAnimatorManager();
    if (animators && snapshot->mWildCard) {
        if (WildCardBag* wildCard = animators->GetWildCardBag()) {
            wildCard->CopyEntries(*snapshot->mWildCard);
            wildCard->SetIndex(snapshot->mWildCard->GetIndex());
        }
    }

    // Sent after the board, score, seed and bags are back, so that a handler reading the engine
    // sees the restored game.
    EngineMessaging::Send(kMsgSnapshotEvent);
    EngineMessaging::Send(kMsgSnapshotRestored);
    EngineMessaging::Send(kMsgEffectEngineComplete);
    // Effects of the abandoned future must not play out on the restored board.
    if (animators) animators->Clear();
    delete snapshot;
}

// The result tells whether another step back is possible, not whether this one worked: with a
// single snapshot left it is restored and the call still returns false.
bool FervoRecorder::Undo() {
    if (mSnapshots.empty()) return false;
    SnapShot* snapshot = mSnapshots.back();
    mSnapshots.pop_back();
    RestoreSnapshot(snapshot);
    return !mSnapshots.empty();
}

// Goes back to the newest snapshot at least kRewindMs old and drops the younger ones. If that
// limit were 5000, with snapshots at 1000, 4000 and 9000 and the time at 10000, the one at 9000 is
// dropped, the one at 4000 restored and the one at 1000 kept. When none is old enough the oldest
// is used. The result has the same meaning as that of Undo.
bool FervoRecorder::Rewind() {
    if (mSnapshots.empty()) return false;
    const int32_t now = GetRunningTime();
    SnapShot* chosen = nullptr;
    while (!mSnapshots.empty()) {
        // Frees the candidate of the previous round, which was too young; in the first round this
        // is null.
        delete chosen;
        chosen = mSnapshots.back();
        mSnapshots.pop_back();
        if (static_cast<int64_t>(now) - chosen->mTime >= kRewindMs) break;
    }
    RestoreSnapshot(chosen);
    return !mSnapshots.empty();
}

} // namespace Zazi::VududaDezor
