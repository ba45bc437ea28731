/*
 * Keeps the player's chosen power-ups and finisher in step with what the console draws. Touches
 * and server messages lead to the same methods, which change the FervoGameSession and mMode;
 * RefreshAll then works out the slot states, markers and price anew. The session holds what is
 * chosen, while the console's own fields hold the arrow's place, the mode and the states last
 * shown, so that unchanged parts aren't animated again. BindChildren has to run before
 * AttachToScene, which resets the bound parts. The play button goes through its checks before a
 * start is sent.
 */
#include "screens/powerups/PaloPowerUpSelectionPlayConsole.h"

#include "app/AppUtilities.h"
#include "app/AssetMisses.h"
#include "app/TextFormatting.h"
#include "game/core/CustomRules.h"
#include "game/fervo/FervoGameSession.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/FervoHelperManager.h"
#include "game/stats/ProfileGameSession.h"
#include "palo/loader/CSLoader.h"
#include "palo/scene/Sprite.h"
#include "palo/scene/SpriteFrameCache.h"
#include "palo/timeline/ActionTimeline.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Text.h"
#include "profile/player/FervoHelperInventory.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/PlayerRecordLinks.h"
#include "profile/player/StatsManager.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/framework/PaloGenericPopUpInfo.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/menus/MenuScreenSupport.h"
#include "screens/powerups/PowerUpSelectionMessages.h"
#include "screens/powerups/PowerUpSelectionParts.h"
#include "services/store/FinisherManager.h"
#include "services/store/SuggestedComboJsonHelper.h"

#include <algorithm>
#include <cstdio>

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloPowerUpSelectionPlayConsole);

namespace Msg = PowerUpSelectionMessages;
namespace Parts = PowerUpSelectionParts;
using VududaDezor::FervoGameSession;
using VududaDezor::FervoHelper;

namespace {

// Both AttachToScene and OnViewHidden walk this list, so what is subscribed is also unsubscribed.
// A new case in HandleMessage needs its id here too, or the message never reaches the console.
constexpr unsigned int kConsoleIds[] = {Msg::kFinisherChosen, Msg::kFinisherRemoved, Msg::kPowerUpAdded,
                                        Msg::kPowerUpRemoved,  Msg::kClearSelection,  Msg::kAnnounceSelection,
                                        Msg::kStartGame,       Msg::kShowPowerUpTab,  Msg::kShowFinisherTab,
                                        Msg::kRewardedHelper,  Msg::kClampedSlotTapped};
// A player who has seen the finisher tutorial's first step but not yet chosen a finisher.
constexpr int32_t kUnlockFinisherTutorialStep = 1112;

// Indexed by slot state, side by side with kSlotRepeats: a new state needs an entry at the same
// place in both arrays. SetSlotState's range check counts on kSlotEmpty being the first state and
// kSlotClampLock the last.
const char* const kSlotAnimations[] = {"animation_PU_Empty", "animation_PU_Locked", "animation_PU_Selection",
                                       "animation_PU_Selected", "animation_PU_Clamped", "animation_PU_ClampLock"};
const int32_t kSlotRepeats[] = {0, 0, -1, 0, 0, 5};
// Indexed by finisher state together with kFinisherRepeats, from kFinisherLocked to
// kFinisherSelected; the order differs from the slots' arrays, where the empty state comes before
// the locked one.
const char* const kFinisherAnimations[] = {"animation_Finisher_Locked", "animation_Finisher_Empty",
                                           "animation_Finisher_Selection", "animation_Finisher_Selected"};
const int32_t kFinisherRepeats[] = {0, 0, -1, 0};

FervoGameSession* ConsoleSession() { return ProfileGameSession::Attach(); }

NetworkUserProfile* ConsolePlayer() { return PaloSceneHelpers::GetNetworkUserProfile(); }

// The printed coins of a price with a discount: the integer part of c - c * d / 100, worked in
// single precision as the prices always were. The percent comes from downloadable data: outside
// 0..100 it would overflow the product or raise the price, so it is held to that range.
int32_t DiscountedPrice(int32_t price, int32_t percent) {
    percent = std::clamp(percent, 0, 100);
    if (percent == 0) return price;
    // The product is taken in 64 bits because a large price times 100 can pass the 32-bit range.
    // With a price of 250 and 15 percent it is 3750, the sum is 250 - 37.5 = 212.5, and the cast
    // cuts it to 212.
    const int64_t product = static_cast<int64_t>(price) * percent;
    return static_cast<int32_t>(static_cast<float>(price) + static_cast<float>(product) / -100.0f);
}

const HelperInfo* InfoOf(const FervoHelper* helper) {
    // A null helper gives null, so callers can pass the content of an empty slot and test only the
    // result.
    return helper ? PlayerRecordLinks::FindHelper(helper->GetUId()) : nullptr;
}

// A localized template of the rules' texts, filled through the checked formatter.
kelvstl::string RuleText(const char* id, const char* english, std::initializer_list<TemplateArgument> arguments) {
    return FormatCheckedTemplate(id, english, arguments);
}

} // namespace

// Adds up what the selection costs in coins. A finisher taken from the inventory counts as 0
// although mFinisher still holds its price. The sum runs in 64 bits and is capped at INT32_MAX, so
// several very large prices can't wrap round to a negative cost.
int32_t PaloPowerUpSelectionPlayConsole::SelectionPrice::Total() const {
    int64_t total = mFinisherFromInventory ? 0 : mFinisher;
    for (int32_t price : mPowerUps) total += price;
    return total > INT32_MAX ? INT32_MAX : static_cast<int32_t>(total);
}

