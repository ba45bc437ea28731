/*
 * Keeps the level, the stage title and the experience ring in step with the player's wallet.
 * Refresh sets them at once, while earned experience takes a longer way: the wallet's message
 * starts a flight of sprites, the flight's closing message comes back to HandleMessage, and then
 * the ring moves. UpdateProgress records the goal and level index it drew for; the arrival
 * compares that index with the wallet's to tell a plain advance from a level change.
 */
#include "screens/menus/PaloLayerLevelPurse.h"

#include "palo/scene/ActionInstant.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/Text.h"
#include "profile/leveling/LevelingManager.h"
#include "profile/player/PlayerWalletCounters.h"
#include "screens/framework/DisplayTextParams.h"
#include "screens/framework/PaloGenericPositionTweener.h"
#include "screens/framework/PaloLayerProgressTimer.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/menus/MenuScreenSupport.h"

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloLayerLevelPurse);

bool PaloLayerLevelPurse::IsRegistered() { return !sPaloScreenReaderEntry_PaloLayerLevelPurse.className.empty(); }

float PaloLayerLevelPurse::RingFraction(int32_t xp, float goal) {
    // The negated comparison also catches a goal that is not a number, and keeps the division
    // below from dividing by zero. For example, 50 of 200 gives 0.25, and 250 of 200 is cut to 1.
    if (!(goal > 0.0f)) return 1.0f;
    const float share = static_cast<float>(xp) / goal;
    if (!(share > 0.0f)) return 0.0f;
    return share >= 1.0f ? 1.0f : share;
}

int32_t PaloLayerLevelPurse::RingPercent(int32_t xp, int32_t goal) {
    // The cast cuts the fraction off, so 199 of 200 gives 99 and a ring short of its goal does not
    // read 100.
    return static_cast<int32_t>(RingFraction(xp, static_cast<float>(goal)) * 100.0f);
}

float PaloLayerLevelPurse::XpGoalForLevel(int32_t levelIndex) {
    if (levelIndex == kLastLevelIndex) return 1.0f;
    return static_cast<float>(Profile::LevelingManager::GetInstance()->GetXpToNextForLevel(levelIndex));
}

void PaloLayerLevelPurse::LoadMembers() {
    mButton = FindMember<palo2d::ui::Button>("Button_LevelProgression");
    mLevel = FindMember<palo2d::ui::Text>("Text_ValueLevel");
    mStage = FindMember<palo2d::ui::Text>("Text_LevelDesc");
    mProgress = FindMember<PaloLayerProgressTimer>("ProjectNode_LevelProgress");
    // Newly bound members need their layout set again, which the next UpdateProgress does.
    mLayoutSet = false;
}

void PaloLayerLevelPurse::AttachToScene() {
    mXpGoal = 0.0f;
    MenuScreenSupport::Subscribe(this, {PlayerWalletCounters::kMessageXpChanged, kMsgXpArrived});
}

void PaloLayerLevelPurse::OnViewHidden() { MenuScreenSupport::Unsubscribe(this, {PlayerWalletCounters::kMessageXpChanged, kMsgXpArrived}); }

void PaloLayerLevelPurse::OnViewUnload() {
    mButton = nullptr;
    mLevel = mStage = nullptr;
    mProgress = nullptr;
    PaloScreenWidget::OnViewUnload();
}

void PaloLayerLevelPurse::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    if (type == palo2d::ui::Widget::TouchEventType::ENDED && sender && sender == mButton) {
        PaloSceneManager::GetInstance()->ShowViewByName(kNextLevelView, nullptr);
    }
    PaloScreenWidget::OnTouch(sender, type);
}

void PaloLayerLevelPurse::Refresh() {
    UpdateProgress(false);
    UpdateTexts();
}

