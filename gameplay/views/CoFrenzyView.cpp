/*
 * Draws the scenery around the matrix and switches it between the normal and the frenzy look. The
 * constructor fixes the holiday and retro flags, Init makes the meshes and spark systems by them,
 * and Activate gives the pieces their pictures and places, so the calls have to come in that
 * order. Show and OnNotify compare the frenzy's state with the last one seen and pass a change to
 * ApplyFrenzyState, which swaps the pieces and starts the effects. Game time then steps the
 * thunder and sparks, and the thunder itself ends that registration after its closing frames.
 * Engine messages that stop and start the timer pause all of this.
 */
#include "gameplay/views/CoFrenzyView.h"

#include "animations/ParticlesSystem.h"
#include "app/Atlas.h"
#include "board/LitShares.h"
#include "board/Layout.h"
#include "board/MeshManager.h"
#include "game/core/EngineMessages.h"
#include "game/core/FervoFrenzy.h"
#include "game/fervo/FervoGameSession.h"
#include "game/stats/ProfileGameSession.h"
#include "gameplay/GamePlayMessages.h"
#include "gameplay/views/CoBlackBackgroundView.h"
#include "profile/player/GoalRecords.h"
#include "profile/player/StatsManager.h"
#include "profile/player/Tournament.h"
#include "profile/player/TournamentEntry.h"
#include "profile/player/TournamentStatus.h"
#include "runtime/MessageServer.h"

#include <algorithm>
#include <string>

