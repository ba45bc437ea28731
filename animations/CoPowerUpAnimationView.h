#pragma once
// The container of every board animation of one game. Built once per game, it makes the views
// the game can need: the fixed ones of the game's own events, one per equipped power-up, the
// golden mino's when that helper is on, and the equipped finisher's; a finisher bought at the end
// of the game is added while it runs. Effects drawn by the UI engine come from scene files and
// are kept beside the 3D children, which this view owns through its child list.
#include "board/CoBaseViewIrr.h"

#include <cstdint>
#include <vector>

namespace Zazi::VududaDezor {
class FervoEngine;
class MatrixAnimatorBase;
} // namespace Zazi::VududaDezor

namespace Zazi::RivoriApp {

class MatrixViewManager;
class BasePowerUpAnimationView;
class BasePowerUpPaloAnimationView;

class CoPowerUpAnimationView : public CoBaseViewIrr {
public:
    static constexpr int32_t kGameModeNoScoring = 5;
    static constexpr int32_t kGameModeNoFinisher = 4;
    static constexpr int32_t kNoFinisher = -1;
    static constexpr int32_t kGameModeWatch = 2;

    CoPowerUpAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager);
    ~CoPowerUpAnimationView() override;

    bool Init() override;
    bool Activate() override;
    bool Deactivate() override;
    bool Release() override;
    bool HandleMessage(unsigned int id, void* data) override;
    void BuildView() override;

    // The view of a power-up type, appended to the children; null for a type without one.
    BasePowerUpAnimationView* MakePowerUpView(int32_t type);
    // The finisher's view; late: initialised and activated at once.
    BasePowerUpAnimationView* MakeFinisherView(int32_t type, bool late);
    // The UI engine's effect layer of a scene file (its sprite sheet loaded first), with the
    // life-cycle nodes of the file in its helper view; null when the file builds no layer.
    BasePowerUpPaloAnimationView* LoadPowerUpLayer(const char* plist, const char* csb);

    // The view answering an effect's kind and type, or null.
    BasePowerUpAnimationView* FindView(int32_t kind, int32_t typeId) const;
    // Whether one of the views takes this effect's start request.
    bool TakesRequest(VududaDezor::MatrixAnimatorBase* animator) const;
    size_t GetLayerCount() const { return mPaloLayers.size(); }
    BasePowerUpPaloAnimationView* GetLayer(size_t index) const { return mPaloLayers[index]; }
    // Whether a view or an effect layer is playing this effect.
    bool IsPlaying(const void* animator) const;

private:
    BasePowerUpAnimationView* Append(BasePowerUpAnimationView* view);
    void Subscribe(bool on);
    // The wild card's three power-ups: drawn, handed to the session and the engine, and given views.
    void MakeWildCardPicks();
    void AddLayer(BasePowerUpPaloAnimationView* layer, bool late);

    VududaDezor::FervoEngine* mEngine;
    MatrixViewManager* mMatrixViewManager;
    // Each held once by the container, so that a layer outlives its scene's visits.
    std::vector<BasePowerUpPaloAnimationView*> mPaloLayers;
    bool mSubscribed = false;
};

} // namespace Zazi::RivoriApp
