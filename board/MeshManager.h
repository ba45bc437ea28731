#pragma once
// Everything flat that the board views draw on the 3D side is a fragment of one merged mesh per
// draw layer, drawn with one call when its layer comes up. A graphical object asks for a
// fragment of a small mesh file and from then on moves, scales, rotates, colours, re-textures,
// shows and hides it by rewriting its vertices in place: no vertex operation rebuilds a buffer,
// hidden fragments are parked 20000 pixels to the left, and freed fragment slots are reused.
//
// Vertex operations are valid only once the fragment's layer has been built since it was
// allocated; before that they do nothing.
#include "board/DepthTestedClip.h"
#include "board/FragmentAnimator.h"
#include "runtime/Singleton.h"
#include "runtime/kelvstl/containers.h"

#include <SMaterial.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace irr::scene {
class SMesh;
}
namespace irr::video {
class IVideoDriver;
}
namespace Zazi::Engine3D {
class CMeshExtBuffer;
}

namespace Zazi::RivoriApp {

struct VertexBufferSlot;

// Blend kinds of a layer.
enum LayerBlendKind : int32_t {
    kBlendNone = 0,
    kBlendOpaque = 1,
    kBlendAlpha = 2,
    kBlendAdditive = 3,
    kBlendMultiply = 4,
    kBlendScreen = 5,
};

class MergedMeshInfo {
public:
    MergedMeshInfo() = default;
    MergedMeshInfo(const MergedMeshInfo& other) { *this = other; }
    virtual ~MergedMeshInfo() = default;
    // Copies the drawing set-up and the build's results; the target keeps its own readiness,
    // shown count, buffer pointer and keep-texture flag.
    MergedMeshInfo& operator=(const MergedMeshInfo& other);

    bool mMaterialReady = false;
    irr::video::SMaterial mMaterial;
    int32_t mBlendKind = kBlendNone;
    bool mShaderFlag = false;
    uint32_t mIndexTotal = 0;
    uint32_t mVertexTotal = 0;
    int32_t mShownCount = 0;
    irr::scene::SMesh* mMesh = nullptr;
    Engine3D::CMeshExtBuffer* mBuffer = nullptr;
    bool mDrawable = false;
    bool mKeepTexture = false;
    // The layer-0 texture is someone else's: releasing it does not drop it.
    bool mTextureNotOwned = false;
};

struct AnimationChannel {
    IMeshAnimationEndCallBack* mEndCallback = nullptr;
    bool mActive = false;
    int32_t mMode = 0;
    int32_t mElapsedMs = 0;
    int32_t mFirstFrame = 0;
    int32_t mLastFrame = 0;
    int32_t mCurrentFrame = 0;
};

class RequestedFragmentInfo {
public:
    virtual ~RequestedFragmentInfo() = default;

