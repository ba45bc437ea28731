/*
 * Shows a sprite or a text with a looping animation and takes both down again, on request or once
 * enough game time has passed. Play and PlayText go through PlayNode, which starts the loop and,
 * for a positive duration, registers for game-time ticks. Update adds up those ticks and ends the
 * show through HideAndStop. The sprite and the text share one duration and one elapsed count.
 */
#include "screens/framework/PaloLayerGenericSizeTweener.h"

#include "palo/scene/Sprite.h"
#include "palo/widgets/Text.h"

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloLayerGenericSizeTweener);

bool PaloLayerGenericSizeTweener::IsReaderRegistered() { return !sPaloScreenReaderEntry_PaloLayerGenericSizeTweener.className.empty(); }

void PaloLayerGenericSizeTweener::LoadMembers() {
    mSprite = nullptr;
    mText = nullptr;
    mDurationMs = 0;
    mElapsedMs = 0;
    mSprite = FindMember<palo2d::Sprite>("Sprite_Tween");
    mText = FindMember<palo2d::ui::Text>("Text_Tween");
    LoadTimeline(kSceneFile);
}

void PaloLayerGenericSizeTweener::AttachToScene() {
    if (mSprite) mSprite->setVisible(false);
    if (mText) mText->setVisible(false);
    mDurationMs = 0;
    mElapsedMs = 0;
}

void PaloLayerGenericSizeTweener::SetImage(const kelvstl::string& frameName) {
    if (mSprite) mSprite->setSpriteFrame(frameName);
}

void PaloLayerGenericSizeTweener::SetText(const kelvstl::string& key) {
    if (mText) mText->setString(key, false);
}

void PaloLayerGenericSizeTweener::Play(int32_t durationMs) { PlayNode(mSprite, kSpriteAnimation, durationMs); }

void PaloLayerGenericSizeTweener::PlayText(int32_t durationMs) { PlayNode(mText, kTextAnimation, durationMs); }

void PaloLayerGenericSizeTweener::PlayNode(palo2d::Node* node, const char* animation, int32_t durationMs) {
    // Visibility doubles as the playing flag: a node already showing keeps its loop instead of
    // starting over, and once HideAndStop has hidden it the next call plays it again.
    if (GetTimeline() && node && !node->isVisible()) {
        node->setVisible(true);
        PlayAnimation(animation, -1);
    }
    if (durationMs >= 1) {
        mDurationMs = durationMs;
        if (!GameTimeControlled::IsRegistered()) Register();
    }
}

void PaloLayerGenericSizeTweener::HideAndStop() {
    if (!GetTimeline()) return;
    if (mSprite) mSprite->setVisible(false);
    if (mText) mText->setVisible(false);
    stopAllActions();
}

void PaloLayerGenericSizeTweener::Stop(int32_t) { HideAndStop(); }

void PaloLayerGenericSizeTweener::Update(int64_t, int32_t tickMs) {
    mElapsedMs += tickMs;
    // With a limit of 100 and ticks of 40, the sums 40 and 80 return here and 120 ends the show.
    if (mElapsedMs < mDurationMs) return;
    mElapsedMs = 0;
    HideAndStop();
    if (GameTimeControlled::IsRegistered()) Unregister();
}

void PaloLayerGenericSizeTweener::OnViewHidden() { HideAndStop(); }

void PaloLayerGenericSizeTweener::OnViewUnload() {
    mSprite = nullptr;
    mText = nullptr;
    PaloScreenWidget::OnViewUnload();
}

} // namespace Zazi::RivoriApp
