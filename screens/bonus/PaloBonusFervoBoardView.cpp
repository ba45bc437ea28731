/*
 * Runs the bonus board screen from load to leaving: it binds the scene's widgets, pops the 25
 * squares in, steps an idle highlight across them and follows a spin through to its end.
 * LoadMembers must come before AttachToScene, which subscribes to messages, starts the tick and
 * rebuilds the board. After that HandleMessage drives the stages and Update drives the timer and
 * highlight. Two values hold the highlight back: mBusy, and a popped-in count below 25. Board
 * state, the current square and claims live in BonusFervoManager; this code asks for them each
 * time and keeps no copy.
 */
#include "screens/bonus/PaloBonusFervoBoardView.h"

#include "app/TextFormatting.h"
#include "palo/scene/ActionInstant.h"
#include "palo/scene/CompositeActions.h"
#include "palo/scene/PropertyActions.h"
#include "palo/timeline/ActionTimeline.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Text.h"
#include "profile/player/TimeManager.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/Clock.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageRC.h"
#include "runtime/MessageServer.h"
#include "screens/bonus/BonusFervoManager.h"
#include "screens/bonus/BonusFervoPrizeVm.h"
#include "screens/bonus/BonusScreenParts.h"
#include "screens/bonus/PaloBonusFervoItem.h"
#include "screens/bonus/PaloLayerBonusFervoProgressStrip.h"
#include "screens/bonus/PaloLayerBonusSpinButtons.h"
#include "screens/framework/FervoPopUpManager.h"
#include "screens/framework/PaloLayerNetworkLoader.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloScreenWidget.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"

#include <cstdio>
#include <new>

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloBonusFervoBoardView);

namespace {

// The sheen and the two BoardUpgrade ranges play on the scene's timeline with the whole view as
// target. Stop and Upgrade play on the board layer's own timeline, with mBoardNode as target.
constexpr const char* kAnimBoardSheen = "animation_BoardSheen";
constexpr const char* kAnimBoardStop = "animation_Stop";
constexpr const char* kAnimBoardUpgrade = "animation_Upgrade";
constexpr const char* kAnimBoardUpgrade1 = "animation_BoardUpgrade1";
constexpr const char* kAnimBoardUpgrade2 = "animation_BoardUpgrade2";

// The ids heard for as long as the view is attached. The closing messages of the purchase and
// claim popups are left out on purpose: they are added only while a premium upgrade waits for one
// of them.
constexpr unsigned int kBoardMessages[] = {
    PaloBonusFervoBoardView::kMsgAppLifeCycle,      PaloBonusFervoBoardView::kMsgSpinStarts,
    PaloBonusFervoBoardView::kMsgPrizeShown,        PaloBonusFervoBoardView::kMsgSpinEnded,
    PaloBonusFervoBoardView::kMsgSquareUpgraded,    PaloBonusFervoBoardView::kMsgSpinReachedUpgrade,
    PaloBonusFervoBoardView::kMsgSquareUpgradeShown, PaloBonusFervoBoardView::kMsgInfoClosed,
    PaloBonusFervoBoardView::kMsgBoardResetStarts,  PaloBonusFervoBoardView::kMsgNormalBoardReady,
    PaloBonusFervoBoardView::kMsgPremiumBoardSetUp, PaloBonusFervoBoardView::kMsgPreviewToggled,
    PaloBonusFervoBoardView::kMsgWentOffline,       PaloBonusFervoBoardView::kMsgProfileRequestFailed,
    PaloBonusFervoBoardView::kMsgAwardFreeSpinFailed, PaloBonusFervoBoardView::kMsgUseSpinFailed,
    PaloBonusFervoBoardView::kMsgBoardResetFailed,  PaloBonusFervoBoardView::kMsgPlayerStatsFailed};

// A preview looks premium but does not behave so: it gets the premium art here, while the
// highlight runs only in the Normal and Premium states.
bool IsPremiumLook(BoardState state) { return state == BoardState::Premium || state == BoardState::PremiumPreview; }

// Null is an expected input here, because a part the scene file lacks stays null after
// LoadMembers.
void SetShown(palo2d::Node* node, bool shown) {
    if (node) node->setVisible(shown);
}

void LoadFrame(palo2d::ui::ImageView* image, const char* frame) {
    if (image) image->loadTexture(frame, palo2d::ui::Widget::TextureResType::PLIST);
}

} // namespace

