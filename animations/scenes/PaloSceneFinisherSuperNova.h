#pragma once
// The SuperNova finisher drawn by the UI engine over the board. When the finisher starts, the
// scene sucks every mino of the matrix into a star, one at a time; it then shows the slot machine,
// whose results give the number of lightning bolts, a coin reward and a raise of the score
// multiplier; after a final burst the finisher lays its picture into the matrix, and the scene
// fires one bolt per won power-up from the star to an occupied cell, which becomes a power-up
// mino. When the last bolt has landed the scene hands control back to the finisher.
//
// The scene writes its stage into the finisher, which lays its picture at stage 64. Its random
// source is seeded from the board, and every draw goes through the rewards shared with the
// headless game, so a board ends the same with or without a window.
#include "board/Quad.h"
#include "game/core/RivoriRand.h"
#include "game/powerups/SuperNovaRewards.h"
#include "runtime/kelvstl/containers.h"
#include "screens/hud/BasePowerUpPaloAnimationView.h"

#include <cstdint>

namespace palo2d {
class Node;
}
namespace palo2d::ui {
class Layout;
}
namespace palostudio::timeline {
class ActionTimeline;
}
namespace Zazi::RivoriApp::UI::Easing {
class PositionTweener;
class SizeTweener;
} // namespace Zazi::RivoriApp::UI::Easing

namespace Zazi::RivoriApp {

class PaloLayerSlotSFX;
class PaloLayerSuperNovaSlotMachine;

class PaloSceneFinisherSuperNova : public BasePowerUpPaloAnimationView {
public:
    using Rewards = VududaDezor::SuperNovaRewards;
    static constexpr int32_t kTypeId = 9;
    static constexpr const char* kSceneFile = "Scene_Game/Finishers/SuperNova/Scene_Finisher_SuperNova.csb";
    static constexpr const char* kSpriteSheet = "Scene_SuperNova/Scene_SuperNova.plist";
    static constexpr const char* kSoundBank = "FINISHER_SUPERNOVA_BANK";
    static constexpr int32_t kQuadCount = 10;
    static constexpr int32_t kQuadLayer = 95;
    static constexpr float kSuckIntervalMs = 50.0f;
    static constexpr float kFlightMs = 250.0f;
    static constexpr float kFinalBlastEndMs = 600.0f;
    static constexpr float kSwallowedSize = 0.5f;

    // The stages, each a bit, as the finisher reads them.
    enum Stage : int32_t {
        kStageNone = -1,
        kStageInitialBlast = 1,
        kStageSuction = 2,
        kStageSlotEnter = 4,
        kStageSlot = 8,
        kStageReward = 16,
        kStageFinalBlast = 32,
        kStageFinalBlastEnd = 64,
        kStageLightning = 128,
    };

    static PaloSceneFinisherSuperNova* create();
    ~PaloSceneFinisherSuperNova() override;

    void Init() override;
    void Subscribe() override;
    void Unsubscribe() override;
    void Remove() override;
    void Reset() override {}
    int32_t GetTypeId() override { return kTypeId; }
    int32_t GetHelperKind() override { return kKindFinisher; }
    void StartAnimation() override;
    void OnGameEnded() override;
    void Update(int64_t nowMs, int32_t tickMs) override;
    void Finish() override;

    // For the slot machine.
    void SetStage(int32_t stage);
    void SetReward(int32_t reelType, int32_t value);
    int32_t GetScore() const;
    RivoriCore::RivoriRand& GetRandom() { return mRandom; }

    int32_t GetStage() const { return mStage; }
    int32_t GetBoltCount() const { return mBoltCount; }
    int32_t GetMultiplierReward() const { return mMultiplierReward; }
    int32_t GetCoinReward() const { return mCoinReward; }
    int32_t GetBoltsLanded() const { return mBoltsLanded; }
    const kelvstl::vector<int32_t>& GetBoltPowerUpIds() const { return mBoltPowerUpIds; }
    const kelvstl::vector<Rewards::Cell>& GetBoltCells() const { return mBoltCells; }
    PaloLayerSuperNovaSlotMachine* GetSlotMachine() const { return mSlotMachine; }
    PaloLayerSlotSFX* GetSlotEffects() const { return mSlotEffects; }
    UI::Quad& GetQuad(int32_t index) { return mQuads[index]; }
    int32_t GetSuckedCount() const { return mSuckedCount; }

private:
    PaloSceneFinisherSuperNova();

    void EnterStage(int32_t stage);
    void RunStageEntry();
    void OnAnimationFinished(const kelvstl::string& name);
    void SuckNextMino(int32_t quad);
    void RunLightning();
    void BuildBoltPowerUpList();
    void SelectBoltLocations();
    void EmitLightningBoltsTowardsSelectedLocations();
    void OnBoltAnimEnd(int32_t row, int32_t column);
    static float WindowHeight();

    RivoriCore::RivoriRand mRandom;
    int32_t mScanRow = -1;
    int32_t mScanColumn = -1;
    int32_t mStage = kStageNone;
    uint32_t mEnteredStages = 0;
    UI::Quad mQuads[kQuadCount];
    UI::Easing::PositionTweener* mMoves[kQuadCount] = {};
    UI::Easing::SizeTweener* mSizes[kQuadCount] = {};
    int32_t mNextQuad = 0;
    float mSuckIntervalMs = kSuckIntervalMs;
    float mFlightMs = kFlightMs;
    float mStageElapsedMs = 0.0f;
    int32_t mBoltCount = 0;
    int32_t mMultiplierReward = 0;
    int32_t mCoinReward = 0;
    int32_t mBoltsLanded = 0;
    kelvstl::vector<int32_t> mBoltPowerUpIds;
    kelvstl::vector<Rewards::Cell> mBoltCells;
    palo2d::ui::Layout* mSlotPanel = nullptr;
    palo2d::Node* mBoltLayer = nullptr;
    PaloLayerSuperNovaSlotMachine* mSlotMachine = nullptr;
    PaloLayerSlotSFX* mSlotEffects = nullptr;
    palo2d::ui::Layout* mBoltSource = nullptr;
    palostudio::timeline::ActionTimeline* mTimeline = nullptr;
    int32_t mSuckedCount = 0;
    bool mRunToReport = false;
};

} // namespace Zazi::RivoriApp
