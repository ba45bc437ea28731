/*
 * Fills one player's panel on the battle wrap screen and plays its outcome. Fill puts the record's
 * name, picture, badge, icons, score and trophies on the widgets and stores the multiplier and the
 * earned experience. ShowResult then plays the winner or the plain animation, and when that ends
 * OnResultAnimationFinished turns the two stored numbers into ring fills, so Fill has to run
 * before ShowResult. ShowYetToPlay is the other way to show the panel: it hides the score and
 * power-up panels and fills no ring. Widget pointers are looked up in LoadMembers and may be null,
 * so they are checked before use.
 */
#include "screens/battles/PaloLayerBattlesWrapPlayerProfile.h"

#include "data/json/JsonUtil.h"
#include "data/json/OutsideAmount.h"
#include "game/core/GameSession.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/FervoHelperManager.h"
#include "palo/timeline/ActionTimeline.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/Text.h"
#include "profile/leveling/LevelingManager.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/PlayerGameEnd.h"
#include "profile/player/PlayerWalletCounters.h"
#include "profile/player/UserProfile.h"
#include "screens/battles/Battle.h"
#include "screens/battles/BattleSceneParts.h"
#include "screens/battles/PaloLayerBattlesElement.h"
#include "screens/battles/PaloLayerBattlesTier.h"
#include "screens/framework/DisplayTextParams.h"
#include "screens/framework/PaloLayerProgressTimer.h"
#include "screens/framework/PaloSceneHelpers.h"

#include <string>