// Reads the entry that PALO_SCREEN_READER defines above, so the class name given to the macro and
// the one in this variable's name must stay the same.
bool PaloBonusFervoBoardView::IsRegistered() { return !sPaloScreenReaderEntry_PaloBonusFervoBoardView.className.empty(); }

// A failed allocation gives null instead of throwing, and a failed init deletes the half-built
// view, so the caller gets either a ready view or null. The result is autoreleased: a caller that
// keeps it must take its own reference.
PaloBonusFervoBoardView* PaloBonusFervoBoardView::create() {
    auto* widget = new (std::nothrow) PaloBonusFervoBoardView();
    if (widget && widget->init()) {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

PaloBonusFervoBoardView::PaloBonusFervoBoardView() : mClaimPoint(0.0f, 0.0f) {}

// Both registrations are dropped here as well as in OnViewHidden, so a view destroyed without
// being hidden first is not called by the message server or the tick afterwards.
PaloBonusFervoBoardView::~PaloBonusFervoBoardView() {
    IPaloViewLifeCycle::UnsubscribeFromMessages(this);
    if (GameTimeControlled::IsRegistered()) Unregister();
    ReleaseBonusTimeline(mBoardTimeline);
    ReleaseBonusTimeline(mSceneTimeline);
}

// The callback holds a bare this pointer, so it must not outlive the view. Any name other than
// "OnTouch" gets an empty callback.
palo2d::ui::Widget::TouchCallback PaloBonusFervoBoardView::findTouchCallback(const kelvstl::string& name) {
    if (name != "OnTouch") return {};
    return [this](palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) { OnTouch(sender, type); };
}

// Only a finished touch counts. The information button sets mBusy, which freezes the highlight
// while the popup is open; kMsgInfoClosed clears it again. The tap sound follows for any button,
// the information button included.
void PaloBonusFervoBoardView::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    if (type != palo2d::ui::Widget::TouchEventType::ENDED || !sender) return;
    if (sender == mInfoButton) {
        mBusy = true;
        PaloSceneManager::GetInstance()->ShowViewByName(kInfoView, nullptr);
    }
    if (dynamic_cast<palo2d::ui::Button*>(sender)) PlayBonusSound(PaloScreenWidgetBase::kTapSound);
}

// ---- Life cycle ----------------------------------------------------------------------------------

void PaloBonusFervoBoardView::LoadMembers() {
    mProgressStripLeft = FindBonusPart<PaloLayerBonusFervoProgressStrip>(this, "ProjectNode_Progress_Left", kSceneFile);
    mProgressStripRight = FindBonusPart<PaloLayerBonusFervoProgressStrip>(this, "ProjectNode_Progress_Right", kSceneFile);
    // One strip tells the end of a spin, so that each spin ends once.
    if (mProgressStripRight) mProgressStripRight->SetReportsEnd(!mProgressStripLeft);
    mInfoButton = FindBonusPart<palo2d::ui::Button>(this, "Button_Info", kSceneFile);
    mSpinButtons = FindBonusPart<PaloLayerBonusSpinButtons>(this, "ProjectNode_Spins_Button", kSceneFile);
    mTimerText = FindBonusPart<palo2d::ui::Text>(this, "Text_Timer", kSceneFile);
    mTimerNode = FindBonusPart<palo2d::Node>(this, "Timer_Node", kSceneFile);
    // The label is searched for below the timer node only. When that node is missing, its own miss
    // has been reported already and the label is not looked up, so it adds no second report.
    mTimerLine.Bind(mTimerNode ? FindBonusPart<palo2d::ui::Text>(mTimerNode, "Text_ResetsIn", kSceneFile) : nullptr, mTimerText);
    mBoardNode = FindBonusPart<palo2d::Node>(this, "ProjectNode_BonusFervoBoard", kSceneFile);
    mTitleText = FindBonusPart<palo2d::ui::Text>(this, "Text_BonusFervo", kSceneFile);
    mPremiumTitleText = FindBonusPart<palo2d::ui::Text>(this, "Text_PremiumFervo", kSceneFile);
    mPreviewPanel = FindBonusPart<palo2d::Node>(this, "Panel_Preview", kSceneFile);
    mPremiumFxPanel = FindBonusPart<palo2d::Node>(this, "Panel_PremiumFx", kSceneFile);
    mHeaderImage = FindBonusPart<palo2d::ui::ImageView>(this, "Image_Header", kSceneFile);
    mFooterImage = FindBonusPart<palo2d::ui::ImageView>(this, "Image_Footer", kSceneFile);
    mGlowImage = FindBonusPart<palo2d::ui::ImageView>(this, "Image_glow", kSceneFile);
    // The timelines are retained copies, so the old pair is given back before loading; a second
    // LoadMembers would otherwise leak them.
    ReleaseBonusTimeline(mSceneTimeline);
    ReleaseBonusTimeline(mBoardTimeline);
    mSceneTimeline = LoadBonusTimeline(kSceneFile);
    mBoardTimeline = LoadBonusTimeline(kBoardSceneFile);
    // The payload is the address of the bank's name. It points to a constant with static lifetime,
    // so it stays valid however late the message is handled.
    SendBonusMessage(PaloSceneManager::kMsgLoadSoundBank, reinterpret_cast<intptr_t>(kMusicBank));
    // The number in the node's name is also the square's index on the manager's board: Square_0 to
    // Square_24 fill mSquares 0 to 24. The longest name needs 10 bytes of the 16, terminator
    // included.
    for (int32_t i = 0; i < kSquareCount; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "Square_%d", i);
        // A missing square is an asset miss; the board goes on with the others.
        mSquares[i] = FindBonusPart<PaloBonusFervoItem>(this, name, kSceneFile);
        if (mSquares[i]) mSquares[i]->Init(i, false);
    }
    SendBonusMessage(kMsgSoundScreenWipe);
}

