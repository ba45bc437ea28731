#include "game/fervo/FervoStatsGame.h"

#include "game/core/CustomRules.h"
#include "game/core/FervoFrenzy.h"
#include "game/core/FervoScore.h"
#include "game/fervo/FervoEngine.h"
#include "game/fervo/FervoGameSession.h"
#include "game/powerups/FervoHelper.h"

namespace Zazi::VududaDezor {

namespace {

RivoriApp::EquippedHelper Describe(const FervoHelper* helper) {
    RivoriApp::EquippedHelper out;
    if (!helper) return out;
    out.mPresent = true;
    out.mPowerUp = helper->IsPowerUp();
    out.mPowerUpId = helper->GetPowerUpId();
    out.mFinisherId = helper->GetFinisherId();
    out.mDefinitionId = helper->GetUId();
    return out;
}

FervoStatsGame* sInstalled = nullptr;

} // namespace

void FervoStatsGame::Install(FervoGameSession* session) {
    Uninstall(sInstalled ? sInstalled->mSession : nullptr);
    sInstalled = new FervoStatsGame(session);
    RivoriApp::StatsLinks::Get().mGame = sInstalled;
}

void FervoStatsGame::Uninstall(FervoGameSession* session) {
    if (!sInstalled || sInstalled->mSession != session) return;
    if (RivoriApp::StatsLinks::Get().mGame == sInstalled) RivoriApp::StatsLinks::Get().mGame = nullptr;
    delete sInstalled;
    sInstalled = nullptr;
}

int32_t FervoStatsGame::GetGameMode() { return mSession->GetGameMode(); }

int32_t FervoStatsGame::GetPreviousGameMode() { return mSession->GetPreviousGameMode(); }

RivoriApp::EquippedHelper FervoStatsGame::GetPowerUpInSlot(int32_t slot) { return Describe(mSession->GetPowerUpInSlot(slot)); }

RivoriApp::EquippedHelper FervoStatsGame::GetFinisher() { return Describe(mSession->GetSelectedFinisher()); }

RivoriApp::EquippedHelper FervoStatsGame::GetPreviousFinisher() { return Describe(mSession->GetPreviousFinisher()); }

RivoriApp::EquippedHelper FervoStatsGame::GetOldestFinisher() { return Describe(mSession->GetOlderFinisher()); }

void FervoStatsGame::SetCustomRules(RivoriCore::CustomRules* rules) {
    // The session owns the rules it is given; the tournament or challenge keeps its own.
    if (rules)
        mSession->SetCustomRules(new RivoriCore::CustomRules(*rules));
    else
        mSession->DeleteCustomRules();
}

void FervoStatsGame::ClearCustomRules() { mSession->DeleteCustomRules(); }

bool FervoStatsGame::IsFrenzyActive(FervoEngine* engine) { return engine->GetFrenzy() && engine->GetFrenzy()->IsActive(); }

int32_t FervoStatsGame::GetMultiplier(FervoEngine* engine) {
    const auto* score = dynamic_cast<const RivoriCore::FervoScore*>(engine->GetScore());
    return score ? score->GetMultiplier() : 0;
}

bool FervoStatsGame::IsBackToBack(FervoEngine* engine) { return engine->GetScore() && engine->GetScore()->IsBackToBack(); }

int32_t FervoStatsGame::GetCascadeCount(FervoEngine* engine) {
    return engine->GetScore() ? engine->GetScore()->GetCascadeLevel() : 0;
}

bool FervoStatsGame::HasClearedLineWithColours(FervoEngine* engine, int32_t colours, bool exact) {
    return engine->HasRowWithColours(colours, exact);
}

bool FervoStatsGame::HasClearedLineWithPowerUps(FervoEngine* engine, int32_t count) { return engine->HasRowWithPowerUps(count); }

} // namespace Zazi::VududaDezor
