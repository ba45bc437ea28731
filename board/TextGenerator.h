#pragma once
// Every text the board views show on the 3D side is a text mesh held here, addressed by a small
// handle. Texts are laid out in a style of the font manager; all shown texts of one draw layer
// are collected into one batch and drawn with one draw per glyph page when the layer's turn
// comes. Coordinates are screen pixels from the top left, y downwards, as the fragments'.
// Main thread only; DrawLayer holds the recursive draw lock for its run.
#include "runtime/Futex.h"
#include "runtime/Singleton.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::Brasq {
class IDisplay;
}
namespace Zazi::Text {
class LineLayout;
class Typesetter;
struct TextStyle;
}

namespace Zazi::RivoriApp {

class FontManager;
struct TextMeshInfo;
struct TextBatchInfo;

class TextGenerator : public GameFoundation::Singleton<TextGenerator> {
public:
    static constexpr int32_t kMeshCount = 512;
    static constexpr int32_t kBatchCount = 32;

    TextGenerator();
    virtual ~TextGenerator();
    TextGenerator(const TextGenerator&) = delete;
    TextGenerator& operator=(const TextGenerator&) = delete;

    // Takes ownership of the font manager and starts it with a glyph cache that suits the
    // screen class. A null display (headless runs) takes the published display size.
    void Init(Brasq::IDisplay* display, FontManager* fontManager);
    // Stops and frees the font manager, the meshes and the batches.
    void Shutdown();

    // -1 when all meshes are in use or every batch serves another layer; the mesh is hidden.
    int32_t CreateTextMesh(int32_t layer, const char16_t* text, float x, float y, int32_t fontStyle, int32_t alignment);
    void SetTextMeshText(int32_t handle, const char16_t* text);
    void SetTextMeshVisible(int32_t handle, bool shown);
    void SetTextMeshFont(int32_t handle, int32_t fontStyle);
    // Lays the mesh out in its style at that share of the style's size (1 when made).
    void SetTextMeshScale(int32_t handle, float scale);
    // Shifts the laid-out glyphs; moves of 0.1 pixel or less on both axes are ignored.
    void MoveTextMesh(int32_t handle, float x, float y);
    // A height of 0 or less takes the height of the text laid out in that width.
    void SetTextMeshBox(int32_t handle, float width, float height);
    kelvstl::string16 GetTextMeshText(int32_t handle);
    // Cuts the text and appends "..." until it fits; true when it was cut.
    bool FitTextMesh(int32_t handle, float maxWidth, float maxHeight, bool singleLine);
    // (0, 0) for a handle that is not a mesh in use.
    void GetTextMeshSize(int32_t handle, float* width, float* height);
    // The pixel size the mesh is laid out at: its style's, at the mesh's scale.
    float GetTextMeshFontSize(int32_t handle);
    // The handle becomes -1 in every case.
    void ReleaseTextMesh(int32_t& handle);
    // True when something was drawn. overrideColour 1 draws every glyph in colour (ARGB).
    bool DrawLayer(int32_t layer, int32_t overrideColour, uint32_t colour);
    // Lays out the layer's changed texts and puts the glyphs they newly need on their pages now,
    // before a pass draws anything: the layer's draw then writes no page. Writing a page that
    // draws of the pass so far read holds the caller until the rasteriser has finished them.
    // True when the layer had changed texts.
    bool PrepareLayer(int32_t layer);
    void ReleaseAllTextMeshes();

    bool IsInitialized() const { return mMeshes[0] != nullptr; }
    // -1 for a handle that is not a mesh in use.
    int32_t GetMeshBatch(int32_t handle) const;
    bool IsBatchInUse(int32_t batch) const;
    int32_t GetBatchLayer(int32_t batch) const;
    int32_t GetBatchGlyphCount(int32_t batch) const;
    // The mesh's glyphs as last laid out, on the screen; null for a handle not in use.
    const Text::LineLayout* GetTextMeshLayout(int32_t handle) const;
    uint32_t GetScreenWidth() const { return mScreenWidth; }
    uint32_t GetScreenHeight() const { return mScreenHeight; }

private:
    TextMeshInfo* MeshAt(int32_t handle) const;
    void LayoutTextMesh(int32_t handle);
    void MarkForRebuild(const TextMeshInfo& mesh);
    Text::TextStyle MeshStyle(const TextMeshInfo& mesh);
    bool RebuildBatch(int32_t batch);
    void MeasureLaidOut(TextMeshInfo& mesh, float* width, float* height);
    void SetMeshText(TextMeshInfo& mesh, const kelvstl::string16& text);

    Text::Typesetter* mTypesetter;
    Brasq::IDisplay* mDisplay = nullptr;
    TextBatchInfo* mBatches[kBatchCount] = {};
    TextMeshInfo* mMeshes[kMeshCount] = {};
    FontManager* mFontManager = nullptr;
    uint32_t mScreenWidth = 0;
    uint32_t mScreenHeight = 0;
    Thread::Futex mDrawLock;
};

} // namespace Zazi::RivoriApp