// Resets the state of a visit, so the same view can be entered again. With the board in
// ResetPending nothing is rebuilt here: mBusy stays true and the squares wait until
// kMsgNormalBoardReady rebuilds the board.
void PaloBonusFervoBoardView::AttachToScene() {
    SubscribeMessages(true);
    mHighlightIntervalMs = kDefaultHighlightMs;
    int32_t interval = 0;
    // The default of 300 ms is set first and replaced only when the read succeeds.
    if (JsonSettingsStore::GetInstance()->ReadGain(u"BonusBoards.HiTimeMS", Zazi::Json::OutsideAmount::Kind::kMilliseconds, interval)) mHighlightIntervalMs = interval;
    // Zero makes the first tick that is not held back light a square at once, without waiting a
    // full interval.
    mHighlightCountdownMs = 0;
    // The remainder is below 2,000,000,000, so the time fits the 32-bit seed without being cut off
    // by the cast.
    mRandom = Zazi::StdC::FastRandom(static_cast<uint32_t>(Zazi::StdC::GetTime() % 2000000000u));
    mPoppedInCount = 0;
    // Stays true until the last square has popped in; OnSquarePoppedIn clears it.
    mBusy = true;
    mControlsEnabled = true;
    mLeaving = false;
    if (!GameTimeControlled::IsRegistered()) Register();
    if (BonusFervoManager::GetInstance()->GetBoardState() != BoardState::ResetPending) RebuildBoard();
    // The sheen is optional: asking first keeps a scene file without it from being reported as an
    // asset miss.
    if (BonusTimelineHas(mSceneTimeline, kAnimBoardSheen)) PlayBonusAnimation(mSceneTimeline, this, kAnimBoardSheen, -1, kSceneFile);
    // Shared by all instances for the life of the process. It stays false while there is no
    // coordinator, so a later entry can still log the milestone.
    static bool sEntryLogged = false;
    if (!sEntryLogged && RivoriTelemetryCoordinator::HasInstance()) {
        // The start-up milestones count the first entry of a run only.
        sEntryLogged = true;
        RivoriTelemetryCoordinator::GetInstance()->LogStartupMilestone(kMilestoneBoardEntered);
    }
}

