/*
 * Fills one recycled leaderboard row from a board entry and carries out the taps on it. SetEntry
 * stores the entry and refreshes the whole widget: the row type picks the timeline animation, then
 * the texts, picture, badge and background follow from the entry's rank and kind. Widget pointers
 * are found once in LoadMembers and dropped in OnViewUnload, and nearly every use tests them for
 * null. Between AttachToScene and OnViewHidden the row also listens for messages, which refill it,
 * reload its picture, mark a reminder as sent or resume a share that was waiting for a login.
 */
#include "screens/results/PaloLayerSinglePlayerLeaderboardItem.h"

#include "app/TextFormatting.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/FervoHelperManager.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/Text.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/ProfilePicManager.h"
#include "profile/player/UserProfile.h"
#include "runtime/ConvertToUtf8.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/framework/FervoPopUpManager.h"
#include "screens/framework/PaloGenericPopUpInfo.h"
#include "screens/framework/PaloLayerNetworkLoader.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/results/PaloSPLeaderboardItemHighlight.h"
#include "screens/results/ResultsScreenSupport.h"
#include "screens/results/SinglePlayerLeaderboardManager.h"
#include "screens/results/leaderboard/SPLeaderboard.h"
#include "server/CommandManager.h"
#include "services/social/FacebookManager.h"
#include "services/social/SocialNetworkWrapper.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace Zazi::RivoriApp {

// The macro supplies the static registration entry whose class name IsRegistered tests, so the
// class name here and the one in that variable must stay the same.
PALO_SCREEN_READER(PaloLayerSinglePlayerLeaderboardItem);

