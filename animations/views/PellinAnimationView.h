#pragma once
// The sponsored vortex power-up's animation: the twin of the mino vortex, with the same dimming,
// the same run of minos spat out one by one into their cells, and the same phases and tuning
// keys. Instead of two vortex images it shows an effect layer of the UI engine over the board,
// and its minos start from the centre of the matrix.
#include "animations/views/MinoVortexAnimationView.h"

namespace Zazi::RivoriApp {

class PaloLayerPellinView;

class PellinAnimationView : public MinoVortexAnimationView {
public:
    static constexpr int32_t kTypeId = 37;
    static constexpr const char* kSpriteSheet = "Scene_Pellan/Scene_Pellan.plist";
    // Game message: the in-game scene shows the effect layer of the payload over the board.
    static constexpr uint32_t kGameMsgShowEffectLayer = 420;

    PellinAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager);
    ~PellinAnimationView() override;

    bool Init() override;
    bool Release() override;
    void OnPause() override;
    void OnResume() override;
    const char* GetName() const override { return "PellinAnimationView"; }

    static const char* GetTrailTextureName(int32_t colour) { return MinoVortexAnimationView::GetTrailTextureName(colour); }
    PaloLayerPellinView* GetEffectLayer() const { return mEffectLayer; }

protected:
    void OnVortexOpened() override;
    void OnVortexClosing() override;
    void GetLaunchStart(float& x, float& y) override;

private:
    PaloLayerPellinView* mEffectLayer = nullptr;
};

} // namespace Zazi::RivoriApp
