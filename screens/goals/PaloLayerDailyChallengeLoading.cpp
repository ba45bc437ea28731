/*
 * Fills the daily-challenge panel of the loading screen. LoadMembers looks up the widgets by their
 * scene names, and OnViewUnload drops them again. AttachToScene lets ShowChallenge run only while
 * the game session is in daily-challenge mode. The texts and icons come first and the power-up
 * states animation last, because filling the power-ups stores the ids whose number picks that
 * animation. A part that was not found is skipped, so the rest of the panel still fills.
 */
#include "screens/goals/PaloLayerDailyChallengeLoading.h"

#include "app/AppUtilities.h"
#include "app/LocStringManager.h"
#include "app/TextFormatting.h"
#include "game/fervo/FervoGameSession.h"
#include "palo/timeline/ActionTimeline.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Text.h"
#include "profile/player/GoalRecords.h"
#include "profile/player/StatsManager.h"
#include "profile/player/UserProfile.h"
#include "screens/goals/DailyChallengeScreenParts.h"

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloLayerDailyChallengeLoading);

namespace {

namespace Parts = DailyChallengeScreenParts;

// A missing profile or session counts as another mode, so the panel then stays as it is.
bool LoadingInDailyChallengeMode() {
    UserProfile* profile = UserProfile::HasInstance() ? UserProfile::GetInstance() : nullptr;
    RivoriCore::GameSession* session = profile ? profile->GetGameSession() : nullptr;
    return session && session->GetGameMode() == VududaDezor::FervoGameSession::kGameModeDailyChallenge;
}

} // namespace

bool PaloLayerDailyChallengeLoading::IsRegistered() { return !sPaloScreenReaderEntry_PaloLayerDailyChallengeLoading.className.empty(); }

void PaloLayerDailyChallengeLoading::LoadMembers() {
    LoadTimeline(kSceneFile);
    if (!GetTimeline()) Parts::ReportMissing(kSceneFile, "timeline");
    // Released before the load, so that a second LoadMembers does not lose hold of the earlier
    // timeline.
    Parts::ReleaseTimeline(mPowerUpStatesTimeline);
    mPowerUpStatesTimeline = Parts::LoadTimeline(Parts::kPowerUpStatesFile);
    mTitle = Parts::FindPart<palo2d::ui::Text>(this, "Text_DailyChallenge_Title", kSceneFile);
    mPowerUpStatesNode = Parts::FindPart<palo2d::Node>(this, Parts::kPowerUpStatesNode, kSceneFile);
    mDescription = Parts::FindPart<palo2d::ui::Text>(this, "Text_DailyChallengeDescription", kSceneFile);
    mObjective = Parts::FindPart<palo2d::ui::Text>(this, "Text_Objective", kSceneFile);
    for (int32_t i = 0; i < 3; ++i) {
        // Scene names count from 1 while the array counts from 0: i = 0 finds "Image_PU1".
        const kelvstl::string name = FormatCheckedTemplate(nullptr, "Image_PU%d", {i + 1});
        mPowerUpIcons[i] = Parts::FindPart<palo2d::ui::ImageView>(this, name.c_str(), kSceneFile);
    }
}

void PaloLayerDailyChallengeLoading::AttachToScene() {
    if (LoadingInDailyChallengeMode()) ShowChallenge();
}

void PaloLayerDailyChallengeLoading::OnViewUnload() {
    Parts::ReleaseTimeline(mPowerUpStatesTimeline);
    mTitle = mDescription = mObjective = nullptr;
    for (palo2d::ui::ImageView*& icon : mPowerUpIcons) icon = nullptr;
    mPowerUpStatesNode = nullptr;
    PaloScreenWidget::OnViewUnload();
}

void PaloLayerDailyChallengeLoading::ShowChallenge() {
    SetupTexts();
    PlayAnimation(kEntrance, 0);
    // Cleared on each show, so the getter does not report an earlier show's animation when this
    // one plays none.
    mPlayedPowerUpStates.clear();
    // There are animations for one to three power-ups; two ids give "animation_DC_2PU".
    if (mRequiredPowerUpIds.empty() || mRequiredPowerUpIds.size() > 3) return;
    const kelvstl::string name = FormatCheckedTemplate(nullptr, "animation_DC_%dPU", {static_cast<int32_t>(mRequiredPowerUpIds.size())});
    if (Parts::PlayOnce(mPowerUpStatesTimeline, mPowerUpStatesNode, name)) mPlayedPowerUpStates = name;
}

void PaloLayerDailyChallengeLoading::SetupTexts() {
    DailyChallengeStatus* status = Parts::CurrentStatus();
    const DailyChallenge* challenge = status ? status->mChallenge : nullptr;
    if (!challenge) return;
    const kelvstl::string title = LocStringManager::HasInstance() ? LocStringManager::GetInstance()->GetString(challenge->mTitle.c_str())
                                                                  : GetLocalizedText(challenge->mTitle.c_str());
    // The title is passed as an argument, so a percent sign in it is not taken for a conversion.
    // Level 2 gives the title, a space and "2".
    if (mTitle) mTitle->setString(FormatCheckedTemplate(nullptr, "%s %s", {title, FormatNumberWithSeparator(challenge->mDailyChallengeLevel, GetThousandsSeparator())}), true);
    SetupRulesAndObjective(*challenge);
    SetupPowerUps(*challenge);
}

void PaloLayerDailyChallengeLoading::SetupRulesAndObjective(const DailyChallenge& challenge) {
    kelvstl::string rules;
    for (size_t i = 0; i < challenge.mShortRuleTexts.size(); ++i) {
        // The break goes before each rule but the first, so two rules make two lines with no empty
        // line after them.
        if (i > 0) rules += "\n";
        rules += challenge.mShortRuleTexts[i];
    }
    if (mDescription) mDescription->setString(rules, true);
    kelvstl::string objectives;
    // Objective texts are joined with nothing between them.
    for (const DailyChallengeGoal& objective : challenge.mObjectives) objectives += objective.mObjectiveText;
    if (mObjective) mObjective->setString(objectives, true);
}

void PaloLayerDailyChallengeLoading::SetupPowerUps(const DailyChallenge& challenge) {
    mRequiredPowerUpIds = Parts::RequiredPowerUps(challenge);
    // The icons only: the states animation plays after the entrance (ShowChallenge).
    Parts::ShowRequiredPowerUps(mRequiredPowerUpIds, mPowerUpIcons, nullptr, nullptr, false);
}

} // namespace Zazi::RivoriApp