// Reads the entry object whose name contains the class name, as given to PALO_SCREEN_READER above;
// renaming the class means changing both places.
bool PaloPowerUpSelectionPlayConsole::IsRegistered() {
    return !sPaloScreenReaderEntry_PaloPowerUpSelectionPlayConsole.className.empty();
}

// ---- Life cycle --------------------------------------------------------------------------------

void PaloPowerUpSelectionPlayConsole::BindChildren() {
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        char name[40];
        // The scene counts its holders from 1 and the code counts slots from 0, so slot 0 is
        // "ProjectNode_PowerUpHolder1".
        std::snprintf(name, sizeof name, "ProjectNode_PowerUpHolder%d", slot + 1);
        mSlotHolders[slot] = Parts::FindPart<PaloLayerPUSelection>(this, name);
        // The holder gets a pointer back to this console for its touches; OnViewUnload takes it
        // away again.
        if (mSlotHolders[slot]) mSlotHolders[slot]->SetSlotOwner(this);
        // The timeline from an earlier binding is released before its pointer is overwritten, so
        // BindChildren can run more than once without losing hold of one. The finisher, arrow and
        // coin timelines below follow the same order.
        Parts::ReleasePartTimeline(mSlotTimelines[slot]);
        mSlotTimelines[slot] = Parts::LoadPartTimeline(kSlotSceneFile);
        // Searched for inside the holder and not in the whole console, because the name
        // "Button_PU_Slot" is the same for each slot.
        mSlotButtons[slot] = Parts::FindPart<palo2d::ui::Button>(mSlotHolders[slot], "Button_PU_Slot");
    }
    mFinisherHolder = Parts::FindPart<palo2d::Node>(this, "ProjectNode_FinisherHolder");
    Parts::ReleasePartTimeline(mFinisherTimeline);
    mFinisherTimeline = Parts::LoadPartTimeline(kFinisherSceneFile);
    mSelectionArrow = Parts::FindPart<palo2d::Node>(this, "ProjectNode_SelectionArrow");
    Parts::ReleasePartTimeline(mArrowTimeline);
    mArrowTimeline = Parts::LoadPartTimeline(kArrowSceneFile);
    mFinisherButton = Parts::FindPart<palo2d::ui::Button>(mFinisherHolder, "Button_Finisher");
    mFinisherSprite = Parts::FindPart<palo2d::Sprite>(mFinisherHolder, "Sprite_Finisher");
    mPlayButton = Parts::FindPart<palo2d::ui::Button>(this, "Button_Play");
    mCoinCountText = Parts::FindPart<palo2d::ui::Text>(this, "Text_CoinCount");
    mCoinIcon = Parts::FindPart<palo2d::Node>(this, "ProjectNode_CoinIcon");
    Parts::ReleasePartTimeline(mCoinTimeline);
    mCoinTimeline = Parts::LoadPartTimeline(kCoinSceneFile);
    mFinisherPlus = Parts::FindPart<palo2d::ui::ImageView>(mFinisherHolder, "Image_Plus");
    mRequirementText = Parts::FindPart<palo2d::ui::Text>(this, "Text_Tournament_Requriement");
}

void PaloPowerUpSelectionPlayConsole::LoadMembers() {
    BindChildren();
    LoadTimeline(kSceneFile);
}

// Brings the console to its starting state. The mode is written directly and not through SetMode,
// so neither the transition sound nor a tab announcement goes out; the first SetMode with a real
// mode then counts as a change and plays its animation.
void PaloPowerUpSelectionPlayConsole::AttachToScene() {
    Messaging::Server* server = GameFoundation::GameMessaging::GetServer();
    for (unsigned int id : kConsoleIds) {
        // The check keeps a second attach without a hide in between from adding the same handler
        // twice.
        if (server && !server->IsHandlerRegistered(this, id)) server->AddHandler(this, id, false, 0);
    }
    mSelectedSlot = 0;
    // Set together with the written 0 below, so that RefreshCost plays the coin animation only
    // once the cost differs from 0.
    mShownCost = 0;
    mMode = kModeNone;
    mArrowFrame = 0;
    mAdAwardedIds.clear();
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        SetSlotState(slot, kSlotEmpty);
        if (mSlotButtons[slot]) mSlotButtons[slot]->setEnabled(true);
    }
    SetFinisherSlotState(kFinisherEmpty);
    WriteCoinCost(0);
    RefreshRequiredMarkers();
    RefreshFinisherMarker();
    RefreshRequirementText();
}

void PaloPowerUpSelectionPlayConsole::OnViewHidden() {
    for (unsigned int id : kConsoleIds) MenuScreenSupport::Unsubscribe(this, id);
}

void PaloPowerUpSelectionPlayConsole::BeginHide() {
    // The arrow's starting point depends on the mode: in finisher selection it stands at the
    // finisher, while mSelectedSlot still remembers the slot to come back to. This has to be read
    // before the mode is cleared on the next line.
    MoveSelectionArrow(mMode == kModeFinisherSelection ? kFinisherPosition : mSelectedSlot, 0);
    mMode = kModeNone;
    RefreshSlots();
    RefreshFinisherSlot();
    PaloScreenWidget::BeginHide();
}

