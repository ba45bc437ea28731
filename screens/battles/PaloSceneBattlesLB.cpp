/*
 * Runs the battle leaderboard screen: a tier header holding two tab buttons, and a tier board and
 * a global board of which one is shown at a time. The buttons do not know the boards. SelectTab
 * sends a message, and the scene's HandleMessage answers it by switching boards, so the scene has
 * to listen before a tab is selected. Loading problems arrive as messages too, and are either
 * noted on the board concerned, passed on as a failure of that board, or answered by leaving the
 * screen.
 */
#include "screens/battles/PaloSceneBattlesLB.h"

#include "app/TextFormatting.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/Text.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/battles/BattleLeaderBoardManager.h"
#include "screens/battles/BattleSceneParts.h"
#include "screens/battles/BattleTier.h"
#include "screens/battles/BattleTierManager.h"
#include "screens/battles/PaloLayerBattlesLB_Boards.h"
#include "screens/battles/PaloLayerBattlesLB_TrendingHeader.h"
#include "screens/battles/PaloLayerBattlesTier.h"
#include "screens/battles/PaloLayerBattlesTierInfoComponent.h"
#include "screens/framework/FervoPopUpManager.h"
#include "screens/framework/PaloLayerGenericSizeTweener.h"
#include "screens/framework/PaloSceneManager.h"
#include "server/GetAllBattlesCommand.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloLayerBattlesLB_Buttons);
PALO_SCREEN_READER(PaloLayerBattlesLB_TierHeader);
PALO_SCREEN_READER(PaloSceneBattlesLB);

namespace {

// Logs only when the coordinator already exists, so a tap is simply not recorded without one.
void LogLeaderboardAction(const char* element, const char* screen) {
    if (RivoriTelemetryCoordinator::HasInstance()) RivoriTelemetryCoordinator::GetInstance()->LogScreenAction(element, screen);
}

void SendLeaderboardMessage(unsigned int id, void* payload) {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessageSend(id, payload);
}

// Null when there is no user profile yet; Refresh then treats the player as having no tier.
NetworkUserProfile* LeaderboardPlayer() { return UserProfile::HasInstance() ? UserProfile::GetInstance()->GetNetworkUserProfile() : nullptr; }

} // namespace

// ---- Tab buttons --------------------------------------------------------------------------------

bool PaloLayerBattlesLB_Buttons::IsRegistered() { return !sPaloScreenReaderEntry_PaloLayerBattlesLB_Buttons.className.empty(); }

void PaloLayerBattlesLB_Buttons::LoadMembers() {
    mTierRedButton = FindBattlePart<palo2d::ui::Button>(this, "Button_TierLBRed", kSceneFile);
    mTierGreyButton = FindBattlePart<palo2d::ui::Button>(this, "Button_TierLBGrey", kSceneFile);
    mGlobalRedButton = FindBattlePart<palo2d::ui::Button>(this, "Button_GlobalLBRed", kSceneFile);
    mGlobalGreyButton = FindBattlePart<palo2d::ui::Button>(this, "Button_GlobalLBGrey", kSceneFile);
    LoadTimeline(kSceneFile);
    if (!GetTimeline()) ReportBattleScenePart(kSceneFile, "timeline");
}

void PaloLayerBattlesLB_Buttons::OnViewUnload() {
    mTierRedButton = mTierGreyButton = mGlobalRedButton = mGlobalGreyButton = nullptr;
    PaloScreenWidgetBase::OnViewUnload();
}

void PaloLayerBattlesLB_Buttons::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    OnTabTouched(sender, type);
    PaloScreenWidgetBase::OnTouch(sender, type);
}

// Only the grey buttons switch tabs. A tap on a red one changes nothing here, though OnTouch still
// hands it to the base class.
void PaloLayerBattlesLB_Buttons::OnTabTouched(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    if (type != palo2d::ui::Widget::TouchEventType::ENDED || !sender) return;
    if (sender == mTierGreyButton) {
        LogLeaderboardAction("Tier Leaderboard", "Battles Lobby");
        SelectTab(kTabTier);
    } else if (sender == mGlobalGreyButton) {
        LogLeaderboardAction("Global Leaderboard", "Battles Lobby");
        SelectTab(kTabGlobal);
    }
}

