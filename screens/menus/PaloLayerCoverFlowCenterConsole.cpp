/*
 * Turns messages, taps and stored flags into the look of the main menu's middle section. Attaching
 * subscribes to the message list, sets the badges and buttons from stored flags, unlocks and
 * maintenance state, and queues server commands; later messages pass through HandleMessage to the
 * same small setters. A badge has two records: a member for what is shown now, and a
 * DeviceSettings flag that the next attach reads. Expand and collapse report their end through
 * OnAnimationFinished, whose messages the menu's transition relies on. LoadMembers has to come
 * first, since the setters pass over widgets that are still null.
 */
#include "screens/menus/PaloLayerCoverFlowCenterConsole.h"

#include "app/KillSwitches.h"
#include "app/TextFormatting.h"
#include "data/json/JsonUtil.h"
#include "game/fervo/FervoGameSession.h"
#include "game/stats/ProfileGameSession.h"
#include "palo/timeline/ActionTimeline.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/Text.h"
#include "profile/player/PlayerWalletCounters.h"
#include "screens/framework/BubbleNotificationManager.h"
#include "screens/framework/IPaloBubbleButton.h"
#include "screens/framework/PaloLayerGenericSizeTweener.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/menus/MenuScreenSupport.h"
#include "server/AppEngineCommandSweeper.h"
#include "server/CommandManager.h"
#include "server/GetAllBattlesCommand.h"
#include "server/GetPlayerProfileCommand.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"

#include <cstdint>

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloLayerCoverFlowCenterConsole);

namespace Menu = MenuScreenSupport;

namespace {

// RegisterMessages walks this one list both to subscribe and to unsubscribe, so an id added here
// is also dropped when the view hides. A new id needs its case in HandleMessage as well.
constexpr unsigned int kConsoleMessages[] = {
    PaloLayerCoverFlowCenterConsole::kMsgConsole,           PaloLayerCoverFlowCenterConsole::kMsgEnergyChanged,
    PaloLayerCoverFlowCenterConsole::kMsgLeaderboardSlideOut, PaloLayerCoverFlowCenterConsole::kMsgLeaderboardSlideIn,
    PaloLayerCoverFlowCenterConsole::kMsgBattleMaintenanceChanged, PaloLayerCoverFlowCenterConsole::kMsgConnectionLost,
    PaloLayerCoverFlowCenterConsole::kMsgConnectionBack,    PaloLayerCoverFlowCenterConsole::kMsgProfileReplaced,
    PaloLayerCoverFlowCenterConsole::kMsgRecordKept,    PaloLayerCoverFlowCenterConsole::kMsgBubbleNotifications};

// Without a sweeper the answer is true, so callers go on to ask for a sweep; a sweeper on an
// interval of its own is not hurried.
bool ConsoleSweeperUsesDefaultInterval() {
    return !NARC::AppEngineCommandSweeper::HasInstance() || NARC::AppEngineCommandSweeper::GetInstance()->UsesDefaultInterval();
}

void ConsoleSweepNow() {
    if (NARC::CommandManager::HasInstance()) NARC::CommandManager::GetInstance()->SweepNow();
}

} // namespace

bool PaloLayerCoverFlowCenterConsole::IsRegistered() {
    // The console's members include size tweeners, so its own reader is not enough: the tweener's
    // reader must be registered too.
    return !sPaloScreenReaderEntry_PaloLayerCoverFlowCenterConsole.className.empty() && PaloLayerGenericSizeTweener::IsReaderRegistered();
}

void PaloLayerCoverFlowCenterConsole::LoadMembers() {
    mButtonPlay = FindMember<palo2d::ui::Button>("Button_Play");
    mButtonBattlesLeaderboard = FindMember<palo2d::ui::Button>("Button_BattlesLeaderboard");
    mTextEnergy = FindMember<palo2d::ui::Text>("Text_EnergyValue");
    mTextTrophies = FindMember<palo2d::ui::Text>("Text_TrophyValue");
    // The badge is looked up as a child of the leaderboard button, so a missing button means no
    // badge. The cast gives null for a node of another type, and Refresh then skips the badge.
    mTierChangeBadge = mButtonBattlesLeaderboard ? dynamic_cast<PaloLayerGenericSizeTweener*>(
                                                       mButtonBattlesLeaderboard->getChildByName("FileNode_TierSubTierChangeNotification"))
                                                 : nullptr;
    mBattleButton = getChildByName("FileNode_BattleButton");
    mTournamentButton = getChildByName("FileNode_TournamentButton");
    mLeaderboard = getChildByName("ProjectNode_Leaderboard");
    mTrophyArrow = FindMember<PaloLayerGenericSizeTweener>("FileNode_UpDownTweener");
    // IsAnimating and PlayConsoleAnimation both work on this timeline.
    LoadTimeline(kSceneFile);
}

