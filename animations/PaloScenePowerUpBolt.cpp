/*
 * Plays the bolt effect as a chain of timed strikes and keeps the matrix in step with what is
 * drawn. StartAnimation has the power-up plan its cells and queues one delayed
 * SpawnPowerUpQuadrels per strike; the end of the beam's idle animation puts the piece into the
 * matrix and starts the blast, and the end of the blast goes to OnBoltLanded. The strike index
 * ties these steps together: it picks the planned cell and is the key under which the piece's
 * minos wait in mBonusMinos. Queued strikes and layers all belong to mEffectsNode, so replacing
 * that node drops a whole run at once.
 */
#include "animations/PaloScenePowerUpBolt.h"

#include "board/Layout.h"
#include "game/powerups/EffectBonus.h"
#include "game/core/FervoMatrix.h"
#include "game/core/FervoScore.h"
#include "game/core/RivoriCore.h"
#include "game/fervo/FervoEngine.h"
#include "palo/loader/CSLoader.h"
#include "palo/scene/ActionInstant.h"
#include "palo/scene/CompositeActions.h"
#include "palo/timeline/ActionTimeline.h"
#include "screens/hud/PaloHudSounds.h"
#include "screens/hud/PaloLayerPowerUpBolt.h"
#include "screens/hud/PaloLayerPowerUpRocket.h"

#include <algorithm>
#include <cstdio>
#include <new>