void PaloPowerUpSelectionPlayConsole::OnViewUnload() {
    mFinisherPlus = nullptr;
    for (auto*& timeline : mSlotTimelines) Parts::ReleasePartTimeline(timeline);
    Parts::ReleasePartTimeline(mFinisherTimeline);
    Parts::ReleasePartTimeline(mArrowTimeline);
    Parts::ReleasePartTimeline(mCoinTimeline);
    // The holders are nodes of their own; clearing the owner keeps them from calling a console
    // that has been unloaded.
    for (PaloLayerPUSelection* holder : mSlotHolders) {
        if (holder) holder->SetSlotOwner(nullptr);
    }
    PaloScreenWidget::OnViewUnload();
}

PaloLayerPUSelection* PaloPowerUpSelectionPlayConsole::GetSlotHolder(int32_t slot) const {
    return slot >= 0 && slot < kSlotCount ? mSlotHolders[slot] : nullptr;
}

// ---- Touches -----------------------------------------------------------------------------------

void PaloPowerUpSelectionPlayConsole::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    if (!sender || type != palo2d::ui::Widget::TouchEventType::ENDED) return;
    // A slot's own touch comes here through its holder, which then plays the tap itself.
    bool fromSlot = false;
    bool refresh = true;
    FervoGameSession* session = ConsoleSession();
    if (sender == mFinisherButton) {
        if (mMode == kModeFinisherSelection) {
            // Read before RemoveFinisher, which empties the session's finisher; afterwards it
            // would be false each time and the removal would not be reported.
            const bool held = ConsoleSession() && ConsoleSession()->GetSelectedFinisher();
            RemoveFinisher(0);
            if (held) Parts::ReportFinisherChoice(nullptr, false);
        } else if (mMode == kModeFinisherLocked) {
            PlaySound("SFX_UI_Locked");
        } else {
            SetMode(kModeFinisherSelection);
        }
    } else if (sender == mPlayButton) {
        // True while finishers are open to the player and the tutorial step has been seen, but the
        // finisher selection itself is not yet marked as unlocked.
        const bool newlyUnlocked = FinisherManager::GetInstance()->IsFinisherSelectionUnlocked() &&
                                   !MenuScreenSupport::IsUnlocked(SuggestedComboJsonHelper::kUnlockFinisherSelection) &&
                                   MenuScreenSupport::IsUnlocked(kUnlockFinisherTutorialStep);
        // The play button first leads through the tabs: pressed in power-up selection it only
        // opens the finisher tab, and the next press goes on to the checks below. The order of
        // those matters, since a tournament's unmet requirement has to stop the start even when
        // something is chosen, and the "no power-ups" prompt is for the case where neither
        // applies.
        if (mMode == kModePowerUpSelection) {
            SetMode(kModeFinisherSelection);
        } else if (mMode == kModeFinisherLocked && newlyUnlocked) {
            SetMode(kModePowerUpSelection);
            MenuScreenSupport::Send(Msg::kFinisherUnlockSeen);
        } else if (CheckRuleRequirements()) {
            refresh = false;
        } else if (HasAnySelection()) {
            MenuScreenSupport::Send(Msg::kStartGame);
            refresh = false;
        } else {
            PaloSceneManager::GetInstance()->ShowViewByName(kNoPowerUpsView, nullptr);
        }
    } else {
        for (int32_t slot = 0; slot < kSlotCount; ++slot) {
            if (sender != mSlotButtons[slot]) continue;
            fromSlot = true;
            // A slot that the rules have filled can't be emptied by the player: the tap only plays
            // the clamp animation, and neither the arrow nor the mode changes.
            if (session && !session->ArePowerUpsForcedOff() && session->IsSlotRequired(slot)) {
                SetSlotState(slot, kSlotClampLock);
                refresh = false;
                break;
            }
            if (slot != mSelectedSlot) {
                MoveSelectionArrow(mSelectedSlot, slot);
                mSelectedSlot = slot;
            }
            // Coming from the finisher tab, a tap on a slot only returns to the power-ups and
            // selects it. In the other modes the same tap also empties the slot, since
            // mSelectedSlot is already the tapped one here; on an empty slot RemovePowerUp(0) does
            // nothing.
            if (mMode == kModeFinisherSelection) {
                SetMode(kModePowerUpSelection);
            } else {
                RemovePowerUp(0);
            }
            break;
        }
    }
    if (refresh) RefreshAll();
    if (!fromSlot) PaloScreenWidget::OnTouch(sender, type);
}

// ---- Messages ----------------------------------------------------------------------------------

