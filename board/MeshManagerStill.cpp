// The still layers' picture: the leading layers of the board's pass that stay as they are (the
// backdrop with its rays and bars, the grid) are drawn once into a render target and copied from
// there, so that a frame fills their pixels once instead of once for each layer over the other.
#include "board/MeshManager.h"

#include "board/BoardEngine.h"
#include "engine3d/device/EngineGlobals.h"
#include "engine3d/scene/CMeshExtBuffer.h"
#include "engine3d/scene/MaterialAnimations.h"
#include "engine3d/video/IVideoDriverExt.h"
#include "graphics/IOpenGLES20.h"
#include "graphics/ScissorBands.h"

#include <IVideoDriver.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace Zazi::RivoriApp {

namespace {

constexpr uint32_t kGlFramebuffer = 0x8D40;
constexpr uint32_t kGlFramebufferBinding = 0x8CA6;
constexpr uint32_t kGlFramebufferComplete = 0x8CD5;
constexpr uint32_t kGlColorAttachment0 = 0x8CE0;
constexpr uint32_t kGlTexture2d = 0x0DE1;
constexpr uint32_t kGlTextureBinding2d = 0x8069;
constexpr uint32_t kGlActiveTexture = 0x84E0;
constexpr uint32_t kGlTexture0 = 0x84C0;
constexpr uint32_t kGlRgba = 0x1908;
constexpr uint32_t kGlUnsignedByte = 0x1401;
constexpr uint32_t kGlFloat = 0x1406;
constexpr uint32_t kGlTextureMagFilter = 0x2800;
constexpr uint32_t kGlTextureMinFilter = 0x2801;
constexpr uint32_t kGlTextureWrapS = 0x2802;
constexpr uint32_t kGlTextureWrapT = 0x2803;
constexpr uint32_t kGlNearest = 0x2600;
constexpr uint32_t kGlClampToEdge = 0x812F;
constexpr uint32_t kGlScissorTest = 0x0C11;
constexpr uint32_t kGlScissorBox = 0x0C10;
constexpr uint32_t kGlBlend = 0x0BE2;
constexpr uint32_t kGlDepthTest = 0x0B71;
constexpr uint32_t kGlCullFace = 0x0B44;
constexpr uint32_t kGlArrayBuffer = 0x8892;
constexpr uint32_t kGlArrayBufferBinding = 0x8894;
constexpr uint32_t kGlCurrentProgram = 0x8B8D;
constexpr uint32_t kGlVertexShader = 0x8B31;
constexpr uint32_t kGlFragmentShader = 0x8B30;
constexpr uint32_t kGlCompileStatus = 0x8B81;
constexpr uint32_t kGlLinkStatus = 0x8B82;
constexpr uint32_t kGlTriangles = 0x0004;
constexpr uint32_t kGlViewport = 0x0BA2;
constexpr uint32_t kGlColorBufferBit = 0x4000;
constexpr uint32_t kGlColorClearValue = 0x0C22;
constexpr uint32_t kGlColorWritemask = 0x0C23;
constexpr uint32_t kGlVertexAttribArrayEnabled = 0x8622;
constexpr uint8_t kNoDepthTest = 0;

// Each pixel takes the texel it was composed into: the window's coordinates are the target's.
// The texel comes in interpolated from the bands' corners rather than worked out from the
// fragment's window position: the software rasteriser samples a texture a fifth faster from
// an interpolated coordinate, and the copy covers most of the window every frame.
constexpr char kCopyVertex[] =
    "attribute vec2 aPos; attribute vec2 aTexel; varying vec2 vTexel;\n"
    "void main() { vTexel = aTexel; gl_Position = vec4(aPos, 0.0, 1.0); }";
constexpr char kCopyFragment[] =
    "#ifdef GL_FRAGMENT_PRECISION_HIGH\nprecision highp float;\n#else\nprecision mediump float;\n#endif\n"
    "uniform sampler2D uPicture; varying vec2 vTexel;\n"
    "void main() { gl_FragColor = texture2D(uPicture, vTexel); }\n";

// A word at a time: a few tens of kilobytes of vertices a frame.
struct Digest {
    uint64_t mValue = 0x9E3779B97F4A7C15ull;
    void Add(const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        size_t i = 0;
        for (; i + 8 <= size; i += 8) {
            uint64_t word = 0;
            std::memcpy(&word, bytes + i, 8);
            Mix(word);
        }
        uint64_t tail = size;
        for (; i < size; ++i) tail = (tail << 8) | bytes[i];
        Mix(tail);
    }
    template <typename T>
    void Add(const T& value) {
        Add(&value, sizeof(value));
    }
    void Mix(uint64_t word) {
        mValue ^= word + 0x9E3779B97F4A7C15ull + (mValue << 6) + (mValue >> 2);
        mValue *= 0xFF51AFD7ED558CCDull;
        mValue ^= mValue >> 33;
    }
};

} // namespace

