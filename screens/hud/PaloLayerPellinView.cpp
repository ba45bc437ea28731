/*
 * Runs the vortex layer's deploy, particle burst and exit. LoadTimeline has to come before
 * PlayAnimation, which does nothing without a timeline. The end of animation_PU_Deploy starts
 * animation_PU_VFX, whose start shows and restarts the emitters that LoadMembers found; the end of
 * animation_Out hides the layer. Pausing also stops the drawing, through a flag that visit reads.
 */
#include "screens/hud/PaloLayerPellinView.h"

#include "palo/scene/ParticleSystemQuad.h"
#include "palo/timeline/ActionTimeline.h"
#include "palo/widgets/Button.h"
#include "screens/hud/BasePowerUpPaloAnimationView.h"
#include "screens/hud/PaloHudSounds.h"
#include "screens/hud/PaloLayerPowerUpBolt.h"

#include <cstdio>
#include <new>

namespace Zazi::RivoriApp {

PaloLayerPellinView* PaloLayerPellinView::create() {
    auto* layer = new (std::nothrow) PaloLayerPellinView();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

PaloLayerPellinView::~PaloLayerPellinView() { ReleaseLayerTimeline(mTimeline); }

palo2d::ui::Widget::TouchCallback PaloLayerPellinView::onLocateTouchCallback(const kelvstl::string& name) {
    if (!SameName(name, "OnTouch")) return {};
    return [](palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
        // The tap sounds on release only, and only when the sender is a button.
        if (type == palo2d::ui::Widget::TouchEventType::ENDED && dynamic_cast<palo2d::ui::Button*>(sender))
            PaloHudSounds::Play("SFX_UI_ButtonTap");
    };
}

void PaloLayerPellinView::LoadMembers() {
    for (int i = 0; i < kEmitterCount; ++i) {
        char name[32];
        // Scene names count from 1: slot 0 holds pellin_PU_vfx1 and slot 5 pellin_PU_vfx6. A
        // missing node leaves null, which OnAnimationStarted skips.
        std::snprintf(name, sizeof(name), "pellin_PU_vfx%d", i + 1);
        mEmitters[static_cast<size_t>(i)] =
            dynamic_cast<palo2d::ParticleSystemQuad*>(BasePowerUpPaloAnimationView::FindNodeByName(this, name));
    }
    mSuspended = false;
}

void PaloLayerPellinView::LoadTimeline() {
    // The guard keeps a single retained timeline; loading twice would overwrite the pointer and
    // leak the reference the destructor gives back.
    if (!mTimeline) mTimeline = LoadLayerTimeline(kSceneFile);
}

void PaloLayerPellinView::PlayAnimation(const kelvstl::string& name) {
    if (!PlayLayerAnimation(this, mTimeline, name.c_str(), [this](const kelvstl::string& ended) { OnAnimationFinished(ended); }))
        return;
    // Set after PlayLayerAnimation, which installs an empty started callback of its own; in the
    // other order the emitters would never be started.
    mTimeline->setAnimationStartedCallback([this](kelvstl::string started) { OnAnimationStarted(started); });
}

void PaloLayerPellinView::OnAnimationStarted(const kelvstl::string& name) {
    if (!SameName(name, "animation_PU_VFX")) return;
    for (palo2d::ParticleSystemQuad* emitter : mEmitters) {
        if (!emitter) continue;
        emitter->setVisible(true);
        emitter->resetSystem();
    }
}

void PaloLayerPellinView::OnAnimationFinished(const kelvstl::string& name) {
    if (SameName(name, "animation_PU_Deploy")) PlayAnimation("animation_PU_VFX");
    else if (SameName(name, "animation_Out")) Hide();
}

void PaloLayerPellinView::visit(palo2d::Renderer* renderer, const palo2d::Mat4& parentTransform, uint32_t parentFlags) {
    // Returning here leaves out the children too, so the emitters disappear while suspended
    // instead of standing frozen.
    if (mSuspended) return;
    palo2d::ui::Widget::visit(renderer, parentTransform, parentFlags);
}

void PaloLayerPellinView::pause() {
    palo2d::ui::Widget::pause();
    mSuspended = true;
}

void PaloLayerPellinView::resume() {
    palo2d::ui::Widget::resume();
    mSuspended = false;
}

PaloLayerPellinViewReader* PaloLayerPellinViewReader::getInstance() {
    static PaloLayerPellinViewReader* const instance = new PaloLayerPellinViewReader();
    return instance;
}

palo2d::Node* PaloLayerPellinViewReader::createNodeFromOptions(const flatbuffers::Table* options) {
    PaloLayerPellinView* layer = PaloLayerPellinView::create();
    if (layer) applyOptions(layer, options);
    return layer;
}

} // namespace Zazi::RivoriApp
