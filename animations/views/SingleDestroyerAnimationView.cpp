/*
 * Plays a debris burst with particle systems and tweened quads that Init builds once and each
 * Start reuses. Start turns the cell and side into a point, picks textures and systems by kind,
 * and hands a pair of pieces to StartPieces, which trims their fall at the floor. Update then only
 * watches: once no system emits and no piece has a running tween, it sets the done flag, hides the
 * pieces and leaves game time. Init has to come before Start, since the pieces get their tweens
 * there.
 */
#include "animations/views/SingleDestroyerAnimationView.h"

#include "animations/ParticlesSystem.h"
#include "board/Layout.h"
#include "board/MeshManager.h"
#include "board/QuadTweeners.h"

#include <algorithm>

namespace Zazi::RivoriApp {

namespace {

// The tuning of one particle system, read only by Init; mUiScaled tells whether both scales are
// multiplied by the UI scale.
struct DebrisSystem {
    float mSpeed;
    int32_t mRateMin, mRateMax, mLifeMin, mLifeMax;
    float mGravityX, mGravityY;
    const char* mMesh;
    int32_t mPoolLayer, mPoolCount;
    float mStartScale, mEndScale;
    bool mUiScaled;
    uint32_t mStartColour, mEndColour;
};

// Rows are indexed by the System enum, so their order must match it: dust, sparks, stars.
constexpr DebrisSystem kDebrisSystems[SingleDestroyerAnimationView::kSystemCount] = {
    {30.0f, 40, 60, 400, 700, 0.0f, 0.0f, "circleParticle.x", 260, 600, 0.3f, 3.5f, true, 0x7DFFFFFFu, 0x19FFFFFFu},
    {120.0f, 20, 30, 330, 360, 0.0f, 30.0f, "circleParticle.x", 260, 600, 1.3f, 0.7f, false, 0xFFFFD700u, 0xC8FF7F50u},
    {100.0f, 3, 5, 330, 360, 0.0f, 40.0f, "destroyerStarParticle.x", 88, 600, 2.0f, 4.0f, false, 0xFFFFFFFFu, 0xC8FFFFFFu},
};

// The tuning of one piece's three tweens. The alpha runs from mAlphaFrom to 0, and the move is an
// offset from where the piece is placed, positive y being downwards.
struct DebrisPiece {
    int32_t mScaleMs;
    float mScaleFrom, mScaleTo;
    int32_t mAlphaMs, mAlphaFrom;
    int32_t mMoveMs, mMoveX, mMoveY;
};

// Rows follow the Piece enum, and StartPieces uses them in pairs: the first two for coloured
// debris, the last two for grey. In the first pair the fade takes 240 ms and the fall 360, so a
// piece is gone before its fall ends.
constexpr DebrisPiece kDebrisPieces[SingleDestroyerAnimationView::kPieceCount] = {
    {120, 0.3f, 0.8f, 240, 255, 360, 0, 100},
    {120, 0.3f, 0.8f, 240, 255, 360, 0, 100},
    {500, 0.3f, 0.9f, 500, 200, 500, 0, 0},
    {500, 0.3f, 0.9f, 500, 255, 500, 0, 50},
};

constexpr int32_t kDebrisSystemMode = 2;

} // namespace

SingleDestroyerAnimationView::SingleDestroyerAnimationView() = default;

SingleDestroyerAnimationView::~SingleDestroyerAnimationView() {
    if (IsRegistered()) Unregister();
}

bool SingleDestroyerAnimationView::Init() {
    CoBaseView::Init();
    const float uiScale = Layout::GetUiScale();
    for (int32_t i = 0; i < kSystemCount; ++i) {
        const DebrisSystem& s = kDebrisSystems[i];
        auto system = std::make_unique<ParticlesSystemAttractRepulse>(s.mSpeed, s.mRateMin, s.mRateMax, s.mLifeMin,
                                                                      s.mLifeMax, 0, kDebrisSystemMode, s.mGravityX,
                                                                      s.mGravityY);
        system->Create(s.mMesh, s.mPoolLayer, s.mPoolCount, false);
        system->setSpawnRadius(static_cast<float>(Layout::GetCellSize()));
        const float factor = s.mUiScaled ? uiScale : 1.0f;
        system->setScale(s.mStartScale * factor, s.mEndScale * factor);
        system->setColors(s.mStartColour, s.mEndColour);
        mSystems[i] = std::move(system);
    }
    for (int32_t i = 0; i < kPieceCount; ++i) {
        const DebrisPiece& p = kDebrisPieces[i];
        mPieces[i].InitFromMesh(UI::kAnchorCenter, kLayer, UI::kFlipNone, nullptr);
        mScales[i] = UI::Easing::ScaleTweener::Create();
        // The values given here stay with the tween; StartPieces later calls Start without
        // arguments to play them again for each burst.
        mScales[i]->Start(static_cast<float>(p.mScaleMs), p.mScaleFrom, p.mScaleFrom, p.mScaleTo, p.mScaleTo);
        mAlphas[i] = new UI::Easing::AlphaTweener();
        mAlphas[i]->Start(static_cast<float>(p.mAlphaMs), p.mAlphaFrom, 0);
        mMoves[i] = UI::Easing::PositionTweener::Create();
        mMoves[i]->SetupTarget(static_cast<float>(p.mMoveMs), p.mMoveX, p.mMoveY);
        mPieces[i].AddBehavior(mScales[i]);
        mPieces[i].AddBehavior(mAlphas[i]);
        mPieces[i].AddBehavior(mMoves[i]);
    }
    return true;
}

bool SingleDestroyerAnimationView::Activate() {
    // The base's Activate is left out on purpose: the pieces only take their first images.
    mPieces[kPieceA].Init("Crusher_Crumble_Debri_01.tga", UI::kAnchorTopLeft, 0.0f, 0.0f);
    mPieces[kPieceC].Init("Crusher_Crumble_Debri_01.tga", UI::kAnchorTopLeft, 0.0f, 0.0f);
    mPieces[kPieceB].Init("Crusher_Crumble_Debri_02.tga", UI::kAnchorTopLeft, 0.0f, 0.0f);
    mPieces[kPieceD].Init("Crusher_Crumble_Debri_02.tga", UI::kAnchorTopLeft, 0.0f, 0.0f);
    return true;
}

bool SingleDestroyerAnimationView::Release() {
    CoBaseView::Release();
    if (IsRegistered()) Unregister();
    // An entry is empty if Init never ran, hence the test. Start and Update skip empty entries
    // too.
    for (auto& system : mSystems) {
        if (system) system->Release();
        system.reset();
    }
    for (int32_t i = 0; i < kPieceCount; ++i) {
        mPieces[i].Release();
        // The tweens were handed to the pieces with AddBehavior, so this view only forgets its
        // pointers and deletes nothing. StartPieces tests them for null.
        mScales[i] = nullptr;
        mAlphas[i] = nullptr;
        mMoves[i] = nullptr;
    }
    return true;
}

bool SingleDestroyerAnimationView::Show() {
    CoBaseViewIrr::Show();
    return true;
}

bool SingleDestroyerAnimationView::Hide() {
    CoBaseView::Hide();
    Stop();
    return true;
}

// Works on first and the piece after it, so first has to be kPieceA or kPieceC to get a matching
// pair.
void SingleDestroyerAnimationView::StartPieces(int32_t first, float x, float y) {
    MeshManager* meshes = MeshManager::HasInstance() ? MeshManager::GetInstance() : nullptr;
    const float floor = static_cast<float>(Layout::GetMatrixBottomEdgeY());
    for (int32_t i = first; i < first + 2; ++i) {
        UI::Quad& piece = mPieces[i];
        const DebrisPiece& p = kDebrisPieces[i];
        // Placed before the bounds are read below, because the piece's centre is compared with the
        // floor in screen coordinates and must belong to the new point.
        piece.SetPosition(x, y);
        // The debris of the bottom rows falls on the matrix's floor and no further: below it lies
        // the timer panel. A piece whose lowest point, at its largest, would pass the floor falls
        // less, and starts higher when even no fall would pass it.
        float fall = static_cast<float>(p.mMoveY);
        const float scale = piece.GetScaleY();
        if (meshes && piece.GetFragment() >= 0 && scale > 0.0f) {
            const float centre = meshes->GetFragmentBound(piece.GetFragment(), MeshManager::kCenterY);
            // Dividing by the current scale gives the unscaled height, which is then taken at the
            // tween's largest scale: a height of 24 at 0.3 is 80 unscaled and 64 at 0.8, so the
            // lowest point is 32 below the centre.
            const float lowest = centre + 0.5f * piece.GetHeight() / scale * std::max(p.mScaleFrom, p.mScaleTo);
            float over = lowest + fall - floor;
            // With a floor at 600 and a fall of 100, a lowest point at 532 is 32 over, so the fall
            // becomes 68. At 622 it is 122 over: the fall becomes 0 and the piece starts 22
            // higher. The clamp needs mMoveY to be zero or more in the table.
            const float shorter = std::clamp(over, 0.0f, fall);
            fall -= shorter;
            over -= shorter;
            if (over > 0.0f) piece.SetPosition(x, y - over);
        }
        // The cast cuts the fraction off, so rounding can't carry a piece past the floor. The new
        // target has to be set before the tweens are started below.
        if (mMoves[i]) mMoves[i]->SetupTarget(static_cast<float>(p.mMoveMs), p.mMoveX, static_cast<int32_t>(fall));
        piece.SetVisible(true);
        // A piece still shown from the last burst keeps its place in game time: its tweens are
        // started again from the new point.
        for (UI::IQuadBehavior* tween : {static_cast<UI::IQuadBehavior*>(mScales[i]),
                                         static_cast<UI::IQuadBehavior*>(mAlphas[i]),
                                         static_cast<UI::IQuadBehavior*>(mMoves[i])}) {
            if (tween) tween->Start();
        }
    }
}

void SingleDestroyerAnimationView::Start(int32_t column, int32_t row, int32_t side, int32_t kind) {
    mRow = row;
    mColumn = column;
    mSide = side;
    mKind = kind;
    mDone = false;
    const int32_t cell = Layout::GetCellSize();
    const int32_t halfBlock = Layout::GetBlockSize() / 2;
    // The point starts as the cell's lower left corner, with y growing downwards: for a matrix
    // corner of 100, a bottom edge of 900 and cells of 40, column 3 and row 2 give 220 and 820.
    // Side 5 then makes y 780. The 64-bit products keep large columns or rows from overflowing.
    int64_t x = int64_t{Layout::GetMatrixCornerX()} + int64_t{column} * cell;
    int64_t y = int64_t{Layout::GetMatrixBottomEdgeY()} - int64_t{row} * cell;
    switch (side) {
    case 1:
    case 4: x -= halfBlock; break;
    case 2:
    case 3: x += halfBlock; break;
    case 5: y -= cell; break;
    default: break;
    }
    const float px = static_cast<float>(x);
    const float py = static_cast<float>(y);
    // The bursts spawn up to a cell around their point: one on the matrix's floor would spill
    // over the timer panel, so it goes off a cell above the floor at the lowest.
    const float burstY = std::min(py, static_cast<float>(int64_t{Layout::GetMatrixBottomEdgeY()} - cell));
    switch (kind) {
    case kKindRed:
        mPieces[kPieceA].SetTexture("Crusher_Crumble_Debri_red_01.tga", false);
        mPieces[kPieceB].SetTexture("Crusher_Crumble_Debri_red_02.tga", false);
        break;
    case kKindBlue:
        mPieces[kPieceA].SetTexture("Crusher_Crumble_Debri_blue_01.tga", false);
        mPieces[kPieceB].SetTexture("Crusher_Crumble__Debri_blue_02.tga", false);
        break;
    case kKindGrey:
        mPieces[kPieceC].SetTexture("Crusher_Crumble_Debri_grey_01.tga", false);
        mPieces[kPieceD].SetTexture("Crusher_Crumble_Debri_grey_02.tga", false);
        break;
    default: break;
    }
    // Grey debris has its own pair of pieces and only dust, so it leaves the textures of the
    // coloured pair as they were. The other kinds share the first pair and the sparks, and add
    // stars unless the kind is kKindNoStars.
    if (kind == kKindGrey) {
        if (mSystems[kDust]) {
            mSystems[kDust]->setPosition(px, burstY);
            mSystems[kDust]->emitBurst();
        }
        StartPieces(kPieceC, px, py);
    } else {
        if (mSystems[kSparks]) {
            mSystems[kSparks]->setPosition(px, burstY);
            mSystems[kSparks]->emitBurst();
        }
        if (kind != kKindNoStars && mSystems[kStars]) {
            mSystems[kStars]->setPosition(px, burstY);
            mSystems[kStars]->emitBurst();
        }
        StartPieces(kPieceA, px, py);
    }
    // A restart during a burst finds the view registered already and must not register it twice.
    if (!IsRegistered()) Register();
}

void SingleDestroyerAnimationView::Update(int64_t, int32_t) {
    for (const auto& system : mSystems) {
        if (system && system->isEmitting()) return;
    }
    // All four pieces are checked, not just the pair started last, so after a quick change of kind
    // the done flag waits for the earlier pair as well.
    for (UI::Quad& piece : mPieces) {
        if (piece.HasRunningBehavior()) return;
    }
    mDone = true;
    for (UI::Quad& piece : mPieces) piece.SetVisible(false);
    if (IsRegistered()) Unregister();
}

// Since only Update sets the done flag, a burst cut short here keeps reporting not done until a
// later one plays to its end.
void SingleDestroyerAnimationView::Stop() {
    if (IsRegistered()) Unregister();
    for (UI::Quad& piece : mPieces) piece.SetVisible(false);
}

void SingleDestroyerAnimationView::Pause() {
    for (UI::Quad& piece : mPieces) piece.Pause(piece.IsShown());
}

void SingleDestroyerAnimationView::Resume() {
    for (UI::Quad& piece : mPieces) piece.Resume();
}

} // namespace Zazi::RivoriApp
