#pragma once
// The row of the equipped power-ups between the top bar and the matrix, drawn with the board's
// quads: up to three slots, each the power-up's icon inside a slot frame. When a piece starts
// falling whose first mino carries a slot's power-up, that slot fires a short charge at the
// piece: a beam from the slot to one of its minos, a flash of the screen, the slot enlarged and
// a burst and trail of particles at the beam's end. It sits with the board animations because
// the animation container below the HUD's folder makes it.
#include "animations/BasePowerUpAnimationView.h"
#include "board/Quad.h"
#include "runtime/GameTimeControlled.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class ParticlesSystem;

class PowerUpHUDSlotView : public CoBaseViewIrr, public GameFoundation::GameTimeControlled {
public:
    enum State : int32_t { kIdle = 0, kTriggered = 1, kBeamRunning = 2, kBeamOver = 3 };
    static constexpr int32_t kBeamLayer = 75;
    static constexpr int32_t kOverlayLayer = 33;
    static constexpr int32_t kIconLayer = 86;
    static constexpr int32_t kFrameLayer = 85;
    static constexpr const char* kFrameImage = "Ingame_PU_Slot.tga";
    // The beam lasts this long in slot time; the screen flash peaks in its middle.
    static constexpr int32_t kBeamMs = 150;

    explicit PowerUpHUDSlotView(VududaDezor::FervoEngine* engine);
    ~PowerUpHUDSlotView() override;

    bool Init() override;
    bool Activate() override;
    bool Release() override;
    bool HandleMessage(unsigned int id, void* data) override;
    bool Show() override;
    bool Hide() override;
    // The beam shows and hides with the slot only while it runs.
    void SetVisible(bool visible) override;
    void Update(int64_t nowMs, int32_t tickMs) override;
    const char* GetName() const override { return "PowerUpHUDSlotView"; }

    // A power-up id of -1 leaves the slot an empty frame, or nothing at all in a row that holds
    // no power-up (SetRowEquipped).
    void SetPowerUp(int32_t powerUpId, int32_t index, int32_t count);
    void SetRowEquipped(bool equipped) { mRowEquipped = equipped; }
    void ResetSlot();

    // The icon's picture for a power-up id; empty for none.
    static irr::core::stringc IconImage(int32_t powerUpId);

    int32_t GetState() const { return mState; }
    int32_t GetPowerUpId() const { return mPowerUpId; }
    int32_t GetSlotIndex() const { return mSlotIndex; }
    int32_t GetSlotX() const { return mSlotX; }
    int32_t GetSlotY() const { return mSlotY; }
    int32_t GetChargeFrame() const { return mChargeFrame; }
    UI::Quad& GetIcon() { return mIcon; }
    UI::Quad& GetFrame() { return mFrame; }
    UI::Quad& GetBeam() { return mBeam; }
    UI::Quad& GetOverlay() { return mOverlay; }

private:
    void CreateEmitters();
    void NextChargeFrame();
    void LayBeam();
    void SizeSlot(float factor);
    void StopCharge();

    VududaDezor::FervoEngine* mEngine;
    int32_t mState = kIdle;
    int32_t mBeamStartMs = 0;
    int32_t mSlotTimeMs = 0;
    UI::Quad mBeam;
    int32_t mChargeFrame = 0;
    bool mBurstPending = false;
    UI::Quad mIcon;
    UI::Quad mFrame;
    UI::Quad mOverlay;
    ParticlesSystem* mBurst = nullptr;
    ParticlesSystem* mTrail = nullptr;
    float mBeamEndX = 0.0f;
    float mBeamEndY = 0.0f;
    float mIconBaseSize = 0.0f;
    float mFrameBaseSize = 0.0f;
    int32_t mPowerUpId = -1;
    int32_t mSlotIndex = -1;
    bool mRowEquipped = true;
    int32_t mSlotX = 0;
    int32_t mSlotY = 0;
    bool mListening = false;
};

class PowerUpHUDView : public BasePowerUpAnimationView {
public:
    static constexpr int32_t kMaxPowerUps = 3;
    // Slot views made with the row; only the first three are ever given a power-up and a place.
    static constexpr int32_t kSlotViews = 12;

    PowerUpHUDView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager)
        : BasePowerUpAnimationView(engine, manager) {}

    // A kind no effect carries: the row never takes a start request.
    int32_t GetCategory() override { return 4; }
    int32_t GetTypeId() override { return 0; }
    bool HandleMessage(unsigned int, void*) override { return false; }
    void BuildView() override;
    bool Show() override;
    bool Hide() override;
    void Reset() override;

    // False once the row holds three.
    bool AddPowerUpId(int32_t typeId) {
        if (mCount >= kMaxPowerUps) return false;
        mIds[mCount++] = typeId;
        return true;
    }
    int32_t GetPowerUpCount() const { return mCount; }
    int32_t GetPowerUpId(int32_t index) const { return index >= 0 && index < mCount ? mIds[index] : -1; }
    PowerUpHUDSlotView* GetSlot(int32_t index) const {
        return index >= 0 && index < kSlotViews ? mSlots[index] : nullptr;
    }

private:
    PowerUpHUDSlotView* mSlots[kSlotViews] = {};
    int32_t mResetCounter = 0;
    int32_t mIds[kMaxPowerUps] = {-1, -1, -1};
    int32_t mCount = 0;
};

} // namespace Zazi::RivoriApp