namespace {

constexpr const char* kRowScreen = "Common/Layer_LeaderBoard_Item.csb";
// Prefix for the badge and panel images; the medal suffix from MedalOf completes the name, as in
// "Scene_CoverFlow/RankBadge_Gold.png".
constexpr const char* kRowBadgeFolder = "Scene_CoverFlow/";
constexpr palo2d::Color3B kRowWhite{255, 255, 255};
constexpr palo2d::Color3B kRowLocalPlayer{7, 35, 75};
constexpr palo2d::Color3B kRowBlack{0, 0, 0};
// Listen walks this one array both to add and to remove handlers, so an id put here is registered
// and released in step. The three login ids have no case in HandleMessage's switch; they matter to
// the share check ahead of it.
constexpr unsigned int kRowMessages[] = {
    PaloLayerSinglePlayerLeaderboardItem::kMsgLoggedIn, PaloLayerSinglePlayerLeaderboardItem::kMsgLoginFailed,
    PaloLayerSinglePlayerLeaderboardItem::kMsgLoginCancelled, PaloLayerSinglePlayerLeaderboardItem::kMsgRefillRows,
    PaloLayerSinglePlayerLeaderboardItem::kMsgReminderSent, PaloLayerSinglePlayerLeaderboardItem::kMsgPictureReady};

// The telemetry source of a reminder sent from a row.
constexpr const char* kRemindSource = "SP leaderboard";

// The command manager's network state as its own checks keep it.
bool RowOnline() { return NARC::CommandManager::HasInstance() && NARC::CommandManager::GetInstance()->mOnline; }

// A wrapper that does not exist counts as logged out, so callers that see true may use its
// instance directly.
bool RowLoggedIn() { return SocialNetworkWrapper::HasInstance() && SocialNetworkWrapper::GetInstance()->IsLoggedIn(); }

// Same length and the same bytes lower-cased.
bool SameIdIgnoringCase(const char* a, const kelvstl::string& b) {
    // The null test comes first because the id arrives as a message's raw data pointer. Equal
    // lengths then keep the loop inside both strings.
    if (!a || std::strlen(a) != b.size()) return false;
    for (size_t i = 0; i < b.size(); ++i) {
        // The casts to unsigned char are needed because tolower is undefined for negative values,
        // which a plain char can hold for bytes above 127.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
}

// Falls back to the given default picture both when there is no helper manager and when the id has
// no definition, so the caller always gets a path to load.
kelvstl::string HelperIcon(int32_t id, const char* fallback) {
    FervoHelperManager* helpers = FervoHelperManager::HasInstance() ? FervoHelperManager::GetInstance() : nullptr;
    VududaDezor::FervoHelper* helper = helpers ? helpers->FindByDefinition(id) : nullptr;
    return helper ? helper->GetIconPath() : kelvstl::string(fallback);
}

} // namespace

bool PaloLayerSinglePlayerLeaderboardItem::IsRegistered() {
    return !sPaloScreenReaderEntry_PaloLayerSinglePlayerLeaderboardItem.className.empty();
}

const char* PaloLayerSinglePlayerLeaderboardItem::RowAnimation(int32_t rowType) {
    // The row type is the index into this table, so its order must match the row type values: 7,
    // for example, gives "animation_NextPlayerToBeat_Combos". A new row type needs its animation
    // at the same position.
    static constexpr const char* kAnimations[] = {
        "animation_CurrentUser_YetToPlay", "animation_CurrentUser_CoinReward", "animation_CurrentUser", "animation_Player_CoinReward",
        "animation_Player", "animation_Facebook_Remind", "animation_NextPlayerToBeat_Taunt", "animation_NextPlayerToBeat_Combos",
        "animation_Facebook_Login_Reward", "animation_Facebook_Login", "animation_Facebook_InviteFriends", "animation_Facebook_Share",
        "animation_Defeated", "animation_DummyPlayer"};
    // The bound comes from the array itself. With fourteen names, types 0 to 13 are valid; -1 or
    // 14 gives null, which PlayRowAnimation takes as nothing to play.
    if (rowType < 0 || rowType >= static_cast<int32_t>(sizeof(kAnimations) / sizeof(kAnimations[0]))) return nullptr;
    return kAnimations[rowType];
}

// Any rank other than 1 or 2 gets the first box. UpdateRankBadge asks only for medal ranks, so in
// this file that means rank 3.
const char* PaloLayerSinglePlayerLeaderboardItem::GetMysteryBoxImage(int32_t rank) {
    if (rank == 1) return "MysteryBox_3.png";
    if (rank == 2) return "MysteryBox_2.png";
    return "MysteryBox_1.png";
}

// Serves two purposes: the result is a file name ending, and a null result is how the other
// methods recognise a rank without a medal. Ranks of 0 or below, and from 4 up, give null.
const char* PaloLayerSinglePlayerLeaderboardItem::MedalOf(int32_t rank) {
    switch (rank) {
    case 1: return "Gold.png";
    case 2: return "Silver.png";
    case 3: return "Bronze.png";
    default: return nullptr;
    }
}

// A game can be watched only on the current board, for a real player other than the local one, and
// only when that player has a score of at least 1. The profile's own switch is checked separately
// in UpdateWatchButton.
bool PaloLayerSinglePlayerLeaderboardItem::CanWatch(const SinglePlayerLeaderboardEntry& entry) {
    return entry.mBoardKind == kCurrentLeaderboard && entry.mEntryKind == kEntryPlayer && entry.mPrimaryValue >= 1 && !entry.mIsLocalPlayer;
}

// Takes the row's size from a panel in the scene. Automatic sizing is turned off before the size
// is set so that the given size holds. When the panel is missing, this is reported and the size
// stays as it was.
void PaloLayerSinglePlayerLeaderboardItem::FitToScene() {
    palo2d::Node* size = getChildByName("Panel_RowSize");
    if (!size) {
        ResultsScreens::ReportMissingNode(kRowScreen, "Panel_RowSize");
        return;
    }
    ignoreContentAdaptWithSize(false);
    setContentSize(size->getContentSize());
}

void PaloLayerSinglePlayerLeaderboardItem::LoadMembers() {
    FitToScene();
    LoadTimeline(kSceneFile);
    if (!GetTimeline()) ResultsScreens::ReportMissingNode(kRowScreen, "timeline");
    using ResultsScreens::FindRequired;
    mRankText = FindRequired<palo2d::ui::Text>(this, kRowScreen, "Text_Rank");
    mScoreText = FindRequired<palo2d::ui::Text>(this, kRowScreen, "Text_Score");
    mNameText = FindRequired<palo2d::ui::Text>(this, kRowScreen, "Text_Name");
    mCoinText = FindRequired<palo2d::ui::Text>(this, kRowScreen, "Text_Coin");
    mThinkText = FindRequired<palo2d::ui::Text>(this, kRowScreen, "Text_Think");
    mComboText = FindRequired<palo2d::ui::Text>(this, kRowScreen, "Text_Combo");
    mProfileImage = FindRequired<palo2d::ui::ImageView>(this, kRowScreen, "Image_Bg_Profile");
    mRankBadge = FindRequired<palo2d::ui::ImageView>(this, kRowScreen, "Image_Rank_BG");
    mLoginButton = FindRequired<palo2d::ui::Button>(this, kRowScreen, "Button_FBLogin");
    mWatchButton = FindRequired<palo2d::ui::Button>(this, kRowScreen, "Button_Watch");
    mRemindButton = FindRequired<palo2d::ui::Button>(this, kRowScreen, "Button_Remind");
    mInviteButton = FindRequired<palo2d::ui::Button>(this, kRowScreen, "Button_Invite");
    mInfoButton = FindRequired<palo2d::ui::Button>(this, kRowScreen, "Button_Info");
    mShareButton = FindRequired<palo2d::ui::Button>(this, kRowScreen, "Button_Share");
    mMysteryImage = FindRequired<palo2d::ui::ImageView>(this, kRowScreen, "Image_Mystery");
    for (int32_t slot = 0; slot < SinglePlayerLeaderboardEntry::kPowerUpSlots; ++slot) {
        char name[16];
        // Slots count from 0 but the scene's node names from 1, so slot 0 looks up "Image_PU01".
        // That name takes 11 bytes with its terminator, well inside the 16 of the buffer.
        std::snprintf(name, sizeof(name), "Image_PU0%d", slot + 1);
        mPowerUpImages[slot] = FindRequired<palo2d::ui::ImageView>(this, kRowScreen, name);
    }
    mFinisherImage = FindRequired<palo2d::ui::ImageView>(this, kRowScreen, "Image_Finisher");
    mRemindText = FindRequired<palo2d::ui::Text>(this, kRowScreen, "Text_Remind");
    mComboFailText = FindRequired<palo2d::ui::Text>(this, kRowScreen, "Text_Combo_fail");
    mInviteText = FindRequired<palo2d::ui::Text>(this, kRowScreen, "Text_Invite");
    mSocialIcon = FindRequired<palo2d::ui::ImageView>(this, kRowScreen, "Image_Fb_Icon");
    mBackgroundPanel = FindRequired<palo2d::ui::Layout>(this, kRowScreen, "Panel_Bg");
    mLargeBackgroundPanel = FindRequired<palo2d::ui::Layout>(this, kRowScreen, "Panel_Bg_Large");
    // Both pattern images are searched for inside the background panel rather than the row, so the
    // panel must be looked up before them. As its children they also disappear whenever that panel
    // is hidden.
    mPatternLeft = FindRequired<palo2d::ui::ImageView>(mBackgroundPanel, kRowScreen, "Image_Pattern_L");
    mPatternRight = FindRequired<palo2d::ui::ImageView>(mBackgroundPanel, kRowScreen, "Image_Pattern_R");
    mNextPlayerBorder = FindRequired<palo2d::ui::Layout>(this, kRowScreen, "Panel_NextPlayerToBeatBorder");
    mHighlight = FindRequired<PaloSPLeaderboardItemHighlight>(this, kRowScreen, "FileNode_Highlight");
    // -1 means the widget shows no board index yet; SetEntry gives it one.
    mIndex = -1;
}

void PaloLayerSinglePlayerLeaderboardItem::AttachToScene() {
    mShareAfterLogin = false;
    Listen(true);
}

void PaloLayerSinglePlayerLeaderboardItem::OnViewHidden() {
    // A login still under way belongs to a screen no longer shown: it shares nothing.
    mShareAfterLogin = false;
    Listen(false);
}

// Handlers are removed before the pointers are cleared. After a normal hide that first call does
// nothing, because Listen ignores a state it is already in.
void PaloLayerSinglePlayerLeaderboardItem::OnViewUnload() {
    Listen(false);
    PaloScreenWidget::OnViewUnload();
    mRankText = mScoreText = mNameText = mCoinText = mThinkText = mComboText = nullptr;
    mRemindText = mComboFailText = mInviteText = nullptr;
    mProfileImage = mRankBadge = mMysteryImage = mFinisherImage = mSocialIcon = mPatternLeft = mPatternRight = nullptr;
    for (auto*& image : mPowerUpImages) image = nullptr;
    mLoginButton = mWatchButton = mRemindButton = mInviteButton = mInfoButton = mShareButton = nullptr;
    mBackgroundPanel = mLargeBackgroundPanel = mNextPlayerBorder = nullptr;
    mHighlight = nullptr;
    mIndex = -1;
}

// Safe to call repeatedly: mListening lets each change through once, so no id is registered twice.
// Without a message server the flag stays untouched, which lets a later call still do the work.
void PaloLayerSinglePlayerLeaderboardItem::Listen(bool on) {
    Messaging::Server* server = GameFoundation::GameMessaging::GetServer();
    if (!server || mListening == on) return;
    mListening = on;
    for (unsigned int id : kRowMessages) {
        if (on) server->AddHandler(this, id);
        else server->RemoveHandler(this, id);
    }
}

// Refreshes even when the same entry is set again, since its contents may have changed behind the
// shared pointer. A null entry still updates the index but leaves the widgets showing what they
// showed before.
void PaloLayerSinglePlayerLeaderboardItem::SetEntry(const EntryPtr& entry, int32_t index) {
    if (mEntry != entry) mEntry = entry;
    mIndex = index;
    if (mEntry) RefreshFromEntry();
}

void PaloLayerSinglePlayerLeaderboardItem::PlayRowAnimation(int32_t rowType) {
    const char* animation = RowAnimation(rowType);
    // The remind and invite rows have a label that depends on present state and not on the entry
    // alone, so it is set again each time the row's animation is chosen.
    if (rowType == FacebookRemind) RefreshRemindButton();
    if (rowType == FacebookInviteFriends && mInviteText) mInviteText->setString(RowLoggedIn() ? "STRID_CORE_GENERIC_INVITE" : "STRID_CORE_LOGIN_LOGIN");
    if (!animation) return;
    ResultsScreens::PlayStep(this, GetTimeline(), kRowScreen, animation, false, {});
}

void PaloLayerSinglePlayerLeaderboardItem::RefreshFromEntry() {
    const SinglePlayerLeaderboardEntry& entry = *mEntry;
    // Undoes the -10 that a combos row sets below, because the same widget may now show an
    // ordinary entry. Hiding the highlight a few lines on is needed for the same reason.
    setLocalZOrder(0);
    PlayRowAnimation(entry.mRowType);
    if (mHighlight) mHighlight->Hide();
    // The two next-player rows describe the entry above the local player, not their own, so they
    // look that one up on the board and return before the name, score and badge code. The target
    // is null when the board is missing or nobody stands above the player.
    if (entry.mRowType == NextPlayerToBeatTaunt || entry.mRowType == NextPlayerToBeatCombos) {
        SinglePlayerLeaderboardManager* manager = SinglePlayerLeaderboardManager::GetInstance();
        SPLeaderboard* board = manager->GetLeaderboard(entry.mBoardKind);
        const SPLeaderboard::EntryPtr target = board ? board->GetEntryAbovePlayer() : nullptr;
        if (entry.mRowType == NextPlayerToBeatCombos) {
            // Places the combos row beneath its siblings at order 0.
            setLocalZOrder(-10);
            ShowCombos(target.get());
            if (mHighlight) {
                mHighlight->setVisible(true);
                mHighlight->Play(PaloSPLeaderboardItemHighlight::kNextPlayer);
            }
            // The border shows only when the player to beat holds a medal rank, that is 1, 2 or 3.
            if (target && MedalOf(target->mRank) && mNextPlayerBorder) mNextPlayerBorder->setVisible(true);
        } else if (target && mThinkText) {
            mThinkText->setString(target->mTauntText);
        }
        UpdateBackground(entry);
        return;
    }
    LoadProfilePicture();
    if (mNameText) {
        // The local player's name comes from the account and not from the entry: the social
        // network name, converted to UTF-8, when logged in, otherwise the avatar name. With
        // neither a login nor a profile the name stays empty.
        if (entry.mIsLocalPlayer) {
            kelvstl::string name;
            if (RowLoggedIn()) StdC::ConvertToUtf8(name, SocialNetworkWrapper::GetInstance()->GetUserName().c_str());
            else if (NetworkUserProfile* player = UserProfile::GetInstance()->GetNetworkUserProfile()) name = player->GetAvatarName();
            mNameText->setString(name, true);
        } else {
            mNameText->setMaxLength(kNameLength);
            mNameText->setString(entry.mDisplayName, true);
        }
    }
    if (mCoinText) mCoinText->setString(PaloSceneHelpers::FormatNumberWithSeparator(entry.mCoinReward, 1), true);
    // A primary value below 1 means there is no score to show, so dashes replace both the score
    // and the rank, whatever rank the entry carries.
    if (entry.mPrimaryValue < 1) {
        if (mRankText) mRankText->setString("--", true);
        if (mScoreText) mScoreText->setString("--", true);
    } else {
        if (mRankText) mRankText->setString(PaloSceneHelpers::FormatNumberWithSeparator(entry.mRank, 1), true);
        if (mScoreText) mScoreText->setString(PaloSceneHelpers::FormatNumberWithSeparator(entry.mPrimaryValue, 1), true);
    }
    PaloSceneHelpers::RefreshNodeLayout(mScoreText);
    UpdateRankBadge();
    // The argument grows with the rank, 0.5 for first, 1.0 for second and 1.5 for third, so the
    // medal rows do not all start their highlight together.
    if (!entry.mIsNextPlayerToBeat && MedalOf(entry.mRank) && mHighlight) mHighlight->PlayTopPlayerAfter(static_cast<float>(entry.mRank) * 0.5f);
    UpdateWatchButton();
    if (mSocialIcon) mSocialIcon->setVisible(entry.mEntryKind == kEntryPlayer);
    UpdateBackground(entry);
}

// Tries the sources in order: an offline character's own image, then the social network picture if
// logged in and the entry has a social id, then the profile icon for the player id, and last the
// blank image. The local player skips the first source even when its entry is of the offline kind.
// The owner is handed on with the picture request; HandleMessage later compares the picture
// message's data with this row.
kelvstl::string PaloLayerSinglePlayerLeaderboardItem::PicturePathOf(const SinglePlayerLeaderboardEntry& entry, bool large, Messaging::IHandler* owner) {
    if (entry.mEntryKind == kEntryOfflineCharacter && !entry.mIsLocalPlayer) return entry.mImageName;
    if (RowLoggedIn() && !entry.mSocialId.empty()) {
        kelvstl::string16 wide;
        // Widens the id byte by byte. Going through unsigned char keeps a byte above 127 from
        // being sign-extended into a different 16-bit value.
        for (char c : entry.mSocialId) wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
        return large ? FacebookManager::GetInstance()->GetLargePicturePathForWideId(wide, true, owner) : FacebookManager::GetInstance()->GetSmallPicturePathForWideId(wide, true, owner);
    }
    // The local player's row carries its avatar icon id as its player id.
    const int32_t pictureId = static_cast<int32_t>(entry.mPlayerId & 0xffffffff);
    const ProfilePic* picture = ProfilePicManager::HasInstance() ? ProfilePicManager::GetInstance()->FindById(pictureId) : nullptr;
    if (picture && !picture->mIcon.empty()) return picture->mIcon;
    return SinglePlayerLeaderboardEntry::kBlankImage;
}

void PaloLayerSinglePlayerLeaderboardItem::LoadProfilePicture() {
    if (mEntry && mProfileImage) PaloSceneHelpers::LoadPlayerPicture(mProfileImage, PicturePathOf(*mEntry, true, this));
}

void PaloLayerSinglePlayerLeaderboardItem::UpdateRankBadge() {
    const char* medal = MedalOf(mEntry->mRank);
    // A recycled row may still show a medal and a box from its last entry, so the plain case sets
    // the normal badge and hides the box rather than just returning.
    if (!medal) {
        if (mRankBadge) mRankBadge->loadTexture(kelvstl::string(kRowBadgeFolder) + "RankBadge_Normal.png", palo2d::ui::Widget::TextureResType::PLIST);
        if (mMysteryImage) mMysteryImage->setVisible(false);
        return;
    }
    if (mRankBadge) mRankBadge->loadTexture(kelvstl::string(kRowBadgeFolder) + "RankBadge_" + medal, palo2d::ui::Widget::TextureResType::PLIST);
    if (mMysteryImage) {
        mMysteryImage->loadTexture(kelvstl::string("Common/") + GetMysteryBoxImage(mEntry->mRank), palo2d::ui::Widget::TextureResType::PLIST);
        mMysteryImage->setVisible(true);
    }
}

// Picks one look per row, and the order of the tests decides. A medal rank wins over the local
// player's colour, so a local player in second place gets "PanelBG_Silver.png" and the patterns.
// Rows about the next player get a fully transparent panel, and all others black at opacity 51 of
// 255, one fifth.
void PaloLayerSinglePlayerLeaderboardItem::UpdateBackground(const SinglePlayerLeaderboardEntry& entry) {
    palo2d::Color3B colour = kRowWhite;
    uint8_t opacity = 255;
    // Both panels lose their image and visibility first, since the previous entry's medal
    // background would otherwise remain under the new colour.
    for (palo2d::ui::Layout* panel : {mBackgroundPanel, mLargeBackgroundPanel}) {
        if (!panel) continue;
        panel->setVisible(false);
        panel->removeBackGroundImage();
    }
    if (mPatternLeft) mPatternLeft->setVisible(false);
    if (mPatternRight) mPatternRight->setVisible(false);
    const char* medal = MedalOf(entry.mRank);
    if (medal && !entry.mIsNextPlayerToBeat) {
        if (mBackgroundPanel) {
            mBackgroundPanel->setBackGroundImageScale9Enabled(true);
            mBackgroundPanel->setBackGroundImage(kelvstl::string(kRowBadgeFolder) + "PanelBG_" + medal, palo2d::ui::Widget::TextureResType::PLIST);
        }
        if (mPatternLeft) mPatternLeft->setVisible(true);
        if (mPatternRight) mPatternRight->setVisible(true);
    } else if (entry.mIsLocalPlayer) {
        colour = kRowLocalPlayer;
    } else if (entry.mIsNextPlayerToBeat || entry.mRowType == NextPlayerToBeatTaunt || entry.mRowType == NextPlayerToBeatCombos) {
        colour = kRowBlack;
        opacity = 0;
        SPLeaderboard* board = SinglePlayerLeaderboardManager::GetInstance()->GetLeaderboard(kCurrentLeaderboard);
        // The medal here belongs to the place just above the player: a player ranked 3 gives rank
        // 2 and so the silver panel. A player ranked 1 gives 0, which has no medal, and the large
        // panel stays hidden.
        const char* above = board ? MedalOf(board->GetPlayerRank() - 1) : nullptr;
        if (entry.mRowType == NextPlayerToBeatCombos && above && mLargeBackgroundPanel) {
            mLargeBackgroundPanel->setBackGroundImageScale9Enabled(true);
            mLargeBackgroundPanel->setBackGroundImage(kelvstl::string(kRowBadgeFolder) + "PanelBG_" + above, palo2d::ui::Widget::TextureResType::PLIST);
            mLargeBackgroundPanel->setVisible(true);
        }
    } else {
        colour = kRowBlack;
        opacity = 51;
    }
    if (!mBackgroundPanel) return;
    // The panel is shown again in every case, even at opacity 0, which also lets the pattern
    // images inside it appear for medal rows.
    mBackgroundPanel->setVisible(true);
    mBackgroundPanel->setBackGroundColor(colour);
    mBackgroundPanel->setBackGroundColorOpacity(opacity);
}

// Loads an icon for each power-up slot in use and for the finisher, counting them as it goes. One
// or more shows the combo text; none shows the failure text instead. For example, one power-up and
// no finisher gives a count of 1, which is enough for the combo text. A null target changes
// nothing.
void PaloLayerSinglePlayerLeaderboardItem::ShowCombos(const SinglePlayerLeaderboardEntry* target) {
    if (!target) return;
    if (mComboFailText) mComboFailText->setVisible(false);
    int32_t count = 0;
    for (int32_t slot = 0; slot < SinglePlayerLeaderboardEntry::kPowerUpSlots; ++slot) {
        const int32_t id = target->GetPowerUpId(static_cast<uint32_t>(slot));
        // An id of 0 or below marks an empty slot, which neither counts nor loads an icon.
        if (id <= 0) continue;
        ++count;
        if (mPowerUpImages[slot]) mPowerUpImages[slot]->loadTexture(HelperIcon(id, "Common/Default_PowerUp.png"), palo2d::ui::Widget::TextureResType::PLIST);
    }
    if (target->mFinisherId >= 1) {
        ++count;
        if (mFinisherImage) mFinisherImage->loadTexture(HelperIcon(target->mFinisherId, "Common/Default_Finisher.png"), palo2d::ui::Widget::TextureResType::PLIST);
    }
    if (count > 0) {
        if (mComboText) mComboText->setVisible(true);
        if (mComboFailText) mComboFailText->setVisible(false);
        return;
    }
    if (mComboText) mComboText->setVisible(false);
    if (!mComboFailText) return;
    // Finding no combos has two meanings. If the target's combos were loaded, the player really
    // used none and is named in the text; if not, the text says that they could not be had.
    if (target->mCombosLoaded) {
        // The name is the server's: an argument of the checked template, never a template.
        mComboFailText->setString(FormatCheckedTemplate("STRID_CORE_LEADERBOARD_NOCOMBO", "%s played without a combo", {target->mDisplayName}), true);
    } else {
        mComboFailText->setString("STRID_CORE_FAILEDCOMBOS");
    }
    mComboFailText->setVisible(true);
}

// The button needs the profile's switch as well as a watchable entry, and stays hidden when there
// is no network profile.
void PaloLayerSinglePlayerLeaderboardItem::UpdateWatchButton() {
    if (!mWatchButton) return;
    NetworkUserProfile* player = UserProfile::GetInstance()->GetNetworkUserProfile();
    mWatchButton->setVisible(player && player->IsWatchButtonEnabled() && CanWatch(*mEntry));
}

// A reminder counts as pending while FacebookManager still lists a recent request for this friend.
// The button is then disabled and its label replaced by kSentText; otherwise the entry's own poke
// text shows.
void PaloLayerSinglePlayerLeaderboardItem::RefreshRemindButton() {
    kelvstl::string label = mEntry ? mEntry->mPokeText : kelvstl::string();
    const bool waiting = mEntry && FacebookManager::GetInstance()->HasRecentRequest(FacebookManager::kFriendReminders, mEntry->mSocialId.c_str());
    if (waiting) label = kSentText;
    if (mRemindButton) mRemindButton->setEnabled(!waiting);
    if (mRemindText) mRemindText->setString(label);
}

palo2d::Vec2 PaloLayerSinglePlayerLeaderboardItem::RewardIconScreenPosition() const {
    palo2d::Vec2 point = PaloSceneHelpers::GetNodeScreenPosition(mCoinText);
    // Shifts the point left by half the text's width, towards the icon: a text at x 200 that is 60
    // wide gives x 170. Without the coin text there is no shift.
    if (mCoinText) point.x -= mCoinText->getContentSize().width * 0.5f;
    return point;
}

void PaloLayerSinglePlayerLeaderboardItem::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    // Only the end of a touch acts. The sender must be tested for null, since a null sender would
    // compare equal to a button that was not found and start that button's action.
    if (type == palo2d::ui::Widget::TouchEventType::ENDED && sender) {
        if (sender == mLoginButton) ResultsScreens::SendMessage(kMsgLoginRequest, nullptr);
        else if (sender == mWatchButton) WatchGame();
        else if (sender == mRemindButton) SendReminder();
        else if (sender == mInviteButton) InviteFriends();
        else if (sender == mInfoButton) ShowSocialRewardInfo();
        else if (sender == mShareButton) ShareRank();
        else if (sender == mMysteryImage) PaloSceneManager::GetInstance()->ShowViewByName(kMysteryBoxInfoPopup, nullptr);
    }
    PaloScreenWidget::OnTouch(sender, type);
}

