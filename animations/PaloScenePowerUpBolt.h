#pragma once
// The Bolt power-up drawn by the UI engine: its target columns are struck one after another; for
// each strike a lightning beam comes down from above the matrix to the landing cell, a bolt and a
// flash play there and a four-mino piece appears in the matrix at that spot. When the bolt's blast
// ends the piece is released into play and the engine is told where the bolt landed; after the
// last strike the effect is handed back. A bonus mino cleared later shows a bonus pop-up.
#include "game/core/EngineMessages.h"
#include "game/powerups/PowerUpBolt.h"
#include "palo/loader/WidgetReader.h"
#include "screens/hud/BasePowerUpPaloAnimationView.h"

#include <map>

namespace Zazi::RivoriApp {

class PaloLayerPowerUpBolt;
class PaloLayerPowerUpBoltLightning;

class PaloScenePowerUpBolt : public BasePowerUpPaloAnimationView, public RivoriCore::IMinoClearedListener {
public:
    static constexpr int32_t kTypeId = 39;
    static constexpr const char* kSceneFile = "Scene_Game/PowerUps/Bolt/Scene_PowerUp_Bolt.csb";

    static PaloScenePowerUpBolt* create();
    ~PaloScenePowerUpBolt() override;

    void Subscribe() override;
    void Unsubscribe() override;
    void Reset() override {}
    int32_t GetTypeId() override { return kTypeId; }
    int32_t GetHelperKind() override { return kKindPowerUp; }
    void StartAnimation() override;
    void Finish() override;

    void SpawnPowerUpQuadrels(int32_t index);
    void SpawnBonusMinos(int32_t strike, int32_t column, int32_t row);
    void OnBoltLanded(int32_t strike, int32_t column, int32_t row);
    // A bonus mino was cleared: the bonus of the latest scoring at the mino's cell. The matrix
    // calls it (OnMinoCleared) as it clears a mino of this scene's pieces.
    void OnBonusMinoCleared(int32_t column, int32_t row);
    void OnMinoCleared(int32_t column, int32_t row) override { OnBonusMinoCleared(column, row); }

    int32_t GetBoltsLanded() const { return mBoltsLanded; }
    int32_t GetStrikeCount() const { return mStrikeCount; }
    palo2d::Node* GetEffectsNode() const { return mEffectsNode; }
    const std::map<int32_t, VududaDezor::PowerUpBolt::PieceMinos>& GetBonusMinos() const { return mBonusMinos; }

    // A strike needs its beam and bolt with their animations; without them it lands at once.
    static bool CanStrike(PaloLayerPowerUpBoltLightning* lightning, PaloLayerPowerUpBolt* bolt);

private:
    VududaDezor::PowerUpBolt* GetBolt() const;
    void LoadSceneParams();

    int32_t mBoltsLanded = 0;
    int32_t mStrikeCount = 0;
    int32_t mSpawnMinoBonus = 0;
    RivoriCore::ScorePopUpStyle mStyle;
    // One entry per strike, so that two strikes in one column release their own pieces.
    std::map<int32_t, VududaDezor::PowerUpBolt::PieceMinos> mBonusMinos;
    palo2d::Node* mEffectsNode = nullptr;
};

class PaloScenePowerUpBoltReader : public palostudio::WidgetReader {
public:
    static PaloScenePowerUpBoltReader* getInstance();
    static palo2d::Ref* createInstance() { return getInstance(); }
    palo2d::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
};

} // namespace Zazi::RivoriApp
