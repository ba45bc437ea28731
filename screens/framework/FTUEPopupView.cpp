#include "screens/framework/FTUEPopupView.h"

#include "app/AssetMisses.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/scene/ActionInstant.h"
#include "palo/scene/CompositeActions.h"
#include "palo/loader/ComExtensionData.h"
#include "palo/timeline/ActionTimeline.h"
#include "palo/timeline/Frame.h"
#include "palo/timeline/Timeline.h"
#include "palo/widgets/Text.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/framework/FTUEFBuddyView.h"

#include <algorithm>

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(FTUEPopupView);

namespace {

// The placements (1 to 12) and the box animations (1 to 10) share their ids, not their tables.
const char* const kPopupPlacements[] = {
    "PlacementPanel_LeftCenter", "PlacementPanel_RightCenter", "PlacementPanel_TopLeft",  "PlacementPanel_TopCenter",
    "PlacementPanel_TopRight",   "PlacementPanel_BotLeft",     "PlacementPanel_BotCenter", "PlacementPanel_BotRight",
    "PlacementPanel_Lefttop",    "PlacementPanel_Festive",     "PlacementPanel_Positive",  "PlacementPanel_Welcome"};
const char* const kPopupBoxAnimations[] = {
    "animation_MsgBox_LeftCenter", "animation_MsgBox_RightCenter", "animation_MsgBox_TopLeft",  "animation_MsgBox_TopCenter",
    "animation_MsgBox_TopRight",   "animation_MsgBox_BotLeft",     "animation_MsgBox_BotCenter", "animation_MsgBox_BotRight",
    "animation_MsgBox_TapToContinue", "animation_TextTapToContinue_Top"};
constexpr int kPopupPlacementCount = static_cast<int>(sizeof(kPopupPlacements) / sizeof(kPopupPlacements[0]));
constexpr int kPopupBoxCount = static_cast<int>(sizeof(kPopupBoxAnimations) / sizeof(kPopupBoxAnimations[0]));

// The action tag of the scheduled close after a box's timeout.
constexpr int kPopupTimeoutTag = 0x46545054;

} // namespace

bool FTUEPopupView::IsRegistered() { return !sPaloScreenReaderEntry_FTUEPopupView.className.empty(); }

const char* FTUEPopupView::PlacementName(int id) { return id >= 1 && id <= kPopupPlacementCount ? kPopupPlacements[id - 1] : nullptr; }
const char* FTUEPopupView::BoxAnimationName(int id) { return id >= 1 && id <= kPopupBoxCount ? kPopupBoxAnimations[id - 1] : nullptr; }

void FTUEPopupView::LoadMembers() {
    mTapMode = PopupTapMode::None;
    mListener = {};
    mTimeout = kDefaultTimeout;
    mSavedVisible = false;
    mShowing = false;
    mDescription = FindMember<palo2d::ui::Text>("Text_Description");
    if (!mDescription) AssetMisses::Report(AssetMisses::Kind::kScenePart, "Text_Description", -1);
    mWelcomePanel = getChildByName("PlacementPanel_Welcome");
    mBoxAnimations.clear();
    mPlacements.clear();
    for (int id = 1; id <= kPopupBoxCount; ++id) mBoxAnimations[id] = kPopupBoxAnimations[id - 1];
    for (int id = 1; id <= kPopupPlacementCount; ++id) {
        palo2d::Node* panel = getChildByName(kPopupPlacements[id - 1]);
        if (!panel) AssetMisses::Report(AssetMisses::Kind::kScenePart, kPopupPlacements[id - 1], -1);
        mPlacements[id] = panel;
    }
    LoadTimeline(kSceneFile);
    if (!GetTimeline()) AssetMisses::Report(AssetMisses::Kind::kScenePart, kSceneFile, -1);
    mCurrentBox = 0;
}

void FTUEPopupView::OnViewUnload() {
    CancelTimeout();
    mShowing = false;
    mListener = {};
    PaloScreenWidgetBase::OnViewUnload();
}

void FTUEPopupView::OnViewShown() {
    setVisible(false);
    mHomePosition = getPosition();
}

void FTUEPopupView::OnViewHidden() { setVisible(false); }