bool PaloPowerUpSelectionPlayConsole::HandleMessage(unsigned int id, void* data) {
    // The message's pointer carries a helper's id as a plain number and is never dereferenced. Ids
    // that name no helper are dropped by the FindHelper tests below, so they change nothing in the
    // selection.
    const intptr_t uId = reinterpret_cast<intptr_t>(data);
    switch (id) {
    case Msg::kShowPowerUpTab:
        SetMode(kModePowerUpSelection);
        break;
    case Msg::kShowFinisherTab:
        SetMode(kModeFinisherSelection);
        break;
    case Msg::kFinisherChosen:
        if (Parts::FindHelper(uId)) {
            SetMode(kModeFinisherSelection);
            SelectFinisher(static_cast<int32_t>(uId));
        }
        break;
    case Msg::kFinisherRemoved:
        if (Parts::FindHelper(uId)) RemoveFinisher(static_cast<int32_t>(uId));
        break;
    case Msg::kPowerUpAdded:
        if (Parts::FindHelper(uId)) {
            // The mode is changed before the power-up is added, because AddPowerUp may itself go
            // on to the finisher tab when no slot is left. The other way round, that step would be
            // undone at once.
            if (mMode == kModeFinisherSelection) SetMode(kModePowerUpSelection);
            AddPowerUp(static_cast<int32_t>(uId));
        }
        break;
    case Msg::kPowerUpRemoved:
        if (Parts::FindHelper(uId)) RemovePowerUp(static_cast<int32_t>(uId));
        break;
    case Msg::kClearSelection:
        ClearSelection();
        break;
    case Msg::kAnnounceSelection:
        AnnounceSelection();
        SetMode(kModeFinisherSelection);
        break;
    case Msg::kClampedSlotTapped:
        // With at least one clamped slot flashing, the refresh is skipped; without any, the
        // message falls through to the normal refresh.
        if (FlashClampedSlots()) return true;
        break;
    case Msg::kStartGame:
        // A start leaves the console as it is: the scene is about to change.
        if (StartGame()) return true;
        break;
    case Msg::kRewardedHelper:
        // Id 0 stands for no helper and is not recorded. The list is emptied on each
        // AttachToScene.
        if (uId != 0) mAdAwardedIds.push_back(static_cast<int32_t>(uId));
        break;
    default:
        return true;
    }
    RefreshAll();
    return true;
}

// Plays the clamp animation on each slot that the rules have filled and tells whether there was
// one. Without a session, or with power-ups forced off, the result is false.
bool PaloPowerUpSelectionPlayConsole::FlashClampedSlots() {
    FervoGameSession* session = ConsoleSession();
    bool any = false;
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        if (!session || session->ArePowerUpsForcedOff() || !session->IsSlotRequired(slot)) continue;
        SetSlotState(slot, kSlotClampLock);
        any = true;
    }
    return any;
}

void PaloPowerUpSelectionPlayConsole::Announce(unsigned int id, intptr_t payload) { Parts::Announce(this, id, payload); }

void PaloPowerUpSelectionPlayConsole::PlaySound(const char* name) {
    // The message payload is a void pointer, hence the cast. The names passed in this code are
    // string literals, so a receiver may read them but must not write to them.
    MenuScreenSupport::Send(Msg::kPlaySound, const_cast<char*>(name));
}

// ---- Modes, arrow and slot states --------------------------------------------------------------

void PaloPowerUpSelectionPlayConsole::SetModeAndRefresh(int32_t mode) {
    // The mode has to be set first, as the slot refreshes read mMode. They run even when the mode
    // is unchanged and SetMode returns early.
    SetMode(mode);
    RefreshSlots();
    RefreshFinisherSlot();
    RefreshCost();
}

void PaloPowerUpSelectionPlayConsole::SetMode(int32_t mode) {
    // Besides saving a needless sound and animation, this ends a possible loop: mMode is written
    // before the tab is announced, so the same tab message arriving at HandleMessage finds the
    // mode already set and stops here.
    if (mode == mMode) return;
    mMode = mode;
    PlaySound("SFX_UI_PUFinisherMenuTransition");
    switch (mode) {
    case kModeFinisherLocked:
        PlayAnimation("animation_FinisherLocked", 0);
        break;
    case kModePowerUpSelection:
        PlayAnimation("animation_PowerupSelection", 0);
        // mSelectedSlot keeps its value while the finisher is selected, so the arrow returns to
        // the slot it left.
        MoveSelectionArrow(kFinisherPosition, mSelectedSlot);
        Announce(Msg::kShowPowerUpTab, 0);
        break;
    case kModeFinisherSelection:
        PlayAnimation("animation_FinisherSelection", 0);
        MoveSelectionArrow(mSelectedSlot, kFinisherPosition);
        Announce(Msg::kShowFinisherTab, 0);
        break;
    default:
        break;
    }
}

// The arrow's animation holds the travel from slot 0 to the finisher in its first half and back
// in its second: a move down the row plays the mirrored stretch of the second half.
void PaloPowerUpSelectionPlayConsole::MoveSelectionArrow(int32_t from, int32_t to) {
    if (!MenuScreenSupport::HasAnimation(mArrowTimeline, kArrowAnimation)) return;
    const int32_t length = mArrowTimeline->getAnimationInfo(kArrowAnimation).endIndex;
    // Half the animation covers the three steps from slot 0 to the finisher, so one step is a
    // sixth of the whole. With a length of 60, a step is 10 frames and slot 2 stands at frame 20.
    const int32_t step = length / 6;
    const int32_t target = to * step;
    // mArrowFrame is where the arrow was last sent, always counted in the first half. It is
    // updated even if the arrow's node is missing.
    if (target == mArrowFrame) return;
    mArrowFrame = target;
    if (!mSelectionArrow) return;
    const int32_t start = from * step;
    // The timeline may still be running on the node from an earlier move; it is stopped before it
    // is run again.
    mSelectionArrow->stopAllActions();
    mSelectionArrow->runAction(mArrowTimeline);
    if (target < start) {
        // A frame f of the first half shows the same place as length - f in the second. With a
        // length of 60, going from slot 2 to slot 0 has start 20 and target 0, so frames 40 to 60
        // are played.
        mArrowTimeline->gotoFrameAndPlay(length - start, length - target, false);
    } else {
        mArrowTimeline->gotoFrameAndPlay(start, target, false);
    }
}

