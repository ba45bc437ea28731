/*
 * Turns taps on a developer menu into changes of the player's profile, messages and server
 * requests. LoadMembers finds the widgets by name and keeps their pointers; a released touch then
 * goes through HandleButton, which compares the sender with those pointers and calls the matching
 * cheat. The debug check box and the board button use click listeners of their own. A friend
 * battle takes two steps: StartFriendBattle queues a request, and the answer comes back as a
 * message, handled while the view is shown, that stores the shared ActiveBattle, which
 * ShowBattleDebug also reads.
 */
#include "devtools/PaloSceneCheatMenu.h"

#include "app/TextFormatting.h"
#include "app/UtilityFunctions.h"
#include "audio/AudioSettings.h"
#include "data/json/JsonUtil.h"
#include "devtools/LastGameReplay.h"
#include "game/core/GameSession.h"
#include "game/fervo/FervoGameSession.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/FervoHelperManager.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/CheckButton.h"
#include "palo/widgets/Text.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/PlayerCommand.h"
#include "profile/player/PlayerWalletCounters.h"
#include "profile/player/StatsManager.h"
#include "profile/player/TimeManager.h"
#include "profile/player/UserProfile.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageRC.h"
#include "runtime/MessageServer.h"
#include "screens/battles/Battle.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "server/CommandManager.h"
#include "server/GetAllBattlesCommand.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloSceneCheatMenu);

namespace {

// The statistics event a level change reports, with the new level number.
constexpr int32_t kStatLevelReached = 24;
// The game mode of a battle, and the screen a friend battle starts on.
constexpr int32_t kCheatMenuBattleMode = 3;
constexpr const char* kCheatMenuPowerUpSelection = "PUSelection";

// The data pointer is passed on as it is. Some callers give the address of a local variable, so a
// handler must not keep it after the send. Without a server the message is dropped.
void SendCheatMenuMessage(unsigned int id, void* data = nullptr) {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessageSend(id, data);
}

// Null until there is a user profile, so the callers test the result before using it.
NetworkUserProfile* CheatMenuPlayer() {
    UserProfile* profile = UserProfile::GetInstance();
    return profile ? profile->GetNetworkUserProfile() : nullptr;
}

void SaveCheatMenuChange() {
    if (UserProfile* profile = UserProfile::GetInstance()) profile->SaveSettings();
}

// The counters are refreshed before the message goes out, so that a handler reading them finds the
// new amounts.
void RefreshWallet() {
    PlayerWalletCounters::GetInstance()->Refresh();
    SendCheatMenuMessage(PaloSceneCheatMenu::kMsgWalletChanged);
}

} // namespace

bool PaloSceneCheatMenu::IsRegistered() { return !sPaloScreenReaderEntry_PaloSceneCheatMenu.className.empty(); }

