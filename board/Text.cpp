/*
 * Keeps the content, style, place and fitting limits of a text, and passes them to the shared
 * TextGenerator while a mesh is held. Setters store their values and then call Rebuild or
 * PlaceMesh, which return at once without a mesh, so a hidden text can be set up in advance and
 * ApplyVisibility sends the stored state when it is shown. Rebuild sends the text, shrinks it and
 * then cuts it, in that order. The measured size is cached until MarkStale drops it, and the size
 * getters refill it through Measure.
 */
#include "board/Text.h"

#include "app/AssetMisses.h"
#include "app/TextConversion.h"
#include "board/Layout.h"
#include "board/TextGenerator.h"
#include "data/strings/StringManager.h"

#include <algorithm>
#include <cstring>

namespace Zazi::RivoriApp::UI {

namespace {

TextGenerator& Generator() { return *TextGenerator::GetInstance(); }

constexpr int32_t kShrinkSteps = 4;
constexpr float kLeastShrinkStep = 0.98f;

// Null gives an empty text. An id with no string manager to look it up in is returned as its own
// text, so the id itself shows.
kelvstl::string16 ResolveText(const char* idOrText, bool isLiteral) {
    if (!idOrText) return kelvstl::string16();
    if (isLiteral) return Utf8ToWide(idOrText, idOrText + std::strlen(idOrText));
    const StringPackager::StringManager* strings = StringPackager::StringManager::GetInstance();
    if (!strings) return Utf8ToWide(idOrText, idOrText + std::strlen(idOrText));
    AssetMisses::CheckStringId(idOrText);
    return strings->GetStringWide(kelvstl::string(idOrText));
}

} // namespace

Text::~Text() { Release(); }

// Alignment and layer are only stored here; they reach the generator when CreateMesh makes the
// next mesh. Until an Init has set mInitialised, ApplyVisibility makes no mesh.
void Text::Init(const char16_t* text, int32_t fontStyle, int32_t alignment, int32_t layer, int32_t anchor, float x,
                float y, uint8_t option) {
    mInitialised = true;
    mAlignment = alignment;
    mLayer = layer;
    mAnchor = anchor;
    if (fontStyle != mFontStyle) {
        mFontStyle = fontStyle;
        if (mMeshHandle >= 0) Generator().SetTextMeshFont(mMeshHandle, fontStyle);
        Rebuild();
    }
    if (text) {
        mFitFlag = false;
        if (option != mOption) {
            mOption = option;
            Rebuild();
        }
        mText = text;
        Rebuild();
        MarkStale();
    }
    SetPosition(x, y);
    MarkStale();
}

// The resolved text is never null here, so unlike the other Init this one replaces the current
// text each time.
void Text::Init(const char* idOrText, int32_t fontStyle, int32_t alignment, int32_t layer, int32_t anchor, float x,
                float y, bool isLiteral) {
    const kelvstl::string16 text = ResolveText(idOrText, isLiteral);
    Init(text.c_str(), fontStyle, alignment, layer, anchor, x, y, 1);
}

void Text::SetText(const char16_t* text, uint8_t option, float maxWidth, bool fitFlag) {
    if (maxWidth != -1.0f) mMaxWidth = maxWidth;
    mFitFlag = fitFlag;
    if (option != mOption) {
        mOption = option;
        Rebuild();
    }
    mText = text ? text : u"";
    Rebuild();
    MarkStale();
}

void Text::SetText(const char* idOrText, bool isLiteral, float maxWidth) {
    const kelvstl::string16 text = ResolveText(idOrText, isLiteral);
    if (maxWidth != -1.0f) mMaxWidth = maxWidth;
    mFitFlag = false;
    if (mOption != 1) {
        mOption = 1;
        Rebuild();
    }
    mText = text;
    Rebuild();
    MarkStale();
}

void Text::SetOption(uint8_t option) {
    if (option == mOption) return;
    mOption = option;
    Rebuild();
}

void Text::SetBox(float width, float height) {
    mBoxInForce = width != static_cast<float>(Layout::GetPortraitWidth());
    mBoxWidth = width;
    mBoxHeight = height;
    if (mMeshHandle >= 0 && mBoxInForce) Generator().SetTextMeshBox(mMeshHandle, width, height);
    MarkStale();
    mTruncated = false;
    Rebuild();
}

// A mesh exists only between showing and hiding. Showing asks for a new mesh, which the generator
// creates hidden; hiding gives it back.
void Text::ApplyVisibility(bool visible) {
    if (visible != mVisible && mInitialised) {
        if (visible) {
            CreateMesh();
            Rebuild();
            RefreshPosition();
            MarkStale();
        } else if (mMeshHandle >= 0) {
            Generator().ReleaseTextMesh(mMeshHandle);
        }
        mVisible = visible;
    }
    // Releasing has set the handle to -1, so this reaches the generator only for a mesh still
    // held, and it is what makes a newly created one appear.
    if (mMeshHandle >= 0) Generator().SetTextMeshVisible(mMeshHandle, visible);
}

// The mesh starts empty at (0, 0). The box goes in before Rebuild because wrapping changes the
// size that shrinking and cutting work from. If the generator has no mesh to give, the handle
// stays -1 and the later steps do nothing.
void Text::CreateMesh() {
    if (mMeshHandle >= 0) Generator().ReleaseTextMesh(mMeshHandle);
    mMeshHandle = Generator().CreateTextMesh(mLayer, u"", 0.0f, 0.0f, mFontStyle, mAlignment);
    if (mMeshHandle >= 0 && mBoxInForce) Generator().SetTextMeshBox(mMeshHandle, mBoxWidth, mBoxHeight);
    Rebuild();
    PlaceMesh();
}

void Text::PlaceMesh() {
    if (mMeshHandle < 0) return;
    UpdateBasePoint();
    Generator().MoveTextMesh(mMeshHandle, mBaseX + mLocalX, mBaseY + mLocalY);
}

void Text::SetShrinkWidth(float width) {
    // The negated form of the test also turns a NaN width into 0, which Shrink and Rebuild read as
    // no shrinking.
    mShrinkWidth = width > 0.0f ? width : 0.0f;
    Rebuild();
    MarkStale();
}

void Text::Rebuild() {
    if (mMeshHandle < 0) return;
    Generator().SetTextMeshText(mMeshHandle, mText.c_str());
    Shrink();
    // What shrinking could not bring inside its width is cut there, as a maximum width cuts.
    float maxWidth = mMaxWidth;
    // The tighter positive limit wins: a maximum of 300 with a shrink width of 200 cuts at 200,
    // and so does a maximum of -1 with 200. With neither positive there is no cut.
    if (mShrinkWidth > 0.0f && (!(maxWidth > 0.0f) || mShrinkWidth < maxWidth)) maxWidth = mShrinkWidth;
    if (!(maxWidth > 0.0f)) {
        mTruncated = false;
        return;
    }
    mTruncated = Generator().FitTextMesh(mMeshHandle, maxWidth, mBoxHeight, mFitFlag);
    // The cut text replaces the stored one, so GetText returns it with its dots and later rebuilds
    // start from it.
    if (mTruncated) mText = Generator().GetTextMeshText(mMeshHandle);
}

void Text::Shrink() {
    // Each run starts again from full size; otherwise repeated rebuilds would multiply the scales
    // and the text would keep getting smaller.
    mShrinkScale = 1.0f;
    Generator().SetTextMeshScale(mMeshHandle, 1.0f);
    if (!(mShrinkWidth > 0.0f)) return;
    float width = 0.0f;
    float height = 0.0f;
    Generator().GetTextMeshSize(mMeshHandle, &width, &height);
    // Glyphs keep whole-pixel advances, so a width does not follow the size exactly: a few
    // steps in proportion, each from the width last laid out, close on the frame. A text
    // exactly as wide as the frame counts as too wide, as the cut below counts it.
    for (int32_t step = 0; step < kShrinkSteps && width >= mShrinkWidth; ++step) {
        // With a frame of 200 and a width of 250 the scale becomes 0.8. If that lays out at 202,
        // the ratio 0.99 is too timid and 0.98 is used, giving 0.784. The loop condition keeps
        // width at or above a positive frame, so the division never meets zero.
        mShrinkScale *= std::min(mShrinkWidth / width, kLeastShrinkStep);
        Generator().SetTextMeshScale(mMeshHandle, mShrinkScale);
        Generator().GetTextMeshSize(mMeshHandle, &width, &height);
    }
}

// A hidden text borrows a mesh through CreateMesh, which also shrinks and cuts, so the size
// returned is the fitted one.
void Text::Measure(bool invalidateOnly) {
    if (invalidateOnly) {
        mMeasuredWidth = 0.0f;
        mMeasuredHeight = 0.0f;
        mMeasured = false;
        return;
    }
    if (mMeasured) return;
    const bool held = mMeshHandle >= 0;
    if (!held) CreateMesh();
    if (mMeshHandle < 0) {
        // No mesh to be had: nothing measured, and the next query tries again.
        mMeasuredWidth = 0.0f;
        mMeasuredHeight = 0.0f;
        return;
    }
    // CreateMesh sent the box while the mesh was still empty. Sent again with the text in place, a
    // box height of 0 or less is taken from the real text.
    if (mBoxInForce) Generator().SetTextMeshBox(mMeshHandle, mBoxWidth, mBoxHeight);
    Generator().GetTextMeshSize(mMeshHandle, &mMeasuredWidth, &mMeasuredHeight);
    mFontSize = Generator().GetTextMeshFontSize(mMeshHandle);
    mMeasured = true;
    if (!held) Generator().ReleaseTextMesh(mMeshHandle);
}

void Text::Release() {
    // A text may be destroyed after the generator is gone; then only its handle is dropped.
    if (mMeshHandle >= 0 && TextGenerator::HasInstance()) Generator().ReleaseTextMesh(mMeshHandle);
    mMeshHandle = -1;
}

void Text::GetSize(float* width, float* height) {
    if (mMeasuredWidth == 0.0f && mMeasuredHeight == 0.0f) Measure(false);
    if (width) *width = mMeasuredWidth;
    if (height) *height = mMeasuredHeight;
}

float Text::GetWidth() {
    Measure(false);
    return mMeasuredWidth;
}

float Text::GetHeight() {
    Measure(false);
    return mMeasuredHeight;
}

float Text::GetFontSize() {
    Measure(false);
    return mFontSize;
}

void Text::SetPosition(float x, float y) {
    mLocalX = x;
    mLocalY = y;
    PlaceMesh();
}

void Text::SetPosition(int32_t anchor, float x, float y) {
    mAnchor = anchor;
    SetPosition(x, y);
}

void Text::RefreshPosition() {
    // PlaceMesh returns before updating the base point when no mesh is held, so it is updated here
    // to keep GetX and GetY right for hidden texts.
    UpdateBasePoint();
    SetPosition(mLocalX, mLocalY);
}

void Text::GetTopLeft(float* x, float* y) {
    *x = GetX();
    *y = GetY();
    // Columns are left, centre, right and rows are top, bottom, middle; codes outside 0 to 8 count
    // as 0. Alignment 7 is column 1, row 2: a 40 by 20 text placed at (100, 50) has its top left
    // at (80, 40).
    const int32_t code = mAlignment >= 0 && mAlignment <= 8 ? mAlignment : 0;
    const int32_t column = code % 3;
    const int32_t row = code / 3;
    if (column == 1) *x -= GetWidth() / 2.0f;
    if (column == 2) *x -= GetWidth();
    if (row == 1) *y -= GetHeight();
    if (row == 2) *y -= GetHeight() / 2.0f;
}

} // namespace Zazi::RivoriApp::UI