    int32_t mLayer = -1;
    int32_t mFirstIndex = -1;
    int32_t mFirstVertex = -1;
    uint32_t mIndexCount = 0;
    uint32_t mVertexCount = 0;
    int32_t mX = 0;
    int32_t mY = 0;
    float mRotation = 0.0f;
    float mScaleX = 1.0f;
    float mScaleY = 1.0f;
    int32_t mRed = 255;
    int32_t mGreen = 255;
    int32_t mBlue = 255;
    int32_t mAlpha = 255;
    float mOffsetU = 0.0f;
    float mOffsetV = 0.0f;
    float mScaleU = 1.0f;
    float mScaleV = 1.0f;
    int32_t mRegistrySlot = -1;
    AnimationChannel mPositionChannel;
    AnimationChannel mUvChannel;
    AnimationChannel mColorChannel;
    bool mScaleXByDevice = false;
    bool mScaleYByDevice = false;
    bool mRequestedShown = false;
    bool mBoundsStale = true;
    // Its owner says its picture has no transparent texel (SetFragmentOpaque).
    bool mOpaque = false;
    // The part of it its owner says is opaque (SetFragmentOpaquePart), in shares of its width and
    // height from its left and top; none while empty.
    float mOpaquePart[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    bool HasOpaquePart() const { return mOpaquePart[2] > mOpaquePart[0] && mOpaquePart[3] > mOpaquePart[1]; }
    // The part of a four-corner quad it draws (SetFragmentPart), in shares of its width and
    // height from its left and top.
    float mPartLeft = 0.0f;
    float mPartTop = 0.0f;
    float mPartRight = 1.0f;
    float mPartBottom = 1.0f;
    bool HasPart() const { return mPartLeft != 0.0f || mPartTop != 0.0f || mPartRight != 1.0f || mPartBottom != 1.0f; }
    float mLeft = 0.0f;
    float mRight = 0.0f;
    float mTop = 0.0f;
    float mBottom = 0.0f;
};

// One merged vertex: 2D position in screen pixels, colour bytes, texture coordinates in fixed
// point with 16384 meaning 1.0. The colour bytes are in the order the driver's shaders read
// (`MergedColorOrder`), so they are written and read only through `SetColor` and `Color`.
struct MergedVertex {
    int16_t mX;
    int16_t mY;
    uint8_t mColor[4];
    int16_t mU;
    int16_t mV;

    // The engine colour: alpha in the top byte, then red, green, blue.
    void SetColor(uint32_t argb);
    uint32_t Color() const;
};
static_assert(sizeof(MergedVertex) == 12);

class MeshManager : public GameFoundation::Singleton<MeshManager> {
public:
    static constexpr int32_t kLayerCount = 279;
    static constexpr int32_t kParkOffset = 20000;
    // A fragment whose first vertex lies at or left of this is parked.
    static constexpr int32_t kParkedBelow = -10000;
    static constexpr uint32_t kTexCoordOne = 16384;
    enum Bound : int32_t { kTop = 0, kBottom = 1, kLeft = 2, kRight = 3, kCenterX = 4, kCenterY = 5 };

    MeshManager();
    virtual ~MeshManager();
    MeshManager(const MeshManager&) = delete;
    MeshManager& operator=(const MeshManager&) = delete;

    // Advances the animator; nowMs is not used.
    virtual void Update(uint32_t nowMs, int32_t tickMs);
    virtual void DrawLayer(int32_t layer);

