// Experience and level: the level table's steps as experience comes in.
#include "profile/player/PlayerExperience.h"

#include "profile/player/NetworkUserProfile.h"
#include "profile/leveling/LevelingManager.h"
#include "profile/player/FervoHelperInventory.h"
#include "profile/player/PlayerCommand.h"
#include "profile/player/PlayerRecordLinks.h"
#include "profile/player/PlayerRecordStore.h"
#include "profile/player/ProfilePicManager.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"


#include <algorithm>
#include <cstdio>

namespace Zazi::RivoriApp {

namespace {

using Profile::LevelingManager;

} // namespace

// ---- Experience and level -------------------------------------------------------------------

int32_t PlayerExperience::GetCurrentXp() { return GetLevelMember(u"CurrentXp"); }

// CurrentXp is the progress inside the present level, not the lifetime total. AddXp moves it
// together with Level and XpToNextLevel, so a caller that sets it alone must keep it below
// XpToNextLevel.
void PlayerExperience::SetCurrentXp(int32_t value) { SetLevelMember(u"CurrentXp", value); }

int32_t PlayerExperience::GetLevelIndex() {
    // The level counts only beside its XpToNextLevel, as the backend always sends the pair.
    if (!Store()->HasKey(u"PlayerData.LevelData") || !Store()->HasKey(u"PlayerData.LevelData.XpToNextLevel")) return 0;
    // The record stores the level counted from 1 and the code works with an index from 0, so a
    // stored Level of 5 gives 4. SetLevelIndex adds the 1 back.
    return Store()->GetGain(u"PlayerData.LevelData.Level", Zazi::Json::OutsideAmount::Kind::kCount) - 1;
}

void PlayerExperience::SetLevelIndex(int32_t index) { SetLevelMember(u"Level", index + 1); }

int32_t PlayerExperience::GetXpToNextLevel() { return GetLevelMember(u"XpToNextLevel"); }

void PlayerExperience::SetXpToNextLevel(int32_t value) { SetLevelMember(u"XpToNextLevel", value); }

// Raised by PlayerGameEnd::UpdateSinglePlayerData and set back to 0 by ResetSinglePlayerData, so
// it covers the time since the last reset, not the player's whole history.
int32_t PlayerExperience::GetSinglePlayerCoinsEarned() {
    return ReadObjectMember(u"SinglePlayerGame", u"CoinsEarned");
}

int32_t PlayerExperience::GetSinglePlayerGamesPlayed() {
    return ReadObjectMember(u"SinglePlayerGame", u"GamesPlayed");
}

int32_t PlayerExperience::AddXp(int32_t xp, int32_t reasonCode) {
    // Experience is only ever gained: an amount below zero (a table's or an answer's) would take
    // levels' worth of progress away, so it is refused and nothing changes.
    if (!Json::OutsideAmount::Gain(xp, Json::OutsideAmount::Kind::kExperience, xp, "experience gained")) return 0;
    LevelingManager* leveling = LevelingManager::GetInstance();
    const int32_t level = GetLevelIndex();
    int32_t toNext = GetXpToNextLevel();
    const int32_t last = leveling->GetMaxLevelIndex();
    // A stored level past the table starts with a negative gain that brings it back to the last
    // level. With a last index of 49 and a stored 52, gained starts at -3 and the first lookup
    // below is for index 50.
    int32_t gained = level > last ? last - level : 0;
    // Summed in 64 bits so that a large award on top of the current progress cannot wrap before
    // the loop takes the levels out.
    int64_t newXp = static_cast<int64_t>(GetCurrentXp()) + xp;
    // Bounded by the table: each turn either takes the next record or stops.
    while (newXp >= toNext) {
        const Profile::LevelRecord* next = leveling->GetLevel(level + gained + 1);
        if (!next) {
            // With no further record the leftover experience is dropped, while the levels gained
            // so far and the last toNext stay.
            newXp = 0;
            break;
        }
        newXp -= toNext;
        ++gained;
        toNext = next->mXpToNext;
    }
    const int32_t current = SaturateInt32(newXp);

    PlayerCommand command(PlayerCommand::kUpdatePlayerBase);
    command.AddDelta("XP", xp);
    command.SetAbsolute("CurrentXp", current);
    SetCurrentXp(current);
    // The level and its step size are written as a pair, and only when the level moved. A negative
    // gain counts as a move, so it is not tested as greater than zero.
    if (gained != 0) {
        command.AddDelta("Level", gained);
        SetLevelIndex(level + gained);
        command.SetAbsolute("XpToNextLevel", toNext);
        SetXpToNextLevel(toNext);
    }
    command.SetInfo("AddXp: ", reasonCode);
    QueuePlayerCommand(command);
    ProfilePicManager::GetInstance()->ReportUnlockedCount();

    // XP is the running total over all levels. It takes the award apart from CurrentXp, which was
    // reduced by each level passed.
    const int32_t total = mRecord.GetPlayerDataInt(u"XP");
    mRecord.SetPlayerDataInt(u"XP", SaturatingAdd(total, Json::OutsideAmount::GainUpToCeiling(total, xp, Json::OutsideAmount::Kind::kExperience, "AddXp")));
    mRecord.Save();
    if (IPlayerTelemetry* telemetry = PlayerRecordLinks::Get().mTelemetry) telemetry->LogEvent70008(xp, 0, 0);
    return gained;
}

void PlayerExperience::AwardLevelUpForGrandfatheredLevel0Base() {
    LevelingManager* leveling = LevelingManager::GetInstance();
    const int32_t n = GetLevelIndex();
    int64_t sum = 0;
    // Adds up the steps of level 0 through the present level, which is the total a player holds on
    // completing that level. For index 2 with steps of 100, 150 and 200 the total is 450.
    for (int32_t i = 0; i <= n; ++i) {
        const Profile::LevelRecord* record = leveling->GetLevel(i);
        if (!record) {
            // Nothing past the table's end adds to the total.
            if (i > leveling->GetMaxLevelIndex()) break;
            continue;
        }
        sum += record->mXpToNext;
    }
    const int32_t total = SaturateInt32(sum);
    const int32_t oldXp = mRecord.GetPlayerDataInt(u"XP");
    // The command carries a difference while the record below takes the total itself. With a total
    // of 450 and 320 already held the delta is 130; it is negative when the player held more.
    const int32_t delta = SaturateInt32(static_cast<int64_t>(total) - oldXp);
    const int32_t last = leveling->GetMaxLevelIndex();
    // Normally one level up. Past the table's end the gain is chosen so that n + gain is last + 1,
    // and when no record is found there the else branch takes one off and lands on the last level.
    int32_t gain = n > last ? 1 - n + last : 1;
    int32_t toNext = 0;
    if (const Profile::LevelRecord* record = leveling->GetLevel(n + gain)) {
        toNext = record->mXpToNext;
    } else {
        gain -= 1;
    }

    PlayerCommand command(PlayerCommand::kUpdatePlayerBase);
    command.AddDelta("XP", delta);
    // At the last level the gain ends as 0, so the progress within the level is kept and only the
    // XP total changes.
    if (gain != 0) {
        command.SetAbsolute("CurrentXp", 0);
        SetCurrentXp(0);
        command.AddDelta("Level", gain);
        SetLevelIndex(n + gain);
        command.SetAbsolute("XpToNextLevel", toNext);
        SetXpToNextLevel(toNext);
    }
    command.SetInfo("AwardLevelUpForGrandfatheredLevel0Base", NetworkUserProfile::kReasonNone);
    QueuePlayerCommand(command);
    ProfilePicManager::GetInstance()->ReportUnlockedCount();

    mRecord.SetPlayerDataInt(u"XP", total);
    mRecord.Save();
    if (IPlayerTelemetry* telemetry = PlayerRecordLinks::Get().mTelemetry) telemetry->LogEvent70008(delta, 1, oldXp);
}

} // namespace Zazi::RivoriApp
