/*
 * Checks how COGLES2Driver turns engine drawing requests into GL ES 2.0 work. Tests on the first
 * fixture build a driver over a fake GL, clear its call log, make one request and then search the
 * log for the exact call and arguments expected. The log is shared by the helpers and keeps
 * growing, so a test clears it wherever an earlier call could be mistaken for a later one. The
 * test on the second fixture judges the result by pixels read back instead.
 */
#include "EngineLogCapture.h"
#include "FakeGles2.h"

#include "engine3d/video/COGLES2Driver.h"
#include "engine3d/video/COGLES2Texture.h"
#include "support/EngineGlFixture.h"
#include "support/EngineTestDoubles.h"

#include <irrlicht.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace Zazi::Engine3D;
using TestSupport::Call;

namespace {

using TestSupport::WindowOf;

class OGLES2DrawTest : public ::testing::Test {
protected:
    // Extensions go into the fake before the driver is constructed, so they are in place whenever
    // the driver asks for them. The log is cleared afterwards, which keeps construction calls out
    // of later counts. The old mDriver pointer is simply overwritten, so a test that needs a
    // second driver drops the first one before calling this again.
    void Make(const std::string& extensions = "", irr::u32 width = 960, irr::u32 height = 640) {
        mGl.mExtensions = extensions;
        mDriver = new COGLES2Driver(WindowOf(width, height), nullptr);
        mGl.mLog.mCalls.clear();
    }
    void TearDown() override {
        if (mDriver) mDriver->drop();
    }
    // Matches on equality of the whole recorded call, arguments included. Use mGl.CountCalls where
    // just the name matters.
    size_t Count(const TestSupport::GlCall& call) const {
        return static_cast<size_t>(std::count(mGl.mLog.mCalls.begin(), mGl.mLog.mCalls.end(), call));
    }
    // Walks the log backwards, so state calls made after the draw do not hide it. Returns null if
    // nothing was drawn since the last clear. The pointer refers to an entry inside the log, so
    // finish with it before clearing the log or making more driver calls.
    const TestSupport::GlCall* LastDraw() const {
        for (auto it = mGl.mLog.mCalls.rbegin(); it != mGl.mLog.mCalls.rend(); ++it) {
            if (it->mName == "glDrawElements" || it->mName == "glDrawArrays") return &*it;
        }
        return nullptr;
    }

