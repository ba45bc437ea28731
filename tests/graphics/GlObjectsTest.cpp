/*
 * Checks the records kept for GL objects (textures, programs, shaders, uniforms and buffers): what
 * they copy from the calls they are told about, and what they replay from those copies. The tests
 * fill a record directly and look at its fields, which needs no GL context. Where replay matters,
 * Restore is given the object's GL name and a RecordingGl, whose log holds call names and
 * arguments as text. The order in that log is part of what is tested, since GL gives a different
 * result when, for example, a program is linked before its attributes are bound.
 */
#include "graphics/GlObjects.h"
#include "graphics/State.h"
#include "runtime/ICoreAllocator.h"
#include "support/RecordingGl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace Zazi::Graphics::OGLES20;
using TestSupport::Call;
using TestSupport::CountOf;
using TestSupport::RecordingGl;

namespace {


std::vector<unsigned char> Pixels(size_t size, unsigned char fill) {
    return std::vector<unsigned char>(size, fill);
}

struct PixelCase {
    GLenum format, type;
    int32_t size;
};

// Plain types multiply components by their size, so RGBA floats take 4 x 4 = 16 bytes, while a
// packed type such as 5_6_5 fixes the size of the whole pixel. An unknown format or type gives 0.
TEST(GlObjectHelpers, PixelSizes) {
    const PixelCase cases[] = {
        {GL_RGBA, GL_UNSIGNED_BYTE, 4},       {GL_RGB, GL_UNSIGNED_BYTE, 3},
        {GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 2}, {GL_ALPHA, GL_UNSIGNED_BYTE, 1},
        {GL_RGBA, GL_FLOAT, 16},              {GL_RG, GL_HALF_FLOAT, 4},
        {GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2}, {GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV, 4},
        {GL_DEPTH_STENCIL, GL_FLOAT_32_UNSIGNED_INT_24_8_REV, 8},
        {0x80E1, GL_UNSIGNED_BYTE, 4},        {GL_RGBA, 0x1234, 0},
        {0x1234, GL_UNSIGNED_BYTE, 0},
    };
    for (const PixelCase& c : cases) EXPECT_EQ(PixelSize(c.format, c.type), c.size) << c.format << " " << c.type;
    EXPECT_EQ(LevelCount(1, 1), 1);
    // The largest side decides the count: 256 halves down to 1 in nine levels, even when the other
    // side is 1. In the 4 x 4 x 16 case the depth is largest: 16, 8, 4, 2, 1 makes five.
    EXPECT_EQ(LevelCount(256, 256), 9);
    EXPECT_EQ(LevelCount(256, 1), 9);
    EXPECT_EQ(LevelCount(4, 4, 16), 5);
    // Faces count from 0 at positive X, so negative Z is 5; the cube map target itself names no
    // single face.
    EXPECT_EQ(FaceOfTarget(GL_TEXTURE_CUBE_MAP_NEGATIVE_Z), 5);
    EXPECT_EQ(FaceOfTarget(GL_TEXTURE_CUBE_MAP), -1);
}

class TextureRecord : public ::testing::Test {
protected:
    Texture mTexture{Zazi::Allocator::GetDefaultAllocator()};
    // No bind call runs in these tests, so the target is written by hand.
    void SetUp() override { mTexture.mTarget = GL_TEXTURE_2D; }
};

TEST_F(TextureRecord, FullChainAndSingleLevelReplacement) {
    auto base = Pixels(256 * 256 * 4, 1);
    mTexture.Image2D(GL_TEXTURE_2D, 0, GL_RGBA, 256, 256, GL_RGBA, GL_UNSIGNED_BYTE, base.data(), 4);
    // Level 0 alone sizes the chain: all nine entries exist after the first call, though the other
    // eight have no pixels yet.
    ASSERT_EQ(mTexture.mLevels[0].size(), 9u);
    EXPECT_EQ(mTexture.mContent, 1);
    EXPECT_EQ(mTexture.mLevels[0][0].mSize, 256 * 256 * 4);
    // Kept to show below that giving level 1 its pixels leaves the copy of level 0 where it was.
    void* level0 = mTexture.mLevels[0][0].mData;

    auto one = Pixels(128 * 128 * 4, 7);
    mTexture.Image2D(GL_TEXTURE_2D, 1, GL_RGBA, 128, 128, GL_RGBA, GL_UNSIGNED_BYTE, one.data(), 4);
    ASSERT_EQ(mTexture.mLevels[0].size(), 9u);
    EXPECT_EQ(mTexture.mLevels[0][0].mData, level0);
    ASSERT_NE(mTexture.mLevels[0][1].mData, nullptr);
    EXPECT_EQ(mTexture.mLevels[0][1].mSize, 128 * 128 * 4);
    EXPECT_EQ(static_cast<unsigned char*>(mTexture.mLevels[0][1].mData)[100], 7);
}

TEST_F(TextureRecord, SameLevelZeroKeepsChainOtherSizeRebuilds) {
    auto a = Pixels(16 * 16 * 4, 1), b = Pixels(8 * 8 * 4, 2);
    mTexture.Image2D(GL_TEXTURE_2D, 0, GL_RGBA, 16, 16, GL_RGBA, GL_UNSIGNED_BYTE, a.data(), 4);
    mTexture.Image2D(GL_TEXTURE_2D, 1, GL_RGBA, 8, 8, GL_RGBA, GL_UNSIGNED_BYTE, b.data(), 4);
    mTexture.Image2D(GL_TEXTURE_2D, 0, GL_RGBA, 16, 16, GL_RGBA, GL_UNSIGNED_BYTE, a.data(), 4);
    EXPECT_NE(mTexture.mLevels[0][1].mData, nullptr);  // chain kept

    // A new base size makes the old levels meaningless, so the chain is made anew with six entries
    // (32, 16, 8, 4, 2, 1) and the old 8 x 8 copy is gone.
    mTexture.Image2D(GL_TEXTURE_2D, 0, GL_RGBA, 32, 32, GL_RGBA, GL_UNSIGNED_BYTE, nullptr, 4);
    EXPECT_EQ(mTexture.mLevels[0].size(), 6u);
    EXPECT_EQ(mTexture.mLevels[0][1].mData, nullptr);  // rebuilt
    EXPECT_EQ(mTexture.mLevels[0][0].mData, nullptr);  // no pixels: no copy
    EXPECT_EQ(mTexture.mWidth, 32);
}

TEST_F(TextureRecord, SubImageRowsHonourBothAlignments) {
    // 3 x 2 RGB at alignment 4: rows of 9 bytes padded to 12.
    auto base = Pixels(24, 0);
    mTexture.Image2D(GL_TEXTURE_2D, 0, GL_RGB, 3, 2, GL_RGB, GL_UNSIGNED_BYTE, base.data(), 4);
    // A 2 x 2 sub-image at alignment 1 (rows of 6 bytes, tightly packed) at (1, 0).
    const unsigned char sub[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // The source advances 6 bytes a row and the copy 12. Column 1 starts at byte 3, so bytes 1 to
    // 6 land at offsets 3 to 8 and bytes 7 to 12 at offsets 15 to 20; the padding stays untouched.
    mTexture.SubImage2D(GL_TEXTURE_2D, 0, 1, 0, 2, 2, GL_RGB, GL_UNSIGNED_BYTE, sub, 1);
    const auto* copy = static_cast<const unsigned char*>(mTexture.mLevels[0][0].mData);
    const unsigned char expected[24] = {0, 0, 0, 1, 2, 3, 4, 5, 6, 0, 0, 0,
                                        0, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0, 0};
    EXPECT_EQ(std::memcmp(copy, expected, 24), 0);

    // Another format is not recorded.
    const unsigned char other[16] = {99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};
    mTexture.SubImage2D(GL_TEXTURE_2D, 0, 0, 0, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, other, 1);
    EXPECT_EQ(std::memcmp(copy, expected, 24), 0);
}

TEST_F(TextureRecord, MipmapRestoreUploadsBaseAndGenerates) {
    auto base = Pixels(4 * 4 * 4, 3);
    mTexture.Image2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, base.data(), 4);
    auto l1 = Pixels(2 * 2 * 4, 4);
    mTexture.Image2D(GL_TEXTURE_2D, 1, GL_RGBA, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, l1.data(), 4);
    // The base pixels are now held in mBaseImages and the level copies are dropped, even the level
    // 1 given by hand, because GL can compute the smaller levels again. The mark on level 1
    // records that it is generated.
    mTexture.GenerateMipmap();
    EXPECT_NE(mTexture.mBaseImages[0], nullptr);
    EXPECT_EQ(mTexture.mLevels[0][0].mData, nullptr);
    EXPECT_EQ(mTexture.mLevels[0][1].mData, nullptr);
    EXPECT_EQ(mTexture.mLevels[0][1].mMark, 1);

    State state(Zazi::Allocator::GetDefaultAllocator(), 0, 0x7FF);
    RecordingGl gl;
    mTexture.Restore(gl, 42, state);
    EXPECT_EQ(CountOf(gl, "glTexImage2D"), 1u);
    EXPECT_EQ(CountOf(gl, "glGenerateMipmap"), 1u);
    const auto& calls = gl.mLog.mCalls;
    auto image = std::find_if(calls.begin(), calls.end(), [](const auto& c) { return c.mName == "glTexImage2D"; });
    ASSERT_NE(image, calls.end());
    EXPECT_EQ(image->mArgs[1], "0");  // level 0
    EXPECT_EQ(image->mArgs[3], "4");
    // The base image must be uploaded before the mipmaps are generated, as they are computed from
    // it.
    EXPECT_LT(image - calls.begin(),
              std::find_if(calls.begin(), calls.end(), [](const auto& c) { return c.mName == "glGenerateMipmap"; }) -
                  calls.begin());
    EXPECT_EQ(calls.back().mName, "glPixelStorei");  // alignment put back last
    EXPECT_EQ(std::count(calls.begin(), calls.end(), Call("glBindTexture", GL_TEXTURE_2D, 42u)), 1);
}

TEST_F(TextureRecord, CompressedLevelZeroReplacesOnlyItsLevel) {
    const unsigned char data[8] = {};
    mTexture.CompressedImage(GL_TEXTURE_2D, 0, 0x8C00, 4, 4, 1, false, 8, data);
    mTexture.CompressedSubImage(GL_TEXTURE_2D, 1, 0, 0, 0, 2, 2, 1, false, 0x8C00, 8, data);
    mTexture.CompressedSubImage(GL_TEXTURE_2D, 0, 0, 0, 0, 4, 4, 1, false, 0x8C00, 8, data);
    // Giving level 0 a whole new image drops both earlier level 0 records, the image and its
    // sub-image, and appends the new one. The level 1 record stays and so comes first, which is
    // also the order of the replay below. Kind 1 is a whole image and kind 2 a sub-image.
    mTexture.CompressedImage(GL_TEXTURE_2D, 0, 0x8C00, 4, 4, 1, false, 8, data);
    ASSERT_EQ(mTexture.mCompressed[0].size(), 2u);
    EXPECT_EQ(mTexture.mCompressed[0][0]->mLevel, 1);
    EXPECT_EQ(mTexture.mCompressed[0][0]->mKind, 2);
    EXPECT_EQ(mTexture.mCompressed[0][1]->mKind, 1);
    EXPECT_EQ(mTexture.mContent, 2);

    State state(Zazi::Allocator::GetDefaultAllocator(), 0, 0x7FF);
    RecordingGl gl;
    mTexture.Restore(gl, 5, state);
    EXPECT_EQ(gl.mLog.Names(), (std::vector<std::string>{
                                   "glGetIntegerv", "glBindTexture", "glTexParameteri",
                                   "glTexParameteri", "glTexParameteri", "glTexParameteri",
                                   "glCompressedTexSubImage2D", "glCompressedTexImage2D",
                                   "glBindTexture"}));
}

TEST_F(TextureRecord, NothingToRestoreWithoutContent) {
    State state(Zazi::Allocator::GetDefaultAllocator(), 0, 0x7FF);
    RecordingGl gl;
    // A record that was never given an image returns before its first GL call, so not even a bind
    // is logged.
    mTexture.Restore(gl, 5, state);
    EXPECT_TRUE(gl.mLog.mCalls.empty());
}

// GL applies an attribute binding at the next link. "pos" was bound before the link and must be
// replayed ahead of it; "uv" came after, so it is bound again after glLinkProgram and stays
// pending, which is why one entry is left at the end.
TEST(ProgramRecord, RelinksAfterBoundAttributesThenRebindsPending) {
    State state(Zazi::Allocator::GetDefaultAllocator(), 0, 0x7FF);
    Program program(Zazi::Allocator::GetDefaultAllocator());
    program.mPendingAttributes["pos"] = 0;
    program.OnLinked();
    program.mPendingAttributes["uv"] = 3;
    program.mValidated = false;
    RecordingGl gl;
    program.Restore(gl, 9, state);
    const std::vector<std::string> names = gl.mLog.Names();
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names[0], "glBindAttribLocation");
    EXPECT_EQ(gl.mLog.mCalls[0].mArgs[0], "9");
    EXPECT_EQ(gl.mLog.mCalls[0].mArgs[1], "0");
    EXPECT_EQ(names[1], "glLinkProgram");
    EXPECT_EQ(gl.mLog.mCalls[2].mName, "glBindAttribLocation");
    EXPECT_EQ(gl.mLog.mCalls[2].mArgs[1], "3");
    EXPECT_EQ(program.mPendingAttributes.size(), 1u);
}

