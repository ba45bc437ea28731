/*
 * Runs the finisher's scene as a chain of stages. EnterStage records a stage, the next Update runs
 * its entry through RunStageEntry, and a finished animation, an emptied board, an elapsed time or
 * the slot machine's SetStage chooses the next one. Rewards arrive through SetReward during the
 * slot stage and wait in members until RunLightning turns the bolt count into cells and power-up
 * ids. Init must come before Subscribe, which places the suction's scan, and StartAnimation must
 * seed mRandom before the first draw, because the rewards, cells and delays share that one
 * sequence.
 */
#include "animations/scenes/PaloSceneFinisherSuperNova.h"

#include "animations/scenes/PaloLayerSlotSFX.h"
#include "animations/scenes/PaloLayerSuperNovaSlotMachine.h"
#include "board/Layout.h"
#include "board/QuadTweeners.h"
#include "game/core/EngineMessages.h"
#include "game/core/FervoFrenzy.h"
#include "game/core/FervoMatrix.h"
#include "game/core/FervoScore.h"
#include "game/core/Mino.h"
#include "game/core/RivoriScore.h"
#include "game/fervo/FervoEngine.h"
#include "game/powerups/FinisherSuperNova.h"
#include "palo/loader/CSLoader.h"
#include "palo/runtime/BlendFunc.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/scene/ActionInstant.h"
#include "palo/scene/Animation.h"
#include "palo/scene/CompositeActions.h"
#include "palo/scene/PropertyActions.h"
#include "palo/scene/Sprite.h"
#include "palo/scene/SpriteFrameCache.h"
#include "palo/timeline/ActionTimeline.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Layout.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/framework/PaloScreenWidget.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"

#include <cmath>
#include <cstdio>
#include <new>

