#include "screens/framework/FTUEFBuddyView.h"

#include "app/AssetMisses.h"
#include "data/io/AppFolders.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/EventDispatcher.h"
#include "palo/scene/ActionEase.h"
#include "palo/scene/ActionInstant.h"
#include "palo/scene/CompositeActions.h"
#include "palo/scene/MotionStreak.h"
#include "palo/scene/PropertyActions.h"
#include "palo/timeline/ActionTimeline.h"
#include "screens/framework/PaloSceneManager.h"

#include <cmath>

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(FTUEFBuddyView);

namespace {

// The tag of the glide's move on the mascot node, so that a cancelled glide stops only it.
constexpr int kGlideActionTag = 0x46424752;

// During a game the board keeps its touches while the mascot glides; elsewhere no widget takes a
// touch until the mascot has arrived.
bool MascotGlidesOverGameplay() {
    return PaloSceneManager::GetInstance()->GetCurrentStateId() == "GameplayState";
}

void SetMascotTouchDispatch(bool enabled) {
    if (palo2d::Director* director = palo2d::Director::getInstance()) {
        if (palo2d::EventDispatcher* dispatcher = director->getEventDispatcher()) dispatcher->setEnabled(enabled);
    }
}

} // namespace

bool FTUEFBuddyView::IsRegistered() { return !sPaloScreenReaderEntry_FTUEFBuddyView.className.empty(); }

FTUEFBuddyView::~FTUEFBuddyView() { ClearGlides(); }

void FTUEFBuddyView::LoadMembers() {
    LoadTimeline(kSceneFile);
    SetTimeline(GetTimeline());
    if (!GetTimeline()) AssetMisses::Report(AssetMisses::Kind::kScenePart, kSceneFile, -1);
    kelvstl::string path;
    if (!IO::GetResourceFolderPath(path)) path.clear();
    path += "Assets/";
    path += kStateFile;
    mMascot = getChildByName(kNodeName);
    if (!mMascot) AssetMisses::Report(AssetMisses::Kind::kScenePart, kNodeName, -1);
    LoadFSM(path, mMascot);
    mShownState = nullptr;
    mGlideSpeed = 0;
    mTrail = nullptr;
}

void FTUEFBuddyView::OnViewUnload() {
    // The timeline goes with the base's unload: the machine lets go of it first.
    StopState();
    SetTimeline(nullptr);
    // A glide under way holds every touch of the UI: it gives them back as it is called off.
    if (mGliding) CallOffGlides();
    ClearGlides();
    PaloScreenWidgetBase::OnViewUnload();
}

void FTUEFBuddyView::OnViewShown() {
    if (mMascot) mMascot->setScale(0.5f);
    setVisible(false);
    mGlideSpeed = 0;
    RemoveTrail();
}

void FTUEFBuddyView::OnViewHidden() {
    // The overlay closing mid-glide would otherwise leave the whole UI without touches.
    if (mGliding) CallOffGlides();
    RemoveTrail();
}

void FTUEFBuddyView::RemoveTrail() {
    if (!mTrail) return;
    mTrail->removeFromParentAndCleanup(true);
    mTrail = nullptr;
}

void FTUEFBuddyView::ClearGlides() {
    for (GlideRecord* record : mGlideQueue) delete record;
    mGlideQueue.clear();
}

kelvstl::string FTUEFBuddyView::GetShownStateName() const { return mShownState ? mShownState->mName : kelvstl::string(); }

void FTUEFBuddyView::OnStateEnter(FSMState* state) {
    FTUEFSMController::OnStateEnter(state);
    mShownState = state;
    setVisible(true);
    SetMascotVisible(true);
}

void FTUEFBuddyView::OnStateExit(FSMState* state) {
    FTUEFSMController::OnStateExit(state);
    startTransitionToState();
}

bool FTUEFBuddyView::IsDisappearRequestedAgain(const kelvstl::string& name) const {
    return mShownState && mShownState->mName == name && name == kDisappear;
}

void FTUEFBuddyView::CallOffGlides() {
    SetMascotTouchDispatch(true);
    ClearGlides();
    // A glide under way is called off with its queue: its move and trail go too.
    if (mGliding && mMascot) mMascot->stopAction(mMascot->getActionByTag(kGlideActionTag));
    mGliding = false;
    RemoveTrail();
}

void FTUEFBuddyView::PlayState(const kelvstl::string& name, const FSMListener& listener) {
    if (IsDisappearRequestedAgain(name)) return;
    CallOffGlides();
    ChangeState(name, listener);
}

void FTUEFBuddyView::ShowAt(const kelvstl::string& name, float x, float y, float rotation, const FSMListener& listener) {
    if (IsDisappearRequestedAgain(name)) return;
    CallOffGlides();
    SetMascotRotation(rotation);
    SetMascotPosition(ArrowTipPosition(name, rotation, palo2d::Vec2(x, y)));
    ChangeState(name, listener);
}