namespace Zazi::RivoriApp {

// Provides the sPaloScreenReaderEntry_ object of this class, which IsRegistered reads: a class
// name that is not empty counts as registered.
PALO_SCREEN_READER(PaloLayerBattlesWrapPlayerProfile);

namespace {

namespace JsonUtil = GameFoundation::JsonUtil;

constexpr palo2d::Color3B kProfileMultiplierColour{154, 57, 240};
constexpr palo2d::Color3B kProfileXpColour{19, 200, 202};
constexpr palo2d::Color4B kProfileOutline{255, 255, 255, 255};
constexpr palo2d::Color4B kProfileTrophiesWon{0, 255, 0, 255};
constexpr palo2d::Color4B kProfileTrophiesLost{255, 0, 0, 255};

// The side's game data read as a JSON object; null when it is none.
struct ProfileGameData {
    // Holds the parsed document for as long as this object lives. Nodes reached through mRoot are
    // used only within that time, so keep the ProfileGameData on the stack until the last read is
    // done.
    JsonUtil::JsonDocument mDocument;
    Json::JsonDomObject* mRoot = nullptr;
    explicit ProfileGameData(const kelvstl::string& text) {
        // Empty text is not parsed at all, and mRoot stays null. Callers test mRoot, or hand it to
        // ProfileFinisherId, which accepts null.
        if (text.empty()) return;
        JsonUtil::LoadDocumentFromBuffer(&mDocument, text.data(), text.size(), true);
        mRoot = JsonUtil::GetRootObject(&mDocument);
    }
};

// The finisher id the game data names; -1 for none.
int32_t ProfileFinisherId(Json::JsonDomNode* gameData) {
    int32_t id = -1;
    // A field that does not read and a negative id both end as -1, so callers need only the one
    // test for an id below 0.
    if (!gameData || !Zazi::Json::OutsideAmount::ReadField(JsonUtil::GetMember(gameData, "finisher"), INT32_MIN, INT32_MAX, id, "finisher")) return -1;
    return id >= 0 ? id : -1;
}

// Sets a ring's layout and colour and empties it, so that the later AnimateTo starts from 0 and
// not from the fill of an earlier battle. Callers set the title after this call.
void ProfileRing(PaloLayerProgressTimer* ring, int layout, const palo2d::Color3B& colour) {
    if (!ring) return;
    DisplayTextParams params;
    params.ringColour = colour;
    ring->SetLayout(layout, &params);
    ring->SetPercentage(0);
}

void ProfileShow(palo2d::Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

// Share of the cap that the value reaches, as a plain ratio: 50 of 200 gives 0.25. It is not
// clamped, so 300 of 200 gives 1.5.
float ProfileFraction(int32_t value, int32_t cap) {
    // A cap of 0 or less divides nothing: a positive value fills the ring.
    if (cap <= 0) return value > 0 ? 1.0f : 0.0f;
    return static_cast<float>(value) / static_cast<float>(cap);
}

// Game mode of the running session, or battle mode when there is no session. It picks the
// multiplier cap; the experience cap is read for battle mode whatever the session says.
int32_t ProfileGameMode() {
    RivoriCore::GameSession* session = UserProfile::GetInstance()->GetGameSession();
    return session ? session->GetGameMode() : Profile::LevelingManager::kModeBattle;
}

} // namespace

// The panel holds its own timeline and gives it up here too, in case OnViewUnload did not run
// before destruction.
PaloLayerBattlesWrapPlayerProfile::~PaloLayerBattlesWrapPlayerProfile() { ReleaseBattleTimeline(mTimeline); }

bool PaloLayerBattlesWrapPlayerProfile::IsRegistered() {
    return !sPaloScreenReaderEntry_PaloLayerBattlesWrapPlayerProfile.className.empty();
}

// Null for an index outside 0 to 2, and also for a slot whose image the scene did not supply.
palo2d::ui::ImageView* PaloLayerBattlesWrapPlayerProfile::GetPowerUpImage(int32_t index) const {
    return index >= 0 && index < kShownPowerUps ? mPowerUpImages[index] : nullptr;
}

void PaloLayerBattlesWrapPlayerProfile::LoadMembers() {
    for (int32_t i = 0; i < kShownPowerUps; ++i) {
        // The scene counts its images from 1: index 0 is Image_PU1 and index 2 is Image_PU3.
        const std::string name = "Image_PU" + std::to_string(i + 1);
        mPowerUpImages[i] = FindBattlePart<palo2d::ui::ImageView>(this, name.c_str(), kSceneFile);
    }
    mFinisherImage = FindBattlePart<palo2d::ui::ImageView>(this, "Image_Finisher", kSceneFile);
    mTrophyImage = FindBattlePart<palo2d::ui::ImageView>(this, "Image_Trophy", kSceneFile);
    mScoreText = FindBattlePart<palo2d::ui::Text>(this, "Text_Score", kSceneFile);
    mTrophiesText = FindBattlePart<palo2d::ui::Text>(this, "TrophiesWonOrLost", kSceneFile);
    mMultiplierRing = FindBattlePart<PaloLayerProgressTimer>(this, "ProjectNode_Multiplier", kSceneFile);
    mOppMultiplierRing = FindBattlePart<PaloLayerProgressTimer>(this, "ProjectNode_Multiplier_Opp", kSceneFile);
    mXpRing = FindBattlePart<PaloLayerProgressTimer>(this, "ProjectNode_Xp", kSceneFile);
    mNameText = FindBattlePart<palo2d::ui::Text>(this, "Text_PlayerName", kSceneFile);
    mPictureImage = FindBattlePart<palo2d::ui::ImageView>(this, "Image_PlayerPic", kSceneFile);
    mTierBadge = FindBattlePart<PaloLayerBattlesTier>(this, "FileNode_TierRank", kSceneFile);
    mYetToPlayText = FindBattlePart<palo2d::ui::Text>(this, "Text_YetToPlay", kSceneFile);
    mScorePanel = FindBattlePart<palo2d::ui::Layout>(this, "Panel_Score_Info", kSceneFile);
    mPowerUpPanel = FindBattlePart<palo2d::ui::Layout>(this, "Panel_PowerUp", kSceneFile);
    // Lets go of the timeline of an earlier load before the pointer is overwritten. On the first
    // load mTimeline is still null here.
    ReleaseBattleTimeline(mTimeline);
    mTimeline = LoadBattleTimeline(kSceneFile);
    // Experience of an earlier fill must not reach the rings of the newly loaded scene.
    mXpEarned = 0;
}

void PaloLayerBattlesWrapPlayerProfile::OnViewUnload() {
    // The timeline is released before the base class unloads; the widget pointers are cleared
    // afterwards so that later calls skip them.
    ReleaseBattleTimeline(mTimeline);
    PaloScreenWidget::OnViewUnload();
    for (palo2d::ui::ImageView*& image : mPowerUpImages) image = nullptr;
    mFinisherImage = mPictureImage = mTrophyImage = nullptr;
    mScoreText = mTrophiesText = mNameText = mYetToPlayText = nullptr;
    mMultiplierRing = mOppMultiplierRing = mXpRing = nullptr;
    mTierBadge = nullptr;
    mScorePanel = mPowerUpPanel = nullptr;
}

// Tries the finishers first, then, on the player's own panel, the second power-up list, and falls
// back to the default icon. With the same second-list id, the player sees that helper's icon and
// the opponent's panel the default one.
kelvstl::string PaloLayerBattlesWrapPlayerProfile::GetFinisherIconPath(const BattleRecord& record, bool isLocalPlayer) {
    ProfileGameData data(record.mGameData);
    const int32_t id = ProfileFinisherId(data.mRoot);
    if (id < 0) return {};
    FervoHelperManager* helpers = FervoHelperManager::GetInstance();
    if (VududaDezor::FervoHelper* finisher = helpers->FindFinisher(id)) return finisher->GetIconPath();
    if (isLocalPlayer) {
        if (VududaDezor::FervoHelper* second = helpers->FindPowerUpInSecondList(id)) return second->GetIconPath();
    }
    return kDefaultFinisherIcon;
}

// Looks only among the finishers. An id that GetFinisherIconPath resolves through the second
// power-up list therefore adds no experience here.
int32_t PaloLayerBattlesWrapPlayerProfile::GetFinisherXp(Json::JsonDomNode* gameData) {
    const int32_t id = ProfileFinisherId(gameData);
    VududaDezor::FervoHelper* finisher = id >= 0 ? FervoHelperManager::GetInstance()->FindFinisher(id) : nullptr;
    return finisher ? finisher->GetXp() : 0;
}

// Works in two parts. Name, picture and badge come straight from the record and are set in every
// case; power-ups, finisher, multiplier, score and trophies follow only when the game data parses.
// Experience is added up along the way and kept only for the local player.
void PaloLayerBattlesWrapPlayerProfile::Fill(const BattleRecord& record, bool isLocalPlayer) {
    // Cleared before the early return below, so a panel with unreadable game data earns nothing
    // when its result animation ends. mMultiplier is not touched until the data has been read.
    mXpEarned = 0;
    if (mNameText) mNameText->setString(record.GetDisplayName(), true);
    PaloSceneHelpers::LoadPlayerPicture(mPictureImage, GetBattleRecordPicturePath(record));
    if (mTierBadge) mTierBadge->SetTierKey(record.mTier);
    ProfileGameData data(record.mGameData);
    // Game data that does not read leaves the rest as it was shown.
    if (!data.mRoot) return;
    FervoHelperManager* helpers = FervoHelperManager::GetInstance();
    int32_t powerUpXp = 0;
    Json::JsonDomNode* powerUps = JsonUtil::GetMember(data.mRoot, "powerups");
    const int32_t count = JsonUtil::GetArraySize(powerUps);
    // Stops at three slots or at the end of the array, whichever comes first. With two power-ups
    // the third image is left as it was, and entries past the third add neither picture nor
    // experience.
    for (int32_t i = 0; i < kShownPowerUps && i < count; ++i) {
        // Declared inside the loop, so an entry without a readable id cannot inherit the id of the
        // slot before it.
        int32_t id = -1;
        Zazi::Json::OutsideAmount::ReadField(JsonUtil::GetMember(JsonUtil::GetArrayElement(powerUps, i), "id"), INT32_MIN, INT32_MAX, id, "PaloLayerBattlesWrapPlayerProfile");
        // An id found in neither list keeps this default picture and adds no experience.
        kelvstl::string path = kDefaultPowerUpIcon;
        if (VududaDezor::FervoHelper* powerUp = helpers->FindPowerUp(id)) {
            path = powerUp->GetIconPath();
            powerUpXp += powerUp->GetXp();
        } else if (VududaDezor::FervoHelper* second = helpers->FindPowerUpInSecondList(id)) {
            // The opponent's second-list power-ups keep the default picture.
            if (isLocalPlayer) path = second->GetIconPath();
            powerUpXp += second->GetXp();
        }
        if (mPowerUpImages[i]) mPowerUpImages[i]->loadTexture(path, palo2d::ui::Widget::TextureResType::PLIST);
    }
    const int32_t finisherXp = GetFinisherXp(data.mRoot);
    const kelvstl::string finisherIcon = GetFinisherIconPath(record, isLocalPlayer);
    if (!finisherIcon.empty() && mFinisherImage) mFinisherImage->loadTexture(finisherIcon, palo2d::ui::Widget::TextureResType::PLIST);
    // Set to 1 before the read, so the multiplier of an earlier battle does not carry over.
    mMultiplier = 1;
    Zazi::Json::OutsideAmount::ReadGain(JsonUtil::GetMember(data.mRoot, "multiplier"), Zazi::Json::OutsideAmount::Kind::kMultiplier, mMultiplier, "battle multiplier");
    const kelvstl::string multiplierText = "x" + PaloSceneHelpers::FormatNumberWithSeparator(mMultiplier, 1);
    if (mScoreText) mScoreText->setString(PaloSceneHelpers::FormatNumberWithSeparator(record.mScore, 1), true);
    const int32_t trophies = record.GetRewardValue(kBattleRewardTrophies, record.mBattleResult);
    if (isLocalPlayer) {
        ProfileRing(mMultiplierRing, PaloLayerProgressTimer::kLayoutTitleNoProgress, kProfileMultiplierColour);
        if (mMultiplierRing) mMultiplierRing->SetTitle(multiplierText, kProfileOutline);
        ProfileRing(mXpRing, PaloLayerProgressTimer::kLayoutTitleWithProgress, kProfileXpColour);
        // The total is the sum of the shown power-ups, the finisher and the fixed amount per
        // battle. Power-ups worth 10, 5 and 0, a finisher worth 20 and 50 per game give 85.
        mXpEarned = powerUpXp + finisherXp + Profile::LevelingManager::GetInstance()->GetXpPerGame(Profile::LevelingManager::kModeBattle);
        if (mXpRing) mXpRing->SetTitle(PaloSceneHelpers::FormatSignedAmount(mXpEarned), kProfileOutline);
        ProfileShow(mOppMultiplierRing, false);
        // A negative result hides the trophy count and its picture together, and the text is then
        // not written either.
        ProfileShow(mTrophiesText, record.mBattleResult >= 0);
        ProfileShow(mTrophyImage, record.mBattleResult >= 0);
        if (mTrophiesText && record.mBattleResult >= 0) mTrophiesText->setString(PaloSceneHelpers::FormatNumberWithSeparator(trophies, 1), true);
    } else {
        ProfileRing(mOppMultiplierRing, PaloLayerProgressTimer::kLayoutTitleNoProgress, kProfileMultiplierColour);
        if (mOppMultiplierRing) mOppMultiplierRing->SetTitle(multiplierText, kProfileOutline);
        // The opponent's panel keeps no experience. The zero makes OnResultAnimationFinished skip
        // the experience ring and the wallet counter, although powerUpXp was added up above.
        mXpEarned = 0;
        ProfileShow(mMultiplierRing, false);
        ProfileShow(mXpRing, false);
        // The opponent's trophies are not told: no trophy stands without its count.
        ProfileShow(mTrophiesText, false);
        ProfileShow(mTrophyImage, false);
    }
}

// Shows the panels, colours the trophy count and starts the animation. Only the win value counts
// as a win: any other result takes the loss colour and the plain profile animation.
void PaloLayerBattlesWrapPlayerProfile::ShowResult(int32_t battleResult) {
    ProfileShow(mYetToPlayText, false);
    // A panel shown again for another battle may come from its yet-to-play state.
    ProfileShow(mScorePanel, true);
    ProfileShow(mPowerUpPanel, true);
    if (mTrophiesText) mTrophiesText->setTextColor(battleResult == kBattleResultWin ? kProfileTrophiesWon : kProfileTrophiesLost);
    const char* animation = battleResult == kBattleResultWin ? kAnimWinner : kAnimProfile;
    // Without a playing animation no callbacks are set, so the rings stay empty for this result.
    if (!PlayBattleAnimation(mTimeline, this, animation, false, kSceneFile)) return;
    mTimeline->setAnimationStartedCallback([](kelvstl::string) {});
    // The callback captures this panel, and it is what leads to the ring fill. It is set again on
    // each call, after the play has started.
    mTimeline->setAnimationFinishedCallback([this](kelvstl::string name) { OnResultAnimationFinished(name); });
}

// Fills the rings in proportion to their caps. Names other than the two result animations are
// ignored.
void PaloLayerBattlesWrapPlayerProfile::OnResultAnimationFinished(const kelvstl::string& name) {
    if (name != kAnimWinner && name != kAnimProfile) return;
    Profile::LevelingManager* leveling = Profile::LevelingManager::GetInstance();
    if (mXpEarned != 0 && mXpRing) {
        const float r = ProfileFraction(mXpEarned, leveling->GetMaxXpForMode(Profile::LevelingManager::kModeBattle));
        // The second argument shrinks with the share, so a small fill takes less than a full one.
        // With 50 of 200, r is 0.25 and the call is AnimateTo(25, 0.5); a full ring gives
        // AnimateTo(100, 2).
        mXpRing->AnimateTo(r * 100.0f, 2.0f * r);
        NetworkUserProfile* player = UserProfile::GetInstance()->GetNetworkUserProfile();
        // The wallet counter is fed only on a first show and when the player's last recorded
        // experience is not 0. mFirstShow is not cleared here: the owner sets it through
        // SetFirstShow, and showing the result again with the flag still on adds the experience
        // again.
        if (player && player->GetMarathonStats().mLastXp != 0 && mFirstShow) {
            // The counter receives the ring's screen position along with the amount.
            const palo2d::Vec2 at = mXpRing->GetScreenPosition();
            PlayerWalletCounters::GetInstance()->AddXp(mXpEarned, at.x, at.y);
        }
    }
    const float r = ProfileFraction(mMultiplier, leveling->GetMaxMultiplierForMode(ProfileGameMode()));
    // Both multiplier rings are driven without asking whose panel this is. Fill has hidden the one
    // that belongs to the other side.
    if (mMultiplierRing) mMultiplierRing->AnimateTo(r * 100.0f, 2.0f * r);
    if (mOppMultiplierRing) mOppMultiplierRing->AnimateTo(r * 100.0f, 2.0f * r);
}

// The reverse of ShowResult: the notice is shown and the score and power-up panels are hidden.
// ShowResult undoes all three when the battle has been played.
void PaloLayerBattlesWrapPlayerProfile::ShowYetToPlay() {
    ProfileShow(mYetToPlayText, true);
    ProfileShow(mScorePanel, false);
    ProfileShow(mPowerUpPanel, false);
    if (!PlayBattleAnimation(mTimeline, this, kAnimProfile, false, kSceneFile)) return;
    mTimeline->setAnimationStartedCallback([](kelvstl::string) {});
    // This empty callback replaces one that an earlier ShowResult may have left. The animation
    // here has the same name as the one for a result that is no win, so the name test in
    // OnResultAnimationFinished would let it pass and the rings would fill for a battle not yet
    // played.
    mTimeline->setAnimationFinishedCallback([](kelvstl::string) {});
}

} // namespace Zazi::RivoriApp