    FakeGles2 mGl;
    // Takes mGl, so it must be declared after it. Members are destroyed in reverse order and
    // TearDown runs before that, so the driver is dropped while both still exist.
    FakeGlScope mScope{mGl};
    COGLES2Driver* mDriver = nullptr;
    SVertexLayout mLayout{kVertexStandard, kComponentFloat, kColorBGRA};
    std::vector<irr::video::S3DVertex> mVertices = std::vector<irr::video::S3DVertex>(4);
    // Large enough for the biggest list drawn here: 65535 triangles use 196605 indices. All are
    // zero, so they stay valid for any vertex list that is not empty.
    std::vector<uint16_t> mIndices = std::vector<uint16_t>(300000, 0);
};

TEST_F(OGLES2DrawTest, PrimitiveLimitAndSixteenBitWarning) {
    Make();
    EngineLogCapture log;
    // One primitive over the limit is refused with a log line and no draw call, while 65535, drawn
    // next, goes through.
    mDriver->drawVertexPrimitiveList(mVertices.data(), 4, mIndices.data(), 65536, mLayout, irr::scene::EPT_TRIANGLES,
                                     irr::video::EIT_16BIT);
    EXPECT_EQ(log.Count("Could not draw triangles, too many primitives(65536), maximum is 65535."), 1u);
    EXPECT_EQ(LastDraw(), nullptr);
    mDriver->drawVertexPrimitiveList(mVertices.data(), 4, mIndices.data(), 65535, mLayout, irr::scene::EPT_TRIANGLES,
                                     irr::video::EIT_16BIT);
    ASSERT_NE(LastDraw(), nullptr);

    const char* warning = "Too many vertices for 16bit index type, render artifacts may occur.";
    // A 16-bit index reaches 0 to 65535, which is 65536 vertices. That count must pass silently,
    // and one more must warn yet still draw. The single triangle keeps the primitive limit out of
    // this check.
    std::vector<irr::video::S3DVertex> many(65537);
    mDriver->drawVertexPrimitiveList(many.data(), 65536, mIndices.data(), 1, mLayout, irr::scene::EPT_TRIANGLES,
                                     irr::video::EIT_16BIT);
    EXPECT_EQ(log.Count(warning), 0u);
    mGl.mLog.mCalls.clear();
    mDriver->drawVertexPrimitiveList(many.data(), 65537, mIndices.data(), 1, mLayout, irr::scene::EPT_TRIANGLES,
                                     irr::video::EIT_16BIT);
    EXPECT_EQ(log.Count(warning), 1u);
    EXPECT_NE(LastDraw(), nullptr);
}

TEST_F(OGLES2DrawTest, DrawCallPerPrimitiveType) {
    Make();
    struct Case {
        irr::scene::E_PRIMITIVE_TYPE mType;
        bool mWireframe;
        const char* mCall;  // null: nothing drawn
        GLenum mMode;
        GLsizei mCount;
    };
    const Case cases[] = {
        {irr::scene::EPT_POINTS, false, "glDrawArrays", GL_POINTS, 5},
        {irr::scene::EPT_LINE_STRIP, false, "glDrawElements", GL_LINE_STRIP, 6},
        {irr::scene::EPT_LINE_LOOP, false, "glDrawElements", GL_LINE_LOOP, 5},
        {irr::scene::EPT_LINES, false, "glDrawElements", GL_LINES, 10},
        {irr::scene::EPT_TRIANGLE_STRIP, false, "glDrawElements", GL_TRIANGLE_STRIP, 7},
        {irr::scene::EPT_TRIANGLE_FAN, false, "glDrawElements", GL_TRIANGLE_FAN, 7},
        {irr::scene::EPT_TRIANGLES, false, "glDrawElements", GL_TRIANGLES, 15},
        {irr::scene::EPT_TRIANGLES, true, "glDrawElements", GL_LINES, 15},
        {irr::scene::EPT_QUAD_STRIP, false, nullptr, 0, 0},
        {irr::scene::EPT_QUADS, false, nullptr, 0, 0},
        {irr::scene::EPT_POLYGON, false, nullptr, 0, 0},
        {irr::scene::EPT_POINT_SPRITES, false, "glDrawArrays", GL_POINTS, 5},
    };
    for (const Case& c : cases) {
        irr::video::SMaterial material;
        material.Wireframe = c.mWireframe;
        mDriver->setMaterial(material);
        // Without this, a type that draws nothing would find the draw of the case before it.
        mGl.mLog.mCalls.clear();
        mDriver->drawVertexPrimitiveList(mVertices.data(), 4, mIndices.data(), 5, mLayout, c.mType,
                                         irr::video::EIT_16BIT);
        const TestSupport::GlCall* draw = LastDraw();
        if (!c.mCall) {
            EXPECT_EQ(draw, nullptr) << c.mType;
            continue;
        }
        ASSERT_NE(draw, nullptr) << c.mType;
        EXPECT_EQ(draw->mName, c.mCall) << c.mType;
        // The two calls have different argument lists: glDrawArrays takes a first vertex, here 0,
        // while glDrawElements takes an index type and the client pointer.
        if (draw->mName == "glDrawArrays") EXPECT_EQ(*draw, Call("glDrawArrays", c.mMode, 0, c.mCount)) << c.mType;
        else EXPECT_EQ(*draw, Call("glDrawElements", c.mMode, c.mCount, GL_UNSIGNED_SHORT, mIndices.data())) << c.mType;
    }
}

TEST_F(OGLES2DrawTest, ThirtyTwoBitIndicesWithoutTheExtension) {
    Make();
    EngineLogCapture log;
    std::vector<uint32_t> indices{0, 1, 2};
    mDriver->drawVertexPrimitiveList(mVertices.data(), 4, indices.data(), 1, mLayout, irr::scene::EPT_TRIANGLES,
                                     irr::video::EIT_32BIT);
    const TestSupport::GlCall* draw = LastDraw();
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->mArgs[2], TestSupport::FormatGlArg(GL_UNSIGNED_SHORT));
    // The converted list is what GL is given, never the 32-bit bytes.
    EXPECT_NE(draw->mArgs[3], TestSupport::FormatGlArg(static_cast<const void*>(indices.data())));

