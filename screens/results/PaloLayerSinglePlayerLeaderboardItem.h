#pragma once
// One row of the weekly single-player leaderboard. The same widget shows every kind of row: the
// player's own, a friend's, an offline character's and the special rows the board inserts (the
// next player to beat with a taunt or with that player's combo, the social-network login, the
// invite and the share rows). Given an entry, it plays the animation of the entry's row type (the
// scene file decides what each type shows) and fills picture, rank, score, name, coin reward,
// badge, medal background and mystery box, and the next player's taunt or combo. Its buttons log
// in, invite, remind a friend, watch another player's game, share the rank and explain the
// social reward; its mystery box opens the box information.
#include "screens/framework/PaloScreenWidget.h"
#include "screens/results/leaderboard/SinglePlayerLeaderboardEntry.h"

#include <cstdint>
#include <memory>

namespace palo2d::ui {
class Button;
class ImageView;
class Layout;
class Text;
} // namespace palo2d::ui

namespace Zazi::RivoriApp {

class PaloSPLeaderboardItemHighlight;

class PaloLayerSinglePlayerLeaderboardItem : public PaloScreenWidget<PaloLayerSinglePlayerLeaderboardItem> {
public:
    using EntryPtr = std::shared_ptr<SinglePlayerLeaderboardEntry>;

    static constexpr const char* kSceneFile = "Common/Layer_LeaderBoard_Item.csb";
    static constexpr const char* kMysteryBoxInfoPopup = "Popup_SpLeaderboardMysteryboxInfo";
    static constexpr const char* kGenericPopup = "Popup_SceneGeneric";
    static constexpr const char* kInviteIntention = "intention_invite_friends";
    static constexpr const char* kSentText = "STRID_CORE_GENERIC_SENT";
    static constexpr unsigned int kMsgLoginRequest = 453;
    static constexpr unsigned int kMsgLoggedIn = 674;
    static constexpr unsigned int kMsgLoginFailed = 679;
    static constexpr unsigned int kMsgLoginCancelled = 680;
    static constexpr unsigned int kMsgReminderSent = 682;
    static constexpr unsigned int kMsgRefillRows = 968;
    static constexpr unsigned int kMsgPictureReady = 980;
    // The most characters of another player's name a row shows.
    static constexpr int32_t kNameLength = 15;

    static bool IsRegistered();
    // The animation of the row type, or null for a type outside the table.
    static const char* RowAnimation(int32_t rowType);
    // "MysteryBox_3.png" for rank 1, "MysteryBox_2.png" for 2, "MysteryBox_1.png" otherwise.
    static const char* GetMysteryBoxImage(int32_t rank);
    // "Gold.png", "Silver.png", "Bronze.png" for ranks 1 to 3; null otherwise.
    static const char* MedalOf(int32_t rank);
    // Whether a row of the entry offers to watch that player's game (the kill switch aside).
    static bool CanWatch(const SinglePlayerLeaderboardEntry& entry);
    // The picture of the entry's player: an offline character's own; the social network's while
    // signed in and the id is known; else the profile picture of the id; else the blank one.
    static kelvstl::string PicturePathOf(const SinglePlayerLeaderboardEntry& entry, bool large, Messaging::IHandler* owner);

    // A null entry forgets the row's entry and leaves what it shows.
    void SetEntry(const EntryPtr& entry, int32_t index);
    void PlayRowAnimation(int32_t rowType);
    // Where the row's coin reward flies from: the coin text's screen position, half its width
    // to the left.
    palo2d::Vec2 RewardIconScreenPosition() const;

    // Takes the row's size from its scene's size panel (a screen widget's own size is not read
    // from its file): the lists lay their rows out by it. Safe to call again.
    void FitToScene();
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;
    bool HandleMessage(unsigned int id, void* data) override;
    void LoadMembers() override;
    void AttachToScene() override;
    void OnViewHidden() override;
    void OnViewUnload() override;

    const EntryPtr& GetEntry() const { return mEntry; }
    int32_t GetIndex() const { return mIndex; }
    PaloSPLeaderboardItemHighlight* GetHighlight() const { return mHighlight; }
    palo2d::ui::ImageView* GetMysteryImage() const { return mMysteryImage; }
    palo2d::ui::Button* GetWatchButton() const { return mWatchButton; }
    palo2d::ui::Button* GetRemindButton() const { return mRemindButton; }
    palo2d::ui::Text* GetRankText() const { return mRankText; }
    palo2d::ui::Text* GetScoreText() const { return mScoreText; }
    palo2d::ui::Text* GetNameText() const { return mNameText; }
    palo2d::ui::Layout* GetBackgroundPanel() const { return mBackgroundPanel; }
    palo2d::ui::Layout* GetLargeBackgroundPanel() const { return mLargeBackgroundPanel; }
    bool IsShareAfterLogin() const { return mShareAfterLogin; }
    void OnRewardInfoIntention(const kelvstl::string& intention);

private:
    void RefreshFromEntry();
    void LoadProfilePicture();
    void UpdateRankBadge();
    void UpdateBackground(const SinglePlayerLeaderboardEntry& entry);
    void ShowCombos(const SinglePlayerLeaderboardEntry* target);
    void UpdateWatchButton();
    void RefreshRemindButton();
    void WatchGame();
    void SendReminder();
    void InviteFriends();
    void ShowSocialRewardInfo();
    void ShareRank();
    void Listen(bool on);

    palo2d::ui::Text* mRankText = nullptr;
    palo2d::ui::Text* mScoreText = nullptr;
    palo2d::ui::Text* mNameText = nullptr;
    palo2d::ui::Text* mCoinText = nullptr;
    palo2d::ui::Text* mThinkText = nullptr;
    palo2d::ui::Text* mComboText = nullptr;
    palo2d::ui::ImageView* mProfileImage = nullptr;
    palo2d::ui::ImageView* mRankBadge = nullptr;
    palo2d::ui::Button* mLoginButton = nullptr;
    palo2d::ui::Button* mWatchButton = nullptr;
    palo2d::ui::Button* mRemindButton = nullptr;
    palo2d::ui::Button* mInviteButton = nullptr;
    palo2d::ui::Button* mInfoButton = nullptr;
    palo2d::ui::Button* mShareButton = nullptr;
    palo2d::ui::ImageView* mMysteryImage = nullptr;
    palo2d::ui::ImageView* mPowerUpImages[SinglePlayerLeaderboardEntry::kPowerUpSlots] = {};
    palo2d::ui::ImageView* mFinisherImage = nullptr;
    palo2d::ui::Text* mRemindText = nullptr;
    palo2d::ui::Text* mComboFailText = nullptr;
    palo2d::ui::Text* mInviteText = nullptr;
    palo2d::ui::ImageView* mSocialIcon = nullptr;
    palo2d::ui::Layout* mBackgroundPanel = nullptr;
    palo2d::ui::Layout* mLargeBackgroundPanel = nullptr;
    palo2d::ui::ImageView* mPatternLeft = nullptr;
    palo2d::ui::ImageView* mPatternRight = nullptr;
    palo2d::ui::Layout* mNextPlayerBorder = nullptr;
    PaloSPLeaderboardItemHighlight* mHighlight = nullptr;
    EntryPtr mEntry;
    int32_t mIndex = -1;
    // One share waits for the login it started: a failed, cancelled or later unrelated login,
    // or leaving the screen, publishes nothing.
    bool mShareAfterLogin = false;
    bool mListening = false;
};

} // namespace Zazi::RivoriApp
