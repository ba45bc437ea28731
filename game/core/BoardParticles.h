#pragma once
// The particles the board's standard effects emit, kept without quads: the burst along each
// cleared row when no more than seven rows go at once, the gold cells' bursts as each cleared
// row opens, and the multiplier's burst where its new value arrives. The drawn matrix,
// line-clear and multiplier views build their emitters from the same settings and keys, so a
// drawn and a headless game of one seed hold the same particles; the board's geometry (where
// rows and the multiplier's text lie on the screen) is handed in, as only the board kit knows
// it.
#include "game/core/LineClearBursts.h"
#include "game/core/ParticleEmission.h"
#include "runtime/GameTimeControlled.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Zazi::RivoriCore {

class LineClearInfo;
class RivoriCore;

// A place particles are born in: a rectangle around a centre, in pixels.
struct ParticleSpot {
    float mX = 0.0f;
    float mY = 0.0f;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
};

// Where the board's rows lie, in screen pixels.
struct BoardParticleGeometry {
    float mCentreX = 150.0f;
    float mTopY = 0.0f;
    // The engine row drawn at the top, and how far the board has scrolled past it.
    int32_t mTopRow = 19;
    float mRowFraction = 0.0f;
    int32_t mCellSize = 30;
    int32_t mMatrixWidth = 300;
    // The left edge of the matrix's first column and the bottom edge of its lowest row.
    int32_t mMatrixCornerX = 0;
    int32_t mMatrixBottomY = 600;
    int32_t mScreenClassFactor = 1;

    // Where the multiplier's burst is born for a value; without one, a spot of the text's
    // nominal size (half a cell a character) a cell above the matrix.
    std::function<ParticleSpot(int32_t multiplier)> mMultiplierSpot;

    float RowY(int32_t row) const;
    ParticleSpot MultiplierSpot(int32_t multiplier) const;
};

class BoardParticles {
public:
    static constexpr int32_t kLineCapacity = 20;
    // More rows than this at once get bars without bursts.
    static constexpr int32_t kMostRowsWithBursts = 7;
    // The block the small particles share (line bursts and hard-drop trails).
    static constexpr int32_t kSmallParticles = 400;
    static constexpr int32_t kLinePreset = 1;

    // A row's burst: preset 1's rates, lives and spread, flying away from the row's centre at
    // the preset's horizontal speed.
    static ParticleEmitterModel::Settings LineBurstSettings(int32_t screenClassFactor);
    static uint32_t LineBurstKey(int32_t line) { return ParticleKeys::kLineBurstFirst + static_cast<uint32_t>(line); }
    static void PlaceLineBurst(ParticleEmitterModel& emitter, const BoardParticleGeometry& geometry, int32_t row);

    // The multiplier's burst: once the new value has risen for kMultiplierRiseMs of game time
    // (the engine's halts not counted), kMultiplierBurst particles fly away from the text.
    static constexpr int32_t kMultiplierRiseMs = 450;
    static constexpr int32_t kBurstParticles = 600;
    static constexpr float kMultiplierStartScale = 1.8f;
    static constexpr float kMultiplierEndScale = 0.8f;
    static ParticleEmitterModel::Settings MultiplierBurstSettings();

    explicit BoardParticles(const BoardParticleGeometry& geometry = BoardParticleGeometry());
    ~BoardParticles();
    BoardParticles(const BoardParticles&) = delete;
    BoardParticles& operator=(const BoardParticles&) = delete;

    const BoardParticleGeometry& GetGeometry() const { return mGeometry; }
    // The rows the matrix view flashes.
    void OnRowsFlashed(const LineClearInfo& record);
    // The rows the line-clear view opens from the middle, cell by cell, at the engine's cascade
    // level; the engine halts them while it finishes the game.
    void OnRowsOpened(const LineClearInfo& record, RivoriCore* engine);
    // The multiplier shows its value: the burst follows the rise. The engine, when given, halts
    // the rise while it finishes the game.
    void OnMultiplierShown(int32_t multiplier, RivoriCore* engine = nullptr);
    // One frame of motion for every particle alive.
    void Step(int32_t dtMs);
    void Clear();
    const ParticleField& GetSmallParticles() const { return mSmall; }
    // The burst particles (the multiplier's and the opened rows' gold cells').
    const ParticleField& GetBurstParticles() const { return mBurst; }

private:
    // The rise of the multiplier's value on game time, as the multiplier view counts it.
    class MultiplierRise : public GameFoundation::GameTimeControlled {
    public:
        explicit MultiplierRise(BoardParticles& owner) : mOwner(owner) {}
        void Begin(RivoriCore* engine);
        void End();
        void Update(int64_t nowMs, int32_t tickMs) override;
        const char* GetName() const override { return "BoardParticles::MultiplierRise"; }

    private:
        BoardParticles& mOwner;
        RivoriCore* mEngine = nullptr;
        int32_t mElapsedMs = 0;
    };

    void MakeEmitters();
    void EmitMultiplierBurst();

    BoardParticleGeometry mGeometry;
    std::vector<std::unique_ptr<ParticleEmitterModel>> mLineEmitters;
    ParticleField mSmall{kSmallParticles};
    ParticleEmitterModel mMultiplier{MultiplierBurstSettings(), ParticleKeys::kMultiplierBurst};
    ParticleField mBurst{kBurstParticles};
    MultiplierRise mRise{*this};
    LineClearBursts mCells{mGeometry, mBurst};
};

} // namespace Zazi::RivoriCore
