#include "board/MeshManager.h"

#include "app/AssetMisses.h"
#include "app/Atlas.h"
#include "app/RuntimeFeatureSet.h"
#include "board/BoardEngine.h"
#include "board/Layout.h"
#include "board/VertexBufferManager.h"
#include "engine3d/IrrlichtLoadingManager.h"
#include "engine3d/device/EngineGlobals.h"
#include "engine3d/scene/CMeshExtBuffer.h"
#include "engine3d/scene/MaterialAnimations.h"
#include "engine3d/video/EngineFormats.h"
#include "engine3d/video/IVideoDriverExt.h"
#include "graphics/IOpenGLES20.h"
#include "graphics/ScissorBands.h"
#include "runtime/SaturatingMath.h"

#include <IVideoDriver.h>
#include <SMesh.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

namespace Zazi::RivoriApp {

namespace {

constexpr float kPi = 3.1415927f;
constexpr uint32_t kGlScissorTest = 0x0C11;
constexpr uint32_t kGlScissorBox = 0x0C10;
constexpr uint32_t kGlColorClearValue = 0x0C22;
constexpr uint32_t kGlColorWritemask = 0x0C23;
constexpr uint32_t kGlColorBufferBit = 0x4000;
// A material depth function of 0 draws without a depth test.
constexpr uint8_t kNoDepthTest = 0;

// The engine's blend factors, as numbered in its blend parameter.
constexpr uint8_t kFactorZero = 0;
// Board units: no view reaches this far.
constexpr float kPreparedDrawsAway = 1.0e6f;
constexpr uint8_t kFactorOne = 1;
constexpr uint8_t kFactorSourceColor = 4;
constexpr uint8_t kFactorOneMinusSourceColor = 5;
constexpr uint8_t kFactorSourceAlpha = 6;
constexpr uint8_t kFactorOneMinusSourceAlpha = 7;

constexpr uint8_t Blend(uint8_t source, uint8_t destination) {
    return static_cast<uint8_t>(source | (destination << 4));
}

// Bits 8 to 13 of the blend parameter: modulation, the shader's flag and the alpha source.
constexpr uint32_t kBlendHighWithShader = 0x19;
constexpr uint32_t kBlendHighPlain = 0x11;

// The GL ES 2 shaders read a vertex's colour bytes as blue, green, red, alpha, and the merged
// meshes go to them as they are: one order from the vertices written here to the shader.
constexpr int32_t kMergedColorOrder = Engine3D::kColorBGRA;

// Positions and texture coordinates come from mesh files and atlas descriptions: they are
// brought into range, never converted or added past it.
int32_t Nearest(float value) { return SaturateFloatToInt32(std::floor(value + 0.5f)); }

int16_t ToInt16(int64_t value) { return SaturateInt16(value); }

int16_t TexCoord(float value) { return SaturateInt16(SaturateFloatToInt32(value * static_cast<float>(MeshManager::kTexCoordOne))); }

Engine3D::SVertexLayout MergedLayout() {
    Engine3D::SVertexLayout layout(Engine3D::kVertex2D, Engine3D::kComponentShort, kMergedColorOrder);
    layout.TCoordsScale = MeshManager::kTexCoordOne;
    return layout;
}

// Whether each triangle the buffer draws has two of its corners in one vertex, as every quad
// left out or cleared has: such a draw makes no fragment, though a software rasteriser still
// fetches, shades and sets up each of its triangles.
bool EveryLayerTriangleCollapsed(const Engine3D::CMeshExtBuffer& buffer) {
    const Engine3D::PrimitiveOf primitives = Engine3D::PrimitivesOf(&buffer);
    if (primitives.mType != irr::scene::EPT_TRIANGLES) return false;
    const irr::u16* indices = buffer.getIndices();
    const irr::u32 count = std::min(primitives.mCount * 3u, buffer.getIndexCount() / 3u * 3u);
    for (irr::u32 i = 0; i < count; i += 3) {
        const irr::u16 a = indices[i];
        const irr::u16 b = indices[i + 1];
        const irr::u16 c = indices[i + 2];
        if (a != b && b != c && a != c) return false;
    }
    return true;
}

} // namespace

void MergedVertex::SetColor(uint32_t argb) { Engine3D::writeVertexColor(argb, mColor, kMergedColorOrder); }

uint32_t MergedVertex::Color() const { return Engine3D::readVertexColor(mColor, kMergedColorOrder); }

MergedMeshInfo& MergedMeshInfo::operator=(const MergedMeshInfo& other) {
    if (this == &other) return *this;
    mMaterial = other.mMaterial;
    mBlendKind = other.mBlendKind;
    mShaderFlag = other.mShaderFlag;
    mIndexTotal = other.mIndexTotal;
    mVertexTotal = other.mVertexTotal;
    mMesh = other.mMesh;
    mDrawable = other.mDrawable;
    return *this;
}

// Rotation, scaling and rectangles turn vertices about the fragment's position, which a parked
// fragment is 20000 pixels away from: they work on it shown and park it again afterwards.
class MeshManager::TemporarilyShown {
public:
    TemporarilyShown(MeshManager& manager, int32_t index)
        : mManager(manager), mIndex(index), mWasHidden(!manager.IsFragmentShown(index)) {
        if (mWasHidden) mManager.SetFragmentShown(mIndex, true);
    }
    ~TemporarilyShown() {
        if (mWasHidden) mManager.SetFragmentShown(mIndex, false);
    }
    TemporarilyShown(const TemporarilyShown&) = delete;
    TemporarilyShown& operator=(const TemporarilyShown&) = delete;

private:
    MeshManager& mManager;
    int32_t mIndex;
    bool mWasHidden;
};


uint8_t MeshManager::BlendByte(int32_t blendKind) {
    switch (blendKind) {
    case kBlendOpaque: return Blend(kFactorOne, kFactorZero);
    case kBlendAlpha: return Blend(kFactorSourceAlpha, kFactorOneMinusSourceAlpha);
    case kBlendAdditive: return Blend(kFactorOne, kFactorOne);
    case kBlendMultiply: return Blend(kFactorZero, kFactorSourceColor);
    case kBlendScreen: return Blend(kFactorOne, kFactorOneMinusSourceColor);
    default: return 0;
    }
}

void MeshManager::Update(uint32_t, int32_t tickMs) { mAnimator.Update(0, tickMs); }

void MeshManager::DrawLayer(int32_t layer) {
    if (layer < 0 || layer >= GetLayerCount() || !mDrawingEnabled) return;
    MergedMeshInfo& info = mLayers[static_cast<size_t>(layer)];
    if (info.mVertexTotal == 0 || !info.mDrawable || info.mShownCount < 1 || !info.mMesh || !info.mBuffer) return;
    irr::video::IVideoDriver* driver = GetBoardVideoDriver();
    if (!driver) return;
    const irr::video::SMaterial& material = info.mBuffer->getMaterial();
    driver->setMaterial(material);
    LeaveOutQuadsAddingNothing(layer);
    ClearSolidQuads(layer);
    // A layer whose every quad is left out or cleared is not drawn at all; a layer with a material
    // animation, which the draw applies, always is.
    if (!Engine3D::FindMaterialAnimations(info.mBuffer) && EveryLayerTriangleCollapsed(*info.mBuffer)) return;
    const uint32_t opaqueLead = OpaqueLeadIndices(layer);
    Graphics::IOpenGLES20* gl = Engine3D::g_GLES20Interface;
    std::vector<WindowBox> hidden =
        gl && material.ZBuffer == kNoDepthTest ? HiddenByLaterQuads(layer) : std::vector<WindowBox>{};
    // A box that none of the layer's triangles reaches cuts no fragment: its bands would only be
    // draws more, and the software rasteriser keeps a copy of the fragment state of each draw for
    // every frame it holds (a box between a layer's quads at the top and at the bottom of the
    // window cost three draws a frame).
    if (!hidden.empty() && DrawnByTriangles(info)) {
        bool white[2] = {false, false};
        std::erase_if(hidden, [&](const WindowBox& box) {
            GatherDrawnTriangles(info, 0, &box, white);
            return mDrawnIndices.empty();
        });
    }
    if (!hidden.empty()) {
        // Drawn once in each band round the hidden boxes, each cut by the scissor: every pixel
        // still drawn gets what the whole draw gave it, and the later quads overwrite the rest.
        int32_t port[4] = {0, 0, 0, 0};
        ViewportNow(port);
        GLint scissor[4] = {0, 0, 0, 0};
        gl->glGetIntegerv(kGlScissorBox, scissor);
        const bool scissorWasOn = gl->glIsEnabled(kGlScissorTest) != 0;
        std::vector<Graphics::WindowRect> holes;
        holes.reserve(hidden.size());
        for (const WindowBox& box : hidden) holes.push_back({box.mX, box.mY, box.mWidth, box.mHeight});
        const auto bands = Graphics::RectsRoundHoles(Graphics::DrawableRect(port, scissorWasOn, scissor), holes);
        gl->glEnable(kGlScissorTest);
        for (const Graphics::WindowRect& band : bands) {
            gl->glScissor(band[0], band[1], band[2], band[3]);
            const WindowBox box{band[0], band[1], band[2], band[3]};
            DrawLayerBuffer(info, opaqueLead, &box);
        }
        gl->glScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
        if (!scissorWasOn) gl->glDisable(kGlScissorTest);
        return;
    }
    if (!mDepthTestedScissorOn || material.ZBuffer == kNoDepthTest || !gl) {
        DrawLayerBuffer(info, opaqueLead, nullptr);
        return;
    }
    // The driver never uses the scissor for meshes: it is switched on for this layer only.
    gl->glEnable(kGlScissorTest);
    gl->glScissor(mDepthTestedScissor.mX, mDepthTestedScissor.mY, mDepthTestedScissor.mWidth,
                  mDepthTestedScissor.mHeight);
    DrawLayerBuffer(info, opaqueLead, nullptr);
    gl->glDisable(kGlScissorTest);
}

uint32_t MeshManager::OpaqueLeadIndices(int32_t layer) const {
    const MergedMeshInfo& info = mLayers[static_cast<size_t>(layer)];
    const Engine3D::CMeshExtBuffer* buffer = info.mBuffer;
    if (info.mBlendKind != kBlendAlpha || !DrawnByTriangles(info) || static_cast<size_t>(layer) + 1 >= mSlottedStarts.size())
        return 0;
    const irr::u16* indices = buffer->getIndices();
    uint32_t lead = 0;
    bool drawsOpaque = false;
    // The slotted fragments of the layer come in the order the build laid out their indices.
    for (uint32_t k = mSlottedStarts[static_cast<size_t>(layer)]; k < mSlottedStarts[static_cast<size_t>(layer) + 1]; ++k) {
        const RequestedFragmentInfo& f = mFragments[static_cast<size_t>(mSlottedByLayer[k])];
        if (f.mIndexCount == 0) continue;
        if (f.mFirstIndex < 0 || static_cast<uint32_t>(f.mFirstIndex) != lead ||
            static_cast<uint64_t>(lead) + f.mIndexCount > buffer->getIndexCount())
            break;
        const MergedVertex* vertices = VerticesOf(mSlottedByLayer[k]);
        if (!vertices) break;
        bool drawsNothing = vertices[0].mX <= kParkedBelow;
        if (!drawsNothing) {
            drawsNothing = true;
            for (uint32_t i = 0; i + 2 < f.mIndexCount && drawsNothing; i += 3) {
                const irr::u16* t = indices + lead + i;
                drawsNothing = t[0] == t[1] || t[1] == t[2] || t[0] == t[2];
            }
        }
        if (!drawsNothing) {
            if (!f.mOpaque) break;
            bool fullAlpha = true;
            for (uint32_t i = 0; i < f.mVertexCount && fullAlpha; ++i) fullAlpha = (vertices[i].Color() >> 24) == 0xFFu;
            if (!fullAlpha) break;
            drawsOpaque = true;
        }
        lead += f.mIndexCount;
    }
    return drawsOpaque ? lead / 3 * 3 : 0;
}

bool MeshManager::DrawnByTriangles(const MergedMeshInfo& info) const {
    const Engine3D::CMeshExtBuffer* buffer = info.mBuffer;
    // A buffer object or a material animation is drawn whole by the driver.
    return buffer && dynamic_cast<Engine3D::IVideoDriverExt*>(GetBoardVideoDriver()) &&
           buffer->getHardwareMappingHint_Vertex() == irr::scene::EHM_NEVER &&
           buffer->getHardwareMappingHint_Index() == irr::scene::EHM_NEVER && !Engine3D::FindMaterialAnimations(buffer) &&
           Engine3D::PrimitivesOf(buffer).mType == irr::scene::EPT_TRIANGLES && buffer->getIndexType() == irr::video::EIT_16BIT;
}

uint32_t MeshManager::GatherDrawnTriangles(const MergedMeshInfo& info, uint32_t opaqueLead, const WindowBox* band,
                                           bool white[2]) {
    const Engine3D::CMeshExtBuffer* buffer = info.mBuffer;
    const irr::u16* indices = buffer->getIndices();
    const auto* vertices = static_cast<const MergedVertex*>(buffer->getVertices());
    const uint32_t vertexCount = buffer->getVertexCount();
    const uint32_t total = std::min(Engine3D::PrimitivesOf(buffer).mCount * 3u, buffer->getIndexCount() / 3u * 3u);
    // Board units to window pixels: the board is drawn flat, so the transform is affine.
    float m[16] = {};
    int32_t port[4] = {0, 0, 0, 0};
    if (band) {
        irr::video::IVideoDriver* driver = GetBoardVideoDriver();
        const irr::core::matrix4 transform = driver->getTransform(irr::video::ETS_PROJECTION) *
                                             driver->getTransform(irr::video::ETS_VIEW) *
                                             driver->getTransform(irr::video::ETS_WORLD);
        std::memcpy(m, transform.pointer(), sizeof(m));
        ViewportNow(port);
    }
    // A pixel's margin round the band: a triangle whose window box misses it makes no fragment
    // inside it.
    const float bandLeft = band ? static_cast<float>(band->mX) - 1.0f : 0.0f;
    const float bandRight = band ? static_cast<float>(band->mX + band->mWidth) + 1.0f : 0.0f;
    const float bandBottom = band ? static_cast<float>(band->mY) - 1.0f : 0.0f;
    const float bandTop = band ? static_cast<float>(band->mY + band->mHeight) + 1.0f : 0.0f;
    const bool affine = m[3] == 0.0f && m[7] == 0.0f && m[15] != 0.0f;
    mDrawnIndices.clear();
    uint32_t lead = 0;
    white[0] = white[1] = true;
    for (uint32_t i = 0; i < total; i += 3) {
        if (i == opaqueLead) lead = static_cast<uint32_t>(mDrawnIndices.size());
        const irr::u16 a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a == b || b == c || a == c) continue;
        // An index past the vertices is the driver's to refuse as it always was.
        if (a < vertexCount && b < vertexCount && c < vertexCount) {
            const MergedVertex* corners[3] = {vertices + a, vertices + b, vertices + c};
            if (corners[0]->mX <= kParkedBelow && corners[1]->mX <= kParkedBelow && corners[2]->mX <= kParkedBelow) continue;
            // Corners on one line (a quad shrunk to a line or a point, as a particle scaled to
            // nothing) cover no pixel under any transform.
            const int64_t area = (int64_t{corners[1]->mX} - corners[0]->mX) * (int64_t{corners[2]->mY} - corners[0]->mY) -
                                 (int64_t{corners[1]->mY} - corners[0]->mY) * (int64_t{corners[2]->mX} - corners[0]->mX);
            if (area == 0) continue;
            if (band && affine) {
                float minX = 0.0f, maxX = 0.0f, minY = 0.0f, maxY = 0.0f;
                for (int32_t k = 0; k < 3; ++k) {
                    const float x = static_cast<float>(corners[k]->mX), y = static_cast<float>(corners[k]->mY);
                    const float windowX = static_cast<float>(port[0]) +
                                          ((m[0] * x + m[4] * y + m[12]) / m[15] + 1.0f) * 0.5f * static_cast<float>(port[2]);
                    const float windowY = static_cast<float>(port[1]) +
                                          ((m[1] * x + m[5] * y + m[13]) / m[15] + 1.0f) * 0.5f * static_cast<float>(port[3]);
                    minX = k == 0 ? windowX : std::min(minX, windowX);
                    maxX = k == 0 ? windowX : std::max(maxX, windowX);
                    minY = k == 0 ? windowY : std::min(minY, windowY);
                    maxY = k == 0 ? windowY : std::max(maxY, windowY);
                }
                if (maxX < bandLeft || minX > bandRight || maxY < bandBottom || minY > bandTop) continue;
            }
        }
        mDrawnIndices.insert(mDrawnIndices.end(), {a, b, c});
        bool& whiteHere = white[i < opaqueLead ? 0 : 1];
        for (const irr::u16 corner : {a, b, c})
            whiteHere = whiteHere && corner < vertexCount && vertices[corner].Color() == 0xFFFFFFFFu;
    }
    if (opaqueLead >= total) lead = static_cast<uint32_t>(mDrawnIndices.size());
    return lead;
}

