#pragma once
// The triple-I power-up's sparkle tail: while its run of I pieces is dealt, from the moment a
// placement is committed until the piece locks, a sparkle follows each column of the moving
// piece at its highest drawn mino. Driven by messages only.
#include "animations/BasePowerUpAnimationView.h"
#include "board/Quad.h"
#include "runtime/GameTimeControlled.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class TripleITailAnimationView : public BasePowerUpAnimationView, public GameFoundation::GameTimeControlled {
public:
    // Made for the triple-I power-up, it answers the lucky seven's requests, as the table of
    // views has it; neither effect asks for a view of its own.
    static constexpr int32_t kPowerUpType = 8;
    static constexpr int32_t kTypeId = 7;
    static constexpr int32_t kSparkleCount = 4;
    static constexpr int32_t kLayer = 45;
    static constexpr int32_t kFrameCount = 4;
    static constexpr int32_t kFramesPerSecond = 15;
    static constexpr const char* kFramePrefix = "Three_Strikes_Particle";

    TripleITailAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager);
    ~TripleITailAnimationView() override;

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
    const char* GetName() const override { return "TripleITailAnimationView"; }

    bool IsTracking() const { return mTracking; }
    int32_t GetSparkleCount() const { return mCount; }
    UI::Quad& GetSparkle(int32_t index) { return mSparkles[index]; }

private:
    void Listen(uint32_t id, bool on);
    void ListenForPiece(bool on);
    void HideAll();
    void Place(int32_t index, float x, float y);
    // Adds a point to the set of this tick: one sparkle per column, at its highest point.
    void AddPoint(float x, float y, bool replaceBelow);
    void OnLocked();

    UI::Quad mSparkles[kSparkleCount];
    bool mTracking = false;
    int32_t mCount = 0;
    int64_t mTickStamp = 0;
    int64_t mSetStamp = 0;
    bool mListeningForPiece = false;
    bool mListening = false;
};

} // namespace Zazi::RivoriApp