void PaloPowerUpSelectionPlayConsole::SetSlotState(int32_t slot, int32_t state) {
    // An unchanged state returns here, so the refresh after each touch or message doesn't restart
    // an animation that is already running.
    if (slot < 0 || slot >= kSlotCount || mSlotStates[slot] == state) return;
    // The clamp lock is a passing effect and is remembered as plain clamped. So a second tap plays
    // it again, because the stored state differs, and a refresh that asks for kSlotClamped finds
    // no change and leaves the effect running.
    mSlotStates[slot] = state == kSlotClampLock ? kSlotClamped : state;
    // The state is used as an array index below; a value outside the known range is remembered but
    // plays nothing.
    if (state < kSlotEmpty || state > kSlotClampLock) return;
    MenuScreenSupport::PlayOn(mSlotHolders[slot], mSlotTimelines[slot], kSlotAnimations[state], kSlotRepeats[state]);
}

void PaloPowerUpSelectionPlayConsole::SetFinisherSlotState(int32_t state) {
    if (mFinisherState == state) return;
    mFinisherState = state;
    if (state < kFinisherLocked || state > kFinisherSelected) return;
    MenuScreenSupport::PlayOn(mFinisherHolder, mFinisherTimeline, kFinisherAnimations[state], kFinisherRepeats[state]);
}

void PaloPowerUpSelectionPlayConsole::RefreshAll() {
    RefreshSlots();
    RefreshFinisherSlot();
    RefreshCost();
}

// Derives each slot's state from the session, in order of weight. A power-up in the slot comes
// first, clamped if the rules require it; then the lock when power-ups are forced off; and only an
// empty, open slot can show the selection, and only outside the finisher tab. All remaining slots
// are empty.
void PaloPowerUpSelectionPlayConsole::RefreshSlots() {
    RefreshRequiredMarkers();
    FervoGameSession* session = ConsoleSession();
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        const FervoHelper* p = session ? session->GetPowerUpInSlot(slot) : nullptr;
        int32_t state = kSlotEmpty;
        if (p) {
            state = session->IsRequiredPowerUp(p) ? kSlotClamped : kSlotSelected;
        } else if (session && session->ArePowerUpsForcedOff()) {
            state = kSlotLocked;
        } else if (slot == mSelectedSlot && mMode != kModeFinisherSelection) {
            state = kSlotSelection;
        }
        SetSlotState(slot, state);
    }
}

void PaloPowerUpSelectionPlayConsole::RefreshFinisherSlot() {
    RefreshFinisherMarker();
    FervoGameSession* session = ConsoleSession();
    int32_t state = kFinisherEmpty;
    // A held finisher outweighs the mode, so it shows as selected even while the mode is locked or
    // in finisher selection.
    if (session && session->GetSelectedFinisher()) {
        state = kFinisherSelected;
    } else if (mMode == kModeFinisherLocked) {
        state = kFinisherLocked;
    } else if (mMode == kModeFinisherSelection) {
        state = kFinisherSelection;
    }
    SetFinisherSlotState(state);
}

// Puts a plus on as many empty slots as the rules still ask for, from the left. With two required
// and one chosen in slot 0, still is 1: slot 1 gets the mark, still drops to 0 and slot 2 gets
// none. Without rules, or with enough chosen, still is below 1 and all marks are hidden.
void PaloPowerUpSelectionPlayConsole::RefreshRequiredMarkers() {
    FervoGameSession* session = ConsoleSession();
    const RivoriCore::CustomRules* rules = session ? session->GetCustomRules() : nullptr;
    int32_t still = (rules ? rules->mRequiredNumOfPowerUps : 0) - (session ? session->CountChosenPowerUps() : 0);
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        const bool empty = !session || !session->GetPowerUpInSlot(slot);
        const bool marked = still >= 1 && empty;
        if (marked) --still;
        if (mSlotHolders[slot]) mSlotHolders[slot]->SetPlusVisible(marked);
    }
}

void PaloPowerUpSelectionPlayConsole::RefreshFinisherMarker() {
    if (!mFinisherPlus) return;
    FervoGameSession* session = ConsoleSession();
    const RivoriCore::CustomRules* rules = session ? session->GetCustomRules() : nullptr;
    // rules is non-null only if there is a session, so the session can be read behind that test.
    mFinisherPlus->setVisible(rules && rules->mFinisherRequired > 0 && !session->GetSelectedFinisher());
}

// Shows the totals that the rules ask for, not what is still missing. That is why AttachToScene
// calls it once and RefreshAll leaves it out.
void PaloPowerUpSelectionPlayConsole::RefreshRequirementText() {
    if (!mRequirementText) return;
    FervoGameSession* session = ConsoleSession();
    const RivoriCore::CustomRules* rules = session ? session->GetCustomRules() : nullptr;
    const int32_t powerUps = rules ? rules->mRequiredNumOfPowerUps : 0;
    const int32_t finishers = rules ? rules->mFinisherRequired : 0;
    mRequirementText->setVisible(true);
    if (powerUps < 1 && finishers < 1) {
        mRequirementText->setVisible(false);
    } else if (finishers < 1) {
        mRequirementText->setString(RuleText("STRID_CORE_TOURNAMENT_RULESET_REQPU", "Power-ups required: %d", {powerUps}), true);
    } else if (powerUps < 1) {
        mRequirementText->setString(RuleText("STRID_CORE_TOURNAMENT_RULESET_REQFIN", "Finishers required: %d", {finishers}), true);
    } else {
        mRequirementText->setString(
            RuleText("STRID_CORE_TOURNAMENT_RULESET_REQ", "Power-ups required: %d, finishers: %d", {powerUps, finishers}), true);
    }
}