void PaloLayerSinglePlayerLeaderboardItem::WatchGame() {
    // Logged before the connection check, so a tap made offline is recorded too.
    if (RivoriTelemetryCoordinator::HasInstance()) RivoriTelemetryCoordinator::GetInstance()->LogScreenAction("Watch - SP", "SP leaderboard");
    if (!RowOnline()) {
        FervoPopUpManager::ShowNoInternetPopup();
        return;
    }
    PaloFullScreenNetworkLoader::GetInstance()->Show();
    // 24 bytes hold any 64-bit id: the longest, with its minus sign, takes 20 characters plus the
    // terminator. A row without an entry sends "0".
    char id[24];
    std::snprintf(id, sizeof(id), "%lld", static_cast<long long>(mEntry ? mEntry->mPlayerId : 0));
    if (NetworkUserProfile* player = UserProfile::GetInstance()->GetNetworkUserProfile()) player->RequestGameData(id, "social", "", true);
}

// The button is not changed here. It is disabled when kMsgReminderSent comes back with this
// friend's id, so a reminder that failed leaves it usable.
void PaloLayerSinglePlayerLeaderboardItem::SendReminder() {
    if (!mEntry) return;
    if (!SocialNetworkWrapper::GetInstance()->RemindFriends(mEntry->mSocialId.c_str(), kRemindSource)) FervoPopUpManager::ShowNoInternetPopup();
}