struct MeshManager::StillLayers {
    // GL objects of the context they were made in (known by its driver): a new context starts
    // without them, and the old names are not its to delete.
    irr::video::IVideoDriver* mDriver = nullptr;
    uint32_t mFramebuffer = 0;
    uint32_t mTexture = 0;
    uint32_t mProgram = 0;
    int32_t mPictureLocation = -1;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    bool mFailed = false;
    // Per layer: its digest last frame and for how many frames in a row it has not changed.
    std::vector<uint64_t> mLastDigests;
    std::vector<int32_t> mStillFor;
    // What the picture holds: the layers, their digests and the frame's set-up.
    std::vector<int32_t> mLayers;
    std::vector<uint64_t> mDigests;
    uint64_t mSetUp = 0;
    bool mComposed = false;
    int32_t mDrawnLast = 0;
    uint32_t mCompositions = 0;

    void Forget() {
        mFramebuffer = mTexture = mProgram = 0;
        mWidth = mHeight = 0;
        mFailed = false;
        mComposed = false;
    }
    // The render target only; the program stays.
    void ReleaseTarget(Graphics::IOpenGLES20* gl) {
        if (gl && mDriver == GetBoardVideoDriver()) {
            if (mFramebuffer) gl->glDeleteFramebuffers(1, &mFramebuffer);
            if (mTexture) gl->glDeleteTextures(1, &mTexture);
        }
        mFramebuffer = mTexture = 0;
        mWidth = mHeight = 0;
        mComposed = false;
    }
    void Release(Graphics::IOpenGLES20* gl) {
        ReleaseTarget(gl);
        if (gl && mProgram && mDriver == GetBoardVideoDriver()) gl->glDeleteProgram(mProgram);
        Forget();
    }
};

// Here, where the picture's record is whole.
MeshManager::MeshManager() : mAnimator(this) {
    mLayers.reserve(64);
    mFragments.reserve(8192);
}

MeshManager::~MeshManager() {
    ReleaseAll();
}

void MeshManager::ReleaseStillLayers() {
    if (mStill) mStill->Release(Engine3D::g_GLES20Interface);
}

void MeshManager::SetStillLayersComposed(bool on) { mStillComposed = on; }

int32_t MeshManager::GetComposedLayerCount() const { return mStill ? mStill->mDrawnLast : 0; }

uint32_t MeshManager::GetCompositionCount() const { return mStill ? mStill->mCompositions : 0; }

uint64_t MeshManager::StillDigest(int32_t layer) const {
    const MergedMeshInfo& info = mLayers[static_cast<size_t>(layer)];
    // Only the blends that read no destination alpha: the picture's alpha is the target's own.
    if (info.mBlendKind != kBlendNone && info.mBlendKind != kBlendOpaque && info.mBlendKind != kBlendAlpha &&
        info.mBlendKind != kBlendAdditive)
        return 0;
    Digest digest;
    auto word = [&digest](uint64_t value) { digest.Mix(value); };
    auto pointer = [&digest](const void* value) { digest.Mix(reinterpret_cast<uintptr_t>(value)); };
    word(static_cast<uint64_t>(layer));
    word(info.mVertexTotal);
    word(static_cast<uint32_t>(info.mShownCount));
    word(info.mDrawable);
    pointer(info.mMesh);
    pointer(info.mBuffer);
    if (const Engine3D::CMeshExtBuffer* buffer = info.mBuffer) {
        if (Engine3D::FindMaterialAnimations(buffer)) return 0;
        const irr::video::SMaterial& material = buffer->getMaterial();
        pointer(material.getTexture(0));
        word(static_cast<uint64_t>(material.MaterialType));
        digest.Add(material.MaterialTypeParam);
        word(static_cast<uint64_t>(material.ZBuffer));
        word(static_cast<uint64_t>(material.ZWriteEnable));
        word(material.BackfaceCulling ? 1u : 0u);
        word(material.TextureLayer[0].BilinearFilter ? 1u : 0u);
        word(buffer->getVertexCount());
        word(buffer->getIndexCount());
        word(Engine3D::PrimitivesOf(buffer).mCount);
        digest.Add(buffer->getVertices(), static_cast<size_t>(buffer->getVertexCount()) * sizeof(MergedVertex));
        digest.Add(buffer->getIndices(), static_cast<size_t>(buffer->getIndexCount()) * sizeof(irr::u16));
    }
    // 0 stands for "never composed".
    return digest.mValue | 1u;
}

