#pragma once
// One row of the battles lobby, in the list of current battles, of friends' battles, of finished
// battles, and in the three slots of the opponent search. It shows a section header with a count,
// an empty placeholder, or one battle in the state its record asks for (play, taunt, result,
// rematch), counts down the time left to play, shows a received taunt in a bubble, and turns its
// buttons into 323 (act on the battle) and 329 (the taunt was read) for the lobby. It sends no
// server command itself.
//
// The row holds its item and battle weakly: the lists and the search own them and replace them
// on every reply, and a tap on a row whose battle is gone, or on a row not yet filled, does
// nothing.
#include "runtime/GameTimeControlled.h"
#include "screens/battles/BattlesLobbyItem.h"
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>
#include <memory>

namespace palo2d {
class Size;
}
namespace palo2d::ui {
class Button;
class ImageView;
class Layout;
class Text;
} // namespace palo2d::ui

namespace Zazi::RivoriApp {

struct BattleRecord;
class PaloLayerBattlesTier;
class PaloLayerTauntBubble;
class PaloNetworkLoadingText;

// The list a row is shown in.
enum BattleListKind : int32_t {
    kBattleListNone = -1,
    kBattleListCurrent = 0,
    kBattleListFriends = 1,
    kBattleListHistory = 2,
};

// The picture file of a battle player: the social picture while signed in to the social network
// and the player has a social id (the listener hears 980 when it has downloaded), else the
// profile picture of the avatar icon, else the blank picture.
kelvstl::string GetBattlePlayerPicturePath(const kelvstl::string16& socialId, int32_t avatarIconId, bool small,
                                           Messaging::IHandler* listener);
// The small picture of a battle's side, for a screen that hears no download.
kelvstl::string GetBattleRecordPicturePath(const BattleRecord& record);

class PaloLayerBattlesElement : public PaloScreenWidget<PaloLayerBattlesElement>,
                                public Zazi::GameFoundation::GameTimeControlled {
public:
    static constexpr const char* kSceneFile = "Scene_Battles/Layer_Battle_Playerstates.csb";
    static constexpr unsigned int kMsgActOnBattle = 323;
    static constexpr unsigned int kMsgPictureReady = 980;
    static constexpr const char* kBlankPicture = "facebook_friend_blank.png";
    static constexpr int32_t kNameMaxLength = 10;
    // A shown taunt grows to the big bubble after this long.
    static constexpr int64_t kBubbleGrowMs = 1000;

    // Keeps the class's reader registered (named apart from the game-time registration).
    static bool IsReaderRegistered();
    // A row made from its scene file, with its own members and those of its badge and bubble
    // bound and attached, as a list makes one for its scroll view; null when the file is missing.
    static PaloLayerBattlesElement* CreateRow();
    // The animation of a battle's state in the row (empty for an action outside the table).
    static const char* StateAnimation(int32_t action, bool canTaunt, bool friendBattle);

    ~PaloLayerBattlesElement() override;

    void LoadMembers() override;
    void OnViewUnload() override;
    void AttachToScene() override;
    void OnViewHidden() override;
    bool HandleMessage(unsigned int id, void* data) override;
    void Update(int64_t nowMs, int32_t tickMs) override;
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;

    // Shows the list's item: a header, a placeholder or its battle. A null item only sets the kind.
    void SetEntry(const BattlesLobbyItemPtr& item, int32_t listKind);
    // Shows a battle (a search slot's, or the row's own again after a nudge).
    void SetBattle(const std::shared_ptr<Battle>& battle);
    // Plays a state animation once; the network loading text shows only for the loading state.
    void PlayAnimation(const kelvstl::string& name);
    void PlayLoading();
    void SetTimerVisible(bool visible);
    void HideChallengedYou();
    void RefreshPicture();

    int32_t GetRowAction() const { return mRowAction; }
    int32_t GetListKind() const { return mListKind; }
    int64_t GetDeadlineMs() const { return mDeadlineMs; }
    const kelvstl::string& GetLastAnimation() const { return mLastAnimation; }
    std::shared_ptr<Battle> GetBattle() const { return mBattle.lock(); }
    BattlesLobbyItemPtr GetEntry() const { return mEntry.lock(); }
    PaloLayerTauntBubble* GetTauntBubble() const { return mTauntBubble; }
    PaloLayerBattlesTier* GetTierBadge() const { return mTierBadge; }

private:
    bool ShowHeaderOrEmpty(BattlesLobbyItem& item);
    void FillCommonFields(const Battle& battle);
    void FillHistoryFields(const Battle& battle);
    void ResetStateParts(bool friendBattle);
    void ApplyStateDetails(const Battle& battle);
    void ShowTaunt(BattlesLobbyItem& item);
    void SetVisible(palo2d::Node* node, bool visible);

    std::weak_ptr<Battle> mBattle;
    palo2d::ui::Button* mPlayButton = nullptr;
    palo2d::ui::Button* mNudgeButton = nullptr;
    palo2d::ui::Button* mRematchButton = nullptr;
    palo2d::ui::Button* mResultsButton = nullptr;
    palo2d::ui::Text* mEnergyCostText = nullptr;
    palo2d::ui::Text* mNameText = nullptr;
    PaloLayerBattlesTier* mTierBadge = nullptr;
    palo2d::ui::Text* mTrophyWinText = nullptr;
    palo2d::ui::Text* mTrophyLossText = nullptr;
    palo2d::ui::Text* mCoinWinText = nullptr;
    palo2d::ui::Text* mYourTurnText = nullptr;
    palo2d::ui::Text* mOpponentsTurnText = nullptr;
    palo2d::ui::ImageView* mPicture = nullptr;
    palo2d::Node* mSocialIcon = nullptr;
    palo2d::ui::Text* mTrophyChangeText = nullptr;
    palo2d::ui::Text* mResultText = nullptr;
    palo2d::ui::Text* mHistoryEnergyCostText = nullptr;
    palo2d::ui::Text* mHistoryCoinText = nullptr;
    palo2d::ui::Text* mChallengedYouText = nullptr;
    PaloLayerTauntBubble* mTauntBubble = nullptr;
    palo2d::Node* mTimerNode = nullptr;
    palo2d::ui::Text* mTimerText = nullptr;
    palo2d::ui::Text* mExpiredText = nullptr;
    PaloNetworkLoadingText* mLoadingText = nullptr;
    palo2d::ui::Layout* mWinLossPanel = nullptr;
    palo2d::ui::Layout* mHistoryPanel = nullptr;
    BattlesLobbyItemRef mEntry;
    int32_t mRowAction = -1;
    int64_t mDeadlineMs = 0;
    bool mOpponentIsTutorialBot = false;
    int32_t mListKind = kBattleListNone;
    int64_t mTauntShownAtMs = 0;
    bool mListening = false;
    kelvstl::string mLastAnimation;
};

} // namespace Zazi::RivoriApp