void PaloLayerCoverFlowCenterConsole::AttachToScene() {
    // Subscribing comes before the commands below are queued, so that the console is already
    // listening when messages follow from them.
    RegisterMessages(true);
    // The stored flag speaks until a notification message (818) arrives. Maintenance hides the
    // badge without clearing the flag: with the flag set and battles unlocked but in maintenance,
    // the badge is off now and can return at an attach after maintenance.
    SetBattleBadge(Menu::ReadBool(u"DeviceSettings.HasNewBattleNotification", false) && Menu::IsUnlocked(kUnlockBattles) &&
                   !BattlesInMaintenance());
    SetTournamentBadge(Menu::ReadBool(u"DeviceSettings.HasNewTournamentNotification", false) && Menu::IsUnlocked(kUnlockTournaments));
    if (NARC::CommandManager::HasInstance()) {
        NARC::CommandManager* commands = NARC::CommandManager::GetInstance();
        commands->CreateAndAddCommand(NARC::FindBubbleNotificationsCommand::kTypeId);
        commands->CreateAndAddCommand(NARC::GetKillSwitchDetailsCommand::kTypeId);
        commands->SweepNow();
    }
    if (mLeaderboard) mLeaderboard->setVisible(Menu::IsUnlocked(kUnlockLeaderboard));
    ShowBattlesLeaderboardButton(Menu::IsUnlocked(kUnlockBattles) && !BattlesInMaintenance());
}

void PaloLayerCoverFlowCenterConsole::OnViewHidden() { RegisterMessages(false); }

void PaloLayerCoverFlowCenterConsole::OnViewUnload() {
    mButtonPlay = nullptr;
    mBattleButton = mTournamentButton = nullptr;
    mTrophyArrow = nullptr;
    PaloScreenWidget::OnViewUnload();
}

void PaloLayerCoverFlowCenterConsole::RegisterMessages(bool subscribe) {
    for (unsigned int id : kConsoleMessages) {
        if (subscribe) Menu::Subscribe(this, {id});
        else Menu::Unsubscribe(this, id);
    }
}

// No timeline counts as not animating, so a console without one still takes taps.
bool PaloLayerCoverFlowCenterConsole::IsAnimating() const { return GetTimeline() && GetTimeline()->isPlaying(); }

bool PaloLayerCoverFlowCenterConsole::BattlesInMaintenance() {
    // Without a kill-switch instance battles count as open.
    return KillSwitches::HasInstance() && KillSwitches::GetInstance()->IsMaintenanceMode(KillSwitches::kFeatureBattles);
}

bool PaloLayerCoverFlowCenterConsole::IsTierChangeDue() {
    return BubbleNotificationManager::HasInstance() && BubbleNotificationManager::GetInstance()->HasBattlesBubble();
}

void PaloLayerCoverFlowCenterConsole::Refresh() {
    if (mTextTrophies) {
        mTextTrophies->setString(PaloSceneHelpers::FormatNumberWithSeparator(PlayerWalletCounters::GetInstance()->GetTrophies(), 1), true);
    }
    PaloSceneHelpers::ShowTrophyChangeArrow(mTrophyArrow);
    RefreshEnergy();
    // The badge is only started here; nothing in this method stops it when no tier change is due.
    if (mTierChangeBadge && IsTierChangeDue()) mTierChangeBadge->Play(0);
}

void PaloLayerCoverFlowCenterConsole::RefreshEnergy() {
    if (!mTextEnergy) return;
    PlayerWalletCounters* wallet = PlayerWalletCounters::GetInstance();
    // With 5 energy of a maximum of 30 this reads "5/30". Both numbers are formatted first, which
    // is why the template takes strings.
    mTextEnergy->setString(FormatCheckedTemplate(nullptr, "%s/%s", {PaloSceneHelpers::FormatNumberWithSeparator(wallet->GetEnergy(), 1),
                                                                        PaloSceneHelpers::FormatNumberWithSeparator(wallet->GetEnergyMax(), 1)}), true);
}

