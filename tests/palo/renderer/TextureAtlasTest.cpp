// The texture atlas's quads (update, insert, remove, resize) and its draw on a recording GL.
#include "PaloRendererFixtures.h"
#include "RenderCommandFixtures.h"
#include "palo/renderer/TextureAtlas.h"

using PaloRendererTests::DrawCall;
using PaloRendererTests::DrawCallsOf;
using PaloRendererTests::MakeQuad;
using PaloRendererTests::PaloRecordingTest;

namespace {

using palo2d::TextureAtlas;
using palo2d::V3F_C4B_T2F_Quad;

// A quad told apart by its x.
V3F_C4B_T2F_Quad AtlasMark(float x) { return MakeQuad(x, 0, 1, 1); }

// Tests tell quads apart by the x they were made with. Update and Insert write such marks and
// Marks reads them back, so a whole atlas can be compared with a short list of numbers.
class TextureAtlasTest : public PaloRecordingTest {
protected:
    void SetUp() override {
        PaloRecordingTest::SetUp();
        mAtlas = new TextureAtlas();
    }
    void TearDown() override {
        mAtlas->release();
        PaloRecordingTest::TearDown();
    }

    void Update(float mark, int index) {
        // A local is enough because the atlas copies the quad; Marks reads it back after this one
        // is gone.
        const V3F_C4B_T2F_Quad quad = AtlasMark(mark);
        mAtlas->updateQuad(&quad, index);
    }
    void Insert(float mark, int index) {
        const V3F_C4B_T2F_Quad quad = AtlasMark(mark);
        mAtlas->insertQuad(&quad, index);
    }

    // The x of each quad in use.
    std::vector<float> Marks() {
        std::vector<float> marks;
        const V3F_C4B_T2F_Quad* quads = mAtlas->getQuads();
        // Stops at the quads in use, not at the capacity, so a wrong total shows up as a list of
        // the wrong length.
        for (int i = 0; i < mAtlas->getTotalQuads(); ++i) marks.push_back(quads[i].bl.vertices.x);
        return marks;
    }