    mGl.mLog.mCalls.clear();
    // 70000 does not fit in 16 bits and would wrap to 70000 - 65536 = 4464, a different vertex.
    // The driver must therefore refuse the whole draw rather than convert the list.
    indices[2] = 70000;
    mDriver->drawVertexPrimitiveList(mVertices.data(), 4, indices.data(), 1, mLayout, irr::scene::EPT_TRIANGLES,
                                     irr::video::EIT_32BIT);
    EXPECT_EQ(LastDraw(), nullptr);
    EXPECT_EQ(log.Count("Could not draw: 32-bit indices beyond 65535 without GL_OES_element_index_uint."), 1u);
    // Make overwrites mDriver, so this reference is released first. TearDown drops the second
    // driver.
    mDriver->drop();

    Make("GL_OES_element_index_uint");
    mDriver->drawVertexPrimitiveList(mVertices.data(), 4, indices.data(), 1, mLayout, irr::scene::EPT_TRIANGLES,
                                     irr::video::EIT_32BIT);
    ASSERT_NE(LastDraw(), nullptr);
    // With the extension, the same list goes to GL untouched: same pointer, 32-bit type, and index
    // 70000 is accepted.
    EXPECT_EQ(*LastDraw(), Call("glDrawElements", GL_TRIANGLES, 3, GL_UNSIGNED_INT, indices.data()));
}

TEST_F(OGLES2DrawTest, ByteNormalsAreNormalisedOtherComponentsAreNot) {
    Make();
    SVertexLayout layout(kVertexStandard, kComponentByte, kColorBGRA);
    // Room for four vertices of up to 64 bytes each.
    std::vector<uint8_t> vertices(64 * 4);
    mDriver->drawVertexPrimitiveList(vertices.data(), 4, mIndices.data(), 1, layout, irr::scene::EPT_TRIANGLES,
                                     irr::video::EIT_16BIT);
    const auto stride = static_cast<GLsizei>(layout.Stride);
    const uint8_t* base = vertices.data();
    // Normals must be scaled to the -1 to 1 range, so byte 127 arrives as 1.0. Positions and
    // texture coordinates keep their plain value, 127.0, and colours are scaled from 0..255 to
    // 0..1. The first argument is the attribute slot: 0 position, 1 normal, 2 colour, 3 texture
    // coordinates.
    EXPECT_EQ(Count(Call("glVertexAttribPointer", 1, 3, GL_BYTE, GL_TRUE, stride, base + layout.NormalOffset)), 1u);
    EXPECT_EQ(Count(Call("glVertexAttribPointer", 0, 3, GL_BYTE, GL_FALSE, stride, base + layout.PositionOffset)), 1u);
    EXPECT_EQ(Count(Call("glVertexAttribPointer", 3, 2, GL_BYTE, GL_FALSE, stride, base + layout.TCoordsOffset)), 1u);
    EXPECT_EQ(Count(Call("glVertexAttribPointer", 2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, base + layout.ColorOffset)),
              1u);
}

TEST_F(OGLES2DrawTest, ViewportsAndResize) {
    Make("", 640, 960);
    mDriver->setViewPort(irr::core::recti(10, 20, 110, 220));
    // The engine measures y from the top and GL from the bottom, so the lower edge at 220 in a
    // window 960 high becomes 960 - 220 = 740. The size is 110 - 10 by 220 - 20.
    EXPECT_EQ(Count(Call("glViewport", 10, 740, 100, 200)), 1u);
    EXPECT_EQ(mDriver->getViewPort(), irr::core::recti(10, 20, 110, 220));
    mGl.mLog.mCalls.clear();
    mDriver->OnResize(irr::core::dimension2du(320, 480));
    EXPECT_EQ(Count(Call("glViewport", 0, 0, 320, 480)), 1u);
    // A resize sets the GL viewport to the full new size, but the rectangle the driver reports
    // stays as last set.
    EXPECT_EQ(mDriver->getViewPort(), irr::core::recti(10, 20, 110, 220));
    mGl.mLog.mCalls.clear();
    // Starts at x = 400, wholly outside the 320 wide surface, so nothing is left after clipping
    // and GL must not be called.
    mDriver->setViewPort(irr::core::recti(400, 0, 500, 100));
    EXPECT_EQ(mGl.CountCalls("glViewport"), 0u);
}