int32_t MeshManager::DrawStillLayers(const std::vector<int32_t>& layers) {
    Graphics::IOpenGLES20* gl = Engine3D::g_GLES20Interface;
    irr::video::IVideoDriver* driver = GetBoardVideoDriver();
    if (!mStill) mStill = std::make_unique<StillLayers>();
    StillLayers& still = *mStill;
    still.mDrawnLast = 0;
    if (!mStillComposed || !mDrawingEnabled || !gl || !driver || !dynamic_cast<Engine3D::IVideoDriverExt*>(driver))
        return 0;
    TakeStillLayersFor(driver);
    if (still.mFailed) return 0;
    if (still.mLastDigests.size() < mLayers.size()) {
        still.mLastDigests.resize(mLayers.size(), 0);
        still.mStillFor.resize(mLayers.size(), 0);
    }
    // The frame's set-up every draw of the layers reads besides their own: the transforms, the
    // viewport and target, the scissor and the depth-tested layers' box.
    Digest setUp;
    for (const irr::video::E_TRANSFORMATION_STATE state :
         {irr::video::ETS_PROJECTION, irr::video::ETS_VIEW, irr::video::ETS_WORLD})
        setUp.Add(driver->getTransform(state).pointer(), 16 * sizeof(irr::f32));
    int32_t port[4] = {0, 0, 0, 0};
    ViewportNow(port);
    setUp.Add(port, sizeof(port));
    const irr::core::dimension2du target = driver->getCurrentRenderTargetSize();
    setUp.Add(target.Width);
    setUp.Add(target.Height);
    GLint framebuffer = 0;
    gl->glGetIntegerv(kGlFramebufferBinding, &framebuffer);
    setUp.Add(framebuffer);
    const bool scissorOn = gl->glIsEnabled(kGlScissorTest) != 0;
    GLint scissor[4] = {0, 0, 0, 0};
    gl->glGetIntegerv(kGlScissorBox, scissor);
    setUp.Add(scissorOn);
    if (scissorOn) setUp.Add(scissor, sizeof(scissor));
    GLboolean mask[4] = {1, 1, 1, 1};
    gl->glGetBooleanv(kGlColorWritemask, mask);
    setUp.Add(mask, sizeof(mask));
    setUp.Add(mDepthTestedScissorOn);
    if (mDepthTestedScissorOn) setUp.Add(mDepthTestedScissor);

    // The leading layers that have stood still long enough. Each layer up to the first one that
    // changed since the last frame is looked at, so that layers standing still together join the
    // picture together; the layers after it could not join it this frame.
    size_t run = 0;
    bool running = true;
    std::vector<uint64_t> digests;
    digests.reserve(layers.size());
    for (const int32_t layer : layers) {
        if (layer < 0 || static_cast<size_t>(layer) >= mLayers.size()) break;
        const uint64_t digest = StillDigest(layer);
        const size_t l = static_cast<size_t>(layer);
        const bool unchanged = digest != 0 && digest == still.mLastDigests[l];
        const bool seenBefore = still.mLastDigests[l] != 0;
        still.mStillFor[l] = unchanged ? still.mStillFor[l] + 1 : 0;
        still.mLastDigests[l] = digest;
        running = running && still.mStillFor[l] >= kStillFrames;
        if (running) {
            digests.push_back(digest);
            ++run;
        }
        if (!unchanged && seenBefore) break;
    }
    // The run must hold something drawn: a picture of nothing costs a full copy.
    bool drawsSomething = false;
    for (size_t k = 0; k < run && !drawsSomething; ++k) {
        const MergedMeshInfo& info = mLayers[static_cast<size_t>(layers[k])];
        drawsSomething = info.mVertexTotal > 0 && info.mDrawable && info.mShownCount > 0 && info.mMesh && info.mBuffer;
    }
    if (run == 0 || !drawsSomething || !(mask[0] && mask[1] && mask[2] && mask[3])) {
        still.mComposed = false;
        return 0;
    }
    if (!MakeCopyProgram()) return 0;
    const std::vector<int32_t> runLayers(layers.begin(), layers.begin() + static_cast<std::ptrdiff_t>(run));
    const bool current = still.mComposed && still.mLayers == runLayers && still.mDigests == digests &&
                         still.mSetUp == setUp.mValue;
    if (!current) {
        if (!ComposeStillLayers(runLayers, port)) return 0;
        // Drawing a layer may point the indices of quads that add nothing at their first
        // vertex: the picture holds the layers as they are after their draws.
        for (size_t k = 0; k < run; ++k) {
            digests[k] = StillDigest(runLayers[k]);
            still.mLastDigests[static_cast<size_t>(runLayers[k])] = digests[k];
        }
        still.mLayers = runLayers;
        still.mDigests = digests;
        still.mSetUp = setUp.mValue;
        still.mComposed = true;
        ++still.mCompositions;
    }
    CopyStillLayers(runLayers.back(), port);
    still.mDrawnLast = static_cast<int32_t>(run);
    return still.mDrawnLast;
}

