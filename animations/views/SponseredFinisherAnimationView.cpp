/*
 * Runs the finisher's animation as a state machine stepped by game time. OnStart loads the
 * sponsor's background, resets the state and registers the view; each Update adds the tick to
 * mElapsedMs and, once the current state's time or tweens are over, moves to the next state and
 * sets the clock to zero. The order is kWaiting, kFilled, kPoppingOut, kPause, kCascade,
 * kFinalWait, after which the view unregisters and calls Finish. StepCascade does the work of
 * kCascade, one row a tick. Activate must have built the tweeners and placed the lines before a
 * run.
 */
#include "animations/views/SponseredFinisherAnimationView.h"

#include "animations/views/FinisherBonusPopUp.h"
#include "board/Layout.h"
#include "board/QuadTweeners.h"
#include "game/core/FervoMatrix.h"
#include "game/core/RivoriRand.h"
#include "game/fervo/FervoEngine.h"
#include "game/powerups/FinisherSponsered.h"
#include "game/powerups/MatrixAnimatorDetails.h"

namespace Zazi::RivoriApp {

namespace {

// The layers are spaced so that the cells at 74 cover the background at 14 until they pop out,
// with the lines at 28 and the cascade bar at 29 in between.
constexpr int32_t kBackgroundLayer = 14;
constexpr int32_t kCascadeLayer = 29;
constexpr int32_t kCellLayer = 74;
constexpr int32_t kLineLayer = 28;
constexpr int32_t kColours = 7;
// Random delays are 0 to 8 steps of kDelayStepMs, thus at most 8 * 90 = 720 ms. With the 150 ms
// pop the last cell needs 870 ms, which fits into the 1600 ms that kFilled lasts.
constexpr int32_t kDelaySteps = 9;

// The image name of a file-name parameter; only the plain characters a file name may hold
// survive, and the quad checks the name before it opens anything.
void NarrowName(const kelvstl::string16& wide, kelvstl::string& out) {
    out.clear();
    for (char16_t c : wide) {
        if (c > 0 && c < 0x80) out.push_back(static_cast<char>(c));
    }
}

// Gives the tween to the quad and returns it only if the quad took it. A null result is kept in
// the tables, and Update tests for it before each use.
template <class Tween>
Tween* AdoptSponsorTween(UI::Quad& quad, Tween* tween) {
    return quad.AddBehavior(tween) ? tween : nullptr;
}

// The screen y of a row's corner. The cascade also asks for rows below the matrix, down to -13.
int32_t RowY(float row) {
    Layout::CellPoint corner;
    Layout::GetCellCorner(corner, 0.0f, row);
    return corner.y;
}

} // namespace

SponseredFinisherAnimationView::SponseredFinisherAnimationView(VududaDezor::FervoEngine* engine,
                                                               MatrixViewManager* manager)
    : BasePowerUpAnimationView(engine, manager) {}

SponseredFinisherAnimationView::~SponseredFinisherAnimationView() {
    if (IsRegistered()) Unregister();
}

int32_t SponseredFinisherAnimationView::GetCategory() { return VududaDezor::MatrixAnimatorDetails::kKindFinisher; }

bool SponseredFinisherAnimationView::Init() {
    CoBaseView::Init();
    mBackground.InitFromMesh(UI::kAnchorBottomCenter, kBackgroundLayer, UI::kFlipNone, nullptr);
    mCascadeBar.InitFromMesh(UI::kAnchorBottomCenter, kCascadeLayer, UI::kFlipNone, nullptr);
    for (int32_t row = 0; row < kRows; ++row) {
        for (int32_t column = 0; column < kColumns; ++column) {
            mCells[row][column].InitFromMesh(UI::kAnchorCenter, kCellLayer, UI::kFlipNone, nullptr);
        }
    }
    for (auto& lineRow : mLines) {
        for (UI::Quad& line : lineRow) line.InitFromMesh(UI::kAnchorBottomCenter, kLineLayer, UI::kFlipNone, nullptr);
    }
    return true;
}

bool SponseredFinisherAnimationView::Activate() {
    BasePowerUpAnimationView::Activate();
    mBackground.Init("", UI::kAnchorTopLeft, static_cast<float>(Layout::GetCenterX()),
                     static_cast<float>(Layout::GetMatrixBottomEdgeY()));
    mBackground.SetSize(static_cast<float>(Layout::GetMatrixWidth()), static_cast<float>(Layout::GetMatrixHeight()));
    mCascadeBar.Init("Cascade.tga", UI::kAnchorTopLeft, static_cast<float>(Layout::GetCenterX()),
                     static_cast<float>(Layout::GetPortraitHeight()));
    for (int32_t row = 0; row < kRows; ++row) {
        for (int32_t column = 0; column < kColumns; ++column) {
            UI::Quad& cell = mCells[row][column];
            // Drops the tweeners of an earlier Activate, which would otherwise stay attached
            // beside the new ones.
            cell.ClearBehaviors();
            cell.Init("garbageStratas00Single.tga", UI::kAnchorTopLeft, 0.0f, 0.0f);
            mScales[row][column] = AdoptSponsorTween(cell, UI::Easing::ScaleTweener::Create());
            mTurns[row][column] = AdoptSponsorTween(cell, UI::Easing::RotateTweener::Create());
        }
    }
    for (auto& lineRow : mLines) {
        for (UI::Quad& line : lineRow) line.Init("MatrixLine.tga", UI::kAnchorTopLeft, 0.0f, 0.0f);
    }
    // The line size is read after Init has set the image. Row 0 sits on the matrix's bottom edge
    // and each further row one line height up: with a height of 30, row 3 lies 90 above the edge.
    const float w = mLines[0][0].GetWidth();
    const float h = mLines[0][0].GetHeight();
    for (int32_t row = 0; row < kLineRows; ++row) {
        for (int32_t column = 0; column < kColumns; ++column) {
            mLines[row][column].SetPosition(static_cast<float>(Layout::GetCenterX()) - static_cast<float>(column) * w,
                                            static_cast<float>(Layout::GetMatrixBottomEdgeY()) - static_cast<float>(row) * h);
        }
    }
    return true;
}

bool SponseredFinisherAnimationView::Release() {
    CoBaseView::Release();
    mBackground.Release();
    mCascadeBar.Release();
    for (auto& cellRow : mCells) {
        for (UI::Quad& cell : cellRow) {
            cell.ClearBehaviors();
            cell.Release();
        }
    }
    // The cells owned these tweeners and have let go of them, so the pointers must not outlive the
    // loop above.
    for (auto& row : mScales) {
        for (auto*& scale : row) scale = nullptr;
    }
    for (auto& row : mTurns) {
        for (auto*& turn : row) turn = nullptr;
    }
    for (auto& lineRow : mLines) {
        for (UI::Quad& line : lineRow) line.Release();
    }
    return true;
}

bool SponseredFinisherAnimationView::Show() {
    CoBaseViewIrr::Show();
    return true;
}

bool SponseredFinisherAnimationView::Hide() {
    CoBaseView::Hide();
    Reset();
    return true;
}

void SponseredFinisherAnimationView::OnStart() {
    mState = kWaiting;
    mElapsedMs = 0;
    mPopUpShown = false;
    // With an animator of another type the background keeps the texture it had.
    if (auto* sponsor = dynamic_cast<VududaDezor::FinisherSponsered*>(GetAnimator())) {
        kelvstl::string name;
        NarrowName(sponsor->GetBackgroundName(), name);
        mBackground.SetTexture(name.c_str(), false);
    }
    if (!IsRegistered()) Register();
}

void SponseredFinisherAnimationView::Reset() {
    if (IsRegistered()) Unregister();
    for (auto& cellRow : mCells) {
        for (UI::Quad& cell : cellRow) cell.SetVisible(false);
    }
    for (auto& lineRow : mLines) {
        for (UI::Quad& line : lineRow) line.SetVisible(false);
    }
    mBackground.SetVisible(false);
    mCascadeBar.SetVisible(false);
}

void SponseredFinisherAnimationView::OnPause() {
    for (auto& cellRow : mCells) {
        for (UI::Quad& cell : cellRow) cell.Pause();
    }
}

void SponseredFinisherAnimationView::OnResume() {
    for (auto& cellRow : mCells) {
        for (UI::Quad& cell : cellRow) cell.Resume();
    }
}

// Puts a cell at the middle of its square and gives it a mino image; a position outside the matrix
// is ignored. Columns step by block size and rows by cell size, counted up from the bottom edge:
// with a corner x of 10 and blocks of 30, column 3 is centred on 10 + 90 + 15 = 115 before the
// small scaled offset. The sum is cut to whole pixels.
void SponseredFinisherAnimationView::SetCellMino(int32_t row, int32_t column, int32_t colour) {
    if (row < 0 || row >= kRows || column < 0 || column >= kColumns) return;
    const int32_t block = Layout::GetBlockSize();
    const int32_t cell = Layout::GetCellSize();
    UI::Quad& quad = mCells[row][column];
    quad.SetPosition(static_cast<float>(static_cast<int32_t>(static_cast<float>(Layout::GetMatrixCornerX() + column * block +
                                                                                 block / 2) +
                                                             Layout::ApplyContentScale(1.5f))),
                     static_cast<float>(static_cast<int32_t>(
                         static_cast<float>(Layout::GetMatrixBottomEdgeY() - row * cell - cell / 2) +
                         Layout::ApplyContentScale(2.5f))));
    quad.SetTexture(GetMinoTextureName(colour), true);
    quad.SetUniformScale(2.0f);
}

void SponseredFinisherAnimationView::Update(int64_t, int32_t tickMs) {
    // Returning before the tick is added makes the current state's clock stand still during a
    // pause.
    if (!UpdatePauseState()) return;
    mElapsedMs += tickMs;
    VududaDezor::FervoMatrix* matrix = GetEngine() ? GetEngine()->GetFervoMatrix() : nullptr;
    // Seeded afresh on every tick: the draws of one state change depend on the board alone.
    RivoriCore::RivoriRand random(matrix ? static_cast<uint32_t>(matrix->GetBoardSignature()) : 0u);
    switch (mState) {
    case kWaiting:
        // The time must be exceeded, not just reached: with ticks of 16 ms the fill comes on the
        // 65th tick, at 1040 ms. The surplus is dropped when the clock restarts.
        if (mElapsedMs <= kFillAfterMs) break;
        mState = kFilled;
        mElapsedMs = 0;
        for (int32_t row = 0; row < kRows; ++row) {
            for (int32_t column = 0; column < kColumns; ++column) {
                UI::Quad& cell = mCells[row][column];
                // Two draws are made for each cell, delay first and colour second. Changing their
                // order or the loop order changes the picture that a given board produces.
                cell.SetVisible(true, static_cast<int32_t>(random.Next() % kDelaySteps) * kDelayStepMs, 0);
                SetCellMino(row, column, static_cast<int32_t>(random.Next() % kColours));
                if (UI::Easing::ScaleTweener* scale = mScales[row][column]) {
                    scale->Start(kPopMs, 0.1f, 0.1f, 0.6f, 0.6f);
                    // The stagger of the fill lies in the cell's own show delay, so the tween
                    // delays go back to 0; the pop-out of an earlier run may have left them at up
                    // to 720 ms.
                    scale->mStartDelayMs = 0;
                }
                if (UI::Easing::RotateTweener* turn = mTurns[row][column]) {
                    turn->Setup(kPopMs, 0, 360);
                    turn->mStartDelayMs = 0;
                }
            }
        }
        break;
    case kFilled:
        if (mElapsedMs <= kPopOutAfterMs) break;
        mState = kPoppingOut;
        mElapsedMs = 0;
        mBackground.SetVisible(true);
        for (int32_t row = 0; row < kRows; ++row) {
            for (int32_t column = 0; column < kColumns; ++column) {
                // The cells are already on screen, so this time the stagger goes into the
                // tweeners. Scale and turn share one delay to keep each cell's shrinking and
                // spinning together, and both are started once it is set.
                const int32_t delay = static_cast<int32_t>(random.Next() % kDelaySteps) * kDelayStepMs;
                if (UI::Easing::ScaleTweener* scale = mScales[row][column]) {
                    scale->Start(kPopMs, 0.6f, 0.6f, 0.1f, 0.1f);
                    scale->mStartDelayMs = delay;
                    scale->Start();
                }
                if (UI::Easing::RotateTweener* turn = mTurns[row][column]) {
                    turn->Setup(kPopMs, 360, 0);
                    turn->mStartDelayMs = delay;
                    turn->Start();
                }
            }
        }
        break;
    case kPoppingOut: {
        bool running = false;
        for (int32_t row = 0; row < kRows; ++row) {
            for (int32_t column = 0; column < kColumns; ++column) {
                UI::Quad& cell = mCells[row][column];
                if (!cell.IsShown()) continue;
                UI::Easing::ScaleTweener* scale = mScales[row][column];
                // A cell is hidden as soon as its shrinking is finished, or at once if it has no
                // scale tweener. The state ends on the first tick that finds no shown cell with a
                // running one.
                if (!scale || scale->IsFinished()) {
                    cell.SetVisible(false);
                } else if (scale->IsRunning()) {
                    running = true;
                }
            }
        }
        if (!running) {
            mState = kPause;
            mElapsedMs = 0;
        }
        break;
    }
    case kPause:
        if (mElapsedMs <= kCascadeAfterMs) break;
        mState = kCascade;
        mElapsedMs = 0;
        // The first cascade step follows on the next tick.
        mCascadeRow = kFirstCascadeRow;
        break;
    case kCascade: StepCascade(); break;
    case kFinalWait:
        if (mElapsedMs <= kEndAfterMs) break;
        mElapsedMs = 0;
        if (IsRegistered()) Unregister();
        Finish();
        break;
    default: break;
    }
}

// Performs one step for row k, which falls by one a tick from 20 to -13, 34 steps in all. Speed
// therefore depends on the tick rate, not on elapsed milliseconds.
void SponseredFinisherAnimationView::StepCascade() {
    const int32_t k = mCascadeRow;
    // The bonus is added to the score here, on the sixth step, and not only displayed; mPopUpShown
    // keeps it to once a run. Without a sponsored finisher the pop-up shows 0.
    if (!mPopUpShown && k == kBonusRow) {
        mPopUpShown = true;
        auto* sponsor = dynamic_cast<VududaDezor::FinisherSponsered*>(GetAnimator());
        const int32_t points = sponsor ? sponsor->AddBonusScore() : 0;
        FinisherBonusPopUp::Send(points, Layout::GetCenterXf(), static_cast<float>(RowY(kBonusPopUpRow)));
    }
    mCascadeBar.SetVisible(true);
    mCascadeBar.SetPosition(static_cast<float>(Layout::GetCenterX()), static_cast<float>(RowY(static_cast<float>(k))));
    if (k >= 0 && k < kLineRows) {
        for (UI::Quad& line : mLines[k]) line.SetVisible(true);
    }
    const float block = static_cast<float>(Layout::GetBlockSize());
    // Widens the line row at k and the four above it, to 2 * b + 2 blocks. Row 10 is 2 blocks wide
    // at k = 10, then 4, 6, 8 and finally 10 at k = 6, after which it is left alone. Row 0 is
    // shown but not scaled.
    for (int32_t b = 0; b <= 4; ++b) {
        const int32_t r = k + b;
        if (r < 1 || r > 20) continue;
        for (UI::Quad& line : mLines[r]) {
            const float texture = Layout::ApplyContentScale(static_cast<float>(line.GetImageWidth()));
            // The wanted width is divided by the image's scaled width to get a factor; an image
            // without width is skipped, as it would divide by zero.
            if (texture > 0.0f) line.SetScale(static_cast<float>(2 * b + 2) * block / texture, 1.0f, true);
        }
    }
    mCascadeRow = k - 1;
    // Going on to -12 lets the bar run past the bottom of the matrix before it is hidden.
    if (k < kLastCascadeRow) {
        mCascadeBar.SetVisible(false);
        mBackground.SetVisible(false);
        mState = kFinalWait;
        mElapsedMs = 0;
    } else if (k + 4 <= 20) {
        // From k = 16 on, the background is drawn only below row k + 4, so its top edge follows
        // the bar four rows behind.
        mBackground.SetClipRect(0, static_cast<int32_t>(Layout::GetPortraitWidth()), RowY(static_cast<float>(k + 4)),
                                static_cast<int32_t>(Layout::GetPortraitHeight()));
    }
}

} // namespace Zazi::RivoriApp
