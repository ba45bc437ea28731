/*
 * Checks how COGLES2Texture turns an engine image into a GL texture: the formats chosen, the
 * sizes, the mip levels, the locks and the release of the GL name. The first fixture runs the
 * driver on a fake GL: its tests set the fake's extensions or limits, build the driver, add a
 * texture, then compare the recorded calls and uploaded bytes. The second uses a real context and
 * reads pixels back through a framebuffer. Textures belong to the driver in both, so a texture
 * pointer is dead once the driver is dropped or the texture removed.
 */
#include "EngineLogCapture.h"
#include "FakeGles2.h"

#include "engine3d/video/COGLES2Driver.h"
#include "engine3d/video/COGLES2Texture.h"
#include "support/EngineGlFixture.h"
#include "support/EngineTestDoubles.h"

#include <irrlicht.h>
#include <gtest/gtest.h>

#include <GLES2/gl2ext.h>

#include <cstdlib>
#include <cstring>
#include <vector>

using namespace Zazi::Engine3D;

namespace {

using TestSupport::WindowOf;

// mDriver starts null and is built by Make inside the test, because the extensions have to be in
// the fake before the driver is constructed. A test that drops the driver itself sets the pointer
// back to null, or TearDown would drop it twice.
class OGLES2TextureTest : public ::testing::Test {
protected:
    void Make(const std::string& extensions = "") {
        mGl.mExtensions = extensions;
        mDriver = new COGLES2Driver(WindowOf(64, 64), nullptr);
        // Cleared last, so call counts in a test leave out whatever the driver's constructor sent.
        mGl.mLog.mCalls.clear();
    }
    void TearDown() override {
        if (mDriver) mDriver->drop();
    }
    // An image of the format filled with the given bytes, repeated.
    irr::video::IImage* Image(irr::video::ECOLOR_FORMAT format, irr::u32 width, irr::u32 height,
                              const std::vector<uint8_t>& pixel) {
        irr::video::IImage* image = mDriver->createImage(format, irr::core::dimension2du(width, height));
        auto* bytes = static_cast<uint8_t*>(image->lock());
        // The pattern wraps by byte, so {0} clears an image and four bytes give every A8R8G8B8
        // pixel one colour. It must not be empty, since its size is the divisor. Bytes are in
        // memory order: on a little-endian machine {0x10, 0x20, 0x30, 0x40} is blue 0x10, green
        // 0x20, red 0x30, alpha 0x40.
        for (size_t i = 0; i < image->getImageDataSizeInBytes(); ++i) bytes[i] = pixel[i % pixel.size()];
        image->unlock();
        return image;
    }
    // Takes over the caller's reference to the image, which must not be used afterwards. The
    // returned texture is borrowed from the driver, so a test does not drop it.
    COGLES2Texture* Texture(irr::video::IImage* image) {
        auto* texture = static_cast<COGLES2Texture*>(mDriver->addTexture("t", image, nullptr));
        image->drop();
        return texture;
    }