// Stops ticks and messages but keeps widgets and timelines, which go only in OnViewUnload;
// AttachToScene starts both again.
void PaloBonusFervoBoardView::OnViewHidden() {
    if (GameTimeControlled::IsRegistered()) Unregister();
    SubscribeMessages(false);
}

// The widget pointers are only borrowed from the scene tree, so they are cleared, not deleted. The
// timelines are owned and are released.
void PaloBonusFervoBoardView::OnViewUnload() {
    mProgressStripLeft = mProgressStripRight = nullptr;
    mInfoButton = nullptr;
    mSpinButtons = nullptr;
    mTimerText = mTitleText = mPremiumTitleText = nullptr;
    mTimerNode = mBoardNode = mPreviewPanel = mPremiumFxPanel = nullptr;
    mHeaderImage = mFooterImage = mGlowImage = nullptr;
    mSquares.fill(nullptr);
    SendBonusMessage(PaloSceneManager::kMsgUnloadSoundBank, reinterpret_cast<intptr_t>(kMusicBank));
    ReleaseBonusTimeline(mBoardTimeline);
    ReleaseBonusTimeline(mSceneTimeline);
}

void PaloBonusFervoBoardView::SubscribeMessages(bool on) {
    Messaging::Server* server = GameFoundation::GameMessaging::GetServer();
    if (!server) return;
    for (unsigned int id : kBoardMessages) {
        // Removing before adding keeps one registration per id even when the view is attached
        // twice without being hidden in between.
        server->RemoveHandler(this, id);
        if (on) server->AddHandler(this, id);
    }
    // Hiding also drops an upgrade that was waiting for a popup. The premium look is not lost: the
    // next attach rebuilds the board from the manager's state.
    if (!on) {
        server->RemoveHandler(this, kMsgPurchasePopupClosed);
        server->RemoveHandler(this, kMsgClaimClosed);
        mWaitingForPurchasePopup = mWaitingForClaimPopup = false;
    }
    mSubscribed = on;
}

// True uses up the press, which happens while a spin has the controls locked. The header buttons
// are set again to match the same flag.
bool PaloBonusFervoBoardView::OnBackPressed() {
    PaloSceneHelpers::SetHeaderButtonsEnabled(mControlsEnabled);
    return !mControlsEnabled;
}

void PaloBonusFervoBoardView::SetInfoButtonEnabled(bool enabled) {
    if (mInfoButton) mInfoButton->setEnabled(enabled);
}

// ---- The board -----------------------------------------------------------------------------------

PaloBonusFervoItem* PaloBonusFervoBoardView::GetSquare(int32_t index) const {
    // Out-of-range indices, such as the -1 ShowClaimPopup uses for "no prize", give null just as a
    // square missing from the scene does, so callers need one check only.
    return BonusFervoManager::IsValidSquareIndex(index) ? mSquares[static_cast<size_t>(index)] : nullptr;
}

// The order matters: claims made elsewhere are closed first so that the refresh draws them as
// claimed, and the squares are shrunk before PlayPopIn grows them back to full size. The
// information button stays off until the last square is in.
void PaloBonusFervoBoardView::RebuildBoard() {
    SetInfoButtonEnabled(false);
    BonusFervoManager::GetInstance()->CloseSquaresClaimedElsewhere();
    ApplyBoardArt();
    RefreshAllSquares();
    for (PaloBonusFervoItem* square : mSquares) {
        if (square) square->setScale(0.0001f);
    }
    PlayPopIn();
}