void PaloLayerCoverFlowCenterConsole::SetBattleBadge(bool on) {
    mBattleBadge = on;
    // The cast goes from a plain node to the bubble interface. When the entry is null or has no
    // bubble, mBattleBadge still records the state for IsBattleBadgeOn.
    if (auto* entry = dynamic_cast<IPaloBubbleButton*>(mBattleButton)) entry->ShowBubble(on);
}

void PaloLayerCoverFlowCenterConsole::SetTournamentBadge(bool on) {
    mTournamentBadge = on;
    if (auto* button = dynamic_cast<IPaloBubbleButton*>(mTournamentButton)) button->ShowBubble(on);
}

void PaloLayerCoverFlowCenterConsole::ShowBattlesLeaderboardButton(bool visible) {
    if (mButtonBattlesLeaderboard) mButtonBattlesLeaderboard->setVisible(visible);
}

void PaloLayerCoverFlowCenterConsole::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    if (sender && type == palo2d::ui::Widget::TouchEventType::ENDED) {
        // A tap while the menu is on its way in or out would start a second road from the
        // first's middle: it is dropped.
        PaloSceneManager* scenes = PaloSceneManager::GetInstance();
        // Three things can make the menu busy: the console's own timeline, a scene transition, and
        // a state switch in any phase other than 0. A busy tap still reaches the base class below.
        const bool busy = IsAnimating() || scenes->IsTransitionBusy() || scenes->GetStateSwitchPhase() != 0;
        if (!busy && sender == mButtonPlay) {
            // The mode is set before the view change so that the next view finds it in place. With
            // no session to attach to, the power-up view is opened all the same.
            if (VududaDezor::FervoGameSession* session = ProfileGameSession::Attach()) {
                session->SetGameMode(VududaDezor::FervoGameSession::kGameModeSinglePlayer);
            }
            Menu::PostViewChange(kPowerUpSelectionView);
        } else if (!busy && sender == mButtonBattlesLeaderboard) {
            // Both conditions are needed for the tier page: a player with a tier change due but
            // without that unlock goes to the leaderboard, as does one with the unlock and no
            // change.
            if (IsTierChangeDue() && Menu::IsUnlocked(kUnlockTierInfo)) {
                scenes->ChangeScene("BattlesTierInfo", true);
                if (RivoriTelemetryCoordinator::HasInstance()) RivoriTelemetryCoordinator::GetInstance()->LogScreenAction("Tier Info", "Cover Flow");
            } else {
                Menu::PostViewChange(kBattlesLeaderboardView);
            }
        }
    }
    PaloScreenWidget::OnTouch(sender, type);
}

// Plays one of the timeline's animations. With armFinished its end is passed to
// OnAnimationFinished; the leaderboard slides pass false, as no one is told of their end.
void PaloLayerCoverFlowCenterConsole::PlayConsoleAnimation(const char* name, bool armFinished) {
    palostudio::timeline::ActionTimeline* timeline = GetTimeline();
    if (!PlayAnimation(name, 0)) {
        // The menu's transition waits for the collapse: without it the collapse is over at once.
        if (armFinished && kelvstl::string(name) == kCollapseAnimation) OnAnimationFinished(name);
        return;
    }
    if (!armFinished) return;
    // The finished callback runs after this call has returned, so it holds its own copy of the
    // name instead of the caller's pointer.
    const kelvstl::string played = name;
    timeline->setAnimationStartedCallback([](kelvstl::string) {});
    timeline->setAnimationFinishedCallback([this, played](kelvstl::string) { OnAnimationFinished(played); });
}

void PaloLayerCoverFlowCenterConsole::OnAnimationFinished(const kelvstl::string& name) {
    if (name == kExpandAnimation) {
        Menu::Send(kMsgConsoleExpanded);
        Menu::Post(kMsgMarketingPoint);
    } else if (name == kCollapseAnimation) {
        Menu::Send(kMsgConsoleCollapsed);
    }
    // Checked after expand and collapse alike, since battles or the connection may have gone while
    // the animation ran. It can only hide the button; showing it is left to the attach, profile
    // and connection handlers.
    if (BattlesInMaintenance() || !Menu::IsOnline()) ShowBattlesLeaderboardButton(false);
}