void PaloSceneCheatMenu::LoadMembers() {
    mCoins10K = FindMember<palo2d::ui::Button>("Button_Coin_10K");
    mCoins50K = FindMember<palo2d::ui::Button>("Button_Coin_50K");
    mCoinsReset = FindMember<palo2d::ui::Button>("Button_Coins_Reset");
    mSecondHold = FindMember<palo2d::ui::Button>("Button_2ndHold");
    mFutureSight = FindMember<palo2d::ui::Button>("Button_Future_Sight");
    mSpins1 = FindMember<palo2d::ui::Button>("Button_Spin+1");
    mSpins5 = FindMember<palo2d::ui::Button>("Button_Spin+5");
    mSpins10 = FindMember<palo2d::ui::Button>("Button_Spin+10");
    mSpinsReset = FindMember<palo2d::ui::Button>("Button_Spin_Reset");
    mEnergyUp = FindMember<palo2d::ui::Button>("Button_Energy+1");
    mEnergyDown = FindMember<palo2d::ui::Button>("Button_Energy-1");
    mEnergyFill = FindMember<palo2d::ui::Button>("Button_Energy_Fill");
    mLevelUp = FindMember<palo2d::ui::Button>("Button_Level+1");
    mNextLevelMinus1 = FindMember<palo2d::ui::Button>("Button_Next_Level-1");
    mUnlockPowerUps = FindMember<palo2d::ui::Button>("Button_UnlockPowerups");
    mWatch = FindMember<palo2d::ui::Button>("Watch");
    mMine = FindMember<palo2d::ui::Button>("Mine");
    mClear = FindMember<palo2d::ui::Button>("Clear");
    mPlayerId = FindMember<palo2d::ui::Text>("RivoriID");
    // Music buttons are numbered from 1 in the scene and from 0 in the array: mMusic[0] is
    // "Button_BGM1".
    for (int32_t i = 0; i < 5; ++i) {
        char name[16];
        std::snprintf(name, sizeof(name), "Button_BGM%d", i + 1);
        mMusic[i] = FindMember<palo2d::ui::Button>(name);
    }
    mMusicUp = FindMember<palo2d::ui::Button>("Button_Music_Plus");
    mMusicDown = FindMember<palo2d::ui::Button>("Button_Music_Minus");
    mSoundUp = FindMember<palo2d::ui::Button>("Button_SFX_Plus");
    mSoundDown = FindMember<palo2d::ui::Button>("Button_SFX_Minus");
    mMusicLabel = FindMember<palo2d::ui::Text>("Text_Music");
    mSoundLabel = FindMember<palo2d::ui::Text>("Text_SFX");
    mWatchLast = FindMember<palo2d::ui::Button>("Button_WatchLast");
    for (int32_t digit = 0; digit < 10; ++digit) {
        char name[16];
        std::snprintf(name, sizeof(name), "Button_%d", digit);
        mDigits[digit] = FindMember<palo2d::ui::Button>(name);
    }
    mPrizeId = FindMember<palo2d::ui::Text>("prizelogicText");
    mDebugHud = FindMember<palo2d::ui::CheckBox>("CheckBox_DebugHUD");
    mBattleDebug = FindMember<palo2d::ui::Button>("Button_BattleDebug");
    LoadFriendBattleAndBoardMembers();
    mGamesPlayed6 = FindMember<palo2d::ui::Button>("Button_Games+6");
    mLevel5 = FindMember<palo2d::ui::Button>("Button_Level5");
    mOnlineUnlocks = FindMember<palo2d::ui::Button>("Button_OnlineUnlocks");
    SetId("");
    if (mDebugHud) {
        // The overlay may already be open when this menu loads, so the box starts from the
        // overlay's real state.
        mDebugHud->setSelected(PaloSceneManager::GetInstance()->IsViewVisible(kDebugMenuView));
        mDebugHud->addClickEventListener([this](palo2d::Ref*) {
            PaloSceneManager* scenes = PaloSceneManager::GetInstance();
            if (mDebugHud->isSelected()) scenes->OpenView(kDebugMenuView, nullptr);
            else scenes->CloseView(kDebugMenuView);
        });
    }
}

void PaloSceneCheatMenu::OnViewShown() {
    // Paired with OnViewHidden: the menu handles the friend battle's answers only between the two
    // calls.
    SubscribeFriendBattle(true);
    RefreshVolumeLabels();
    if (mPrizeId) {
        NetworkUserProfile* player = CheatMenuPlayer();
        // The id is put into Base64 for display; with no player an empty string is encoded
        // instead.
        kelvstl::string encoded;
        Base64Encode(encoded, player ? player->GetRivoriId() : kelvstl::string());
        mPrizeId->setString(
            FormatCheckedTemplate("STRID_DEV_CHEATMENU_PRIZEID", "Encrypted ID for PrizeLogic : %s", {encoded}), true);
    }
}

void PaloSceneCheatMenu::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    if (type != palo2d::ui::Widget::TouchEventType::ENDED) return;
    HandleButton(sender);
    PaloScreenWidgetBase::OnTouch(sender, type);
}

