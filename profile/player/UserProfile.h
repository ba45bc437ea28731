#pragma once
// The player's profile as the game keeps it: the network profile (the record the backend keeps
// in step) and the device-side settings. This holds the part the network profile calls on.
#include "runtime/Singleton.h"

#include <cstdint>

namespace Zazi::RivoriCore {
class GameSession;
}

namespace Zazi::RivoriApp {

class NetworkUserProfile;

class UserProfile : public Zazi::GameFoundation::Singleton<UserProfile> {
public:
    UserProfile();
    ~UserProfile();
    UserProfile(const UserProfile&) = delete;
    UserProfile& operator=(const UserProfile&) = delete;

    NetworkUserProfile* GetNetworkUserProfile() { return mNetworkUserProfile; }

    // The session of the game about to be played or being played. The profile sits below the
    // game core, so the session is owned by whoever builds the game and lent here (null until
    // then; not owned).
    RivoriCore::GameSession* GetGameSession() { return mGameSession; }
    void SetGameSession(RivoriCore::GameSession* session) { mGameSession = session; }

    // Loads DeviceSettings, PlayerData and BonusBoards (saved copies first, then the package).
    // What is found nowhere starts empty, and PlayerData from the record's defaults, so a player
    // who never reached the backend plays and saves from the first run.
    void LoadSettings();

    // Writes the helper inventory into PlayerData, saves DeviceSettings, PlayerData and
    // BonusBoards, then refreshes the network profile's counters. False when a save failed.
    bool SaveSettings();
    int32_t GetSaveCount() const { return mSaveCount; }

    // DeviceSettings.SPLeaderboardResponse.currentSPLBScore.Score.
    int32_t GetSPLeaderboardScore();
    void SetSPLeaderboardScore(int32_t score);

    // DeviceSettings.LastRankUpTimeInSeconds.
    void SetLastRankUpTime(int64_t seconds);
    void ClearTimeSinceRankUp() { mTimeSinceRankUpMs = 0; }
    int64_t GetTimeSinceRankUpMs() const { return mTimeSinceRankUpMs; }
    void AddPlayTimeMs(int64_t ms) { mTimeSinceRankUpMs += ms; }

    // The retention progression is kept by the retention screens; counted until they exist.
    void UpdateRetentionProgression() { ++mRetentionUpdates; }
    int32_t GetRetentionUpdateCount() const { return mRetentionUpdates; }

private:
    NetworkUserProfile* mNetworkUserProfile;
    RivoriCore::GameSession* mGameSession = nullptr;
    int64_t mTimeSinceRankUpMs = 0;
    int32_t mSaveCount = 0;
    int32_t mRetentionUpdates = 0;
};

} // namespace Zazi::RivoriApp