    FakeGles2 mGl;
    // Declared after mGl, so it is destroyed first and cannot outlive the fake it refers to.
    FakeGlScope mScope{mGl};
    COGLES2Driver* mDriver = nullptr;
};

// Sends one pixel per table row. Without a BGRA extension the blue-first pixel has to be swapped,
// {0x10, 0x20, 0x30, 0x40} becoming {0x30, 0x20, 0x10, 0x40}; with either extension it goes out
// unchanged as GL_BGRA_EXT. Leaving out alpha sends three bytes.
TEST_F(OGLES2TextureTest, FormatTable) {
    struct Case {
        const char* mName;
        const char* mExtensions;
        irr::video::E_TEXTURE_CREATION_FLAG mFlag;
        irr::video::ECOLOR_FORMAT mFormat;
        std::vector<uint8_t> mPixel;
        GLenum mInternal;
        GLenum mPixelFormat;
        GLenum mType;
        std::vector<uint8_t> mSent;
    };
    // Marks a row that sets no creation flag; the loop compares against it and does not pass it to
    // the driver.
    const irr::video::E_TEXTURE_CREATION_FLAG none = irr::video::ETCF_FORCE_32_BIT_DO_NOT_USE;
    // The source of the 16-bit row is 0xFF000008. Blue 8 >> 3 = 1 gives 0x8001 with alpha on top;
    // in the 5_5_5_1 layout that is (1 << 1) | 1 = 0x0003, sent as the bytes 0x03, 0x00.
    const Case cases[] = {
        {"32-bit, no BGRA", "", none, irr::video::ECF_A8R8G8B8, {0x10, 0x20, 0x30, 0x40},
         GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, {0x30, 0x20, 0x10, 0x40}},
        {"32-bit, EXT BGRA", "GL_EXT_texture_format_BGRA8888", none, irr::video::ECF_A8R8G8B8, {0x10, 0x20, 0x30, 0x40},
         GL_RGBA, GL_BGRA_EXT, GL_UNSIGNED_BYTE, {0x10, 0x20, 0x30, 0x40}},
        {"32-bit, APPLE BGRA", "GL_APPLE_texture_format_BGRA8888", none, irr::video::ECF_A8R8G8B8,
         {0x10, 0x20, 0x30, 0x40}, GL_RGBA, GL_BGRA_EXT, GL_UNSIGNED_BYTE, {0x10, 0x20, 0x30, 0x40}},
        {"no alpha", "", irr::video::ETCF_NO_ALPHA_CHANNEL, irr::video::ECF_A8R8G8B8, {0x10, 0x20, 0x30, 0x40},
         GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, {0x30, 0x20, 0x10}},
        // 0x8001 is opaque with blue 1: the alpha bit moves from the top to the bottom.
        {"16-bit", "", irr::video::ETCF_ALWAYS_16_BIT, irr::video::ECF_A8R8G8B8, {0x08, 0x00, 0x00, 0xFF},
         GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, {0x03, 0x00}},
    };
    for (const Case& c : cases) {
        Make(c.mExtensions);
        // With mip maps off there is just the base level to upload, which is what mSent describes.
        mDriver->setTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS, false);
        if (c.mFlag != none) mDriver->setTextureCreationFlag(c.mFlag, true);
        COGLES2Texture* texture = Texture(Image(c.mFormat, 1, 1, c.mPixel));
        EXPECT_EQ(texture->getInternalFormat(), c.mInternal) << c.mName;
        EXPECT_EQ(texture->getPixelFormat(), c.mPixelFormat) << c.mName;
        EXPECT_EQ(texture->getPixelType(), c.mType) << c.mName;
        EXPECT_EQ(mGl.mUploaded, c.mSent) << c.mName;
        // The next row needs other extensions and fresh flags, so this driver goes now.
        mDriver->drop();
        mDriver = nullptr;
    }
}

// The longer side is cut to the limit and the other scaled alike, rounded down: 1000 x 300 under
// 512 gives 300 * 512 / 1000 = 153. Each side of the texture is then the next power of two, 512 x
// 256, or 512 x 512 where only squares are allowed. An image under the limit keeps its size: 5 x 3
// in a texture of 8 x 4.
TEST_F(OGLES2TextureTest, LargeImagesAreClampedKeepingTheirAspect) {
    mGl.mIntegers[GL_MAX_TEXTURE_SIZE] = 512;
    Make();
    struct Case {
        irr::u32 mWidth, mHeight;
        bool mSquareOnly;
        irr::core::dimension2du mImageSize, mTextureSize;
    };
    const Case cases[] = {
        {1000, 300, false, {512, 153}, {512, 256}},
        {300, 1000, false, {153, 512}, {256, 512}},
        {1000, 300, true, {512, 153}, {512, 512}},
        {5, 3, false, {5, 3}, {8, 4}},
    };
    for (const Case& c : cases) {
        // Set in each pass because one driver serves all the rows: false allows non-square
        // textures again after a row that forbade them.
        mDriver->disableFeature(irr::video::EVDF_TEXTURE_NSQUARE, c.mSquareOnly);
        COGLES2Texture* texture = Texture(Image(irr::video::ECF_A8R8G8B8, c.mWidth, c.mHeight, {1, 2, 3, 4}));
        EXPECT_EQ(texture->getOriginalSize(), c.mImageSize) << c.mWidth << "x" << c.mHeight;
        EXPECT_EQ(texture->getSize(), c.mTextureSize) << c.mWidth << "x" << c.mHeight;
        mDriver->removeTexture(texture);
    }
}