void PaloSceneCheatMenu::HandleButton(palo2d::Ref* sender) {
    // A null sender must stop here: it would equal the pointer of any button the scene file lacks
    // and run that button's cheat.
    if (!sender) return;
    NetworkUserProfile* player = CheatMenuPlayer();
    if (!player) return;
    if (sender == mCoins10K) AddCoins(10000);
    else if (sender == mCoins50K) AddCoins(50000);
    else if (sender == mCoinsReset) AddCoins(-player->CoinCount());
    else if (sender == mSecondHold) ToggleUnlock(kSecondHoldUnlock);
    else if (sender == mFutureSight) ToggleUnlock(kFutureSightUnlock);
    else if (sender == mSpins1) AddSpins(1);
    else if (sender == mSpins5) AddSpins(5);
    else if (sender == mSpins10) AddSpins(10);
    else if (sender == mSpinsReset) AddSpins(-player->GetSpins());
    else if (sender == mEnergyUp || sender == mEnergyDown) {
        // One tap moves the gold rush games and the energy together, by the same step.
        const int32_t delta = sender == mEnergyUp ? 1 : -1;
        player->AddGoldRushGames(delta);
        AddEnergy(delta);
    } else if (sender == mEnergyFill) {
        // Adds just what is missing: 3 of 5 gives 2. The lower bound of 0 keeps energy above the
        // maximum from being cut, as 7 of 5 would otherwise give -2.
        AddEnergy(std::max(0, player->GetEnergyMax() - player->GetPlayerDataEnergy()));
    } else if (sender == mLevelUp) AddLevels(1);
    else if (sender == mNextLevelMinus1) AddLevels(0);
    else if (sender == mUnlockPowerUps) UnlockAllHelpers();
    else if (sender == mClear) SetId("");
    else if (sender == mMine) SetId(player->GetRivoriId());
    else if (sender == mWatch) {
        // The backend's answer opens the watched game; offline the profile says so.
        if (mPlayerId && !mPlayerId->getString().empty())
            player->RequestGameData(mPlayerId->getString(), "debug", "", true);
    } else if (sender == mMusicUp || sender == mMusicDown) {
        // Asks for a volume one step away without limiting it here. The labels are read back after
        // the send, so they show the volume that is really set.
        int32_t volume = GetMusicVolume() + (sender == mMusicUp ? 1 : -1);
        SendCheatMenuMessage(kMsgSetMusicVolume, &volume);
        RefreshVolumeLabels();
    } else if (sender == mSoundUp || sender == mSoundDown) {
        int32_t volume = GetSoundVolume() + (sender == mSoundUp ? 1 : -1);
        SendCheatMenuMessage(kMsgSetSoundVolume, &volume);
        RefreshVolumeLabels();
    } else if (sender == mWatchLast) ReplayLastGame(1);
    else if (sender == mBattleDebug) ShowBattleDebug();
    else if (sender == mFriendBattle) StartFriendBattle();
    else if (sender == mGamesPlayed6) AddGamesPlayed(6);
    else if (sender == mLevel5) ReachLevel(5);
    else if (sender == mOnlineUnlocks) UnlockOnlineScreens();
    else {
        // Reached when no named button matched: the sender is now looked for among the music
        // buttons, then the digits. The message carries the track number from 1 to 5, not the
        // array index.
        for (int32_t i = 0; i < 5; ++i) {
            if (sender != mMusic[i]) continue;
            int32_t track = i + 1;
            SendCheatMenuMessage(kMsgPlayMenuMusic, &track);
            return;
        }
        for (int32_t digit = 0; digit < 10; ++digit) {
            if (sender != mDigits[digit] || !mPlayerId) continue;
            char text[4];
            std::snprintf(text, sizeof(text), "%d", digit);
            // Digits are appended as text, so 4 then 2 gives "42" and leading zeros are kept. No
            // length limit is applied here.
            SetId(mPlayerId->getString() + text);
            return;
        }
    }
}

void PaloSceneCheatMenu::AddCoins(int32_t amount) {
    NetworkUserProfile* player = CheatMenuPlayer();
    if (!player) return;
    const int32_t coins = player->CoinCount();
    // Past this test the room left under the cap is 0 or more, so limiting a credit can't turn it
    // into a debit. At exactly the cap a credit becomes 0. Negative amounts, as the reset sends,
    // skip the limit.
    if (coins > NetworkUserProfile::kMaxCoins) return;
    // The wallet holds at most its cap: a credit stops there.
    if (amount > 0) amount = std::min(amount, NetworkUserProfile::kMaxCoins - coins);
    player->AddCoins(amount, kReasonCheat, "");
    SaveCheatMenuChange();
    RefreshWallet();
}