namespace Zazi::RivoriApp {

namespace {

constexpr const char* kBank = "POWERUP_BOLT";
// The scene reads the same parameter as the headless game (PowerUpBolt::kParamMinoBonus).
constexpr const char* kParamBonus = "spawnMinoBonus";
// The order red, green, blue matters here and in kInner: LoadSceneParams uses the array position
// as the colour channel index.
constexpr const char* kOuter[] = {"BYTE_bonusScoreTextOuterColourR", "BYTE_bonusScoreTextOuterColourG",
                                  "BYTE_bonusScoreTextOuterColourB"};
constexpr const char* kInner[] = {"BYTE_bonusScoreTextInnerColourR", "BYTE_bonusScoreTextInnerColourG",
                                  "BYTE_bonusScoreTextInnerColourB"};
// The row the beam starts from.
constexpr int32_t kBeamTopRow = 24;

// Clamped before the cast because narrowing alone would wrap: 300 gives 255 here instead of 44,
// and -5 gives 0 instead of 251.
uint8_t Channel(int32_t value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

// Null comes back both when the file yields no node and when its root is of another type, so
// callers test the result before use.
template <class Layer>
Layer* BuildLayer(const char* sceneFile) {
    Layer* layer = dynamic_cast<Layer*>(palo2d::CSLoader::createNode(sceneFile));
    if (layer) layer->LoadMembers();
    return layer;
}

} // namespace

// Autorelease hands over the initial reference, so the scene lives on only if a parent or a retain
// holds it. When init fails the object is not in the autorelease pool yet and is deleted here;
// after a failed allocation the delete acts on null, which does nothing.
PaloScenePowerUpBolt* PaloScenePowerUpBolt::create() {
    auto* scene = new (std::nothrow) PaloScenePowerUpBolt();
    if (scene && scene->init()) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

PaloScenePowerUpBolt::~PaloScenePowerUpBolt() = default;

// Null when there is no animator or when it belongs to another power-up, which is why callers
// check it.
VududaDezor::PowerUpBolt* PaloScenePowerUpBolt::GetBolt() const {
    return dynamic_cast<VududaDezor::PowerUpBolt*>(GetAnimator());
}

// Names are registered before LoadParams and read after it, so a new parameter needs a line in
// both halves.
void PaloScenePowerUpBolt::LoadSceneParams() {
    RegisterParam(kParamBonus, kParamInt);
    for (const char* name : kOuter) RegisterParam(name, kParamInt);
    for (const char* name : kInner) RegisterParam(name, kParamInt);
    LoadParams();
    mSpawnMinoBonus = GetIntParam(kParamBonus);
    for (int i = 0; i < 3; ++i) {
        mStyle.mNumberColour[i] = Channel(GetIntParam(kOuter[i]));
        mStyle.mSecondColour[i] = Channel(GetIntParam(kInner[i]));
    }
}

void PaloScenePowerUpBolt::Subscribe() {
    SubscribeMessages(true);
    // A node left by an earlier call is kept, so subscribing twice does not add a second one.
    if (!mEffectsNode) {
        mEffectsNode = palo2d::Node::create();
        if (mEffectsNode) addChild(mEffectsNode);
    }
    LoadSceneParams();
    PaloHudSounds::LoadBank(kBank);
}

// Undoes Subscribe. The queued strikes and layer callbacks capture this scene, so they go together
// with the node. The pointer is cleared because only the child list kept the node alive; a null
// also makes a late SpawnPowerUpQuadrels return early and lets the next Subscribe build a new
// node.
void PaloScenePowerUpBolt::Unsubscribe() {
    if (mEffectsNode) {
        mEffectsNode->stopAllActions();
        mEffectsNode->removeFromParentAndCleanup(true);
        mEffectsNode = nullptr;
    }
    PaloHudSounds::UnloadBank(kBank);
    SubscribeMessages(false);
}

void PaloScenePowerUpBolt::StartAnimation() {
    Show();
    PaloHudSounds::Play("SFX_Bolt_Rumbling");
    VududaDezor::PowerUpBolt* bolt = GetBolt();
    if (bolt) bolt->PlanPlacements();
    // Never more strikes than cells planned: a plan cut short by the matrix has fewer.
    mStrikeCount = bolt ? std::min<int32_t>(bolt->GetPieceCount(), static_cast<int32_t>(bolt->GetPlacements().size())) : 0;
    mBoltsLanded = 0;
    mBonusMinos.clear();
    // A fresh node for each run, so that no strike or blast of an earlier run can fire into this
    // one and upset its count.
    if (mEffectsNode) {
        mEffectsNode->stopAllActions();
        mEffectsNode->removeFromParentAndCleanup(true);
    }
    mEffectsNode = palo2d::Node::create();
    if (!mEffectsNode) return;
    addChild(mEffectsNode);
    // Without a strike no bolt would ever report its end: the effect is handed back at once.
    if (mStrikeCount <= 0) {
        Finish();
        return;
    }
    kelvstl::vector<palo2d::FiniteTimeAction*> actions;
    const float delay = bolt ? std::max(0.0f, bolt->GetSpawnDelay()) : 0.0f;
    // The waits add up because everything runs in one sequence: with a delay of 0.5 s, three
    // strikes start at 0.5, 1.0 and 1.5 s. A strike does not wait for the previous one to land, so
    // several can be under way together.
    for (int32_t i = 0; i < mStrikeCount; ++i) {
        actions.push_back(palo2d::DelayTime::create(delay));
        actions.push_back(palo2d::CallFunc::create([this, i] { SpawnPowerUpQuadrels(i); }));
    }
    mEffectsNode->runAction(palo2d::Sequence::create(actions));
}

void PaloScenePowerUpBolt::SpawnPowerUpQuadrels(int32_t index) {
    VududaDezor::PowerUpBolt* bolt = GetBolt();
    VududaDezor::FervoMatrix* matrix = GetMatrix();
    if (!bolt || !matrix || !mEffectsNode || index < 0 || index >= static_cast<int32_t>(bolt->GetPlacements().size())) return;
    const int32_t column = bolt->GetPlacements()[static_cast<size_t>(index)].first;
    const int32_t row = bolt->GetPlacements()[static_cast<size_t>(index)].second;
    // The landing row comes from the matrix as it stands when the strike starts, not when it was
    // planned. The callbacks below capture this row, so the piece, the blast and the report to the
    // engine agree on one cell.
    const int32_t landing = VududaDezor::PowerUpBolt::FindLandingRow(*matrix, column, row);
    const float windowHeight = PaloWindowHeight();
    Layout::CellPoint landed;
    Layout::CellPoint top;
    Layout::GetCellCenter(landed, static_cast<float>(column), static_cast<float>(landing));
    Layout::GetCellCenter(top, static_cast<float>(column), static_cast<float>(kBeamTopRow));
    // Layout's y grows downwards, so the beam reaches from the centre of the top row to the lower
    // edge of the landing cell, half a block below its centre.
    const float half = static_cast<float>(Layout::GetBlockSize()) * 0.5f;
    float topY = static_cast<float>(top.y);
    const float distance = static_cast<float>(landed.y) + half - topY;

    PaloLayerPowerUpBoltLightning* lightning = BuildLayer<PaloLayerPowerUpBoltLightning>(PaloLayerPowerUpBoltLightning::kSceneFile);
    PaloLayerPowerUpBolt* boltLayer = lightning ? BuildLayer<PaloLayerPowerUpBolt>(PaloLayerPowerUpBolt::kSceneFile) : nullptr;
    if (!CanStrike(lightning, boltLayer)) {
        // Without the beam or the bolt and their animations no strike would ever report its
        // landing: the piece lands at once, so that the effect still ends.
        SpawnBonusMinos(index, column, landing);
        OnBoltLanded(index, column, landing);
        return;
    }
    const float height = lightning->getSize().height;
    // A beam taller than the distance keeps its size and moves up until its lower end meets the
    // cell: with topY 100, distance 300 and height 500, topY becomes -100 and the beam still ends
    // at 400. A shorter one is stretched: distance 600 over height 500 gives a scale of 1.2. The
    // test in the second branch keeps a zero height out of the division.
    if (distance < height) {
        topY = static_cast<float>(static_cast<int32_t>(topY - (height - distance)));
    } else if (height > 0.0f) {
        lightning->SetBeamScaleY(distance / height);
    }
    // Node positions count y from the bottom, so the layout values are flipped with the window
    // height, here and for the bolt.
    lightning->setPosition(palo2d::Vec2(static_cast<float>(top.x), windowHeight - topY - height));
    mEffectsNode->addChild(lightning);
    boltLayer->setPosition(palo2d::Vec2(static_cast<float>(landed.x), windowHeight - static_cast<float>(landed.y) - half));
    mEffectsNode->addChild(boltLayer);
    // The bolt's idle animation may end too; only the end of the blast counts as a landing.
    boltLayer->AnimationFinishedCallback = [this, index, column, landing](PaloLayerPowerUpBolt::BoltAnimationType type) {
        if (type == PaloLayerPowerUpBolt::kBlast) OnBoltLanded(index, column, landing);
    };
    boltLayer->PlayAnimation(PaloLayerPowerUpBolt::kIdle);
    lightning->AnimationFinishedCallback = [this, index, column, landing, lightning,
                                            boltLayer](PaloLayerPowerUpBoltLightning::LightningAnimationType type) {
        // The fade started below reports its end here as well and must not spawn the piece a
        // second time.
        if (type != PaloLayerPowerUpBoltLightning::kIdle) return;
        PaloHudSounds::Play("SFX_Bolt_Landing");
        // The piece is stored before the blast starts, because the blast's end looks it up by
        // strike.
        SpawnBonusMinos(index, column, landing);
        lightning->PlayAnimation(PaloLayerPowerUpBoltLightning::kFade);
        boltLayer->PlayAnimation(PaloLayerPowerUpBolt::kBlast);
    };
    lightning->PlayAnimation(PaloLayerPowerUpBoltLightning::kIdle);
    // Decoration only: nothing waits for the flash, so a strike without it still lands.
    if (PaloLayerPowerUpBoltFlash* flash = BuildLayer<PaloLayerPowerUpBoltFlash>(PaloLayerPowerUpBoltFlash::kSceneFile)) {
        mEffectsNode->addChild(flash);
        flash->PlayFlash();
    }
    char sound[32];
    // Cycles through three sounds: strikes 0, 1, 2 and 3 play numbers 1, 2, 3 and 1 again.
    std::snprintf(sound, sizeof(sound), "SFX_Bolt_Lightning%d", index % 3 + 1);
    PaloHudSounds::Play(sound);
}

// Accepts null layers: the chain of tests stops at the first null before a timeline is read.
bool PaloScenePowerUpBolt::CanStrike(PaloLayerPowerUpBoltLightning* lightning, PaloLayerPowerUpBolt* bolt) {
    auto has = [](palostudio::timeline::ActionTimeline* timeline, const char* name) {
        return timeline && timeline->hasAnimationInfo(name);
    };
    return lightning && bolt && has(lightning->GetTimeline(), "animation_LightningIdle") &&
           has(lightning->GetTimeline(), "animation_LightningFade") && has(bolt->GetTimeline(), "animation_Idle") &&
           has(bolt->GetTimeline(), "animation_Blast");
}

// Passing this scene along as the listener is what later brings OnMinoCleared back here. Without a
// matrix no entry is stored, and OnBoltLanded then lands the strike with an empty set of minos.
void PaloScenePowerUpBolt::SpawnBonusMinos(int32_t strike, int32_t column, int32_t row) {
    if (VududaDezor::FervoMatrix* matrix = GetMatrix())
        mBonusMinos[strike] = VududaDezor::PowerUpBolt::SpawnPiece(*matrix, column, row, this);
}

void PaloScenePowerUpBolt::OnBoltLanded(int32_t strike, int32_t column, int32_t row) {
    const auto found = mBonusMinos.find(strike);
    const VududaDezor::PowerUpBolt::PieceMinos minos =
        found == mBonusMinos.end() ? VududaDezor::PowerUpBolt::PieceMinos() : found->second;
    VududaDezor::PowerUpBolt::LandPiece(column, row, minos);
    // Landings are counted instead of looking for the last index, since a strike that lands at
    // once can overtake one still being drawn.
    if (++mBoltsLanded == mStrikeCount) {
        mBoltsLanded = 0;
        // Ended on the next step: the blast that reports here is still running its timeline, and
        // Finish takes its layer away.
        runAction(palo2d::CallFunc::create([this] { Finish(); }));
    }
}

// Can come after the effect has ended, so it relies only on values that outlast Finish: the bonus
// parameter and mStyle. A bonus below 1 pays nothing and shows no pop-up.
void PaloScenePowerUpBolt::OnBonusMinoCleared(int32_t column, int32_t row) {
    if (IsGameEnded()) return;
    const int32_t bonus = VududaDezor::PowerUpBolt::CurrentMinoBonus(GetEngine(), mSpawnMinoBonus);
    Layout::CellPoint point;
    Layout::GetCellCenter(point, static_cast<float>(column), static_cast<float>(row));
    mStyle.mNumberColourOn = 1;
    mStyle.mSecondColourOn = 1;
    if (bonus >= 1) VududaDezor::PayEffectBonus(bonus, static_cast<float>(point.x), static_cast<float>(point.y), mStyle);
}

// The layers go before the base class ends the effect; the empty node stays until the next
// StartAnimation or Unsubscribe. When OnBoltLanded leads here, each strike has already handed its
// minos to LandPiece, so the map can be emptied.
void PaloScenePowerUpBolt::Finish() {
    if (mEffectsNode) mEffectsNode->removeAllChildrenWithCleanup(true);
    mBonusMinos.clear();
    BasePowerUpPaloAnimationView::Finish();
}

// Made on first use and kept for the life of the process; initialising a local static is
// thread-safe in C++.
PaloScenePowerUpBoltReader* PaloScenePowerUpBoltReader::getInstance() {
    static PaloScenePowerUpBoltReader* const instance = new PaloScenePowerUpBoltReader();
    return instance;
}

palo2d::Node* PaloScenePowerUpBoltReader::createNodeFromOptions(const flatbuffers::Table* options) {
    PaloScenePowerUpBolt* scene = PaloScenePowerUpBolt::create();
    if (scene) applyOptions(scene, options);
    return scene;
}

} // namespace Zazi::RivoriApp