namespace {

// Sets the material of a part of a layer's draw, blended as given or not at all and told when its
// vertices are white, where that differs from the layer's own material; answers whether it did.
bool SetPartMaterial(irr::video::IVideoDriver* driver, const irr::video::SMaterial& material, bool blended,
                     bool whiteVertices) {
    if (blended && !(whiteVertices && material.MaterialType == irr::video::EMT_ONETEXTURE_BLEND)) return false;
    Engine3D::BlendParameter blend = Engine3D::UnpackBlendParameter(material.MaterialTypeParam);
    if (!blended) {
        blend.mSource = kFactorOne;
        blend.mDestination = kFactorZero;
    }
    blend.mWhiteVertices = whiteVertices;
    irr::video::SMaterial part = material;
    part.MaterialTypeParam = Engine3D::PackBlendParameter(blend);
    driver->setMaterial(part);
    return true;
}

} // namespace

void MeshManager::DrawLayerBuffer(MergedMeshInfo& info, uint32_t opaqueLead, const WindowBox* band) {
    irr::video::IVideoDriver* driver = GetBoardVideoDriver();
    Engine3D::CMeshExtBuffer* buffer = info.mBuffer;
    if (!driver || !buffer) return;
    if (!DrawnByTriangles(info)) {
        driver->drawMeshBuffer(buffer);
        return;
    }
    auto* extended = dynamic_cast<Engine3D::IVideoDriverExt*>(driver);
    // Only the triangles that may make a fragment: a software rasteriser fetches, shades and sets
    // up every triangle it is given, the collapsed, the parked and those outside the band too.
    bool white[2] = {false, false};
    const uint32_t lead = GatherDrawnTriangles(info, opaqueLead, band, white);
    const uint32_t count = static_cast<uint32_t>(mDrawnIndices.size());
    const Engine3D::SVertexLayout layout = Engine3D::layoutOf(buffer);
    const irr::video::SMaterial& material = buffer->getMaterial();
    auto drawPart = [&](uint32_t from, uint32_t to, bool blended, bool whiteVertices) {
        if (to <= from) return;
        const bool changed = SetPartMaterial(driver, material, blended, whiteVertices);
        extended->drawVertexPrimitiveList(buffer->getVertices(), buffer->getVertexCount(), mDrawnIndices.data() + from,
                                          (to - from) / 3, layout, irr::scene::EPT_TRIANGLES, irr::video::EIT_16BIT);
        if (changed) driver->setMaterial(material);
    };
    drawPart(0, lead, false, white[0]);
    drawPart(lead, count, true, white[1]);
}

namespace {

// Additive and opaque layers never read alpha.
bool LoadsWithoutAlpha(int32_t blendKind) { return blendKind == kBlendOpaque || blendKind == kBlendAdditive; }

// Draws with no fragment: under a scissor box of no pixel and moved far out of sight, with the
// cached states forgotten before and after (the draws set their own); puts the scissor and the
// world transform back at the end.
class OutOfSightDraws {
public:
    OutOfSightDraws(Graphics::IOpenGLES20* gl, irr::video::IVideoDriver* driver, Engine3D::IVideoDriverExt* extended)
        : mGl(gl), mDriver(driver), mExtended(extended), mWorld(driver->getTransform(irr::video::ETS_WORLD)) {
        mExtended->invalidateRenderStates();
        mGl->glGetIntegerv(kGlScissorBox, mScissor);
        mScissorWasOn = mGl->glIsEnabled(kGlScissorTest) != 0;
        mGl->glEnable(kGlScissorTest);
        mGl->glScissor(0, 0, 0, 0);
        // And far outside the view, should the scissor box be the driver's and not the one set.
        irr::core::matrix4 away;
        away.setTranslation(irr::core::vector3df(kPreparedDrawsAway, kPreparedDrawsAway, 0.0f));
        mDriver->setTransform(irr::video::ETS_WORLD, away);
    }
    ~OutOfSightDraws() {
        mDriver->setTransform(irr::video::ETS_WORLD, mWorld);
        mGl->glScissor(mScissor[0], mScissor[1], mScissor[2], mScissor[3]);
        if (!mScissorWasOn) mGl->glDisable(kGlScissorTest);
        mExtended->invalidateRenderStates();
    }
    OutOfSightDraws(const OutOfSightDraws&) = delete;
    OutOfSightDraws& operator=(const OutOfSightDraws&) = delete;

private:
    Graphics::IOpenGLES20* mGl;
    irr::video::IVideoDriver* mDriver;
    Engine3D::IVideoDriverExt* mExtended;
    const irr::core::matrix4 mWorld;
    GLint mScissor[4] = {0, 0, 0, 0};
    bool mScissorWasOn = false;
};

// Draws the first triangle of the vertices once with each set-up DrawLayerBuffer may draw a
// layer of that material and blend kind with; answers the draws made.
int32_t DrawPartSetUps(irr::video::IVideoDriver* driver, Engine3D::IVideoDriverExt* extended,
                       const irr::video::SMaterial& material, int32_t blendKind, const void* vertices,
                       uint32_t vertexCount, const irr::u16* indices, const Engine3D::SVertexLayout& layout) {
    const bool opaqueLead = blendKind == kBlendAlpha;
    const bool whiteMatters = material.MaterialType == irr::video::EMT_ONETEXTURE_BLEND;
    int32_t draws = 0;
    for (const bool blended : {true, false}) {
        if (!blended && !opaqueLead) continue;
        for (const bool white : {false, true}) {
            if (white && !whiteMatters) continue;
            if (!SetPartMaterial(driver, material, blended, white)) driver->setMaterial(material);
            extended->drawVertexPrimitiveList(vertices, vertexCount, indices, 1, layout, irr::scene::EPT_TRIANGLES,
                                              irr::video::EIT_16BIT);
            ++draws;
        }
    }
    return draws;
}

// What a draw's set-up reads of a layer's material besides its texture.
bool SameSetUp(const irr::video::SMaterial& a, const irr::video::SMaterial& b) {
    return a.MaterialType == b.MaterialType && a.MaterialTypeParam == b.MaterialTypeParam && a.ZBuffer == b.ZBuffer &&
           a.ZWriteEnable == b.ZWriteEnable && a.ColorMaterial == b.ColorMaterial &&
           a.BackfaceCulling == b.BackfaceCulling && a.GouraudShading == b.GouraudShading &&
           a.TextureLayer[0].BilinearFilter == b.TextureLayer[0].BilinearFilter &&
           a.TextureLayer[0].TextureWrapU == b.TextureLayer[0].TextureWrapU &&
           a.TextureLayer[0].TextureWrapV == b.TextureLayer[0].TextureWrapV;
}

} // namespace