// Brings badges, button and stored flags in line with the unlocks of the record now held. For
// example, with battles unlocked and tournaments locked while online, the leaderboard button shows
// unless in maintenance, the tournament flag is cleared and saved with its badge off, and the
// battle badge stays as it was.
void PaloLayerCoverFlowCenterConsole::OnProfileReplaced() {
    // Offline the badges go dark but the stored flags are kept, so a notice is not lost and can
    // show again at a later attach.
    if (!Menu::IsOnline()) {
        SetBattleBadge(false);
        SetTournamentBadge(false);
        return;
    }
    const bool battles = Menu::IsUnlocked(kUnlockBattles);
    const bool tournaments = Menu::IsUnlocked(kUnlockTournaments);
    ShowBattlesLeaderboardButton(battles && !BattlesInMaintenance());
    if ((battles || tournaments) && ConsoleSweeperUsesDefaultInterval()) ConsoleSweepNow();
    if (!battles) {
        // Clearing the badge alone would not last: AttachToScene reads this flag, and an old
        // notice would come back once battles were unlocked.
        Menu::WriteBool(u"DeviceSettings.HasNewBattleNotification", false);
        Menu::SaveContainer(u"DeviceSettings");
        SetBattleBadge(false);
    }
    if (!tournaments) {
        Menu::WriteBool(u"DeviceSettings.HasNewTournamentNotification", false);
        Menu::SaveContainer(u"DeviceSettings");
        SetTournamentBadge(false);
    }
}

void PaloLayerCoverFlowCenterConsole::OnBubbleNotifications(void* data) {
    namespace JsonUtil = GameFoundation::JsonUtil;
    auto* answer = static_cast<Json::JsonDomNode*>(data);
    bool battle = false;
    bool tourney = false;
    // A null answer leaves both values false: the battle badge keeps its state, while the
    // tournament badge and its flag are switched off.
    if (answer) {
        JsonUtil::GetBool(JsonUtil::GetMember(answer, "battleNotification"), battle);
        JsonUtil::GetBool(JsonUtil::GetMember(answer, "tourneyNotification"), tourney);
    }
    // The battle badge is only ever switched on here; the tournament one follows the answer.
    if (battle && !Menu::ReadBool(u"DeviceSettings.HasNewBattleNotification", false)) {
        Menu::WriteBool(u"DeviceSettings.HasNewBattleNotification", true);
        SetBattleBadge(true);
    }
    // The unlock is part of the stored value too, so a notice that comes while tournaments are
    // locked is not kept for later.
    const bool tournament = tourney && Menu::IsUnlocked(kUnlockTournaments);
    SetTournamentBadge(tournament);
    Menu::WriteBool(u"DeviceSettings.HasNewTournamentNotification", tournament);
}

bool PaloLayerCoverFlowCenterConsole::HandleMessage(unsigned int id, void* data) {
    switch (id) {
    case kMsgConnectionBack:
        ShowBattlesLeaderboardButton(Menu::IsUnlocked(kUnlockBattles));
        if (ConsoleSweeperUsesDefaultInterval()) ConsoleSweepNow();
        break;
    case kMsgConnectionLost:
        SetBattleBadge(false);
        SetTournamentBadge(false);
        ShowBattlesLeaderboardButton(false);
        break;
    case kMsgProfileReplaced:
    case kMsgRecordKept: OnProfileReplaced(); break;
    case kMsgBubbleNotifications: OnBubbleNotifications(data); break;
    case kMsgEnergyChanged: RefreshEnergy(); break;
    case kMsgBattleMaintenanceChanged:
        // Only the start of maintenance is acted on. Once it is over, the button returns with the
        // next attach, profile message or regained connection.
        if (BattlesInMaintenance()) {
            ShowBattlesLeaderboardButton(false);
            SetBattleBadge(false);
        }
        break;
    case kMsgConsole: {
        // The payload is a number carried in the pointer and must not be dereferenced. Since
        // kExpand is 0, a null payload means expand; a number other than 0 or 1 does nothing.
        const auto payload = reinterpret_cast<intptr_t>(data);
        if (payload == kExpand) PlayConsoleAnimation(kExpandAnimation, true);
        else if (payload == kCollapse) PlayConsoleAnimation(kCollapseAnimation, true);
        break;
    }
    case kMsgLeaderboardSlideOut: PlayConsoleAnimation(kLeaderboardSlideOut, false); break;
    case kMsgLeaderboardSlideIn: PlayConsoleAnimation(kLeaderboardSlideIn, false); break;
    default: break;
    }
    return true;
}

} // namespace Zazi::RivoriApp
