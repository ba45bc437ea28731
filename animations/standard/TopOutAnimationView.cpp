/*
 * Runs a fixed sequence of red lines over the top rows when the engine reports a top out. The
 * message calls OnStart, which rewinds the step counter and registers the view for time updates;
 * each Update then turns the counter into a phase and takes every line's height from LineScale.
 * The sequence counts updates, not milliseconds, and unregisters itself after the last phase. Hide
 * and Reset can cut it short at any step.
 */
#include "animations/standard/TopOutAnimationView.h"

#include "animations/standard/StandardViewIds.h"
#include "board/IGraphicalObject.h"
#include "board/Layout.h"
#include "game/core/EngineMessages.h"
#include "runtime/MessageServer.h"

namespace Zazi::RivoriApp {

namespace {

constexpr const char* kLineTexture = "MatrixLine_Red.tga";
constexpr int32_t kTopRow = 19;

// The y scale of line i in phase p (1.0 when it has just been shown, 0 once it is gone), for
// phases 0 to 8: a line shows in phase 4 - i and shrinks by 0.2 a phase from the next one on.
float LineScale(int32_t line, int32_t phase) {
    const int32_t shownIn = TopOutAnimationView::kLines - 1 - line;
    const int32_t age = phase - shownIn;
    // A negative result means not shown yet, which Update must tell apart from 0, a line that is
    // gone.
    if (age < 0) return -1.0f;
    const float scale = 1.0f - 0.2f * static_cast<float>(age);
    return scale > 0.01f ? scale : 0.0f;
}

} // namespace

TopOutAnimationView::TopOutAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager)
    : BasePowerUpAnimationView(engine, manager) {}

TopOutAnimationView::~TopOutAnimationView() { Listen(false); }

bool TopOutAnimationView::Init() {
    BasePowerUpAnimationView::Init();
    for (UI::Quad& line : mLines)
        line.InitFromMesh(UI::kAnchorLeftMiddle, StandardViews::kLayerTopOutLines, UI::kFlipNone, nullptr);
    return true;
}

bool TopOutAnimationView::Activate() {
    BasePowerUpAnimationView::Activate();
    for (int32_t i = 0; i < kLines; ++i) {
        Layout::CellPoint centre;
        // Only the height comes from the cell; the left edge is the matrix corner, so column 0 is
        // just a placeholder.
        Layout::GetCellCenter(centre, 0.0f, static_cast<float>(kTopRow - i));
        mLines[i].Init(irr::core::stringc(kLineTexture), UI::kAnchorTopLeft,
                       static_cast<float>(Layout::GetMatrixCornerX()), static_cast<float>(centre.y));
    }
    return true;
}

bool TopOutAnimationView::Release() {
    Listen(false);
    if (IsRegistered()) Unregister();
    BasePowerUpAnimationView::Release();
    for (UI::Quad& line : mLines) line.Release();
    return true;
}

void TopOutAnimationView::Listen(bool on) {
    if (on == mListening) return;
    Messaging::Server* server = RivoriCore::EngineMessaging::GetServer();
    // mListening stays as it was when there is no server, so a later call tries again.
    if (!server) return;
    if (on)
        server->AddHandler(this, RivoriCore::kMsgTopOutRowsFollow, false, 0);
    else
        server->RemoveHandler(this, RivoriCore::kMsgTopOutRowsFollow, Messaging::Server::kAnyPriority);
    mListening = on;
}

bool TopOutAnimationView::Show() {
    BasePowerUpAnimationView::Show();
    Listen(true);
    return true;
}

bool TopOutAnimationView::Hide() {
    BasePowerUpAnimationView::Hide();
    Listen(false);
    Reset();
    return true;
}

bool TopOutAnimationView::HandleMessage(unsigned int id, void* data) {
    if (id == RivoriCore::kMsgTopOutRowsFollow) {
        OnStart();
        return true;
    }
    return BasePowerUpAnimationView::HandleMessage(id, data);
}

void TopOutAnimationView::OnStart() {
    // Counting starts at 1, so phase 0 lasts two updates and the later ones three; the 27th update
    // finds phase 9 and ends the run.
    mStep = 1;
    // The last run left the lines shrunken. They stay at full scale until their phase comes.
    for (UI::Quad& line : mLines) line.SetScale(1.0f, 1.0f, false);
    if (!IsRegistered()) Register();
}

void TopOutAnimationView::Update(int64_t, int32_t) {
    // A top out plays through a pause: no pause check here.
    const int32_t phase = mStep / kStepsPerPhase;
    ++mStep;
    if (phase >= kPhases) {
        mLines[0].SetVisible(false);
        if (IsRegistered()) Unregister();
        return;
    }
    for (int32_t i = 0; i < kLines; ++i) {
        const float scale = LineScale(i, phase);
        if (scale < 0.0f) continue;
        if (scale == 0.0f) {
            mLines[i].SetVisible(false);
            continue;
        }
        mLines[i].SetScale(1.0f, scale, false);
        // Age 0 gives exactly 1.0, so this comparison holds only in the phase in which the line
        // appears.
        if (scale == 1.0f && !mLines[i].IsShown()) mLines[i].SetVisible(true);
    }
}

void TopOutAnimationView::HideLines() {
    for (UI::Quad& line : mLines) line.SetVisible(false);
}

void TopOutAnimationView::Reset() {
    if (IsRegistered()) Unregister();
    HideLines();
    mStep = 0;
}

} // namespace Zazi::RivoriApp