void PaloLayerLevelPurse::UpdateProgress(bool animate) {
    PlayerWalletCounters* wallet = PlayerWalletCounters::GetInstance();
    const int32_t index = wallet->GetLevelIndex();
    // Goal and index are stored together, and before the ring is tested, so that OnXpArrived
    // compares against a matching pair.
    mXpGoal = XpGoalForLevel(index);
    mShownLevelIndex = index;
    if (!mProgress) return;
    // The nested widget binds its ring with its own members, which may come after ours.
    if (!mLayoutSet) {
        DisplayTextParams display;
        display.ringColour = palo2d::Color3B{kRingColour[0], kRingColour[1], kRingColour[2]};
        mProgress->SetLayout(PaloLayerProgressTimer::kLayoutIconBigOnly, &display);
        mLayoutSet = true;
    }
    // The animation's second value grows with the share: a quarter ring passes 25 and 0.5, a full
    // one 100 and 2.
    const float share = RingFraction(wallet->GetXp(), mXpGoal);
    if (animate) mProgress->AnimateTo(share * 100.0f, 2.0f * share);
    else mProgress->SetPercentage(static_cast<int>(share * 100.0f));
}

void PaloLayerLevelPurse::UpdateTexts() {
    PlayerWalletCounters* wallet = PlayerWalletCounters::GetInstance();
    // The record counts levels from 0; players from 1.
    const int32_t level = wallet->GetLevelIndex() + 1;
    if (mLevel) mLevel->setString(PaloSceneHelpers::FormatNumberWithSeparator(level, 1), true);
    // The stage is asked for by the level counted from 1, whereas XpGoalForLevel takes the index
    // counted from 0.
    if (mStage) mStage->setString(Profile::LevelingManager::GetInstance()->GetSkillStageForLevel(level), false);
}

bool PaloLayerLevelPurse::HandleMessage(unsigned int id, void* data) {
    if (id == PlayerWalletCounters::kMessageXpChanged) {
        // Read as the wallet sends it.
        const auto* earned = static_cast<const PlayerWalletCounters::WalletChange*>(data);
        // A missing payload, or an amount of 0 or less, starts no flight.
        if (earned && earned->mAmount > 0) StartXpFlight(*earned);
    } else if (id == kMsgXpArrived) {
        OnXpArrived();
    }
    return true;
}

void PaloLayerLevelPurse::StartXpFlight(const PlayerWalletCounters::WalletChange& earned) {
    PaloGenericPositionTweener::Params params;
    params.image = "Plus_xp.png";
    params.start = palo2d::Vec2(earned.mX, earned.mY);
    // Without a ring to aim at, the flight ends where it starts.
    params.end = mProgress ? mProgress->GetScreenPosition() : params.start;
    params.payload = 0;
    params.speed = 1.0f;
    params.fadeOut = 0.05f;
    params.stagger = 0.1f;
    params.count = 2;
    // This message leads back to OnXpArrived, so the ring waits for the sprites.
    params.doneMessage = kMsgXpArrived;
    params.firstMessage = PaloGenericPositionTweener::kMsgDefaultArrival;
    if (PaloGenericPositionTweener* flight = PaloGenericPositionTweener::create(params)) flight->Start();
    MenuScreenSupport::Send(kMsgPlaySound, const_cast<char*>("SFX_UI_XP"));
}

void PaloLayerLevelPurse::OnXpArrived() {
    PlayerWalletCounters* wallet = PlayerWalletCounters::GetInstance();
    if (!mProgress) return;
    // The index starts at -1, so an arrival before the first UpdateProgress takes the level-change
    // path below.
    if (wallet->GetLevelIndex() == mShownLevelIndex) {
        // The stored goal still holds here, since the level is the one it was read for.
        const float share = RingFraction(wallet->GetXp(), mXpGoal);
        mProgress->AnimateTo(share * 100.0f, 2.0f * share);
        return;
    }
    // A level was gained: the ring fills, empties and counts towards the new level.
    mProgress->AnimateToWithCallback(100.0f, 2.0f, palo2d::CallFunc::create([this] {
        // Runs once the ring is full. The ring is tested again because an unload may have cleared
        // it meanwhile; setting it to 0 lets the new level count up from empty, and UpdateProgress
        // then stores the new index for the next arrival.
        PlayerWalletCounters::GetInstance()->RefreshXpAndLevel();
        if (mProgress) mProgress->SetPercentage(0);
        UpdateProgress(true);
        UpdateTexts();
    }));
}

} // namespace Zazi::RivoriApp
