#pragma once
// The particles the board's standard effects emit, kept without quads: the burst along each
// cleared row when no more than seven rows go at once. The drawn matrix view builds its line
// emitters from the same settings and keys, so a drawn and a headless game of one seed hold
// the same particles; the board's geometry (where rows lie on the screen) is handed in, as
// only the board kit knows it.
#include "game/core/ParticleEmission.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Zazi::RivoriCore {

class LineClearInfo;

// Where the board's rows lie, in screen pixels.
struct BoardParticleGeometry {
    float mCentreX = 150.0f;
    float mTopY = 0.0f;
    // The engine row drawn at the top, and how far the board has scrolled past it.
    int32_t mTopRow = 19;
    float mRowFraction = 0.0f;
    int32_t mCellSize = 30;
    int32_t mMatrixWidth = 300;
    int32_t mScreenClassFactor = 1;

    float RowY(int32_t row) const;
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

    explicit BoardParticles(const BoardParticleGeometry& geometry = BoardParticleGeometry());
    ~BoardParticles();
    BoardParticles(const BoardParticles&) = delete;
    BoardParticles& operator=(const BoardParticles&) = delete;

    // A new screen class builds the emitters again (their speeds grow with it).
    void SetGeometry(const BoardParticleGeometry& geometry);
    const BoardParticleGeometry& GetBoardParticleGeometry() const { return mGeometry; }
    // The rows the matrix view flashes.
    void OnRowsFlashed(const LineClearInfo& record);
    // One frame of motion for every particle alive.
    void Step(int32_t dtMs);
    void Clear() { mSmall.Clear(); }
    const ParticleField& GetSmallParticles() const { return mSmall; }

private:
    void MakeEmitters();

    BoardParticleGeometry mGeometry;
    std::vector<std::unique_ptr<ParticleEmitterModel>> mLineEmitters;
    ParticleField mSmall{kSmallParticles};
};

} // namespace Zazi::RivoriCore
