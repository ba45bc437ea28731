#pragma once
// One offered one-touch placement drawn over the board: the falling piece's four minos at the
// choice's column, row and rotation, translucent, draining from the top as the time to choose
// runs out. The choices view owns one per choice slot and decides which one a touch means.
//
// Three runs in the merged meshes: the ghost faces (7 vertices, 9 indices a quad), a white run
// of the same shape for pieces drawn in their own colours, and the glow. The white run is bound
// through its own first vertex: nothing guarantees that it starts where the face run starts.
#include "board/BitmapNumberText.h"
#include "board/CoBaseClickableViewIrr.h"
#include "game/core/Mino.h"
#include "game/core/OneInputControlGhost.h"
#include "gameplay/views/CoBaseMinoView.h"
#include "gameplay/views/CoHighlightableView.h"

#include <cstdint>

namespace Zazi::VududaDezor {
class FervoEngine;
}

namespace Zazi::RivoriApp {

class MatrixViewManager;
class ParticlesSystem;

class CoClickableGhostView : public CoBaseClickableViewIrr, public CoHighlightableView, public CoBaseMinoView {
public:
    static constexpr int32_t kFaceLayer = 21;
    static constexpr int32_t kWhiteLayer = 22;
    static constexpr int32_t kGlowLayer = 24;
    static constexpr const char* kWhiteTexture = "MinoWhiteFull.tga";
    // Display kinds of the mino tables.
    static constexpr int32_t kKindGhost = 9;
    static constexpr int32_t kKindWhite = 15;
    // Glow kinds: the engine's default, a dimmed ghost, and a ghost another one outshines.
    static constexpr int32_t kGlowDefault = 9;
    static constexpr int32_t kGlowDimmed = 10;
    static constexpr int32_t kGlowOtherHighlighted = 11;
    static constexpr int32_t kCells = 4;
    static constexpr float kPieceScale = 0.92f;
    // Sparkles: a first and a second emitter per mino, on the particle layer.
    static constexpr int32_t kSparkleSets = 2;
    static constexpr const char* kSparkleMesh = "circleParticle.x";
    static constexpr int32_t kSparkleLayer = 260;
    static constexpr int32_t kSparklePoolSize = 600;
    // The digit of the key that places this ghost, over its middle, above the glow.
    static constexpr int32_t kKeyDigitLayer = 172;
    static constexpr float kKeyDigitScale = 0.5f;

    struct Cell {
        int32_t mColumn = 0;
        int32_t mRow = 0;
    };

    CoClickableGhostView(int32_t slot, VududaDezor::FervoEngine* engine, MatrixViewManager* manager,
                         bool highlightEnabled, bool selectable);
    ~CoClickableGhostView() override;

    bool Init() override;
    bool Activate() override;
    bool Deactivate() override;
    bool Release() override;
    bool HandleMessage(unsigned int id, void* data) override;
    bool Show() override;
    bool Hide() override;
    bool WantsOpenedHook() override { return false; }
    void Refresh(uint32_t nowMs, int32_t tickMs) override;
    bool HitTest(int32_t x, int32_t y) override { return IsTouched(x, y); }
    void OnClick() override { Choose(); }
    // Collapses every face and white quad and every glow.
    void Clear() override;

    // Screen pixels from (x, y) to the nearest centre of its four cells.
    float DistanceTo(int32_t x, int32_t y) const;
    void GetHighlightPoint(HighlightPoint& out) override;
    float GetHighlightAngle() override { return 270.0f; }
    bool IsTouched(int32_t x, int32_t y);
    bool OccupiesColumn(int32_t column) const;
    bool OccupiesRow(int32_t row) const;
    // Confirms the choice to the engine when it is on offer here; true when it was sent.
    bool Choose();

