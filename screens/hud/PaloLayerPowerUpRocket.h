#pragma once
// The Rocket power-up over the board: fireworks launch, one flare flies to an occupied cell of
// each picked row, the cell bursts and two lasers sweep from it to the matrix edges; then the
// picked rows are filled, so that the engine clears them as full lines, and a bonus is paid.
#include "game/core/RivoriRand.h"
#include "game/powerups/PowerUpRocket.h"
#include "palo/loader/WidgetReader.h"
#include "screens/hud/BasePowerUpPaloAnimationView.h"

#include <vector>

namespace palo2d {
class FiniteTimeAction;
namespace ui {
class ImageView;
}
} // namespace palo2d

namespace palostudio::timeline {
class ActionTimeline;
}

namespace Zazi::RivoriApp {

class PaloLayerPowerUpRocket : public BasePowerUpPaloAnimationView {
public:
    static constexpr int32_t kTypeId = 38;
    struct Target {
        int32_t mRow;
        float mX;
        float mY;
    };

    static PaloLayerPowerUpRocket* create();
    // A timeline still held (the layer never unsubscribed) goes with the layer.
    ~PaloLayerPowerUpRocket() override;

    void Init() override;
    void Subscribe() override;
    void Unsubscribe() override;
    void Remove() override;
    void Reset() override;
    int32_t GetTypeId() override { return kTypeId; }
    int32_t GetHelperKind() override { return kKindPowerUp; }
    void StartAnimation() override;
    void Finish() override;

    void OnAnimationStarted(const kelvstl::string& name);
    void OnAnimationFinished(const kelvstl::string& name);
    void EmitFlares();
    void FillTargetRows();
    void PostBonusScore();

    const std::vector<Target>& GetTargets() const { return mTargets; }
    const VududaDezor::PowerUpRocket::Picks& GetPicks() const { return mPicks; }
    bool IsAboveMatrix() const { return mAboveMatrix; }
    palo2d::Node* GetFlareRoot() const { return mFlareRoot; }
    palostudio::timeline::ActionTimeline* GetTimeline() const { return mTimeline; }

private:
    void AddEndCallback(kelvstl::vector<palo2d::FiniteTimeAction*>& actions);
    void EndStep();
    palo2d::FiniteTimeAction* MakeBurst(palo2d::Node* cellImage);
    palo2d::FiniteTimeAction* MakeLasers(palo2d::Node* cellImage, size_t index, const Target& target);
    bool PlayTimeline(const char* name);

    palo2d::Node* mFlareRoot = nullptr;
    palo2d::ui::ImageView* mLeftLaser = nullptr;
    palo2d::ui::ImageView* mRightLaser = nullptr;
    palo2d::ui::ImageView* mLeftLaserHalf = nullptr;
    palo2d::ui::ImageView* mRightLaserHalf = nullptr;
    palostudio::timeline::ActionTimeline* mTimeline = nullptr;
    VududaDezor::PowerUpRocket::Picks mPicks;
    bool mAboveMatrix = false;
    std::vector<Target> mTargets;
    RivoriCore::RivoriRand mRandom{0};
};

class PaloLayerPowerUpRocketReader : public palostudio::WidgetReader {
public:
    static PaloLayerPowerUpRocketReader* getInstance();
    static palo2d::Ref* createInstance() { return getInstance(); }
    palo2d::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
};

// The window height in points, as the UI engine measures y upwards from the bottom.
float PaloWindowHeight();

} // namespace Zazi::RivoriApp
