/*
 * Draws one square of the bonus board from the manager's record it is bound to and moves it
 * through its animations. LoadMembers finds the widgets, Init binds a record, and Refresh then
 * writes the amount, the pictures and the resting look; with no record bound it draws nothing.
 * Messages reach every listening square, and the one whose index matches the manager's current or
 * upgraded square raises itself and starts an animation. The end callback of that animation
 * redraws the square or tells the rest of the board that it has ended.
 */
#include "screens/bonus/PaloBonusFervoItem.h"

#include "app/TextFormatting.h"
#include "palo/scene/SpriteFrameCache.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Text.h"
#include "screens/bonus/BonusFervoManager.h"
#include "services/store/BonusBoardPrize.h"

#include <cstdio>

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloBonusFervoItem);

namespace {

// Siblings with a higher local z are drawn later, so a square raised to 20 covers neighbours
// resting at 10. PlayStateAnimation is what puts it back to 10.
constexpr int kSquareRestingZ = 10;
constexpr int kSquareRaisedZ = 20;

// Takes the kind as a number so that one test serves both mKind, which is cast, and mClaimedKind,
// which is passed as it stands.
bool IsUpgradedLook(int32_t kind) {
    return kind == static_cast<int32_t>(SquareKind::Upgraded) || kind == static_cast<int32_t>(SquareKind::Premium);
}

} // namespace

bool PaloBonusFervoItem::IsRegistered() { return !sPaloScreenReaderEntry_PaloBonusFervoItem.className.empty(); }

PaloBonusFervoItem::~PaloBonusFervoItem() {
    // Covers a square destroyed without being hidden first; after OnViewHidden this call finds
    // mListening false and does nothing.
    Listen(false);
    ReleaseBonusTimeline(mSquareTimeline);
}

void PaloBonusFervoItem::LoadMembers() {
    // A reloaded view is unbound: Refresh returns at -1 until Init is called again.
    mSquareIndex = -1;
    mSquare = nullptr;
    mItemImage = FindBonusPart<palo2d::ui::ImageView>(this, "HelperImageNormal", kSceneFile);
    mBackgroundImage = FindBonusPart<palo2d::ui::ImageView>(this, "BonusFervo_ItemBG", kSceneFile);
    mUpgradeTag = FindBonusPart<palo2d::ui::ImageView>(this, "BonusFervo_Upgrade", kSceneFile);
    mUpgradeImage = FindBonusPart<palo2d::ui::ImageView>(this, "Image_Upgrade", kSceneFile);
    mPrizeText = FindBonusPart<palo2d::ui::Text>(this, "Text_Ticker", kSceneFile);
    // A timeline left from an earlier load is let go before the new pointer overwrites it.
    ReleaseBonusTimeline(mSquareTimeline);
    mSquareTimeline = LoadBonusTimeline(kSceneFile);
}

void PaloBonusFervoItem::OnViewUnload() {
    mItemImage = mBackgroundImage = mUpgradeTag = mUpgradeImage = nullptr;
    mPrizeText = nullptr;
    ReleaseBonusTimeline(mSquareTimeline);
    mListening = false;
    PaloScreenWidgetBase::OnViewUnload();
}

void PaloBonusFervoItem::AttachToScene() { Listen(true); }

void PaloBonusFervoItem::OnViewHidden() { Listen(false); }

void PaloBonusFervoItem::Listen(bool on) {
    // Makes repeated calls harmless: attaching twice subscribes once, and hiding followed by
    // destruction unsubscribes once.
    if (on == mListening) return;
    // Both lists must name the same messages; one added only to the first would stay subscribed
    // after the square is hidden.
    if (on) SubscribeBonusMessages(this, {kMsgSpinLanded, kMsgClaimClosed, kMsgBoardUpgraded});
    else UnsubscribeBonusMessages(this, {kMsgSpinLanded, kMsgClaimClosed, kMsgBoardUpgraded});
    mListening = on;
}

void PaloBonusFervoItem::Init(int32_t squareIndex, bool reveal) {
    mSquareIndex = squareIndex;
    mReveal = reveal;
    // Bound to the index given each time: the claim popup's square shows another square on
    // every claim, and a record kept from the claim before would show that one's prize.
    BonusFervoManager* manager = BonusFervoManager::GetInstance();
    // Points at the manager's record instead of copying it, so a change made there shows at the
    // next Refresh. An index out of range is still kept in mSquareIndex, and the null record is
    // then what stops the drawing.
    mSquare = BonusFervoManager::IsValidSquareIndex(squareIndex) ? &manager->GetSquare(squareIndex) : nullptr;
}

// Only the front of the prize list is ever drawn or multiplied by this class. Callers must test
// for null, which also stands for an unbound square.
const BonusBoardPrize* PaloBonusFervoItem::FirstPrize() const {
    if (!mSquare || mSquare->mPrizes.empty()) return nullptr;
    return mSquare->mPrizes.front().get();
}