int32_t MeshManager::PrepareLayerDraws(int32_t budgetMs) {
    Graphics::IOpenGLES20* gl = Engine3D::g_GLES20Interface;
    irr::video::IVideoDriver* driver = GetBoardVideoDriver();
    auto* extended = dynamic_cast<Engine3D::IVideoDriverExt*>(driver);
    if (!mDrawingEnabled || !gl || !extended || mNextLayerToPrepare >= mLayers.size()) return 0;
    const auto started = std::chrono::steady_clock::now();
    const OutOfSightDraws outOfSight(gl, driver, extended);
    int32_t draws = 0;
    for (bool first = true; mNextLayerToPrepare < mLayers.size(); ++mNextLayerToPrepare, first = false) {
        if (!first && std::chrono::steady_clock::now() - started >= std::chrono::milliseconds(budgetMs)) break;
        const MergedMeshInfo& info = mLayers[mNextLayerToPrepare];
        Engine3D::CMeshExtBuffer* buffer = info.mBuffer;
        if (info.mVertexTotal == 0 || !info.mDrawable || !info.mMesh || !buffer || !DrawnByTriangles(info) ||
            buffer->getIndexCount() < 3 || buffer->getVertexCount() == 0)
            continue;
        draws += DrawPartSetUps(driver, extended, buffer->getMaterial(), info.mBlendKind, buffer->getVertices(),
                                buffer->getVertexCount(), buffer->getIndices(), Engine3D::layoutOf(buffer));
    }
    return draws;
}

int32_t MeshManager::PrepareSetUpsAhead(int32_t budgetMs) {
    Graphics::IOpenGLES20* gl = Engine3D::g_GLES20Interface;
    irr::video::IVideoDriver* driver = GetBoardVideoDriver();
    auto* extended = dynamic_cast<Engine3D::IVideoDriverExt*>(driver);
    // Once a view has asked for a fragment, the views bind the atlases (and may load one anew).
    if (mLive || !mFragments.empty() || !gl || !extended || AreSetUpsPreparedAhead()) return 0;
    if (!mSetUpsAhead) {
        // Each set-up once with each atlas loaded ahead with the alpha the layer loads with: which
        // layer binds which atlas only the views know, and a draw's code follows the texture's
        // format and size as well as the material.
        mSetUpsAhead.emplace();
        for (size_t l = 0; l < mLayers.size(); ++l) {
            const MergedMeshInfo& layer = mLayers[l];
            if (layer.mBlendKind < kBlendOpaque || layer.mBlendKind > kBlendScreen) continue;
            for (const auto& atlas : mPreloadedAtlases) {
                const kelvstl::string& path = atlas.first;
                if (atlas.second != LoadsWithoutAlpha(layer.mBlendKind)) continue;
                const bool seen = std::any_of(mSetUpsAhead->begin(), mSetUpsAhead->end(), [&](const SetUpAhead& setUp) {
                    const MergedMeshInfo& other = mLayers[setUp.mLayer];
                    return setUp.mTexturePath == path && other.mBlendKind == layer.mBlendKind &&
                           SameSetUp(other.mMaterial, layer.mMaterial);
                });
                if (!seen) mSetUpsAhead->push_back(SetUpAhead{l, path});
            }
        }
    }
    const auto started = std::chrono::steady_clock::now();
    const OutOfSightDraws outOfSight(gl, driver, extended);
    // One triangle of the board's own vertex kind.
    const MergedVertex vertices[3] = {{0, 0, {255, 255, 255, 255}, 0, 0},
                                      {1, 0, {255, 255, 255, 255}, 1, 0},
                                      {0, 1, {255, 255, 255, 255}, 0, 1}};
    const irr::u16 indices[3] = {0, 1, 2};
    int32_t draws = 0;
    for (bool first = true; mNextSetUpAhead < mSetUpsAhead->size(); ++mNextSetUpAhead, first = false) {
        if (!first && std::chrono::steady_clock::now() - started >= std::chrono::milliseconds(budgetMs)) break;
        const SetUpAhead& setUp = (*mSetUpsAhead)[mNextSetUpAhead];
        irr::video::ITexture* texture = driver->findTexture(setUp.mTexturePath.c_str());
        if (!texture) continue;
        const MergedMeshInfo& layer = mLayers[setUp.mLayer];
        irr::video::SMaterial material = layer.mMaterial;
        material.TextureLayer[0].Texture = texture;
        draws += DrawPartSetUps(driver, extended, material, layer.mBlendKind, vertices, 3, indices, MergedLayout());
    }
    if (AreSetUpsPreparedAhead()) MakeCopyProgramAhead();
    return draws;
}

bool MeshManager::AreSetUpsPreparedAhead() const { return mSetUpsAhead && mNextSetUpAhead >= mSetUpsAhead->size(); }

void MeshManager::ResetDriverState() {
    // Forgetting the cached states also forgets the bound textures, unit 0 among them.
    if (auto* driver = dynamic_cast<Engine3D::IVideoDriverExt*>(GetBoardVideoDriver())) driver->invalidateRenderStates();
}

void MeshManager::ReleaseLayerTexture(MergedMeshInfo& layer) {
    irr::video::ITexture*& texture = layer.mMaterial.TextureLayer[0].Texture;
    if (texture && !layer.mTextureNotOwned) texture->drop();
    texture = nullptr;
}

void MeshManager::SetLayerTexture(MergedMeshInfo& layer, irr::video::ITexture* texture) {
    irr::video::ITexture* old = layer.mMaterial.TextureLayer[0].Texture;
    if (old == texture) return;
    if (texture) texture->grab();
    ReleaseLayerTexture(layer);
    layer.mTextureNotOwned = false;
    layer.mMaterial.TextureLayer[0].Texture = texture;
}

namespace {

// The atlas's texture from the driver's cache, or loaded as a layer of that alpha needs it.
irr::video::ITexture* LoadAtlasTexture(irr::video::IVideoDriver* driver, const char* texturePath, bool noAlpha) {
    // The flag is the driver's global state, so it is put back for whoever loads the next texture.
    const bool before = driver->getTextureCreationFlag(irr::video::ETCF_NO_ALPHA_CHANNEL);
    driver->setTextureCreationFlag(irr::video::ETCF_NO_ALPHA_CHANNEL, noAlpha);
    // The board never locks an atlas: GL's copy of its pixels is the only one kept.
    auto* extended = dynamic_cast<Engine3D::IVideoDriverExt*>(driver);
    const bool keptImages = extended && extended->getKeepTextureImages();
    // An atlas's picture ends above its texture's last rows: the driver need not store them.
    const bool rowsLeftOut = extended && extended->getRowsPastImageLeftOut();
    if (extended) {
        extended->setKeepTextureImages(false);
        extended->setRowsPastImageLeftOut(true);
    }
    irr::video::ITexture* texture = driver->getTexture(texturePath);
    if (extended) {
        extended->setKeepTextureImages(keptImages);
        extended->setRowsPastImageLeftOut(rowsLeftOut);
    }
    driver->setTextureCreationFlag(irr::video::ETCF_NO_ALPHA_CHANNEL, before);
    return texture;
}

} // namespace

bool MeshManager::PreloadAtlasTexture(const char* texturePath, int32_t blendKind) {
    irr::video::IVideoDriver* driver = GetBoardVideoDriver();
    if (!driver || !texturePath || !*texturePath) return false;
    // One the board already loaded (or that is preloaded) stays as its first user made it.
    if (driver->findTexture(texturePath)) return true;
    const bool noAlpha = LoadsWithoutAlpha(blendKind);
    if (!LoadAtlasTexture(driver, texturePath, noAlpha)) return false;
    mPreloadedAtlases.emplace_back(texturePath, noAlpha);
    return true;
}

void MeshManager::BindAtlasTexture(MergedMeshInfo& layer, const char* texturePath) {
    irr::video::IVideoDriver* driver = GetBoardVideoDriver();
    if (!driver) return;
    const bool noAlpha = LoadsWithoutAlpha(layer.mBlendKind);
    const auto preloaded = std::find_if(mPreloadedAtlases.begin(), mPreloadedAtlases.end(),
                                        [texturePath](const auto& atlas) { return atlas.first == texturePath; });
    if (preloaded != mPreloadedAtlases.end()) {
        // Loaded ahead with the other alpha and held by nobody else: loaded again as the board
        // itself would have loaded it.
        irr::video::ITexture* early = driver->findTexture(texturePath);
        if (preloaded->second != noAlpha && early && early->getReferenceCount() == 1) driver->removeTexture(early);
        mPreloadedAtlases.erase(preloaded);
    }
    irr::video::ITexture* texture = LoadAtlasTexture(driver, texturePath, noAlpha);
    if (!texture) AssetMisses::Report(AssetMisses::Kind::kTexture, texturePath, -1);
    SetLayerTexture(layer, texture);
    if (layer.mBuffer && !layer.mBuffer->getMaterial().TextureLayer[0].Texture) {
        layer.mBuffer->getMaterial().TextureLayer[0].Texture = layer.mMaterial.TextureLayer[0].Texture;
    }
    layer.mMaterialReady = true;
}

void MeshManager::SetLayer(int32_t layer, int32_t blendKind, int32_t depthFunction, bool bilinear, bool shaderFlag) {
    if (layer < 0) return;
    while (GetLayerCount() <= layer) mLayers.emplace_back();
    MergedMeshInfo& info = mLayers[static_cast<size_t>(layer)];
    // The texture goes before the record is replaced, which would otherwise forget it unreleased.
    ReleaseLayerTexture(info);
    MergedMeshInfo fresh;
    fresh.mBlendKind = blendKind;
    fresh.mShaderFlag = shaderFlag;
    info = fresh;
    info.mMaterialReady = false;

    irr::video::SMaterial& material = info.mMaterial;
    material.ZBuffer = static_cast<irr::u8>(depthFunction);
    material.AntiAliasing = 0;
    material.GouraudShading = false;
    material.ZWriteEnable = false;
    // The board is flat and never seen from behind, and its pieces do not agree on a winding
    // (the pivot quads turn one way, the minos the other): culling would drop whole kinds.
    material.BackfaceCulling = false;
    material.TextureLayer[0].BilinearFilter = bilinear;
    if (blendKind >= kBlendOpaque && blendKind <= kBlendScreen) {
        material.MaterialType = irr::video::EMT_ONETEXTURE_BLEND;
        const uint32_t bits = BlendByte(blendKind) | ((shaderFlag ? kBlendHighWithShader : kBlendHighPlain) << 8);
        Engine3D::BlendParameter blend;
        blend.mSource = bits & 0xFu;
        blend.mDestination = (bits >> 4) & 0xFu;
        blend.mModulate = (bits >> 8) & 0x7u;
        blend.mAlphaSource = (bits >> 11) & 0x3u;
        blend.mAlphaTest = ((bits >> 13) & 1u) != 0;
        material.MaterialTypeParam = Engine3D::PackBlendParameter(blend);
    }
    if (shaderFlag) material.ColorMaterial = irr::video::ECM_DIFFUSE_AND_AMBIENT;
}

