/*
 * Flies flares to the picked cells, bursts there, sweeps laser beams along the rows, then fills
 * the rows and pays the bonus. Init gathers images, timeline and parameters; StartAnimation picks
 * the targets and plays animation_In, whose end calls EmitFlares. Each flare is one action
 * sequence on mFlareRoot, and the first sequence to reach EndStep ends the activation for all.
 * mPicks holds the board coordinates the game rules use, mTargets the scene positions used for
 * drawing.
 */
#include "screens/hud/PaloLayerPowerUpRocket.h"

#include "board/Layout.h"
#include "game/powerups/EffectBonus.h"
#include "game/core/EngineMessages.h"
#include "game/core/FervoMatrix.h"
#include "game/fervo/FervoEngine.h"
#include "palo/loader/CSLoader.h"
#include "palo/loader/ObjectFactory.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/scene/Animation.h"
#include "palo/scene/CompositeActions.h"
#include "palo/scene/ActionInstant.h"
#include "palo/scene/PropertyActions.h"
#include "palo/scene/Sprite.h"
#include "palo/scene/SpriteFrameCache.h"
#include "palo/timeline/ActionTimeline.h"
#include "palo/widgets/ImageView.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/hud/PaloHudSounds.h"
#include "screens/hud/PaloLayerPowerUpBolt.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace Zazi::RivoriApp {

