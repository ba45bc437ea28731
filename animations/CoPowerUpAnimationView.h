#pragma once
// The container of every board animation of one game. Built once per game, it makes the views
// the game can need: the fixed ones of the game's own events, one per equipped power-up, the
// golden mino's when that helper is on, and the equipped finisher's; a finisher bought at the end
// of the game is added while it runs. Effects drawn by the UI engine come from scene files and
// are kept beside the 3D children, which this view owns through its child list: the host makes
// each such layer from its sprite sheet and scene file and runs its life cycle with its own
// (Init, Activate, Deactivate, Release). It also puts an effect layer that a board view hands over
// (game message 420) onto the UI engine's scene over the board.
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

    // Game message: an effect layer (a UI-engine node, the payload) is to show over the board.
    static constexpr uint32_t kGameMsgShowEffectLayer = 420;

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
    // The UI engine's effect layer of a scene file, with the sprite sheet loaded; null (and the
    // sheet unloaded) when the file yields no layer. The layer is retained for the host.
    BasePowerUpPaloAnimationView* LoadPowerUpLayer(const char* plist, const char* csb);

    // The view answering an effect's kind and type, or null.
    BasePowerUpAnimationView* FindView(int32_t kind, int32_t typeId) const;
    // Whether one of the views takes this effect's start request.
    bool TakesRequest(VududaDezor::MatrixAnimatorBase* animator) const;
    size_t GetLayerCount() const { return mPaloLayers.size(); }
    BasePowerUpPaloAnimationView* GetLayer(size_t index) const { return mPaloLayers[index]; }
    // The layer answering an effect's kind and type, or null.
    BasePowerUpPaloAnimationView* FindLayer(int32_t kind, int32_t typeId) const;

private:
    BasePowerUpAnimationView* Append(BasePowerUpAnimationView* view);
    void Subscribe(bool on);
    // The views of the wild card's three power-ups, which the engine draws when the game starts;
    // made then and started at once.
    void MakeWildCardViews();
    // A view made after the host was started: initialised and activated at once.
    void StartLate(BasePowerUpAnimationView* view);

    VududaDezor::FervoEngine* mEngine;
    MatrixViewManager* mMatrixViewManager;
    void AddLayer(const char* plist, const char* csb);
    // Puts an effect layer onto the scene over the board unless it is there already.
    static void ShowEffectLayer(void* node);

    std::vector<BasePowerUpPaloAnimationView*> mPaloLayers;
    bool mSubscribed = false;
    bool mLayersStarted = false;
};

} // namespace Zazi::RivoriApp