int32_t MeshManager::AddFragment(const char* meshPath, int32_t layer, int32_t count, const char* textureName) {
    VertexBufferManager* registry = VertexBufferManager::GetInstance();
    const int32_t slotIndex = registry->Register(meshPath ? meshPath : "");
    VertexBufferSlot* slot = registry->GetSlot(slotIndex);
    if (!slot) return AllocateFragments(textureName ? textureName : "", 0, 0, layer, count, -1);
    if (textureName && textureName[0]) slot->mTextureName = textureName;
    return AllocateFragments(slot->mTextureName.c_str(), static_cast<uint32_t>(slot->mIndexCount),
                             static_cast<uint32_t>(slot->mVertexCount), layer, count, slotIndex);
}

int32_t MeshManager::AllocateFragments(const char* textureName, uint32_t indexCount, uint32_t vertexCount, int32_t layer,
                                       int32_t count, int32_t registrySlot) {
    mUpToDate = false;
    mLive = false;
    if (count < 1) count = 1;

    const int32_t total = GetFragmentCount();
    int32_t result = total;
    int32_t runStart = mFirstFreeHint;
    int32_t runLength = 0;
    for (int32_t i = std::max(mFirstFreeHint, 0); i < total; ++i) {
        const RequestedFragmentInfo& f = mFragments[static_cast<size_t>(i)];
        const bool free = f.mVertexCount == 0 && (f.mRegistrySlot == -1 || f.mRegistrySlot == registrySlot);
        if (!free) {
            runLength = 0;
            continue;
        }
        if (runLength == 0) runStart = i;
        if (++runLength == count) {
            result = runStart;
            break;
        }
    }
    if (count == 1 && result >= mFirstFreeHint) mFirstFreeHint = result + 1;
    if (result == total) {
        mFragments.resize(static_cast<size_t>(total + count));
    } else {
        for (int32_t i = result; i < result + count; ++i) mFragments[static_cast<size_t>(i)] = RequestedFragmentInfo();
    }

    // A merged layer never carries a mesh's own material animations: they live with the
    // buffers, which the layers' materials do not reach.
    MergedMeshInfo* info = GetLayer(layer);
    float u = 0.0f, v = 0.0f, uSize = 1.0f, vSize = 1.0f;
    irr::core::stringc texturePath;
    const irr::io::SNamedPath name(textureName ? textureName : "");
    const bool found = info && Atlas::GetInstance()->FindImage(name, layer, &u, &v, &uSize, &vSize, &texturePath);
    irr::video::IVideoDriver* driver = GetBoardVideoDriver();
    if (info && found) {
        if (!info->mMaterial.TextureLayer[0].Texture && driver) BindAtlasTexture(*info, texturePath.c_str());
    } else if (info) {
        const VertexBufferSlot* slot = VertexBufferManager::GetInstance()->GetSlot(registrySlot);
        if (slot && slot->mMaterial) SetLayerTexture(*info, slot->mMaterial->TextureLayer[0].Texture);
        u = v = 0.0f;
        uSize = vSize = 1.0f;
    }
    if (info && !info->mMaterialReady) info->mMaterialReady = true;
    for (int32_t i = result; i < result + count; ++i) {
        RequestedFragmentInfo& f = mFragments[static_cast<size_t>(i)];
        f.mOffsetU = u;
        f.mOffsetV = v;
        f.mScaleU = uSize;
        f.mScaleV = vSize;
        f.mRegistrySlot = registrySlot;
        f.mLayer = layer;
        f.mIndexCount = indexCount;
        f.mVertexCount = vertexCount;
    }
    GameFoundation::IrrlichtLoadingManager::GetInstance()->RefreshLoadingScreen();
    return result;
}

bool MeshManager::RemoveFragments(int32_t& first, int32_t count, bool keepBinding) {
    mUpToDate = false;
    for (int32_t i = first; i < first + count; ++i) {
        RequestedFragmentInfo* f = GetFragment(i);
        if (!f) return false;
        mAnimator.StopSilently(i);
        // The slot may go to another fragment, whose picture nobody has vouched for.
        if (f->mOpaque) SetFragmentOpaque(i, false);
        if (f->HasOpaquePart()) SetFragmentOpaquePart(i, 0.0f, 0.0f, 0.0f, 0.0f);
        f->mPartLeft = f->mPartTop = 0.0f;
        f->mPartRight = f->mPartBottom = 1.0f;
        MergedMeshInfo* layer = GetLayer(f->mLayer);
        if (!keepBinding) {
            f->mRegistrySlot = -1;
            if (i < mFirstFreeHint) mFirstFreeHint = i;
        } else if (layer) {
            layer->mKeepTexture = true;
        }
        if (f->mVertexCount == 0) return false;
        if (mLive && layer) {
            layer->mIndexTotal -= std::min(layer->mIndexTotal, f->mIndexCount);
            layer->mVertexTotal -= std::min(layer->mVertexTotal, f->mVertexCount);
            if (layer->mVertexTotal == 0) {
                if (layer->mBuffer) layer->mBuffer->getMaterial().TextureLayer[0].Texture = nullptr;
                if (!layer->mKeepTexture) {
                    ReleaseLayerTexture(*layer);
                    layer->mMaterialReady = false;
                }
            }
        }
        f->mIndexCount = 0;
        f->mVertexCount = 0;
        f->mRequestedShown = false;
    }
    first = -1;
    return true;
}

void MeshManager::Prepare() {
    if (!mUpToDate) Build();
    mUpToDate = true;
    mLive = true;
}

void MeshManager::Build() {
    if (mLayers.empty()) return;
    ++mBuildCount;
    const size_t layerCount = mLayers.size();
    while (mMeshes.size() < layerCount) {
        mMeshes.push_back(new irr::scene::SMesh());
        mBuffers.push_back(new Engine3D::CMeshExtBuffer(Engine3D::kVertex2D, Engine3D::kComponentShort,
                                                        kMergedColorOrder));
    }
    for (MergedMeshInfo& layer : mLayers) {
        layer.mKeepTexture = false;
        layer.mIndexTotal = 0;
        layer.mVertexTotal = 0;
    }
    for (RequestedFragmentInfo& f : mFragments) {
        MergedMeshInfo* layer = GetLayer(f.mLayer);
        if (!layer) continue;
        f.mFirstIndex = static_cast<int32_t>(layer->mIndexTotal);
        f.mFirstVertex = static_cast<int32_t>(layer->mVertexTotal);
        layer->mIndexTotal += f.mIndexCount;
        layer->mVertexTotal += f.mVertexCount;
        if (f.mVertexCount == 0 && layer->mMesh) layer->mKeepTexture = true;
    }

    const Engine3D::SVertexLayout layout = MergedLayout();
    for (size_t l = 0; l < layerCount; ++l) {
        MergedMeshInfo& layer = mLayers[l];
        Engine3D::CMeshExtBuffer* buffer = mBuffers[l];
        irr::scene::SMesh* mesh = mMeshes[l];
        buffer->setVertexLayout(layout);
        layer.mShownCount = 0;
        mesh->clear();
        if (layer.mVertexTotal > 0) {
            buffer->getMaterial() = layer.mMaterial;
            // Sizing from nothing zero-fills: every vertex and index starts at 0.
            buffer->setVertices(nullptr, layer.mVertexTotal);
            buffer->setIndices(nullptr, layer.mIndexTotal);
            mesh->addMeshBuffer(buffer);
            layer.mMesh = mesh;
            layer.mBuffer = buffer;
            layer.mDrawable = true;
        } else {
            layer.mMesh = nullptr;
            layer.mBuffer = nullptr;
            layer.mDrawable = false;
        }
    }

    mSlottedStarts.assign(layerCount + 1, 0);
    mSlottedByLayer.clear();
    for (int32_t i = 0; i < GetFragmentCount(); ++i) {
        RequestedFragmentInfo& f = mFragments[static_cast<size_t>(i)];
        // A fragment on a layer that was never set has no buffer to count or draw in.
        if (f.mRegistrySlot < 0 || f.mVertexCount == 0 || !SlotOf(i) || !GetLayer(f.mLayer)) continue;
        ++mSlottedStarts[static_cast<size_t>(f.mLayer) + 1];
        SetPositionFrame(i, f.mPositionChannel.mCurrentFrame);
        SetUvFrame(i, f.mUvChannel.mCurrentFrame);
        SetColorFrame(i, f.mColorChannel.mCurrentFrame);
        ++mLayers[static_cast<size_t>(f.mLayer)].mShownCount;
        SetFragmentShown(i, f.mRequestedShown);
    }
    for (size_t l = 0; l < layerCount; ++l) mSlottedStarts[l + 1] += mSlottedStarts[l];
    mSlottedByLayer.resize(mSlottedStarts[layerCount]);
    kelvstl::vector<uint32_t> next(mSlottedStarts.begin(), mSlottedStarts.end() - 1);
    for (int32_t i = 0; i < GetFragmentCount(); ++i) {
        const RequestedFragmentInfo& f = mFragments[static_cast<size_t>(i)];
        if (f.mRegistrySlot < 0 || f.mVertexCount == 0 || !SlotOf(i) || !GetLayer(f.mLayer)) continue;
        mSlottedByLayer[next[static_cast<size_t>(f.mLayer)]++] = i;
    }
}

void MeshManager::DestroyBuilt() {
    for (irr::scene::SMesh* mesh : mMeshes) mesh->drop();
    for (Engine3D::CMeshExtBuffer* buffer : mBuffers) buffer->drop();
    mMeshes.clear();
    mBuffers.clear();
}

void MeshManager::ReleaseAll() {
    mNextLayerToPrepare = 0;
    mSetUpsAhead.reset();
    mNextSetUpAhead = 0;
    ReleaseStillLayers();
    DestroyBuilt();
    mAnimator.StopAll();
    for (MergedMeshInfo& layer : mLayers) {
        layer.mKeepTexture = false;
        ReleaseLayerTexture(layer);
        layer.mIndexTotal = 0;
        layer.mVertexTotal = 0;
        layer.mMaterialReady = false;
        layer.mMesh = nullptr;
        layer.mBuffer = nullptr;
        layer.mDrawable = false;
        layer.mShownCount = 0;
    }
    mFragments.clear();
    mOpaqueFragments.clear();
    mOpaquePartFragments.clear();
    mPreloadedAtlases.clear();
    mSlottedByLayer.clear();
    mSlottedStarts.clear();
    mFirstFreeHint = 0;
    mUpToDate = false;
    mLive = false;
}

RequestedFragmentInfo* MeshManager::GetFragment(int32_t index) {
    if (index < 0 || index >= GetFragmentCount()) return nullptr;
    return &mFragments[static_cast<size_t>(index)];
}

const RequestedFragmentInfo* MeshManager::GetFragment(int32_t index) const {
    if (index < 0 || index >= GetFragmentCount()) return nullptr;
    return &mFragments[static_cast<size_t>(index)];
}

MergedMeshInfo* MeshManager::GetLayer(int32_t layer) {
    if (layer < 0 || layer >= GetLayerCount()) return nullptr;
    return &mLayers[static_cast<size_t>(layer)];
}

const VertexBufferSlot* MeshManager::SlotOf(int32_t index) const {
    const RequestedFragmentInfo* f = GetFragment(index);
    if (!f) return nullptr;
    const VertexBufferSlot* slot = VertexBufferManager::GetInstance()->GetSlot(f->mRegistrySlot);
    if (!slot || slot->mVertexCount <= 0) return nullptr;
    return slot;
}

MergedVertex* MeshManager::VerticesOf(int32_t index) {
    return const_cast<MergedVertex*>(static_cast<const MeshManager*>(this)->VerticesOf(index));
}

