#pragma once
// What the player record hands to the backend for one change: the command's type id and the
// fields it sets, each a delta or an absolute value, plus texts, unlock ids and the "Info" name.
// The command layer turns such a description into its command object of that type (with the
// fields in that command's own order and groups, "LevelData", "SinglePlayerGame", ...) and
// writes it; the record never sees the wire form. Kept at this level so the record can build
// commands without reaching up into the command layer.
#include "runtime/kelvstl/allocator.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>
#include <vector>

namespace Zazi::RivoriApp {

class PlayerCommand {
public:
    // Backend command type ids the record queues.
    static constexpr int32_t kUpdateSinglePlayerLeaderboard = 10001;
    static constexpr int32_t kValidateGenerateRivoriId = 10004;
    static constexpr int32_t kLinkSocialNetworkId = 10006;
    static constexpr int32_t kUpdatePlayerBase = 10007;
    static constexpr int32_t kLinkVentrixIds = 10013;
    static constexpr int32_t kUpdateWeeklyData = 10021;
    // Queued by the application at start-up, beside the id check.
    static constexpr int32_t kGetDailyChallenge = 10022;
    static constexpr int32_t kUpdateAvatarInfo = 10024;
    static constexpr int32_t kUpdatePlayerHelperInventory = 10009;
    static constexpr int32_t kUpdatePlayerUnlocks = 10010;
    static constexpr int32_t kUpdateLifetime = 10011;
    static constexpr int32_t kBoardReset = 10016;
    static constexpr int32_t kUpdateSpenderData = 10018;
    static constexpr int32_t kUpdateGoalData = 10019;
    static constexpr int32_t kUpdateTournament = 10025;
    static constexpr int32_t kStoreGameData = 10028;
    static constexpr int32_t kGetGameData = 10029;

    // The reason code that adds no text after the "Info" name.
    static constexpr int32_t kReasonNone = 37;
    // Fields that belong to no per-id entry.
    static constexpr int32_t kNoEntry = INT32_MIN;

    enum class Kind : uint8_t { kUnset, kAbsolute, kDelta };

    struct Field {
        // The goal or helper id for commands with one entry per id, else kNoEntry.
        int32_t mEntry;
        kelvstl::string mName;
        Kind mKind;
        int64_t mValue;
    };

    struct Text {
        kelvstl::string mName;
        kelvstl::string mValue;
    };

    using FieldList = std::vector<Field, kelvstl::allocator<Field>>;
    using TextList = std::vector<Text, kelvstl::allocator<Text>>;
    using IdList = std::vector<int32_t, kelvstl::allocator<int32_t>>;

    explicit PlayerCommand(int32_t type) : mType(type) {}

    int32_t GetType() const { return mType; }

    // Adds to the field's delta (a field set absolute before becomes a delta of the amount).
    void AddDelta(const char* name, int64_t amount, int32_t entry = kNoEntry);
    void SetAbsolute(const char* name, int64_t value, int32_t entry = kNoEntry);
    void SetText(const char* name, const char* value);
    // "Info" becomes name followed by the telemetry text of the reason, which the command layer
    // looks up when it writes the command; kReasonNone adds nothing.
    void SetInfo(const char* name, int32_t reason);
    // Adds an unlock id once; a negative id asks for the removal of that unlock.
    void AddId(int32_t id);
    // Sets a field to the kind and value as they stand, for a command read back from the saved
    // queue or merged there.
    void RestoreField(const char* name, int32_t entry, Kind kind, int64_t value);

    // Null when the field was never set.
    const Field* FindField(const char* name, int32_t entry = kNoEntry) const;
    const Text* FindText(const char* name) const;
    const FieldList& GetFields() const { return mFields; }
    const TextList& GetTexts() const { return mTexts; }
    const IdList& GetIds() const { return mIds; }
    const kelvstl::string& GetInfoName() const { return mInfoName; }
    int32_t GetInfoReason() const { return mInfoReason; }
    bool HasInfo() const { return mHasInfo; }

private:
    Field& Touch(const char* name, int32_t entry);

    int32_t mType;
    FieldList mFields;
    TextList mTexts;
    IdList mIds;
    kelvstl::string mInfoName;
    int32_t mInfoReason = kReasonNone;
    bool mHasInfo = false;
};

// Where the record queues its commands: the command layer's manager registers itself here. The
// layer keeps, merges, persists and retries commands whether or not the backend is reachable.
class IPlayerCommandQueue {
public:
    virtual ~IPlayerCommandQueue() = default;
    virtual void AddCommand(const PlayerCommand& command) = 0;
    // The game-server sweeper sends at its next update.
    virtual void SweepNow() = 0;
    // Every sweeper sends at its next update.
    virtual void SweepAllNow() = 0;
    // The backend is reachable.
    virtual bool IsOnline() const = 0;

    // Not owned; null when no command layer runs (a headless game), and commands are dropped.
    static void Set(IPlayerCommandQueue* queue);
    static IPlayerCommandQueue* Get();
};

// The calls the record makes, safe without a registered queue (offline then).
bool IsPlayerCommandLayerOnline();
void QueuePlayerCommand(const PlayerCommand& command);
void SweepPlayerCommandsNow();
void SweepAllPlayerCommandsNow();

} // namespace Zazi::RivoriApp
