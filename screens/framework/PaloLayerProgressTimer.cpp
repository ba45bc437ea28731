/*
 * Drives a circular progress ring that is built at load time from a sprite in the scene, together
 * with the texts and icons around it. LoadMembers must run before the other calls can show
 * anything, as each of them skips the parts it did not find. SetLayout stores the display values
 * and applies those its layout uses, while SetPercentage sets the ring at once and the two animate
 * methods ease it there.
 */
#include "screens/framework/PaloLayerProgressTimer.h"

#include "palo/scene/ActionEase.h"
#include "palo/scene/CompositeActions.h"
#include "palo/scene/ProgressTimer.h"
#include "palo/scene/Sprite.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Text.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/framework/PaloSceneHelpers.h"

#include <cmath>

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloLayerProgressTimer);

bool PaloLayerProgressTimer::IsRegistered() { return !sPaloScreenReaderEntry_PaloLayerProgressTimer.className.empty(); }

const char* PaloLayerProgressTimer::LayoutAnimation(int layout) {
    switch (layout) {
    case kLayoutTitleNoProgress: return "animation_TitleNoProgress";
    case kLayoutTitleWithProgress: return "animation_TitleWithProgress";
    case kLayoutIconBigOnly: return "animation_IconBigOnly";
    case kLayoutIconSmallWithText: return "animation_IconSmallWithText";
    case kLayoutIconSmallWithTextAndTitle: return "animation_IconSmallWithTextAndTitle";
    // An empty name, not null, lets SetLayout test the first character without a null check.
    default: return "";
    }
}

void PaloLayerProgressTimer::LoadMembers() {
    mTitle = FindMember<palo2d::ui::Text>("Text_Title");
    mBackground = FindMember<palo2d::ui::ImageView>("Image_BG");
    mBigIcon = FindMember<palo2d::ui::ImageView>("Image_IconCenterBig");
    mSmallIcon = FindMember<palo2d::ui::ImageView>("Image_IconSmall");
    mIconText = FindMember<palo2d::ui::Text>("Text_IconText");
    auto* ringSprite = FindMember<palo2d::Sprite>("Sprite_ProgressRing");
    palo2d::Node* ringHolder = getChildByName("ProjectNode_ProgressRing");
    LoadTimeline(kSceneFile);
    // Cleared ahead of the early returns, so a reload that finds no sprite or holder cannot keep
    // the ring of an earlier load.
    mRing = nullptr;
    if (!ringSprite || !ringHolder) return;
    // The scene's sprite supplies the picture, and the timer made from it is what the percentage
    // calls act on.
    mRing = palo2d::ProgressTimer::create(ringSprite);
    if (!mRing) return;
    ringHolder->addChild(mRing);
    mRing->setPosition(ringSprite->getPosition());
}

void PaloLayerProgressTimer::OnViewUnload() {
    mTitle = nullptr;
    mRing = nullptr;
    PaloScreenWidget::OnViewUnload();
}

void PaloLayerProgressTimer::SetTitle(const kelvstl::string& text, const palo2d::Color4B& outlineColour) {
    if (!mTitle) return;
    mTitle->setString(text, true);
    mTitle->enableOutline(outlineColour, 1);
}

void PaloLayerProgressTimer::SetPercentage(int percent) {
    if (mRing) mRing->setPercentage(static_cast<float>(percent));
}

void PaloLayerProgressTimer::AnimateTo(float percent, float duration) {
    // The whole-percent test without a cast that a huge or not-a-number value would break.
    if (std::fabs(percent) >= 1.0f) {
        // The test looks at the target, not at the distance covered: easing from 50 down to 0 is
        // silent, and so is a target of 0.6. The sound is sent before the ring is checked, so it
        // does not depend on the ring being there.
        if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessageSend(kMsgPlaySound, const_cast<char*>(kFillSound));
    }
    AnimateToWithCallback(percent, duration, nullptr);
}

void PaloLayerProgressTimer::AnimateToWithCallback(float percent, float duration, palo2d::FiniteTimeAction* then) {
    // Without a ring the action in "then" does not run either, so a caller cannot count on it for
    // a step that must happen.
    if (!mRing) return;
    palo2d::ActionInterval* fill = palo2d::EaseInOut::create(palo2d::ProgressTo::create(duration, percent), kFillEaseRate);
    // The sequence holds the action back until the eased fill has ended.
    if (then) mRing->runAction(palo2d::Sequence::create(fill, then));
    else mRing->runAction(fill);
}

void PaloLayerProgressTimer::SetLayout(int layout, const DisplayTextParams* params) {
    mLayout = layout;
    if (params) {
        mDisplay = *params;
    } else {
        mDisplay.backgroundImage.clear();
        mDisplay.title.clear();
        mDisplay.bigIcon.clear();
        mDisplay.smallIcon.clear();
        mDisplay.iconText.clear();
        mDisplay.percentage = 0;
        // Marked raw so that the empty title is not treated as a text key; the icon text below
        // follows the same rule.
        mDisplay.titleIsRaw = 1;
        mDisplay.iconTextIsRaw = 1;
    }
    if (mRing) mRing->setColor(mDisplay.ringColour);
    using ResType = palo2d::ui::Widget::TextureResType;
    if (mBackground) mBackground->loadTexture(mDisplay.backgroundImage, ResType::PLIST);
    // The three flags pick which parts are written. Layout 1 sets the title and the ring, layout 3
    // the ring, small icon and icon text, and layout 4 the title, small icon and icon text. Parts
    // outside the layout keep what an earlier call gave them.
    const bool title = layout == kLayoutTitleNoProgress || layout == kLayoutTitleWithProgress || layout == kLayoutIconSmallWithTextAndTitle;
    const bool ring = layout == kLayoutTitleWithProgress || layout == kLayoutIconBigOnly || layout == kLayoutIconSmallWithText;
    const bool small = layout == kLayoutIconSmallWithText || layout == kLayoutIconSmallWithTextAndTitle;
    if (title && mTitle) mTitle->setString(mDisplay.title, mDisplay.titleIsRaw != 0);
    if (layout == kLayoutIconBigOnly && mBigIcon) mBigIcon->loadTexture(mDisplay.bigIcon, ResType::PLIST);
    if (small) {
        if (mSmallIcon) mSmallIcon->loadTexture(mDisplay.smallIcon, ResType::PLIST);
        if (mIconText) mIconText->setString(mDisplay.iconText, mDisplay.iconTextIsRaw != 0);
    }
    if (ring && mRing) mRing->setPercentage(mDisplay.percentage);
    const char* animation = LayoutAnimation(layout);
    // A layout outside the five, such as 7, is still stored and still updates the background and
    // ring colour, but plays no animation.
    if (*animation) PlayAnimation(animation, 0);
}

palo2d::Vec2 PaloLayerProgressTimer::GetScreenPosition() const { return PaloSceneHelpers::GetNodeScreenPosition(mBackground); }

} // namespace Zazi::RivoriApp