// An atlas's image of a power-of-two width and 5 rows, whose texture coordinates count 8: made
// with the rows past the image left out, its size is 4 x 8 either way, and GL stores its 5 rows
// (a draw scales v by 8 / 5) where it samples any height, or 8 rows with the last 3 clear where
// it does not. Made as any other texture, it is stretched over 8 rows, as before.
TEST_F(OGLES2TextureTest, AnImageWithItsRowsPastItLeftOutKeepsTheCoordinatesOfTheNextPowerOfTwo) {
    struct Case {
        const char* mName;
        bool mLeftOut;
        const char* mExtensions;
        GLsizei mStoredRows;
        float mRowScale;
        bool mLastRowsClear;
    };
    // The last row has the extension as well, so it shows that the driver's setting decides and
    // not the extension alone. With 5 rows stored, the image's end at v = 5 / 8 is scaled by 8 / 5
    // to 1.0, the end of what GL holds.
    const Case cases[] = {
        {"left out, any height sampled", true, "GL_OES_texture_npot", 5, 8.0f / 5.0f, false},
        {"left out, powers of two only", true, "", 8, 1.0f, true},
        {"not left out", false, "GL_OES_texture_npot", 8, 1.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        Make(c.mExtensions);
        mDriver->setTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS, false);
        mDriver->setRowsPastImageLeftOut(c.mLeftOut);
        COGLES2Texture* texture = Texture(Image(irr::video::ECF_A8R8G8B8, 4, 5, {0x10, 0x20, 0x30, 0xFF}));
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->getSize(), irr::core::dimension2du(4, 8));
        EXPECT_EQ(texture->getOriginalSize(), irr::core::dimension2du(4, 5));
        EXPECT_EQ(texture->getStoredHeight(), static_cast<irr::u32>(c.mStoredRows));
        EXPECT_FLOAT_EQ(texture->getStoredRowScale(), c.mRowScale);
        std::vector<std::string> sizes;
        // Arguments 3 and 4 of glTexImage2D are the width and height. Comparing the whole list
        // also proves that there was one upload and no further level.
        for (const auto& call : mGl.mLog.mCalls) {
            if (call.mName == "glTexImage2D") sizes.push_back(call.mArgs[3] + "x" + call.mArgs[4]);
        }
        EXPECT_EQ(sizes, std::vector<std::string>{"4x" + std::to_string(c.mStoredRows)});
        ASSERT_EQ(mGl.mUploaded.size(), static_cast<size_t>(4 * c.mStoredRows * 4));
        // Byte 4 * 4 * 4 + 3 = 67 is the alpha of the fifth row's first pixel: four rows of four
        // 4-byte pixels lie before it.
        EXPECT_EQ(mGl.mUploaded[4 * 4 * 4 + 3], 0xFF) << "the image's last row";
        if (c.mLastRowsClear) {
            // The image ends at byte 4 * 5 * 4 = 80 of 128. Its pixels have no zero byte, so a
            // stretched or repeated row past the end would fail here.
            for (size_t i = 4 * 5 * 4; i < mGl.mUploaded.size(); ++i) EXPECT_EQ(mGl.mUploaded[i], 0) << "byte " << i;
        }
        mDriver->drop();
        mDriver = nullptr;
    }
}