namespace Zazi::RivoriApp {

namespace {

// Ids for the game-wide message server. The bank and sound messages carry a name as their data,
// while kGameMsgCoinsArrived carries a pointer to the number of coins.
constexpr unsigned int kMsgLoadBank = 696;
constexpr unsigned int kMsgUnloadBank = 697;
constexpr unsigned int kMsgPlaySound = 698;
constexpr unsigned int kMsgPlaySoundOnce = 699;
constexpr unsigned int kMsgStopSound = 701;
constexpr unsigned int kGameMsgCoinsArrived = 745;
constexpr const char* kStage1Sound = "SFX_Supernova_Stage1";
constexpr const char* kStage2Sound = "SFX_Supernova_Stage2";
constexpr const char* kStage3Sound = "SFX_Supernova_Stage3";
constexpr const char* kLightningSound = "SFX_Supernova_Lightning";
constexpr const char* kQuadTexture = "MinoRedFull.tga";
// The two frame patterns below take a frame number that starts at 1: the star has 3 frames and the
// ray 4.
constexpr const char* kStarFrames = "Scene_SuperNova/FinisherEffect_%d.png";
constexpr const char* kRayFrames = "Scene_SuperNova/LightingRays_%d.png";
constexpr const char* kGlowImage = "Scene_SuperNova/FinisherEffect_Glow.png";
constexpr float kDegreesPerRadian = 57.29578f;

// Ties a stage bit to the timeline animation that plays while the stage lasts.
struct StageAnimation {
    int32_t mStage;
    const char* mName;
    bool mLoop;
};
// Three of these names have no branch in OnAnimationFinished, so their stages end elsewhere:
// suction when SuckNextMino finds no mino, the slot stage through SetStage, and the end of the
// final blast by time in Update. The lightning stage has no row because RunStageEntry handles it
// before it searches the table.
constexpr StageAnimation kStageAnimations[] = {
    {PaloSceneFinisherSuperNova::kStageInitialBlast, "animation_InitialBlast", false},
    {PaloSceneFinisherSuperNova::kStageSuction, "animation_MinoSuckLoop", true},
    {PaloSceneFinisherSuperNova::kStageSlotEnter, "animation_SlotMachineEnter", false},
    {PaloSceneFinisherSuperNova::kStageSlot, "animation_SlotMachineStop", true},
    {PaloSceneFinisherSuperNova::kStageReward, "animation_Reward", false},
    {PaloSceneFinisherSuperNova::kStageFinalBlast, "animation_FinalBlast", false},
    {PaloSceneFinisherSuperNova::kStageFinalBlastEnd, "animation_FinalBlastEnd", false},
};

// The message data is a mutable pointer, hence the cast; the names are constants, so a receiver
// must not write through it. Without a server the message is dropped.
void SendSound(unsigned int id, const char* name) {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessageSend(id, const_cast<char*>(name));
}

// A sprite added to the parent that plays the numbered frames of the pattern (1 to count) once
// per run of the returned action; additive, as light is. Without the frames the action only
// waits as long.
palo2d::FiniteTimeAction* CreateFrameAnimation(palo2d::Node* parent, const char* pattern, int32_t count, float delay,
                                               const palo2d::Vec2& anchor, float rotation, uint8_t opacity,
                                               palo2d::Sprite** spriteOut) {
    kelvstl::vector<palo2d::SpriteFrame*> frames;
    palo2d::SpriteFrameCache* cache = palo2d::SpriteFrameCache::getInstance();
    for (int32_t i = 1; i <= count && cache; ++i) {
        char name[96];
        std::snprintf(name, sizeof name, pattern, i);
        // A frame the cache doesn't know is left out, so a partly loaded sheet gives a shorter
        // animation, not a failure.
        if (palo2d::SpriteFrame* frame = cache->getSpriteFrameByName(name)) frames.push_back(frame);
    }
    palo2d::Sprite* sprite = frames.empty() ? palo2d::Sprite::create() : palo2d::Sprite::createWithSpriteFrame(frames.front());
    if (spriteOut) *spriteOut = sprite;
    // The wait equals the full run of the frames, for example 4 frames of 0.08 s give 0.32 s, so
    // sequences built on the result keep their timing.
    if (!sprite || !parent) return palo2d::DelayTime::create(delay * static_cast<float>(count));
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(palo2d::Vec2(0.0f, 0.0f));
    sprite->setRotation(rotation);
    sprite->setOpacity(opacity);
    sprite->setBlendFunc(palo2d::BlendFunc::ADDITIVE);
    parent->addChild(sprite);
    // The empty sprite has already been added and handed out, so the caller can still fade and
    // scale it.
    if (frames.empty()) return palo2d::DelayTime::create(delay * static_cast<float>(count));
    palo2d::Animation* animation = palo2d::Animation::createWithSpriteFrames(frames, delay);
    // The caller runs this action on another node, so it has to name the sprite whose frames it
    // changes.
    return palo2d::TargetedAction::create(sprite, palo2d::Animate::create(animation));
}

} // namespace

PALO_SCREEN_READER(PaloSceneFinisherSuperNova);

// Returns an autoreleased scene, which the caller must retain or add to a parent to keep. If init
// fails, the object isn't in the pool yet and is deleted directly.
PaloSceneFinisherSuperNova* PaloSceneFinisherSuperNova::create() {
    auto* scene = new (std::nothrow) PaloSceneFinisherSuperNova();
    if (scene && scene->init()) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

PaloSceneFinisherSuperNova::PaloSceneFinisherSuperNova() = default;

// Gives back the timeline reference when Remove hasn't run; Remove clears the pointer, so it is
// never released twice.
PaloSceneFinisherSuperNova::~PaloSceneFinisherSuperNova() {
    if (mTimeline) mTimeline->release();
}

// Resets the scene for a new run. A child that is absent or of another type leaves its pointer
// null, which the later stages check for.
void PaloSceneFinisherSuperNova::Init() {
    BasePowerUpPaloAnimationView::Init();
    mSlotPanel = dynamic_cast<palo2d::ui::Layout*>(getChildByName("Panel_Slot"));
    mSlotMachine = dynamic_cast<PaloLayerSuperNovaSlotMachine*>(getChildByName("FileNode_SlotMachine"));
    mSlotEffects = dynamic_cast<PaloLayerSlotSFX*>(getChildByName("FileNode_SlotFx"));
    mBoltSource = dynamic_cast<palo2d::ui::Layout*>(getChildByName("Panel_PUTemplate"));
    // A repeated Init drops the earlier timeline first, so its reference doesn't leak.
    if (mTimeline) mTimeline->release();
    mTimeline = dynamic_cast<palostudio::timeline::ActionTimeline*>(palo2d::CSLoader::createTimeline(kSceneFile));
    // The scene plays the timeline over many frames and stops it between stages, so it holds its
    // own reference until Remove, the destructor or the next Init.
    if (mTimeline) mTimeline->retain();
    SendSound(kMsgLoadBank, kSoundBank);
    mStage = kStageNone;
    // A scan row of -1 means that no cells are left, so suction would end at its first step if
    // Subscribe did not place the scan.
    mScanRow = mScanColumn = -1;
    mNextQuad = 0;
    mStageElapsedMs = 0.0f;
    mBoltCount = mMultiplierReward = mCoinReward = mBoltsLanded = 0;
    mBoltLayer = nullptr;
    mRunToReport = false;
    if (mSlotMachine) {
        mSlotMachine->SetOwner(this);
        mSlotMachine->Setup();
    }
    for (int32_t i = 0; i < kQuadCount; ++i) {
        mQuads[i].InitFromMesh(UI::kAnchorCenter, kQuadLayer, UI::kFlipNone, nullptr);
        // The tweeners are created on a quad's first flight in SuckNextMino, and null marks a quad
        // that has none yet.
        mMoves[i] = nullptr;
        mSizes[i] = nullptr;
    }
}

// Starts the suction's scan at the last column of the last row, for example (7, 7) on a board of 8
// by 8. StartAnimation doesn't reset the scan, so this has to run after Init and before the scene
// starts.
void PaloSceneFinisherSuperNova::Subscribe() {
    SubscribeMessages(true);
    VududaDezor::FervoMatrix* matrix = GetMatrix();
    mScanRow = matrix ? matrix->GetHeight() - 1 : -1;
    mScanColumn = matrix ? matrix->GetWidth() - 1 : -1;
    for (UI::Quad& quad : mQuads) {
        // The texture is a placeholder until SuckNextMino sets that of the mino. The top-left
        // anchor matters there, because positions are worked out from the centre of a cell.
        quad.Init(kQuadTexture, UI::kAnchorTopLeft, 0.0f, 0.0f);
        quad.SetSize(static_cast<float>(Layout::GetBlockSize()), static_cast<float>(Layout::GetCellSize()));
        quad.SetVisible(false);
    }
}

void PaloSceneFinisherSuperNova::Unsubscribe() { SubscribeMessages(false); }

void PaloSceneFinisherSuperNova::Remove() {
    for (int32_t i = 0; i < kQuadCount; ++i) {
        // The tweener pointers are cleared together with the behaviours they refer to, so a later
        // flight creates new ones instead of setting up a tweener the quad no longer runs.
        mQuads[i].ClearBehaviors();
        mQuads[i].Release();
        mMoves[i] = nullptr;
        mSizes[i] = nullptr;
    }
    if (mTimeline) {
        mTimeline->stop();
        mTimeline->release();
        mTimeline = nullptr;
    }
    SendSound(kMsgUnloadBank, kSoundBank);
    BasePowerUpPaloAnimationView::Remove();
}

// Clears what the last run won and struck, then enters the first stage. Its animation begins with
// the next Update, not in this call.
void PaloSceneFinisherSuperNova::StartAnimation() {
    VududaDezor::FervoMatrix* matrix = GetMatrix();
    // The same board draws the same rewards, targets and delays.
    mRandom.SetSeed(static_cast<uint32_t>(matrix ? matrix->GetBoardSignature() : 0));
    mSuckIntervalMs = kSuckIntervalMs;
    mFlightMs = kFlightMs;
    mBoltCount = mMultiplierReward = mCoinReward = mBoltsLanded = 0;
    mRunToReport = true;
    mSuckedCount = 0;
    mBoltCells.clear();
    mBoltPowerUpIds.clear();
    // Removing the old layer with cleanup also stops its bolt sequences, whose callbacks would
    // otherwise land in the new run.
    if (mBoltLayer) mBoltLayer->removeFromParentAndCleanup(true);
    mBoltLayer = palo2d::Node::create();
    if (mBoltLayer) addChild(mBoltLayer);
    EnterStage(kStageInitialBlast);
    SendSound(kMsgPlaySound, kStage1Sound);
    Show();
}

void PaloSceneFinisherSuperNova::OnGameEnded() {
    // The run has handed control back by the time the game ends; the game's end and a quit may
    // both follow it, and it is reported once.
    if (mRunToReport && RivoriTelemetryCoordinator::HasInstance()) {
        // Cleared before the report is sent, so a second call only reaches the base class. When no
        // coordinator exists the flag stays set.
        mRunToReport = false;
        VududaDezor::FervoEngine* engine = GetEngine();
        const Snapshot& start = GetSnapshotAtStart();
        const Snapshot& end = GetSnapshotAtGameOver();
        RivoriTelemetryCoordinator::GetInstance()->LogEquip(
            engine ? engine->GetEndSequence().GetSelectedFinisherId() : -1, mBoltCount, mMultiplierReward, mCoinReward,
            start.mSecondsPlayed, end.mSecondsPlayed, start.mScore, end.mScore);
    }
    BasePowerUpPaloAnimationView::OnGameEnded();
}

// Every change of stage after Init goes through here, so the timer, the entry bit and the
// finisher's copy of the stage stay in step.
void PaloSceneFinisherSuperNova::EnterStage(int32_t stage) {
    mStage = stage;
    // Clearing the stage's own bit makes its entry run again on the next Update, even if an
    // earlier run has set it. Entering stage 8, for example, clears only bit 8 and leaves 1, 2 and
    // 4 as they are.
    mEnteredStages &= ~static_cast<uint32_t>(stage);
    mStageElapsedMs = 0.0f;
    if (auto* nova = dynamic_cast<VududaDezor::FinisherSuperNova*>(GetAnimator())) nova->mStage = stage;
}

// Lets the slot machine end its stage. The new stage's entry waits for the next Update, so nothing
// of it runs inside the machine's call.
void PaloSceneFinisherSuperNova::SetStage(int32_t stage) { EnterStage(stage); }

void PaloSceneFinisherSuperNova::Update(int64_t nowMs, int32_t tickMs) {
    BasePowerUpPaloAnimationView::Update(nowMs, tickMs);
    if (IsSuspended() || mStage == kStageNone || !IsStarted()) return;
    mStageElapsedMs += static_cast<float>(tickMs);
    // Remembered because the entry may itself move to another stage, whose work must not run
    // before its own entry has.
    const int32_t stage = mStage;
    RunStageEntry();
    // A stage skipped by its entry (its animation missing) starts on the next tick.
    if (mStage != stage || !IsStarted()) return;
    switch (mStage) {
    case kStageSuction:
        // The timer restarts from 0 and drops the remainder, so the real interval is a whole
        // number of ticks: at 16 ms a tick, 48 is not enough and a mino leaves every 64 ms.
        if (mStageElapsedMs > mSuckIntervalMs) {
            mStageElapsedMs = 0.0f;
            // The ten quads are used in turn. With more than 50 ms between launches, a quad comes
            // round again after more than 500 ms, well past its 250 ms flight.
            if (mNextQuad > kQuadCount - 1) mNextQuad = 0;
            SuckNextMino(mNextQuad);
            ++mNextQuad;
        }
        break;
    case kStageSlot:
        // The machine gets ticks only during this stage, and it leaves the stage through SetStage.
        if (mSlotMachine) mSlotMachine->Update(nowMs, tickMs);
        break;
    case kStageFinalBlastEnd:
        if (mStageElapsedMs > kFinalBlastEndMs) {
            mStageElapsedMs = 0.0f;
            EnterStage(kStageLightning);
        }
        break;
    default: break;
    }
}

// Starts what belongs to the current stage, once for each time it is entered; the bit set here
// turns later ticks away.
void PaloSceneFinisherSuperNova::RunStageEntry() {
    const auto bit = static_cast<uint32_t>(mStage);
    if ((mEnteredStages & bit) != 0) return;
    mEnteredStages |= bit;
    if (mStage == kStageLightning) {
        RunLightning();
        return;
    }
    // Without its machine the slot stage has nobody to end it: it is skipped like a missing
    // animation.
    if (mStage == kStageSlot && !mSlotMachine) {
        EnterStage(kStageReward);
        return;
    }
    for (const StageAnimation& entry : kStageAnimations) {
        if (entry.mStage != mStage) continue;
        if (!mTimeline || !mTimeline->hasAnyAnimationInfo() || !mTimeline->hasAnimationInfo(entry.mName)) {
            // The handler is called as if the animation had ended, so its sounds and stage change
            // still happen. For a name it has no branch for, this does nothing and the stage runs
            // on without a picture.
            OnAnimationFinished(entry.mName);
            return;
        }
        // The same timeline object serves every stage, so it must be off the scene before it is
        // run again. Only actions on the scene node itself are stopped; those on the bolt nodes go
        // on.
        stopAllActions();
        runAction(mTimeline);
        mTimeline->play(entry.mName, entry.mLoop ? -1 : 0);
        mTimeline->setAnimationStartedCallback([](kelvstl::string) {});
        // Set again at each stage start. The callback captures the scene, and Remove stops the
        // timeline before releasing it.
        mTimeline->setAnimationFinishedCallback([this](kelvstl::string name) { OnAnimationFinished(name); });
        return;
    }
}

// Chooses the stage that follows a finished animation. The timeline calls it, and so does
// RunStageEntry when an animation is missing.
void PaloSceneFinisherSuperNova::OnAnimationFinished(const kelvstl::string& name) {
    if (name == "animation_InitialBlast") {
        EnterStage(kStageSuction);
    } else if (name == "animation_SlotMachineEnter") {
        if (mSlotEffects) mSlotEffects->Play();
        // The countdown is readied before the stage changes, because from the next Update on the
        // machine receives ticks.
        if (mSlotMachine) mSlotMachine->StartCountdown();
        SendSound(kMsgPlaySound, kStage2Sound);
        EnterStage(kStageSlot);
    } else if (name == "animation_Reward") {
        if (mSlotEffects) mSlotEffects->Stop();
        EnterStage(kStageFinalBlast);
        SendSound(kMsgPlaySound, kStage3Sound);
    } else if (name == "animation_FinalBlast") {
        EnterStage(kStageFinalBlastEnd);
    }
}

// Takes the value of a reel from the slot machine. Bolts are only stored until the lightning
// stage, while coins and the multiplier take effect at once.
void PaloSceneFinisherSuperNova::SetReward(int32_t reelType, int32_t value) {
    VududaDezor::FervoEngine* engine = GetEngine();
    switch (reelType) {
    case Rewards::kReelPowerUp: mBoltCount = value; break;
    case Rewards::kReelCoin: {
        mCoinReward = value;
        // The message carries the address of this local, so a handler must read the count before
        // MessageSend returns.
        int32_t coins = value;
        if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessageSend(kGameMsgCoinsArrived, &coins);
        break;
    }
    // Any type other than the two above counts as the multiplier. The value is added, not
    // multiplied: a multiplier of 10 with a reward of 5 becomes 15. The snapshot message is sent
    // after the change, so its listeners find the raised value.
    default: {
        mMultiplierReward = value;
        auto* score = engine ? dynamic_cast<RivoriCore::FervoScore*>(engine->GetScore()) : nullptr;
        // Quietly: the multiplier view hears of it through the snapshot message instead.
        if (score) score->SetMultiplier(score->GetMultiplier() + value, true);
        RivoriCore::EngineMessaging::Send(RivoriCore::kMsgSnapshotEvent);
        break;
    }
    }
}

int32_t PaloSceneFinisherSuperNova::GetScore() const {
    VududaDezor::FervoEngine* engine = GetEngine();
    RivoriCore::RivoriScore* score = engine ? engine->GetScore() : nullptr;
    return score ? score->GetPoints() : 0;
}

// Used to turn y over between the board and the UI engine: with a height of 1000, a UI y of 700 is
// 300 on the board. Without a director it is 0.
float PaloSceneFinisherSuperNova::WindowHeight() {
    palo2d::Director* director = palo2d::Director::peekInstance();
    return director ? director->getWinSize().height : 0.0f;
}

// Sends the next mino flying into the star, or ends the suction when none is left. The scan goes
// through a row from its last column to the first, then on to the row before it.
void PaloSceneFinisherSuperNova::SuckNextMino(int32_t quadIndex) {
    VududaDezor::FervoMatrix* matrix = GetMatrix();
    RivoriCore::Mino* mino = nullptr;
    while (matrix && mScanRow >= 0) {
        mino = matrix->GetMino(mScanColumn, mScanRow);
        if (mino) break;
        // The scan stays on a cell where it finds a mino. The next call sees that cell empty,
        // because the mino was removed, and moves on: on a board 8 wide, (0, 7) is followed by (7,
        // 6).
        if (--mScanColumn < 0) {
            mScanColumn = matrix->GetWidth() - 1;
            --mScanRow;
        }
    }
    // Also reached without a matrix, so the scene goes on to the slot machine either way.
    if (!mino) {
        SendSound(kMsgStopSound, kStage1Sound);
        EnterStage(kStageSlotEnter);
        return;
    }
    const int32_t column = mScanColumn;
    const int32_t row = mScanRow;
    UI::Quad& quad = mQuads[quadIndex];
    Layout::CellPoint centre;
    Layout::GetCellCenter(centre, static_cast<float>(column), static_cast<float>(row));
    const float cell = static_cast<float>(Layout::GetCellSize());
    const float block = static_cast<float>(Layout::GetBlockSize());
    quad.SetTexture(GetSingleMinoTextureName(mino->mColour).c_str(), false);
    // The quad is anchored at its top left, so half its size is taken from the centre: a block of
    // 40 by 44 centred on (100, 200) goes to (80, 178).
    quad.SetPosition(static_cast<float>(centre.x) - block / 2.0f, static_cast<float>(centre.y) - cell / 2.0f);
    quad.SetSize(block, cell);
    const palo2d::Vec2 star = mSlotPanel ? mSlotPanel->getWorldPosition() : palo2d::Vec2();
    // The tweeners stay on the quad and are only set up anew for later flights. One that the quad
    // refuses is forgotten and tried again at the next flight.
    if (!mMoves[quadIndex]) {
        mMoves[quadIndex] = UI::Easing::PositionTweener::Create();
        if (mMoves[quadIndex] && !quad.AddBehavior(mMoves[quadIndex])) mMoves[quadIndex] = nullptr;
        mSizes[quadIndex] = UI::Easing::SizeTweener::Create();
        if (mSizes[quadIndex] && !quad.AddBehavior(mSizes[quadIndex])) mSizes[quadIndex] = nullptr;
    }
    if (mMoves[quadIndex]) {
        // The star's position comes from the UI engine, so its y is turned over to match the
        // quad's board coordinates.
        mMoves[quadIndex]->Setup(mFlightMs, static_cast<int32_t>(quad.GetX()), static_cast<int32_t>(quad.GetY()),
                                 static_cast<int32_t>(star.x), static_cast<int32_t>(WindowHeight() - star.y));
    }
    // Down to half a pixel: the mino vanishes into the star.
    if (mSizes[quadIndex]) mSizes[quadIndex]->Setup(mFlightMs, block, cell, kSwallowedSize, kSwallowedSize);
    // Showing the quad starts its tweens.
    quad.SetVisible(false);
    // A reused quad may still be visible from its last flight, which is why it is hidden before it
    // is shown.
    quad.SetVisible(true);
    // Comes after the colour has been read through the mino. The scan relies on this removal: with
    // the mino still there, each call would find the same cell again.
    matrix->Remove(column, row);
    ++mSuckedCount;
}

// Strikes the board after the final blast. Suction has emptied the matrix, so the cells chosen
// here are those the finisher filled at stage 64.
void PaloSceneFinisherSuperNova::RunLightning() {
    VududaDezor::FervoEngine* engine = GetEngine();
    if (!engine || engine->CountSelectedPowerUps() == 0) {
        Finish();
        return;
    }
    BuildBoltPowerUpList();
    // Must stay ahead of the emission, which draws the delays from the same random source.
    SelectBoltLocations();
    // Nothing to strike (no bolt won, or no mino to strike) ends the scene as a game without
    // power-ups does, instead of waiting for a landing that never comes.
    if (mBoltCells.empty() || mBoltPowerUpIds.empty()) {
        Finish();
        return;
    }
    EmitLightningBoltsTowardsSelectedLocations();
}

// Makes the list of ids that OnBoltAnimEnd reads by landing number. Without an engine the
// collected list is empty and the selected count is 0.
void PaloSceneFinisherSuperNova::BuildBoltPowerUpList() {
    kelvstl::vector<int32_t> collected;
    VududaDezor::FervoEngine* engine = GetEngine();
    if (engine) Rewards::CollectSlotPowerUps(*engine, collected);
    Rewards::CycleBoltIds(collected, engine ? engine->CountSelectedPowerUps() : 0, mBoltCount, mBoltPowerUpIds);
}

void PaloSceneFinisherSuperNova::SelectBoltLocations() {
    mBoltCells.clear();
    if (VududaDezor::FervoMatrix* matrix = GetMatrix()) Rewards::SelectBoltCells(*matrix, mBoltCount, mRandom, mBoltCells);
}

// Builds one independent sequence per cell: wait, ray, glow, landing. Positions are in UI
// coordinates, with y from the bottom.
void PaloSceneFinisherSuperNova::EmitLightningBoltsTowardsSelectedLocations() {
    palo2d::Sprite* star = nullptr;
    palo2d::FiniteTimeAction* starLoop =
        CreateFrameAnimation(mBoltSource, kStarFrames, 3, 0.1f, palo2d::Vec2(0.5f, 0.5f), 0.0f, 255, &star);
    // Only an interval action can be repeated forever; the cast also turns away a null result.
    if (auto* interval = dynamic_cast<palo2d::ActionInterval*>(starLoop); interval && star && mBoltSource) {
        mBoltSource->runAction(palo2d::RepeatForever::create(interval));
    }
    const palo2d::Vec2 source = mBoltSource ? mBoltSource->getWorldPosition() : palo2d::Vec2();
    const float cell = static_cast<float>(Layout::GetCellSize());
    for (const Rewards::Cell& target : mBoltCells) {
        const int32_t column = target.first;
        const int32_t row = target.second;
        Layout::CellPoint centre;
        Layout::GetCellCenter(centre, static_cast<float>(column), static_cast<float>(row));
        const palo2d::Vec2 to(static_cast<float>(centre.x), WindowHeight() - static_cast<float>(centre.y));
        // The angle from atan2 grows counter-clockwise, while a node's rotation grows clockwise,
        // hence the minus: a target straight above the source gives 90 degrees and a rotation of
        // -90.
        const float angle = -std::atan2(to.y - source.y, to.x - source.x) * kDegreesPerRadian;
        palo2d::Sprite* ray = nullptr;
        palo2d::FiniteTimeAction* rayFrames =
            CreateFrameAnimation(mBoltSource, kRayFrames, 4, 0.08f, palo2d::Vec2(0.0f, 0.5f), angle, 0, &ray);
        const float distance = source.distance(to);
        // The ray's scale is the distance divided by this width, so 600 over a width of 200 gives
        // 3. A sprite without a size counts as 1 wide, which avoids a division by zero.
        const float width = ray && ray->getContentSize().width > 0.0f ? ray->getContentSize().width : 1.0f;
        palo2d::ui::ImageView* glow = palo2d::ui::ImageView::create(kGlowImage, palo2d::ui::Widget::TextureResType::PLIST);
        if (glow && mBoltLayer) {
            glow->setPosition(to);
            glow->setAnchorPoint(palo2d::Vec2(0.5f, 0.5f));
            glow->setOpacity(0);
            // Needed for the size set next to hold; otherwise the widget would keep the size of
            // its image.
            glow->ignoreContentAdaptWithSize(false);
            glow->setContentSize(palo2d::Size(cell, cell));
            mBoltLayer->addChild(glow);
        }
        // Drawn for every target whether or not its sprites exist, so missing pictures don't shift
        // the random sequence.
        const float delay = Rewards::DrawBoltDelay(mRandom);
        kelvstl::vector<palo2d::FiniteTimeAction*> steps;
        steps.push_back(palo2d::DelayTime::create(delay));
        if (ray) {
            steps.push_back(palo2d::TargetedAction::create(ray, palo2d::FadeTo::create(0.1f, 255)));
            // Four frames of 0.08 s last as long as the 0.32 s stretch, so both end together.
            steps.push_back(palo2d::Spawn::createWithTwoActions(
                rayFrames, palo2d::TargetedAction::create(ray, palo2d::ScaleTo::create(0.32f, distance / width, ray->getScaleY()))));
            steps.push_back(palo2d::TargetedAction::create(ray, palo2d::FadeTo::create(0.1f, 0)));
        } else {
            // Stands for the ray's 0.1 + 0.32 + 0.1 s. With the 0.2 s of the glow, a bolt lands
            // 0.72 s after its delay, with or without its pictures.
            steps.push_back(palo2d::DelayTime::create(0.52f));
        }
        if (glow) {
            steps.push_back(palo2d::CallFunc::create([glow]() { glow->setOpacity(255); }));
            steps.push_back(palo2d::TargetedAction::create(glow, palo2d::FadeTo::create(0.2f, 0)));
        } else {
            steps.push_back(palo2d::DelayTime::create(0.2f));
        }
        // Row and column are copied into the callback, because the loop's variables are gone when
        // it runs.
        steps.push_back(palo2d::CallFunc::create([this, row, column]() { OnBoltAnimEnd(row, column); }));
        if (mBoltLayer) mBoltLayer->runAction(palo2d::Sequence::create(steps));
        SendSound(kMsgPlaySoundOnce, kLightningSound);
    }
}

// Turns the struck cell into a power-up. The row comes first here, while the matrix and the engine
// take the column first.
void PaloSceneFinisherSuperNova::OnBoltAnimEnd(int32_t row, int32_t column) {
    VududaDezor::FervoEngine* engine = GetEngine();
    if (VududaDezor::FervoMatrix* matrix = GetMatrix()) matrix->Remove(column, row);
    // Bolts take the power-ups in the order they land, not the order they left in.
    if (engine && static_cast<size_t>(mBoltsLanded) < mBoltPowerUpIds.size()) {
        // The old mino is removed before this, so the cell is free. If there are fewer ids than
        // bolts, the extra cells are left empty.
        engine->PlacePowerUpMino(column, row, mBoltPowerUpIds[static_cast<size_t>(mBoltsLanded)]);
    }
    // Counted even when no power-up was placed, since the end of the scene depends on the number
    // of landings.
    ++mBoltsLanded;
    // Equality holds for the last landing alone, so Finish is scheduled once, after a pause of one
    // second.
    if (static_cast<size_t>(mBoltsLanded) == mBoltCells.size() && mBoltLayer) {
        mBoltLayer->runAction(
            palo2d::Sequence::create(palo2d::DelayTime::create(1.0f), palo2d::CallFunc::create([this]() { Finish(); })));
    }
}

// Ends a running frenzy before the base class finishes the scene; IsStarted is asked first, while
// the scene still counts as running.
void PaloSceneFinisherSuperNova::Finish() {
    VududaDezor::FervoEngine* engine = GetEngine();
    VududaDezor::FervoFrenzy* frenzy = engine ? engine->GetFrenzy() : nullptr;
    if (frenzy && IsStarted() && frenzy->IsActive()) frenzy->End();
    BasePowerUpPaloAnimationView::Finish();
}

} // namespace Zazi::RivoriApp
