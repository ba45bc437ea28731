#pragma once
// One-touch play on the board: one ghost view per offered placement, and the touches that pick
// one. A press near a ghost selects it and hides the others; a release confirms it; a press far
// from every ghost, or a release of a ghost dragged off the board, asks the engine for other
// placements; a drag sideways asks for the best placement in each column the finger enters.
#include "board/CoBaseClickableViewIrr.h"

#include <cstdint>

namespace Zazi::VududaDezor {
class FervoEngine;
}

namespace Zazi::RivoriApp {

class CoClickableGhostView;
class MatrixViewManager;

class CoGhostChoicesView : public CoBaseClickableViewIrr {
public:
    // A drag starts past this many UI-scaled pixels sideways from the press.
    static constexpr int32_t kDragStart = 20;
    // A column counts once the finger is this far inside it.
    static constexpr int32_t kColumnMargin = 4;
    // A finger up to this many pixels outside the matrix still points at its edge column.
    static constexpr int32_t kEdgeSnap = 15;

    CoGhostChoicesView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager);
    ~CoGhostChoicesView() override;

    // One ghost view per choice slot of the designer's choice count.
    void BuildView() override;
    bool Activate() override;
    bool Deactivate() override;
    // Leaves the matrix's observers, which the builder joined it to.
    bool Release() override;
    bool HandleMessage(unsigned int id, void* data) override;
    bool WantsOpenedHook() override { return false; }

    // The touches go straight to the press, drag and release below: a release is not a click
    // on the pressed point, and must not test the press again.
    bool HitTest(int32_t, int32_t) override { return false; }
    bool OnPointerDown(int32_t x, int32_t y) override;
    bool OnPointerMove(int32_t x, int32_t y) override;
    bool OnPointerUp(int32_t x, int32_t y) override;
    bool OnPointerCancel(int32_t x, int32_t y) override;
    void OnClick() override {}

    bool PressAt(int32_t x, int32_t y);
    // True when the release was taken (a choice, a cycle request or a miss report).
    bool ReleaseAt(int32_t x, int32_t y);
    void DragTo(int32_t x, int32_t y);

    // A key's pick (the keyboard's digits and space in one-touch play, sent as kMsgGhostChoose):
    // `number` counts the ghosts a tap would take, in their slots' order, from 0 (the key 1; the
    // key 0 is 9), and kLastKeyNumber is the last of them (space). The ghosts a tap would not take
    // (a tutorial's prompt or its one open placement, the choices switched off, a hidden, dimmed or
    // outshone ghost, the pick already made) have no number: whatever holds the touches holds the
    // keys too. True when the choice went to the engine.
    static constexpr int32_t kLastKeyNumber = -1;
    bool ChooseByKey(int32_t number);
    // The key number of the ghost in `slot` as the keys take it now; -1 when no key takes it. Each
    // ghost draws its digit from it, so that the digit shown is the key that places it.
    int32_t KeyNumberOf(int32_t slot);
    // Numbers the ghosts for their digits before they draw.
    void Tick(uint32_t nowMs, int32_t tickMs) override;
    int32_t GetGhostCount() const;
    CoClickableGhostView* GetGhost(int32_t index) const;
    int32_t GetSelectedGhost() const { return mSelectedGhost; }
    int32_t GetTouchedColumn() const { return mTouchedColumn; }
    bool IsTargeting() const { return mTargeting; }
    bool CanChoose() const { return mCanChoose; }
    bool AreChoicesEnabled() const { return mChoicesEnabled; }

private:
    void Subscribe(bool on);
    int32_t ColumnAt(int32_t x) const;
    int32_t RowAt(int32_t y) const;
    // The selected ghost stays; every other live one goes and may not be chosen.
    void HideOthers();
    // Whether a key (or a tap) would take the ghost now, the view's own holds aside.
    bool TakesKey(const CoClickableGhostView& ghost) const;
    bool KeysHeld();

    VududaDezor::FervoEngine* mEngine;
    MatrixViewManager* mManager;
    int32_t mSelectedGhost = -1;
    int32_t mTouchedColumn = 0;
    int32_t mTouchedRow = 0;
    bool mTargeting = false;
    int32_t mPressX = -1;
    int32_t mPressY = -1;
    bool mDragging = false;
    bool mCanChoose = false;
    bool mChoicesEnabled = true;
    bool mSubscribed = false;
    bool mHolding = false;
    bool mTargetingFollowsEffects = true;
};

} // namespace Zazi::RivoriApp