namespace {

constexpr const char* kSceneFile = "Scene_Game/PowerUps/Rocket/Scene_PowerUp_Rocket.csb";
constexpr const char* kBank = "POWERUP_ROCKET";
constexpr const char* kParamBonus = "INT_bonusScoreMultiplier";
constexpr const char* kParamFlight = "DOUBLE_flareMoveToTimeSeconds";
constexpr const char* kParamFlareFade = "DOUBLE_flareFadeOutTimeSeconds";
constexpr const char* kParamBurstFade = "DOUBLE_centerBlastFadeInTimeSeconds";
constexpr const char* kParamBurstFrame = "DOUBLE_centerBlastSpriteAnimationOneUnitTimeSeconds";
constexpr const char* kParamSweep = "DOUBLE_laserStretchTimeSeconds";
// Both colour tables run red, green, blue, the order in which PostBonusScore fills the style's
// channels.
constexpr const char* kOuter[] = {"BYTE_bonusScoreTextOuterColourR", "BYTE_bonusScoreTextOuterColourG",
                                  "BYTE_bonusScoreTextOuterColourB"};
constexpr const char* kInner[] = {"BYTE_bonusScoreTextInnerColourR", "BYTE_bonusScoreTextInnerColourG",
                                  "BYTE_bonusScoreTextInnerColourB"};

// Null when the name is missing or belongs to a node of another type; callers have to allow for
// it.
palo2d::ui::ImageView* FindImage(palo2d::Node* root, const char* name) {
    return dynamic_cast<palo2d::ui::ImageView*>(BasePowerUpPaloAnimationView::FindNodeByName(root, name));
}

// Clamps before narrowing: 300 becomes 255, where a bare cast would wrap it to 44.
uint8_t Channel(int32_t value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

} // namespace

// The height by which layout y is flipped into scene y. Without a director, or while its window
// still has no height, the layout's portrait height serves instead.
float PaloWindowHeight() {
    if (palo2d::DisplayLinkDirector* director = palo2d::DisplayLinkDirector::peekInstance()) {
        const float height = director->getWinSize().height;
        if (height > 0.0f) return height;
    }
    return static_cast<float>(Layout::GetPortraitHeight());
}

PaloLayerPowerUpRocket* PaloLayerPowerUpRocket::create() {
    auto* layer = new (std::nothrow) PaloLayerPowerUpRocket();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

PaloLayerPowerUpRocket::~PaloLayerPowerUpRocket() {
    // Covers a layer destroyed without Unsubscribe, which otherwise has already released the
    // timeline and nulled the pointer.
    if (mTimeline) mTimeline->release();
}

void PaloLayerPowerUpRocket::Init() {
    BasePowerUpPaloAnimationView::Init();
    // These four images are templates that MakeLasers clones for each target. One that is missing
    // stays null, and a plain delay takes its place there.
    mLeftLaser = FindImage(this, "Image_StretchLeft");
    mRightLaser = FindImage(this, "Image_StretchRight");
    mLeftLaserHalf = FindImage(this, "Image_StretchLeft_HalfRand");
    mRightLaserHalf = FindImage(this, "Image_StretchRight_HalfRand");
    if (!mTimeline) {
        mTimeline = dynamic_cast<palostudio::timeline::ActionTimeline*>(palo2d::CSLoader::createTimeline(kSceneFile));
        if (mTimeline) mTimeline->retain();
    }
    PaloHudSounds::LoadBank(kBank);
    // The bonus and the colours are registered as integers and read with GetIntParam, the times as
    // doubles and read with GetFloatParam.
    RegisterParam(kParamBonus, kParamInt);
    RegisterParam(kParamFlight, kParamDouble);
    RegisterParam(kParamFlareFade, kParamDouble);
    RegisterParam(kParamBurstFade, kParamDouble);
    RegisterParam(kParamBurstFrame, kParamDouble);
    RegisterParam(kParamSweep, kParamDouble);
    for (const char* name : kOuter) RegisterParam(name, kParamInt);
    for (const char* name : kInner) RegisterParam(name, kParamInt);
    LoadParams();
}

void PaloLayerPowerUpRocket::Subscribe() {
    SubscribeMessages(true);
    // A first seed; StartAnimation seeds afresh from the board of that moment before it picks.
    if (GetMatrix()) mRandom.SetSeed(static_cast<uint32_t>(GetMatrix()->GetBoardSignature()));
}

void PaloLayerPowerUpRocket::Unsubscribe() {
    SubscribeMessages(false);
    if (mTimeline) {
        mTimeline->stop();
        mTimeline->release();
        // From here on PlayTimeline returns false until Init has loaded the timeline again.
        mTimeline = nullptr;
    }
}

void PaloLayerPowerUpRocket::Remove() {
    PaloHudSounds::UnloadBank(kBank);
    BasePowerUpPaloAnimationView::Remove();
}

void PaloLayerPowerUpRocket::Reset() {
    if (mFlareRoot) {
        // The cleanup stops the sequences still running on the root, so their end callbacks do not
        // fire. mPicks is left alone, because Finish still needs it after EndStep's reset.
        mFlareRoot->removeAllChildrenWithCleanup(true);
        mFlareRoot->removeFromParentAndCleanup(true);
        mFlareRoot = nullptr;
    }
    mTargets.clear();
}

// Unlike PlayLayerAnimation this leaves the callbacks alone, so those set for animation_In also
// hear animation_Flare; that is why both handlers test the name.
bool PaloLayerPowerUpRocket::PlayTimeline(const char* name) {
    if (!mTimeline || !mTimeline->hasAnyAnimationInfo() || !mTimeline->hasAnimationInfo(name)) return false;
    // Stops the actions of the layer itself, not those of mFlareRoot, so flares emitted just
    // before animation_Flare fly on.
    stopAllActions();
    runAction(mTimeline);
    mTimeline->play(name, 0);
    return true;
}

void PaloLayerPowerUpRocket::StartAnimation() {
    Show();
    VududaDezor::FervoMatrix* matrix = GetMatrix();
    if (matrix) {
        // Seeded from the board as the start request finds it: the headless game, which has no
        // layer to subscribe, picks the same rows from the same board.
        mRandom.SetSeed(static_cast<uint32_t>(matrix->GetBoardSignature()));
        VududaDezor::PowerUpRocket::PickTargets(*matrix, mRandom, mPicks);
        // An empty stack fills no rows, and its bonus counts none.
        if (mPicks.mTargets.empty()) mPicks.mRowCount = 0;
    }
    mTargets.clear();
    const float height = PaloWindowHeight();
    for (const VududaDezor::PowerUpRocket::Target& target : mPicks.mTargets) {
        Layout::CellPoint centre;
        Layout::GetCellCenter(centre, static_cast<float>(target.mColumn), static_cast<float>(target.mRow));
        // Layout y runs down and scene y runs up: in a window 1000 high, a cell centre at y 300
        // lands at 700. The order of the picks is kept, since MakeLasers chooses its beams by
        // index.
        mTargets.push_back(Target{target.mRow, static_cast<float>(centre.x), height - static_cast<float>(centre.y)});
    }
    if (!PlayTimeline("animation_In")) {
        // Without its launch the effect still flies its flares and ends: left waiting, the engine
        // would never go on.
        EmitFlares();
        return;
    }
    mTimeline->setAnimationStartedCallback([this](kelvstl::string name) { OnAnimationStarted(name); });
    mTimeline->setAnimationFinishedCallback([this](kelvstl::string name) { OnAnimationFinished(name); });
}

void PaloLayerPowerUpRocket::OnAnimationStarted(const kelvstl::string& name) {
    if (SameName(name, "animation_In")) PaloHudSounds::Play("SFX_Rocket_LaunchExplosion");
}

void PaloLayerPowerUpRocket::OnAnimationFinished(const kelvstl::string& name) {
    if (!SameName(name, "animation_In")) return;
    EmitFlares();
    // The result can be ignored: the flares run on their own actions and reach EndStep without
    // this animation.
    PlayTimeline("animation_Flare");
}

void PaloLayerPowerUpRocket::EmitFlares() {
    mFlareRoot = palo2d::Node::create();
    if (!mFlareRoot) return;
    // With the root at the layer's origin, target positions serve unchanged as positions of its
    // children.
    mFlareRoot->setPosition(palo2d::Vec2(0.0f, 0.0f));
    addChild(mFlareRoot);
    // With no targets there is nothing to fly, yet the end callback must still run or the
    // activation would never finish.
    if (mTargets.empty()) {
        kelvstl::vector<palo2d::FiniteTimeAction*> actions;
        AddEndCallback(actions);
        mFlareRoot->runAction(palo2d::Sequence::create(actions));
        return;
    }
    mAboveMatrix = false;
    const float height = PaloWindowHeight();
    const float launchX = static_cast<float>(Layout::GetCenterX());
    const float launchY = height * 0.7f;
    // Flipped like the targets' y, so that both can be compared in scene coordinates.
    const float topLine = height - static_cast<float>(Layout::GetAboveMatrixY());
    for (size_t i = 0; i < mTargets.size(); ++i) {
        const Target& target = mTargets[i];
        // A target above this line gets no flare. The flag makes PostBonusScore place its pop-up
        // relative to the top of the matrix instead of the highest row.
        if (target.mY > topLine) {
            mAboveMatrix = true;
            continue;
        }
        palo2d::Sprite* cellImage = palo2d::Sprite::createWithSpriteFrameName("Common/PureWhite.png");
        // The cell node mainly carries the burst and the beams, so a plain node will do when the
        // sprite frame is missing.
        palo2d::Node* cell = cellImage ? static_cast<palo2d::Node*>(cellImage) : palo2d::Node::create();
        // Anchored at its lower-left corner, the node has its own origin on the cell centre, so a
        // child at (0, 0) is centred on the cell whatever the image's size.
        cell->setAnchorPoint(palo2d::Vec2(0.0f, 0.0f));
        cell->setPosition(palo2d::Vec2(target.mX, target.mY));
        cell->setOpacity(0);
        mFlareRoot->addChild(cell);
        palo2d::Sprite* flare = palo2d::Sprite::createWithSpriteFrameName("Scene_Rocket/Rocket_firework_drop.png");
        kelvstl::vector<palo2d::FiniteTimeAction*> actions;
        if (flare) {
            // Anchored at the middle of its right edge, the flare leads with that end, and it is
            // that end which arrives at the target.
            flare->setAnchorPoint(palo2d::Vec2(1.0f, 0.5f));
            flare->setPosition(palo2d::Vec2(launchX, launchY));
            flare->setOpacity(255);
            // atan2 gives counter-clockwise radians while the rotation is in clockwise degrees,
            // hence the minus and the factor. A target 100 right of and 100 below the launch point
            // gives -45 degrees, so a rotation of 45, which tips the leading end down.
            flare->setRotation(-std::atan2(target.mY - launchY, target.mX - launchX) * 57.29578f);
            mFlareRoot->addChild(flare);
            // The sequence runs on mFlareRoot while each step acts on its own node, so removing
            // the root ends every flare at once.
            actions.push_back(palo2d::TargetedAction::create(
                flare, palo2d::MoveTo::create(GetFloatParam(kParamFlight), palo2d::Vec2(target.mX, target.mY))));
            actions.push_back(palo2d::TargetedAction::create(flare, palo2d::FadeOut::create(GetFloatParam(kParamFlareFade))));
        } else {
            // Waits as long as flight and fade would take, so the burst starts at the same moment
            // without a flare: 0.5 s and 0.2 s give 0.7 s.
            actions.push_back(palo2d::DelayTime::create(GetFloatParam(kParamFlight) + GetFloatParam(kParamFlareFade)));
        }
        // MakeBurst may return null, which must not enter the sequence; the beams then follow
        // directly.
        if (palo2d::FiniteTimeAction* burst = MakeBurst(cell)) actions.push_back(burst);
        actions.push_back(MakeLasers(cell, i, target));
        AddEndCallback(actions);
        mFlareRoot->runAction(palo2d::Sequence::create(actions));
    }
}

palo2d::FiniteTimeAction* PaloLayerPowerUpRocket::MakeBurst(palo2d::Node* cellImage) {
    palo2d::SpriteFrameCache* cache = palo2d::SpriteFrameCache::getInstance();
    kelvstl::vector<palo2d::SpriteFrame*> frames;
    // Frame names count from 1 to 7. Missing frames are passed over, which shortens the animation;
    // only when none is found is there no burst.
    for (int i = 1; i <= 7 && cache; ++i) {
        char name[48];
        std::snprintf(name, sizeof(name), "Scene_Rocket/Rocket_mino_vfx_0%d.png", i);
        if (palo2d::SpriteFrame* frame = cache->getSpriteFrameByName(name)) frames.push_back(frame);
    }
    if (frames.empty()) return nullptr;
    palo2d::Sprite* burst = palo2d::Sprite::createWithSpriteFrame(frames.front());
    if (!burst) return nullptr;
    burst->setVisible(true);
    burst->setOpacity(0);
    burst->setPosition(palo2d::Vec2(0.0f, 0.0f));
    burst->setBlendFunc(palo2d::BlendFunc::ADDITIVE);
    cellImage->addChild(burst);
    palo2d::Animation* animation = palo2d::Animation::createWithSpriteFrames(frames, GetFloatParam(kParamBurstFrame), 1);
    // The spawn lasts as long as its longer part, and the beams wait for it: a 0.2 s fade beside
    // seven frames of 0.05 s takes 0.35 s.
    return palo2d::TargetedAction::create(
        burst, palo2d::Spawn::create(palo2d::FadeIn::create(GetFloatParam(kParamBurstFade)), palo2d::Animate::create(animation)));
}

palo2d::FiniteTimeAction* PaloLayerPowerUpRocket::MakeLasers(palo2d::Node* cellImage, size_t index, const Target& target) {
    const float cell = static_cast<float>(Layout::GetCellSize());
    // The first half of the targets, rounded down, gets the full beams: of five targets, indices 0
    // and 1 do and 2 to 4 get the half ones. A single target gets the half ones, as 1 / 2 is 0.
    const bool full = index < mTargets.size() / 2;
    palo2d::ui::ImageView* leftTemplate = full ? mLeftLaser : mLeftLaserHalf;
    palo2d::ui::ImageView* rightTemplate = full ? mRightLaser : mRightLaserHalf;
    const float sweep = GetFloatParam(kParamSweep);
    // These delays stay in place when a template is missing or its clone fails, so the sweep step
    // keeps its length and the result is never null.
    palo2d::FiniteTimeAction* left = palo2d::DelayTime::create(sweep);
    palo2d::FiniteTimeAction* right = palo2d::DelayTime::create(sweep);
    if (auto* laser = leftTemplate ? dynamic_cast<palo2d::ui::ImageView*>(leftTemplate->clone()) : nullptr) {
        laser->setPosition(palo2d::Vec2(-cell / 2.0f, 0.0f));
        // Hidden until the sweep's first update, because the clone is made now but the flare and
        // the burst come first.
        laser->setVisible(false);
        laser->setCustomBlendFuncRecursive(palo2d::BlendFunc::ADDITIVE);
        cellImage->addChild(laser);
        // The distance from the cell's left edge to the matrix's left edge. With cells of 40, the
        // matrix starting at 100 and a target centre at 240, it is 240 - 100 - 20 = 120, three
        // cells; in the leftmost column it is 0.
        const float to = (target.mX - static_cast<float>(Layout::GetMatrixLeftX())) - cell / 2.0f;
        const bool first = index == 0;
        left = palo2d::ActionFloat::create(sweep, 0.0f, to, [laser, first](float value) {
            // Tested before the beam is made visible, so the sound plays at the first update only,
            // and only for the target at index 0, however many rows are swept.
            if (first && !laser->isVisible()) PaloHudSounds::Play("SFX_Rocket_LineClears");
            laser->setVisible(true);
            laser->setContentSize(palo2d::Size(value, laser->getContentSize().height));
        });
    }
    if (auto* laser = rightTemplate ? dynamic_cast<palo2d::ui::ImageView*>(rightTemplate->clone()) : nullptr) {
        laser->setPosition(palo2d::Vec2(cell / 2.0f, 0.0f));
        laser->setVisible(false);
        laser->setCustomBlendFuncRecursive(palo2d::BlendFunc::ADDITIVE);
        cellImage->addChild(laser);
        // Looked up in the clone, not the template, so each beam moves its own tip; null when the
        // image has none.
        palo2d::Node* tip = FindNodeByName(laser, "Image_Tip");
        // The mirror of the left side: with the right edge at 500 and the same target, 500 - 240 -
        // 20 = 240, six cells.
        const float to = (static_cast<float>(Layout::GetMatrixRightX()) - target.mX) - cell / 2.0f;
        right = palo2d::ActionFloat::create(sweep, 0.0f, to, [laser, tip](float value) {
            laser->setVisible(true);
            laser->setContentSize(palo2d::Size(value, laser->getContentSize().height));
            // Keeps the tip at the growing end of the beam by setting its x to the current width;
            // its y stays.
            if (tip) tip->setPosition(palo2d::Vec2(value, tip->getPosition().y));
        });
    }
    return palo2d::Spawn::create(left, right);
}

void PaloLayerPowerUpRocket::AddEndCallback(kelvstl::vector<palo2d::FiniteTimeAction*>& actions) {
    actions.push_back(palo2d::DelayTime::create(0.1f));
    actions.push_back(palo2d::CallFunc::create([this] { EndStep(); }));
}

void PaloLayerPowerUpRocket::EndStep() {
    // The first target's end step ends the activation; the flare root goes with its actions.
    if (!mFlareRoot) return;
    FillTargetRows();
    // Removes the root while one of its own actions is making this call. The null pointer it
    // leaves turns away any later EndStep, so the rows are filled and the bonus is paid once.
    Reset();
    Finish();
}

void PaloLayerPowerUpRocket::FillTargetRows() {
    // Works from the picks' board coordinates; mTargets holds scene positions and would not do.
    if (GetMatrix()) VududaDezor::PowerUpRocket::FillRows(*GetMatrix(), mPicks.mTargets);
}

void PaloLayerPowerUpRocket::Finish() {
    // Nothing is paid without an animator or outside a started activation. The bonus is posted
    // before the base class finishes the effect.
    if (!GetAnimator() || !IsStarted()) return;
    PostBonusScore();
    BasePowerUpPaloAnimationView::Finish();
}

void PaloLayerPowerUpRocket::PostBonusScore() {
    const int32_t bonus = VududaDezor::PowerUpRocket::BonusPoints(
        VududaDezor::PowerUpRocket::CurrentMultiplier(GetEngine()), mPicks.mRowCount, GetIntParam(kParamBonus));
    const float x = static_cast<float>(Layout::GetCenterX());
    const float cell = static_cast<float>(Layout::GetCellSize());
    // These are layout coordinates, with y running down and no flip. With the bottom edge at 900,
    // cells of 40, highest row 5 and a content scale of 1, the pop-up sits at 900 - 200 + 25 =
    // 725.
    const float y = mAboveMatrix ? static_cast<float>(Layout::GetAboveMatrixY()) + 3.0f * cell + Layout::ApplyContentScale(35.0f)
                                 : static_cast<float>(Layout::GetMatrixBottomEdgeY()) - static_cast<float>(mPicks.mHighestRow) * cell +
                                       Layout::ApplyContentScale(25.0f);
    RivoriCore::ScorePopUpStyle style;
    for (int i = 0; i < 3; ++i) {
        // The outer colour goes to the number and the inner one to the second colour, each channel
        // clamped to 0 to 255.
        style.mNumberColour[i] = Channel(GetIntParam(kOuter[i]));
        style.mSecondColour[i] = Channel(GetIntParam(kInner[i]));
    }
    style.mNumberColourOn = 1;
    style.mSecondColourOn = 1;
    VududaDezor::PayEffectBonus(bonus, x, y, style);
}

PaloLayerPowerUpRocketReader* PaloLayerPowerUpRocketReader::getInstance() {
    static PaloLayerPowerUpRocketReader* const instance = new PaloLayerPowerUpRocketReader();
    return instance;
}

palo2d::Node* PaloLayerPowerUpRocketReader::createNodeFromOptions(const flatbuffers::Table* options) {
    PaloLayerPowerUpRocket* layer = PaloLayerPowerUpRocket::create();
    // When creation fails the options are skipped and the caller receives null.
    if (layer) applyOptions(layer, options);
    return layer;
}

} // namespace Zazi::RivoriApp
