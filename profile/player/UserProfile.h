#pragma once
// The player's profile as the game keeps it: the network profile (the record the backend keeps
// in step) and the device-side settings. One instance, made at first use; it runs on game time
// to count play time and, once the server time is known, to refill energy. Main thread only.
#include "profile/player/ProfileContainers.h"
#include "runtime/GameTimeControlled.h"
#include "runtime/Singleton.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>
#include <vector>

namespace Zazi::Json {
class JsonDomNode;
class JsonDomObject;
}

namespace Zazi::RivoriCore {
class GameSession;
}

namespace Zazi::RivoriApp {

class NetworkUserProfile;

class UserProfile : public Zazi::GameFoundation::Singleton<UserProfile>,
                    public Zazi::GameFoundation::GameTimeControlled {
public:
    // Game mode of a tournament game.
    static constexpr int32_t kGameModeTournament = 1;
    // The item every new player starts with.
    static constexpr int32_t kNewPlayerUnlock = 1017;

    // Reads the rating-prompt base once and registers with game time.
    UserProfile();
    ~UserProfile() override;
    UserProfile(const UserProfile&) = delete;
    UserProfile& operator=(const UserProfile&) = delete;

    NetworkUserProfile* GetNetworkUserProfile() { return mNetworkUserProfile; }

    // The session of the game about to be played or being played. The profile sits below the
    // game core, so the session is owned by whoever builds the game and lent here (null until
    // then; not owned).
    RivoriCore::GameSession* GetGameSession() { return mGameSession; }
    void SetGameSession(RivoriCore::GameSession* session) { mGameSession = session; }

    // LoadDeviceSettings, then LoadPlayerContainers.
    void LoadSettings();
    // DeviceSettings from its saved copy, else the package, else empty; completed with the
    // device defaults (saved when any key was added). An identity recorded in the container by
    // an older build is moved into the identity file.
    void LoadDeviceSettings();
    // BonusBoards, then PlayerData: a saved copy is the existing player; without one the
    // packaged default (else the record's defaults) is restored to the recorded identity or set
    // up as a new player. Then the player defaults.
    void LoadPlayerContainers();

    // A saved container file that exists but does not read is renamed to
    // "<name>.json.<UTC time>.damaged" ("-2", "-3" ... added when that name is taken, so an
    // earlier damaged file is never replaced), reported here and in the log with that path, and
    // never overwritten by what is loaded in its place: the container's last good save when it
    // keeps one and that reads (then mFellBack), else the packaged default.
    struct SetAsideFile {
        kelvstl::string16 mContainer;
        kelvstl::string mPath;
        bool mFellBack = false;
    };
    const std::vector<SetAsideFile>& GetSetAsideFiles() const { return mSetAside; }

    // Default passes; true when a key was added (then the containers were saved).
    bool EnsureDeviceSettingsDefaults();
    bool EnsurePlayerDataDefaults();
    // Building blocks: with a parent the key is one member name below it, else a dotted key
    // whose missing objects are made. True when the key was created.
    bool EnsureInt(const char16_t* key, int32_t value, Zazi::Json::JsonDomNode* parent = nullptr);
    bool EnsureInt64(const char16_t* key, int64_t value, Zazi::Json::JsonDomNode* parent = nullptr);
    bool EnsureBool(const char16_t* key, bool value, Zazi::Json::JsonDomNode* parent = nullptr);
    bool EnsureString(const char16_t* key, const char* value, Zazi::Json::JsonDomNode* parent = nullptr);
    bool EnsureObject(const char16_t* key, Zazi::Json::JsonDomNode* parent = nullptr);
    bool EnsureArray(const char16_t* key, Zazi::Json::JsonDomNode* parent = nullptr);

    // Every game-time tick: play time grows by the tick; with the server time known the network
    // profile refills energy.
    void Update(int64_t nowMs, int32_t tickMs) override;
    // The network profile's time-based state (energy refilled since the last look), counted only
    // against a known server time; each tick and each time the application becomes active.
    void RefreshTimedState();
    // The network profile's sign-in record.
    void RecordSignIn();
    // flag is kept; a game of the tournament mode is recorded in the device settings (saved)
    // whatever the flag. The profile sits below the game, so the caller passes the session's mode.
    void SetPlayedOnTournament(bool flag, int32_t gameMode);
    bool IsPlayedOnTournament() const { return mPlayedOnTournament; }
    // GameDesignerCoefficients.BaseNumberOfSessionsBeforeRatingPrompt, 0 when absent; the
    // constructor keeps what it read then.
    int32_t GetRatingPromptBaseSessions();
    int32_t GetStoredRatingPromptBaseSessions() const { return mRatingPromptBaseSessions; }
    // GameDesignerCoefficients.<key>, 0 when absent.
    int32_t GetDesignerCoefficientInt(const char16_t* key);

    // Identity. The last known id and token are kept in the identity file, never in a container.
    // Restoring gives them to the network profile as its player id and token.
    bool RestoreLastKnownIdentity();
    // A saved record's player id that would break a header line gives way to the last known one.
    void KeepGoodSavedIdentity();
    void SetUpNewPlayer();
    bool SetLastKnownRivoriId(const kelvstl::string& id);
    bool SetLastKnownToken(const kelvstl::string& token);
    kelvstl::string GetLastKnownRivoriId();
    kelvstl::string GetLastKnownToken();
    const kelvstl::string& GetPlayerId() const { return mPlayerId; }
    const kelvstl::string& GetServerToken() const { return mServerToken; }

    // Device settings by name (the key below "DeviceSettings."); none of them saves.
    int32_t GetDeviceSettingInt(const char16_t* key);
    void SetDeviceSettingInt(const char16_t* key, int32_t value);
    int64_t GetDeviceSettingInt64(const char16_t* key);
    void SetDeviceSettingInt64(const char16_t* key, int64_t value);
    bool GetDeviceSettingBool(const char16_t* key);
    bool GetDeviceSettingBoolOr(const char16_t* key, bool fallback);
    // The control mode the next game starts in: swipes and keys, or one-touch. A player who never
    // chose plays at one-touch.
    bool IsSwipeControlsEnabled();
    void SetDeviceSetting(const char16_t* key, bool value);
    // Saves DeviceSettings alone.
    static void SaveDeviceSettings();

    // Stores the language, loads its string table and the string enums, and tells the game
    // application. A language without a string table only stores the number.
    void SetLanguage(const int32_t* language);
    // The language code of DeviceSettings.Language ("es" when absent, "en" when unknown).
    const char* GetLanguageCode();
    static const char* LanguageCode(int32_t language);
    bool GetShareUsageData();
    void SetShareUsageData(bool flag);
    void ReapplyShareUsageData();
    kelvstl::string GetStoredVersionNumber();
    void SetStoredVersionNumber(const char* text);
    // "major.minor.fix"; a text of its own for each call.
    kelvstl::string GetLastNotifiedVersion();
    void SetLastNotifiedVersion(int32_t major, int32_t minor, int32_t fix);
    // UserId := the network profile's player id.
    void RecordUserId();
    // LastTrophyCount := PlayerData.Trophies, then RecordUserId.
    void RecordTrophyCount();
    kelvstl::string GetRecordedUserId();
    // The recorded count while the recorded player is the current one; otherwise records the
    // current player's count and answers it.
    int32_t GetLastTrophyCount();
    int32_t GetInterstitialCounter();
    void SetInterstitialCounter(int32_t counter);
    int64_t GetLastRankUpTime();

    // The network profile's save: its helper inventory into PlayerData, then DeviceSettings,
    // PlayerData and BonusBoards, then its counters. False when a save failed.
    bool SaveSettings();
    int32_t GetSaveCount() const { return mContainers.GetSaveCount(); }

    // The single-player leaderboard record under DeviceSettings.SPLeaderboardResponse: the
    // current and previous entries. The setters save DeviceSettings.
    int32_t GetSPLeaderboardScore();
    int32_t GetSPLeaderboardPreviousScore();
    int64_t GetSPLeaderboardSeed();
    int64_t GetSPLeaderboardPreviousSeed();
    int32_t GetSPLeaderboardAvgPastScore();
    int32_t GetSPLeaderboardPreviousAvgPastScore();
    int32_t GetSPLeaderboardMaxRankClaimed();
    void SetSPLeaderboardScore(int32_t score);
    void SetSPLeaderboardMaxRankClaimed(int32_t rank);
    void SetSPLeaderboardSeed(int64_t seed);
    bool GetSPLeaderboardReset();
    void SetSPLeaderboardReset(bool flag);
    int64_t GetSPLeaderboardNextReset();
    // Keeps a copy of the server's response with the social id it belongs to (saved); the
    // response reads back only while the player data's social id is still that id.
    void StoreSPLeaderboardResponse(Zazi::Json::JsonDomNode* node);
    Zazi::Json::JsonDomObject* GetSPLeaderboardResponse();

    // DeviceSettings.LastRankUpTimeInSeconds.
    void SetLastRankUpTime(int64_t seconds);
    // Milliseconds of play since the last rank-up or new-player set-up.
    int64_t GetPlayTimeSinceRankUp() const { return mContainers.GetPlayTimeSinceRankUp(); }
    void ResetPlayTimeSinceRankUp() { mContainers.ResetPlayTimeSinceRankUp(); }
    void AddPlayTimeMs(int64_t ms) { mContainers.AddPlayTimeMs(ms); }

    // Counts the periods the player has come back in, confirmed by server time or offline.
    void UpdateRetentionProgression();
    void ResetRetention(int64_t nowMs);
    void AdvanceRetention(bool offline);
    bool IsRetentionInSync();
    int32_t GetRetentionUpdateCount() const { return mRetentionUpdates; }

private:
    // The saved copy of a container in Documents, read once: true when it (or, once it was
    // found damaged, its last good save) read and is now in the store. A copy that exists but
    // does not read is set aside and reported instead.
    bool LoadSavedOrSetAside(const char16_t* name);
    // Reads the file into the store under the name; a file that exists but does not read is
    // set aside (its new path in aside). Missing, read or set aside: the answer says which.
    enum class SavedFile { kMissing, kLoaded, kDamaged };
    SavedFile ReadSavedFile(const kelvstl::string& path, const char16_t* name, kelvstl::string& aside);
    bool EnsureKind(const char16_t* key, Zazi::Json::JsonDomNode* parent, int32_t kind, int64_t number,
                    const char* text);
    void MoveIdentityOutOfSettings();

    ProfileContainers mContainers;
    NetworkUserProfile* mNetworkUserProfile;
    RivoriCore::GameSession* mGameSession = nullptr;
    kelvstl::string mPlayerId;
    kelvstl::string mServerToken;
    std::vector<SetAsideFile> mSetAside;
    int32_t mRatingPromptBaseSessions = 0;
    bool mPlayedOnTournament = false;
    int32_t mRetentionUpdates = 0;
};

} // namespace Zazi::RivoriApp
