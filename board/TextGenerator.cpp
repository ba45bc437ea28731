/*
 * Lays out and draws texts from a fixed pool of mesh slots, grouped into one batch for each layer
 * in use. Init must fill both pools before a mesh can be created. Setters change a slot and mark
 * its batch pending; the new layout is made when the text is measured or fitted, or when
 * RebuildBatch collects the shown meshes. DrawLayer finds the batch of its layer, rebuilds it if
 * pending and draws it; PrepareLayer does the rebuild ahead of the draw. Releasing the last mesh
 * of a batch frees that batch for another layer.
 */
#include "board/TextGenerator.h"

#include "app/DeviceInfo.h"
#include "app/FontManager.h"
#include "app/RuntimeFeatureSet.h"
#include "graphics/OpenGLES20.h"
#include "platform/IDisplay.h"
#include "runtime/ICoreAllocator.h"
#include "text/cache/GlyphCache.h"
#include "text/cache/GlyphMesh.h"
#include "text/layout/LineLayout.h"
#include "text/layout/TextStyle.h"
#include "text/layout/Typesetter.h"

#include <GLES2/gl2.h>

#include <cmath>
#include <cstdlib>

namespace Zazi::RivoriApp {

// One slot of the pool, reused by later texts. mLayout holds the glyphs already shifted to their
// screen position, not relative to mX and mY.
struct TextMeshInfo {
    int32_t mFontStyle = 0;
    int32_t mAlignment = 0;
    int32_t mBatch = -1;
    float mX = 0.0f;
    float mY = 0.0f;
    // Set by LayoutTextMesh: the box width and the height of the laid-out text, from which the
    // alignment shift is computed.
    float mAnchorWidth = 0.0f;
    float mAnchorHeight = 0.0f;
    float mScale = 1.0f;
    bool mInUse = false;
    bool mShown = false;
    Text::LineLayout mLayout{Allocator::GetDefaultAllocator()};
    float mBoxWidth = 0.0f;
    float mBoxHeight = 0.0f;
    kelvstl::string16 mText;
    // The mesh's glyphs within its batch's layout, end excluded. The range holds only while the
    // batch is not pending and the mesh is shown.
    int32_t mFirstGlyph = 0;
    int32_t mEndGlyph = 0;
};

// The combined glyphs of the shown meshes of one layer. mLayout holds copies, so a moved mesh has
// to be shifted here as well or collected again.
struct TextBatchInfo {
    Text::GlyphMesh mDrawBatch;
    Text::LineLayout mLayout{Allocator::GetDefaultAllocator()};
    int32_t mLayer = 0;
    bool mInUse = false;
    // True when the last rebuild found no shown mesh, which lets DrawLayer skip the draw.
    bool mEmpty = true;
    bool mRebuildPending = true;
};

namespace {

constexpr const char* kGlInterfaceName = "Zazi::Graphics::IOpenGLES20";
constexpr const char16_t kEllipsis[] = u"...";
constexpr float kLargeUiScale = 2.0f;
constexpr int32_t kLargeGlyphCache = 1024;
constexpr int32_t kSmallGlyphCache = 512;

// Alignment columns: 1 centre, 2 right; rows: 1 under the first line, 2 its middle.
int32_t ColumnOf(int32_t alignment) { return alignment >= 1 && alignment <= 8 ? alignment % 3 : 0; }
int32_t RowOf(int32_t alignment) { return alignment >= 1 && alignment <= 8 ? alignment / 3 : 0; }

// Column 0 changes nothing, so a left-aligned mesh keeps whatever horizontal alignment its font
// style carries.
void ApplyAlignment(Text::TextStyle& style, int32_t alignment) {
    const int32_t column = ColumnOf(alignment);
    if (column == 1) style.mHAlign = 1;
    if (column == 2) style.mHAlign = 2;
}

// ARGB to the draw batch's byte order: A, B, G, R from the most significant byte.
uint32_t ToBatchColour(uint32_t argb) { return (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFFu) | ((argb & 0xFFu) << 16); }

} // namespace

// The typesetter lives as long as the generator; Shutdown leaves it in place, so Init can run
// again afterwards.
TextGenerator::TextGenerator() : mTypesetter(new Text::Typesetter(Allocator::GetDefaultAllocator())) {}

TextGenerator::~TextGenerator() {
    Shutdown();
    delete mTypesetter;
}

// RuntimeFeatureSet must exist before this runs. The font manager is started before the batches
// ask for the glyph cache.
void TextGenerator::Init(Brasq::IDisplay* display, FontManager* fontManager) {
    mFontManager = fontManager;
    const float uiScale = RuntimeFeatureSet::GetInstance()->mUiScale;
    // Strictly above 2: a scale of exactly 2.0 still gets the cache size of 512.
    const int32_t glyphCacheSize = uiScale > kLargeUiScale ? kLargeGlyphCache : kSmallGlyphCache;
    mDisplay = display;
    if (mFontManager) mFontManager->Init(glyphCacheSize);
    // The board's own frame, which the window shows scaled whatever its size.
    mScreenWidth = DeviceInfo::GetDisplayWidth();
    mScreenHeight = DeviceInfo::GetDisplayHeight();
    mTypesetter->SetAllocator(Allocator::GetDefaultAllocator());
    for (TextMeshInfo*& mesh : mMeshes) {
        // Slots that already exist are kept, so a repeated Init only resets their boxes to the
        // full screen.
        if (!mesh) mesh = new TextMeshInfo();
        mesh->mBoxWidth = static_cast<float>(mScreenWidth);
        mesh->mBoxHeight = static_cast<float>(mScreenHeight);
    }
    for (TextBatchInfo*& batch : mBatches) {
        if (!batch) batch = new TextBatchInfo();
        batch->mDrawBatch.Init(Allocator::GetDefaultAllocator(), Text::GetGlyphCache());
        batch->mDrawBatch.SetUseStyleColors(true);
        batch->mDrawBatch.SetProjection(0.0f, static_cast<float>(mScreenWidth), 0.0f, static_cast<float>(mScreenHeight));
    }
}

// Pointers are nulled as they are freed, so a second call, such as the destructor's, finds nothing
// to do. Handles still held by texts resolve to null in MeshAt from then on.
void TextGenerator::Shutdown() {
    // The layouts hold references to the fonts: they go before the service that owns them.
    for (TextMeshInfo*& mesh : mMeshes) {
        delete mesh;
        mesh = nullptr;
    }
    for (TextBatchInfo*& batch : mBatches) {
        delete batch;
        batch = nullptr;
    }
    if (mFontManager) {
        mFontManager->Shutdown();
        delete mFontManager;
        mFontManager = nullptr;
    }
}

// The common check for handles from outside: out of range, not yet allocated or not in use all
// give null. It cannot tell a stale handle from a new one, so a handle kept after release
// addresses the next text given that slot.
TextMeshInfo* TextGenerator::MeshAt(int32_t handle) const {
    if (handle < 0 || handle >= kMeshCount || !mMeshes[handle] || !mMeshes[handle]->mInUse) return nullptr;
    return mMeshes[handle];
}

// Pending applies to the whole batch: one changed text makes every shown text of its layer be laid
// out again at the next rebuild.
void TextGenerator::MarkForRebuild(const TextMeshInfo& mesh) {
    if (mesh.mBatch >= 0 && mesh.mBatch < kBatchCount && mBatches[mesh.mBatch])
        mBatches[mesh.mBatch]->mRebuildPending = true;
}

// The mesh slot is found before a batch is claimed, so a full pool never leaves a batch in use
// without a mesh.
int32_t TextGenerator::CreateTextMesh(int32_t layer, const char16_t* text, float x, float y, int32_t fontStyle,
                                      int32_t alignment) {
    int32_t handle = -1;
    for (int32_t i = 0; i < kMeshCount && handle < 0; ++i)
        if (mMeshes[i] && !mMeshes[i]->mInUse) handle = i;
    if (handle < 0) return -1;
    int32_t batch = -1;
    // A batch already serving the layer is looked for before a free one is claimed. That keeps at
    // most one batch in use for a layer, which DrawLayer relies on when it takes the first match.
    for (int32_t i = 0; i < kBatchCount && batch < 0; ++i)
        if (mBatches[i]->mInUse && mBatches[i]->mLayer == layer) batch = i;
    for (int32_t i = 0; i < kBatchCount && batch < 0; ++i) {
        if (!mBatches[i]->mInUse) {
            batch = i;
            mBatches[i]->mInUse = true;
            mBatches[i]->mRebuildPending = true;
            mBatches[i]->mLayer = layer;
        }
    }
    // Every batch serves another layer: the mesh stays free rather than pointing nowhere.
    if (batch < 0) return -1;
    TextMeshInfo& mesh = *mMeshes[handle];
    mesh.mBatch = batch;
    mesh.mInUse = true;
    mesh.mShown = false;
    mesh.mFontStyle = fontStyle;
    mesh.mAlignment = alignment;
    // Scale and box are reset because the slot may still carry the values of the text that used it
    // before.
    mesh.mScale = 1.0f;
    mesh.mBoxWidth = static_cast<float>(mScreenWidth);
    mesh.mBoxHeight = static_cast<float>(mScreenHeight);
    mesh.mX = x;
    mesh.mY = y;
    mesh.mText = text ? text : u"";
    MarkForRebuild(mesh);
    return handle;
}

void TextGenerator::SetTextMeshText(int32_t handle, const char16_t* text) {
    TextMeshInfo* mesh = MeshAt(handle);
    if (!mesh) return;
    mesh->mText = text ? text : u"";
    MarkForRebuild(*mesh);
}

void TextGenerator::SetTextMeshVisible(int32_t handle, bool shown) {
    TextMeshInfo* mesh = MeshAt(handle);
    // An unchanged state returns early, which spares the layer a needless rebuild.
    if (!mesh || mesh->mShown == shown) return;
    mesh->mShown = shown;
    MarkForRebuild(*mesh);
}

void TextGenerator::SetTextMeshFont(int32_t handle, int32_t fontStyle) {
    TextMeshInfo* mesh = MeshAt(handle);
    if (!mesh) return;
    mesh->mFontStyle = fontStyle;
    MarkForRebuild(*mesh);
}

void TextGenerator::SetTextMeshScale(int32_t handle, float scale) {
    TextMeshInfo* mesh = MeshAt(handle);
    // The negated test rejects NaN as well as zero and negative scales; the mesh then keeps its
    // current scale.
    if (!mesh || !(scale > 0.0f) || scale == mesh->mScale) return;
    mesh->mScale = scale;
    MarkForRebuild(*mesh);
}

// Works on a copy, so scaling and aligning one mesh never alter the font manager's shared style:
// size 30 at scale 0.8 gives 24 for this mesh alone. An unknown style number falls back to a
// default TextStyle.
Text::TextStyle TextGenerator::MeshStyle(const TextMeshInfo& mesh) {
    Text::TextStyle style;
    if (mFontManager) {
        if (const Text::TextStyle* found = mFontManager->GetStyle(static_cast<uint32_t>(mesh.mFontStyle))) style = *found;
    }
    style.mSize *= mesh.mScale;
    ApplyAlignment(style, mesh.mAlignment);
    return style;
}

// Indexes the slot without a check, so callers must have validated the handle. An empty text ends
// with an empty layout.
void TextGenerator::LayoutTextMesh(int32_t handle) {
    TextMeshInfo& mesh = *mMeshes[handle];
    mesh.mLayout.Clear();
    if (mesh.mText.empty()) return;
    const Text::TextStyle style = MeshStyle(mesh);
    mTypesetter->LayoutText(mesh.mText.c_str(), static_cast<int32_t>(mesh.mText.size()), 0.0f, 0.0f, mesh.mBoxWidth,
                            mesh.mBoxHeight, style, mesh.mLayout, Text::LineLayout::kAppendAll);
    mesh.mAnchorWidth = mesh.mBoxWidth;
    mesh.mAnchorHeight = mesh.mLayout.GetHeight();
    const float w = mesh.mAnchorWidth;
    const float h = mesh.mAnchorHeight;
    const int32_t column = ColumnOf(mesh.mAlignment);
    const int32_t row = RowOf(mesh.mAlignment);
    const float dx = column == 1 ? -w / 2.0f : column == 2 ? -w : 0.0f;
    const float dy = row == 1 ? -h : row == 2 ? -h / 2.0f : 0.0f;
    // The text is laid out from the origin and then shifted so that its alignment point lands on
    // (mX, mY). With alignment 7, a box width of 800, a text height of 40 and the point (100,
    // 200), the shift is -400 and -20: the box starts at (-300, 180) and its middle is at x 100.
    mesh.mLayout.Offset(mesh.mX + dx, mesh.mY + dy, 0, mesh.mLayout.GetGlyphCount());
    // Measuring and fitting come through here too, so even a size query makes the batch pending.
    MarkForRebuild(mesh);
}

void TextGenerator::MoveTextMesh(int32_t handle, float x, float y) {
    TextMeshInfo* mesh = MeshAt(handle);
    if (!mesh) return;
    const float dx = x - mesh->mX;
    const float dy = y - mesh->mY;
    // An ignored move is not stored, so small steps add up: from 10.0, a move to 10.06 is skipped,
    // but a following one to 10.12 is 0.12 away and is applied.
    if (std::fabs(dx) <= 0.1f && std::fabs(dy) <= 0.1f) return;
    mesh->mLayout.Offset(dx, dy, 0, mesh->mLayout.GetGlyphCount());
    mesh->mX = x;
    mesh->mY = y;
    TextBatchInfo* batch = mBatches[mesh->mBatch];
    // With a current batch the copied glyphs are shifted in place, which avoids laying out the
    // whole layer. A pending batch needs no shift, as its rebuild uses the new mX and mY.
    if (!batch->mRebuildPending && mesh->mShown) batch->mLayout.Offset(dx, dy, mesh->mFirstGlyph, mesh->mEndGlyph);
}

void TextGenerator::SetTextMeshBox(int32_t handle, float width, float height) {
    TextMeshInfo* mesh = MeshAt(handle);
    if (!mesh) return;
    // The shortcut holds only while the batch is current. When it is pending the text may have
    // changed, and a height derived from it has to be worked out again.
    if (!mBatches[mesh->mBatch]->mRebuildPending && width == mesh->mBoxWidth && height == mesh->mBoxHeight) return;
    mesh->mBoxWidth = width;
    if (height > 0.0f) {
        mesh->mBoxHeight = height;
    } else {
        Text::TextStyle style = MeshStyle(*mesh);
        Text::TextExtent extent;
        mTypesetter->LayoutLine(extent, mesh->mText.c_str(), static_cast<int32_t>(mesh->mText.size()), &style, width);
        mesh->mBoxHeight = extent.mHeight;
    }
    MarkForRebuild(*mesh);
}

kelvstl::string16 TextGenerator::GetTextMeshText(int32_t handle) {
    TextMeshInfo* mesh = MeshAt(handle);
    return mesh ? mesh->mText : kelvstl::string16();
}

// Reads the last layout as it stands; callers run LayoutTextMesh first.
void TextGenerator::MeasureLaidOut(TextMeshInfo& mesh, float* width, float* height) {
    mesh.mLayout.GetSize(0, width, height);
}

void TextGenerator::SetMeshText(TextMeshInfo& mesh, const kelvstl::string16& text) {
    mesh.mText = text;
    MarkForRebuild(mesh);
}

// Lays the text out once to see whether it fits, then shortens it one character at a time. By
// width it is compared with maxWidth; by height, used for texts of two or more lines, with
// maxHeight. The shortened text replaces the mesh's own, so the full text is not kept here.
bool TextGenerator::FitTextMesh(int32_t handle, float maxWidth, float maxHeight, bool singleLine) {
    TextMeshInfo* mesh = MeshAt(handle);
    if (!mesh) return false;
    LayoutTextMesh(handle);
    float width = 0.0f;
    float height = 0.0f;
    MeasureLaidOut(*mesh, &width, &height);
    const bool widthMode = singleLine || maxHeight == -1.0f || mesh->mLayout.mLineCount < 2;
    kelvstl::string16 working = mesh->mText;
    float limit = maxWidth;
    if (widthMode) {
        // A text exactly as wide as the limit is already cut, while the loop below accepts a
        // shortened text of exactly that width.
        if (width < maxWidth) return false;
    } else {
        // Line starts: glyph 0 and every glyph on another line than the one before it.
        const int32_t glyphs = mesh->mLayout.GetGlyphCount();
        int32_t lines = 0;
        int32_t cutGlyph = -1;
        limit = maxHeight == 0.0f ? mesh->mAnchorHeight : maxHeight;
        const int32_t allowed = mesh->mAnchorHeight > 0.0f ? static_cast<int32_t>(limit / mesh->mAnchorHeight) : 0;
        for (int32_t g = 0; g < glyphs; ++g) {
            // Glyphs on one line share the same pen height, so a change between neighbours marks a
            // new line.
            if (g == 0 || mesh->mLayout.mGlyphLayout[g].mPenY != mesh->mLayout.mGlyphLayout[g - 1].mPenY) {
                if (lines == allowed) cutGlyph = g;
                ++lines;
            }
        }
        if (allowed >= lines) return false;
        const uint32_t lineStart =
            static_cast<uint32_t>(cutGlyph < 0 ? 0 : mesh->mLayout.GetCharIndexForGlyph(cutGlyph));
        // A cut at the very first character keeps the whole text and shortens from its end.
        const size_t keep = static_cast<size_t>(lineStart - 1u);
        // The subtraction is unsigned. A line start of 12 keeps 11 characters; a line start of 0
        // wraps to 4294967295, which is not below the text's length, so nothing is removed here.
        if (keep < working.size()) working.resize(keep);
    }
    for (;;) {
        // One character goes before the first try, since the text is already known not to fit:
        // "Balance" is tried as "Balanc...", then "Balan...". Every try is a full layout, so a
        // long text with a narrow limit costs many.
        if (!working.empty()) working.pop_back();
        SetMeshText(*mesh, working + kEllipsis);
        LayoutTextMesh(handle);
        MeasureLaidOut(*mesh, &width, &height);
        const float measured = widthMode ? width : height;
        // An empty remainder ends the loop even if the dots alone are too large, so the result can
        // still exceed the limit.
        if (measured <= limit || working.empty()) break;
    }
    return true;
}

// Lays the mesh out on each call, so the size reflects every setter called before it.
void TextGenerator::GetTextMeshSize(int32_t handle, float* width, float* height) {
    float w = 0.0f;
    float h = 0.0f;
    if (TextMeshInfo* mesh = MeshAt(handle)) {
        LayoutTextMesh(handle);
        MeasureLaidOut(*mesh, &w, &h);
    }
    if (width) *width = w;
    if (height) *height = h;
}

float TextGenerator::GetTextMeshFontSize(int32_t handle) {
    TextMeshInfo* mesh = MeshAt(handle);
    if (!mesh || !mFontManager) return 0.0f;
    const Text::TextStyle* style = mFontManager->GetStyle(static_cast<uint32_t>(mesh->mFontStyle));
    return style ? style->mSize * mesh->mScale : 0.0f;
}

// The slot becomes free for the next CreateTextMesh, and the batch with it when no other mesh uses
// it.
void TextGenerator::ReleaseTextMesh(int32_t& handle) {
    if (TextMeshInfo* mesh = MeshAt(handle)) {
        const int32_t batch = mesh->mBatch;
        // Must come before mBatch is cleared, because the batch is found through it. Without the
        // mark the released glyphs would stay in the batch and be drawn on.
        MarkForRebuild(*mesh);
        mesh->mBatch = -1;
        mesh->mInUse = false;
        mesh->mShown = false;
        bool held = false;
        // Runs after the mesh's own mInUse was cleared; otherwise it would count itself and the
        // batch would never be freed.
        for (const TextMeshInfo* other : mMeshes) held |= other->mInUse && other->mBatch == batch;
        if (!held) mBatches[batch]->mInUse = false;
    }
    handle = -1;
}

// The layout is collected again only when pending, but the draw batch is built on every call. That
// is how glyphs shifted by MoveTextMesh reach the screen without a rebuild.
bool TextGenerator::RebuildBatch(int32_t index) {
    TextBatchInfo& batch = *mBatches[index];
    if (batch.mRebuildPending) {
        batch.mLayout.Clear();
        batch.mEmpty = true;
        for (int32_t handle = 0; handle < kMeshCount; ++handle) {
            TextMeshInfo& mesh = *mMeshes[handle];
            if (!mesh.mInUse || !mesh.mShown || mesh.mBatch != index) continue;
            LayoutTextMesh(handle);
            mesh.mFirstGlyph = batch.mLayout.GetGlyphCount();
            batch.mLayout.Append(mesh.mLayout, Text::LineLayout::kAppendAll);
            mesh.mEndGlyph = batch.mLayout.GetGlyphCount();
            batch.mEmpty = false;
        }
    }
    if (mDisplay) {
        if (auto* gl = static_cast<Graphics::IOpenGLES20*>(mDisplay->QueryGraphicsInterface(kGlInterfaceName))) {
            // At GL's default alignment of 4, a row of 13 one-byte pixels would be read as 16
            // bytes; 1 makes it read rows without padding.
            gl->glPixelStorei(GL_PACK_ALIGNMENT, 1);
            gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        }
    }
    batch.mDrawBatch.SetLayout(&batch.mLayout);
    batch.mDrawBatch.Build(1.0f);
    // Cleared only at the end, because LayoutTextMesh sets the flag again for the texts it lays
    // out in the loop above.
    batch.mRebuildPending = false;
    return !batch.mEmpty;
}

bool TextGenerator::DrawLayer(int32_t layer, int32_t overrideColour, uint32_t colour) {
    Thread::AutoFutex hold(mDrawLock);
    int32_t index = -1;
    for (int32_t i = 0; i < kBatchCount && index < 0; ++i)
        if (mBatches[i] && mBatches[i]->mInUse && mBatches[i]->mLayer == layer) index = i;
    if (index < 0) return false;
    TextBatchInfo& batch = *mBatches[index];
    if (overrideColour == 1) {
        batch.mDrawBatch.SetUseStyleColors(false);
        batch.mDrawBatch.SetColor(ToBatchColour(colour));
    }
    // The batch can be in use while all its meshes are hidden; then nothing is drawn and the
    // caller is told so.
    if (!RebuildBatch(index)) return false;
    batch.mDrawBatch.Draw();
    return true;
}

// Returns true for a pending batch even if none of its meshes is shown. After it, the layer's draw
// finds the batch current unless a text changes in between.
bool TextGenerator::PrepareLayer(int32_t layer) {
    Thread::AutoFutex hold(mDrawLock);
    for (int32_t i = 0; i < kBatchCount; ++i) {
        if (!mBatches[i] || !mBatches[i]->mInUse || mBatches[i]->mLayer != layer) continue;
        // The first batch of the layer is the one its draw takes.
        if (!mBatches[i]->mRebuildPending) return false;
        RebuildBatch(i);
        return true;
    }
    return false;
}

void TextGenerator::ReleaseAllTextMeshes() {
    for (int32_t handle = 0; handle < kMeshCount; ++handle) {
        // ReleaseTextMesh writes -1 into its argument, so it gets a copy; passing the loop counter
        // would send the loop back to the start.
        int32_t h = handle;
        if (mMeshes[handle] && mMeshes[handle]->mInUse) ReleaseTextMesh(h);
    }
}

int32_t TextGenerator::GetMeshBatch(int32_t handle) const {
    const TextMeshInfo* mesh = MeshAt(handle);
    return mesh ? mesh->mBatch : -1;
}

bool TextGenerator::IsBatchInUse(int32_t batch) const {
    return batch >= 0 && batch < kBatchCount && mBatches[batch] && mBatches[batch]->mInUse;
}

int32_t TextGenerator::GetBatchLayer(int32_t batch) const { return IsBatchInUse(batch) ? mBatches[batch]->mLayer : -1; }

// The layout stays owned by the mesh slot. Its content changes with the next layout or move, and
// the pointer is dead after Shutdown.
const Text::LineLayout* TextGenerator::GetTextMeshLayout(int32_t handle) const {
    const TextMeshInfo* mesh = MeshAt(handle);
    return mesh ? &mesh->mLayout : nullptr;
}

// Counts the glyphs collected by the last rebuild, so changes still pending are not included.
int32_t TextGenerator::GetBatchGlyphCount(int32_t batch) const {
    return IsBatchInUse(batch) ? mBatches[batch]->mLayout.GetGlyphCount() : 0;
}

} // namespace Zazi::RivoriApp