// ---- The cost ----------------------------------------------------------------------------------

PaloPowerUpSelectionPlayConsole::SelectionPrice PaloPowerUpSelectionPlayConsole::PriceSelection() const {
    SelectionPrice price;
    FervoGameSession* session = ConsoleSession();
    NetworkUserProfile* player = ConsolePlayer();
    // Without a session or a player the untouched price is returned, before either pointer is
    // used.
    if (!session || !player) return price;
    SuggestedComboJsonHelper* combo = SuggestedComboJsonHelper::GetInstance();
    price.mIsCombo = combo->IsSelectionTheCombo();
    // A discount for the power-ups exists only while the whole selection matches the suggested
    // combo, so adding or removing one helper can change the price of all the others.
    price.mDiscountPercent = price.mIsCombo ? combo->GetDiscountPercent() : 0;
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        const FervoHelper* p = session->GetPowerUpInSlot(slot);
        const HelperInfo* info = InfoOf(p);
        if (!info) continue;
        const VududaDezor::FervoHelperInventory* entry = player->FindHelperInventoryFor(info, false);
        const int32_t coins = DiscountedPrice(player->GetHelperPrice(info), price.mDiscountPercent);
        // A power-up has to be bought when the inventory has no entry or none left. One whose
        // price comes to 0 is marked too, which adds nothing to the total. For example, at a price
        // of 200 with a 25 percent combo discount, coins is 150; with two in stock the slot is not
        // marked and its coins are left out.
        price.mBuy[slot] = !entry || entry->GetQuantity() == 0 || coins == 0;
        if (price.mBuy[slot]) price.mPowerUps[slot] = coins;
    }
    if (const FervoHelper* f = session->GetSelectedFinisher()) {
        // The combo's discount replaces the finisher's own one, and the two are never added. If
        // the combo gives 0 percent, the finisher's own discount applies.
        const int32_t percent = price.mIsCombo && price.mDiscountPercent != 0 ? price.mDiscountPercent
                                                                             : FinisherManager::GetInstance()->GetDiscountPercent(f);
        price.mFinisher = DiscountedPrice(f->GetPrice(), percent);
        const VududaDezor::FervoHelperInventory* entry = player->FindHelperInventoryFor(InfoOf(f), false);
        // A finisher whose price comes to 0 doesn't count as taken from the inventory, even when
        // some are in stock.
        price.mFinisherFromInventory = price.mFinisher != 0 && entry && entry->GetQuantity() > 0;
    }
    return price;
}

void PaloPowerUpSelectionPlayConsole::RefreshCost() {
    const int32_t cost = PriceSelection().Total();
    if (cost == mShownCost) return;
    MenuScreenSupport::PlayOn(mCoinIcon, mCoinTimeline, kCoinAnimation, 0);
    mShownCost = cost;
    WriteCoinCost(cost);
}

void PaloPowerUpSelectionPlayConsole::WriteCoinCost(int32_t amount) {
    if (mCoinCountText) mCoinCountText->setString(FormatNumberWithSeparator(amount, GetThousandsSeparator()), true);
}

// ---- The selection -----------------------------------------------------------------------------

void PaloPowerUpSelectionPlayConsole::AddPowerUp(int32_t uId) {
    FervoGameSession* session = ConsoleSession();
    FervoHelper* helper = Parts::FindHelper(uId);
    if (!session || !helper) return;
    // A power-up that the player had in this slot makes room for the new one, and its removal is
    // announced after the slot is cleared. One required by the rules is not cleared.
    if (const FervoHelper* held = session->GetPowerUpInSlot(mSelectedSlot); held && !session->IsSlotRequired(mSelectedSlot)) {
        session->ClearChosenPowerUp(mSelectedSlot);
        Announce(Msg::kPowerUpRemoved, held->GetUId());
    }
    ShowHelperIcon(helper, mSelectedSlot);
    if (!session->ArePowerUpsForcedOff()) session->SetChosenPowerUp(helper, mSelectedSlot);
    // The arrow goes to the leftmost free slot, which can be before the current one. With slots 0
    // and 1 filled and three power-ups available, it is slot 2; with only two available the result
    // is -1 and the console moves on to the finisher.
    const int32_t next = FindNextEmptySlot();
    if (next != -1 && next != mSelectedSlot) {
        MoveSelectionArrow(mSelectedSlot, next);
        mSelectedSlot = next;
    }
    if (next == -1 && mMode != kModeFinisherLocked) SetMode(kModeFinisherSelection);
}