bool MeshManager::ComposeStillLayers(const std::vector<int32_t>& layers, const int32_t port[4]) {
    Graphics::IOpenGLES20* gl = Engine3D::g_GLES20Interface;
    irr::video::IVideoDriver* driver = GetBoardVideoDriver();
    StillLayers& still = *mStill;
    const irr::core::dimension2du target = driver->getCurrentRenderTargetSize();
    const int32_t width = static_cast<int32_t>(target.Width), height = static_cast<int32_t>(target.Height);
    if (width <= 0 || height <= 0) return false;
    GLint framebuffer = 0, texture = 0, activeTexture = 0;
    gl->glGetIntegerv(kGlFramebufferBinding, &framebuffer);
    gl->glGetIntegerv(kGlActiveTexture, &activeTexture);
    if (!still.mFramebuffer || still.mWidth != width || still.mHeight != height) {
        still.ReleaseTarget(gl);
        gl->glActiveTexture(kGlTexture0);
        gl->glGetIntegerv(kGlTextureBinding2d, &texture);
        gl->glGenTextures(1, &still.mTexture);
        gl->glBindTexture(kGlTexture2d, still.mTexture);
        gl->glTexImage2D(kGlTexture2d, 0, static_cast<GLint>(kGlRgba), width, height, 0, kGlRgba, kGlUnsignedByte, nullptr);
        gl->glTexParameteri(kGlTexture2d, kGlTextureMinFilter, static_cast<GLint>(kGlNearest));
        gl->glTexParameteri(kGlTexture2d, kGlTextureMagFilter, static_cast<GLint>(kGlNearest));
        gl->glTexParameteri(kGlTexture2d, kGlTextureWrapS, static_cast<GLint>(kGlClampToEdge));
        gl->glTexParameteri(kGlTexture2d, kGlTextureWrapT, static_cast<GLint>(kGlClampToEdge));
        gl->glBindTexture(kGlTexture2d, static_cast<GLuint>(texture));
        gl->glActiveTexture(static_cast<GLenum>(activeTexture));
        gl->glGenFramebuffers(1, &still.mFramebuffer);
        gl->glBindFramebuffer(kGlFramebuffer, still.mFramebuffer);
        gl->glFramebufferTexture2D(kGlFramebuffer, kGlColorAttachment0, kGlTexture2d, still.mTexture, 0);
        const bool complete = gl->glCheckFramebufferStatus(kGlFramebuffer) == kGlFramebufferComplete;
        gl->glBindFramebuffer(kGlFramebuffer, static_cast<GLuint>(framebuffer));
        still.mWidth = width;
        still.mHeight = height;
        if (!complete) {
            still.ReleaseTarget(gl);
            still.mFailed = true;
            return false;
        }
    }
    gl->glBindFramebuffer(kGlFramebuffer, still.mFramebuffer);
    // Where none of the layers draws, the picture holds the window's clear colour, as the
    // window does under them (the run starts at the layer covering the board).
    const bool scissorOn = gl->glIsEnabled(kGlScissorTest) != 0;
    if (scissorOn) gl->glDisable(kGlScissorTest);
    gl->glClear(kGlColorBufferBit);
    if (scissorOn) gl->glEnable(kGlScissorTest);
    // Drawn as the pass draws them, but only the run's own opaque quads hide parts of them: the
    // picture must hold every pixel a later layer might not cover next frame.
    std::vector<bool> pass = mDrawnInPass;
    std::vector<bool> own(mDrawnInPass.size(), false);
    for (const int32_t layer : layers)
        if (static_cast<size_t>(layer) < own.size()) own[static_cast<size_t>(layer)] = true;
    mDrawnInPass = std::move(own);
    for (const int32_t layer : layers) DrawLayer(layer);
    mDrawnInPass = std::move(pass);
    gl->glBindFramebuffer(kGlFramebuffer, static_cast<GLuint>(framebuffer));
    (void)port;
    return true;
}