// Stores the tab, plays its state and announces it, even if that tab was already selected. Any
// value other than kTabTier is handled as the global tab.
void PaloLayerBattlesLB_Buttons::SelectTab(int32_t tab) {
    mSelectedTab = tab;
    PlayBattleAnimation(GetTimeline(), this, tab == kTabTier ? "animation_StateTier" : "animation_StateGlobal", false, kSceneFile);
    SendLeaderboardMessage(tab == kTabTier ? kMsgTierTabSelected : kMsgGlobalTabSelected, nullptr);
}

// ---- Tier header --------------------------------------------------------------------------------

bool PaloLayerBattlesLB_TierHeader::IsRegistered() { return !sPaloScreenReaderEntry_PaloLayerBattlesLB_TierHeader.className.empty(); }

// The lower bound is the losing point of the tier's first sub-tier, the upper one the gaining
// point of the next tier's first sub-tier. If those are 400 and 800, the range is 400 to 800. A
// bound whose record is missing stays -1, which is how the last tier comes out open-ended.
void PaloLayerBattlesLB_TierHeader::GetTierTrophyRange(int32_t tierIndex, int32_t& low, int32_t& high) {
    low = high = -1;
    if (!BattleTierManager::HasInstance()) return;
    BattleTierManager* tiers = BattleTierManager::GetInstance();
    if (BattleTier* tier = tiers->FindTier(tierIndex)) {
        if (BattleSubTier* first = tier->FindSubTier(1)) low = first->mLosingPoint;
    }
    // Looked up even when the tier itself was not found, so high can be set while low is still -1.
    if (BattleTier* next = tiers->FindTier(tierIndex + 1)) {
        if (BattleSubTier* first = next->FindSubTier(1)) high = first->mGainingPoint;
    }
}

kelvstl::string PaloLayerBattlesLB_TierHeader::FormatTrophyRange(int32_t low, int32_t high) {
    // Without a low bound there is no range to show.
    if (low < 0) return {};
    // No upper bound means there is no next tier to name: a low of 400 is shown as the number
    // followed by a plus sign.
    if (high < 0) return FormatPaddedNumber(low, -1) + "+";
    return FormatCheckedTemplate(kRangeText, kRangeEnglish, {low, high});
}

void PaloLayerBattlesLB_TierHeader::LoadMembers() {
    mTierBadge = FindBattlePart<PaloLayerBattlesTier>(this, "ProjectNode_TierInfo", kSceneFile);
    mUserTierText = FindBattlePart<palo2d::ui::Text>(this, "Text_UserTier", kSceneFile);
    mTrophyRangeText = FindBattlePart<palo2d::ui::Text>(this, "Text_TrophyRange", kSceneFile);
}

void PaloLayerBattlesLB_TierHeader::OnViewUnload() {
    mTierBadge = nullptr;
    mUserTierText = mTrophyRangeText = nullptr;
    PaloScreenWidgetBase::OnViewUnload();
}

void PaloLayerBattlesLB_TierHeader::AttachToScene() { Refresh(); }

// Redraws badge, title and range from the player's current tier. A missing player counts as tier
// -1, which leaves the badge alone and, if no record has that index, gives an empty range.
void PaloLayerBattlesLB_TierHeader::Refresh() {
    NetworkUserProfile* player = LeaderboardPlayer();
    const int32_t tierIndex = player ? player->GetCurrentBattleTier() : -1;
    // Only indices 0 to 5 reach the badge; outside them it keeps what it showed before.
    if (tierIndex >= 0 && tierIndex <= 5 && mTierBadge) mTierBadge->SetTier(tierIndex, kBadgeStars);
    // The tier record names its text; a player without one is named by the unranked tier's name.
    BattleTier* tier = BattleTierManager::HasInstance() ? BattleTierManager::GetInstance()->FindTier(tierIndex) : nullptr;
    // A record with an empty text id falls back to the built-in name for the index, just as a
    // missing record does.
    const kelvstl::string nameId = tier && !tier->mLocString.empty() ? tier->mLocString : kelvstl::string(GetBattleTierNameStringId(tierIndex));
    const kelvstl::string tierName = GetLocalizedText(nameId.c_str());
    if (mUserTierText) mUserTierText->setString(FormatCheckedTemplate(kTitleText, kTitleEnglish, {tierName}), true);
    int32_t low = -1;
    int32_t high = -1;
    GetTierTrophyRange(tierIndex, low, high);
    if (mTrophyRangeText) mTrophyRangeText->setString(FormatTrophyRange(low, high), true);
}

// ---- Screen -------------------------------------------------------------------------------------