TEST_F(OGLES2DrawTest, RenderTargetsAreScreenBoundPowersOfTwo) {
    Make("", 960, 640);
    irr::video::ITexture* target = mDriver->addRenderTargetTexture(irr::core::dimension2du(1000, 300), "rt",
                                                                   irr::video::ECF_A8R8G8B8);
    ASSERT_NE(target, nullptr);
    // Each side ends as a power of two that fits the 960x640 screen: 1000 becomes 512 and 300
    // becomes 256.
    EXPECT_EQ(target->getSize(), irr::core::dimension2du(512, 256));
    EXPECT_TRUE(target->isRenderTarget());
    EXPECT_FALSE(target->hasMipMaps());

    mGl.mLog.mCalls.clear();
    EXPECT_TRUE(mDriver->setRenderTarget(target, true, false, irr::video::SColor(255, 0, 0, 0)));
    EXPECT_EQ(mDriver->getCurrentRenderTargetSize(), irr::core::dimension2du(512, 256));
    EXPECT_EQ(Count(Call("glViewport", 0, 0, 512, 256)), 1u);
    // Leaving the target copies what was drawn into its texture, once. Selecting the screen again
    // further down has no target to leave, so it must not copy.
    EXPECT_TRUE(mDriver->setRenderTarget(nullptr, false, true, irr::video::SColor(0)));
    EXPECT_EQ(mGl.CountCalls("glCopyTexSubImage2D"), 1u);
    EXPECT_EQ(mDriver->getCurrentRenderTargetSize(), irr::core::dimension2du(960, 640));
    mGl.mLog.mCalls.clear();
    EXPECT_TRUE(mDriver->setRenderTarget(nullptr, true, false, irr::video::SColor(0)));
    EXPECT_EQ(Count(Call("glViewport", 0, 0, 960, 640)), 1u);
    EXPECT_EQ(Count(Call("glClear", GL_COLOR_BUFFER_BIT)), 1u);
    EXPECT_EQ(mGl.CountCalls("glCopyTexSubImage2D"), 0u);
}

TEST_F(OGLES2DrawTest, ScreenshotReadTypeFollowsTheContext) {
    // Set before Make, so the driver sees these values even if it queries them while being
    // constructed.
    mGl.mIntegers[GL_IMPLEMENTATION_COLOR_READ_FORMAT] = GL_RGBA;
    mGl.mIntegers[GL_IMPLEMENTATION_COLOR_READ_TYPE] = GL_UNSIGNED_SHORT_4_4_4_4;
    Make("GL_OES_read_format", 4, 2);
    irr::video::IImage* shot = mDriver->createScreenShot(irr::video::ECF_UNKNOWN, irr::video::ERT_FRAME_BUFFER);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->getColorFormat(), irr::video::ECF_A1R5G5B5);
    // Proves that a read took place; otherwise the loop could pass without checking anything.
    bool read = false;
    for (const auto& call : mGl.mLog.mCalls) {
        if (call.mName == "glReadPixels") {
            read = true;
            EXPECT_EQ(call.mArgs[4], TestSupport::FormatGlArg(GL_RGBA));
            EXPECT_EQ(call.mArgs[5], TestSupport::FormatGlArg(GL_UNSIGNED_SHORT_5_5_5_1));
        }
    }
    EXPECT_TRUE(read);
    shot->drop();
}

class OGLES2DrawOnContext : public TestSupport::EngineGlFixture {};