void FTUEPopupView::PlayOnce(const char* name, bool finishedCallsBack) {
    palostudio::timeline::ActionTimeline* timeline = GetTimeline();
    stopAllActions();
    runAction(timeline);
    timeline->play(name, 0);
    timeline->setAnimationStartedCallback([](kelvstl::string) {});
    if (finishedCallsBack) {
        timeline->setAnimationFinishedCallback([this, played = kelvstl::string(name)](kelvstl::string) { OnBoxAnimationFinished(played); });
    } else {
        timeline->setAnimationFinishedCallback([](kelvstl::string) {});
    }
}

void FTUEPopupView::Show(const kelvstl::string& text, float timeout, const Listener& listener, int box, PopupTapMode tapMode) {
    CancelTimeout();
    setVisible(true);
    mShowing = true;
    mListener = listener;
    mTapMode = tapMode;
    mTimeout = timeout;
    if (mDescription) {
        mDescription->setVisible(true);
        mDescription->setString(text);
    }
    if (box == 0) {
        if (timeout >= 0) box = kBoxDefault;
        else mTimeout = -1;
    }
    mCurrentBox = box;
    auto found = mBoxAnimations.find(box);
    const kelvstl::string name = found == mBoxAnimations.end() ? kelvstl::string() : found->second;
    palostudio::timeline::ActionTimeline* timeline = GetTimeline();
    if (timeline && timeline->hasAnyAnimationInfo() && !name.empty() && timeline->hasAnimationInfo(name)) {
        PlayOnce(name.c_str(), true);
    } else {
        // Shown without its animation: the timeout starts at once, also for a box without one.
        StartTimeout();
    }
    // The tap text takes the timeline over: such a popup waits to be dismissed.
    const char* tapText = tapMode == PopupTapMode::TapText ? kTapText : tapMode == PopupTapMode::TapTextTop ? kTapTextTop : nullptr;
    if (tapText && timeline && timeline->hasAnimationInfo(tapText)) PlayOnce(tapText, false);
    KeepInsideWindow();
}

void FTUEPopupView::KeepInsideWindow() {
    // Measured where the animations have put them (a timeline applies its first frame at once):
    // the box at its full size, which every way in ends at, however small it starts; the tap
    // text as it is drawn.
    const palo2d::Size visible = palo2d::Director::getInstance()->getVisibleSize();
    const palo2d::Vec2 origin = palo2d::Director::getInstance()->getVisibleOffset();
    palo2d::Vec2 low;
    palo2d::Vec2 high;
    bool any = false;
    const auto take = [&](palo2d::Node* space, const palo2d::Vec2& a, const palo2d::Vec2& b) {
        const palo2d::Vec2 p = space->convertToWorldSpace(a);
        const palo2d::Vec2 q = space->convertToWorldSpace(b);
        low = any ? palo2d::Vec2(std::min({low.x, p.x, q.x}), std::min({low.y, p.y, q.y})) : palo2d::Vec2(std::min(p.x, q.x), std::min(p.y, q.y));
        high = any ? palo2d::Vec2(std::max({high.x, p.x, q.x}), std::max({high.y, p.y, q.y})) : palo2d::Vec2(std::max(p.x, q.x), std::max(p.y, q.y));
        any = true;
    };
    if (palo2d::Node* box = getChildByName("Panel_Box"); box && box->isVisible() && box->getParent()) {
        const palo2d::Vec2 at = box->getPosition();
        const palo2d::Size size = box->getContentSize();
        const palo2d::Vec2 anchor = box->getAnchorPoint();
        take(box->getParent(), palo2d::Vec2(at.x - anchor.x * size.width, at.y - anchor.y * size.height),
             palo2d::Vec2(at.x + (1.0f - anchor.x) * size.width, at.y + (1.0f - anchor.y) * size.height));
    }
    // The tap text is drawn only where a way in that brings it plays: otherwise it stands unseen.
    palo2d::Node* line = DrawsTapLine() ? getChildByName("Text_TapToContinue") : nullptr;
    if (line && line->isVisible()) {
        take(line, palo2d::Vec2(0, 0), palo2d::Vec2(line->getContentSize().width, line->getContentSize().height));
    }
    if (!any || !getParent()) return;
    // Whatever it was placed beside, near an edge or past it, it is moved in whole: first off
    // the left or the bottom edge, then off the right or the top one.
    const float margin = 8.0f;
    const auto into = [margin](float low, float high, float from, float length) {
        if (low < from + margin) return from + margin - low;
        if (high > from + length - margin) return from + length - margin - high;
        return 0.0f;
    };
    const palo2d::Vec2 shift(into(low.x, high.x, origin.x, visible.width), into(low.y, high.y, origin.y, visible.height));
    if (shift.x == 0.0f && shift.y == 0.0f) return;
    // The shift is in the window's units; the popup moves in its parent's.
    const palo2d::Vec2 here = getParent()->convertToWorldSpace(getPosition());
    setPosition(getParent()->convertToNodeSpace(palo2d::Vec2(here.x + shift.x, here.y + shift.y)));
}