// The same button gives and takes the item, depending on whether the player holds it at that
// moment.
void PaloSceneCheatMenu::ToggleUnlock(int32_t itemId) {
    NetworkUserProfile* player = CheatMenuPlayer();
    if (!player) return;
    if (player->IsUnlocked(itemId)) player->RemoveUnlock(itemId);
    else player->AddUnlock(itemId);
    SaveCheatMenuChange();
}

// A negative count takes spins away; the reset button passes the whole balance negated.
void PaloSceneCheatMenu::AddSpins(int32_t count) {
    NetworkUserProfile* player = CheatMenuPlayer();
    if (!player) return;
    player->AddSpins(count);
    SaveCheatMenuChange();
}

void PaloSceneCheatMenu::AddEnergy(int32_t delta) {
    NetworkUserProfile* player = CheatMenuPlayer();
    if (!player) return;
    player->AddEnergy(delta);
    PlayerWalletCounters::GetInstance()->RefreshEnergy();
}

// Raises the player by count levels, then leaves the XP one point short of the next. With 400 XP
// and a threshold of 1000, count 0 adds 599; count 1 adds 600 to reach the level, reads the new
// threshold and stops one short of that. This is why the "Next_Level-1" button passes 0.
void PaloSceneCheatMenu::AddLevels(int32_t count) {
    NetworkUserProfile* player = CheatMenuPlayer();
    if (!player) return;
    int32_t toNext = player->GetXpToNextLevel();
    for (int32_t i = 0; i < count; ++i) {
        player->AddXp(toNext - player->GetCurrentXp(), kReasonCheat);
        // The level index itself travels in the pointer argument. A handler must cast it back to
        // an integer and not follow it, unlike the volume messages, which carry an address.
        SendCheatMenuMessage(kMsgLevelReached, reinterpret_cast<void*>(static_cast<intptr_t>(player->GetLevelIndex())));
        UserProfile::GetInstance()->SetLastRankUpTime(TimeManager::GetServerTime());
        // The threshold changes with the level and must be read again, or the next round would
        // count towards the one already reached.
        toNext = player->GetXpToNextLevel();
    }
    player->AddXp(toNext - player->GetCurrentXp() - 1, kReasonCheat);
    // The event takes the level number, one above the zero-based index: index 4 is reported as
    // level 5. It is sent once per call, however many levels were gained.
    if (StatsManager::HasInstance()) StatsManager::GetInstance()->OnTournamentEvent(kStatLevelReached, player->GetLevelIndex() + 1);
    SendCheatMenuMessage(kMsgLevelChanged);
    RefreshWallet();
}

void PaloSceneCheatMenu::UnlockAllHelpers() {
    NetworkUserProfile* player = CheatMenuPlayer();
    FervoHelperManager* helpers = FervoHelperManager::GetInstance();
    if (!player || !helpers) return;
    for (int32_t i = 0; i < helpers->GetCount(); ++i) {
        // Empty places in the helper list are skipped; the unlock is stored under the helper's own
        // id, not its position.
        if (VududaDezor::FervoHelper* helper = helpers->GetAt(i)) player->AddUnlock(helper->GetUId());
    }
    SaveCheatMenuChange();
}

void PaloSceneCheatMenu::ReplayLastGame(int32_t replayMode) {
    // A missing session, or one of another type, gives null and is treated below like a missing
    // record.
    auto* session = dynamic_cast<VududaDezor::FervoGameSession*>(UserProfile::GetInstance()->GetGameSession());
    // The full name is needed: inside this class the plain name finds the member function, which
    // hides the free one. Only the no-record result changes the button's title; a refused record
    // leaves it alone.
    const LastGameReplay result = session ? Zazi::RivoriApp::ReplayLastGame(*session, replayMode) : LastGameReplay::kNoRecord;
    if (result == LastGameReplay::kNoRecord && mWatchLast)
        mWatchLast->setTitleText(kNoLastGameTitle);
}