TEST_F(OGLES2DrawOnContext, FrameClearAndRenderTargetCopyReachThePixels) {
    auto* driver = new COGLES2Driver(WindowOf(64, 64), nullptr);
    ASSERT_TRUE(driver->isReady());
    ASSERT_TRUE(driver->beginScene(true, true, irr::video::SColor(255, 0, 0, 255), irr::video::SExposedVideoData(),
                                   nullptr));
    irr::video::IImage* shot = driver->createScreenShot(irr::video::ECF_UNKNOWN, irr::video::ERT_FRAME_BUFFER);
    ASSERT_NE(shot, nullptr);
    const irr::video::SColor corner = shot->getPixel(0, 0);
    shot->drop();
    // Stored as read: bytes R, G, B, A in memory, so the image's blue slot holds red.
    EXPECT_LE(std::abs(static_cast<int>(corner.getBlue()) - 0), 2);
    EXPECT_LE(std::abs(static_cast<int>(corner.getRed()) - 255), 2);

    irr::video::ITexture* target =
        driver->addRenderTargetTexture(irr::core::dimension2du(16, 16), "rt", irr::video::ECF_A8R8G8B8);
    ASSERT_NE(target, nullptr);
    // The target is cleared to red and the screen then to green. The copy has to happen before the
    // second clear, or the texture would end up green.
    ASSERT_TRUE(driver->setRenderTarget(target, true, true, irr::video::SColor(255, 255, 0, 0)));
    ASSERT_TRUE(driver->setRenderTarget(nullptr, true, true, irr::video::SColor(255, 0, 255, 0)));
    // Read the target back through a framebuffer of our own.
    Zazi::Graphics::IOpenGLES20* gl = Gl();
    GLuint framebuffer = 0;
    gl->glGenFramebuffers(1, &framebuffer);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               static_cast<COGLES2Texture*>(target)->getTextureName(), 0);
    uint8_t pixel[4] = {};
    // The far corner of the 16x16 texture, so a copy that stopped short in either direction would
    // show.
    gl->glReadPixels(15, 15, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl->glDeleteFramebuffers(1, &framebuffer);
    EXPECT_LE(std::abs(pixel[0] - 255), 2);
    EXPECT_LE(std::abs(pixel[1] - 0), 2);
    EXPECT_LE(std::abs(pixel[2] - 0), 2);
    driver->drop();
}

} // namespace

