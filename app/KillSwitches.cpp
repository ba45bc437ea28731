/*
 * Turns two kinds of switches into plain queries. The maintenance flags live in the object:
 * HandleMessage takes them from the server's answer and announces a flag only when it changes. The
 * test switches have no copy in memory: the queries read the mask from the settings store through
 * GetFtueFlags, and UpdateFtueFlags reads it, merges in the configuration and writes it back
 * through SetFtueFlags. The store must therefore hold its data before these are called.
 */
#include "app/KillSwitches.h"

#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"

#include <cstdio>
#include <iterator>

namespace Zazi::RivoriApp {

namespace {

constexpr const char* kFtueMaskKey = "DeviceSettings.ABTestingKillswitches.FTUE_3_5";
constexpr const char* kFtueConfigKey = "Killswitches.ABTestingKillswitches.FTUE_3_5";

// The position of a name is its bit number in the stored mask, so reordering the names would
// change the meaning of masks already saved. A new name goes at the end, together with a higher
// kFtueFlagCount.
constexpr const char* kFtueFlagNames[KillSwitches::kFtueFlagCount] = {
    "HideSkipButtonOnWelcomeScreen", "DisableSandbox1",      "DisableSandbox2",
    "EnableSchoolOfFervoInGame",     "DisablePUTutorial",    "DisableGoldenMinoTutorial",
    "DisableLaserTutorial",          "DisableFrenzyTutorial", "ShowHowToPlayOnCoverFlow",
};

void SendOnGameServer(uint32_t id) {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessageSend(id);
}

// A member of the answer; absent reads as false.
bool ReadFlag(const char16_t* member, Json::JsonDomNode* node) {
    bool value = false;
    JsonSettingsStore::GetInstance()->TryGetBool(member, value, node);
    return value;
}

} // namespace

KillSwitches::KillSwitches() {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer())
        server->AddHandler(this, kMsgKillSwitchDetails);
}

KillSwitches::~KillSwitches() {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer())
        server->RemoveHandler(this, kMsgKillSwitchDetails);
}

bool KillSwitches::HandleMessage(unsigned int id, void* data) {
    if (id != kMsgKillSwitchDetails) return false;
    auto* answer = static_cast<Json::JsonDomNode*>(data);
    // A null answer reads as both modes off, which ends a running maintenance.
    const bool tournaments = answer && ReadFlag(u"tournamentMaintenanceMode", answer);
    if (tournaments != mTournamentMaintenance) {
        // Stored before the send, so that a receiver asking IsMaintenanceMode sees the new state.
        mTournamentMaintenance = tournaments;
        SendOnGameServer(kMsgTournamentMaintenanceChanged);
    }
    const bool battles = answer && ReadFlag(u"battleMaintenanceMode", answer);
    if (battles != mBattleMaintenance) {
        mBattleMaintenance = battles;
        SendOnGameServer(kMsgBattleMaintenanceChanged);
    }
    return true;
}

// Announces nothing; a later answer with maintenance on then counts as a change and is announced.
void KillSwitches::ClearMaintenanceModes() {
    mTournamentMaintenance = false;
    mBattleMaintenance = false;
}

bool KillSwitches::IsMaintenanceMode(int32_t feature) const {
    if (feature == kFeatureTournaments) return mTournamentMaintenance;
    if (feature == kFeatureBattles) return mBattleMaintenance;
    return false;
}

int32_t KillSwitches::GetFtueFlags() {
    int32_t mask = 0;
    if (!JsonSettingsStore::GetInstance()->ReadField(kFtueMaskKey, INT32_MIN, INT32_MAX, mask)) return 0;
    return mask;
}

bool KillSwitches::IsFtueFlagSet(int32_t bit) {
    // The limit is the width of the mask, not kFtueFlagCount. With mask 5, bits 0 and 2 are set
    // and bit 1 is not.
    if (bit < 0 || bit > 31) return false;
    return (static_cast<uint32_t>(GetFtueFlags()) >> bit) & 1u;
}

bool KillSwitches::AnyFtueFlagSet() { return GetFtueFlags() != 0; }

kelvstl::string KillSwitches::FormatFtueFlags() {
    // The longest value, -2147483648, needs 12 characters with its terminator.
    char text[16];
    std::snprintf(text, sizeof(text), "%d", GetFtueFlags());
    return kelvstl::string(text);
}

void KillSwitches::UpdateFtueFlags() {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    uint32_t mask = static_cast<uint32_t>(GetFtueFlags());
    if (store->GetObject(kFtueConfigKey)) {
        for (int32_t bit = 0; bit < kFtueFlagCount; ++bit) {
            const kelvstl::string key = kelvstl::string(kFtueConfigKey) + "." + kFtueFlagNames[bit];
            bool on = false;
            // A switch that is false or missing leaves its bit alone: stored mask 1 with only
            // DisableSandbox2 on (bit 2) gives 1 | 4 = 5.
            if (store->TryGetBool(key.c_str(), on) && on) mask |= 1u << bit;
        }
    }
    SetFtueFlags(static_cast<int32_t>(mask));
}

kelvstl::string KillSwitches::GetFtueFlagName(int32_t bit) {
    if (bit < 0 || bit >= kFtueFlagCount) return kelvstl::string();
    return kFtueFlagNames[bit];
}

void KillSwitches::SetFtueFlags(int32_t mask) {
    JsonSettingsStore::GetInstance()->SetIntExisting(kFtueMaskKey, mask);
}

} // namespace Zazi::RivoriApp
