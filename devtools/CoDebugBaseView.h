#pragma once
// The base of the developer overlays drawn by the game scene's own view kit: a full-screen panel
// over a dimmed board that takes every touch while it is open, a close button, a row of tab
// buttons and, per tab, a flow layout of text buttons and labels. Each button sends one game
// message (the button message id) with its action value as the payload word; the close button
// sends the close message id. The derived overlay decides which buttons exist and what their
// values do. Main thread only.
#include "board/Button.h"
#include "board/CoBaseClickableViewIrr.h"
#include "board/NineSlice.h"
#include "board/NineSliceButton.h"
#include "board/Quad.h"
#include "board/Text.h"
#include "board/ThreeSliceButton.h"
#include "runtime/kelvstl/containers.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class CoDebugBaseView : public CoBaseClickableViewIrr {
public:
    // The kit's draw layers of the overlay (above every board layer, in the menus' atlas) and
    // its text layers: white labels, dark captions on the buttons.
    static constexpr int32_t kBackgroundLayer = 267;
    static constexpr int32_t kPanelLayer = 268;
    static constexpr int32_t kButtonLayer = 269;
    static constexpr int32_t kLabelTextLayer = 270;
    static constexpr int32_t kCaptionTextLayer = 271;
    static constexpr int32_t kFontStyle = 106;
    static constexpr int32_t kLabelAlignment = 6;
    static constexpr int32_t kTabSizePreset = 36;
    // Ahead of every board button and the game's touch controllers: the open overlay takes every
    // touch, its own buttons first.
    static constexpr int32_t kOverlayTouchPriority = 1;
    static constexpr int32_t kButtonTouchPriority = 0;

    // One button of a tab: the button is the derived view's member (not owned).
    struct DebugButtonEntry {
        int32_t mTab = 0;
        UI::TextThreeSliceButton* mButton = nullptr;
        int32_t mSizePreset = 0;
        const char* mCaption = nullptr;
        int32_t mValue = 0;
    };
    struct DebugLabelEntry {
        int32_t mTab = 0;
        UI::Text* mLabel = nullptr;
        const char* mText = nullptr;
    };
    // A tab button the base builds itself (a derived view may build its tabs and leave this empty).
    struct DebugTabEntry {
        int32_t mTab = 0;
        UI::TextNineSliceButton* mButton = nullptr;
        const char* mCaption = nullptr;
        int32_t mValue = 0;
    };

    CoDebugBaseView();
    ~CoDebugBaseView() override = default;

    // Makes the pieces of every visual object in its layer.
    bool Init() override;
    // Builds the objects (pictures, captions, sizes, messages) and joins the touch listener.
    bool Activate() override;
    bool Deactivate() override;
    // Gives the pieces back, then frees every entry.
    bool Release() override;
    // The frame and the tab buttons, then the current tab's content.
    bool Show() override;
    // Everything hidden, the entries too.
    bool Hide() override;
    // The open overlay answers every point: nothing reaches the board behind it.
    bool HitTest(int32_t, int32_t) override { return true; }
    void OnClick() override {}
    const char* GetName() const { return "CoDebugBaseView"; }

    virtual bool IsDebugOverlay() { return true; }
    // The panel at the screen's centre and the close button at the top right.
    virtual void LayoutFrame();
    // Keeps the tab, lights its tab button and shows its content alone.
    virtual void SelectTab(int32_t tab);
    // Each entry's object is visible exactly when its tab is the current one.
    virtual void RefreshTabVisibility();
    // The flow layout, called by the derived view in display order after the tab count is set.
    virtual void AddTabButton(UI::NineSliceButton& button);
    virtual void AddLabel(UI::Text& label);
    virtual void NewRow(UI::ThreeSliceButton& button);
    virtual void AddButton(UI::ThreeSliceButton& button);
    virtual void AddSpace(int32_t pixels);

    int32_t GetCurrentTab() const { return mCurrentTab; }
    float GetCursorX() const { return mCursorX; }
    float GetCursorY() const { return mCursorY; }
    bool IsAtLineStart() const { return mAtLineStart; }
    int32_t GetButtonMessageId() const { return mButtonMessageId; }
    int32_t GetCloseMessageId() const { return mCloseMessageId; }
    const kelvstl::vector<DebugButtonEntry>& GetButtonEntries() const { return mButtonEntries; }
    const kelvstl::vector<DebugLabelEntry>& GetLabelEntries() const { return mLabelEntries; }
    UI::Button& GetCloseButton() { return mCloseButton; }
    UI::NineSlice& GetPanel() { return mPanel; }

protected:
    void AddButtonEntry(int32_t tab, UI::TextThreeSliceButton& button, int32_t sizePreset, const char* caption,
                        int32_t value);
    void AddLabelEntry(int32_t tab, UI::Text& label, const char* text);
    void AddTabEntry(int32_t tab, UI::TextNineSliceButton& button, const char* caption, int32_t value);
    // The flow layout starts again from the top (a layout is run once per activation).
    void ResetLayout();
    void SetTabRows(int32_t rows) { mTabRows = rows; }
    void SetButtonMessageId(int32_t id) { mButtonMessageId = id; }
    void SetCloseMessageId(int32_t id) { mCloseMessageId = id; }
    // The kit's one way to set up a tab button (nine-slice, centred caption, the tab size).
    void InitTabButton(UI::TextNineSliceButton& button, const char* caption, int32_t value);

private:
    UI::Quad mBackground;
    UI::NineSlice mPanel;
    UI::Quad mHighlight;
    UI::Quad mShadow;
    UI::Button mCloseButton;
    int32_t mCurrentTab = 0;
    kelvstl::vector<DebugButtonEntry> mButtonEntries;
    kelvstl::vector<DebugLabelEntry> mLabelEntries;
    kelvstl::vector<DebugTabEntry> mTabEntries;
    int32_t mTabButtonCount = 0;
    int32_t mTabRows = 0;
    float mCursorX = 0.0f;
    float mCursorY = 0.0f;
    bool mAtLineStart = true;
    int32_t mButtonMessageId = -1;
    int32_t mCloseMessageId = -1;
};

} // namespace Zazi::RivoriApp
