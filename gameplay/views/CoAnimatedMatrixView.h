#pragma once
// The matrix view with the effects that follow the board as it is drawn:
// - hard-drop trails: after a hard drop a streak of the piece's colour rises, with small
//   particles, from each mino of the landed piece that has nothing above it;
// - line-clear flashes: one bar per cleared row, a shine over the middle of the cleared rows,
//   and a burst of particles along each row when no more than seven rows went at once;
// - the lock flash: for 200 ms after a piece locks its minos are drawn in their lit variants.
// It also owns the container of the game's board animations as a child, so that they are built,
// opened and released with the matrix.
#include "game/core/BoardParticles.h"
#include "gameplay/views/CoMatrixView.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class CoPowerUpAnimationView;
class ParticlesSystem;
class ParticlesSystemAttractRepulse;

class CoAnimatedMatrixView : public CoMatrixView {
public:
    static constexpr int32_t kLineCapacity = RivoriCore::BoardParticles::kLineCapacity;
    static constexpr int32_t kTrailCount = 4;
    static constexpr int32_t kLockFlashMs = 200;
    // More rows than this at once get bars without bursts.
    static constexpr int32_t kMostRowsWithBursts = RivoriCore::BoardParticles::kMostRowsWithBursts;
    static constexpr int32_t kTrailLayer = 30;
    static constexpr int32_t kLineLayer = 31;
    static constexpr int32_t kParticleLayer = 88;
    static constexpr int32_t kTrailPreset = 4;
    static constexpr int32_t kLinePreset = RivoriCore::BoardParticles::kLinePreset;
    static constexpr int32_t kLitKindFirst = 51;

    CoAnimatedMatrixView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager, bool showGhost);
    ~CoAnimatedMatrixView() override;

    bool Init() override;
    bool Activate() override;
    bool Release() override;
    bool HandleMessage(unsigned int id, void* data) override;
    void OnNotify(int32_t changeCode) override;
    void OnBuildView() override;
    bool Show() override;
    bool Hide() override;
    void OnClosingHook() override;
    void Refresh(uint32_t nowMs, int32_t tickMs) override;
    int32_t GetMinoKind(const RivoriCore::Mino& mino) override;
    void OnMatrixDrawn(int32_t leftX, int32_t topY, int32_t gravityOffset) override;

    bool IsTrailShown() const;
    bool IsTrailQuadShown(int32_t trail) const;
    virtual void OnLineFlash(int32_t /*line*/) {}
    virtual void OnLineBurst(int32_t /*line*/) {}
    virtual void OnShineFlash() {}

    CoPowerUpAnimationView* GetAnimations() const { return mAnimations; }
    int32_t GetClearedRowCount() const { return mClearedRowCount; }
    bool IsLockFlashing() const { return mLockFlash; }
    ParticlesSystem* GetTrailEmitter(int32_t trail) const { return mTrailEmitters[trail]; }
    ParticlesSystemAttractRepulse* GetLineEmitter(int32_t line) const { return mLineEmitters[line]; }
    int32_t GetTrailFragment() const { return mTrailFragment; }
    int32_t GetLineFragment() const { return mLineFragment; }
    int32_t GetShineFragment() const { return mShineFragment; }
    // Where the rows lay when the matrix was last drawn: what a headless board needs to emit
    // this view's bursts.
    RivoriCore::BoardParticleGeometry GetParticleGeometry() const;

protected:
    void SubscribeEffects(bool on);
    void LocateLastPiece();
    void StopTrails();
    int32_t RowY(int32_t topY, int32_t row) const;
    RivoriCore::BoardParticleGeometry ParticleGeometry(int32_t topY) const;

    uint32_t mLastLineColor = 0xFFFFFFFFu;
    uint32_t mLastParticleColor = 0xFFFFFFFFu;
    uint32_t mLastShineColor = 0xFFFFFFFFu;

private:
    void FlashLines(int32_t leftX, int32_t topY);
    void StartTrails(int32_t leftX, int32_t topY, int32_t gravityOffset);
    void PlaceTrails(int32_t leftX, int32_t topY, int32_t gravityOffset);

    // A child: the child list owns it.
    CoPowerUpAnimationView* mAnimations = nullptr;
    const RivoriCore::Mino* mLastPiece[kTrailCount] = {};
    int32_t mLastColumns[kTrailCount] = {-1, -1, -1, -1};
    int32_t mLastRows[kTrailCount] = {-1, -1, -1, -1};
    int32_t mLowestRow = 0;
    bool mTrailActive = false;
    bool mHardDropPending = false;
    int32_t mTrailFragment = -1;
    ParticlesSystem* mTrailEmitters[kTrailCount] = {};
    int32_t mLineFragment = -1;
    int32_t mShineFragment = -1;
    ParticlesSystemAttractRepulse* mLineEmitters[kLineCapacity] = {};
    bool mLinesPending = false;
    int32_t mClearedRowCount = 0;
    int32_t mClearedRows[kLineCapacity] = {};
    bool mLockFlash = false;
    int32_t mLockFlashMs = 0;
    bool mEffectsSubscribed = false;
    int32_t mLastTopY = 0;
};

} // namespace Zazi::RivoriApp