void PaloBonusFervoBoardView::ApplyBoardArt() {
    BonusFervoManager* manager = BonusFervoManager::GetInstance();
    const BoardState state = manager->GetBoardState();
    const bool premium = IsPremiumLook(state);
    LoadFrame(mHeaderImage, premium ? "Scene_BonusFervo/BF_BoardTop_Premium.png" : "Scene_BonusFervo/BF_BoardTop.png");
    LoadFrame(mFooterImage, premium ? "Scene_BonusFervo/BF_BoardBottom_Premium.png" : "Scene_BonusFervo/BF_BoardBottom.png");
    LoadFrame(mGlowImage, premium ? "Scene_BonusFervo/BF_BoardMid_Premium.png" : "Scene_BonusFervo/BF_BoardMid.png");
    // The countdown shows only on a board that is not premium, is not already resetting, and has
    // its reset enabled.
    SetShown(mTimerNode, !premium && state != BoardState::ResetPending && manager->IsResetEnabled());
    SetShown(mPreviewPanel, state == BoardState::PremiumPreview);
    SetShown(mPremiumTitleText, premium);
    SetShown(mPremiumFxPanel, premium);
    SetShown(mTitleText, !premium);
}

void PaloBonusFervoBoardView::RefreshAllSquares() {
    for (PaloBonusFervoItem* square : mSquares) {
        if (square) square->Refresh();
    }
}

std::array<int32_t, PaloBonusFervoBoardView::kSquareCount> PaloBonusFervoBoardView::PopInOrder(uint32_t k) {
    // From the top-left square, the anti-diagonals, each from its lower-left end.
    static constexpr std::array<int32_t, kSquareCount> kOrderA = {0,  5,  1,  10, 6,  2,  15, 11, 7,  3,  20, 16, 12,
                                                                  8,  4,  21, 17, 13, 9,  22, 18, 14, 23, 19, 24};
    // From the bottom-left square, the diagonals, each from its lower-right end.
    static constexpr std::array<int32_t, kSquareCount> kOrderB = {20, 21, 15, 22, 16, 10, 23, 17, 11, 5,  24, 18, 12,
                                                                  6,  0,  19, 13, 7,  1,  14, 8,  2,  9,  3,  4};
    // Indices run row by row, five to a row. The values 0 and 4 give order A (0, 5, 1, ...), 3
    // gives A backwards (24, 19, 23, ...), 1 gives B (20, 21, 15, ...) and 2 gives B backwards (4,
    // 3, 9, ...).
    std::array<int32_t, kSquareCount> order = (k == 1 || k == 2) ? kOrderB : kOrderA;
    if (k == 2 || k == 3) std::reverse(order.begin(), order.end());
    return order;
}

void PaloBonusFervoBoardView::PlayPopIn() {
    const float r = mRandom.NextFloat();
    // For example, r = 0.73 gives 7, and 7 % 5 is 2. Each k covers two tenths of the range, and
    // since 0 and 4 share a sweep, that sweep covers four tenths.
    const uint32_t k = static_cast<uint32_t>(r * 10.0f) % 5u;
    mPopInOrder = PopInOrder(k);
    // A rebuild can begin while squares of the last one are still waiting. Their callbacks carry
    // the older number and are ignored, so they cannot finish the new pop-in early.
    const uint32_t generation = ++mPopInGeneration;
    float delay = 0.0f;
    int32_t started = 0;
    for (int32_t index : mPopInOrder) {
        PaloBonusFervoItem* square = mSquares[static_cast<size_t>(index)];
        auto* wait = palo2d::DelayTime::create(delay);
        // Growing takes a thousandth of a second, so a square practically snaps in; the visible
        // sweep comes from the waits.
        auto* grow = palo2d::ScaleTo::create(0.001f, 1.0f);
        auto* done = palo2d::CallFunc::create([this, generation] {
            if (generation == mPopInGeneration) OnSquarePoppedIn();
        });
        // The wait grows for a missing square too, so the others keep their place in time. The
        // 25th position starts after 24 * 0.02 = 0.48 seconds.
        delay += 0.02f;
        if (square && wait && grow && done) {
            square->runAction(palo2d::Sequence::create(wait, grow, done, nullptr));
            ++started;
        }
    }
    mPoppedInCount = 0;
    // A square the scene lacks never pops in: it counts as popped in, so the board still starts.
    mPoppedInCount = kSquareCount - started;
    // With three squares missing, the count starts at 3 and 22 callbacks bring it to 25. With none
    // started no callback would come, so the count steps back to 24 and the direct call completes
    // it.
    if (started == 0) {
        --mPoppedInCount;
        OnSquarePoppedIn();
    }
}

