#pragma once
// What the statistics manager's conditions read of the running game: the player profile's
// session (its mode, the equipped power-ups and the finishers of the last games) and the engine
// (frenzy, score and the lines just cleared). Installed while a Fervo session exists.
#include "profile/player/StatsLinks.h"

namespace Zazi::VududaDezor {

class FervoGameSession;

class FervoStatsGame : public RivoriApp::IStatsGame {
public:
    explicit FervoStatsGame(FervoGameSession* session) : mSession(session) {}

    // The session's link goes in when the session is made and out when it goes.
    static void Install(FervoGameSession* session);
    static void Uninstall(FervoGameSession* session);

    int32_t GetGameMode() override;
    int32_t GetPreviousGameMode() override;
    RivoriApp::EquippedHelper GetPowerUpInSlot(int32_t slot) override;
    RivoriApp::EquippedHelper GetFinisher() override;
    RivoriApp::EquippedHelper GetPreviousFinisher() override;
    RivoriApp::EquippedHelper GetOldestFinisher() override;
    void SetCustomRules(RivoriCore::CustomRules* rules) override;
    void ClearCustomRules() override;

    bool IsFrenzyActive(FervoEngine* engine) override;
    int32_t GetMultiplier(FervoEngine* engine) override;
    bool IsBackToBack(FervoEngine* engine) override;
    int32_t GetCascadeCount(FervoEngine* engine) override;
    bool HasClearedLineWithColours(FervoEngine* engine, int32_t colours, bool exact) override;
    bool HasClearedLineWithPowerUps(FervoEngine* engine, int32_t count) override;

private:
    FervoGameSession* mSession;
};

} // namespace Zazi::VududaDezor