// An id of 0 means the slot under the arrow: the console starts the removal, so it plays the sound
// and announces it. Any other id comes from a message that already told of the removal; the
// matching slot is then cleared without a second announcement, and the arrow moves there to offer
// it for the next choice.
void PaloPowerUpSelectionPlayConsole::RemovePowerUp(int32_t uId) {
    FervoGameSession* session = ConsoleSession();
    if (!session) return;
    if (uId != 0) {
        for (int32_t slot = 0; slot < kSlotCount; ++slot) {
            const FervoHelper* p = session->GetPowerUpInSlot(slot);
            if (!p || p->GetUId() != uId) continue;
            session->ClearChosenPowerUp(slot);
            if (slot != mSelectedSlot) {
                MoveSelectionArrow(mSelectedSlot, slot);
                mSelectedSlot = slot;
            }
            return;
        }
        return;
    }
    if (const FervoHelper* held = session->GetPowerUpInSlot(mSelectedSlot)) {
        PlaySound("SFX_UI_PU_RemovePowerup");
        // Emptied before it is told, so that the power-up's tile reads the slots as they stand.
        session->ClearChosenPowerUp(mSelectedSlot);
        AnnounceRemoval(held);
    }
}

void PaloPowerUpSelectionPlayConsole::SelectFinisher(int32_t uId) {
    FervoGameSession* session = ConsoleSession();
    FervoHelper* helper = Parts::FindHelper(uId);
    if (!session || !helper) return;
    // The finisher held so far is announced as removed while the session still has it; the new one
    // is set last.
    if (const FervoHelper* held = session->GetSelectedFinisher()) AnnounceRemoval(held);
    ShowHelperIcon(helper, -1);
    session->SetSelectedFinisher(helper);
}

// As in RemovePowerUp, 0 marks a removal that starts here and must be announced, while another id
// comes from a message and is not repeated. The announcement reads the finisher from the session,
// so the session is cleared only afterwards.
void PaloPowerUpSelectionPlayConsole::RemoveFinisher(int32_t uId) {
    FervoGameSession* session = ConsoleSession();
    if (!session || !session->GetSelectedFinisher()) return;
    if (uId == 0) {
        AnnounceRemoval(session->GetSelectedFinisher());
        PlaySound("SFX_UI_FIN_RemoveFinisher");
    }
    session->SetSelectedFinisher(nullptr);
}

void PaloPowerUpSelectionPlayConsole::AnnounceRemoval(const FervoHelper* helper) {
    if (!helper) return;
    Announce(helper->IsFinisher() ? Msg::kFinisherRemoved : Msg::kPowerUpRemoved, helper->GetUId());
}

// Each power-up is taken out of its slot before its removal is announced. Without a held finisher
// RemoveFinisher returns at once, with no sound.
void PaloPowerUpSelectionPlayConsole::ClearSelection() {
    RemoveFinisher(0);
    FervoGameSession* session = ConsoleSession();
    if (!session) return;
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        if (const FervoHelper* p = session->GetPowerUpInSlot(slot)) {
            session->ClearChosenPowerUp(slot);
            AnnounceRemoval(p);
        }
    }
}

// Repeats the session's selection to the rest of the screen without changing it: the icons are
// drawn again and each held helper is announced as if it had just been chosen.
void PaloPowerUpSelectionPlayConsole::AnnounceSelection() {
    FervoGameSession* session = ConsoleSession();
    if (!session) return;
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        if (const FervoHelper* p = session->GetPowerUpInSlot(slot)) {
            ShowHelperIcon(p, slot);
            Announce(Msg::kPowerUpAdded, p->GetUId());
        }
    }
    if (const FervoHelper* f = session->GetSelectedFinisher()) {
        ShowHelperIcon(f, -1);
        Announce(Msg::kFinisherChosen, f->GetUId());
    }
}

// A removed helper keeps its picture: the slot's state animation covers it.
void PaloPowerUpSelectionPlayConsole::ShowHelperIcon(const FervoHelper* helper, int32_t slot) {
    if (!helper) return;
    const kelvstl::string icon = helper->GetIconPath();
    // A picture that isn't in the frame cache is reported, and the old one stays in place.
    if (!palo2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(icon)) {
        AssetMisses::Report(AssetMisses::Kind::kImage, icon.c_str(), -1);
        return;
    }
    if (helper->IsFinisher()) {
        if (mFinisherSprite) mFinisherSprite->setSpriteFrame(icon);
        return;
    }
    // A slot outside the row, such as -1, falls back to the slot under the arrow. For finishers
    // the slot plays no part, which is why their callers pass -1.
    PaloLayerPUSelection* holder = GetSlotHolder(slot >= 0 && slot < kSlotCount ? slot : mSelectedSlot);
    if (holder) holder->SetPowerUpImage(icon);
}

int32_t PaloPowerUpSelectionPlayConsole::FindNextEmptySlot() const {
    FervoGameSession* session = ConsoleSession();
    const int32_t available = CountAvailablePowerUps();
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        // Slots beyond the number of available power-ups don't count as free, since there would be
        // nothing left to put in them. With one available, only slot 0 can be returned.
        if (session && !session->GetPowerUpInSlot(slot) && slot < available) return slot;
    }
    return -1;
}

int32_t PaloPowerUpSelectionPlayConsole::CountAvailablePowerUps() const {
    NetworkUserProfile* player = ConsolePlayer();
    int32_t count = 0;
    for (const FervoHelper* helper : FervoHelperManager::GetInstance()->GetActiveHelpers()) {
        if (!helper || !helper->IsPowerUp()) continue;
        const VududaDezor::FervoHelperInventory* entry = player ? player->GetHelperInventory(helper->GetUId(), false) : nullptr;
        // One helper counts once, however many are in stock: it is available if it is in the
        // inventory, unlocked or free. Without a player only the free ones count.
        if ((entry && entry->GetQuantity() > 0) || (player && player->IsUnlocked(helper->GetUId())) || helper->GetPrice() == 0) ++count;
    }
    return count;
}