// The call that brings the count to 25 unlocks the screen; any further call returns at the first
// line, so the unlocking is not repeated.
void PaloBonusFervoBoardView::OnSquarePoppedIn() {
    if (mPoppedInCount >= kSquareCount) return;
    if (++mPoppedInCount < kSquareCount) return;
    if (mSpinButtons) mSpinButtons->RefreshButtons(false);
    mBusy = false;
    SetInfoButtonEnabled(true);
}

// The countdown text is refreshed in every state, even while the board is busy; only the highlight
// below is held back. A negative time shows as "--".
void PaloBonusFervoBoardView::Update(int64_t nowMs, int32_t tickMs) {
    IFTUEScripter::Update(nowMs, tickMs);
    BonusFervoManager* manager = BonusFervoManager::GetInstance();
    const int64_t untilReset = manager->GetMsUntilBoardReset();
    if (mTimerText) mTimerText->setString(untilReset < 0 ? kelvstl::string("--") : FormatDuration(untilReset), true);
    mTimerLine.Fit();
    const BoardState state = manager->GetBoardState();
    if ((state != BoardState::Normal && state != BoardState::Premium) || mBusy || mPoppedInCount != kSquareCount) return;
    // With a 300 ms interval and 16 ms ticks, the 19th tick brings the countdown to -4 and a step
    // is taken. The overshoot is dropped, so steps come 304 ms apart, and a long tick still takes
    // only one.
    mHighlightCountdownMs -= tickMs;
    if (mHighlightCountdownMs < 1) {
        HighlightNextSquare();
        mHighlightCountdownMs = mHighlightIntervalMs;
    }
}

void PaloBonusFervoBoardView::HighlightNextSquare() {
    BonusFervoManager* manager = BonusFervoManager::GetInstance();
    const BoardState state = manager->GetBoardState();
    // Checked again here because OnSpinEnded calls this directly, without passing Update's check.
    if ((state != BoardState::Normal && state != BoardState::Premium) || mBusy || mPoppedInCount != kSquareCount) return;
    SendBonusMessage(kMsgSoundHighlight);
    // The lit square goes back to its usual look before DrawSquare picks the next one; afterwards
    // the manager's current square could be another.
    if (PaloBonusFervoItem* previous = GetSquare(manager->GetCurrentSquare())) previous->Refresh();
    // A claim merged from another install shows at the next step, and the highlight passes it by.
    if (manager->CloseSquaresClaimedElsewhere()) RefreshAllSquares();
    const int32_t index = manager->DrawSquare();
    if (PaloBonusFervoItem* next = GetSquare(index)) next->PlaySelected();
}

// ---- The spin ------------------------------------------------------------------------------------

void PaloBonusFervoBoardView::OnSpinStarts() {
    PaloSceneHelpers::SetHeaderButtonsEnabled(false);
    mControlsEnabled = false;
    mBusy = true;
    BonusFervoManager* manager = BonusFervoManager::GetInstance();
    if (manager->CloseSquaresClaimedElsewhere()) {
        // The highlighted square may have been claimed on another install since it lit up: the
        // spin lands on one this claim pays for (none left starts the board's reset), never on a
        // win that pays nothing.
        RefreshAllSquares();
        if (!manager->IsUnclaimed(manager->GetCurrentSquare())) {
            if (PaloBonusFervoItem* next = GetSquare(manager->DrawSquare())) next->PlaySelected();
        }
    }
    if (!manager->IsUnclaimed(manager->GetCurrentSquare())) {
        // No square was highlighted yet (or none is left to win), so the spin lands nowhere:
        // nothing would ever end it, and the screen would stay locked. The controls come back at
        // once.
        mControlsEnabled = true;
        PaloSceneHelpers::SetHeaderButtonsEnabled(true);
        mBusy = false;
        if (mSpinButtons) mSpinButtons->RefreshButtons(false);
        return;
    }
    SendBonusMessage(kMsgSpinLanded);
    // Turned off only after the early return above, which therefore has no need to turn it on
    // again.
    SetInfoButtonEnabled(false);
    if (BonusTimelineHas(mBoardTimeline, kAnimBoardStop)) {
        mLastBoardAnimation = kAnimBoardStop;
        PlayBonusAnimation(mBoardTimeline, mBoardNode, kAnimBoardStop, 1, kBoardSceneFile);
    }
}