void PaloSceneCheatMenu::ShowBattleDebug() {
    if (!ActiveBattle) {
        if (mBattleDebug) mBattleDebug->setTitleText(kNoBattleTitle);
        return;
    }
    // The battle goes along as untyped user data, and the popup casts it back to Battle and keeps
    // the pointer while shown, so the battle must outlive that showing.
    PaloSceneManager::GetInstance()->OpenView(kBattleDebugView, ActiveBattle);
}

// ---- Friend battle and bonus board -----------------------------------------------------------

void PaloSceneCheatMenu::LoadFriendBattleAndBoardMembers() {
    mFriendBattle = FindMember<palo2d::ui::Button>("Battle");
    mUpgradeBoard = FindMember<palo2d::ui::Button>("Button_Upgrade_Board");
    // Handled by this listener alone, so HandleButton has no branch for it; adding one would run
    // the upgrade twice for a tap.
    if (mUpgradeBoard) mUpgradeBoard->addClickEventListener([this](palo2d::Ref*) { UpgradeBoard(); });
}

void PaloSceneCheatMenu::SubscribeFriendBattle(bool on) {
    Messaging::Server* server = GameFoundation::GameMessaging::GetServer();
    // Repeated calls with the same value do nothing, so handlers aren't added twice. Without a
    // server the flag stays as it was, and a later call can still do the work.
    if (!server || on == mFriendBattleSubscribed) return;
    for (unsigned int id : {kMsgFriendBattleData, kMsgFriendBattleFailed}) {
        if (on) server->AddHandler(this, id, false, 0);
        else server->RemoveHandler(this, id, Messaging::Server::kAnyPriority);
    }
    mFriendBattleSubscribed = on;
}

void PaloSceneCheatMenu::OnViewHidden() { SubscribeFriendBattle(false); }

