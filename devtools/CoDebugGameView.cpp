/*
 * Fills, lays out and runs a three-tab overlay of buttons over a running game. Init creates the
 * entries, Activate adds the tab buttons and the keyboard receiver, and Show and Hide switch the
 * message handlers and the game-time updates. A button press comes back as a message whose payload
 * is the action value; HandleMessage acts on the tab, finish and tournament values and ignores the
 * rest. Opening waits for the game to answer a pause request, and closing runs through the resume
 * message, so overlay and pause end together.
 */
#include "devtools/CoDebugGameView.h"

#include "app/KeyboardEventListener.h"
#include "game/core/EngineMessages.h"
#include "game/core/FervoFrenzy.h"
#include "game/fervo/FervoGameSession.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/FervoHelperManager.h"
#include "game/stats/ProfileGameSession.h"
#include "profile/player/StatsManager.h"
#include "profile/player/TournamentStatus.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"

#include <cstdio>

namespace Zazi::RivoriApp {

namespace {

// Tab indexes start at 0 while the tab action values start at 1, so action 3 selects tab 3 - 1 =
// 2, the wild cards.
constexpr int32_t kTabMain = 0;
constexpr int32_t kTabPresets = 1;
constexpr int32_t kTabWildCard = 2;
// The graphics kit's button sizes: small, wide, wider.
constexpr int32_t kSmall = 30;
constexpr int32_t kWide = 32;
constexpr int32_t kWider = 33;

constexpr const char* kTabCaptions[CoDebugGameView::kTabCount] = {"STRID_DEV_OVERLAY_TAB_MAIN", "STRID_DEV_OVERLAY_TAB_PRESETS",
                                                                  "STRID_DEV_OVERLAY_TAB_WILDCARD"};
constexpr const char* kNoPowerUp = "STRID_DEV_OVERLAY_NOPOWERUP";
constexpr const char* kFrenzyStartCaption = "STRID_DEV_OVERLAY_FRENZY_START";
constexpr const char* kFrenzyEndCaption = "STRID_DEV_OVERLAY_FRENZY_END";
constexpr const char* kResetMeterCaption = "STRID_DEV_OVERLAY_FRENZY_RESET";
constexpr const char* kFillMeterCaption = "STRID_DEV_OVERLAY_FRENZY_FILL";
constexpr const char* kGoldenMinoCaption = "STRID_DEV_OVERLAY_GOLDENMINO";

// The pieces by action value less 100 (Z, S, J, L, T, O, I), and the order they are laid out in.
constexpr const char* kPieceCaptions[7] = {"STRID_DEV_OVERLAY_PIECE_Z", "STRID_DEV_OVERLAY_PIECE_S", "STRID_DEV_OVERLAY_PIECE_J",
                                           "STRID_DEV_OVERLAY_PIECE_L", "STRID_DEV_OVERLAY_PIECE_T", "STRID_DEV_OVERLAY_PIECE_O",
                                           "STRID_DEV_OVERLAY_PIECE_I"};
// Each entry indexes mPieces, so the row reads I, T, S, Z, J, L, O. This changes the position
// alone: piece I, at index 6, still sends 100 + 6 = 106.
constexpr int32_t kPieceOrder[7] = {6, 4, 1, 0, 2, 3, 5};
constexpr const char* kPowerUpCaptions[3] = {"STRID_DEV_OVERLAY_POWERUP1", "STRID_DEV_OVERLAY_POWERUP2",
                                             "STRID_DEV_OVERLAY_POWERUP3"};
// +5, +30, -5, -30, time up, ten seconds left; laid out +5, +30, -30, -5, time up, ten left.
constexpr const char* kClockCaptions[6] = {"STRID_DEV_OVERLAY_TIME_PLUS5", "STRID_DEV_OVERLAY_TIME_PLUS30",
                                           "STRID_DEV_OVERLAY_TIME_MINUS5", "STRID_DEV_OVERLAY_TIME_MINUS30",
                                           "STRID_DEV_OVERLAY_TIME_UP", "STRID_DEV_OVERLAY_TIME_10LEFT"};
constexpr int32_t kClockOrder[6] = {0, 1, 3, 2, 4, 5};
constexpr const char* kTournamentCaptions[4] = {"STRID_DEV_OVERLAY_TOURNAMENT_SCOREUP", "STRID_DEV_OVERLAY_TOURNAMENT_SCOREDOWN",
                                                "STRID_DEV_OVERLAY_TOURNAMENT_TIEUP", "STRID_DEV_OVERLAY_TOURNAMENT_TIEDOWN"};
constexpr const char* kScoreCaptions[8] = {"STRID_DEV_OVERLAY_SCORE_100",  "STRID_DEV_OVERLAY_SCORE_1K",
                                           "STRID_DEV_OVERLAY_SCORE_5K",   "STRID_DEV_OVERLAY_SCORE_10K",
                                           "STRID_DEV_OVERLAY_SCORE_50K",  "STRID_DEV_OVERLAY_SCORE_100K",
                                           "STRID_DEV_OVERLAY_SCORE_500K", "STRID_DEV_OVERLAY_SCORE_1M"};
constexpr const char* kPresetCaptions[5] = {"STRID_DEV_OVERLAY_PRESET_ALLCLEAR", "STRID_DEV_OVERLAY_PRESET_RIVORIPLUS",
                                            "STRID_DEV_OVERLAY_PRESET_TSPINTRIPLE", "STRID_DEV_OVERLAY_PRESET_CASCADE",
                                            "STRID_DEV_OVERLAY_PRESET_TWOHOLECASCADE"};

// Without a message server the message is dropped silently, so callers need no check of their own.
void SendDebugGame(uint32_t id, void* data = nullptr) {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessageSend(id, data);
}

TournamentStatus* CurrentTournamentStatus() {
    return StatsManager::HasInstance() ? StatsManager::GetInstance()->GetCurrentTournamentStatus() : nullptr;
}

} // namespace

// Presses of the action buttons and the close button go out as game messages, which reach
// HandleMessage through the handlers that Subscribe adds.
CoDebugGameView::CoDebugGameView(VududaDezor::FervoFrenzy* frenzy) : mFrenzy(frenzy) {
    SetButtonMessageId(static_cast<int32_t>(kGameMsgDeveloperCommand));
    SetCloseMessageId(static_cast<int32_t>(kGameMsgResumeFromPause));
}

// Takes the view out of the message server, the game-time updates and the keyboard listener, which
// would otherwise be left with a pointer to a destroyed object. The listener may already be gone
// here, hence the HasInstance test.
CoDebugGameView::~CoDebugGameView() {
    Subscribe(false);
    if (IsRegistered()) Unregister();
    if (KeyboardEventListener::HasInstance() && KeyboardEventListener::GetInstance()->IsRegistered(this))
        KeyboardEventListener::GetInstance()->RemoveReceiver(this);
}

// Falls back to the no-power-up text for a negative id, a missing manager, an unknown id or a
// helper with an empty name, so the result is never blank.
kelvstl::string CoDebugGameView::WildCardName(int32_t powerUpId) {
    if (powerUpId >= 0 && FervoHelperManager::HasInstance()) {
        if (const VududaDezor::FervoHelper* helper = FervoHelperManager::GetInstance()->FindPowerUp(powerUpId))
            if (!helper->GetName().empty()) return helper->GetName();
    }
    return kelvstl::string(kNoPowerUp);
}

bool CoDebugGameView::Init() {
    // Action values are a base plus the array index, and the receivers depend on them: pieces take
    // 100 to 106, power-ups 107 to 109, the clock 111 to 116, the presets 117 to 121. A longer
    // array would run into the next range.
    for (int32_t value = 0; value < 7; ++value) AddButtonEntry(kTabMain, mPieces[value], kSmall, kPieceCaptions[value], 100 + value);
    for (int32_t slot = 0; slot < kPowerUpButtonCount; ++slot)
        AddButtonEntry(kTabMain, mPowerUps[slot], kWide, kPowerUpCaptions[slot], 107 + slot);
    AddButtonEntry(kTabMain, mGoldenMino, kWide, kGoldenMinoCaption, 110);
    for (int32_t i = 0; i < 6; ++i) AddButtonEntry(kTabMain, mClock[i], i < 4 ? kSmall : kWide, kClockCaptions[i], 111 + i);
    AddButtonEntry(kTabMain, mFrenzyStart, kWide, kFrenzyStartCaption, 122);
    AddButtonEntry(kTabMain, mFrenzyReset, kWide, kResetMeterCaption, 123);
    AddButtonEntry(kTabMain, mFrenzyOneToGo, kWide, "STRID_DEV_OVERLAY_FRENZY_ONETOGO", 124);
    AddButtonEntry(kTabMain, mFrenzyPlus, kSmall, "STRID_DEV_OVERLAY_PLUS", 125);
    AddButtonEntry(kTabMain, mFrenzyMinus, kSmall, "STRID_DEV_OVERLAY_MINUS", 126);
    AddButtonEntry(kTabMain, mClearHold, kWide, "STRID_DEV_OVERLAY_CLEARHOLD", 127);
    AddButtonEntry(kTabMain, mTriggerAll, kWide, "STRID_DEV_OVERLAY_TRIGGERALL", 128);
    AddButtonEntry(kTabMain, mFinishNow, kWide, "STRID_DEV_OVERLAY_FINISHNOW", kActionFinishNow);
    for (int32_t i = 0; i < 4; ++i)
        AddButtonEntry(kTabMain, mTournament[i], kWider, kTournamentCaptions[i], kActionTournamentScoreUp + i);
    for (int32_t i = 0; i < 8; ++i) AddButtonEntry(kTabMain, mScores[i], kSmall, kScoreCaptions[i], 131 + i);
    AddButtonEntry(kTabMain, mMultiplierPlus, kSmall, "STRID_DEV_OVERLAY_PLUS", 139);
    AddButtonEntry(kTabMain, mMultiplierMinus, kSmall, "STRID_DEV_OVERLAY_MINUS", 140);
    AddButtonEntry(kTabMain, mMultiplierReset, kWider, "STRID_DEV_OVERLAY_RESETMULTIPLIER", 141);
    for (int32_t i = 0; i < 5; ++i) AddButtonEntry(kTabPresets, mPresets[i], i == 4 ? kWider : kWide, kPresetCaptions[i], 117 + i);

    AddLabelEntry(kTabMain, mTournamentLabel, "STRID_DEV_OVERLAY_LABEL_TOURNAMENTS");
    AddLabelEntry(kTabMain, mTieBreakerValue, "STRID_DEV_OVERLAY_NOTIEBREAKER");
    AddLabelEntry(kTabMain, mSpawnLabel, "STRID_DEV_OVERLAY_LABEL_SPAWN");
    AddLabelEntry(kTabMain, mTimeLabel, "STRID_DEV_OVERLAY_LABEL_TIME");
    AddLabelEntry(kTabMain, mFrenzyLabel, "STRID_DEV_OVERLAY_LABEL_FRENZY");
    AddLabelEntry(kTabMain, mUtilLabel, "STRID_DEV_OVERLAY_LABEL_UTIL");
    AddLabelEntry(kTabMain, mScoreLabel, "STRID_DEV_OVERLAY_LABEL_SCORE");
    // The session's wild cards as the game began with them.
    VududaDezor::FervoGameSession* session = ProfileGameSession::Attach();
    // Without a session the id is -1, which WildCardName turns into the no-power-up text. The name
    // goes into a member first, so the pointer passed on stays valid after this pass of the loop.
    for (int32_t slot = 0; slot < kWildCardCount; ++slot) {
        mWildCardNames[slot] = WildCardName(session ? session->GetWildcardPowerUpId(slot) : -1);
        AddLabelEntry(kTabWildCard, mWildCards[slot], mWildCardNames[slot].c_str());
    }
    SetTabRows(kTabCount);
    CoDebugBaseView::Init();
    // The tab buttons do not go through AddButtonEntry, so this class creates, shows, hides and
    // releases them itself.
    for (UI::TextNineSliceButton& tab : mTabs) tab.CreatePieces(kButtonLayer, false, false);
    return true;
}

bool CoDebugGameView::Activate() {
    CoDebugBaseView::Activate();
    for (int32_t tab = 0; tab < kTabCount; ++tab) InitTabButton(mTabs[tab], kTabCaptions[tab], kActionMainTab + tab);
    LayoutFrame();
    // Keys are taken from activation on, not from Show, because the overlay key has to work while
    // the overlay is hidden. The test keeps a repeated activation from adding the view twice.
    if (!KeyboardEventListener::GetInstance()->IsRegistered(this)) KeyboardEventListener::GetInstance()->AddReceiver(this);
    return true;
}

bool CoDebugGameView::Deactivate() {
    if (KeyboardEventListener::HasInstance()) KeyboardEventListener::GetInstance()->RemoveReceiver(this);
    for (UI::TextNineSliceButton& tab : mTabs) tab.Release();
    return CoDebugBaseView::Deactivate();
}

bool CoDebugGameView::Release() {
    for (UI::TextNineSliceButton& tab : mTabs) tab.Release();
    return CoDebugBaseView::Release();
}

// The order of the calls sets the arrangement: NewRow takes the first button of a row and
// AddButton the ones that follow. ResetLayout comes first because this runs on each activation and
// must not build on the previous layout.
void CoDebugGameView::LayoutFrame() {
    ResetLayout();
    AddTabButton(mTabs[kTabMain]);
    AddLabel(mScoreLabel);
    NewRow(mScores[0]);
    for (int32_t i = 1; i < 8; ++i) AddButton(mScores[i]);
    NewRow(mMultiplierReset);
    AddButton(mMultiplierPlus);
    AddButton(mMultiplierMinus);

    AddLabel(mSpawnLabel);
    NewRow(mPieces[kPieceOrder[0]]);
    for (int32_t i = 1; i < 7; ++i) AddButton(mPieces[kPieceOrder[i]]);
    NewRow(mPowerUps[0]);
    AddButton(mPowerUps[1]);
    AddButton(mPowerUps[2]);
    AddButton(mGoldenMino);

    AddLabel(mTimeLabel);
    NewRow(mClock[kClockOrder[0]]);
    for (int32_t i = 1; i < 6; ++i) AddButton(mClock[kClockOrder[i]]);

    AddLabel(mFrenzyLabel);
    NewRow(mFrenzyStart);
    AddButton(mFrenzyReset);
    AddButton(mFrenzyOneToGo);
    AddButton(mFrenzyPlus);
    AddButton(mFrenzyMinus);

    AddLabel(mUtilLabel);
    NewRow(mClearHold);
    AddButton(mTriggerAll);
    AddButton(mFinishNow);

    AddLabel(mTournamentLabel);
    NewRow(mTournament[0]);
    AddButton(mTournament[1]);
    AddLabel(mTieBreakerValue);
    NewRow(mTournament[2]);
    AddButton(mTournament[3]);

    AddTabButton(mTabs[kTabPresets]);
    NewRow(mPresets[0]);
    AddButton(mPresets[1]);
    AddButton(mPresets[2]);
    NewRow(mPresets[3]);
    AddButton(mPresets[4]);

    AddTabButton(mTabs[kTabWildCard]);
    for (UI::Text& label : mWildCards) AddLabel(label);
    CoDebugBaseView::LayoutFrame();
}

// A call that asks for the present state returns at once, so handlers are not added twice and Hide
// followed by the destructor removes them once. The flag changes only after the handlers did;
// without a server it stays as it was.
void CoDebugGameView::Subscribe(bool on) {
    if (on == mSubscribed) return;
    Messaging::Server* server = GameFoundation::GameMessaging::GetServer();
    if (!server) return;
    if (on) {
        server->AddHandler(this, kGameMsgDeveloperCommand, false, 0);
        server->AddHandler(this, kGameMsgResumeFromPause, false, 0);
    } else {
        server->RemoveHandler(this, kGameMsgDeveloperCommand, Messaging::Server::kAnyPriority);
        server->RemoveHandler(this, kGameMsgResumeFromPause, Messaging::Server::kAnyPriority);
    }
    mSubscribed = on;
}

bool CoDebugGameView::Show() {
    if (!IsRegistered()) Register();
    // Forgets what the frenzy buttons last showed, so the next update writes both captions even if
    // the frenzy state is unchanged.
    mFrenzyLabelsSet = false;
    CoDebugBaseView::Show();
    Subscribe(true);
    for (UI::TextNineSliceButton& tab : mTabs) tab.SetVisible(true);
    // Selecting the current tab again colours the tab buttons and, on the main tab, rereads the
    // session, so power-ups gained since the last opening appear.
    SelectTab(GetCurrentTab());
    return true;
}

bool CoDebugGameView::Hide() {
    Subscribe(false);
    if (IsRegistered()) Unregister();
    for (UI::TextNineSliceButton& tab : mTabs) tab.SetVisible(false);
    return CoDebugBaseView::Hide();
}

void CoDebugGameView::SelectTab(int32_t tab) {
    for (int32_t index = 0; index < kTabCount; ++index) mTabs[index].SetBaseName(index == tab ? "greenButton" : "grayButton2");
    CoDebugBaseView::SelectTab(tab);
    // Runs after the base class has switched tabs, so that hiding the unused power-up buttons has
    // the last word on what is visible.
    if (tab == kTabMain) RefreshMainTab();
}

void CoDebugGameView::SetButtonText(UI::TextThreeSliceButton& button, const char* idOrName) {
    // A power-up's name is its key in the string file, as the menus show it.
    button.GetLabel().SetText(idOrName, false, -1.0f);
    button.LayoutLabel();
}

void CoDebugGameView::SetTieBreakerLabel(int32_t value) {
    // The longest value, -2147483648, takes 11 characters and a terminator, so 16 bytes hold every
    // int32_t.
    char text[16];
    std::snprintf(text, sizeof(text), "%d", static_cast<int>(value));
    mTieBreakerValue.SetText(text, true, -1.0f);
}

void CoDebugGameView::RefreshMainTab() {
    // The optional buttons are hidden before the session is looked up, so without a session none
    // of them stays visible from an earlier state.
    for (UI::TextThreeSliceButton& button : mPowerUps) button.SetVisible(false);
    mGoldenMino.SetVisible(false);
    VududaDezor::FervoGameSession* session = ProfileGameSession::Attach();
    if (!session) return;
    int32_t shown = 0;
    // Power-ups are packed into the first buttons, and the scan stops once three are shown. With
    // two power-ups and an empty slot between them, mPowerUps[0] and mPowerUps[1] show them and
    // mPowerUps[2] stays hidden.
    for (int32_t slot = 0; slot < VududaDezor::FervoGameSession::kPowerUpSlotCount && shown < kPowerUpButtonCount; ++slot) {
        const VududaDezor::FervoHelper* helper = session->GetPowerUpInSlot(slot);
        if (!helper || !helper->IsPowerUp()) continue;
        UI::TextThreeSliceButton& button = mPowerUps[shown++];
        button.SetVisible(true);
        SetButtonText(button, helper->GetName().c_str());
    }
    // Only the low byte counts: 1 shows the button, while 256 masks to 0 and leaves it hidden.
    if ((session->GetGoldGame() & 0xFF) != 0) {
        mGoldenMino.SetVisible(true);
        SetButtonText(mGoldenMino, kGoldenMinoCaption);
    }
    if (session->GetGameMode() == VududaDezor::FervoGameSession::kGameModeTournament) {
        if (TournamentStatus* status = CurrentTournamentStatus()) SetTieBreakerLabel(status->mCurrentMiniTargetScore);
    }
}

// Called on each game-time update, so it compares first and rewrites the captions only when the
// frenzy has started or stopped, or after Show has cleared the flag. A null frenzy counts as not
// running.
void CoDebugGameView::RefreshFrenzyLabels() {
    const bool running = mFrenzy && mFrenzy->IsActive();
    if (mFrenzyLabelsSet && running == mFrenzyShownRunning) return;
    mFrenzyLabelsSet = true;
    mFrenzyShownRunning = running;
    SetButtonText(mFrenzyStart, running ? kFrenzyEndCaption : kFrenzyStartCaption);
    SetButtonText(mFrenzyReset, running ? kFillMeterCaption : kResetMeterCaption);
}

bool CoDebugGameView::HandleMessage(unsigned int id, void* data) {
    // Other pauses are ignored: this only records the answer to the request that OpenOverGame is
    // sending at that moment.
    if (id == kGameMsgPaused) {
        if (mAwaitingPause) mPauseHeard = true;
        return false;
    }
    if (id == kGameMsgResumeFromPause) {
        // The game goes on: the overlay leaves, and the pause it asked for is over.
        if (IsOpen()) {
            // Reached only while the overlay is open, so a resume at another time sends no 402
            // from here.
            Close(false);
            SendDebugGame(kGameMsgPauseCleared);
        }
        return false;
    }
    if (id != kGameMsgDeveloperCommand) return CoDebugBaseView::HandleMessage(id, data);
    const int32_t value = RivoriCore::GetPayloadWordInt(data);
    switch (value) {
    case kActionMainTab:
    case kActionPresetsTab:
    case kActionWildCardTab: SelectTab(value - kActionMainTab); break;
    // Only the resume request is sent here; it comes back to this method as 403, which closes the
    // overlay.
    case kActionFinishNow: SendDebugGame(kGameMsgResumeFromPause); break;
    case kActionTournamentScoreUp:
    case kActionTournamentScoreDown:
        if (TournamentStatus* status = CurrentTournamentStatus()) status->AddScore(value == kActionTournamentScoreUp ? 100 : -100);
        break;
    case kActionTieBreakerUp:
    case kActionTieBreakerDown:
        if (TournamentStatus* status = CurrentTournamentStatus()) {
            status->mCurrentMiniTargetScore += value == kActionTieBreakerUp ? 1 : -1;
            SetTieBreakerLabel(status->mCurrentMiniTargetScore);
        }
        break;
    default: break;
    }
    return true;
}

// Asks the game to pause and opens only if it agrees. The answer has to arrive inside MessageSend:
// the handler and the waiting flag exist just for that call, so a later reply would go unheard and
// the overlay would stay closed.
bool CoDebugGameView::OpenOverGame() {
    if (!IsActivated() || !IsClosed()) return false;
    Messaging::Server* server = GameFoundation::GameMessaging::GetServer();
    if (!server) return false;
    // The game-play state answers the silent pause with 401 when it may pause now (not during
    // the pause menu, nor where pausing is forbidden): only then does the overlay open.
    mPauseHeard = false;
    // Both flags are set before the send, since HandleMessage runs during it; clearing mPauseHeard
    // drops the answer to an earlier attempt.
    mAwaitingPause = true;
    server->AddHandler(this, kGameMsgPaused, false, 0);
    server->MessageSend(kGameMsgSilentPause, nullptr);
    server->RemoveHandler(this, kGameMsgPaused, Messaging::Server::kAnyPriority);
    mAwaitingPause = false;
    if (!mPauseHeard) return false;
    Open();
    return true;
}

// With the overlay open, the key does not call Close but sends 403, the same message as the close
// button, so HandleMessage both closes the overlay and ends the pause.
void CoDebugGameView::OnKeyDown(int32_t key) {
    if (key != kOverlayKey) return;
    if (IsOpen()) SendDebugGame(kGameMsgResumeFromPause);
    else OpenOverGame();
}

} // namespace Zazi::RivoriApp