// Each check stops the flow with its own popup: first the social network, then the connection.
// Past both, a logged-in player gets the invite dialog, while anyone else only starts the login.
void PaloLayerSinglePlayerLeaderboardItem::InviteFriends() {
    if (FervoPopUpManager::ShowNoSocialNetworkPopup(FervoPopUpManager::SocialAsk::kInvite)) return;
    if (!RowOnline()) {
        FervoPopUpManager::ShowNetworkErrorRetryPopup();
        return;
    }
    SocialNetworkWrapper* social = SocialNetworkWrapper::GetInstance();
    if (social->IsLoggedIn()) {
        social->InviteFriends(GetLocalizedText("STRID_CORE_GENERIC_INVITEFRIENDS").c_str(), GetLocalizedText("STRID_CORE_GENERIC_INVITEDESCRIPTION").c_str());
    } else {
        social->Login();
    }
}

void PaloLayerSinglePlayerLeaderboardItem::ShowSocialRewardInfo() {
    PaloGenericPopUpInfo* info = PaloGenericPopUpInfo::Create();
    info->SetHeader("STRID_CORE_SP_FACEBOOK_REWARDMULTIPLIER", false);
    info->SetContent("STRID_CORE_SP_FACEBOOK_TEXT", false);
    PaloGenericPopUpButtonInfo* buttons = PaloGenericPopUpButtonInfo::Create();
    // The label follows the login state but the intention is the same for both, because
    // InviteFriends itself chooses between inviting and logging in.
    buttons->SetYesButton(RowLoggedIn() ? "STRID_CORE_GENERIC_INVITE" : "STRID_CORE_LOGIN_LOGIN", false, kInviteIntention);
    buttons->SetNoButton("STRID_CORE_GENERIC_CANCEL", false, "");
    info->SetButtonInfo(buttons);
    // The popup may outlive a recycled row: the answer reaches the row only while it is alive.
    retain();
    info->mCallback = [this](const kelvstl::string& intention) {
        OnRewardInfoIntention(intention);
        // Balances the retain above. autorelease puts off the release until after the callback has
        // returned, so the row cannot be destroyed while its own code is still running.
        autorelease();
    };
    PaloSceneManager::GetInstance()->ShowViewByName(kGenericPopup, info);
}