void PaloBonusFervoItem::Refresh() {
    if (mSquareIndex == -1 || !mSquare) return;
    UpdatePrizeText();
    // Chooses the upgrade tag's texture before PlayStateAnimation, through ApplyUpgradeMarks,
    // decides whether the tag is seen.
    UpdateImages();
    PlayStateAnimation();
}

void PaloBonusFervoItem::SetPrizeText(const kelvstl::string& text) {
    if (mPrizeText) mPrizeText->setString(text, true);
}

void PaloBonusFervoItem::UpdatePrizeText() {
    if (!mSquare) return;
    const int32_t kind = static_cast<int32_t>(mSquare->mKind);
    // A square whose mKind is already Claimed keeps its upgraded look when mClaimedKind is
    // Upgraded or Premium.
    const bool upgradedLook = IsUpgradedLook(kind) || IsUpgradedLook(mSquare->mClaimedKind);
    // A random prize stays hidden until the reveal: an upgraded square shows "?" and a plain one
    // no text. With mReveal set the amount is written as for other prizes.
    if (mSquare->mHasRandomPrize && !mReveal) {
        SetPrizeText(upgradedLook ? "?" : "");
        return;
    }
    // A square without a prize shows no amount (its definition is broken, the board goes on).
    const BonusBoardPrize* prize = FirstPrize();
    if (!prize) {
        SetPrizeText("");
        return;
    }
    const int64_t quantity = prize->GetQuantity();
    if (prize->IsType("coins")) {
        // Coins take the record's prepared text instead of the quantity, because
        // ShowMultipliedPrize hands its multiplied amount to the manager and a later refresh has
        // to show that one.
        SetPrizeText(mSquare->mPrizeText);
    } else if (prize->IsType("time")) {
        SetPrizeText(FormatDuration(quantity));
    } else if (quantity > 1 || upgradedLook) {
        // A quantity of 5 reads "x5" on any square, while 1 reads "x1" on an upgraded square and
        // nothing on a plain one.
        char text[32];
        std::snprintf(text, sizeof text, "x%lld", static_cast<long long>(quantity));
        SetPrizeText(text);
    } else {
        SetPrizeText("");
    }
}

void PaloBonusFervoItem::UpdateImages() {
    if (!mSquare) return;
    const BonusBoardPrize* prize = FirstPrize();
    // A square without a prize (its prize refused by the amount rule) offers nothing, so it draws
    // no prize picture: only its empty background.
    if (mItemImage) mItemImage->setVisible(prize != nullptr);
    // The prize's own picture is used only once revealed; before that the record's picture stands
    // on the square.
    const kelvstl::string name = !prize ? kelvstl::string() : mReveal ? prize->GetImage() : mSquare->mImage;
    if (!name.empty() && mItemImage) {
        const kelvstl::string board = kelvstl::string("Scene_BonusFervo/") + name;
        // The board's own picture wins over the shared one: "a.png" is looked up as
        // "Scene_BonusFervo/a.png" and, when no such frame is loaded, taken from "Common/a.png".
        if (palo2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(board)) {
            mItemImage->loadTexture(board, palo2d::ui::Widget::TextureResType::PLIST);
        } else {
            mItemImage->loadTexture(kelvstl::string("Common/") + name, palo2d::ui::Widget::TextureResType::PLIST);
        }
    }
    if (prize && !prize->GetImageBg().empty() && mBackgroundImage) {
        mBackgroundImage->loadTexture(kelvstl::string("Scene_BonusFervo/") + prize->GetImageBg(), palo2d::ui::Widget::TextureResType::PLIST);
    }
    if (mUpgradeTag) {
        // The texture is set even while the tag is hidden, because DoubleRewards shows the tag
        // without choosing a picture for it.
        const bool premium = mSquare->mKind == SquareKind::Premium || mSquare->mClaimedKind == static_cast<int32_t>(SquareKind::Premium);
        mUpgradeTag->loadTexture(premium ? "Scene_BonusFervo/BF_BoardGameBGUpgradeTag_Premium.png" : "Scene_BonusFervo/BF_BoardGameBGUpgradeTag.png",
                                 palo2d::ui::Widget::TextureResType::PLIST);
    }
}

void PaloBonusFervoItem::ApplyUpgradeMarks() {
    if (!mSquare) return;
    const int32_t kind = static_cast<int32_t>(mSquare->mKind);
    const int32_t claimed = mSquare->mClaimedKind;
    const int32_t upgraded = static_cast<int32_t>(SquareKind::Upgraded);
    // The two marks part on Premium: a Premium square, claimed or not, shows the upgrade image but
    // not the tag, and an Upgraded one shows both.
    if (mUpgradeImage) mUpgradeImage->setVisible(IsUpgradedLook(kind) || IsUpgradedLook(claimed));
    if (mUpgradeTag) mUpgradeTag->setVisible(kind == upgraded || claimed == upgraded);
}

