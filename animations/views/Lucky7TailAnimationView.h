#pragma once
// The lucky seven's run of lucky pieces: while one falls, markers trail above each of its
// columns; when it locks a numbered landing sound plays and four glowing trails rise above its
// minos until something lands on them; the first elimination after the seventh landing plays the
// end bonus. Driven by engine messages only.
#include "animations/BasePowerUpAnimationView.h"
#include "board/Quad.h"
#include "runtime/GameTimeControlled.h"

#include <cstdint>

namespace Zazi::RivoriCore {
class Mino;
}

namespace Zazi::RivoriApp {

class ParticlesSystem;

class Lucky7TailAnimationView : public BasePowerUpAnimationView, public GameFoundation::GameTimeControlled {
public:
    static constexpr int32_t kTypeId = 7;
    static constexpr int32_t kMarkerCount = 4;
    static constexpr int32_t kTrailCount = 4;
    static constexpr int32_t kMarkerLayer = 18;
    static constexpr int32_t kTrailLayer = 30;
    static constexpr int32_t kParticleLayer = 88;
    static constexpr int32_t kTrailLastFrame = 10;
    static constexpr int32_t kRunLength = 7;
    static constexpr const char* kSoundBank = "POWERUP_LUCKY7_BANK";
    static constexpr const char* kEndSound = "SFX_Lucky7_End Bonus";

    Lucky7TailAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager);
    ~Lucky7TailAnimationView() override;

    bool Init() override;
    bool Activate() override;
    bool Release() override;
    bool Show() override;
    bool Hide() override;
    bool HandleMessage(unsigned int id, void* data) override;
    int32_t GetCategory() override;
    int32_t GetTypeId() override { return kTypeId; }
    void Reset() override;
    void OnPause() override;
    void OnResume() override;
    void Update(int64_t nowMs, int32_t tickMs) override;
    const char* GetName() const override { return "Lucky7TailAnimationView"; }

    bool IsActive() const { return mActive; }
    int32_t GetMarkersShown() const { return mMarkersShown; }
    int32_t GetLandings() const { return mLandings; }
    UI::Quad& GetMarker(int32_t index) { return mMarkers[index]; }
    bool IsTrailShown(int32_t index) const;
    int32_t GetTrailColumn(int32_t index) const { return mTrailColumns[index]; }
    int32_t GetTrailRow(int32_t index) const { return mTrailRows[index]; }
    ParticlesSystem* GetParticles(int32_t index) const { return mParticles[index]; }

private:
    void Listen(uint32_t id, bool on);
    void HideMarkers();
    // One point of the falling piece: its column keeps one marker, at its highest point.
    void AddMarkerPoint(float x, float y);
    void OnLocked();
    void FindTrailCells();
    void StartTrails();
    void PlaceTrails();
    void StopTrails();

    UI::Quad mMarkers[kMarkerCount];
    bool mActive = false;
    int32_t mMarkersShown = 0;
    int32_t mElapsedMs = 0;
    int32_t mMarkerStamp = -1;
    ParticlesSystem* mParticles[kTrailCount] = {};
    int32_t mFirstTrail = -1;
    int32_t mMatrixLeftX = 0;
    int32_t mMatrixUpperY = 0;
    bool mTrailsPending = false;
    bool mTrailing = false;
    const RivoriCore::Mino* mLocked[kTrailCount] = {};
    int32_t mTrailColumns[kTrailCount] = {-1, -1, -1, -1};
    int32_t mTrailRows[kTrailCount] = {-1, -1, -1, -1};
    int32_t mMatrixHeight = 0;
    int32_t mLandings = 0;
    bool mShownListening = false;
    bool mRunListening = false;
    bool mEndListening = false;
};

} // namespace Zazi::RivoriApp
