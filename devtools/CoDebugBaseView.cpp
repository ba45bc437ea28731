/*
 * Drives a tabbed overlay from three lists of entries, for buttons, labels and tabs, that point at
 * widgets owned by the derived view. The lists have to be filled before Init, which makes the
 * pieces; Activate then gives the widgets their pictures, captions, sizes and messages. The flow
 * layout comes after that, because it reads the finished widths and heights, and it passes one
 * shared cursor from call to call. Show and SelectTab compare each entry's tab with the current
 * one to decide what is visible.
 */
#include "devtools/CoDebugBaseView.h"

#include "board/Layout.h"
#include "game/core/EngineMessages.h"

namespace Zazi::RivoriApp {

namespace {

// Only literal distances go through here; sizes read from Layout or from a widget are added as
// they are.
float DebugScale(float designPixels) { return Layout::ApplyContentScale(designPixels); }

constexpr const char* kPanelBase = "popup";
constexpr const char* kButtonBase = "grayButton2Three";
// InitTabButton gives every tab this unlit look, and SelectTab later swaps in the green one for
// the current tab.
constexpr const char* kTabBase = "grayButton2";
constexpr const char* kSelectedTabBase = "greenButton";

} // namespace

CoDebugBaseView::CoDebugBaseView() { SetTouchPriority(kOverlayTouchPriority); }

// The entry keeps the bare pointers to button and caption, so both must stay alive while the entry
// is listed; Activate reads the caption again each time it runs.
void CoDebugBaseView::AddButtonEntry(int32_t tab, UI::TextThreeSliceButton& button, int32_t sizePreset,
                                     const char* caption, int32_t value) {
    mButtonEntries.push_back(DebugButtonEntry{tab, &button, sizePreset, caption, value});
}

void CoDebugBaseView::AddLabelEntry(int32_t tab, UI::Text& label, const char* text) {
    mLabelEntries.push_back(DebugLabelEntry{tab, &label, text});
}

void CoDebugBaseView::AddTabEntry(int32_t tab, UI::TextNineSliceButton& button, const char* caption, int32_t value) {
    mTabEntries.push_back(DebugTabEntry{tab, &button, caption, value});
}

bool CoDebugBaseView::Init() {
    CoBaseView::Init();
    mBackground.InitFromMesh(UI::kAnchorTopLeft, kBackgroundLayer, UI::kFlipNone, nullptr);
    mPanel.CreatePieces(kPanelLayer);
    mHighlight.InitFromMesh(UI::kAnchorBottomCenter, kPanelLayer, UI::kFlipNone, nullptr);
    mShadow.InitFromMesh(UI::kAnchorTopCenter, kPanelLayer, UI::kFlipNone, &mHighlight);
    mCloseButton.InitFromMesh(kButtonLayer, false);
    // Labels are absent here and in Release: they get no pieces at this stage and are set up
    // wholly in Activate.
    for (DebugTabEntry& entry : mTabEntries) entry.mButton->CreatePieces(kButtonLayer, false, false);
    for (DebugButtonEntry& entry : mButtonEntries) entry.mButton->CreatePieces(kButtonLayer, false, false);
    return true;
}

void CoDebugBaseView::InitTabButton(UI::TextNineSliceButton& button, const char* caption, int32_t value) {
    button.Init(caption, kFontStyle, kTabBase, kCaptionTextLayer, UI::kAnchorTopLeft, 0.0f, 0.0f, mButtonMessageId,
                RivoriCore::MakePayloadWord(value), kButtonTouchPriority, false);
    // A tab's touch ends at the tab: the overlay behind it would take it anyway.
    button.SetPassThrough(false);
    button.SetSizeFromLayout(kTabSizePreset);
    button.LayoutLabel();
}

bool CoDebugBaseView::Activate() {
    // A quad without a picture shows its colour alone, sized as the screen.
    mBackground.Init("", UI::kAnchorTopLeft, 0.0f, 0.0f);
    mBackground.SetSize(static_cast<float>(Layout::GetPortraitWidth()), static_cast<float>(Layout::GetPortraitHeight()));
    mBackground.SetColor(0, 0, 0, 180);

    mPanel.Init(kPanelBase, UI::kAnchorTopLeft, 0.0f, 0.0f);
    // The 40 extra units let the panel, once centred by LayoutFrame, reach 20 past each screen
    // edge.
    mPanel.SetSize(DebugScale(40.0f) + static_cast<float>(Layout::GetPortraitWidth()),
                   DebugScale(40.0f) + static_cast<float>(Layout::GetPortraitHeight()));
    mPanel.SetColor(255, 255, 255, 70);

    mHighlight.Init("bevel_hilight.tga", UI::kAnchorTopCenter, 0.0f, 0.0f);
    mHighlight.SetColor(255, 255, 255, 100);
    mShadow.Init("bevel_shadow.tga", UI::kAnchorBottomCenter, 0.0f, 0.0f);
    mShadow.SetColor(255, 255, 255, 100);

    // The message ids are handed to the buttons during activation, so a derived view has to set
    // them earlier; until then both are -1.
    mCloseButton.Init("btn_close.tga", UI::kAnchorTopRight, 0.0f, 0.0f, mCloseMessageId, 0, kButtonTouchPriority);

    for (DebugButtonEntry& entry : mButtonEntries) {
        entry.mButton->Init(entry.mCaption, kFontStyle, kButtonBase, kCaptionTextLayer, UI::kAnchorTopLeft, 0.0f, 0.0f,
                            mButtonMessageId, RivoriCore::MakePayloadWord(entry.mValue), kButtonTouchPriority, false);
        entry.mButton->SetSizeFromLayout(entry.mSizePreset);
        entry.mButton->LayoutLabel();
    }
    for (DebugTabEntry& entry : mTabEntries) InitTabButton(*entry.mButton, entry.mCaption, entry.mValue);
    for (DebugLabelEntry& entry : mLabelEntries)
        entry.mLabel->Init(entry.mText, kFontStyle, kLabelAlignment, kLabelTextLayer, UI::kAnchorTopLeft, 0.0f, 0.0f, false);
    return CoBaseClickableViewIrr::Activate();
}

bool CoDebugBaseView::Deactivate() {
    for (DebugButtonEntry& entry : mButtonEntries) entry.mButton->Release();
    for (DebugLabelEntry& entry : mLabelEntries) entry.mLabel->Release();
    for (DebugTabEntry& entry : mTabEntries) entry.mButton->Release();
    return CoBaseClickableViewIrr::Deactivate();
}

bool CoDebugBaseView::Release() {
    mBackground.Release();
    mPanel.Release();
    mHighlight.Release();
    mShadow.Release();
    mCloseButton.Release();
    for (DebugTabEntry& entry : mTabEntries) entry.mButton->Release();
    for (DebugButtonEntry& entry : mButtonEntries) entry.mButton->Release();
    CoBaseView::Release();
    // Cleared last because the loops above still need the pointers. The derived view must add its
    // entries again before another Init, or only the frame and close button are built.
    mButtonEntries.clear();
    mLabelEntries.clear();
    mTabEntries.clear();
    return false;
}

bool CoDebugBaseView::Show() {
    mBackground.SetVisible(true);
    mPanel.SetVisible(true);
    mHighlight.SetVisible(true);
    mShadow.SetVisible(true);
    mCloseButton.SetVisible(true);
    for (DebugTabEntry& entry : mTabEntries) entry.mButton->SetVisible(true);
    // Hide turned off the content of every tab, so this brings back just the current one. The tab
    // number survives hiding, and the overlay reopens where it was left.
    SelectTab(mCurrentTab);
    return CoBaseViewIrr::Show();
}

bool CoDebugBaseView::Hide() {
    mBackground.SetVisible(false);
    mPanel.SetVisible(false);
    mHighlight.SetVisible(false);
    mShadow.SetVisible(false);
    mCloseButton.SetVisible(false);
    for (DebugTabEntry& entry : mTabEntries) entry.mButton->SetVisible(false);
    for (DebugButtonEntry& entry : mButtonEntries) entry.mButton->SetVisible(false);
    for (DebugLabelEntry& entry : mLabelEntries) entry.mLabel->SetVisible(false);
    return CoBaseView::Hide();
}

void CoDebugBaseView::LayoutFrame() {
    mPanel.SetPosition(Layout::GetCenterXf(), Layout::GetCenterYf());
    // The x offset is negative because the button hangs from the right edge: at scale 1 a width of
    // 60 gives -30 - 20 = -50.
    mCloseButton.SetPosition(-mCloseButton.GetWidth() / 2.0f - DebugScale(20.0f),
                             mCloseButton.GetHeight() / 2.0f + DebugScale(10.0f));
}

// A tab number that no entry carries is accepted and leaves all tabs unlit and all content hidden.
void CoDebugBaseView::SelectTab(int32_t tab) {
    mCurrentTab = tab;
    for (DebugTabEntry& entry : mTabEntries) entry.mButton->SetBaseName(entry.mTab == tab ? kSelectedTabBase : kTabBase);
    RefreshTabVisibility();
}

void CoDebugBaseView::RefreshTabVisibility() {
    for (DebugButtonEntry& entry : mButtonEntries) entry.mButton->SetVisible(entry.mTab == mCurrentTab);
    for (DebugLabelEntry& entry : mLabelEntries) entry.mLabel->SetVisible(entry.mTab == mCurrentTab);
}

// Without this a second layout run would go on counting: after four tabs, the next first tab would
// land in the second row.
void CoDebugBaseView::ResetLayout() {
    mTabButtonCount = 0;
    mCursorX = 0.0f;
    mCursorY = 0.0f;
    mAtLineStart = true;
}

// The cursor height comes from mTabRows, not from the tabs placed so far, so a view can place a
// tab, then its content, then the next tab, and all contents start level. mTabRows is divided by
// four like n, so it must be set beforehand as a number of tabs: 8 gives 66 + 1.5 heights at scale
// 1. mCursorX is left alone, so content has to begin with NewRow or AddLabel.
void CoDebugBaseView::AddTabButton(UI::NineSliceButton& button) {
    const float x = DebugScale(16.0f);
    const float y = DebugScale(60.0f);
    const float width = button.GetWidth();
    const float height = button.GetHeight();
    // For n = 5 the column is 1 and the row is 1, so the button goes to x + 1.5 widths and y + 1
    // height.
    const int32_t n = mTabButtonCount;
    // Four tab buttons to a row.
    button.SetPosition(x + width * (static_cast<float>(n % 4) + 0.5f), y + height * static_cast<float>(n / 4));
    mHighlight.SetSize(mPanel.GetWidth() + 2.0f * DebugScale(22.0f), mHighlight.GetHeight());
    mHighlight.SetPosition(0.0f, y + DebugScale(5.0f));
    mShadow.SetSize(mHighlight.GetWidth(), mShadow.GetHeight());
    // The shadow was tied to the highlight in Init and gets no position of its own here, so it is
    // refreshed once the highlight has been sized and moved.
    mShadow.RefreshPosition();
    // Every tab's content starts below the last row of tabs.
    mCursorY = DebugScale(66.0f) + height * static_cast<float>(mTabRows / 4) - height / 2.0f;
    mAtLineStart = true;
    ++mTabButtonCount;
}

// mCursorY is the centre line of a row. With a height of 40 at scale 1, a row following buttons
// moves down 20 + 20 + 4 = 44, and one at a line start 20 + 10 = 30. Only the new button's height
// counts, even if the row above was taller.
void CoDebugBaseView::NewRow(UI::ThreeSliceButton& button) {
    const float height = button.GetHeight();
    mCursorY += height / 2.0f;
    mCursorX = DebugScale(15.0f);
    mCursorY += mAtLineStart ? DebugScale(10.0f) : height / 2.0f + DebugScale(4.0f);
    mAtLineStart = true;
    AddButton(button);
}

// Between calls mCursorX is the right edge of the last button. From 15, widths of 100 and 60 at
// scale 1 give centres 65 and 149, the second after a gap of 4.
void CoDebugBaseView::AddButton(UI::ThreeSliceButton& button) {
    if (!mAtLineStart) mCursorX += DebugScale(4.0f);
    const float width = button.GetWidth();
    mCursorX += width / 2.0f;
    button.SetPosition(mCursorX, mCursorY);
    mCursorX += width / 2.0f;
    mAtLineStart = false;
}

void CoDebugBaseView::AddLabel(UI::Text& label) {
    mCursorX = DebugScale(15.0f);
    mCursorY += DebugScale(32.0f);
    // A label moves down 32 + 2 = 34 after a row of buttons, but 32 - 15 = 17 at a line start,
    // which keeps consecutive labels close together.
    mCursorY += mAtLineStart ? -DebugScale(15.0f) : DebugScale(2.0f);
    label.SetPosition(mCursorX, mCursorY);
    mAtLineStart = true;
}

// Marking a line start also changes the next step: after buttons 40 high, a space of 20 and then
// NewRow move down 20 + 30 = 50 at scale 1, not 20 + 44.
void CoDebugBaseView::AddSpace(int32_t pixels) {
    mCursorY += DebugScale(static_cast<float>(pixels));
    mAtLineStart = true;
}

} // namespace Zazi::RivoriApp