void FTUEPopupView::PlaceBoxTopAt(float y) {
    palo2d::Node* box = getChildByName("Panel_Box");
    if (!box || !box->getParent() || !getParent()) return;
    // The box grows into its place from its middle: its top is where it ends at full size, not
    // where the first frame of its way in has it.
    const palo2d::Vec2 at = box->getPosition();
    const float top = box->getParent()->convertToWorldSpace(palo2d::Vec2(at.x, at.y + (1.0f - box->getAnchorPoint().y) * box->getContentSize().height)).y;
    const palo2d::Vec2 here = getParent()->convertToWorldSpace(getPosition());
    setPosition(getParent()->convertToNodeSpace(palo2d::Vec2(here.x, here.y + y - top)));
    KeepInsideWindow();
}

void FTUEPopupView::PlaceAbove(float y) {
    palo2d::Node* box = getChildByName("Panel_Box");
    if (!box || !box->getParent() || !getParent()) return;
    // The box at full size, as above; the tap text is at its size from its first frame.
    const palo2d::Vec2 at = box->getPosition();
    float low = box->getParent()->convertToWorldSpace(palo2d::Vec2(at.x, at.y - box->getAnchorPoint().y * box->getContentSize().height)).y;
    // The tap text is drawn only where a way in that brings it plays: otherwise it stands unseen.
    palo2d::Node* line = DrawsTapLine() ? getChildByName("Text_TapToContinue") : nullptr;
    if (line && line->isVisible()) {
        const palo2d::Vec2 a = line->convertToWorldSpace(palo2d::Vec2(0, 0));
        const palo2d::Vec2 b = line->convertToWorldSpace(palo2d::Vec2(line->getContentSize().width, line->getContentSize().height));
        low = std::min({low, a.y, b.y});
    }
    const palo2d::Vec2 here = getParent()->convertToWorldSpace(getPosition());
    setPosition(getParent()->convertToNodeSpace(palo2d::Vec2(here.x, here.y + y - low)));
    KeepInsideWindow();
}

palo2d::Rect FTUEPopupView::CentredBoxBounds() {
    palo2d::Node* box = getChildByName("Panel_Box");
    if (!box || !getParent()) return palo2d::Rect();
    // The timeline carries its frames into the window's design area, while the scene's own
    // positions (the placement panels') stay where the file put them: the box's place is read
    // from its frames, the last one of the centred way in.
    palo2d::Vec2 at = box->getPosition();
    palostudio::timeline::ActionTimeline* timeline = GetTimeline();
    const auto* extension = dynamic_cast<palostudio::ComExtensionData*>(box->getComponent(palostudio::ComExtensionData::componentName()));
    const char* centred = BoxAnimationName(kBoxTapToContinue);
    if (timeline && extension && timeline->hasAnimationInfo(centred)) {
        const int32_t end = timeline->getAnimationInfo(centred).endIndex;
        int32_t best = -1;
        for (palostudio::timeline::Timeline* line : timeline->getTimelines()) {
            if (!line || line->getActionTag() != extension->getActionTag()) continue;
            for (palostudio::timeline::Frame* frame : line->getFrames()) {
                const auto* position = dynamic_cast<const palostudio::timeline::PositionFrame*>(frame);
                const int32_t index = position ? static_cast<int32_t>(position->getFrameIndex()) : -1;
                if (index > end || index <= best) continue;
                best = index;
                at = position->getPosition();
            }
        }
    }
    const palo2d::Size size = box->getContentSize();
    const palo2d::Vec2 anchor = box->getAnchorPoint();
    const palo2d::Vec2 was = getPosition();
    setPosition(mHomePosition);
    const palo2d::Vec2 low = convertToWorldSpace(palo2d::Vec2(at.x - anchor.x * size.width, at.y - anchor.y * size.height));
    const palo2d::Vec2 high = convertToWorldSpace(palo2d::Vec2(at.x + (1.0f - anchor.x) * size.width, at.y + (1.0f - anchor.y) * size.height));
    setPosition(was);
    return palo2d::Rect(std::min(low.x, high.x), std::min(low.y, high.y), std::abs(high.x - low.x), std::abs(high.y - low.y));
}

