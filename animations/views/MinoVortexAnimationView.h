#pragma once
// The mino vortex power-up's animation. The screen around the matrix darkens, two spinning vortex
// images open above the board, and the vortex spits out its minos one after another; each flies
// on a spiral, trailing a streak, into the empty cell the power-up chose for it, where a sparkle
// flashes and a placement sound plays. The power-up puts every mino into the matrix, undrawn, as
// its flight starts; the view shows them all together when its animation ends.
#include "animations/BasePowerUpAnimationView.h"
#include "board/Quad.h"
#include "runtime/GameTimeControlled.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class MinoVortexAnimationView : public BasePowerUpAnimationView, public GameFoundation::GameTimeControlled {
public:
    static constexpr int32_t kTypeId = 31;
    static constexpr int32_t kRingSize = 20;
    static constexpr int32_t kDimmingCount = 5;
    // Game message: a mino's flight has ended (the payload is the landing row, a 32-bit integer).
    static constexpr uint32_t kGameMsgMinoLanded = 744;
    enum Phase : int32_t { kIdle = 0, kEntry = 1, kSpawning = 2, kLastFlight = 3, kExitCushion = 4, kFadeOut = 5 };

    MinoVortexAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager);
    ~MinoVortexAnimationView() override;

    bool Init() override;
    bool Activate() override;
    bool Release() override;
    bool HandleMessage(unsigned int id, void* data) override;
    int32_t GetCategory() override;
    int32_t GetTypeId() override { return mStyle.mTypeId; }
    void OnStart() override;
    void Reset() override;
    void OnPause() override;
    void OnResume() override;
    void Update(int64_t nowMs, int32_t tickMs) override;
    const char* GetName() const override { return "MinoVortexAnimationView"; }

    static const char* GetTrailTextureName(int32_t colour);

    int32_t GetPhase() const { return mPhase; }
    int32_t GetSpawned() const { return mSpawned; }
    UI::Quad& GetMino(int32_t slot) { return mMinos[slot]; }
    UI::Quad& GetSparkle(int32_t slot) { return mSparkles[slot]; }
    UI::Quad& GetTopVortex() { return mTopVortex; }
    UI::Quad& GetDimming(int32_t index) { return mDimming[index]; }

protected:
    // What a twin of the vortex changes: its type, sounds and atlases, and whether it shows the
    // two vortex images of its own.
    struct VortexStyle {
        int32_t mTypeId;
        const char* mBank;
        const int32_t* mAtlases;
        int32_t mAtlasCount;
        const char* mVortexSound;
        const char* mPlacementPrefix;
        bool mVortexQuads;
    };
    MinoVortexAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager, const VortexStyle& style);
    // The vortex has opened (its dimming and sound have started) and is closing.
    virtual void OnVortexOpened() {}
    virtual void OnVortexClosing() {}
    // Where the minos start their flights.
    virtual void GetLaunchStart(float& x, float& y);

private:
    void ListenForLandings(bool on);
    void OpenVortex();
    void OpenVortexImages(int32_t offset);
    void HideVortexSet();
    void CloseVortex();
    void Launch(int32_t column, int32_t row, int32_t colour);
    void EndRun();
    template <class Visit>
    void ForEachQuad(Visit visit);

    int32_t mElapsedMs = 0;
    int32_t mPhase = kIdle;
    UI::Quad mTopVortex;
    UI::Quad mBottomVortex;
    int32_t mNumMinos = 0;
    int32_t mSpawned = 0;
    int32_t mMinoAnimationTimeMs = 1700;
    int32_t mMinoPukeIntervalMs = 333;
    int32_t mVortexFadeInTime = 750;
    int32_t mVortexFadeOutTime = 750;
    int32_t mMinoEntryCushion = 150;
    int32_t mMinoExitCushion = 150;
    int32_t mMinoExplosionTimeMs = 300;
    UI::Quad mMinos[kRingSize];
    UI::Quad mTrails[kRingSize];
    UI::Quad mSparkles[kRingSize];
    int32_t mSlot = -1;
    UI::Quad mDimming[kDimmingCount];
    // The landing row each slot's flight reports; the end message points at it.
    int32_t mLandingRows[kRingSize] = {};
    bool mListening = false;
    VortexStyle mStyle;
};

} // namespace Zazi::RivoriApp