    TextureAtlas* mAtlas = nullptr;
};

TEST_F(TextureAtlasTest, AnAtlasOfNoQuadsIsMadeAndDrawsNothing) {
    ASSERT_TRUE(mAtlas->initWithTexture(nullptr, 0));
    EXPECT_EQ(mAtlas->getCapacity(), 0);
    EXPECT_EQ(mAtlas->getTotalQuads(), 0);
    // Drops whatever calls the setup and init made, so that an empty log speaks for drawQuads
    // alone.
    Calls().clear();
    mAtlas->drawQuads();
    EXPECT_TRUE(Calls().empty()) << "not even the texture is bound";
    EXPECT_EQ(mAtlas->getDescription(), "<TextureAtlas | totalQuads = 0>");
}

TEST_F(TextureAtlasTest, QuadsAreUpdatedInsertedAndRemovedInPlace) {
    ASSERT_TRUE(mAtlas->initWithTexture(nullptr, 8));
    Update(1, 0);
    Update(2, 1);
    // Writing past the last quad in use raises the total to index + 1, here 6, and brings the
    // untouched slots 2 to 4 into use.
    Update(6, 5);
    EXPECT_EQ(Marks(), (std::vector<float>{1, 2, 0, 0, 0, 6})) << "the quads between keep their zeros";

    mAtlas->removeAllQuads();
    Update(1, 0);
    Update(2, 1);
    Update(3, 2);
    // Inserting at 0 moves the three others up by one; removing at 0 below moves them down again.
    // Removing the last quad moves nothing.
    Insert(9, 0);
    EXPECT_EQ(Marks(), (std::vector<float>{9, 1, 2, 3}));
    mAtlas->removeQuadAtIndex(3);
    EXPECT_EQ(Marks(), (std::vector<float>{9, 1, 2}));
    mAtlas->removeQuadAtIndex(0);
    EXPECT_EQ(Marks(), (std::vector<float>{1, 2}));
}

TEST_F(TextureAtlasTest, IndicesOutsideTheAtlasAreRefusedInsteadOfWrittenPastIt) {
    ASSERT_TRUE(mAtlas->initWithTexture(nullptr, 2));
    Update(1, 0);
    // With room for two quads the valid indices are 0 and 1. Both 2 and -1 are ignored, and the
    // total stays at 1.
    Update(5, 2);
    Update(5, -1);
    EXPECT_EQ(Marks(), (std::vector<float>{1}));
    Insert(2, 1);
    Insert(3, 0);
    EXPECT_EQ(Marks(), (std::vector<float>{1, 2})) << "no room for a third";
    mAtlas->removeQuadAtIndex(2);
    // 2 + 5 would be 7, so the total is held at the capacity of 2.
    mAtlas->increaseTotalQuadsWith(5);
    EXPECT_EQ(mAtlas->getTotalQuads(), 2);
}

TEST_F(TextureAtlasTest, ResizingKeepsTheQuadsThatFitAndTheIndexPattern) {
    ASSERT_TRUE(mAtlas->initWithTexture(nullptr, 4));
    for (int i = 0; i < 4; ++i) Update(static_cast<float>(i + 1), i);
    // Shrinking also lowers the total from 4 to 2, and growing again does not bring the lost quads
    // back.
    ASSERT_TRUE(mAtlas->resizeCapacity(2));
    EXPECT_EQ(mAtlas->getCapacity(), 2);
    EXPECT_EQ(Marks(), (std::vector<float>{1, 2}));
    Calls().clear();
    ASSERT_TRUE(mAtlas->resizeCapacity(6));
    EXPECT_EQ(Marks(), (std::vector<float>{1, 2}));
    EXPECT_EQ(mAtlas->getQuads()[5].bl.vertices.x, 0.0f) << "grown quads are zero";
    // Both buffers get their whole new contents.
    std::vector<std::string> sizes;
    for (const TestSupport::GlCall& call : Calls()) {
        if (call.mName == "glBufferData") sizes.push_back(call.mArgs[1]);
    }
    // The first is 6 quads of 4 vertices with 24 bytes each, 576. The second is 6 quads of 6
    // indices with 2 bytes each, 72.
    EXPECT_EQ(sizes, (std::vector<std::string>{"576", "72"}));
}

TEST_F(TextureAtlasTest, ADrawUploadsEveryQuadInUseOnceAndDrawsItsRangeWithOneCall) {
    ASSERT_TRUE(mAtlas->initWithTexture(nullptr, 30));
    for (int i = 0; i < 25; ++i) Update(static_cast<float>(i), i);
    mAtlas->drawQuads();
    // Marks the atlas as changed after the first draw, so the next draw has to upload once more.
    Update(100, 0);
    Calls().clear();
    mAtlas->drawNumberOfQuads(10, 10);
    // Ten quads are 60 indices. Starting at quad 10 skips 10 x 6 indices of 2 bytes, which is 120.
    EXPECT_EQ(DrawCallsOf(Calls()), (std::vector<DrawCall>{{60, 120}}));
    size_t uploads = 0;
    for (const TestSupport::GlCall& call : Calls()) {
        if (call.mName != "glBufferSubData") continue;
        ++uploads;
        EXPECT_EQ(call.mArgs[1], "0");
        // 25 quads of 96 bytes are 2,400 bytes; the capacity of 30 would be 2,880.
        EXPECT_EQ(call.mArgs[2], std::to_string(25 * 96)) << "all quads in use, whatever range is drawn";
    }
    EXPECT_EQ(uploads, 1u);
    Calls().clear();
    mAtlas->drawNumberOfQuads(10, 10);
    EXPECT_EQ(CountOf("glBufferSubData"), 0u) << "nothing changed since";

    mAtlas->removeAllQuads();
    Calls().clear();
    mAtlas->drawQuads();
    EXPECT_EQ(CountOf("glDrawElements"), 0u);
}

} // namespace
