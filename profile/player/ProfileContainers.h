#pragma once
// The player's saved containers: DeviceSettings, PlayerData and BonusBoards, with the play time
// since the last rank-up that the device settings carry. The user profile owns them and lends
// them to the player record, whose save ends here: saving calls nothing back. Main thread only.
#include <cstdint>

namespace Zazi::RivoriApp {

class ProfileContainers {
public:
    // Writes the play time into DeviceSettings and saves every container that is loaded. False
    // when a save failed.
    bool Save();
    int32_t GetSaveCount() const { return mSaveCount; }

    // Milliseconds of play since the last rank-up or new-player set-up.
    int64_t GetPlayTimeSinceRankUp() const { return mTimeSinceRankUpMs; }
    void ResetPlayTimeSinceRankUp() { mTimeSinceRankUpMs = 0; }
    void AddPlayTimeMs(int64_t ms) { mTimeSinceRankUpMs += ms; }

private:
    int64_t mTimeSinceRankUpMs = 0;
    int32_t mSaveCount = 0;
};

} // namespace Zazi::RivoriApp