const MergedVertex* MeshManager::VerticesOf(int32_t index) const {
    const RequestedFragmentInfo* f = GetFragment(index);
    if (!f || f->mVertexCount == 0 || f->mFirstVertex < 0 || f->mLayer < 0 || f->mLayer >= GetLayerCount()) return nullptr;
    const Engine3D::CMeshExtBuffer* buffer = mLayers[static_cast<size_t>(f->mLayer)].mBuffer;
    if (!buffer) return nullptr;
    // A fragment allocated after the last build has no place in the buffer yet.
    if (static_cast<uint64_t>(f->mFirstVertex) + f->mVertexCount > buffer->getVertexCount()) return nullptr;
    return static_cast<const MergedVertex*>(buffer->getVertices()) + f->mFirstVertex;
}

void MeshManager::MarkChanged(int32_t index) {
    RequestedFragmentInfo* f = GetFragment(index);
    if (!f) return;
    f->mBoundsStale = true;
    MergedMeshInfo* layer = GetLayer(f->mLayer);
    if (layer && layer->mBuffer) layer->mBuffer->setDirty(irr::scene::EBT_VERTEX);
}

void MeshManager::SetFragmentShown(int32_t index, bool shown) {
    RequestedFragmentInfo* f = GetFragment(index);
    if (!f) return;
    f->mRequestedShown = shown;
    MarkChanged(index);
    MergedVertex* vertices = VerticesOf(index);
    if (!vertices) return;
    if ((vertices[0].mX > kParkedBelow) == shown) return;
    mLayers[static_cast<size_t>(f->mLayer)].mShownCount += shown ? 1 : -1;
    const float offset = shown ? static_cast<float>(kParkOffset) : -static_cast<float>(kParkOffset);
    for (uint32_t i = 0; i < f->mVertexCount; ++i) {
        vertices[i].mX = ToInt16(SaturateFloatToInt32(static_cast<float>(vertices[i].mX) + offset));
    }
    if (!shown && mAnimator.IsAnimating(index)) mAnimator.Stop(index);
}

bool MeshManager::IsFragmentShown(int32_t index) const {
    // Until the build gives the fragment its vertices, it is what the build will make of it: the
    // last request. Answering "hidden" there would let a hide after a show pass as done, and the
    // build would then show the fragment.
    if (const MergedVertex* vertices = VerticesOf(index)) return vertices[0].mX > kParkedBelow;
    const RequestedFragmentInfo* f = GetFragment(index);
    return f && f->mRequestedShown;
}

void MeshManager::MoveFragment(int32_t index, float x, float y) {
    RequestedFragmentInfo* f = GetFragment(index);
    if (!f) return;
    const int32_t newX = SaturateFloatToInt32(x);
    const int32_t newY = SaturateFloatToInt32(y);
    if (MergedVertex* vertices = VerticesOf(index)) {
        const int64_t dx = int64_t{newX} - f->mX;
        const int64_t dy = int64_t{newY} - f->mY;
        for (uint32_t i = 0; i < f->mVertexCount; ++i) {
            vertices[i].mX = ToInt16(vertices[i].mX + dx);
            vertices[i].mY = ToInt16(vertices[i].mY + dy);
        }
        MarkChanged(index);
    }
    f->mX = newX;
    f->mY = newY;
    f->mBoundsStale = true;
}

void MeshManager::RotateFragment(int32_t index, float degrees) {
    RequestedFragmentInfo* f = GetFragment(index);
    if (!f) return;
    const float angle = degrees * kPi / 180.0f;
    // Before its first build a fragment only records the angle; the build turns it.
    if (!VerticesOf(index)) {
        f->mRotation = angle;
        return;
    }
    TemporarilyShown shownFor(*this, index);
    MergedVertex* vertices = VerticesOf(index);
    const float turn = angle - f->mRotation;
    const float c = std::cos(turn);
    const float s = std::sin(turn);
    for (uint32_t i = 0; i < f->mVertexCount; ++i) {
        const float dx = static_cast<float>(vertices[i].mX - f->mX);
        const float dy = static_cast<float>(vertices[i].mY - f->mY);
        vertices[i].mX = ToInt16(int64_t{f->mX} + Nearest(c * dx - s * dy));
        vertices[i].mY = ToInt16(int64_t{f->mY} + Nearest(s * dx + c * dy));
    }
    f->mRotation = angle;
    MarkChanged(index);
}

float MeshManager::GetRotation(int32_t index) const {
    const RequestedFragmentInfo* f = GetFragment(index);
    return f ? f->mRotation * 180.0f / kPi : 0.0f;
}

void MeshManager::SetScaleByDevice(int32_t index, bool scaleX, bool scaleY) {
    if (RequestedFragmentInfo* f = GetFragment(index)) {
        f->mScaleXByDevice = scaleX;
        f->mScaleYByDevice = scaleY;
    }
}

void MeshManager::ScaleFragment(int32_t index, float scaleX, float scaleY) {
    RequestedFragmentInfo* f = GetFragment(index);
    if (!f) return;
    // A fragment scaled to nothing has lost its shape: there is no ratio back from 0.
    if (f->mScaleX == 0.0f || f->mScaleY == 0.0f) return;
    const RuntimeFeatureSet* features = RuntimeFeatureSet::GetInstance();
    if (f->mScaleXByDevice) scaleX *= features->mClassWidthScale;
    if (f->mScaleYByDevice) scaleY *= features->mClassHeightScale;
    if (!VerticesOf(index)) {
        f->mScaleX = scaleX;
        f->mScaleY = scaleY;
        return;
    }
    TemporarilyShown shownFor(*this, index);
    MergedVertex* vertices = VerticesOf(index);
    const float c = std::cos(f->mRotation);
    const float s = std::sin(f->mRotation);
    const float ratioX = scaleX / f->mScaleX;
    const float ratioY = scaleY / f->mScaleY;
    for (uint32_t i = 0; i < f->mVertexCount; ++i) {
        const float dx = static_cast<float>(vertices[i].mX - f->mX);
        const float dy = static_cast<float>(vertices[i].mY - f->mY);
        const float u = (c * dx + s * dy) * ratioX;
        const float w = (-s * dx + c * dy) * ratioY;
        vertices[i].mX = ToInt16(int64_t{f->mX} + Nearest(c * u - s * w));
        vertices[i].mY = ToInt16(int64_t{f->mY} + Nearest(s * u + c * w));
    }
    f->mScaleX = scaleX;
    f->mScaleY = scaleY;
    MarkChanged(index);
}

void MeshManager::SetFragmentRect(int32_t index, float halfWidth, float halfHeight, float anchorX, float anchorY,
                                  float* outHalfWidth, float* outHalfHeight) {
    RequestedFragmentInfo* f = GetFragment(index);
    if (!f || f->mVertexCount != 4) return;
    const RuntimeFeatureSet* features = RuntimeFeatureSet::GetInstance();
    if (f->mScaleXByDevice) halfWidth *= features->mClassWidthScale;
    if (f->mScaleYByDevice) halfHeight *= features->mClassHeightScale;
    // Before its first build the fragment keeps only the measured half size, from which the
    // build places the mesh's corners.
    const bool placed = VerticesOf(index) != nullptr;
    std::optional<TemporarilyShown> shownFor;
    if (placed) shownFor.emplace(*this, index);
    MergedVertex* vertices = VerticesOf(index);
    const float c = std::cos(f->mRotation);
    const float s = std::sin(f->mRotation);
    int32_t minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (int32_t i = 0; i < 4; ++i) {
        const float cornerX = anchorX + ((i == 1 || i == 2) ? 2.0f : 0.0f);
        const float cornerY = anchorY + ((i == 0 || i == 1) ? 2.0f : 0.0f);
        int32_t x = Nearest(cornerX * halfWidth);
        int32_t y = Nearest(cornerY * halfHeight);
        if (f->mRotation != 0.0f) {
            const float px = static_cast<float>(x);
            const float py = static_cast<float>(y);
            x = Nearest(c * px - s * py);
            y = Nearest(s * px + c * py);
        }
        if (vertices) {
            vertices[i].mX = ToInt16(int64_t{f->mX} + x);
            vertices[i].mY = ToInt16(int64_t{f->mY} + y);
        }
        if (i == 0 || x < minX) minX = x;
        if (i == 0 || x > maxX) maxX = x;
        if (i == 0 || y < minY) minY = y;
        if (i == 0 || y > maxY) maxY = y;
    }
    f->mScaleX = static_cast<float>(maxX - minX) * 0.5f;
    f->mScaleY = static_cast<float>(maxY - minY) * 0.5f;
    MarkChanged(index);
    // The part's edges follow the new size, and its texture coordinates their shares.
    if (vertices && f->HasPart()) {
        CutPositionsToPart(index);
        SetUvFrame(index, f->mUvChannel.mCurrentFrame);
    }
    if (outHalfWidth) *outHalfWidth = f->mScaleX;
    if (outHalfHeight) *outHalfHeight = f->mScaleY;
}

void MeshManager::SetFragmentColor(int32_t index, int32_t red, int32_t green, int32_t blue, int32_t alpha) {
    RequestedFragmentInfo* f = GetFragment(index);
    if (!f) return;
    f->mRed = red;
    f->mGreen = green;
    f->mBlue = blue;
    f->mAlpha = alpha;
    MergedVertex* vertices = VerticesOf(index);
    if (!vertices) return;
    const uint32_t color = (static_cast<uint32_t>(alpha & 0xFF) << 24) | (static_cast<uint32_t>(red & 0xFF) << 16) |
                           (static_cast<uint32_t>(green & 0xFF) << 8) | static_cast<uint32_t>(blue & 0xFF);
    for (uint32_t i = 0; i < f->mVertexCount; ++i) vertices[i].SetColor(color);
    MarkChanged(index);
}

void MeshManager::SetFragmentOpaquePart(int32_t index, float left, float top, float right, float bottom) {
    RequestedFragmentInfo* f = GetFragment(index);
    if (!f) return;
    const bool had = f->HasOpaquePart();
    f->mOpaquePart[0] = std::clamp(left, 0.0f, 1.0f);
    f->mOpaquePart[1] = std::clamp(top, 0.0f, 1.0f);
    f->mOpaquePart[2] = std::clamp(right, 0.0f, 1.0f);
    f->mOpaquePart[3] = std::clamp(bottom, 0.0f, 1.0f);
    const bool has = f->HasOpaquePart();
    if (has && !had) mOpaquePartFragments.push_back(index);
    if (had && !has) {
        mOpaquePartFragments.erase(std::remove(mOpaquePartFragments.begin(), mOpaquePartFragments.end(), index),
                                   mOpaquePartFragments.end());
    }
}

void MeshManager::SetFragmentOpaque(int32_t index, bool opaque) {
    RequestedFragmentInfo* f = GetFragment(index);
    if (!f || f->mOpaque == opaque) return;
    f->mOpaque = opaque;
    if (opaque) mOpaqueFragments.push_back(index);
    else mOpaqueFragments.erase(std::remove(mOpaqueFragments.begin(), mOpaqueFragments.end(), index), mOpaqueFragments.end());
}

