#pragma once
// One reel of the SuperNova slot machine: a panel holding a vertical chain of text symbols that
// scrolls down while the reel spins. Told to stop, it writes its result onto the symbol that will
// land on the pay line, eases that symbol into place and reports through its callback. The reel
// decides nothing: its texts, speed, result and callback all come from the machine.
#include "game/powerups/SuperNovaRewards.h"
#include "runtime/kelvstl/containers.h"
#include "runtime/kelvstl/string.h"
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>
#include <functional>

namespace palo2d::ui {
class Layout;
class Text;
} // namespace palo2d::ui

namespace Zazi::RivoriApp {

class PaloLayerSlotMachineReel : public PaloScreenWidget<PaloLayerSlotMachineReel> {
public:
    enum State : int32_t { kSpinning = 0, kStopRequested = 1, kLanding = 2 };
    // The landing of each reel type: the symbol index that comes to rest on the pay line, and how
    // long the elastic landing lasts.
    static int32_t TargetIndex(int32_t reelType);
    static float LandingSeconds(int32_t reelType);
    static constexpr const char* kHitSound = "SFX_Supernova_Stage2_RewardsHit";
    static constexpr const char* kTemplateName = "Text_SymbolTemplate";
    static constexpr const char* kPanelName = "Panel_Reel";

    // The template and the panel are looked up; the reel spins with an empty result.
    void LoadMembers() override;

    // Appends one clone of the template per text to the chain, each standing on the one before.
    // A list too short to reach the reel's pay line is refused (with a log line).
    void SetSymbols(int32_t reelType, const kelvstl::vector<kelvstl::string>& texts);
    void StartSpin() { mState = kSpinning; }
    // Puts the result on the landing symbol; the landing itself starts with the next scroll.
    void StopSpin();
    void ScrollReel(int32_t tickMs);

    // Written by the machine.
    float mScrollRate = 0.0f;
    kelvstl::string mResult;
    std::function<void(int32_t reelType)> mOnStopped;

    int32_t GetReelType() const { return mReelType; }
    int32_t GetState() const { return mState; }
    const kelvstl::vector<palo2d::ui::Text*>& GetSymbols() const { return mSymbols; }

private:
    void RotateSymbols();
    void ApplyResult();
    void RefreshEnds();
    void StartLanding();

    int32_t mReelType = VududaDezor::SuperNovaRewards::kReelPowerUp;
    palo2d::ui::Text* mSymbolTemplate = nullptr;
    palo2d::ui::Layout* mReelPanel = nullptr;
    palo2d::ui::Text* mBottomSymbol = nullptr;
    palo2d::ui::Text* mSecondSymbol = nullptr;
    palo2d::ui::Text* mTopSymbol = nullptr;
    kelvstl::vector<palo2d::ui::Text*> mSymbols;
    int32_t mState = kSpinning;
};

} // namespace Zazi::RivoriApp