// With no mip data given, the levels are left to glGenerateMipmap, and the minifying filter has to
// be one that samples them.
TEST_F(OGLES2TextureTest, MipLevelsAreGeneratedByGl) {
    Make();
    mDriver->setTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS, true);
    COGLES2Texture* texture = Texture(Image(irr::video::ECF_A8R8G8B8, 4, 2, {1, 2, 3, 4}));
    EXPECT_TRUE(texture->hasMipMaps());
    EXPECT_EQ(mGl.CountCalls("glGenerateMipmap"), 1u);
    const auto& calls = mGl.mLog.mCalls;
    EXPECT_EQ(std::count(calls.begin(), calls.end(),
                         TestSupport::Call("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST)),
              1);
    // An automatic update leaves nothing for the level builder.
    mGl.mLog.mCalls.clear();
    texture->regenerateMipMapLevels(nullptr);
    EXPECT_EQ(mGl.CountCalls("glTexImage2D"), 0u);
}

// Calls addTexture directly, because the Texture helper passes no mip data.
TEST_F(OGLES2TextureTest, GivenMipDataIsSentLevelByLevel) {
    Make();
    mDriver->setTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS, true);
    // A 4 x 2 image has levels of 2 x 1 and 1 x 1 below it, so 2 + 1 pixels of 4 bytes. They lie
    // one after the other without the base level, which comes from the image.
    std::vector<uint8_t> levels(4 * (2 + 1), 0);
    irr::video::IImage* image = Image(irr::video::ECF_A8R8G8B8, 4, 2, {1, 2, 3, 4});
    mDriver->addTexture("t", image, levels.data());
    image->drop();
    EXPECT_EQ(mGl.CountCalls("glGenerateMipmap"), 0u);
    const auto& calls = mGl.mLog.mCalls;
    std::vector<std::string> sizes;
    for (const auto& call : calls) {
        if (call.mName == "glTexImage2D") sizes.push_back(call.mArgs[1] + ":" + call.mArgs[3] + "x" + call.mArgs[4]);
    }
    EXPECT_EQ(sizes, (std::vector<std::string>{"0:4x2", "1:2x1", "2:1x1"}));
    // Level 1 takes 2 * 1 * 4 = 8 bytes, so level 2 starts at offset 8. This compares addresses:
    // GL must get the caller's own buffer, and that upload must be the last GL call made.
    EXPECT_EQ(calls.back().mArgs.back(), TestSupport::FormatGlArg(static_cast<const void*>(levels.data() + 8)));
}

TEST_F(OGLES2TextureTest, LocksUploadUnlessReadOnly) {
    Make();
    COGLES2Texture* texture = Texture(Image(irr::video::ECF_A8R8G8B8, 2, 2, {1, 2, 3, 4}));
    // Leaves out the calls made while the texture was created.
    mGl.mLog.mCalls.clear();
    ASSERT_NE(texture->lock(irr::video::ETLM_READ_ONLY, 0), nullptr);
    texture->unlock();
    EXPECT_EQ(mGl.CountCalls("glTexSubImage2D"), 0u);
    // The read-only state ended with that unlock.
    texture->lock(irr::video::ETLM_READ_WRITE, 0);
    texture->unlock();
    EXPECT_EQ(mGl.CountCalls("glTexSubImage2D"), 1u);
}

