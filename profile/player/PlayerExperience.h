#pragma once
// The player record's experience and level: the LevelData of PlayerData, moved along the level
// table as experience comes in.

#include <cstdint>

namespace Zazi::RivoriApp {

class NetworkUserProfile;

class PlayerExperience {
public:
    explicit PlayerExperience(NetworkUserProfile& record) : mRecord(record) {}
    PlayerExperience(const PlayerExperience&) = delete;
    PlayerExperience& operator=(const PlayerExperience&) = delete;

    int32_t GetCurrentXp();
    void SetCurrentXp(int32_t value);
    // 0-based; 0 when LevelData is missing.
    int32_t GetLevelIndex();
    void SetLevelIndex(int32_t index);
    int32_t GetXpToNextLevel();
    void SetXpToNextLevel(int32_t value);
    int32_t GetSinglePlayerCoinsEarned();
    int32_t GetSinglePlayerGamesPlayed();
    // Adds experience and levels up; the number of levels gained (negative when a stored level
    // beyond the table was brought back).
    int32_t AddXp(int32_t xp, int32_t reasonCode);
    void AwardLevelUpForGrandfatheredLevel0Base();

private:
    NetworkUserProfile& mRecord;
};

} // namespace Zazi::RivoriApp