namespace {

// Needs at least 4 vertices, because the six indices are fixed and reach up to 3. The caller owns
// the returned reference and must drop it. The static hint covers both vertices and indices, which
// makes the buffer eligible for buffer objects.
irr::scene::SMeshBuffer* Quad(irr::u32 vertexCount) {
    auto* buffer = new irr::scene::SMeshBuffer;
    for (irr::u32 i = 0; i < vertexCount; ++i) {
        buffer->Vertices.push_back(irr::video::S3DVertex(static_cast<float>(i), 0, 0, 0, 0, 1,
                                                         irr::video::SColor(255, 10, 20, 30), 0, 0));
    }
    for (irr::u16 index : {0, 1, 2, 0, 2, 3}) buffer->Indices.push_back(index);
    buffer->setHardwareMappingHint(irr::scene::EHM_STATIC);
    return buffer;
}

TEST_F(OGLES2DrawTest, BufferObjectsUploadOnlyWhatChanged) {
    Make();
    irr::scene::SMeshBuffer* mesh = Quad(4);
    mDriver->drawMeshBuffer(mesh);
    EXPECT_EQ(mGl.CountCalls("glGenBuffers"), 2u);
    EXPECT_EQ(mGl.CountCalls("glBufferData"), 2u);
    // The vertex bytes go up as they are, colours in memory order like the client-memory draw.
    EXPECT_EQ(Count(Call("glBufferData", GL_ARRAY_BUFFER, 4 * 36, mesh->getVertices(), GL_STATIC_DRAW)), 1u);
    // The index pointer is null because it now means offset 0 in the bound index buffer.
    EXPECT_EQ(*LastDraw(), Call("glDrawElements", GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr));

    mGl.mLog.mCalls.clear();
    mDriver->drawMeshBuffer(mesh);
    EXPECT_EQ(mGl.CountCalls("glBufferData") + mGl.CountCalls("glBufferSubData"), 0u);
    EXPECT_NE(LastDraw(), nullptr);

    // Marks the vertices alone as changed, so one upload is expected and the indices stay as they
    // are. The size is the same, so the existing storage is updated in place.
    mesh->setDirty(irr::scene::EBT_VERTEX);
    mDriver->drawMeshBuffer(mesh);
    EXPECT_EQ(mGl.CountCalls("glBufferSubData"), 1u);
    EXPECT_EQ(mGl.CountCalls("glBufferData"), 0u);

    // Grown past the buffer object: made anew.
    mesh->Vertices.push_back(mesh->Vertices[0]);
    mesh->setDirty(irr::scene::EBT_VERTEX);
    mDriver->drawMeshBuffer(mesh);
    EXPECT_EQ(Count(Call("glBufferData", GL_ARRAY_BUFFER, 5 * 36, mesh->getVertices(), GL_STATIC_DRAW)), 1u);

    mGl.mLog.mCalls.clear();
    mDriver->removeHardwareBuffer(mesh);
    EXPECT_EQ(mGl.CountCalls("glDeleteBuffers"), 2u);
    mesh->drop();
}

TEST_F(OGLES2DrawTest, BuffersWithoutAMappingHintDrawFromClientMemory) {
    Make();
    irr::scene::SMeshBuffer* mesh = Quad(4);
    mesh->setHardwareMappingHint(irr::scene::EHM_NEVER);
    mDriver->drawMeshBuffer(mesh);
    EXPECT_EQ(mGl.CountCalls("glGenBuffers"), 0u);
    ASSERT_NE(LastDraw(), nullptr);
    EXPECT_EQ(*LastDraw(), Call("glDrawElements", GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, mesh->getIndices()));
    mesh->drop();
}

TEST_F(OGLES2DrawTest, StencilShadowVolumesNeedAStencilBuffer) {
    Make();
    irr::core::array<irr::core::vector3df> triangles;
    for (int i = 0; i < 3; ++i) triangles.push_back(irr::core::vector3df(static_cast<float>(i), 0, 0));
    // This driver was made without asking for a stencil buffer, so both calls must return without
    // touching GL.
    mDriver->drawStencilShadowVolume(triangles, false, 0);
    mDriver->drawStencilShadow(true, 0, 0, 0, 0);
    EXPECT_TRUE(mGl.mLog.mCalls.empty());
    mDriver->drop();

    mGl.mExtensions = "";
    irr::SIrrlichtCreationParameters parameters = WindowOf(64, 64);
    parameters.Stencilbuffer = true;
    // Built directly because Make has no way to pass the stencil setting.
    mDriver = new COGLES2Driver(parameters, nullptr);
    mGl.mLog.mCalls.clear();
    mDriver->drawStencilShadowVolume(triangles, false, 0);
    // Wrapping counters are core in GL ES 2.0.
    EXPECT_EQ(Count(Call("glStencilOp", GL_KEEP, GL_KEEP, GL_INCR_WRAP)), 1u);
    EXPECT_EQ(Count(Call("glStencilOp", GL_KEEP, GL_KEEP, GL_DECR_WRAP)), 1u);
    // The volume is drawn twice, once counting up and once counting down, with 3 vertices each
    // time. The counter changes where the depth test passes, as the third glStencilOp argument
    // shows.
    EXPECT_EQ(Count(Call("glDrawArrays", GL_TRIANGLES, 0, 3)), 2u);
    mGl.mLog.mCalls.clear();
    mDriver->drawStencilShadow(true, 0, 0, 0, 0);
    // Shadow is painted where the counter is not zero, that is, where the two passes did not
    // cancel out. The first argument, true, asks for the stencil to be cleared as well.
    EXPECT_EQ(Count(Call("glStencilFunc", GL_NOTEQUAL, 0, ~0u)), 1u);
    EXPECT_EQ(Count(Call("glClear", GL_STENCIL_BUFFER_BIT)), 1u);
    ASSERT_NE(LastDraw(), nullptr);
    EXPECT_EQ(LastDraw()->mArgs[0], TestSupport::FormatGlArg(GL_TRIANGLE_FAN));
}

} // namespace