bool MeshManager::MakeCopyProgram() {
    Graphics::IOpenGLES20* gl = Engine3D::g_GLES20Interface;
    StillLayers& still = *mStill;
    if (!still.mProgram) {
        auto compile = [gl](GLenum kind, const char* text) {
            const GLuint shader = gl->glCreateShader(kind);
            gl->glShaderSource(shader, 1, &text, nullptr);
            gl->glCompileShader(shader);
            GLint compiled = 0;
            gl->glGetShaderiv(shader, kGlCompileStatus, &compiled);
            return std::make_pair(shader, compiled != 0);
        };
        const auto vertex = compile(kGlVertexShader, kCopyVertex);
        const auto fragment = compile(kGlFragmentShader, kCopyFragment);
        still.mProgram = gl->glCreateProgram();
        gl->glAttachShader(still.mProgram, vertex.first);
        gl->glAttachShader(still.mProgram, fragment.first);
        gl->glBindAttribLocation(still.mProgram, 0, "aPos");
        gl->glBindAttribLocation(still.mProgram, 1, "aTexel");
        gl->glLinkProgram(still.mProgram);
        gl->glDeleteShader(vertex.first);
        gl->glDeleteShader(fragment.first);
        GLint linked = 0;
        gl->glGetProgramiv(still.mProgram, kGlLinkStatus, &linked);
        still.mPictureLocation = gl->glGetUniformLocation(still.mProgram, "uPicture");
        if (!vertex.second || !fragment.second || !linked) {
            // Drawn layer by layer from now on.
            still.Release(gl);
            still.mFailed = true;
        }
    }
    return !still.mFailed;
}

void MeshManager::MakeCopyProgramAhead() {
    irr::video::IVideoDriver* driver = GetBoardVideoDriver();
    if (!mStillComposed || !Engine3D::g_GLES20Interface || !dynamic_cast<Engine3D::IVideoDriverExt*>(driver)) return;
    if (!TakeStillLayersFor(driver).mFailed) MakeCopyProgram();
}

MeshManager::StillLayers& MeshManager::TakeStillLayersFor(irr::video::IVideoDriver* driver) {
    if (!mStill) mStill = std::make_unique<StillLayers>();
    StillLayers& still = *mStill;
    // The picture, its target and its program are one driver's: another driver's are forgotten.
    if (still.mDriver != driver) {
        still.Forget();
        still.mDriver = driver;
    }
    return still;
}