    // Set-up and life cycle.
    void SetLayer(int32_t layer, int32_t blendKind, int32_t depthFunction, bool bilinear, bool shaderFlag);
    int32_t AddFragment(const char* meshPath, int32_t layer, int32_t count, const char* textureName);
    int32_t AllocateFragments(const char* textureName, uint32_t indexCount, uint32_t vertexCount, int32_t layer,
                              int32_t count, int32_t registrySlot);
    // False (first left as it was) at the first fragment without vertices; those before it are
    // removed already.
    bool RemoveFragments(int32_t& first, int32_t count, bool keepBinding);
    void Prepare();
    void Build();
    void ReleaseAll();
    // Loads an atlas's texture as a layer of the blend kind binds it, before any view asks for
    // it: the views then find it in the driver's cache. An atlas the board binds first through a
    // layer of another alpha is loaded anew for it (the texture's format follows that alpha).
    // Answers whether the texture is loaded now.
    bool PreloadAtlasTexture(const char* texturePath, int32_t blendKind);
    void EnableDrawing() { mDrawingEnabled = true; }
    void DisableDrawing() { mDrawingEnabled = false; }
    void ResetDriverState();
    // Each layer's draws once with the set-ups they may draw with (blended and not, with white
    // vertices and not), moved out of sight and under a scissor box that lets no fragment
    // through: the GL driver makes a draw's code at the first draw with its set-up, so the
    // board's first frame then draws with code made before it. Nothing is drawn. Layers the
    // driver draws whole (buffer objects, material animations) are left to their first draw. A
    // call goes on from the layer the last one stopped before, and starts no layer but its
    // first once budgetMs have passed; every layer is prepared once until the layers are
    // released. Answers the draws made.
    int32_t PrepareLayerDraws(int32_t budgetMs);
    bool AreLayerDrawsPrepared() const { return mNextLayerToPrepare >= mLayers.size(); }
    // The same before the views have built the layers: each set-up the set layers draw with,
    // once with each atlas preloaded with the alpha the layer loads its texture with, on a
    // triangle of its own, out of sight as above. A call goes on where the last one stopped and
    // starts no set-up but its first once budgetMs have passed; nothing is drawn once the layers
    // are built (their own draws are prepared then), and the set-ups are made once until the
    // layers are released. Answers the draws made. The call that makes the last set-up also
    // links the still layers' copy program (while they are composed), which the board's first
    // composition would link otherwise.
    int32_t PrepareSetUpsAhead(int32_t budgetMs);
    bool AreSetUpsPreparedAhead() const;
    // While set, the layers drawn with a depth test draw only inside the box: the matrix's
    // pixels, cut by a scissor box instead of a depth mask written around the matrix.
    // The layers the board's pass draws through DrawLayer, by index (true: drawn), for the length
    // of the pass; empty outside it. A layer is drawn without the box of an opaque quad that a
    // later layer of the pass draws over it.
    void SetLayersDrawnInPass(std::vector<bool> drawn) { mDrawnInPass = std::move(drawn); }
    // The layers the pass is about to draw through DrawLayer one after the other, from the
    // covering layer up to the first layer another owner draws: the longest leading run of them
    // that has kept every vertex, index, texture and setting for kStillFrames frames is drawn
    // from one picture, composed of those layers once into a render target the size of the
    // viewport and copied texel for pixel into the window (round the boxes of opaque quads
    // later layers draw over it). The answer is how many of the layers were drawn so (0: none,
    // the pass draws them itself). The picture holds what drawing them into the window gives:
    // the same draws into the same 8-bit channels, composed again when one of them changes.
    int32_t DrawStillLayers(const std::vector<int32_t>& layers);
    // Two frames tell a layer that stands still from one that moves every frame; each frame more
    // draws the still layers one by one at the board's start, when the process makes its peak, and
    // the driver holds the state of each of those draws for every frame of a flush.
    static constexpr int32_t kStillFrames = 2;
    // On by default; off, every layer is drawn each frame, and the picture and what the layers
    // were are kept as they stand for when it is on again.
    void SetStillLayersComposed(bool on);
    // How many layers the last pass drew from the picture, and how often it was composed.
    int32_t GetComposedLayerCount() const;
    uint32_t GetCompositionCount() const;
    void SetDepthTestedScissor(const WindowBox& box) { mDepthTestedScissor = box; mDepthTestedScissorOn = true; }
    void ClearDepthTestedScissor() { mDepthTestedScissorOn = false; }
    FragmentAnimator& GetFragmentAnimator() { return mAnimator; }

