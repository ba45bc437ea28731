/*
 * Holds the timeline helpers shared by several power-up layers, and the three Bolt layers built on
 * them. A layer's LoadMembers obtains the timeline, and until then its play calls do nothing. For
 * the bolt and the beam, the name of an ended animation is turned back into the enum value and
 * handed to the public callback. Unloading and destruction both release the timeline, in either
 * case through the same helper.
 */
#include "screens/hud/PaloLayerPowerUpBolt.h"

#include "palo/loader/CSLoader.h"
#include "palo/timeline/ActionTimeline.h"
#include "palo/widgets/ImageView.h"
#include "screens/hud/BasePowerUpPaloAnimationView.h"

#include <cstring>
#include <new>

namespace Zazi::RivoriApp {

namespace {

template <class Layer>
Layer* CreateLayer() {
    auto* layer = new (std::nothrow) Layer();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    // Reached with null after a failed allocation, where delete does nothing, or with a layer
    // whose init failed and which no autorelease pool owns yet.
    delete layer;
    return nullptr;
}

// Both tables are indexed by the layers' animation enums, so their order must follow the enum
// values.
constexpr const char* kBoltNames[] = {"animation_Idle", "animation_Blast"};
constexpr const char* kLightningNames[] = {"animation_LightningIdle", "animation_LightningFade"};

} // namespace

bool SameName(const kelvstl::string& name, const char* wanted) {
    // Compared as C text: the string's own comparison, inlined into the timeline's callbacks,
    // trips the compiler's uninitialised-use check.
    return wanted && std::strcmp(name.c_str(), wanted) == 0;
}

palostudio::timeline::ActionTimeline* LoadLayerTimeline(const char* sceneFile) {
    auto* timeline = dynamic_cast<palostudio::timeline::ActionTimeline*>(palo2d::CSLoader::createTimeline(sceneFile));
    // The layer keeps the pointer beyond this call, so it takes a reference of its own;
    // ReleaseLayerTimeline gives it back.
    if (timeline) timeline->retain();
    return timeline;
}

// Takes the caller's pointer by reference and nulls it, so the destructor's release after an
// earlier unload does nothing.
void ReleaseLayerTimeline(palostudio::timeline::ActionTimeline*& timeline) {
    if (!timeline) return;
    timeline->stop();
    timeline->release();
    timeline = nullptr;
}

bool PlayLayerAnimation(palo2d::Node* node, palostudio::timeline::ActionTimeline* timeline, const char* name,
                        const std::function<void(const kelvstl::string&)>& finished) {
    // Tested before anything is stopped: an unknown name leaves the running animation as it was.
    if (!timeline || !timeline->hasAnyAnimationInfo() || !timeline->hasAnimationInfo(name)) return false;
    // The timeline is itself an action of this node, so a running one must come off before it is
    // run again. Other actions on the node end with it.
    node->stopAllActions();
    node->runAction(timeline);
    timeline->play(name, 0);
    // Replaces a started callback left by an earlier play. A caller that wants the start must set
    // its own after this returns.
    timeline->setAnimationStartedCallback([](kelvstl::string) {});
    // A null finished gives an empty callback; wrapping it in the lambda would call an empty
    // std::function, which throws. PlayFlash relies on this.
    timeline->setAnimationFinishedCallback(finished ? [finished](kelvstl::string ended) { finished(ended); }
                                                    : palostudio::timeline::ActionTimeline::AnimationCallback());
    return true;
}

// ---- The bolt ----

PaloLayerPowerUpBolt* PaloLayerPowerUpBolt::create() { return CreateLayer<PaloLayerPowerUpBolt>(); }

PaloLayerPowerUpBolt::~PaloLayerPowerUpBolt() {
    // Dropped before the timeline is stopped, so nothing can call into the owner during
    // destruction.
    AnimationFinishedCallback = nullptr;
    UnloadMembers();
}

void PaloLayerPowerUpBolt::LoadMembers() {
    if (!mTimeline) mTimeline = LoadLayerTimeline(kSceneFile);
}

void PaloLayerPowerUpBolt::UnloadMembers() { ReleaseLayerTimeline(mTimeline); }

void PaloLayerPowerUpBolt::PlayAnimation(int32_t type) {
    // The type is a plain integer and indexes the name table, so a value such as 2 must return
    // before the lookup.
    if (type < kIdle || type > kBlast) return;
    PlayLayerAnimation(this, mTimeline, kBoltNames[type], [this](const kelvstl::string& name) { OnAnimationFinished(name); });
}

void PaloLayerPowerUpBolt::OnAnimationFinished(const kelvstl::string& name) {
    // Any name but the idle one is reported as kBlast, which is enough because PlayAnimation plays
    // just these two.
    if (AnimationFinishedCallback) AnimationFinishedCallback(SameName(name, kBoltNames[kIdle]) ? kIdle : kBlast);
}

// ---- The lightning beam ----

PaloLayerPowerUpBoltLightning* PaloLayerPowerUpBoltLightning::create() { return CreateLayer<PaloLayerPowerUpBoltLightning>(); }

PaloLayerPowerUpBoltLightning::~PaloLayerPowerUpBoltLightning() {
    AnimationFinishedCallback = nullptr;
    UnloadMembers();
}

void PaloLayerPowerUpBoltLightning::LoadMembers() {
    if (!mTimeline) mTimeline = LoadLayerTimeline(kSceneFile);
    mBeamPanel = BasePowerUpPaloAnimationView::FindNodeByName(this, "Panel_lighting");
}

void PaloLayerPowerUpBoltLightning::UnloadMembers() {
    ReleaseLayerTimeline(mTimeline);
    // The panel was never retained here, so it is only forgotten, not released.
    mBeamPanel = nullptr;
}

void PaloLayerPowerUpBoltLightning::PlayAnimation(int32_t type) {
    if (type < kIdle || type > kFade) return;
    PlayLayerAnimation(this, mTimeline, kLightningNames[type],
                       [this](const kelvstl::string& name) { OnAnimationFinished(name); });
}

void PaloLayerPowerUpBoltLightning::OnAnimationFinished(const kelvstl::string& name) {
    if (AnimationFinishedCallback) AnimationFinishedCallback(SameName(name, kLightningNames[kIdle]) ? kIdle : kFade);
}

void PaloLayerPowerUpBoltLightning::SetBeamScaleY(float scale) {
    if (mBeamPanel) mBeamPanel->setScaleY(scale);
}

// ---- The flash ----

PaloLayerPowerUpBoltFlash* PaloLayerPowerUpBoltFlash::create() { return CreateLayer<PaloLayerPowerUpBoltFlash>(); }

PaloLayerPowerUpBoltFlash::~PaloLayerPowerUpBoltFlash() { UnloadMembers(); }

void PaloLayerPowerUpBoltFlash::LoadMembers() {
    if (!mTimeline) mTimeline = LoadLayerTimeline(kSceneFile);
    mFlashImage = dynamic_cast<palo2d::ui::ImageView*>(BasePowerUpPaloAnimationView::FindNodeByName(this, "Image_flash"));
    // Additive blending adds the image's colour to what lies behind it, so the flash brightens the
    // scene rather than covering it.
    if (mFlashImage) mFlashImage->setCustomBlendFunc(palo2d::BlendFunc::ADDITIVE);
}

void PaloLayerPowerUpBoltFlash::UnloadMembers() {
    ReleaseLayerTimeline(mTimeline);
    mFlashImage = nullptr;
}

void PaloLayerPowerUpBoltFlash::PlayFlash() { PlayLayerAnimation(this, mTimeline, "animation_flash", nullptr); }

} // namespace Zazi::RivoriApp