void PaloSceneCheatMenu::StartFriendBattle() {
    NetworkUserProfile* player = CheatMenuPlayer();
    if (!player || !mPlayerId) return;
    const kelvstl::string typed = mPlayerId->getString();
    const kelvstl::string own = player->GetRivoriId();
    // Compares the ids without regard to case, so "AB12" typed for "ab12" still counts as the
    // player's own. The sizes are compared first because std::equal reads as many characters from
    // the second string as the first one has.
    const bool self = typed.size() == own.size() && std::equal(typed.begin(), typed.end(), own.begin(), [](char a, char b) {
        // The cast matters: tolower is undefined for a negative char other than EOF.
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
    if (self) {
        mPlayerId->setString(kSelfBattleText);
        return;
    }
    if (typed.empty() || !NARC::CommandManager::HasInstance()) return;
    NARC::CommandManager* commands = NARC::CommandManager::GetInstance();
    auto* request = dynamic_cast<NARC::FindKnownBattleOpponentsCommand*>(commands->CreateCommand(NARC::FindKnownBattleOpponentsCommand::kTypeId));
    if (!request) return;
    // The request is filled in before it is queued, since the sweep that follows may act on it at
    // once.
    request->mOppId = typed;
    request->mFriend = false;
    request->mBot = false;
    commands->AddCommand(request);
    commands->SweepNow();
}

void PaloSceneCheatMenu::OnBattleDataReceived(Json::JsonDomNode* reply) {
    namespace JsonUtil = GameFoundation::JsonUtil;
    Json::JsonDomNode* opponent = reply ? JsonUtil::AsObject(JsonUtil::GetMember(reply, "opponent")) : nullptr;
    // Owned by this function until it is stored in ActiveBattle. When the reply has no opponent or
    // can't be read, it is deleted here and the earlier ActiveBattle stays in place.
    auto* battle = new Battle();
    if (!opponent || !battle->Read(opponent, kBattleSourceOffered, reply)) {
        delete battle;
        // Goes to the same id HandleMessage listens for, so a bad reply and a failed request end
        // in the same text.
        SendCheatMenuMessage(kMsgFriendBattleFailed);
        return;
    }
    // Clearing comes before the new pointer is stored; the other way round it would clear the
    // battle just received.
    ClearActiveBattle();
    ActiveBattle = battle;
    if (RivoriCore::GameSession* session = UserProfile::GetInstance()->GetGameSession()) session->SetGameMode(kCheatMenuBattleMode);
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
        // Battle and game mode are set before the scene change is posted, so the next scene finds
        // both ready. The scene is named by the hash of its name, carried as an integer in the
        // message.
        server->MessagePost(PaloSceneManager::kMsgChangeScene,
                            new Messaging::MessageBasicRC<1>(static_cast<intptr_t>(PaloSceneHelpers::HashString(kCheatMenuPowerUpSelection))));
    }
}

bool PaloSceneCheatMenu::HandleMessage(unsigned int id, void* data) {
    // A failure's data isn't read. A battle's data is taken as a JSON node, so a sender of that id
    // must pass one or null.
    if (id == kMsgFriendBattleFailed && mPlayerId) mPlayerId->setString(kBattleFailedText);
    else if (id == kMsgFriendBattleData) OnBattleDataReceived(static_cast<Json::JsonDomNode*>(data));
    return true;
}

void PaloSceneCheatMenu::UpgradeBoard() {
    NetworkUserProfile* player = CheatMenuPlayer();
    if (!player) return;
    player->AddSpins(kUpgradeBoardSpins);
    player->ResetDailyBonusBoard(kUpgradeBoardPremiumTime);
}

// ---- Reaching the online screens ----------------------------------------------------------

void PaloSceneCheatMenu::AddGamesPlayed(int32_t count) {
    NetworkUserProfile* player = CheatMenuPlayer();
    if (!player) return;
    const int64_t before = player->GetLifetimeGameCount();
    // The sum is made in 64 bits and then limited, so it can't wrap: 2147483645 and 6 more stop at
    // 2147483647.
    const int32_t games = static_cast<int32_t>(std::clamp<int64_t>(before + count, 0, INT32_MAX));
    player->SetPlayerDataInt(u"GameStats.Lifetime.NumGames", games);
    // Told to the server as a game's end tells it, so that the record it keeps, and sends back,
    // counts them too.
    if (games != before) {
        PlayerCommand lifetime(PlayerCommand::kUpdateLifetime);
        // Sends the change really made, not the count asked for: 2 in the case above. When the
        // total didn't move, no command is queued.
        lifetime.AddDelta("NumGames", games - before);
        QueuePlayerCommand(lifetime);
    }
    SaveCheatMenuChange();
}

void PaloSceneCheatMenu::ReachLevel(int32_t levelNumber) {
    NetworkUserProfile* player = CheatMenuPlayer();
    if (!player) return;
    // The number counts from 1 and the index from 0: from index 1, level 5 needs 5 - 1 - 1 = 3
    // levels. At or above the target the result is 0 or less and nothing happens, not even the XP
    // top-up in AddLevels.
    const int32_t levels = levelNumber - 1 - player->GetLevelIndex();
    if (levels > 0) AddLevels(levels);
}

void PaloSceneCheatMenu::UnlockOnlineScreens() {
    NetworkUserProfile* player = CheatMenuPlayer();
    if (!player) return;
    for (int32_t id : kOnlineScreenUnlocks) {
        // Adds what is missing and removes nothing, unlike ToggleUnlock, so a second tap leaves
        // the unlocks as they are.
        if (!player->IsUnlocked(id)) player->AddUnlock(id);
    }
    SaveCheatMenuChange();
}

// Reads the current volumes each time, so it must run after a volume message, not before. Either
// label may be absent.
void PaloSceneCheatMenu::RefreshVolumeLabels() {
    if (mMusicLabel)
        mMusicLabel->setString(FormatCheckedTemplate("STRID_DEV_CHEATMENU_MUSIC", "Music : %d", {GetMusicVolume()}), true);
    if (mSoundLabel)
        mSoundLabel->setString(FormatCheckedTemplate("STRID_DEV_CHEATMENU_SFX", "SFX : %d", {GetSoundVolume()}), true);
}

// Does nothing when the scene has no id label, which lets LoadMembers and the buttons call it
// unchecked.
void PaloSceneCheatMenu::SetId(const kelvstl::string& text) {
    if (mPlayerId) mPlayerId->setString(text, true);
}

} // namespace Zazi::RivoriApp