namespace Zazi::RivoriApp {

namespace {

// Subscribe adds and removes its handlers from this one list, so an id put here is also taken off
// again; HandleMessage needs a branch for it.
constexpr uint32_t kFrenzyViewIds[] = {RivoriCore::kMsgActionStopTimer, RivoriCore::kMsgActionStartTimer};

struct FrenzyPieceLook {
    int32_t mPivot;
    int32_t mFlip;
    int32_t mLayer;
    int32_t mHolidayLayer;
};

// Pivot, flip and layer of every piece, in the order of CoFrenzyView::Piece; the right-hand
// background pieces are mirrored for the retro look when they are made.
constexpr FrenzyPieceLook kFrenzyPieces[] = {
    {0, UI::kFlipNone, 3, 6},        {6, UI::kFlipNone, 3, 3},        {7, UI::kFlipNone, 3, 3},
    {6, UI::kFlipNone, 3, 3},        {7, UI::kFlipHorizontal, 3, 3},  {8, UI::kFlipNone, 3, 3},
    {0, UI::kFlipNone, 3, 6},        {0, UI::kFlipNone, 3, 6},        {0, UI::kFlipNone, 3, 6},
    {0, UI::kFlipNone, 3, 6},        {6, UI::kFlipNone, 3, 3},        {7, UI::kFlipNone, 3, 3},
    {3, UI::kFlipNone, 3, 6},        {3, UI::kFlipNone, 30, 30},      {3, UI::kFlipNone, 30, 30},
    {3, UI::kFlipNone, 52, 52},      {3, UI::kFlipNone, 52, 52},      {3, UI::kFlipNone, 52, 52},
    {3, UI::kFlipNone, 52, 52},      {3, UI::kFlipNone, 52, 52},      {1, UI::kFlipNone, 30, 30},
    {2, UI::kFlipHorizontal, 30, 30}, {3, UI::kFlipNone, 30, 30},     {3, UI::kFlipVertical, 30, 30},
    {0, UI::kFlipNone, 3, 3},        {7, UI::kFlipNone, 31, 31},      {4, UI::kFlipVertical, 31, 31},
    {6, UI::kFlipHorizontal, 31, 31}, {3, UI::kFlipBoth, 31, 31},   {3, UI::kFlipNone, 52, 52},
};
// Init indexes the table by piece number, so a piece added without its row stops the build here.
// The check covers the number of rows and not their order.
static_assert(sizeof kFrenzyPieces / sizeof kFrenzyPieces[0] == CoFrenzyView::kPieceCount);

// Gives -1 when there is no session, and callers compare the result with the modes they know
// without a further test.
int32_t FrenzyGameMode() {
    VududaDezor::FervoGameSession* session = ProfileGameSession::Attach();
    return session ? session->GetGameMode() : -1;
}

// The retro flag matters for the tournament mode alone, where it brings back the standard picture;
// a mode that is not listed, such as the -1 of no session, gets the standard one too.
const char* CentreBackground(int32_t mode, bool retro) {
    switch (mode) {
    case VududaDezor::FervoGameSession::kGameModeTournament:
        return retro ? "Standard_Background_Center.tga" : "Tournaments_Background_Center.tga";
    case 3:
        return "Battles_Background_Center.tga";
    case VududaDezor::FervoGameSession::kGameModeAllGolden:
        return "GoldRush_Background_Center.tga";
    default:
        return "Standard_Background_Center.tga";
    }
}

float C(float value) { return Layout::ApplyContentScale(value); }

// These three pieces and kFrenzyCentre together draw one picture around the black rectangle. The
// holiday look does not cut its picture, so Init gives them no mesh there.
bool IsFrenzyBackdropPart(int32_t piece) {
    return piece == CoFrenzyView::kFrenzyCentreLower || piece == CoFrenzyView::kFrenzyCentreLeftSide ||
           piece == CoFrenzyView::kFrenzyCentreRightSide;
}

// How far the backdrop's parts reach in under the black behind the matrix, in design units:
// none. Both are cut at the same whole units, so no pixel falls between them, and with nothing
// drawn before the black reaching into it, the black is drawn by a clear.
constexpr float kFrenzyBackdropOverlap = 0.0f;

} // namespace

// Both look flags are set here once and do not follow a later change of tournament. Without a
// stats manager or tournament info both stay false and the normal look is used. Holiday also
// depends on the game mode, while retro is taken from the info alone.
CoFrenzyView::CoFrenzyView(VududaDezor::FervoFrenzy* frenzy, RivoriCore::Rules* rules) : mFrenzy(frenzy), mRules(rules) {
    const int32_t mode = FrenzyGameMode();
    const TournamentInfo* info =
        StatsManager::HasInstance() ? StatsManager::GetInstance()->GetCurrentTournamentInfo() : nullptr;
    // A tournament or daily challenge in its holiday look.
    mHoliday = info && info->mTournamentMode == 2 &&
               (mode == VududaDezor::FervoGameSession::kGameModeTournament ||
                mode == VududaDezor::FervoGameSession::kGameModeDailyChallenge);
    mRetro = info && info->mRetro;
}

// The view leaves the message server, the game clock and both observer slots of the frenzy before
// its members go, so none of them can call a destroyed object. A frenzy that is not null must
// therefore still exist at this point.
CoFrenzyView::~CoFrenzyView() {
    Subscribe(false);
    Unregister();
    if (mFrenzy) {
        mFrenzy->RemoveObserver(this, 0);
        mFrenzy->RemoveObserver(this, 1);
    }
    for (ParticlesSystem*& system : mSystems) {
        if (!system) continue;
        system->Release();
        delete system;
        system = nullptr;
    }
}

bool CoFrenzyView::FrenzyActive() const { return mFrenzy && mFrenzy->IsActive(); }

// The grey rises from 192 at row 0 to 255 at row 9 and falls back to 192 at row 18, where the max
// holds it for higher rows. Rows 3 and 15 both give a = 3, and 3 / 9 * 63 + 192 = 213. A row below
// 0 would go under 192, so callers count from 0.
int32_t CoFrenzyView::GridShade(int32_t row) {
    const int32_t a = row < 9 ? row : std::max(18 - row, 0);
    return static_cast<int32_t>(static_cast<float>(a) / 9.0f * 63.0f + 192.0f);
}

bool CoFrenzyView::Init() {
    // The atlases of the frenzy look (and of the holiday look) are loaded before its quads look
    // their images up.
    if (Atlas::HasInstance()) {
        Atlas::GetInstance()->LoadAtlas(kFrenzyAtlas);
        if (mHoliday) Atlas::GetInstance()->LoadAtlas(kHolidayAtlas);
    }
    CoBaseViewIrr::Init();
    // The snow setting is read once and kept, so that Show and ApplyFrenzyState later show the
    // trees under the same condition that gave them a mesh here.
    mSnow = CoBlackBackgroundView::IsSnowEnabled();
    // The mirrored look uses the left picture turned round on the right side. Activate repeats
    // this test to pick the picture for kRight, so a change to one needs the same change in the
    // other, or flip and picture no longer match.
    const bool mirrored = mRetro && FrenzyGameMode() != VududaDezor::FervoGameSession::kGameModeSinglePlayer;
    for (int32_t piece = 0; piece < kPieceCount; ++piece) {
        const FrenzyPieceLook& look = kFrenzyPieces[piece];
        if (mHoliday && (piece == kLeft || piece == kRight || piece == kFrenzyLeft || piece == kFrenzyRight)) continue;
        if (!mSnow && (piece == kTreeLeft || piece == kTreeRight || piece == kTreeMiddle)) continue;
        if (mHoliday && (piece == kMatrixBackdrop || IsFrenzyBackdropPart(piece))) continue;
        int32_t flip = look.mFlip;
        if ((piece == kRight || piece == kFrenzyRight) && mirrored) flip = UI::kFlipHorizontal;
        mPieces[piece].InitFromMesh(look.mPivot, mHoliday ? look.mHolidayLayer : look.mLayer, flip, nullptr);
    }
    for (int32_t row = 0; row < kGridRows; ++row) {
        for (int32_t column = 0; column < kGridColumns; ++column) {
            // Each line hangs on the line of the row before it, so only row 0 needs a place on the
            // screen and moving it carries its whole column. The parents are elements of a member
            // array, so their addresses hold as long as the view.
            UI::IGraphicalObject* parent = row > 0 ? &mGrid[row - 1][column] : nullptr;
            mGrid[row][column].InitFromMesh(7, mHoliday ? 11 : 10, UI::kFlipNone, parent);
            if (!mHoliday) mGridSides[row][column].InitFromMesh(7, 10, UI::kFlipNone, parent);
        }
    }
    mPowerUpStrip.CreatePieces(mHoliday ? 6 : 3);
    // The sparks: in the holiday look two pairs drift off the matrix sides, else two rings burst
    // outwards from the matrix centre.
    const float ui = Layout::GetUiScale();
    if (mHoliday) {
        // The order of the signs is tied to Activate, which puts systems 0 and 1 at the left side
        // of the matrix and 2 and 3 at the right. In each pair the odd one is drawn at half the
        // size of the even one.
        const float gravity[4] = {-8.0f, -8.0f, 8.0f, 8.0f};
        for (int32_t i = 0; i < 4; ++i) {
            mSystems[i] = new ParticlesSystem(20, 40, 1000, 2000, 360, gravity[i], 0.0f, false);
            mSystems[i]->Create("circleParticle.x", 6, 600, false);
            mSystems[i]->setScale(i % 2 == 0 ? ui : ui * 0.5f, i % 2 == 0 ? ui : ui * 0.5f);
        }
        mSystemCount = 4;
    } else {
        for (int32_t i = 0; i < 2; ++i) {
            mSystems[i] = new ParticlesSystem(100, 200, 1000, 2000, 360, 0.0f, 0.0f, false);
            mSystems[i]->Create("circleParticle.x", 3, 600, false);
            mSystems[i]->setScale(i == 0 ? ui : ui * 0.5f, i == 0 ? ui : ui * 0.5f);
        }
        // The count bounds every loop that starts, stops or steps the sparks, so it must match the
        // slots filled above; the array has room for the four of the holiday look.
        mSystemCount = 2;
    }
    for (int32_t i = 0; i < mSystemCount; ++i) mSystems[i]->setColors(0xFFEDF9FFu, 0xFFEDF9FFu);
    return true;
}

// Column 0 lies at the right edge and the columns run left; row 0 lies at the bottom edge and each
// further row is one cell above its parent. With a cell of 40, a right edge of 400 and a bottom
// edge of 800, row 2 of column 3 ends up at x = 400 - 120 = 280 and y = 800 - 80 = 720.
void CoFrenzyView::LayOutGrid() {
    const float right = static_cast<float>(Layout::GetMatrixRightX());
    const float rowZero = static_cast<float>(Layout::GetMatrixBottomEdgeY());
    // One picture per cell, stretched to the cell whatever size its picture was drawn at.
    const float cell = static_cast<float>(Layout::GetCellSize());
    for (int32_t row = 0; row < kGridRows; ++row) {
        for (int32_t column = 0; column < kGridColumns; ++column) {
            const float x = row == 0 ? right - static_cast<float>(column) * cell : 0.0f;
            const float y = row == 0 ? rowZero : -cell;
            for (UI::Quad* line : {&mGrid[row][column], &mGridSides[row][column]}) {
                if (line == &mGridSides[row][column] && mHoliday) continue;
                line->Init("MatrixLine.tga", row == 0 ? 3 : 7, x, y);
                line->SetSize(cell, cell);
                line->SetPosition(x, y);
            }
            if (mHoliday || !MeshManager::HasInstance()) continue;
            MeshManager* meshes = MeshManager::GetInstance();
            // The two quads of a cell share one picture but draw different parts of it: the first
            // a strip across the full width, the second a strip down one side that begins where
            // the first ends. They do not overlap, so no pixel is blended twice. With a share of
            // 0.1 they cover 0.1 + 0.09 = 0.19 of the cell. The holiday look has no second quad
            // and draws the whole picture with the first.
            meshes->SetFragmentPart(mGrid[row][column].GetFragment(), 0.0f, 0.0f, 1.0f, kGridLineLitShare);
            meshes->SetFragmentPart(mGridSides[row][column].GetFragment(), 0.0f, kGridLineLitShare, kGridLineLitShare, 1.0f);
        }
    }
}

// The statements below build on each other: the panel's height places the panel bottom, that
// places the lower glow, and the upper glow's x and the lower glow's width shape the centre glow.
// Many pieces also take their size from their picture, so Init has to come before a width or
// height is read.
bool CoFrenzyView::Activate() {
    CoBaseViewIrr::Activate();
    const int32_t mode = FrenzyGameMode();
    const bool mirrored = mRetro && mode != VududaDezor::FervoGameSession::kGameModeSinglePlayer;
    const float left = static_cast<float>(Layout::GetMatrixLeftX());
    const float right = static_cast<float>(Layout::GetMatrixRightX());
    const float lowerEdge = static_cast<float>(Layout::GetMatrixBottomEdgeY());
    const float above = static_cast<float>(Layout::GetAboveMatrixY());
    const float centreY = static_cast<float>(Layout::GetMatrixCenterY());
    const float matrixWidth = static_cast<float>(Layout::GetMatrixWidth());
    const float matrixHeight = static_cast<float>(Layout::GetMatrixHeight());

    LayOutGrid();

    // Backgrounds.
    if (!mHoliday) {
        mPieces[kCentre].Init(CentreBackground(mode, mRetro), 0, 0.0f, 0.0f);
        mPieces[kCentre].FillScreen();
    }
    mPieces[kLeft].Init("Background_Left.tga", 6, 0.0f, 0.0f);
    mPieces[kLeft].SetAlpha(128);
    mPieces[kRight].Init(mirrored ? "Background_Left.tga" : "Background_Right.tga", 7, 0.0f, 0.0f);
    mPieces[kRight].SetAlpha(128);
    mPieces[kTreeLeft].Init("Tree.tga", 6, 0.0f, 0.0f);
    mPieces[kTreeRight].Init("Tree.tga", 7, 0.0f, 0.0f);
    mPieces[kTreeMiddle].Init("Tree_Mid.tga", 8, 0.0f, 0.0f);
    mPieces[kTreeMiddle].SetWidth(static_cast<float>(Layout::GetPortraitWidth()));
    mPieces[kFrenzyCentre].Init("Frenzy_Background_Center.tga", 0, 0.0f, 0.0f);
    mPieces[kFrenzyCentre].FillScreen();
    mPieces[kFrenzyLeft].Init(mRetro ? "Frenzy_Background_Left.tga" : "Background_Left.tga", 6, 0.0f, 0.0f);
    mPieces[kFrenzyLeft].SetAlpha(128);
    mPieces[kFrenzyRight].Init(mRetro ? "Frenzy_Background_Left.tga" : "Background_Right.tga", 7, 0.0f, 0.0f);
    mPieces[kFrenzyRight].SetAlpha(128);

    // The timer panel below the matrix.
    UI::Quad& panel = mPieces[kTimerPanelCentre];
    panel.Init("timer_panel_center.tga", 3, left - C(20.0f), lowerEdge + C(1.5f));
    panel.SetSize(matrixWidth + C(40.0f), panel.GetHeight() * 7.0f);
    UI::Quad& panelBottom = mPieces[kTimerPanelBottom];
    // The height read here is already seven times the picture's, set by SetSize just before; read
    // any earlier, it would put this piece and the lower glow that copies its position too high.
    panelBottom.Init("timer_panel_bottom.tga", 3, left - C(20.0f), lowerEdge + panel.GetHeight());
    panelBottom.SetWidth(matrixWidth + C(40.0f));

    // The glowing frame of the frenzy.
    UI::Quad& glowBottom = mPieces[kFullGlowBottom];
    glowBottom.Init("MatrixFullGlow_bottom.tga", 3, panelBottom.GetX(), panelBottom.GetY());
    glowBottom.SetWidth(matrixWidth + C(40.0f));
    UI::Quad& glowTop = mPieces[kFullGlowTop];
    glowTop.Init("MatrixFullGlow_top.tga", 3, left - C(20.0f), above - C(16.0f));
    glowTop.SetWidth(matrixWidth + C(40.0f));
    UI::Quad& glowCentre = mPieces[kFullGlowCentre];
    glowCentre.Init("MatrixFullGlow_center.tga", 3, glowTop.GetX(), above + C(6.0f));
    // The glow surrounds the timer panel as well as the matrix, so the panel's height is added to
    // the matrix's.
    glowCentre.SetSize(glowBottom.GetWidth(), matrixHeight + panel.GetHeight());
    // Laid out as the whole glow, each of the two draws one lit side of it.
    UI::Quad& glowCentreRight = mPieces[kFullGlowCentreRight];
    glowCentreRight.Init("MatrixFullGlow_center.tga", 3, glowTop.GetX(), above + C(6.0f));
    glowCentreRight.SetSize(glowBottom.GetWidth(), matrixHeight + panel.GetHeight());
    if (MeshManager::HasInstance()) {
        // The first quad keeps the left share of the picture and the second the same share at the
        // right. With a share of 0.2 they draw 0 to 0.2 and 0.8 to 1, and the empty 60 percent
        // between them costs no drawing.
        MeshManager::GetInstance()->SetFragmentPart(glowCentre.GetFragment(), 0.0f, 0.0f, kFullGlowCentreLitShare, 1.0f);
        MeshManager::GetInstance()->SetFragmentPart(glowCentreRight.GetFragment(), 1.0f - kFullGlowCentreLitShare, 0.0f,
                                                    1.0f, 1.0f);
    }

    mPieces[kBorderGlowLeft].Init("MatrixBorderGlow_Vertical.tga", 3, left - C(8.5f), centreY);
    mPieces[kBorderGlowRight].Init("MatrixBorderGlow_Vertical.tga", 3, right + C(8.5f), centreY);
    if (!mHoliday && MeshManager::HasInstance()) {
        for (int32_t piece : {kBorderGlowLeft, kBorderGlowRight})
            MeshManager::GetInstance()->SetFragmentPart(mPieces[piece].GetFragment(), 0.0f, kBorderGlowLitTopShare, 1.0f,
                                                        kBorderGlowLitBottomShare);
    }
    UI::Quad& glowBelow = mPieces[kBorderGlowBottom];
    glowBelow.Init("MatrixBorderGlow_Horizontal.tga", 3, 0.0f, 0.0f);
    // This piece goes over the upper edge of the matrix: its y is that edge less its own height,
    // while glowAbove starts at the lower edge. Both are first set up at 0, 0 because their size
    // is known only once they have a picture.
    glowBelow.SetPosition(Layout::GetCenterXf() - glowBelow.GetWidth() * 0.5f, above - glowBelow.GetHeight());
    UI::Quad& glowAbove = mPieces[kBorderGlowTop];
    glowAbove.Init("MatrixBorderGlow_Horizontal.tga", 3, 0.0f, 0.0f);
    glowAbove.SetPosition(Layout::GetCenterXf() - glowAbove.GetWidth() * 0.5f, lowerEdge);

    // The board borders.
    UI::Quad& borderBottom = mPieces[kBorderBottom];
    borderBottom.Init("board_border.tga", 3, 0.0f, 0.0f);
    borderBottom.SetWidth(matrixWidth);
    // Three quarters of the height are taken off the edge: for a border 8 high, y is 6 less than
    // the matrix's upper edge.
    borderBottom.SetPosition(left, above - 0.75f * borderBottom.GetHeight());
    UI::Quad& borderTop = mPieces[kBorderTop];
    borderTop.Init("board_border.tga", 3, 0.0f, 0.0f);
    borderTop.SetWidth(matrixWidth);
    borderTop.SetPosition(left, lowerEdge + 0.2f * borderTop.GetHeight() - C(0.5f));

    // The strips.
    UI::Quad& strip = mPieces[kBottomStrip];
    strip.Init("", 3, 0.0f, 0.0f);
    strip.SetSize(static_cast<float>(Layout::GetPortraitWidth()), static_cast<float>(Layout::GetTopBarHeight()));
    strip.SetColor(0, 0, 0, 120);
    const float hud = static_cast<float>(Layout::GetTopHudSize());
    mPowerUpStrip.Init("PU_HUD", 0, 0.0f, 0.0f);
    mPowerUpStrip.SetSize(static_cast<float>(Layout::GetTopHudWidth()), hud);
    // The position is the middle of the strip, so half its height is taken off as well as the gap.
    // With a content scale of 1, an edge at 200 and a strip 60 high, y is 200 - 3 - 30 = 167 and
    // the strip ends 3 above the matrix.
    mPowerUpStrip.SetPosition(3, Layout::GetCenterXf(), above - C(3.0f) - hud * 0.5f);

    if (mHoliday) ShowHolidayImages(mode);
    // The shipped backdrops have no transparent texel (the generated assets' test checks each,
    // with the ring of texels filtering reaches): shown, they hide the black behind the board. A
    // holiday's downloaded pictures are not known to be opaque.
    // The timer panel's middle is opaque too (the same test checks it): the backdrop under it is
    // left undrawn while it is shown.
    if (MeshManager::HasInstance()) {
        for (int32_t piece : {kCentre, kFrenzyCentre, kTimerPanelCentre})
            MeshManager::GetInstance()->SetFragmentOpaque(mPieces[piece].GetFragment(), !mHoliday);
    }

    // Thunder on both sides, and the black behind the matrix.
    for (int32_t piece : {kThunderLeft1, kThunderLeft2})
        mPieces[piece].Init("Thunder_InOut1.tga", 3, left - C(10.5f), centreY);
    for (int32_t piece : {kThunderRight1, kThunderRight2})
        mPieces[piece].Init("Thunder_InOut1.tga", 3, right + C(10.5f), centreY);
    UI::Quad& backdrop = mPieces[kMatrixBackdrop];
    backdrop.Init("", 3, Layout::GetCenterXf(), centreY);
    backdrop.SetSize(matrixWidth, matrixHeight);
    backdrop.SetColor(0, 0, 0, 255);
    // Has to follow the placing of both the frenzy backdrop and the black, since the cut is worked
    // out from their rectangles.
    if (!mHoliday) CutFrenzyBackdrop();

    // Spark positions.
    if (mHoliday) {
        for (int32_t i = 0; i < mSystemCount; ++i) {
            // The holiday sparks start anywhere along the height of the matrix, in a band 2 wide
            // at each side.
            mSystems[i]->setSpawnArea(2, static_cast<int32_t>(matrixHeight));
            mSystems[i]->setPosition(i < 2 ? left - C(10.5f) : right + C(10.5f), centreY);
        }
    } else {
        for (int32_t i = 0; i < mSystemCount; ++i) {
            mSystems[i]->setPosition(Layout::GetCenterXf(), centreY);
            mSystems[i]->setSpawnRadius(matrixWidth * 0.5f);
            // The second ring, drawn at half size, gets the higher speeds, so the two rings spread
            // apart.
            if (i == 0) mSystems[i]->setRadialSpeed(300.0f, 600.0f, false);
            else mSystems[i]->setRadialSpeed(400.0f, 800.0f, false);
        }
    }
    return true;
}

// Splits the full-screen frenzy picture into four parts round the black rectangle. For a screen of
// 1000 by 2000 with the black from 100 to 900 across and 400 to 1600 down, the shares are left
// 0.1, right 0.9, top 0.2 and bottom 0.8. The whole quad keeps the strip above 0.2, the lower part
// the strip from 0.8, and the two side parts fill 0 to 0.1 and 0.9 to 1 between them. That leaves
// 0.52 of the screen to draw.
void CoFrenzyView::CutFrenzyBackdrop() {
    if (!MeshManager::HasInstance()) return;
    MeshManager* meshes = MeshManager::GetInstance();
    UI::Quad& whole = mPieces[kFrenzyCentre];
    UI::Quad& black = mPieces[kMatrixBackdrop];
    for (int32_t piece : {kFrenzyCentreLower, kFrenzyCentreLeftSide, kFrenzyCentreRightSide}) {
        mPieces[piece].Init("Frenzy_Background_Center.tga", 0, 0.0f, 0.0f);
        mPieces[piece].FillScreen();
    }
    // The hole in shares of the backdrop: the black's rectangle, less the overlap all round.
    const float width = whole.GetWidth();
    const float height = whole.GetHeight();
    // Guards the divisions below against a backdrop without a size.
    if (width <= 0.0f || height <= 0.0f) return;
    const float left = (black.GetLeft() + kFrenzyBackdropOverlap - whole.GetLeft()) / width;
    const float right = (black.GetRight() - kFrenzyBackdropOverlap - whole.GetLeft()) / width;
    const float top = (black.GetTop() + kFrenzyBackdropOverlap - whole.GetTop()) / height;
    const float bottom = (black.GetBottom() - kFrenzyBackdropOverlap - whole.GetTop()) / height;
    // Written as a negation so that a share that is not a number is turned away too. An empty hole
    // leaves the pieces whole and unmarked as opaque.
    if (!(left < right && top < bottom)) return;
    // From here on kFrenzyCentre is just the upper strip, so whatever shows or hides it must do
    // the same with the three other parts, as Show and ApplyFrenzyState do.
    meshes->SetFragmentPart(whole.GetFragment(), 0.0f, 0.0f, 1.0f, top);
    meshes->SetFragmentPart(mPieces[kFrenzyCentreLower].GetFragment(), 0.0f, bottom, 1.0f, 1.0f);
    meshes->SetFragmentPart(mPieces[kFrenzyCentreLeftSide].GetFragment(), 0.0f, top, left, bottom);
    meshes->SetFragmentPart(mPieces[kFrenzyCentreRightSide].GetFragment(), right, top, 1.0f, bottom);
    // The half-alpha sides, drawn before the black, stop at its edges: what they drew under it
    // was hidden, and with nothing drawn before it reaching in, the black is drawn by a clear.
    for (int32_t piece : {kFrenzyLeft, kFrenzyRight}) {
        UI::Quad& side = mPieces[piece];
        const float sideWidth = side.GetWidth();
        if (sideWidth <= 0.0f) continue;
        // The black's two edges are turned into shares of this side piece, and one that falls
        // inside it says where to cut. With the black from 100 to 900, a left piece from 0 to 300
        // has inLeft = 0.33 and keeps 0 to 0.33. A right piece from 700 to 1000 has inLeft = -2
        // and inRight = 0.67, and keeps 0.67 to 1. A piece that neither edge crosses is not cut.
        const float inLeft = (black.GetLeft() - side.GetLeft()) / sideWidth;
        const float inRight = (black.GetRight() - side.GetLeft()) / sideWidth;
        if (inLeft > 0.0f && inLeft < 1.0f) meshes->SetFragmentPart(side.GetFragment(), 0.0f, 0.0f, inLeft, 1.0f);
        else if (inRight > 0.0f && inRight < 1.0f) meshes->SetFragmentPart(side.GetFragment(), inRight, 0.0f, 1.0f, 1.0f);
    }
    // Together with the black they cover the board as the whole backdrop did (the black is a
    // shade at full alpha: no texel of it lets anything through).
    for (int32_t piece : {kFrenzyCentreLower, kFrenzyCentreLeftSide, kFrenzyCentreRightSide, kMatrixBackdrop})
        meshes->SetFragmentOpaque(mPieces[piece].GetFragment(), true);
}

// Picks the two picture names from the tournament entry or, in the other modes, from the daily
// challenge. The pointers refer to strings held by those records and are used within this call
// alone.
void CoFrenzyView::ShowHolidayImages(int32_t mode) {
    StatsManager* stats = StatsManager::HasInstance() ? StatsManager::GetInstance() : nullptr;
    if (!stats) return;
    const kelvstl::string* play = nullptr;
    const kelvstl::string* frenzy = nullptr;
    if (mode == VududaDezor::FervoGameSession::kGameModeTournament) {
        const TournamentEntry* entry = stats->FindEntryForStatus();
        if (entry && entry->mStatus) {
            play = &entry->mInGameBg;
            frenzy = &entry->mInGameBgFrenzy;
        }
    } else if (const DailyChallengeStatus* status = stats->GetDailyChallengeStatus(); status && status->mChallenge) {
        play = &status->mChallenge->mInGameBg;
        frenzy = &status->mChallenge->mInGameBgFrenzy;
    }
    // Both names are set together, so testing one is enough; without a record no picture is
    // changed.
    if (!play) return;
    // The holiday grid draws on its own layer; where that layer's atlas has the line, the
    // lines take it from there.
    if (mGrid[0][0].HasImage("MatrixLine.tga")) {
        for (auto& row : mGrid) {
            for (UI::Quad& line : row) line.SetTexture("MatrixLine.tga", false);
        }
    }
    mPieces[kCentre].Init(play->c_str(), 0, 0.0f, 0.0f);
    mPieces[kCentre].FillScreen();
    mPieces[kFrenzyCentre].Init(frenzy->c_str(), 0, 0.0f, 0.0f);
    mPieces[kFrenzyCentre].FillScreen();
}

bool CoFrenzyView::Release() {
    for (UI::Quad& piece : mPieces) piece.Release();
    VisitGridLines([](UI::Quad& line, int32_t) { line.Release(); });
    mPowerUpStrip.Release();
    for (ParticlesSystem*& system : mSystems) {
        if (!system) continue;
        system->Release();
        delete system;
        // The cleared pointers and the zero count let the destructor and the spark loops run after
        // Release without touching a deleted system.
        system = nullptr;
    }
    mSystemCount = 0;
    return CoBaseViewIrr::Release();
}

// Repeated calls with the same value do nothing, so handlers are not added twice. Without a server
// the flag keeps its old value, which lets a later call try again.
void CoFrenzyView::Subscribe(bool on) {
    if (on == mSubscribed) return;
    Messaging::Server* server = RivoriCore::EngineMessaging::GetServer();
    if (!server) return;
    for (uint32_t id : kFrenzyViewIds) {
        if (on) server->AddHandler(this, id, false, 0);
        else server->RemoveHandler(this, id, Messaging::Server::kAnyPriority);
    }
    mSubscribed = on;
}

bool CoFrenzyView::Show() {
    CoBaseViewIrr::Show();
    if (!mHoliday) mPieces[kCentre].SetVisible(true);
    if (!mHoliday) {
        mPieces[kLeft].SetVisible(true);
        mPieces[kRight].SetVisible(true);
    }
    if (mSnow)
        for (int32_t piece : {kTreeLeft, kTreeRight, kTreeMiddle}) mPieces[piece].SetVisible(true);
    for (int32_t piece : {kFrenzyCentre, kFrenzyCentreLower, kFrenzyCentreLeftSide, kFrenzyCentreRightSide, kFrenzyLeft,
                          kFrenzyRight})
        mPieces[piece].SetVisible(false);
    for (int32_t piece : {kBottomStrip, kTimerPanelCentre, kTimerPanelBottom, kBorderBottom, kBorderTop})
        mPieces[piece].SetVisible(true);
    mPowerUpStrip.SetVisible(true);
    VisitGridLines([](UI::Quad& line, int32_t) { line.SetVisible(true); });
    Subscribe(true);
    // Stored before the state is applied, so that OnNotify reacts to the next change and not to
    // the state already shown. A view shown in the middle of a frenzy comes up in the frenzy look
    // at once.
    mLastActive = FrenzyActive();
    ApplyFrenzyState();
    return true;
}

bool CoFrenzyView::Hide() {
    CoBaseView::Hide();
    mPieces[kBorderBottom].SetVisible(false);
    mPieces[kBorderTop].SetVisible(false);
    VisitGridLines([](UI::Quad& line, int32_t) { line.SetVisible(false); });
    // A hidden view no longer hears the timer messages; Show subscribes it again.
    Subscribe(false);
    return true;
}

// Changes are not lost while paused, since mLastActive is left as it was. If a frenzy begins
// during the pause, the call that HandleMessage makes on restart finds the difference and applies
// it then.
void CoFrenzyView::OnNotify(int32_t changeCode) {
    if (mPaused) return;
    if (FrenzyActive() != mLastActive) {
        mLastActive = FrenzyActive();
        ApplyFrenzyState();
    }
    CoBaseViewIrr::OnNotify(changeCode);
}

bool CoFrenzyView::HandleMessage(unsigned int id, void*) {
    if (id == RivoriCore::kMsgActionStopTimer) {
        // Without game time the thunder and the sparks stand still on their current frame.
        Unregister();
        mPaused = true;
    } else if (id == RivoriCore::kMsgActionStartTimer) {
        if (!IsRegistered() && FrenzyActive()) Register();
        // Cleared before the call below, which would otherwise return at once and miss a change
        // made during the pause.
        mPaused = false;
        OnNotify(0);
    }
    return false;
}

// Sets every piece by the state read here and not by the change, so it can be called at any time,
// as Show does. The trees are shown in both looks.
void CoFrenzyView::ApplyFrenzyState() {
    const bool active = FrenzyActive();
    if (!mHoliday) {
        mPieces[kCentre].SetVisible(!active);
        mPieces[kLeft].SetVisible(!active);
        mPieces[kRight].SetVisible(!active);
        mPieces[kFrenzyLeft].SetVisible(active);
        mPieces[kFrenzyRight].SetVisible(active);
    }
    mPieces[kFrenzyCentre].SetVisible(active);
    if (!mHoliday)
        for (int32_t piece : {kFrenzyCentreLower, kFrenzyCentreLeftSide, kFrenzyCentreRightSide})
            mPieces[piece].SetVisible(active);
    if (mSnow)
        for (int32_t piece : {kTreeLeft, kTreeRight, kTreeMiddle}) mPieces[piece].SetVisible(true);
    for (int32_t piece : {kFullGlowBottom, kFullGlowTop, kFullGlowCentre, kFullGlowCentreRight, kBorderGlowLeft,
                          kBorderGlowRight, kBorderGlowBottom, kBorderGlowTop})
        mPieces[piece].SetVisible(active);
    SetFrenzyEffects(active);
    VisitGridLines([active](UI::Quad& line, int32_t row) {
        const int32_t grey = GridShade(row);
        line.SetTexture(active ? "MatrixFrenzyLine.tga" : "MatrixLine.tga", false);
        line.SetColor(grey, grey, grey, 255);
    });
    // The end of a frenzy does not unregister here: the thunder still has its closing frames to
    // play, and StepThunder unregisters after the last one.
    if (active && !IsRegistered()) Register();
}

void CoFrenzyView::SetFrenzyEffects(bool on) {
    if (!mHoliday) mPieces[kMatrixBackdrop].SetVisible(on);
    if (on) {
        mInOutFrame = 0;
        mLoopFrame = 0;
        for (int32_t piece : {kThunderLeft1, kThunderLeft2, kThunderRight1, kThunderRight2})
            mPieces[piece].SetVisible(true);
        for (int32_t i = 0; i < mSystemCount; ++i)
            if (!mSystems[i]->isEmitting()) mSystems[i]->start();
    } else {
        // Starts the closing run from the last frame, whichever frame the opening had reached. The
        // thunder pieces are left visible, as StepThunder hides them after that run.
        mInOutFrame = kThunderInOutFrames;
        mLoopFrame = 0;
        for (int32_t i = 0; i < mSystemCount; ++i)
            if (mSystems[i]->isEmitting()) mSystems[i]->stop();
    }
}

// Frames are numbered from 1 in the picture names, so the prefix Thunder_Loop with frame 3 gives
// Thunder_Loop3.tga. All four pieces take the same frame.
void CoFrenzyView::ShowThunder(const char* prefix, int32_t frame) {
    const std::string name = std::string(prefix) + std::to_string(frame) + ".tga";
    for (int32_t piece : {kThunderLeft1, kThunderLeft2, kThunderRight1, kThunderRight2})
        mPieces[piece].SetTexture(name.c_str(), true);
}

// Moves one frame per update whatever the tick's length, so the speed follows the update rate. In
// a frenzy the opening counts up to kThunderInOutFrames and then the loop runs; afterwards the
// opening frames are shown backwards down to 1, and the step after that hides the pieces and
// leaves the game clock.
void CoFrenzyView::StepThunder() {
    if (FrenzyActive()) {
        if (mInOutFrame <= kThunderInOutFrames - 1) {
            ++mInOutFrame;
            ShowThunder("Thunder_InOut", mInOutFrame);
            if (mInOutFrame == kThunderInOutFrames) mLoopFrame = 1;
        } else if (mLoopFrame > 0) {
            // The remainder wraps the last frame back to 1. As the opening leaves mLoopFrame at 1,
            // the loop is entered at frame 2: with four frames it would show 2, 3, 4, 1 and so on.
            mLoopFrame = mLoopFrame % kThunderLoopFrames + 1;
            ShowThunder("Thunder_Loop", mLoopFrame);
        }
    } else if (mInOutFrame >= 1) {
        ShowThunder("Thunder_InOut", mInOutFrame);
        --mInOutFrame;
    } else {
        for (int32_t piece : {kThunderLeft1, kThunderLeft2, kThunderRight1, kThunderRight2})
            mPieces[piece].SetVisible(false);
        Unregister();
    }
}

void CoFrenzyView::Update(int64_t nowMs, int32_t tickMs) {
    StepThunder();
    // After a frenzy only the thunder goes on; the sparks were stopped by SetFrenzyEffects and are
    // not stepped any further.
    if (!FrenzyActive()) return;
    for (int32_t i = 0; i < mSystemCount; ++i) mSystems[i]->Update(nowMs, tickMs);
}

} // namespace Zazi::RivoriApp