void PaloBonusFervoBoardView::OnSpinEnded() {
    mControlsEnabled = true;
    PaloSceneHelpers::SetHeaderButtonsEnabled(true);
    // Must be cleared before HighlightNextSquare, which does nothing while the board is busy.
    mBusy = false;
    HighlightNextSquare();
    if (mSpinButtons) mSpinButtons->RefreshButtons(true);
    SetInfoButtonEnabled(true);
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
        server->MessagePost(kMsgViralPopupMoment, new Messaging::MessageBasicRC<1>(1));
    }
}

// Gives the claim popup the middle of the won square: a square at (200, 300) sized 100 by 80 gives
// (250, 340). Without a prize or its square, the point stays (0, 0).
void PaloBonusFervoBoardView::ShowClaimPopup() {
    BonusFervoPrizeVm* prize = BonusFervoManager::GetInstance()->GetPrizeVm();
    const int32_t square = prize ? prize->GetSquareIndex() : -1;
    mClaimPoint = palo2d::Vec2(0.0f, 0.0f);
    if (PaloBonusFervoItem* item = GetSquare(square)) {
        const palo2d::Vec2 position = PaloSceneHelpers::GetNodeScreenPosition(item);
        const palo2d::Size size = item->getContentSize();
        mClaimPoint = palo2d::Vec2(position.x + size.width * 0.5f, position.y + size.height * 0.5f);
    }
    // The popup receives a pointer, so the point is a member and not a local that would end with
    // this call.
    PaloSceneManager::GetInstance()->ShowViewByName(kClaimView, &mClaimPoint);
}

void PaloBonusFervoBoardView::PlayBoardUpgrade() {
    mLastBoardAnimation = kAnimBoardUpgrade;
    // Played without asking whether the range exists: if it cannot play, the end step runs at once
    // and kMsgBoardUpgradeShown still goes out, so the upgrade sequence moves on.
    PlayBonusAnimation(mBoardTimeline, mBoardNode, kAnimBoardUpgrade, 0, kBoardSceneFile, [](const kelvstl::string&) {
        SendBonusMessage(kMsgSoundPrizeUpgrade);
        SendBonusMessage(kMsgBoardUpgradeShown);
    });
}

// Puts the upgrade off while the purchase or claim popup is open; the purchase popup is checked
// first. The waiting flags keep a repeated message from adding the same handler twice.
void PaloBonusFervoBoardView::OnPremiumBoardSetUp() {
    PaloSceneManager* scenes = PaloSceneManager::GetInstance();
    Messaging::Server* server = GameFoundation::GameMessaging::GetServer();
    if (scenes->IsViewOpen(kelvstl::string(kPurchasePopupView))) {
        if (!mWaitingForPurchasePopup && server) server->AddHandler(this, kMsgPurchasePopupClosed);
        mWaitingForPurchasePopup = true;
    } else if (scenes->IsViewOpen(kelvstl::string(kClaimView))) {
        if (!mWaitingForClaimPopup && server) server->AddHandler(this, kMsgClaimClosed);
        mWaitingForClaimPopup = true;
    } else {
        UpgradeBoardToPremium();
    }
}

void PaloBonusFervoBoardView::UpgradeBoardToPremium() {
    SendBonusMessage(kMsgSoundPremiumUpgrade);
    // Set before the animation starts, because the end step may run inside the call and record the
    // second animation's name; setting it afterwards would overwrite that.
    mLastBoardAnimation = kAnimBoardUpgrade1;
    // The old look stays until the first animation ends. Then the second one, if the scene has it,
    // starts together with the rebuild, which swaps the art and pops the squares in again. The
    // rebuild does not depend on either animation being there.
    PlayBonusAnimation(mSceneTimeline, this, kAnimBoardUpgrade1, 0, kSceneFile, [this](const kelvstl::string&) {
        if (BonusTimelineHas(mSceneTimeline, kAnimBoardUpgrade2)) {
            mLastBoardAnimation = kAnimBoardUpgrade2;
            PlayBonusAnimation(mSceneTimeline, this, kAnimBoardUpgrade2, 0, kSceneFile);
        }
        RebuildBoard();
    });
}

