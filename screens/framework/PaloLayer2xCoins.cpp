/*
 * Switches the offer between its available and not-available looks and starts the rewarded video
 * on a tap. Showing the view begins with the not-available look and listens for the end of a
 * video; the owner supplies the amount, opens the offer and asks for a fresh look. mCoinAmount
 * feeds each availability question, and hiding the view resets it to 0.
 */
#include "screens/framework/PaloLayer2xCoins.h"

#include "app/AssetMisses.h"
#include "palo/widgets/Text.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "services/ads/SuperSonicAdj.h"

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloLayer2xCoins);

bool PaloLayer2xCoins::IsRegistered() { return !sPaloScreenReaderEntry_PaloLayer2xCoins.className.empty(); }

namespace {

// Depth-first by name, as the scene files nest the label anywhere below the layer.
palo2d::Node* FindBelowByName(palo2d::Node* node, const char* name) {
    for (palo2d::Node* child : node->getChildren()) {
        // A child is tested before its own descendants, and the first match ends the search.
        if (child->getName() == name) return child;
        if (palo2d::Node* found = FindBelowByName(child, name)) return found;
    }
    return nullptr;
}

} // namespace

void PaloLayer2xCoins::LoadMembers() {
    LoadTimeline(kSceneFile);
    if (!GetTimeline()) AssetMisses::Report(AssetMisses::Kind::kScenePart, kSceneFile, -1);
    // Null when no node has the name or the node is not a text; ShowCoinAmount() then only stores
    // the amount.
    mLabel = dynamic_cast<palo2d::ui::Text*>(FindBelowByName(this, kLabelName));
}

void PaloLayer2xCoins::OnViewShown() {
    UpdateAdAvailability(true);
    // mListening keeps a second showing without a hide between from adding the handler twice.
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer(); server && !mListening) {
        server->AddHandler(this, kMsgVideoEnded, false, 0);
        mListening = true;
    }
}

void PaloLayer2xCoins::OnViewHidden() {
    mCoinAmount = 0;
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer(); server && mListening) {
        server->RemoveHandler(this, kMsgVideoEnded, Messaging::Server::kAnyPriority);
    }
    mListening = false;
}

void PaloLayer2xCoins::OnViewUnload() {
    // Also covers an unload without a hide; after a hide, mListening is false and the handler is
    // not removed again.
    OnViewHidden();
    mLabel = nullptr;
    PaloScreenWidget::OnViewUnload();
}

void PaloLayer2xCoins::ShowCoinAmount(int32_t amount) {
    mCoinAmount = amount;
    if (mLabel) mLabel->setString(PaloSceneHelpers::FormatNumberWithSeparator(amount, 1), true);
}

void PaloLayer2xCoins::UpdateAdAvailability(bool force) {
    // force is tested first, so neither the level-up state nor the video manager is asked.
    // Otherwise a pending level-up alone is enough to withhold the offer.
    const bool notAvailable = force || PaloSceneHelpers::HasPendingLevelUp() ||
                              !SuperSonicAdj::GetInstance()->CanShowVideoForCoinsMultiplier(mCoinAmount);
    const char* name = notAvailable ? (mPlainAnimations ? kAnimNotAvailable : kAnimNotAvailableCoin)
                                    : (mPlainAnimations ? kAnimAvailable : kAnimAvailableCoin);
    // mPlayed changes only when the animation really started. A missing timeline is not reported
    // here, as LoadMembers() has already done so.
    if (PlayAnimation(name, 0)) {
        mPlayed = name;
    } else if (GetTimeline()) {
        AssetMisses::Report(AssetMisses::Kind::kScenePart, name, -1);
    }
}

void PaloLayer2xCoins::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    if (type == palo2d::ui::Widget::TouchEventType::ENDED) OnButtonReleased();
    PaloScreenWidget::OnTouch(sender, type);
}

void PaloLayer2xCoins::OnButtonReleased() {
    SuperSonicAdj* videos = SuperSonicAdj::GetInstance();
    // Asked again at the tap, because availability may have changed since the look was chosen.
    if (!videos->CanShowVideoForCoinsMultiplier(mCoinAmount)) {
        UpdateAdAvailability(true);
        return;
    }
    videos->ShowRewardedVideo(kPlacement);
    videos->CountVideoOfferSurfaced();
    videos->CountMultiplierOfferSurfaced();
}

bool PaloLayer2xCoins::HandleMessage(unsigned int id, void*) {
    // An ended video refreshes the look only while the offer is open and a video is available; a
    // pending level-up can still lead to the not-available look.
    if (id == kMsgVideoEnded && mOfferOpen && SuperSonicAdj::GetInstance()->CanShowVideoForCoinsMultiplier(mCoinAmount)) {
        UpdateAdAvailability(false);
    }
    return true;
}

} // namespace Zazi::RivoriApp