namespace {

struct OpaqueRect {
    int32_t mLayer;
    int32_t mLeft, mTop, mRight, mBottom;
};

// Whether the rectangles together hold every point of the board: the board is cut along every
// edge of them, and each cell must lie in one.
bool OpaqueRectsCoverBoard(const OpaqueRect* rects, size_t count, int32_t width, int32_t height) {
    std::vector<int32_t> xs{0, width};
    std::vector<int32_t> ys{0, height};
    for (size_t i = 0; i < count; ++i) {
        for (int32_t x : {rects[i].mLeft, rects[i].mRight})
            if (x > 0 && x < width) xs.push_back(x);
        for (int32_t y : {rects[i].mTop, rects[i].mBottom})
            if (y > 0 && y < height) ys.push_back(y);
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
        for (size_t j = 0; j + 1 < ys.size(); ++j) {
            bool held = false;
            for (size_t k = 0; k < count && !held; ++k) {
                held = rects[k].mLeft <= xs[i] && rects[k].mRight >= xs[i + 1] && rects[k].mTop <= ys[j] &&
                       rects[k].mBottom >= ys[j + 1];
            }
            if (!held) return false;
        }
    }
    return true;
}

// The rectangle a shown, unrotated four-corner quad at full alpha fills; false for any other.
bool ShownOpaqueRect(const RequestedFragmentInfo& f, const MergedVertex* vertices, OpaqueRect& rect) {
    if (f.mVertexCount != 4 || !vertices || vertices[0].mX <= MeshManager::kParkedBelow) return false;
    int32_t left = vertices[0].mX, right = left, top = vertices[0].mY, bottom = top;
    bool opaque = true;
    for (uint32_t i = 0; i < 4; ++i) {
        left = std::min<int32_t>(left, vertices[i].mX);
        right = std::max<int32_t>(right, vertices[i].mX);
        top = std::min<int32_t>(top, vertices[i].mY);
        bottom = std::max<int32_t>(bottom, vertices[i].mY);
        opaque = opaque && (vertices[i].Color() >> 24) == 0xFFu;
    }
    // Unrotated: every corner on a corner of the bounds, so the quad is the whole rectangle.
    bool square = true;
    for (uint32_t i = 0; i < 4; ++i) {
        square = square && (vertices[i].mX == left || vertices[i].mX == right) &&
                 (vertices[i].mY == top || vertices[i].mY == bottom);
    }
    rect = {f.mLayer, left, top, right, bottom};
    return opaque && square && right > left && bottom > top;
}

// Whether a quad's stretch of the layer's index buffer is its own, whole, to rewrite.
bool IndicesRewritable(const Engine3D::CMeshExtBuffer* buffer, const RequestedFragmentInfo& f,
                       const VertexBufferSlot* slot) {
    return slot && buffer && f.mIndexCount != 0 && f.mFirstIndex >= 0 &&
           static_cast<uint64_t>(f.mFirstIndex) + f.mIndexCount <= buffer->getIndexCount() &&
           static_cast<uint32_t>(slot->mIndexCount) == f.mIndexCount;
}

// Points every index of the quad at its first vertex (it draws no triangle but keeps its corners),
// or back at its own triangles; true when an index changed.
bool PointIndices(Engine3D::CMeshExtBuffer* buffer, const RequestedFragmentInfo& f, const VertexBufferSlot& slot,
                  bool leftOut) {
    irr::u16* indices = buffer->getIndices() + f.mFirstIndex;
    bool changed = false;
    for (uint32_t i = 0; i < f.mIndexCount; ++i) {
        const auto wanted = static_cast<irr::u16>(leftOut ? f.mFirstVertex : slot.mIndices[i] + f.mFirstVertex);
        changed = changed || indices[i] != wanted;
        indices[i] = wanted;
    }
    return changed;
}

} // namespace

int32_t MeshManager::GetCoveringLayer() const {
    if (!mDrawingEnabled) return -1;
    const int32_t width = static_cast<int32_t>(Layout::GetPortraitWidth());
    const int32_t height = static_cast<int32_t>(Layout::GetPortraitHeight());
    std::vector<OpaqueRect> rects;
    rects.reserve(mOpaqueFragments.size());
    for (int32_t index : mOpaqueFragments) {
        const RequestedFragmentInfo* f = GetFragment(index);
        // A quad: four corners. What its layer draws must be the picture itself: over what lies
        // below, an opaque texel replaces it only when blended by alpha or not blended at all.
        if (!f || !f->mOpaque || f->mVertexCount != 4) continue;
        const MergedMeshInfo& layer = mLayers[static_cast<size_t>(f->mLayer)];
        if (layer.mBlendKind != kBlendOpaque && layer.mBlendKind != kBlendAlpha) continue;
        if (!layer.mDrawable || !layer.mBuffer || layer.mShownCount < 1) continue;
        OpaqueRect rect;
        if (ShownOpaqueRect(*f, VerticesOf(index), rect)) rects.push_back(rect);
    }
    // The highest layer whose opaque quads together hold the whole board: one backdrop, or the
    // parts of one round what another opaque quad on its layer covers.
    std::sort(rects.begin(), rects.end(), [](const OpaqueRect& a, const OpaqueRect& b) { return a.mLayer > b.mLayer; });
    for (size_t first = 0; first < rects.size();) {
        size_t last = first;
        while (last < rects.size() && rects[last].mLayer == rects[first].mLayer) ++last;
        if (OpaqueRectsCoverBoard(rects.data() + first, last - first, width, height)) return rects[first].mLayer;
        first = last;
    }
    return -1;
}

void MeshManager::ViewportNow(int32_t viewport[4]) const {
    irr::video::IVideoDriver* driver = GetBoardVideoDriver();
    if (!driver) return;
    const irr::core::rect<irr::s32>& port = driver->getViewPort();
    const irr::core::dimension2du target = driver->getCurrentRenderTargetSize();
    // GL counts window rows from the bottom.
    viewport[0] = port.UpperLeftCorner.X;
    viewport[1] = static_cast<int32_t>(target.Height) - port.LowerRightCorner.Y;
    viewport[2] = port.getWidth();
    viewport[3] = port.getHeight();
}

WindowBox MeshManager::WindowBoxNow(int32_t left, int32_t top, int32_t right, int32_t bottom) const {
    irr::video::IVideoDriver* driver = GetBoardVideoDriver();
    if (!driver) return {};
    int32_t viewport[4] = {0, 0, 0, 0};
    ViewportNow(viewport);
    const irr::core::matrix4 transform = driver->getTransform(irr::video::ETS_PROJECTION) *
                                         driver->getTransform(irr::video::ETS_VIEW) *
                                         driver->getTransform(irr::video::ETS_WORLD);
    return WindowBoxOfRect(transform, viewport, static_cast<float>(left), static_cast<float>(top),
                           static_cast<float>(right), static_cast<float>(bottom), 0.0f);
}

bool MeshManager::DrawsByClearing(int32_t index, WindowBox& box) const {
    const RequestedFragmentInfo* f = GetFragment(index);
    // One colour at full alpha everywhere: the solid block under the colour of all four corners.
    if (!f || !f->mOpaque || f->mScaleU != 0.0f || f->mScaleV != 0.0f) return false;
    const MergedMeshInfo& layer = mLayers[static_cast<size_t>(f->mLayer)];
    if (layer.mBlendKind != kBlendOpaque && layer.mBlendKind != kBlendAlpha) return false;
    if (!layer.mBuffer || layer.mBuffer->getMaterial().ZBuffer != kNoDepthTest) return false;
    const MergedVertex* vertices = VerticesOf(index);
    OpaqueRect rect;
    if (!ShownOpaqueRect(*f, vertices, rect)) return false;
    for (uint32_t i = 1; i < 4; ++i)
        if (vertices[i].Color() != vertices[0].Color()) return false;
    // Cleared before the layer is drawn, the rectangle would be drawn over by whatever the layer
    // draws before the quad there: nothing may reach into it.
    // The layer's built fragments, in fragment order: only those before the quad.
    const size_t l = static_cast<size_t>(f->mLayer);
    if (l + 1 >= mSlottedStarts.size()) return false;
    for (uint32_t k = mSlottedStarts[l]; k < mSlottedStarts[l + 1] && mSlottedByLayer[k] < index; ++k) {
        const int32_t j = mSlottedByLayer[k];
        const RequestedFragmentInfo& before = mFragments[static_cast<size_t>(j)];
        if (before.mLayer != f->mLayer || before.mVertexCount == 0) continue;
        const MergedVertex* other = VerticesOf(j);
        if (!other || other[0].mX <= kParkedBelow) continue;
        int32_t left = other[0].mX, right = left, top = other[0].mY, bottom = top;
        for (uint32_t i = 1; i < before.mVertexCount; ++i) {
            left = std::min<int32_t>(left, other[i].mX);
            right = std::max<int32_t>(right, other[i].mX);
            top = std::min<int32_t>(top, other[i].mY);
            bottom = std::max<int32_t>(bottom, other[i].mY);
        }
        if (left < rect.mRight && rect.mLeft < right && top < rect.mBottom && rect.mTop < bottom) return false;
    }
    box = WindowBoxNow(rect.mLeft, rect.mTop, rect.mRight, rect.mBottom);
    return box.mWidth > 0 && box.mHeight > 0;
}

std::vector<WindowBox> MeshManager::HiddenByLaterQuads(int32_t layer, bool wholeViewport) const {
    std::vector<WindowBox> boxes;
    if (static_cast<size_t>(layer) + 1 >= mDrawnInPass.size()) return boxes;
    // What this layer draws now lies within the bounds of its shown vertices.
    const MergedMeshInfo& own = mLayers[static_cast<size_t>(layer)];
    const MergedVertex* vertices = own.mBuffer ? static_cast<const MergedVertex*>(own.mBuffer->getVertices()) : nullptr;
    // The count is read once: a call per vertex through the buffer's interface cost more than the
    // loop's own work (it runs for each layer drawn, every frame).
    const uint32_t vertexCount = vertices ? own.mBuffer->getVertexCount() : 0;
    int32_t reach[4] = {0, 0, -1, -1};
    for (uint32_t i = 0; i < vertexCount; ++i) {
        const MergedVertex& v = vertices[i];
        if (v.mX <= kParkedBelow) continue;
        const bool first = reach[2] < reach[0];
        reach[0] = first ? v.mX : std::min<int32_t>(reach[0], v.mX);
        reach[1] = first ? v.mY : std::min<int32_t>(reach[1], v.mY);
        reach[2] = first ? v.mX : std::max<int32_t>(reach[2], v.mX);
        reach[3] = first ? v.mY : std::max<int32_t>(reach[3], v.mY);
    }
    if (wholeViewport) {
        reach[0] = reach[1] = std::numeric_limits<int16_t>::min();
        reach[2] = reach[3] = std::numeric_limits<int16_t>::max();
    }
    if (reach[2] < reach[0]) return boxes;
    struct Found {
        int64_t mArea;
        OpaqueRect mRect;
    };
    std::vector<Found> found;
    auto consider = [&](int32_t index, bool part) {
        const RequestedFragmentInfo* f = GetFragment(index);
        if (!f || (part ? !f->HasOpaquePart() : !f->mOpaque) || f->mLayer <= layer ||
            static_cast<size_t>(f->mLayer) >= mDrawnInPass.size() || !mDrawnInPass[static_cast<size_t>(f->mLayer)] ||
            f->mIndexCount == 0 || f->mFirstIndex < 0)
            return;
        const MergedMeshInfo& later = mLayers[static_cast<size_t>(f->mLayer)];
        if (later.mBlendKind != kBlendOpaque && later.mBlendKind != kBlendAlpha) return;
        if (!later.mDrawable || !later.mBuffer || later.mShownCount < 1 || later.mVertexTotal == 0 || !later.mMesh) return;
        if (later.mBuffer->getMaterial().ZBuffer != kNoDepthTest || Engine3D::FindMaterialAnimations(later.mBuffer)) return;
        OpaqueRect rect{};
        if (!ShownOpaqueRect(*f, VerticesOf(index), rect)) return;
        if (part) {
            // Whole units inside the part: every pixel whose centre it holds samples it alone.
            const float width = static_cast<float>(rect.mRight - rect.mLeft);
            const float height = static_cast<float>(rect.mBottom - rect.mTop);
            const int32_t left = rect.mLeft, top = rect.mTop;
            rect.mLeft = left + SaturateFloatToInt32(std::ceil(f->mOpaquePart[0] * width));
            rect.mTop = top + SaturateFloatToInt32(std::ceil(f->mOpaquePart[1] * height));
            rect.mRight = left + SaturateFloatToInt32(std::floor(f->mOpaquePart[2] * width));
            rect.mBottom = top + SaturateFloatToInt32(std::floor(f->mOpaquePart[3] * height));
        }
        if (rect.mRight <= rect.mLeft || rect.mBottom <= rect.mTop) return;
        if (rect.mRight <= reach[0] || rect.mLeft >= reach[2] || rect.mBottom <= reach[1] || rect.mTop >= reach[3]) return;
        found.push_back({static_cast<int64_t>(rect.mRight - rect.mLeft) * (rect.mBottom - rect.mTop), rect});
    };
    for (int32_t index : mOpaqueFragments) consider(index, false);
    for (int32_t index : mOpaquePartFragments) consider(index, true);
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.mArea > b.mArea; });
    // A box mostly inside those taken already would only add thin bands, each a draw of the
    // whole layer, for a few pixels.
    std::vector<OpaqueRect> taken;
    for (const Found& f : found) {
        if (taken.size() == kMostHiddenBoxes) break;
        int64_t inside = 0;
        for (const OpaqueRect& t : taken) {
            const int64_t w = std::min(t.mRight, f.mRect.mRight) - std::max(t.mLeft, f.mRect.mLeft);
            const int64_t h = std::min(t.mBottom, f.mRect.mBottom) - std::max(t.mTop, f.mRect.mTop);
            if (w > 0 && h > 0) inside += w * h;
        }
        if (inside * 2 > f.mArea) continue;
        const WindowBox box = WindowBoxNow(f.mRect.mLeft, f.mRect.mTop, f.mRect.mRight, f.mRect.mBottom);
        if (box.mWidth <= 0 || box.mHeight <= 0) continue;
        boxes.push_back(box);
        taken.push_back(f.mRect);
    }
    return boxes;
}