void PaloBonusFervoBoardView::LeaveBoard(bool showNoInternet) {
    // A second failure while the board leaves must not take the player back a second screen.
    if (mLeaving) return;
    // Stays set until AttachToScene clears it on the next entry.
    mLeaving = true;
    PaloSceneManager::GetInstance()->GoBackScene();
    // A board reset may have left the network loader showing, and it would otherwise stay up over
    // the screen the player returns to.
    PaloFullScreenNetworkLoader::GetInstance()->Hide();
    if (showNoInternet) FervoPopUpManager::ShowNoInternetPopup();
}

// The board acts first; then each message, including those without a case such as
// kMsgSquareUpgraded, goes on to the scripter. Cases must therefore leave by break, as a return
// would keep the message from the tutorial steps.
bool PaloBonusFervoBoardView::HandleMessage(unsigned int id, void* data) {
    BonusFervoManager* manager = BonusFervoManager::GetInstance();
    switch (id) {
    case kMsgAppLifeCycle:
        // A premium board is left when the clock is not synchronised, without the no-internet
        // popup that the failures below show.
        if (manager->GetBoardState() == BoardState::Premium && !TimeManager::GetInstance()->IsSynchronised()) LeaveBoard(false);
        break;
    case kMsgSpinStarts: OnSpinStarts(); break;
    case kMsgPrizeShown: ShowClaimPopup(); break;
    case kMsgSpinEnded: OnSpinEnded(); break;
    case kMsgSpinReachedUpgrade: PlayBoardUpgrade(); break;
    case kMsgSquareUpgradeShown:
        if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessagePost(kMsgListsRefresh);
        break;
    case kMsgInfoClosed: mBusy = false; break;
    case kMsgBoardResetStarts:
        // A count of zero holds the highlight back until the new board has fully popped in.
        mPoppedInCount = 0;
        if (PaloBonusFervoItem* current = GetSquare(manager->GetCurrentSquare())) current->Refresh();
        // The payload serves only as a yes or no for showing the loader; its content is not read
        // here.
        if (data) PaloFullScreenNetworkLoader::GetInstance()->Show();
        mBusy = true;
        break;
    case kMsgNormalBoardReady:
        PaloFullScreenNetworkLoader::GetInstance()->Hide();
        RebuildBoard();
        break;
    case kMsgPremiumBoardSetUp:
        PaloFullScreenNetworkLoader::GetInstance()->Hide();
        OnPremiumBoardSetUp();
        break;
    case kMsgPreviewToggled: RebuildBoard(); break;
    case kMsgWentOffline:
    case kMsgProfileRequestFailed:
    case kMsgAwardFreeSpinFailed:
    case kMsgUseSpinFailed:
    case kMsgBoardResetFailed:
    case kMsgPlayerStatsFailed: LeaveBoard(true); break;
    case kMsgPurchasePopupClosed:
    case kMsgClaimClosed: {
        Messaging::Server* server = GameFoundation::GameMessaging::GetServer();
        // A popup closing with no upgrade waiting changes nothing on the board and only goes on to
        // the scripter.
        if (!mWaitingForPurchasePopup && !mWaitingForClaimPopup) break;
        if (id == kMsgClaimClosed && mWaitingForClaimPopup && server) server->RemoveHandler(this, kMsgClaimClosed);
        if (mWaitingForPurchasePopup && server) server->RemoveHandler(this, kMsgPurchasePopupClosed);
        if (id == kMsgClaimClosed) mWaitingForClaimPopup = false;
        mWaitingForPurchasePopup = false;
        // Comes after the flags are cleared and the handler removed, so the same closing cannot
        // start a second upgrade.
        UpgradeBoardToPremium();
        break;
    }
    default: break;
    }
    IFTUEScripter::HandleMessage(id, data);
    return true;
}

} // namespace Zazi::RivoriApp