void PaloLayerSinglePlayerLeaderboardItem::OnRewardInfoIntention(const kelvstl::string& intention) {
    if (intention == kInviteIntention) InviteFriends();
}

// Reached from the share button and again from HandleMessage once a pending login allows it. The
// entry and the connection are therefore checked each time, and the rank is read at the moment of
// sharing.
void PaloLayerSinglePlayerLeaderboardItem::ShareRank() {
    if (!mEntry) return;
    if (!RowOnline()) {
        FervoPopUpManager::ShowNoInternetPopup();
        return;
    }
    ResultsScreens::ShareWeeklyRank(mEntry->mRank, mShareAfterLogin);
}

// The pending share is looked at before the switch, for whichever message arrives, and then the
// message is handled as usual. The result is always true, also for ids with no case here.
bool PaloLayerSinglePlayerLeaderboardItem::HandleMessage(unsigned int id, void* data) {
    if (ResultsScreens::TakeShareAfterLogin(id, mShareAfterLogin)) ShareRank();
    switch (id) {
    case kMsgReminderSent:
        // The message reaches every listening row, so the friend's id in its data decides which
        // one reacts. The time must be saved before the button is refreshed, because the refresh
        // asks FacebookManager for that same record.
        if (mEntry && SameIdIgnoringCase(static_cast<const char*>(data), mEntry->mSocialId)) {
            // The reminder reached the friend: the button waits out the list's time.
            FacebookManager::GetInstance()->SaveInviteTime(FacebookManager::kFriendReminders, mEntry->mSocialId.c_str());
            RefreshRemindButton();
        }
        break;
    case kMsgRefillRows:
        // The entry object may have been updated in place, so the row is rebuilt from the one it
        // already holds.
        if (mEntry) RefreshFromEntry();
        break;
    case kMsgPictureReady:
        // The cast matters: the class has several bases, so the address of its message handler
        // part can differ from that of the row itself. Comparing a plain this pointer could then
        // miss the row's own picture.
        if (data == static_cast<Messaging::IHandler*>(this)) LoadProfilePicture();
        break;
    default: break;
    }
    return true;
}

} // namespace Zazi::RivoriApp