TEST(ShaderRecord, CopiesSourcesWithGivenOrTextLengths) {
    Shader shader(Zazi::Allocator::GetDefaultAllocator(), GL_VERTEX_SHADER);
    const char* strings[3] = {"abcdef", nullptr, "xyz"};
    const GLint lengths[3] = {3, 0, -1};
    // A length of 3 cuts "abcdef" to "abc", and a negative length means the string ends at its
    // terminator. The null string keeps its slot in the record but is not sent to GL.
    shader.SetSource(3, strings, lengths);
    EXPECT_STREQ(shader.mSources[0], "abc");
    EXPECT_EQ(shader.mSources[1], nullptr);
    EXPECT_STREQ(shader.mSources[2], "xyz");
    // Set by hand, as no compile call runs here; it makes Restore compile after sending the
    // source.
    shader.mCompiled = true;
    RecordingGl gl;
    shader.Restore(gl, 4);
    EXPECT_EQ(gl.mLog.Names(), (std::vector<std::string>{"glShaderSource", "glCompileShader"}));
    EXPECT_EQ(gl.mLog.mCalls[0].mArgs[1], "2");  // the null string is left out
}

TEST(UniformRecord, ValueSizeFollowsType) {
    Uniform uniform(Zazi::Allocator::GetDefaultAllocator(), "u_matrix");
    const float m[18] = {};
    uniform.SetValue(GL_FLOAT_MAT3, 2, 0, m);
    // A 3 x 3 float matrix takes 9 x 4 = 36 bytes, so two take 72.
    EXPECT_EQ(BlockSize(uniform.mValue), 72);
    EXPECT_STREQ(uniform.mName, "u_matrix");
    EXPECT_EQ(Uniform::ElementSize(GL_FLOAT_MAT4x3), 48);
    EXPECT_EQ(Uniform::ElementSize(GL_SAMPLER_2D), 0);
}

TEST(BufferRecord, SubDataWritesIntoCopy) {
    Buffer buffer(Zazi::Allocator::GetDefaultAllocator());
    // -1 means no data was ever given, which differs from the size 0 at the end of this test: an
    // empty data store is still replayed to GL, a buffer without one is not.
    EXPECT_EQ(buffer.mSize, -1);
    const unsigned char data[4] = {1, 2, 3, 4};
    buffer.SetData(4, data, GL_STATIC_DRAW);
    const unsigned char patch[2] = {9, 9};
    // Two bytes at offset 1 replace the 2 and the 3; the bytes on either side must survive.
    buffer.SetSubData(1, 2, patch);
    const unsigned char expected[4] = {1, 9, 9, 4};
    EXPECT_EQ(std::memcmp(buffer.mData, expected, 4), 0);
    buffer.SetData(0, nullptr, GL_STATIC_DRAW);
    EXPECT_EQ(buffer.mData, nullptr);
    EXPECT_EQ(buffer.mSize, 0);
}

} // namespace