bool MeshManager::AddsNothing(const MergedMeshInfo& layer, const RequestedFragmentInfo& f,
                              const MergedVertex* vertices) const {
    if (!vertices) return false;
    if (vertices[0].mX <= kParkedBelow) return true;
    // Only a layer drawn with its shader multiplies the texels' alpha by the vertices'.
    if (!layer.mShaderFlag || (layer.mBlendKind != kBlendAlpha && layer.mBlendKind != kBlendAdditive)) return false;
    // An additive quad adds its colour and alpha, a quad blended by alpha at alpha 0 keeps every
    // channel of what lies under it.
    const uint32_t seen = layer.mBlendKind == kBlendAdditive ? 0xFFFFFFFFu : 0xFF000000u;
    for (uint32_t i = 0; i < f.mVertexCount; ++i)
        if ((vertices[i].Color() & seen) != 0) return false;
    return true;
}

void MeshManager::LeaveOutQuadsAddingNothing(int32_t layer) {
    const MergedMeshInfo& info = mLayers[static_cast<size_t>(layer)];
    Engine3D::CMeshExtBuffer* buffer = info.mBuffer;
    if (!buffer || static_cast<size_t>(layer) + 1 >= mSlottedStarts.size()) return;
    // A colour animation rewrites the vertices' colours while the layer is drawn.
    if (Engine3D::FindMaterialAnimations(buffer)) return;
    bool changed = false;
    for (uint32_t k = mSlottedStarts[static_cast<size_t>(layer)]; k < mSlottedStarts[static_cast<size_t>(layer) + 1]; ++k) {
        const int32_t index = mSlottedByLayer[k];
        const RequestedFragmentInfo* f = GetFragment(index);
        if (!f || f->mLayer != layer || f->mOpaque) continue;
        const VertexBufferSlot* slot = SlotOf(index);
        if (!IndicesRewritable(buffer, *f, slot)) continue;
        // Not short-circuited: every quad's indices are brought up to date.
        changed = PointIndices(buffer, *f, *slot, AddsNothing(info, *f, VerticesOf(index))) || changed;
    }
    if (changed) buffer->setDirty(irr::scene::EBT_INDEX);
}

void MeshManager::ClearSolidQuads(int32_t layer) {
    Graphics::IOpenGLES20* gl = Engine3D::g_GLES20Interface;
    if (!gl) return;
    // Clears follow the colour mask as draws do, but a mask that is not all on is left alone:
    // asked once, when a quad could be cleared.
    std::optional<bool> writesColour;
    for (int32_t index : mOpaqueFragments) {
        const RequestedFragmentInfo* f = GetFragment(index);
        if (!f || f->mLayer != layer) continue;
        const VertexBufferSlot* slot = SlotOf(index);
        Engine3D::CMeshExtBuffer* buffer = mLayers[static_cast<size_t>(layer)].mBuffer;
        if (!IndicesRewritable(buffer, *f, slot)) continue;
        WindowBox box;
        bool cleared = DrawsByClearing(index, box);
        if (cleared && !writesColour) {
            GLboolean mask[4] = {1, 1, 1, 1};
            gl->glGetBooleanv(kGlColorWritemask, mask);
            writesColour = mask[0] && mask[1] && mask[2] && mask[3];
        }
        cleared = cleared && *writesColour;
        // A cleared quad keeps its corners (for its bounds and the covering test) but draws no
        // triangle.
        if (PointIndices(buffer, *f, *slot, cleared)) buffer->setDirty(irr::scene::EBT_INDEX);
        if (!cleared) continue;
        const uint32_t argb = VerticesOf(index)[0].Color();
        GLfloat colour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        GLint scissor[4] = {0, 0, 0, 0};
        gl->glGetFloatv(kGlColorClearValue, colour);
        gl->glGetIntegerv(kGlScissorBox, scissor);
        const bool scissorWasOn = gl->glIsEnabled(kGlScissorTest) != 0;
        // A scissor left on would cut the quad's draw: the clear keeps within it too.
        int32_t x0 = box.mX, y0 = box.mY, x1 = box.mX + box.mWidth, y1 = box.mY + box.mHeight;
        if (scissorWasOn) {
            x0 = std::max(x0, scissor[0]);
            y0 = std::max(y0, scissor[1]);
            x1 = std::min(x1, scissor[0] + scissor[2]);
            y1 = std::min(y1, scissor[1] + scissor[3]);
        }
        constexpr float kInverse255 = 1.0f / 255.0f;
        gl->glEnable(kGlScissorTest);
        gl->glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
        gl->glClearColor(static_cast<float>((argb >> 16) & 0xFFu) * kInverse255,
                         static_cast<float>((argb >> 8) & 0xFFu) * kInverse255,
                         static_cast<float>(argb & 0xFFu) * kInverse255, 1.0f);
        gl->glClear(kGlColorBufferBit);
        gl->glClearColor(colour[0], colour[1], colour[2], colour[3]);
        gl->glScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
        if (!scissorWasOn) gl->glDisable(kGlScissorTest);
    }
}

void MeshManager::SetVertexUv(int32_t index, int32_t vertex, float u, float v) {
    const RequestedFragmentInfo* f = GetFragment(index);
    MergedVertex* vertices = VerticesOf(index);
    if (!f || !vertices || vertex < 0 || static_cast<uint32_t>(vertex) >= f->mVertexCount) return;
    vertices[vertex].mU = TexCoord(u);
    vertices[vertex].mV = TexCoord(v);
    MarkChanged(index);
}

void MeshManager::SetFragmentSolid(int32_t index) {
    RequestedFragmentInfo* f = GetFragment(index);
    if (!f) return;
    // A scale of nothing marks the fragment as solid: no picture ever has an empty extent.
    f->mOffsetU = f->mOffsetV = 0.0f;
    f->mScaleU = f->mScaleV = 0.0f;
    SetUvFrame(index, f->mUvChannel.mCurrentFrame);
}

void MeshManager::SetFragmentImage(int32_t index, const char* imageName) {
    RequestedFragmentInfo* f = GetFragment(index);
    if (!f || !imageName || !imageName[0]) return;
    MarkChanged(index);
    float u, v, uSize, vSize;
    irr::core::stringc texturePath;
    if (!Atlas::GetInstance()->FindImage(irr::io::SNamedPath(imageName), f->mLayer, &u, &v, &uSize, &vSize,
                                         &texturePath)) {
        return;
    }
    // Objects made from the bare pivot quads name their image only now: a layer that has no
    // texture yet takes this image's atlas, as it would have on allocation.
    MergedMeshInfo* layer = GetLayer(f->mLayer);
    if (layer && !layer->mMaterial.TextureLayer[0].Texture) BindAtlasTexture(*layer, texturePath.c_str());
    f->mOffsetU = u;
    f->mOffsetV = v;
    f->mScaleU = uSize;
    f->mScaleV = vSize;
    SetUvFrame(index, 0);
}

bool MeshManager::HasFragmentImage(int32_t index, const char* imageName) const {
    const RequestedFragmentInfo* f = GetFragment(index);
    if (!f || !imageName) return false;
    return Atlas::GetInstance()->HasImage(irr::io::SNamedPath(imageName), f->mLayer);
}

void MeshManager::SetPositionFrame(int32_t index, int32_t frame) {
    const VertexBufferSlot* slot = SlotOf(index);
    if (!slot) return;
    RequestedFragmentInfo& f = mFragments[static_cast<size_t>(index)];
    f.mPositionChannel.mCurrentFrame = frame;
    MergedVertex* vertices = VerticesOf(index);
    const uint32_t vertexCount = static_cast<uint32_t>(slot->mVertexCount);
    const uint32_t indexCount = static_cast<uint32_t>(slot->mIndexCount);
    // The fragment's place was sized from the slot; counts given by hand must still fit it.
    if (!vertices || vertexCount > f.mVertexCount || indexCount > f.mIndexCount || f.mFirstIndex < 0) return;
    Engine3D::CMeshExtBuffer* buffer = mLayers[static_cast<size_t>(f.mLayer)].mBuffer;
    if (static_cast<uint64_t>(f.mFirstIndex) + indexCount > buffer->getIndexCount()) return;

    const float* source = slot->mPositions.data();
    if (slot->mPositionAnimated && slot->mPositionFrameCount > 0) {
        const int32_t at = std::clamp(frame, 0, slot->mPositionFrameCount - 1);
        source = slot->mPositionFrames.data() + static_cast<size_t>(at) * vertexCount * 2;
    }
    irr::u16* indices = buffer->getIndices() + f.mFirstIndex;
    for (uint32_t i = 0; i < indexCount; ++i) {
        indices[i] = static_cast<irr::u16>(slot->mIndices[i] + f.mFirstVertex);
    }
    buffer->setDirty(irr::scene::EBT_INDEX);
    const float c = std::cos(f.mRotation);
    const float s = std::sin(f.mRotation);
    for (uint32_t i = 0; i < vertexCount; ++i) {
        const float sx = source[2 * i] * f.mScaleX;
        const float sy = source[2 * i + 1] * f.mScaleY;
        vertices[i].mX = ToInt16(int64_t{f.mX} + Nearest(c * sx - s * sy));
        vertices[i].mY = ToInt16(int64_t{f.mY} + Nearest(s * sx + c * sy));
    }
    CutPositionsToPart(index);
    MarkChanged(index);
}