    // Geometry and appearance.
    void SetFragmentShown(int32_t index, bool shown);
    bool IsFragmentShown(int32_t index) const;
    void MoveFragment(int32_t index, float x, float y);
    void RotateFragment(int32_t index, float degrees);
    float GetRotation(int32_t index) const;
    // Refused while a stored scale is 0: the vertices cannot be scaled back from a point.
    void ScaleFragment(int32_t index, float scaleX, float scaleY);
    // Rebuilds a four-vertex fragment as a rectangle; the answer is the measured half size.
    void SetFragmentRect(int32_t index, float halfWidth, float halfHeight, float anchorX, float anchorY,
                         float* outHalfWidth = nullptr, float* outHalfHeight = nullptr);
    void SetFragmentColor(int32_t index, int32_t red, int32_t green, int32_t blue, int32_t alpha);
    void SetVertexUv(int32_t index, int32_t vertex, float u, float v);
    void SetFragmentImage(int32_t index, const char* imageName);
    // The fragment shows no picture, only its colour: its texture coordinates all fall on the
    // opaque white block every atlas page keeps at its corner (kSolidBlockTexels wide).
    void SetFragmentSolid(int32_t index);
    static constexpr int32_t kSolidBlockTexels = 4;
    bool HasFragmentImage(int32_t index, const char* imageName) const;
    // The fragment's picture is opaque (its owner knows: a backdrop drawn so). Shown at full
    // alpha, unrotated, over the whole design area, it hides every layer below its own.
    void SetFragmentOpaque(int32_t index, bool opaque);
    // Only a part of the fragment's picture is opaque, the ring of texels filtering reaches round it
    // included: between the shares of its width and height given, from its left and top, as it is
    // drawn. Shown at full alpha and unrotated, that part hides what the layers below draw there.
    // An empty part takes the word back.
    void SetFragmentOpaquePart(int32_t index, float left, float top, float right, float bottom);
    // The highest layer holding such fragments now that together cover the design area, or -1:
    // what the layers below it would draw is covered, and drawing it would only cost its fill.
    int32_t GetCoveringLayer() const;
    // An unrotated four-corner quad draws only the part between the shares of its width and
    // height given (from its left and top), and shows there the very texels the whole quad
    // would: its corners move in, rounded to whole units as every corner is, and its texture
    // coordinates move by the same share. Two parts of one quad laid out alike draw what the
    // whole drew, without the texels between them that show nothing. The part holds through
    // builds, moves and new sizes; it replaces texture coordinates set by hand.
    void SetFragmentPart(int32_t index, float left, float top, float right, float bottom);
    void SetPositionFrame(int32_t index, int32_t frame);
    void SetUvFrame(int32_t index, int32_t frame);
    void SetColorFrame(int32_t index, int32_t frame);
    float GetFragmentBound(int32_t index, int32_t which);
    float GetFragmentHeight(int32_t index) { return GetFragmentBound(index, kBottom) - GetFragmentBound(index, kTop); }
    bool HitTestFragment(int32_t index, int32_t x, int32_t y, float tolerance);
    void SetScaleByDevice(int32_t index, bool scaleX, bool scaleY);

    // Direct vertex access for views that write vertices themselves.
    int32_t GetFragmentLayer(int32_t index) const;
    int32_t GetFirstVertex(int32_t index) const;
    int32_t GetFirstIndex(int32_t index) const;
    // The layer's buffer, marked changed; null when the layer is not built.
    Engine3D::CMeshExtBuffer* GetFragmentBuffer(int32_t index);
    void AddShownFragment(int32_t index);

    // Records, for the animator, the kit's objects and tests; null outside the arrays.
    RequestedFragmentInfo* GetFragment(int32_t index);
    const RequestedFragmentInfo* GetFragment(int32_t index) const;
    MergedMeshInfo* GetLayer(int32_t layer);
    int32_t GetFragmentCount() const { return static_cast<int32_t>(mFragments.size()); }
    int32_t GetLayerCount() const { return static_cast<int32_t>(mLayers.size()); }
    int32_t GetFirstFreeHint() const { return mFirstFreeHint; }
    bool IsUpToDate() const { return mUpToDate; }
    // Grows with every build. A build gives every layer new vertex and index arrays, so whoever
    // keeps pointers into them fetches them again when this has changed.
    uint32_t GetBuildCount() const { return mBuildCount; }
    bool IsLive() const { return mLive; }
    // The registry slot of the fragment, when it has one with vertices.
    const VertexBufferSlot* SlotOf(int32_t index) const;