palo2d::Vec2 FTUEPopupView::MascotBesideCentredBox(const FTUEFBuddyView& mascot) {
    const palo2d::Rect box = CentredBoxBounds();
    const palo2d::Node* node = mascot.GetMascotNode();
    if (!node) return palo2d::Vec2(box.getMaxX(), box.getMaxY());
    // The mascot at rest, unturned: its size and where its box lies from the point it is placed at.
    const palo2d::Size size(node->getContentSize().width * std::abs(node->getScaleX()), node->getContentSize().height * std::abs(node->getScaleY()));
    const palo2d::Vec2 below(node->getAnchorPoint().x * size.width, node->getAnchorPoint().y * size.height);
    const palo2d::Size visible = palo2d::Director::getInstance()->getVisibleSize();
    const palo2d::Vec2 origin = palo2d::Director::getInstance()->getVisibleOffset();
    // Its idle moves lift and turn it a little: the gap keeps them off the box's edge.
    const float gap = 0.15f * size.height;
    const float margin = 8.0f;
    float left = box.getMaxX() - size.width / 2;
    left = std::max(origin.x + margin, std::min(left, origin.x + visible.width - margin - size.width));
    float bottom = box.getMaxY() + gap;
    if (bottom + size.height > origin.y + visible.height - margin) bottom = box.getMinY() - gap - size.height;
    return palo2d::Vec2(left + below.x, bottom + below.y);
}

void FTUEPopupView::ShowAtHome(const kelvstl::string& text, float timeout, const Listener& listener) {
    setPosition(mHomePosition);
    Show(text, timeout, listener, kBoxTapToContinue, PopupTapMode::None);
}

void FTUEPopupView::OnBoxAnimationFinished(const kelvstl::string& name) {
    for (const auto& entry : mBoxAnimations) {
        if (entry.second != name) continue;
        StartTimeout();
        return;
    }
    if (name == kTapToContinueOut) CloseSteps();
}

void FTUEPopupView::StartTimeout() {
    if (mTimeout <= 0 || !mShowing) return;
    palo2d::Action* close = palo2d::Sequence::create(palo2d::DelayTime::create(mTimeout), palo2d::CallFunc::create([this] { Dismiss(); }), nullptr);
    if (!close) return;
    close->setTag(kPopupTimeoutTag);
    runAction(close);
}

bool FTUEPopupView::IsTimeoutScheduled() { return getActionByTag(kPopupTimeoutTag) != nullptr; }

void FTUEPopupView::CancelTimeout() {
    if (palo2d::Action* close = getActionByTag(kPopupTimeoutTag)) stopAction(close);
}

void FTUEPopupView::Dismiss() {
    CancelTimeout();
    // A popup that is not shown has nothing to close: its listener heard its close already.
    if (!mShowing) return;
    if (mTimeout < 0 && mCurrentBox == kBoxTapToContinue) {
        palostudio::timeline::ActionTimeline* timeline = GetTimeline();
        if (timeline && timeline->hasAnyAnimationInfo() && timeline->hasAnimationInfo(kTapToContinueOut)) PlayOnce(kTapToContinueOut, true);
        else OnBoxAnimationFinished(kTapToContinueOut);
        return;
    }
    CloseSteps();
}

void FTUEPopupView::CloseNow() {
    CancelTimeout();
    if (!mShowing) return;
    CloseSteps();
}

void FTUEPopupView::CloseSteps() {
    if (!mShowing) return;
    mShowing = false;
    mCurrentBox = 0;
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessageSend(kMsgPopupClosed, &mTag);
    if (mDescription) mDescription->setVisible(false);
    setVisible(false);
    setPosition(mHomePosition);
    // Taken out before the call: the listener may show the next popup, with a listener of its own.
    const Listener listener = std::move(mListener);
    mListener = {};
    if (listener) listener();
}

palo2d::Node* FTUEPopupView::GetPlacementPanel(int id) {
    auto found = mPlacements.find(id);
    return found == mPlacements.end() ? nullptr : found->second;
}

void FTUEPopupView::SaveVisibilityAndHide() {
    mSavedVisible = isVisible();
    setVisible(false);
}

void FTUEPopupView::RestoreVisibility() { setVisible(mSavedVisible); }

} // namespace Zazi::RivoriApp
