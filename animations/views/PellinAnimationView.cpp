/*
 * Adds an effect layer of the UI engine to the mino vortex and leaves the timing, the dimming and
 * the flight of the minos to the base class. Init loads the sprite sheet and builds the layer,
 * which the view holds by a reference of its own until Release or the destructor. The base's
 * vortex hooks then send the layer to the game scene and play its entry and exit animations. The
 * layer may be null throughout, so each use of it is checked.
 */
#include "animations/views/PellinAnimationView.h"

#include "board/Layout.h"
#include "palo/loader/CSLoader.h"
#include "palo/scene/SpriteFrameCache.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/hud/PaloLayerPellinView.h"
#include "screens/hud/PaloPowerUpReaders.h"

namespace Zazi::RivoriApp {

namespace {

// The 1 passed after this array in the VortexStyle below is its length, so the two change
// together.
constexpr int32_t kPellinAtlases[] = {9};

} // namespace

PellinAnimationView::PellinAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager)
    : MinoVortexAnimationView(engine, manager,
                              VortexStyle{kTypeId, "POWERUP_PELLIN_BANK", kPellinAtlases, 1, "SFX_PEQ_VortexEffect_01",
                                          "SFX_PEQ_MinoPlacement_", false}) {}

PellinAnimationView::~PellinAnimationView() {
    // Release nulls the pointer, so the reference is dropped here only for a view destroyed
    // without it.
    if (mEffectLayer) {
        mEffectLayer->stopAllActions();
        mEffectLayer->release();
    }
}

bool PellinAnimationView::Init() {
    // The sheet goes in before the scene file is read, so that the frames the scene names are
    // already in the cache.
    if (palo2d::SpriteFrameCache* frames = palo2d::SpriteFrameCache::getInstance())
        frames->addSpriteFramesWithMultipartFile(kSpriteSheet);
    MinoVortexAnimationView::Init();
    if (!mEffectLayer) {
        // The loader builds custom node classes through registered readers, so they have to be
        // known before createNode.
        RegisterPowerUpLayerReaders();
        auto* layer = dynamic_cast<PaloLayerPellinView*>(palo2d::CSLoader::createNode(PaloLayerPellinView::kSceneFile));
        if (layer) {
            layer->setParent(nullptr);
            layer->LoadMembers();
            layer->LoadTimeline();
            layer->retain();
            mEffectLayer = layer;
        }
    }
    return true;
}

bool PellinAnimationView::Release() {
    MinoVortexAnimationView::Release();
    if (mEffectLayer) {
        // Taken off the scene too: the layer goes with the view, not with the scene.
        if (mEffectLayer->getParent()) mEffectLayer->removeFromParentAndCleanup(true);
        // A layer that never reached the scene still holds its timeline's run, which holds it.
        mEffectLayer->stopAllActions();
        mEffectLayer->release();
        mEffectLayer = nullptr;
    }
    if (palo2d::SpriteFrameCache* frames = palo2d::SpriteFrameCache::getInstance())
        frames->removeSpriteFramesFromMultipartFile(kSpriteSheet);
    return true;
}

void PellinAnimationView::OnPause() {
    MinoVortexAnimationView::OnPause();
    if (mEffectLayer) mEffectLayer->pause();
}

void PellinAnimationView::OnResume() {
    MinoVortexAnimationView::OnResume();
    if (mEffectLayer) mEffectLayer->resume();
}

void PellinAnimationView::OnVortexOpened() {
    // Without a layer the dimming and the minos play as usual.
    if (!mEffectLayer) return;
    // The payload travels as an untyped pointer, so the receiver has to read it back as
    // palo2d::Node, the type it is cast to here.
    if (Messaging::Server* game = GameFoundation::GameMessaging::GetServer())
        game->MessageSend(kGameMsgShowEffectLayer, static_cast<palo2d::Node*>(mEffectLayer));
    // The board drives the layer only through the sponsored effect's operations.
    PaloPowerupBase* effect = mEffectLayer;
    effect->PlayAnimation("animation_PU_Deploy");
}

void PellinAnimationView::OnVortexClosing() {
    if (PaloPowerupBase* effect = mEffectLayer) effect->PlayExitAnimation("animation_Out");
}

void PellinAnimationView::GetLaunchStart(float& x, float& y) {
    x = static_cast<float>(Layout::GetCenterX());
    y = static_cast<float>(Layout::GetMatrixCenterY());
}

} // namespace Zazi::RivoriApp