    // Blend byte of a blend kind: source factor in the low 4 bits, destination in the high 4.
    static uint8_t BlendByte(int32_t blendKind);

private:
    // The fragment's vertices in its built layer, or null when they are not there.
    MergedVertex* VerticesOf(int32_t index);
    const MergedVertex* VerticesOf(int32_t index) const;
    void MarkChanged(int32_t index);
    void ReleaseLayerTexture(MergedMeshInfo& layer);
    void SetLayerTexture(MergedMeshInfo& layer, irr::video::ITexture* texture);
    void BindAtlasTexture(MergedMeshInfo& layer, const char* texturePath);
    void DestroyBuilt();
    void RefreshBounds(int32_t index);
    // The part's edges in whole units from the whole quad's left and top, and its size; false
    // when the fragment draws the whole of itself.
    bool PartEdges(const RequestedFragmentInfo& f, int32_t edges[4], int32_t size[2]) const;
    // Moves the corners of the whole quad just written to its part's edges.
    void CutPositionsToPart(int32_t index);
    // Moves the texture coordinates of the whole quad just written by the part's shares.
    void CutUvsToPart(int32_t index);
    // Whether an opaque solid quad is drawn by clearing its window box to its colour before its
    // layer is drawn (a fill without shading): shown, one colour at full alpha, unrotated, on a
    // layer blended by alpha or not at all and drawn without depth, and nothing drawn before it
    // in its layer reaching into it. The box comes from the driver's transforms now.
    bool DrawsByClearing(int32_t index, WindowBox& box) const;
    // The window boxes of the largest opaque quads, or opaque parts of quads, that later layers of
    // the pass draw over this one's pixels whatever they hold, among those that reach what this
    // layer draws: shown, unrotated, at full alpha, vouched opaque, on a layer blended by alpha or
    // not at all, drawn without depth and without a colour animation. At most kMostHiddenBoxes,
    // the largest first, none more than half inside larger ones; empty when there is none.
    static constexpr size_t kMostHiddenBoxes = 4;
    // With wholeViewport, the boxes are looked for over the whole viewport, not only where this
    // layer reaches: the still layers' picture covers it all.
    std::vector<WindowBox> HiddenByLaterQuads(int32_t layer, bool wholeViewport = false) const;
    // The pixels whose centres a board rectangle holds under the driver's transforms now.
    WindowBox WindowBoxNow(int32_t left, int32_t top, int32_t right, int32_t bottom) const;
    // The driver's viewport in GL window coordinates (x, y from the bottom, width, height).
    void ViewportNow(int32_t viewport[4]) const;
    // Clears, before the layer's draw, the box of each of its quads drawn so, and leaves their
    // triangles out of the draw; the others' triangles are put back.
    void ClearSolidQuads(int32_t layer);
    // Whether the fragment would change no pixel where it is drawn now: parked, or on a layer
    // whose shader takes alpha from the vertices, with every vertex at alpha 0 (blended by
    // alpha) or at colour and alpha 0 (additive). Such a quad costs its fill for nothing.
    bool AddsNothing(const MergedMeshInfo& layer, const RequestedFragmentInfo& f, const MergedVertex* vertices) const;
    // Before the layer's draw, leaves the triangles of each of its fragments that adds nothing
    // out of the draw (its indices all name its first vertex) and puts the others' back. The
    // opaque fragments are the solid quads' clear's to decide.
    void LeaveOutQuadsAddingNothing(int32_t layer);
    // The indices at the head of an alpha-blended layer's buffer drawn only by quads that write
    // their picture as it is: vouched opaque at full alpha on every corner, or drawing nothing
    // (parked, or left out). Over them, blending by alpha mixes in nothing of what lies below, so
    // they are drawn without blending: the same pixels without reading the target. 0 when the
    // head has no such quad that draws, or when the layer is not drawn through the plain path.
    uint32_t OpaqueLeadIndices(int32_t layer) const;
    // Whether the layer's buffer is drawn here triangle by triangle from client memory: not a
    // buffer object, without material animations, of 16-bit triangle indices.
    bool DrawnByTriangles(const MergedMeshInfo& info) const;
    // Gathers into mDrawnIndices, in the buffer's order, the triangles of the layer that may make a
    // fragment (inside the window box, when one is given): none collapsed, none parked, none flat.
    // The answer is how many of the gathered indices come from the buffer's first opaqueLead;
    // white[0] and white[1] say whether every corner of the gathered triangles before and after
    // that point is white at full alpha.
    uint32_t GatherDrawnTriangles(const MergedMeshInfo& info, uint32_t opaqueLead, const WindowBox* band, bool white[2]);
    // Draws the layer's buffer (what falls inside the window box, when one is given, which the
    // scissor cuts to): its opaque lead without blending, then the rest as the material says, in
    // the buffer's order. A draw whose every vertex is white says so in its blend parameter: the
    // renderer leaves their colour out, which multiplies by one.
    void DrawLayerBuffer(MergedMeshInfo& info, uint32_t opaqueLead, const WindowBox* band);
    // Shows a parked fragment for the span of one operation and parks it again afterwards.
    class TemporarilyShown;