void MeshManager::CopyStillLayers(int32_t lastLayer, const int32_t port[4]) {
    Graphics::IOpenGLES20* gl = Engine3D::g_GLES20Interface;
    StillLayers& still = *mStill;
    GLint program = 0, arrayBuffer = 0, texture = 0, activeTexture = 0;
    gl->glGetIntegerv(kGlCurrentProgram, &program);
    gl->glGetIntegerv(kGlArrayBufferBinding, &arrayBuffer);
    gl->glGetIntegerv(kGlActiveTexture, &activeTexture);
    const bool blend = gl->glIsEnabled(kGlBlend) != 0;
    const bool depth = gl->glIsEnabled(kGlDepthTest) != 0;
    const bool cull = gl->glIsEnabled(kGlCullFace) != 0;
    GLint scissor[4] = {0, 0, 0, 0};
    gl->glGetIntegerv(kGlScissorBox, scissor);
    const bool scissorOn = gl->glIsEnabled(kGlScissorTest) != 0;

    gl->glUseProgram(still.mProgram);
    gl->glActiveTexture(kGlTexture0);
    gl->glGetIntegerv(kGlTextureBinding2d, &texture);
    gl->glBindTexture(kGlTexture2d, still.mTexture);
    gl->glUniform1i(still.mPictureLocation, 0);
    gl->glBindBuffer(kGlArrayBuffer, 0);
    // Round the opaque quads the later layers draw over the picture, as a layer is drawn.
    std::vector<Graphics::WindowRect> holes;
    for (const WindowBox& box : HiddenByLaterQuads(lastLayer, true)) holes.push_back({box.mX, box.mY, box.mWidth, box.mHeight});
    const auto bands = Graphics::RectsRoundHoles(Graphics::DrawableRect(port, scissorOn, scissor), holes);
    // All the bands in one draw, each as two triangles on its pixel edges, rather than one draw
    // a band under its own scissor box: the software rasteriser keeps a copy of the fragment
    // state for every draw whose state changed (a new scissor box is one), about 64 KB each,
    // for every frame it holds. The bands lie inside the drawable rectangle, so the scissor as
    // it is cuts nothing of them, and each pixel still takes the texel under its centre.
    GLint viewport[4] = {0, 0, 1, 1};
    gl->glGetIntegerv(kGlViewport, viewport);
    const double toX = 2.0 / static_cast<double>(std::max(1, viewport[2]));
    const double toY = 2.0 / static_cast<double>(std::max(1, viewport[3]));
    std::vector<float> triangles;
    triangles.reserve(bands.size() * 24);
    const double toU = 1.0 / static_cast<double>(std::max(1, still.mWidth));
    const double toV = 1.0 / static_cast<double>(std::max(1, still.mHeight));
    for (const Graphics::WindowRect& band : bands) {
        const auto x0 = static_cast<float>((band[0] - viewport[0]) * toX - 1.0);
        const auto x1 = static_cast<float>((band[0] + band[2] - viewport[0]) * toX - 1.0);
        const auto y0 = static_cast<float>((band[1] - viewport[1]) * toY - 1.0);
        const auto y1 = static_cast<float>((band[1] + band[3] - viewport[1]) * toY - 1.0);
        const auto u0 = static_cast<float>(band[0] * toU), u1 = static_cast<float>((band[0] + band[2]) * toU);
        const auto v0 = static_cast<float>(band[1] * toV), v1 = static_cast<float>((band[1] + band[3]) * toV);
        triangles.insert(triangles.end(), {x0, y0, u0, v0, x1, y0, u1, v0, x0, y1, u0, v1,
                                           x0, y1, u0, v1, x1, y0, u1, v0, x1, y1, u1, v1});
    }
    // The two arrays the copy reads are left enabled or not as they were.
    GLint arrayOn[2] = {0, 0};
    for (GLuint a = 0; a < 2; ++a) gl->glGetVertexAttribiv(a, kGlVertexAttribArrayEnabled, &arrayOn[a]);
    gl->glEnableVertexAttribArray(0);
    gl->glEnableVertexAttribArray(1);
    gl->glVertexAttribPointer(0, 2, kGlFloat, 0, 4 * sizeof(float), triangles.data());
    gl->glVertexAttribPointer(1, 2, kGlFloat, 0, 4 * sizeof(float), triangles.data() + 2);
    if (blend) gl->glDisable(kGlBlend);
    if (depth) gl->glDisable(kGlDepthTest);
    if (cull) gl->glDisable(kGlCullFace);
    if (!triangles.empty()) gl->glDrawArrays(kGlTriangles, 0, static_cast<GLsizei>(triangles.size() / 4));
    if (blend) gl->glEnable(kGlBlend);
    if (depth) gl->glEnable(kGlDepthTest);
    if (cull) gl->glEnable(kGlCullFace);
    for (GLuint a = 0; a < 2; ++a)
        if (!arrayOn[a]) gl->glDisableVertexAttribArray(a);
    gl->glBindBuffer(kGlArrayBuffer, static_cast<GLuint>(arrayBuffer));
    gl->glBindTexture(kGlTexture2d, static_cast<GLuint>(texture));
    gl->glActiveTexture(static_cast<GLenum>(activeTexture));
    gl->glUseProgram(static_cast<GLuint>(program));
    // The driver's cached states no longer hold: it sets them all again at its next material.
    if (auto* extended = dynamic_cast<Engine3D::IVideoDriverExt*>(GetBoardVideoDriver())) extended->invalidateRenderStates();
}

} // namespace Zazi::RivoriApp