void MeshManager::SetUvFrame(int32_t index, int32_t frame) {
    const VertexBufferSlot* slot = SlotOf(index);
    if (!slot) return;
    RequestedFragmentInfo& f = mFragments[static_cast<size_t>(index)];
    f.mUvChannel.mCurrentFrame = frame;
    MergedVertex* vertices = VerticesOf(index);
    const uint32_t vertexCount = static_cast<uint32_t>(slot->mVertexCount);
    if (!vertices || vertexCount > f.mVertexCount) return;
    const float* source = slot->mTexCoords.data();
    if (slot->mUvAnimated && slot->mUvFrameCount > 0) {
        const int32_t at = std::clamp(frame, 0, slot->mUvFrameCount - 1);
        source = slot->mUvFrames.data() + static_cast<size_t>(at) * vertexCount * 2;
    }
    float offsetU = f.mOffsetU;
    float offsetV = f.mOffsetV;
    if (f.mScaleU == 0.0f && f.mScaleV == 0.0f) {
        // A solid fragment samples the middle of its page's white corner block, where filtering
        // blends only white texels.
        const MergedMeshInfo* layer = GetLayer(f.mLayer);
        const irr::video::ITexture* texture = layer ? layer->mMaterial.TextureLayer[0].Texture : nullptr;
        if (texture && texture->getSize().Width > 0 && texture->getSize().Height > 0) {
            offsetU = 0.5f * kSolidBlockTexels / static_cast<float>(texture->getSize().Width);
            offsetV = 0.5f * kSolidBlockTexels / static_cast<float>(texture->getSize().Height);
        }
    }
    for (uint32_t i = 0; i < vertexCount; ++i) {
        vertices[i].mU = TexCoord(offsetU + f.mScaleU * source[2 * i]);
        vertices[i].mV = TexCoord(offsetV + f.mScaleV * source[2 * i + 1]);
    }
    CutUvsToPart(index);
    MarkChanged(index);
}

void MeshManager::SetFragmentPart(int32_t index, float left, float top, float right, float bottom) {
    RequestedFragmentInfo* f = GetFragment(index);
    if (!f) return;
    f->mPartLeft = std::clamp(left, 0.0f, 1.0f);
    f->mPartTop = std::clamp(top, 0.0f, 1.0f);
    f->mPartRight = std::clamp(right, f->mPartLeft, 1.0f);
    f->mPartBottom = std::clamp(bottom, f->mPartTop, 1.0f);
    f->mBoundsStale = true;
    if (!VerticesOf(index)) return;
    // The whole quad again as a build lays it out, then cut: a part set before is undone.
    TemporarilyShown shownFor(*this, index);
    SetPositionFrame(index, f->mPositionChannel.mCurrentFrame);
    SetUvFrame(index, f->mUvChannel.mCurrentFrame);
}

bool MeshManager::PartEdges(const RequestedFragmentInfo& f, int32_t edges[4], int32_t size[2]) const {
    if (!f.HasPart() || f.mVertexCount != 4 || f.mRotation != 0.0f) return false;
    size[0] = Nearest(2.0f * f.mScaleX);
    size[1] = Nearest(2.0f * f.mScaleY);
    edges[0] = Nearest(static_cast<float>(size[0]) * f.mPartLeft);
    edges[1] = Nearest(static_cast<float>(size[0]) * f.mPartRight);
    edges[2] = Nearest(static_cast<float>(size[1]) * f.mPartTop);
    edges[3] = Nearest(static_cast<float>(size[1]) * f.mPartBottom);
    return size[0] > 0 && size[1] > 0;
}

void MeshManager::CutPositionsToPart(int32_t index) {
    const RequestedFragmentInfo* f = GetFragment(index);
    MergedVertex* vertices = VerticesOf(index);
    int32_t edges[4], size[2];
    if (!f || !vertices || !PartEdges(*f, edges, size)) return;
    int32_t left = vertices[0].mX, top = vertices[0].mY;
    for (uint32_t i = 1; i < 4; ++i) {
        left = std::min<int32_t>(left, vertices[i].mX);
        top = std::min<int32_t>(top, vertices[i].mY);
    }
    for (uint32_t i = 0; i < 4; ++i) {
        vertices[i].mX = ToInt16(int64_t{left} + (vertices[i].mX == left ? edges[0] : edges[1]));
        vertices[i].mY = ToInt16(int64_t{top} + (vertices[i].mY == top ? edges[2] : edges[3]));
    }
}

void MeshManager::CutUvsToPart(int32_t index) {
    const RequestedFragmentInfo* f = GetFragment(index);
    const VertexBufferSlot* slot = SlotOf(index);
    MergedVertex* vertices = VerticesOf(index);
    int32_t edges[4], size[2];
    if (!f || !slot || !vertices || slot->mVertexCount != 4 || !PartEdges(*f, edges, size)) return;
    // Which corners are on the left and on the top: the mesh's own corners say, whatever the
    // vertices hold now (moved, cut already or parked).
    const float* corners = slot->mPositions.data();
    float minX = corners[0], minY = corners[1];
    for (int32_t i = 1; i < 4; ++i) {
        minX = std::min(minX, corners[2 * i]);
        minY = std::min(minY, corners[2 * i + 1]);
    }
    int32_t leftCorner = 0, rightCorner = 0, topCorner = 0, bottomCorner = 0;
    for (int32_t i = 0; i < 4; ++i) {
        (corners[2 * i] == minX ? leftCorner : rightCorner) = i;
        (corners[2 * i + 1] == minY ? topCorner : bottomCorner) = i;
    }
    const int32_t uLeft = vertices[leftCorner].mU, uRight = vertices[rightCorner].mU;
    const int32_t vTop = vertices[topCorner].mV, vBottom = vertices[bottomCorner].mV;
    auto along = [](int32_t from, int32_t to, int32_t at, int32_t length) {
        return ToInt16(from + Nearest(static_cast<float>(to - from) * static_cast<float>(at) / static_cast<float>(length)));
    };
    for (int32_t i = 0; i < 4; ++i) {
        vertices[i].mU = along(uLeft, uRight, corners[2 * i] == minX ? edges[0] : edges[1], size[0]);
        vertices[i].mV = along(vTop, vBottom, corners[2 * i + 1] == minY ? edges[2] : edges[3], size[1]);
    }
}

void MeshManager::SetColorFrame(int32_t index, int32_t frame) {
    const VertexBufferSlot* slot = SlotOf(index);
    if (!slot) return;
    RequestedFragmentInfo& f = mFragments[static_cast<size_t>(index)];
    const uint32_t vertexCount = static_cast<uint32_t>(slot->mVertexCount);
    MergedVertex* vertices = VerticesOf(index);
    if (slot->mColorAnimated && slot->mColorFrameCount > 0) {
        f.mColorChannel.mCurrentFrame = frame;
        if (!vertices || vertexCount > f.mVertexCount) return;
        const int32_t at = std::clamp(frame, 0, slot->mColorFrameCount - 1);
        const uint32_t* colors = slot->mColorFrames.data() + static_cast<size_t>(at) * vertexCount;
        for (uint32_t i = 0; i < vertexCount; ++i) {
            vertices[i].SetColor(colors[i]);
        }
    } else {
        if (!vertices) return;
        const uint32_t color = (static_cast<uint32_t>(f.mAlpha & 0xFF) << 24) |
                               (static_cast<uint32_t>(f.mRed & 0xFF) << 16) |
                               (static_cast<uint32_t>(f.mGreen & 0xFF) << 8) | static_cast<uint32_t>(f.mBlue & 0xFF);
        for (uint32_t i = 0; i < f.mVertexCount; ++i) {
            vertices[i].SetColor(color);
        }
    }
    MarkChanged(index);
}

void MeshManager::RefreshBounds(int32_t index) {
    RequestedFragmentInfo& f = mFragments[static_cast<size_t>(index)];
    float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
    bool any = false;
    auto take = [&](float x, float y) {
        if (!any || x < left) left = x;
        if (!any || x > right) right = x;
        if (!any || y < top) top = y;
        if (!any || y > bottom) bottom = y;
        any = true;
    };
    if (mLive) {
        if (VerticesOf(index)) {
            TemporarilyShown shownFor(*this, index);
            const MergedVertex* vertices = VerticesOf(index);
            for (uint32_t i = 0; i < f.mVertexCount; ++i) take(vertices[i].mX, vertices[i].mY);
        }
    } else if (const VertexBufferSlot* slot = SlotOf(index)) {
        const float* source = slot->mPositions.data();
        if (slot->mPositionAnimated && slot->mPositionFrameCount > 0) {
            const int32_t at = std::clamp(f.mPositionChannel.mFirstFrame, 0, slot->mPositionFrameCount - 1);
            source = slot->mPositionFrames.data() + static_cast<size_t>(at) * static_cast<size_t>(slot->mVertexCount) * 2;
        }
        for (int32_t i = 0; i < slot->mVertexCount; ++i) take(source[2 * i], source[2 * i + 1]);
    }
    // Showing a parked fragment for the measurement marks it stale again.
    f.mLeft = left;
    f.mRight = right;
    f.mTop = top;
    f.mBottom = bottom;
    f.mBoundsStale = false;
}

float MeshManager::GetFragmentBound(int32_t index, int32_t which) {
    RequestedFragmentInfo* f = GetFragment(index);
    if (!f) return 0.0f;
    if (f->mBoundsStale) RefreshBounds(index);
    switch (which) {
    case kTop: return f->mTop;
    case kBottom: return f->mBottom;
    case kLeft: return f->mLeft;
    case kRight: return f->mRight;
    case kCenterX: return (f->mLeft + f->mRight) * 0.5f;
    case kCenterY: return (f->mTop + f->mBottom) * 0.5f;
    default: return 0.0f;
    }
}

bool MeshManager::HitTestFragment(int32_t index, int32_t x, int32_t y, float tolerance) {
    if (!GetFragment(index)) return false;
    const float left = GetFragmentBound(index, kLeft);
    const float right = GetFragmentBound(index, kRight);
    const float top = GetFragmentBound(index, kTop);
    const float bottom = GetFragmentBound(index, kBottom);
    const float px = static_cast<float>(x);
    const float py = static_cast<float>(y);
    if (left <= px && px <= right && top <= py && py <= bottom) return true;
    if (tolerance == 1.0f) return false;
    const float cx = (left + right) * 0.5f;
    const float cy = (top + bottom) * 0.5f;
    return cx - tolerance * (cx - left) <= px && px <= cx + tolerance * (right - cx) &&
           cy - tolerance * (cy - top) <= py && py <= cy + tolerance * (bottom - cy);
}

int32_t MeshManager::GetFragmentLayer(int32_t index) const {
    const RequestedFragmentInfo* f = GetFragment(index);
    return f ? f->mLayer : 0;
}

int32_t MeshManager::GetFirstVertex(int32_t index) const {
    const RequestedFragmentInfo* f = GetFragment(index);
    return f ? f->mFirstVertex : 0;
}

int32_t MeshManager::GetFirstIndex(int32_t index) const {
    const RequestedFragmentInfo* f = GetFragment(index);
    return f ? f->mFirstIndex : 0;
}

Engine3D::CMeshExtBuffer* MeshManager::GetFragmentBuffer(int32_t index) {
    const RequestedFragmentInfo* f = GetFragment(index);
    if (!f) return nullptr;
    MergedMeshInfo* layer = GetLayer(f->mLayer);
    if (!layer || !layer->mBuffer) return nullptr;
    layer->mBuffer->setDirty(irr::scene::EBT_VERTEX_AND_INDEX);
    return layer->mBuffer;
}

void MeshManager::AddShownFragment(int32_t index) {
    const RequestedFragmentInfo* f = GetFragment(index);
    if (!f) return;
    if (MergedMeshInfo* layer = GetLayer(f->mLayer)) ++layer->mShownCount;
}

} // namespace Zazi::RivoriApp