    bool mUpToDate = true;
    bool mLive = false;
    uint32_t mBuildCount = 0;
    bool mDrawingEnabled = false;
    size_t mNextLayerToPrepare = 0;
    // The set-ups prepared ahead of the views: a layer of each and the atlas it draws with.
    struct SetUpAhead {
        size_t mLayer;
        kelvstl::string mTexturePath;
    };
    std::optional<std::vector<SetUpAhead>> mSetUpsAhead;
    size_t mNextSetUpAhead = 0;
    bool mDepthTestedScissorOn = false;
    WindowBox mDepthTestedScissor;
    std::vector<bool> mDrawnInPass;
    // The triangles a draw hands the driver, gathered again for each draw.
    std::vector<irr::u16> mDrawnIndices;
    kelvstl::vector<irr::scene::SMesh*> mMeshes;
    kelvstl::vector<Engine3D::CMeshExtBuffer*> mBuffers;
    kelvstl::vector<MergedMeshInfo> mLayers;
    // The atlases preloaded and not bound yet, each with whether it was loaded without alpha.
    std::vector<std::pair<kelvstl::string, bool>> mPreloadedAtlases;
    int32_t mFirstFreeHint = 0;
    kelvstl::vector<RequestedFragmentInfo> mFragments;
    // The fragments marked opaque, each once.
    kelvstl::vector<int32_t> mOpaqueFragments;
    // The fragments with an opaque part, each once.
    kelvstl::vector<int32_t> mOpaquePartFragments;
    // The fragments with a registry slot, layer by layer as the last build placed them: those of
    // layer l are mSlottedByLayer[mSlottedStarts[l]] up to mSlottedStarts[l + 1].
    kelvstl::vector<int32_t> mSlottedByLayer;
    kelvstl::vector<uint32_t> mSlottedStarts;
    FragmentAnimator mAnimator;
    // The still layers' picture and what it was composed of.
    struct StillLayers;
    std::unique_ptr<StillLayers> mStill;
    bool mStillComposed = true;
    // Composes the layers into the picture; false when the render target cannot be had.
    bool ComposeStillLayers(const std::vector<int32_t>& layers, const int32_t port[4]);
    // Lets the picture's render target and program go (with the board's other GL objects).
    void ReleaseStillLayers();
    // The still layers' state, made at first and taken over from the driver it was made for
    // before, whose picture, target and program it forgets.
    StillLayers& TakeStillLayersFor(irr::video::IVideoDriver* driver);
    // The program that copies the picture; false when it does not build here.
    bool MakeCopyProgram();
    // The same for the driver the board draws with now, before any picture is composed.
    void MakeCopyProgramAhead();
    // Draws the picture into the framebuffer bound, round what later layers hide.
    void CopyStillLayers(int32_t lastLayer, const int32_t port[4]);
    // A digest of everything the layer's draw reads; 0 for a layer that is never composed (a
    // material animation changes it by the clock).
    uint64_t StillDigest(int32_t layer) const;
};

} // namespace Zazi::RivoriApp