void FTUEFBuddyView::QueueGlide(const kelvstl::string& name, float x, float y, float rotation, float duration,
                                const FSMListener& listener) {
    if (IsDisappearRequestedAgain(name)) return;
    auto* record = new GlideRecord();
    record->mState = name;
    record->mX = x;
    record->mY = y;
    record->mRotation = rotation;
    record->mDuration = duration;
    record->mListener = listener;
    mGlideQueue.push_back(record);
    // A state that plays first ends on its last step; its end starts the glide.
    if (IsInState() && SkipToLastStep()) return;
    startTransitionToState();
}

void FTUEFBuddyView::GlideTo(const kelvstl::string& name, float x, float y, float rotation, float speed,
                             const FSMListener& listener) {
    mGlideSpeed = speed;
    QueueGlide(name, x, y, rotation, 0, listener);
}

void FTUEFBuddyView::startTransitionToState() {
    if (mGlideQueue.empty() || mGliding || !mMascot) return;
    const GlideRecord* record = mGlideQueue.front();
    const palo2d::Vec2 target = ArrowTipPosition(record->mState, record->mRotation, palo2d::Vec2(record->mX, record->mY));
    float duration = record->mDuration;
    if (mGlideSpeed > 0) {
        const palo2d::Vec2 from = mMascot->getPosition();
        duration = std::hypot(target.x - from.x, target.y - from.y) / mGlideSpeed;
        mGlideSpeed = 0;
    }
    SetMascotRotation(record->mRotation);
    mGliding = true;
    // The touches pause while the mascot moves, not while its glide waits: a glide queued behind
    // a looping state may wait for good, and the player's taps must not wait with it.
    if (!MascotGlidesOverGameplay()) SetMascotTouchDispatch(false);
    palo2d::FiniteTimeAction* move = palo2d::EaseExponentialIn::create(palo2d::MoveTo::create(duration, target));
    palo2d::Action* glide = palo2d::Sequence::create(move, palo2d::CallFunc::create([this] { OnGlideArrived(); }), nullptr);
    glide->setTag(kGlideActionTag);
    mMascot->runAction(glide);
    RemoveTrail();
    mTrail = palo2d::MotionStreak::create(0.05f, 30, 80, palo2d::Color3B(255, 255, 255), kTrailTexture, mMascot);
    if (!mTrail) {
        AssetMisses::Report(AssetMisses::Kind::kTexture, kTrailTexture, -1);
        return;
    }
    mTrail->setFastMode(false);
    addChildWithZ(mTrail, mMascot->getLocalZOrder() - 1);
}

void FTUEFBuddyView::OnGlideArrived() {
    mGliding = false;
    RemoveTrail();
    if (!MascotGlidesOverGameplay()) SetMascotTouchDispatch(true);
    if (mGlideQueue.empty()) return;
    GlideRecord* record = mGlideQueue.front();
    mGlideQueue.pop_front();
    // The state's end may start the next glide from inside this call.
    ChangeState(record->mState, record->mListener);
    delete record;
}

void FTUEFBuddyView::FinishAllSteps() {
    // Each call ends one step; a state of looping steps has as many calls as steps.
    for (int guard = 0; guard < 4096 && FTUEFSMController::FinishCurrentStep(); ++guard) {
    }
}

palo2d::Vec2 FTUEFBuddyView::ArrowTipPosition(const kelvstl::string& name, float rotation, const palo2d::Vec2& point) const {
    if (!mMascot || (name != kSimpleArrow && name != kMenuArrow)) return point;
    // Unturned, an arrow pose points left: its tip is the middle of its box's left edge. The node
    // turns and scales about its anchor, which is where its position lies, so the tip's offset
    // from the position is that edge's middle less the anchor, scaled, then turned as the node
    // turns (clockwise for positive degrees).
    const palo2d::Size size = mMascot->getContentSize();
    const palo2d::Vec2 anchor = mMascot->getAnchorPoint();
    const float x = -anchor.x * size.width * mMascot->getScaleX();
    const float y = (0.5f - anchor.y) * size.height * mMascot->getScaleY();
    const float radians = -rotation * 3.14159265358979f / 180.0f;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    return palo2d::Vec2(point.x - (c * x - s * y), point.y - (s * x + c * y));
}

void FTUEFBuddyView::SetMascotRotation(float degrees) {
    if (mMascot) mMascot->setRotation(degrees);
}
void FTUEFBuddyView::SetMascotPositionX(float x) {
    if (mMascot) mMascot->setPositionX(x);
}
void FTUEFBuddyView::SetMascotPositionY(float y) {
    if (mMascot) mMascot->setPositionY(y);
}
void FTUEFBuddyView::SetMascotPosition(const palo2d::Vec2& position) {
    if (mMascot) mMascot->setPosition(position);
}
void FTUEFBuddyView::SetMascotVisible(bool visible) {
    if (mTrail) mTrail->setVisible(visible);
    if (mMascot) mMascot->setVisible(visible);
}
void FTUEFBuddyView::SetMascotScale(float scale) {
    if (mMascot) mMascot->setScale(scale);
}

} // namespace Zazi::RivoriApp
