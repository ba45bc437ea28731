#pragma once
// The crusher's board animation: a block of crusher minos hangs from a crane above the matrix,
// is lowered (smashing the rows it passes while it moves), let go by its two clamps, and grinds
// down as minos of the matrix; the crane leaves, and once every column of the block has landed
// the crusher completes.
#include "animations/BasePowerUpAnimationView.h"
#include "board/SpriteAnimation.h"
#include "board/UrlQuad.h"
#include "runtime/GameTimeControlled.h"

#include <cstdint>

namespace Zazi::RivoriCore {
class Mino;
}

namespace Zazi::RivoriApp {

class SingleDestroyerAnimationView;

class Crusher8x8AnimationView : public BasePowerUpAnimationView, public GameFoundation::GameTimeControlled {
public:
    static constexpr int32_t kTypeId = 11;
    static constexpr int32_t kBlockQuadCount = 50;
    static constexpr int32_t kMaxColumns = 10;
    // The row the crane hangs from before it lowers: just above the matrix's hidden rows.
    static constexpr int32_t kAboveRow = 24;
    static constexpr int32_t kSparksAtlas = 17;
    static constexpr int32_t kBlockLayer = 87;
    static constexpr int32_t kClampLayer = 84;
    static constexpr int32_t kSparksLayer = 44;
    static constexpr const char* kSoundBank = "POWERUP_CRUSHER_BANK";
    enum Phase : int32_t { kPlace = 0, kLowering = 1, kOpening = 2, kGrinding = 3, kLeaving = 4, kEnd = 6 };

    // The tuning values of one start, held to what the view can draw.
    struct Tuning {
        int32_t mRows = 1;
        int32_t mColumns = 10;
        int32_t mLowerTimeMs = 1000;
        int32_t mReleaseRow = 18;
        int32_t mReleaseWaitMs = 2000;
        int32_t mLeftClampColumn = 2;
        int32_t mRightClampColumn = 7;
        int32_t mClampUnlockMs = 200;
        int32_t mRetractWaitMs = 250;
        int32_t mSparksFrameCount = 4;
        int32_t mSparksFrameDelayMs = 50;
        bool mCrushFrenzyMinos = false;
    };
    // Rows times columns within the fifty block quads, columns within the matrix, and a release
    // row below the crane's row (a release row of 24 would leave no rows to fall through).
    static Tuning Bound(Tuning tuning);

    Crusher8x8AnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager);
    ~Crusher8x8AnimationView() override;

    bool Init() override;
    bool Activate() override;
    bool Deactivate() override;
    bool Release() override;
    bool HandleMessage(unsigned int id, void* data) override;
    bool Show() override;
    bool Hide() override;
    void BuildView() override;
    int32_t GetCategory() override;
    int32_t GetTypeId() override { return kTypeId; }
    void OnStart() override;
    void Reset() override;
    void OnResume() override;
    void OnPause() override;
    virtual void Step(int64_t nowMs, int32_t dtMs);
    void Update(int64_t nowMs, int32_t dtMs) override { Step(nowMs, dtMs); }

    int32_t GetPhase() const { return mPhase; }
    bool IsActive() const { return mActive; }
    int32_t GetFallStepMs() const { return mFallStepMs; }
    int32_t GetRowsSmashed() const { return mRowsSmashed; }
    int32_t GetColumnsLanded() const { return mColumnsLanded; }
    const Tuning& GetTuning() const { return mTuning; }
    UI::UrlQuad& GetBlockQuad(int32_t index) { return mBlockQuads[index]; }
    UI::UrlQuad& GetCrane() { return mCrane; }
    UI::UrlQuad& GetClamp(bool right) { return right ? mRightClamp : mLeftClamp; }
    UI::SpriteAnimation& GetSparks(bool right) { return right ? mRightSparks : mLeftSparks; }
    // The debris of a column's landing; null outside the matrix's columns.
    SingleDestroyerAnimationView* GetDebris(int32_t column) const {
        return column >= 0 && column < kMaxColumns ? mDebris[column] : nullptr;
    }

private:
    void ListenForLandings(bool on);
    void ReadTuning();
    void PlaceAbove();
    void StartLowering();
    void SmashNextRow();
    void OpenClamps();
    void DropBlock();
    void SparksFollow();
    void Retract();
    void EndAllColumns();
    void SetSparks(bool on);
    bool BlockMoving();
    void OnLanding(int32_t column, int32_t row);

    bool mActive = false;
    UI::SpriteAnimation mLeftSparks;
    UI::SpriteAnimation mRightSparks;
    UI::UrlQuad mBlockQuads[kBlockQuadCount];
    UI::UrlQuad mCrane;
    UI::UrlQuad mLeftClamp;
    UI::UrlQuad mRightClamp;
    int32_t mPhase = kPlace;
    int32_t mPhaseElapsedMs = 0;
    int32_t mFallStepMs = 0;
    int32_t mFallElapsedMs = 0;
    int32_t mRowsSmashed = 1;
    bool mCollisionSoundPlayed = false;
    bool mRetractPending = false;
    bool mLoweringSoundPlayed = false;
    bool mUnclampSoundPlayed = false;
    RivoriCore::Mino* mLeftClampMino = nullptr;
    RivoriCore::Mino* mRightClampMino = nullptr;
    int32_t mLandingColumn = 0;
    int32_t mLandingRow = 0;
    // Columns of this start that have reported their landing.
    int32_t mColumnsLanded = 0;
    Tuning mTuning;
    bool mListening = false;
    // Children of the view, which owns them: one per column.
    SingleDestroyerAnimationView* mDebris[kMaxColumns] = {};
};

} // namespace Zazi::RivoriApp