TEST_F(OGLES2TextureTest, ARenderTargetLockReversesTheRows) {
    Make();
    // One pixel per row, so byte 0 starts the first row and byte 4 the second. Both sides are
    // powers of two, so no scaling blends the two values.
    irr::video::IImage* image = Image(irr::video::ECF_A8R8G8B8, 1, 2, {0});
    auto* bytes = static_cast<uint8_t*>(image->lock());
    bytes[0] = 0xAA;
    bytes[4] = 0xBB;
    image->unlock();
    COGLES2Texture* texture = Texture(image);
    // Set once the texture is made, so the pixels go in unreversed and the reversal seen below
    // comes from the lock.
    texture->setIsRenderTarget(true);
    auto* pixels = static_cast<uint8_t*>(texture->lock(irr::video::ETLM_READ_ONLY, 0));
    EXPECT_EQ(pixels[0], 0xBB);
    EXPECT_EQ(pixels[4], 0xAA);
    texture->unlock();
    // The second lock shows the first order again: a lock reverses the rows the texture holds and
    // the unlock does not turn them back, so two locks cancel out.
    pixels = static_cast<uint8_t*>(texture->lock(irr::video::ETLM_READ_ONLY, 0));
    EXPECT_EQ(pixels[0], 0xAA);
    EXPECT_EQ(pixels[4], 0xBB);
    texture->unlock();
}

// Name 0 is GL's default texture, so a created one must have another. The test keeps no reference,
// so removing the texture from the driver destroys it, and the name must be given back exactly
// once.
TEST_F(OGLES2TextureTest, DestructionDeletesTheGlName) {
    Make();
    COGLES2Texture* texture = Texture(Image(irr::video::ECF_A8R8G8B8, 1, 1, {0}));
    const GLuint name = texture->getTextureName();
    EXPECT_NE(name, 0u);
    mGl.mLog.mCalls.clear();
    mDriver->removeTexture(texture);
    EXPECT_EQ(mGl.CountCalls("glDeleteTextures"), 1u);
}

// On a real context: what GL holds after the upload, read back through a framebuffer.
class OGLES2TextureOnContext : public TestSupport::EngineGlFixture {
protected:
    // OpenGL ES 2.0 cannot read a texture directly, so it is attached to a temporary framebuffer
    // and read with glReadPixels. The result has 4 bytes a pixel in the order red, green, blue,
    // alpha, with alpha 255 for a texture that has none. It covers the rounded texture size, not
    // the image's.
    std::vector<uint8_t> ReadBack(COGLES2Texture* texture) {
        Zazi::Graphics::IOpenGLES20* gl = Gl();
        GLuint framebuffer = 0;
        gl->glGenFramebuffers(1, &framebuffer);
        gl->glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        gl->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->getTextureName(), 0);
        const irr::core::dimension2du size = texture->getSize();
        std::vector<uint8_t> pixels(size.Width * size.Height * 4);
        EXPECT_EQ(gl->glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        gl->glReadPixels(0, 0, static_cast<GLsizei>(size.Width), static_cast<GLsizei>(size.Height), GL_RGBA,
                         GL_UNSIGNED_BYTE, pixels.data());
        gl->glBindFramebuffer(GL_FRAMEBUFFER, 0);
        gl->glDeleteFramebuffers(1, &framebuffer);
        return pixels;
    }
    // Reads as many channels as rgba lists. The tolerance of 2 leaves room for rounding where GL
    // converts between 8 bits and what it stores.
    static void ExpectColour(const uint8_t* pixel, std::initializer_list<int> rgba, const char* what) {
        int i = 0;
        for (int expected : rgba) {
            EXPECT_LE(std::abs(pixel[i] - expected), 2) << what << " channel " << i;
            ++i;
        }
    }
};

// Red and blue are used because swapping those channels would turn one pixel into the other. Full
// channels survive 16 bits: 255 >> 3 = 31, which expands to 255 again. The second pixel starts at
// byte 4.
TEST_F(OGLES2TextureOnContext, UploadedColoursArriveInRgbOrder) {
    for (bool sixteenBit : {false, true}) {
        auto* driver = new COGLES2Driver(WindowOf(64, 64), nullptr);
        ASSERT_TRUE(driver->isReady());
        driver->setTextureCreationFlag(irr::video::ETCF_ALWAYS_16_BIT, sixteenBit);
        irr::video::IImage* image = driver->createImage(irr::video::ECF_A8R8G8B8, irr::core::dimension2du(2, 1));
        image->setPixel(0, 0, irr::video::SColor(255, 255, 0, 0));
        image->setPixel(1, 0, irr::video::SColor(255, 0, 0, 255));
        auto* texture = static_cast<COGLES2Texture*>(driver->addTexture("colours", image, nullptr));
        image->drop();
        const std::vector<uint8_t> pixels = ReadBack(texture);
        const char* what = sixteenBit ? "16-bit" : "32-bit";
        ExpectColour(&pixels[0], {255, 0, 0, 255}, what);
        ExpectColour(&pixels[4], {0, 0, 255, 255}, what);
        driver->drop();
    }
}

