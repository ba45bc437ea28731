// Energy: its capacity, its spending and its refill over time.
#include "profile/player/PlayerEnergy.h"

#include "profile/player/NetworkUserProfile.h"
#include "profile/player/PlayerCommand.h"
#include "profile/player/PlayerRecordLinks.h"
#include "profile/player/PlayerRecordStore.h"
#include "profile/player/PlayerWalletCounters.h"
#include "profile/player/TimeManager.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"


#include <algorithm>
#include <limits>

namespace Zazi::RivoriApp {

namespace {

bool ClampEnergyMax() {
    bool clamp = true;
    Store()->TryGetBool(u"GameplayCoefficients.ClampEnergyMax", clamp);
    return clamp;
}

int32_t RefillSeconds() { return CoefficientOr(u"GameplayCoefficients.EnergyRefilTimeSec", 60); }

} // namespace

// ---- Energy ---------------------------------------------------------------------------------

int32_t PlayerEnergy::GetPlayerDataEnergy() { return mRecord.GetPlayerDataInt(u"Energy"); }

int32_t PlayerEnergy::GetEnergyMax() { return mRecord.GetPlayerDataInt(u"EnergyMax"); }

int32_t PlayerEnergy::GetDefaultMaxEnergy() { return CoefficientOr(u"GameplayCoefficients.DefaultMaxEnergy", 10); }

void PlayerEnergy::AddEnergy(int32_t delta) {
    const int32_t energy = GetPlayerDataEnergy();
    const int32_t energyMax = GetEnergyMax();
    const int32_t threshold = CoefficientOr(u"GameplayCoefficients.EnergyPushNoteThreshhold", 5);
    int64_t newEnergy = static_cast<int64_t>(energy) + delta;
    int64_t applied = delta;
    if (newEnergy <= threshold) {
        // Counted towards the default capacity from the unclamped value, as the note promises
        // a full bar of the usual size.
        const int64_t seconds = (GetDefaultMaxEnergy() - newEnergy) * RefillSeconds();
        if (IPlayerNotices* notices = PlayerRecordLinks::Get().mNotices) notices->ScheduleEnergyFullNote(seconds, -1);
    }
    if (ClampEnergyMax() && newEnergy > energyMax) {
        // A gain stops at the capacity, but never takes what the player held above it.
        newEnergy = delta >= 0 ? std::max<int64_t>(energyMax, energy) : energyMax;
        applied = newEnergy - energy;
    }
    if (newEnergy < 0) {
        applied = -static_cast<int64_t>(energy);
        newEnergy = 0;
    }
    // Above any capacity, the energy kind's one ceiling holds, as it does for a loaded save.
    // A spend (an entry fee) lowers the energy as far as zero, on its own path above.
    if (applied > 0) applied = Json::OutsideAmount::GainUpToCeiling(energy, applied, Json::OutsideAmount::Kind::kEnergy, "AddEnergy");
    newEnergy = energy + applied;
    PlayerCommand command(PlayerCommand::kUpdatePlayerBase);
    command.SetInfo("AddEnergy", NetworkUserProfile::kReasonNone);
    command.AddDelta("Energy", applied);
    if (newEnergy != energy) {
        const int64_t now = TimeManager::GetCurrentTimeSeconds();
        // EnergyDate is a 32-bit value in the profile.
        mRecord.SetPlayerDataInt(u"EnergyDate", static_cast<int32_t>(now));
        command.SetAbsolute("EnergyDate", static_cast<int32_t>(now));
    }
    mRecord.SetPlayerDataInt(u"Energy", SaturateInt32(energy + applied));
    QueuePlayerCommand(command);
    mRecord.Save();
}

void PlayerEnergy::AddEnergyMax(int32_t delta) {
    // The capacity stays within 0 and the energy kind's ceiling; the backend learns the change
    // actually made.
    const int32_t energyMax = GetEnergyMax();
    int64_t newMax = static_cast<int64_t>(energyMax) +
                     (delta > 0 ? Json::OutsideAmount::GainUpToCeiling(energyMax, delta, Json::OutsideAmount::Kind::kEnergy, "AddEnergyMax")
                                : delta);
    if (newMax < 0) newMax = 0;
    mRecord.SetPlayerDataInt(u"EnergyMax", static_cast<int32_t>(newMax));
    PlayerCommand command(PlayerCommand::kUpdatePlayerBase);
    command.AddDelta("EnergyMax", newMax - energyMax);
    command.SetInfo("AddEnergyMax", NetworkUserProfile::kReasonNone);
    QueuePlayerCommand(command);
}

void PlayerEnergy::RefillEnergy() {
    AddEnergy(SaturateInt32(static_cast<int64_t>(GetEnergyMax()) - GetPlayerDataEnergy()));
}

int32_t PlayerEnergy::GetEnergyRefillSecondsLeft() {
    if (GetPlayerDataEnergy() >= GetEnergyMax()) return -1;
    const int64_t left = static_cast<int64_t>(mRecord.GetPlayerDataInt(u"EnergyDate")) + RefillSeconds() -
                         TimeManager::GetCurrentTimeSeconds();
    return SaturateInt32(left);
}

bool PlayerEnergy::UpdateEnergyRefill() {
    const int64_t now = TimeManager::GetCurrentTimeSeconds();
    const int32_t energy = GetPlayerDataEnergy();
    const int32_t energyMax = GetEnergyMax();
    if (energy >= energyMax) return false;
    const int32_t refill = RefillSeconds();
    const int64_t elapsed = now - mRecord.GetPlayerDataInt(u"EnergyDate");
    // A refill time of 0 or less from data would divide by zero.
    if (refill <= 0 || elapsed < refill) return false;
    int64_t gained = elapsed / refill;
    int64_t rest = elapsed % refill;
    if (energy + gained > energyMax) {
        gained = static_cast<int64_t>(energyMax) - energy;
        rest = 0;
    }
    AddEnergy(static_cast<int32_t>(gained));
    PlayerWalletCounters::GetInstance()->AddEnergy(static_cast<int32_t>(gained), -1.0f, -1.0f);
    mRecord.SetPlayerDataInt(u"EnergyDate", static_cast<int32_t>(now - rest));
    return true;
}

} // namespace Zazi::RivoriApp