    // Shown, open or opening, and marked: a ghost the player can see and take.
    bool IsLive() const;
    bool IsChoiceShown() const { return mChoiceShown; }
    void SetChoiceShown(bool shown) { mChoiceShown = shown; }
    bool IsSelectable() const { return mSelectable; }
    void SetSelectable(bool selectable) { mSelectable = selectable; }
    bool IsDimmed() const { return mDimmed; }
    // The tutorial marks another ghost as the only one to take.
    bool IsOtherHighlighted() const { return mOtherHighlighted; }
    // A change redraws the glow.
    void SetDimmed(bool dimmed);
    // The number of the key that places this ghost (0 the key 1, 9 the key 0), drawn over it while
    // it is live; -1 shows none. The choices view numbers its ghosts on every tick.
    void SetKeyNumber(int32_t number) { mKeyNumber = number; }
    int32_t GetKeyNumber() const { return mKeyNumber; }
    // The digit as drawn: empty while none shows.
    kelvstl::string16 GetShownKeyDigit();
    UI::BitmapNumberText& GetKeyDigit() { return mKeyDigit; }
    int32_t GetSlotIndex() const { return mSlotIndex; }
    const RivoriCore::OneInputControlGhost& GetChoice() const { return mChoice; }
    float GetTimeLeftFraction() const { return mTimeLeftFraction; }
    int32_t GetGlowKind() const { return mGlowKind; }
    bool IsSparkling() const { return mSparkle; }
    const Cell& GetCell(int32_t index) const { return mCells[index]; }
    int32_t GetWhiteFragment() const { return mWhiteFragment; }
    // Null before Init and after Release, and where particles are switched off.
    const ParticlesSystem* GetSparkle(int32_t set, int32_t cell) const {
        return set >= 0 && set < kSparkleSets && cell >= 0 && cell < kCells ? mSparkles[set][cell] : nullptr;
    }
    MergedVertex* WhiteVertices(int32_t slot) const;
    uint16_t* WhiteIndices(int32_t slot) const;
    int32_t WhiteFirstVertex(int32_t slot) const { return mWhiteFirstVertex + slot * mFaceVerticesPerMino; }

private:
    void Subscribe(bool on);
    // Binds the three runs to the latest build and writes the fixed index patterns.
    bool BindRuns();
    bool BindWhiteRun();
    void TakeChoice(const RivoriCore::OneInputControlGhost& choice);
    void RebuildCells();
    void DrawCells();
    void ApplyGlowKind(int32_t kind);
    void StartSparkles();
    void StopSparkles();
    void ReleaseSparkles();
    void DrawKeyDigit();
    // Whether a cell drawn at this top-left corner lies on the board, where its face shows.
    static bool InField(const Cell& screen);

    bool mSelectable;
    VududaDezor::FervoEngine* mEngine;
    MatrixViewManager* mManager;
    MergedVertex* mWhiteVertices = nullptr;
    uint16_t* mWhiteIndexPointer = nullptr;
    int32_t mWhiteFirstVertex = 0;
    int32_t mWhiteFragment = -1;
    int32_t mSlotIndex;
    bool mSparkle = false;
    int32_t mChoiceNumber = -1;
    Cell mCells[kCells];
    RivoriCore::Mino mMinos[kCells];
    Cell mScreen[kCells];
    int32_t mHighestRow = 0;
    int32_t mLowestRow = 0;
    bool mDimmed = false;
    bool mOtherHighlighted = false;
    bool mChoiceShown = false;
    bool mChoicesAllowed = true;
    RivoriCore::OneInputControlGhost mChoice;
    float mTimeLeftFraction = 1.0f;
    bool mNeedsRebuild = true;
    bool mScrollChanged = true;
    int32_t mGlowKind = kGlowDefault;
    int32_t mLastScrollOffset = -1;
    bool mSubscribed = false;
    ParticlesSystem* mSparkles[kSparkleSets][kCells] = {};
    UI::BitmapNumberText mKeyDigit;
    int32_t mKeyNumber = -1;
    bool mKeyDigitReady = false;
};

} // namespace Zazi::RivoriApp