// A texture made while the driver keeps no images holds no copy once GL has it, for 32- and
// 24-bit images (not 16-bit ones); a lock reads its pixels back exactly as they were given, in
// the texture's own format, rows in order, and an unlock after a change uploads the change.
// With images kept, the copy stays.
TEST_F(OGLES2TextureOnContext, ATextureMadeWithoutKeptImagesLetsGoOfItsCopyAndALockReadsItBack) {
    // format picks the creation flag and with it the kind of texture; the source image is A8R8G8B8
    // in every row. holds tells whether the texture should still have its own copy after the
    // upload.
    struct Row {
        bool keep;
        irr::video::ECOLOR_FORMAT format;
        bool holds;
    };
    for (const Row& row : {Row{true, irr::video::ECF_A8R8G8B8, true}, Row{false, irr::video::ECF_A8R8G8B8, false},
                           Row{false, irr::video::ECF_R5G6B5, true}, Row{true, irr::video::ECF_R8G8B8, true},
                           Row{false, irr::video::ECF_R8G8B8, false}}) {
        SCOPED_TRACE(std::string(row.keep ? "kept" : "not kept") + " format " + std::to_string(row.format));
        auto* driver = new COGLES2Driver(WindowOf(64, 64), nullptr);
        ASSERT_TRUE(driver->isReady());
        EXPECT_TRUE(driver->getKeepTextureImages()) << "images are kept unless the driver is told otherwise";
        driver->setKeepTextureImages(row.keep);
        driver->setTextureCreationFlag(irr::video::ETCF_ALWAYS_16_BIT, row.format == irr::video::ECF_R5G6B5);
        driver->setTextureCreationFlag(irr::video::ETCF_ALWAYS_32_BIT, row.format == irr::video::ECF_A8R8G8B8);
        driver->setTextureCreationFlag(irr::video::ETCF_NO_ALPHA_CHANNEL, row.format == irr::video::ECF_R8G8B8);
        driver->setTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS, false);
        irr::video::IImage* image = driver->createImage(irr::video::ECF_A8R8G8B8, irr::core::dimension2du(4, 2));
        // Every pixel differs, so a moved row or column shows: pixel 1,0 has alpha 190, red 60,
        // green 0, blue 31. No channel passes 200, so nothing overflows a byte.
        for (irr::u32 y = 0; y < 2; ++y)
            for (irr::u32 x = 0; x < 4; ++x) image->setPixel(x, y, irr::video::SColor(200 - x * 10, x * 60, y * 200, 30 + x));
        auto* texture = static_cast<COGLES2Texture*>(driver->addTexture("let-go", image, nullptr));
        image->drop();
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->holdsImage(), row.holds);
        // An image of no power of two wide: its texture's size is the rounded one either way.
        irr::video::IImage* narrow = driver->createImage(irr::video::ECF_A8R8G8B8, irr::core::dimension2du(3, 2));
        irr::video::ITexture* rounded = driver->addTexture("let-go-narrow", narrow, nullptr);
        narrow->drop();
        ASSERT_NE(rounded, nullptr);
        EXPECT_EQ(rounded->getSize(), irr::core::dimension2du(4, 2));
        // Runs for kept and released copies alike, so both must give the same bytes. A row is 4 *
        // 3 = 12 bytes without padding, red first.
        if (row.format == irr::video::ECF_R8G8B8) {
            EXPECT_EQ(texture->getColorFormat(), irr::video::ECF_R8G8B8);
            EXPECT_EQ(texture->getPitch(), 12u);
            auto* bytes = static_cast<uint8_t*>(texture->lock(irr::video::ETLM_READ_WRITE, 0));
            ASSERT_NE(bytes, nullptr);
            EXPECT_EQ(texture->getColorFormat(), irr::video::ECF_R8G8B8);
            for (irr::u32 y = 0; y < 2; ++y) {
                for (irr::u32 x = 0; x < 4; ++x) {
                    const uint8_t* pixel = bytes + y * 12 + x * 3;
                    EXPECT_EQ(pixel[0], x * 60) << "red of pixel " << x << "," << y;
                    EXPECT_EQ(pixel[1], y * 200) << "green of pixel " << x << "," << y;
                    EXPECT_EQ(pixel[2], 30 + x) << "blue of pixel " << x << "," << y;
                }
            }
            // Bytes 3 to 5 are the second pixel, which starts at byte 4 in the RGBA read back.
            // Alpha comes back as 255 because a 24-bit texture has no place for the source's 200.
            bytes[3] = 0;
            bytes[4] = 255;
            bytes[5] = 0;
            texture->unlock();
            EXPECT_TRUE(texture->holdsImage()) << "a locked texture keeps what it read";
            const std::vector<uint8_t> shown = ReadBack(texture);
            ExpectColour(&shown[4], {0, 255, 0, 255}, "the changed pixel");
            ExpectColour(&shown[0], {0, 0, 30, 255}, "an unchanged pixel");
        }
        if (row.format == irr::video::ECF_A8R8G8B8) {
            auto* pixels = static_cast<uint32_t*>(texture->lock(irr::video::ETLM_READ_WRITE, 0));
            ASSERT_NE(pixels, nullptr);
            EXPECT_EQ(texture->getPitch(), 16u);
            for (irr::u32 y = 0; y < 2; ++y) {
                for (irr::u32 x = 0; x < 4; ++x) {
                    // Whole 32-bit values are compared with no tolerance, so alpha and colour must
                    // both survive the trip through GL unrounded.
                    EXPECT_EQ(pixels[y * 4 + x], irr::video::SColor(200 - x * 10, x * 60, y * 200, 30 + x).color)
                        << "pixel " << x << "," << y;
                }
            }
            pixels[1] = irr::video::SColor(255, 0, 255, 0).color;
            texture->unlock();
            EXPECT_TRUE(texture->holdsImage()) << "a locked texture keeps what it read";
            const std::vector<uint8_t> shown = ReadBack(texture);
            ExpectColour(&shown[4], {0, 255, 0, 255}, "the changed pixel");
            ExpectColour(&shown[0], {0, 0, 30, 200}, "an unchanged pixel");
        }
        driver->drop();
    }
}

// unbindRTT takes the pixels from the current frame, so the clear has to come before it. The
// image's own pixels are left unset because only its size matters. The two pixels checked are
// opposite corners, at bytes 0 and 4 * 4 * 4 - 4 = 60.
TEST_F(OGLES2TextureOnContext, ARenderTargetTakesTheFramesLowerLeftRegion) {
    auto* driver = new COGLES2Driver(WindowOf(64, 64), nullptr);
    irr::video::IImage* image = driver->createImage(irr::video::ECF_A8R8G8B8, irr::core::dimension2du(4, 4));
    auto* texture = static_cast<COGLES2Texture*>(driver->addTexture("target", image, nullptr));
    image->drop();
    texture->setIsRenderTarget(true);
    Gl()->glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    Gl()->glClear(GL_COLOR_BUFFER_BIT);
    texture->unbindRTT();
    const std::vector<uint8_t> pixels = ReadBack(texture);
    ExpectColour(&pixels[0], {0, 255, 0, 255}, "first");
    ExpectColour(&pixels[pixels.size() - 4], {0, 255, 0, 255}, "last");
    driver->drop();
}

} // namespace
