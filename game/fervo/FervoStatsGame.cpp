/*
 * Answers the statistics code's questions about the running game through one adapter object that
 * Install binds to a session and links into the shared StatsLinks. Questions about mode and
 * helpers go to that session, those about play to the engine passed in. The session must outlive
 * the link, so Uninstall has to be called with it before it goes away.
 */
#include "game/fervo/FervoStatsGame.h"

#include "game/core/CustomRules.h"
#include "game/core/FervoFrenzy.h"
#include "game/core/FervoScore.h"
#include "game/fervo/FervoEngine.h"
#include "game/fervo/FervoGameSession.h"
#include "game/powerups/FervoHelper.h"

namespace Zazi::VududaDezor {

namespace {

// A null helper gives the default value, with mPresent not set here.
RivoriApp::EquippedHelper EquippedFrom(const FervoHelper* helper) {
    RivoriApp::EquippedHelper out;
    if (!helper) return out;
    out.mPresent = true;
    out.mPowerUp = helper->IsPowerUp();
    out.mPowerUpId = helper->GetPowerUpId();
    out.mFinisherId = helper->GetFinisherId();
    out.mDefinitionId = helper->GetUId();
    return out;
}

FervoStatsGame* sInstalledStatsGame = nullptr;

} // namespace

void FervoStatsGame::Install(FervoGameSession* session) {
    // Passing the installed adapter's own session makes the match in Uninstall succeed, so the old
    // adapter is deleted before a new one is made. With none installed the call returns at once.
    Uninstall(sInstalledStatsGame ? sInstalledStatsGame->mSession : nullptr);
    sInstalledStatsGame = new FervoStatsGame(session);
    RivoriApp::StatsLinks::Get().mGame = sInstalledStatsGame;
}

void FervoStatsGame::Uninstall(FervoGameSession* session) {
    // A session other than the installed one changes nothing, so a late call for an old session
    // cannot remove the adapter of a newer one.
    if (!sInstalledStatsGame || sInstalledStatsGame->mSession != session) return;
    // The link is cleared before the delete so it does not dangle, and only if it still points to
    // this adapter.
    if (RivoriApp::StatsLinks::Get().mGame == sInstalledStatsGame) RivoriApp::StatsLinks::Get().mGame = nullptr;
    delete sInstalledStatsGame;
    sInstalledStatsGame = nullptr;
}

int32_t FervoStatsGame::GetGameMode() { return mSession->GetGameMode(); }

int32_t FervoStatsGame::GetPreviousGameMode() { return mSession->GetPreviousGameMode(); }

RivoriApp::EquippedHelper FervoStatsGame::GetPowerUpInSlot(int32_t slot) { return EquippedFrom(mSession->GetPowerUpInSlot(slot)); }

RivoriApp::EquippedHelper FervoStatsGame::GetFinisher() { return EquippedFrom(mSession->GetSelectedFinisher()); }

RivoriApp::EquippedHelper FervoStatsGame::GetPreviousFinisher() { return EquippedFrom(mSession->GetPreviousFinisher()); }

RivoriApp::EquippedHelper FervoStatsGame::GetOldestFinisher() { return EquippedFrom(mSession->GetOlderFinisher()); }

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
    // 0 stands for a missing score or one of another class.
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