// The end callbacks passed in capture the square, so the timeline must not outlive it;
// OnViewUnload and the destructor release it.
void PaloBonusFervoItem::Play(const char* name, int32_t repeat, BonusAnimationEnd onEnd) {
    if (PlayBonusAnimation(mSquareTimeline, this, name, repeat, kSceneFile, std::move(onEnd))) mLastAnimation = name;
}

void PaloBonusFervoItem::PlayStateAnimation() {
    if (!mSquare) return;
    const char* name = kAnimNormal;
    if (mSquare->mKind == SquareKind::Upgraded || mSquare->mKind == SquareKind::Premium) name = kAnimAlreadyUpgraded;
    else if (mSquare->mKind == SquareKind::Claimed) name = kAnimClaimed;
    setLocalZOrder(kSquareRestingZ);
    Play(name, 0);
    // Comes after the animation is started, so the record has the last word on which marks are
    // visible.
    ApplyUpgradeMarks();
}

void PaloBonusFervoItem::PlaySelected() {
    if (!mSquare || mSquare->mKind == SquareKind::Claimed) return;
    // The square stays raised until the next PlayStateAnimation.
    setLocalZOrder(kSquareRaisedZ);
    Play(kAnimSelected, 0);
}

void PaloBonusFervoItem::ShowMultipliedPrize(int32_t multiplier) {
    const BonusBoardPrize* prize = FirstPrize();
    if (!prize) return;
    const int64_t amount = static_cast<int64_t>(multiplier) * prize->GetQuantity();
    if (prize->IsType("coins")) {
        const kelvstl::string text = BonusFervoManager::CoinAmountText(static_cast<int32_t>(static_cast<uint64_t>(amount)));
        // Given to the manager as well as drawn, since UpdatePrizeText takes the coin text from
        // the record.
        BonusFervoManager::GetInstance()->SetSquarePrizeText(mSquareIndex, text);
        SetPrizeText(text);
    } else if (amount > 1) {
        char text[32];
        std::snprintf(text, sizeof text, "x%lld", static_cast<long long>(amount));
        SetPrizeText(text);
    } else {
        SetPrizeText("");
    }
}

void PaloBonusFervoItem::DoubleRewards() {
    if (mUpgradeImage) mUpgradeImage->setVisible(true);
    if (mUpgradeTag) mUpgradeTag->setVisible(true);
    setLocalZOrder(kSquareRaisedZ);
    // The marks are shown again at the end, so they stay visible whatever the doubling animation
    // did to them.
    Play(kAnimDouble, 3, [this](const kelvstl::string&) {
        if (BonusTimelineHas(mSquareTimeline, kAnimAlreadyUpgraded)) Play(kAnimAlreadyUpgraded, 0);
        if (mUpgradeImage) mUpgradeImage->setVisible(true);
        if (mUpgradeTag) mUpgradeTag->setVisible(true);
    });
}

bool PaloBonusFervoItem::HandleMessage(unsigned int id, void*) {
    BonusFervoManager* manager = BonusFervoManager::GetInstance();
    if (mSquareIndex == -1) return true;
    switch (id) {
    case kMsgSpinLanded:
        if (mSquareIndex != manager->GetCurrentSquare()) break;
        setLocalZOrder(kSquareRaisedZ);
        // The marks go back to what the record says before kMsgPrizeShown leaves, so its listeners
        // find the square in its final look.
        Play(kAnimPrizeWon, 0, [this](const kelvstl::string&) {
            ApplyUpgradeMarks();
            SendBonusMessage(kMsgPrizeShown);
        });
        break;
    case kMsgClaimClosed:
        if (mSquareIndex != manager->GetCurrentSquare()) break;
        setLocalZOrder(kSquareRaisedZ);
        Play(kAnimClaiming, 0, [this](const kelvstl::string&) {
            // The view may have been reloaded while the animation ran, which unbinds the square,
            // so the index is tested again.
            if (mSquareIndex != -1) Refresh();
        });
        break;
    case kMsgBoardUpgraded:
        if (mSquareIndex != manager->GetUpgradedSquare()) break;
        setLocalZOrder(kSquareRaisedZ);
        // The upgrade plays in two halves with the contents swapped between them: the first ends
        // on the old prize, text and pictures are redrawn from the record, and the second plays
        // over the new ones.
        Play(kAnimUpgrade1, 0, [this](const kelvstl::string&) {
            UpdatePrizeText();
            UpdateImages();
            if (mUpgradeImage) mUpgradeImage->setVisible(true);
            if (mUpgradeTag) mUpgradeTag->setVisible(true);
            setLocalZOrder(kSquareRaisedZ);
            Play(kAnimUpgrade2, 0, [this](const kelvstl::string&) {
                if (mSquareIndex != -1) Refresh();
                // Sent even when the square has been unbound meanwhile, because the progress strip
                // moves its meter on this message.
                SendBonusMessage(kMsgSquareUpgradeShown);
            });
        });
        break;
    default: break;
    }
    return true;
}

} // namespace Zazi::RivoriApp
