#pragma once
// Features the backend takes out of play without a new build: maintenance of tournaments and
// of battles, set by the kill-switch details answer and announced on the game server, and the
// device's first-time-experience test switches, a mask kept in the device settings to which
// the downloaded configuration can only add. Main thread only.
#include "runtime/IHandler.h"
#include "runtime/Singleton.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class KillSwitches : public Messaging::IHandler, public GameFoundation::Singleton<KillSwitches> {
public:
    static constexpr int32_t kFeatureTournaments = 1;
    static constexpr int32_t kFeatureBattles = 2;
    // In: the kill-switch details answer (payload: its JSON result object).
    static constexpr uint32_t kMsgKillSwitchDetails = 802;
    // Out, without payload.
    static constexpr uint32_t kMsgTournamentMaintenanceChanged = 898;
    static constexpr uint32_t kMsgBattleMaintenanceChanged = 899;
    static constexpr int32_t kFtueFlagCount = 9;

    // Subscribes to the details answer on the game server.
    KillSwitches();
    ~KillSwitches() override;
    KillSwitches(const KillSwitches&) = delete;
    KillSwitches& operator=(const KillSwitches&) = delete;

    bool HandleMessage(unsigned int id, void* data) override;

    // Each start begins with both features in play until the server says otherwise.
    void ClearMaintenanceModes();
    bool IsMaintenanceMode(int32_t feature) const;

    // The stored mask; 0 without the device setting.
    static int32_t GetFtueFlags();
    static bool IsFtueFlagSet(int32_t bit);
    static bool AnyFtueFlagSet();
    static kelvstl::string FormatFtueFlags();
    // ORs the downloaded switches into the stored mask.
    static void UpdateFtueFlags();
    static kelvstl::string GetFtueFlagName(int32_t bit);
    // Written only where the device settings already hold the key.
    static void SetFtueFlags(int32_t mask);

private:
    [[maybe_unused]] uint8_t mSpare = 0;
    bool mTournamentMaintenance = false;
    bool mBattleMaintenance = false;
};

} // namespace Zazi::RivoriApp