// Checks the selection that the session already holds against what the player may use now, then
// shows and announces what remains. The arrow is placed at the end, because the free slot is known
// only after the clearing above it.
void PaloPowerUpSelectionPlayConsole::PrepareSelection() {
    FervoGameSession* session = ConsoleSession();
    NetworkUserProfile* player = ConsolePlayer();
    if (!session) return;
    // In a retro event only power-ups enabled for it stay chosen, and the finisher is dropped in
    // any case.
    if (StatsManager::GetInstance()->IsRetroEvent()) {
        for (int32_t slot = 0; slot < kSlotCount; ++slot) {
            const FervoHelper* chosen = session->GetChosenPowerUp(slot);
            if (chosen && !chosen->IsRetroEnabled()) session->ClearChosenPowerUp(slot);
        }
        session->SetSelectedFinisher(nullptr);
    }
    if (!session->ArePowerUpsForcedOff()) {
        for (int32_t slot = 0; slot < kSlotCount; ++slot) {
            const FervoHelper* p = session->GetPowerUpInSlot(slot);
            if (!p) continue;
            const bool required = session->IsRequiredPowerUp(p);
            if (!required && player && player->IsHelperUnowned(p->GetUId())) {
                session->ClearChosenPowerUp(slot);
                continue;
            }
            // For a required power-up only the chosen entry of the slot is cleared. p was read
            // before, so it is still shown and announced like the others.
            if (required) session->ClearChosenPowerUp(slot);
            ShowHelperIcon(p, slot);
            Announce(Msg::kPowerUpAdded, p->GetUId());
        }
    }
    const FervoHelper* f = session->GetSelectedFinisher();
    const VududaDezor::FervoHelperInventory* owned = f && player ? player->GetHelperInventory(f->GetUId(), false) : nullptr;
    // The finisher stays if it is free, unlocked or in stock; otherwise the session's choice is
    // cleared below.
    const bool available = f && (f->GetPrice() == 0 || (player && player->IsUnlocked(f->GetUId())) || (owned && owned->GetQuantity() > 0));
    if (f && available) {
        ShowHelperIcon(f, -1);
        Announce(Msg::kFinisherChosen, f->GetUId());
    } else {
        session->SetSelectedFinisher(nullptr);
    }
    int32_t next = FindNextEmptySlot();
    // With no free slot, the arrow takes the index equal to the number of required power-ups: with
    // one required it goes to slot 1. With three or more there is no such slot, and the arrow
    // stays where it is.
    if (next == -1) {
        if (session->CountRequiredPowerUps() > 2) return;
        next = session->CountRequiredPowerUps();
    }
    if (next != mSelectedSlot) {
        MoveSelectionArrow(mSelectedSlot, next);
        mSelectedSlot = next;
    }
}

// ---- The play button's checks ------------------------------------------------------------------

bool PaloPowerUpSelectionPlayConsole::CheckRuleRequirements() {
    FervoGameSession* session = ConsoleSession();
    const RivoriCore::CustomRules* rules = session ? session->GetCustomRules() : nullptr;
    if (!rules || (rules->mRequiredNumOfPowerUps < 1 && rules->mFinisherRequired < 1)) return false;
    const int32_t wanted = rules->mRequiredNumOfPowerUps;
    const int32_t chosen = session->CountChosenPowerUps();
    const bool finisherMissing = rules->mFinisherRequired >= 1 && !session->GetSelectedFinisher();
    PaloGenericPopUpInfo* info = nullptr;
    if (chosen < wanted && finisherMissing) {
        info = PaloGenericPopUpInfo::Create();
        info->SetHeader(GetLocalizedText("STRID_CORE_TOURNAMENT_POPUP_PUFINREQ"), true);
        info->SetContent(RuleText("STRID_CORE_TOURNAMENT_POPUP_PUFINREQ_DES", "Choose power-ups (%d) and a finisher to play.", {wanted}), true);
    } else if (chosen < wanted) {
        info = PaloGenericPopUpInfo::Create();
        info->SetHeader(GetLocalizedText("STRID_CORE_TOURNAMENT_POPUP_PUREQ"), true);
        info->SetContent(RuleText("STRID_CORE_TOURNAMENT_POPUP_PUREQ_DES", "Choose power-ups (%d) to play.", {wanted}), true);
    } else if (finisherMissing) {
        info = PaloGenericPopUpInfo::Create();
        info->SetHeader(GetLocalizedText("STRID_CORE_TOURNAMENT_POPUP_FINREQ"), true);
        info->SetContent(GetLocalizedText("STRID_CORE_TOURNAMENT_POPUP_FINREQ_DES"), true);
    } else {
        return false;
    }
    PaloSceneManager::GetInstance()->ShowViewByName(kGenericPopupView, info);
    return true;
}

bool PaloPowerUpSelectionPlayConsole::HasAnySelection() const {
    FervoGameSession* session = ConsoleSession();
    if (!session) return false;
    // Power-ups forced off count as a selection: the player can't add any, so the prompt to go
    // back and choose some is not shown.
    if (session->ArePowerUpsForcedOff() || session->GetSelectedFinisher()) return true;
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        if (session->GetPowerUpInSlot(slot)) return true;
    }
    return false;
}

} // namespace Zazi::RivoriApp