bool PaloSceneBattlesLB::IsRegistered() { return !sPaloScreenReaderEntry_PaloSceneBattlesLB.className.empty(); }

// Two-step creation: the object is handed to autorelease only after init succeeds, and deleted
// otherwise. The caller gets null on failure and does not own the result.
PaloSceneBattlesLB* PaloSceneBattlesLB::create() {
    auto* widget = new (std::nothrow) PaloSceneBattlesLB();
    if (widget && widget->init()) {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

// True for the codes 23, 24, 26 and 27. The mask marks the offsets from 19 that are not tolerable:
// 0x4F has bits 0 to 3 and 6 set, which rules out 19 to 22 and 25. For code 24 the offset is 5,
// its bit is clear and the result is true.
bool PaloSceneBattlesLB::IsTolerableLeaderboardCode(int32_t code) {
    const uint32_t d = static_cast<uint32_t>(code - 19);
    // The range test comes first because shifting a 32-bit value by 32 or more is undefined. A
    // code a little below 19 wraps to a huge unsigned offset and fails the same test.
    return d <= 8 && ((0x4Fu >> d) & 1u) == 0;
}

PaloSceneBattlesLB::PaloSceneBattlesLB() = default;

// Ends the subscriptions made in AttachToScene even if OnViewHidden was never called, so no
// message is delivered to a destroyed scene.
PaloSceneBattlesLB::~PaloSceneBattlesLB() { IPaloViewLifeCycle::UnsubscribeFromMessages(this); }

// Answers to the one name "OnTouch"; any other name gets an empty callback.
palo2d::ui::Widget::TouchCallback PaloSceneBattlesLB::findTouchCallback(const kelvstl::string& name) {
    if (name != "OnTouch") return {};
    return [this](palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) { OnTouch(sender, type); };
}

void PaloSceneBattlesLB::LoadMembers() {
    mTierHeader = FindBattlePart<PaloLayerBattlesLB_TierHeader>(this, "ProjectNode_BattlesTierHeader", kSceneFile);
    // The buttons sit inside the tier header, so without a header there are no buttons either.
    // AttachToScene covers that case by showing the tier board directly.
    mTabButtons = mTierHeader ? FindBattlePart<PaloLayerBattlesLB_Buttons>(mTierHeader, "ProjectNode_LBButtons", kSceneFile) : nullptr;
    mTrendingHeader = FindBattlePart<PaloLayerBattlesLB_TrendingHeader>(this, "ProjectNode_BattlesTrendingHeader", kSceneFile);
    mTierBoard = FindBattlePart<PaloLayerBattlesLB_TierLeaderboard>(this, "ProjectNode_BattlesTierLeaderboard", kSceneFile);
    mGlobalBoard = FindBattlePart<PaloLayerBattlesLB_GlobalLeaderboard>(this, "ProjectNode_BattlesGlobalLeaderboard", kSceneFile);
    mTierInfoButton = FindBattlePart<palo2d::ui::Button>(this, "Button_TierInfo", kSceneFile);
    mTierGainNotification = FindBattlePart<PaloLayerGenericSizeTweener>(this, "FileNode_TierGainNotification", kSceneFile);
}

void PaloSceneBattlesLB::OnViewUnload() {
    mTierHeader = nullptr;
    mTabButtons = nullptr;
    mTrendingHeader = nullptr;
    mTierBoard = nullptr;
    mGlobalBoard = nullptr;
    mTierInfoButton = nullptr;
    mTierGainNotification = nullptr;
}

void PaloSceneBattlesLB::AttachToScene() {
    // Must come before SelectTab: the tier board becomes visible only through the message that
    // SelectTab sends.
    ListenToBattleMessages(this, {kMsgTierTabSelected, kMsgGlobalTabSelected, kMsgLeaderboardProblem}, true);
    LogLeaderboardAction("Tier Leaderboard", "Cover Flow");
    if (mTabButtons) mTabButtons->SelectTab(PaloLayerBattlesLB_Buttons::kTabTier);
    else ShowBoards(false);
    UpdateTierGainNotification();
}

void PaloSceneBattlesLB::OnViewHidden() {
    // Names the same three messages as AttachToScene. A message added to one list has to be added
    // to the other.
    ListenToBattleMessages(this, {kMsgTierTabSelected, kMsgGlobalTabSelected, kMsgLeaderboardProblem}, false);
}

void PaloSceneBattlesLB::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    OnTierInfoTouched(sender, type);
    // Any button's finished tap makes the sound, whether or not OnTierInfoTouched acted on it. The
    // cast also filters out a null sender.
    if (type == palo2d::ui::Widget::TouchEventType::ENDED && dynamic_cast<palo2d::ui::Button*>(sender)) PlayBattleSound("SFX_UI_ButtonTap");
}

void PaloSceneBattlesLB::OnTierInfoTouched(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    if (type != palo2d::ui::Widget::TouchEventType::ENDED || !sender || sender != mTierInfoButton) return;
    PostBattleView(kTierInfoView);
    LogLeaderboardAction("Tier Info", "Battles Leaderboard");
}

// Shows the notification for a tier or sub-tier gain and for nothing else. It is hidden first, so
// it stays hidden when there is no tier manager.
void PaloSceneBattlesLB::UpdateTierGainNotification() {
    if (mTierGainNotification) mTierGainNotification->setVisible(false);
    if (!BattleTierManager::HasInstance()) return;
    BattleTierManager* tiers = BattleTierManager::GetInstance();
    const int32_t change = tiers->GetTierChange();
    if (change == kBattleTierChangeTierUp || change == kBattleTierChangeSubTierUp) {
        // A gain is acknowledged where it is shown: on the tier information.
        if (mTierGainNotification) mTierGainNotification->Play(0);
        return;
    }
    // A loss has no display on this screen, so it is acknowledged at once.
    if (change == kBattleTierChangeTierDown || change == kBattleTierChangeSubTierDown) tiers->AckTierChange();
    if (mTierGainNotification) mTierGainNotification->Stop();
}

// Sets both boards in one go, so that the two never show together.
void PaloSceneBattlesLB::ShowBoards(bool global) {
    mShowingGlobal = global ? 1 : 0;
    if (mTierBoard) mTierBoard->SetShown(!global);
    if (mGlobalBoard) mGlobalBoard->SetShown(global);
}

// Passes each message to the scripting base class first, then handles its own three. The result is
// true except when a problem message comes without a payload.
bool PaloSceneBattlesLB::HandleMessage(unsigned int id, void* data) {
    IFTUEScripter::HandleMessage(id, data);
    switch (id) {
    case kMsgGlobalTabSelected: ShowBoards(true); break;
    case kMsgTierTabSelected: ShowBoards(false); break;
    case kMsgLeaderboardProblem: return OnLeaderboardProblem(data);
    default: break;
    }
    return true;
}

// Sorts a loading problem into three cases: no record at all leaves the screen, a tolerable code
// is kept as a warning on the board, and any other code is reported as that board's failure.
bool PaloSceneBattlesLB::OnLeaderboardProblem(void* payload) {
    const auto* record = static_cast<NARC::GetBattleLeaderBoardCommand::WarningRecord*>(payload);
    if (!record) {
        // Returns to the cover flow and shows the no-internet popup. Nothing below runs, since
        // there is no record to read.
        PaloSceneManager::GetInstance()->RequestScene("CoverFlow", true);
        FervoPopUpManager::ShowNoInternetPopup();
        return false;
    }
    // The type is parsed from the response node when there is one, and otherwise taken from the
    // record. Every type other than global is treated as the tier board.
    const int32_t type = record->mNode ? BattleLeaderBoardManager::ParseLeaderboardType(record->mNode) : record->mLeaderboardType;
    const int32_t code = static_cast<int32_t>(record->mMessageCode);
    // Both boards are cast to their shared base so that the conditional has one type; a null board
    // stays null and is tested below.
    BattleLeaderboardBoard* board = type == BattleLeaderBoardManager::kGlobal ? static_cast<BattleLeaderboardBoard*>(mGlobalBoard)
                                                                              : static_cast<BattleLeaderboardBoard*>(mTierBoard);
    if (IsTolerableLeaderboardCode(code)) {
        // Stored before the message goes out, so a listener that looks at the board already finds
        // the new code.
        if (board) board->SetMessageCode(code);
        // Listeners get the response node here, which is null if the record carried none. The
        // failure message below sends the whole record instead.
        SendLeaderboardMessage(BattleLeaderBoardManager::kMsgLeaderboardWithWarning, record->mNode);
        return true;
    }
    SendLeaderboardMessage(type == BattleLeaderBoardManager::kGlobal ? kMsgGlobalBoardFailed : kMsgTierBoardFailed, payload);
    return true;
}

} // namespace Zazi::RivoriApp
