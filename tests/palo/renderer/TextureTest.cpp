// Textures: what an upload asks of GL (alignment, filters, levels, errors), the format a
// texture made from an image ends in, the nine-patch table, and on the EGL pbuffer what a
// texture made from a decoded PNG and from converted grey pixels shows.
#include "TextureFixtures.h"
#include "palo/renderer/GLProgram.h"
#include "palo/renderer/GLProgramState.h"
#include "palo/renderer/GLStateFunctions.h"
#include "palo/runtime/Mat4.h"
#include "support/PngShot.h"
#include "support/SourceTree.h"

#include <sys/stat.h>

namespace PaloRendererTests {
namespace {

using palo2d::Image;
using palo2d::Texture2D;
using PF = Texture2D::PixelFormat;
using TestSupport::ImageBytes;

// The helpers return a texture whose one reference belongs to the test, which has to release it.
// Their checks are EXPECTs and don't stop a test, so a refused upload still hands back a texture
// object and the test runs on.
class TextureTest : public TextureRecordingTest {
protected:
    Texture2D* Upload(const std::vector<uint8_t>& pixels, PF format, int width, int height) {
        auto* texture = new Texture2D;
        EXPECT_TRUE(texture->initWithData(pixels.data(), static_cast<ssize_t>(pixels.size()), format, width, height,
                                          palo2d::Size(float(width), float(height))));
        return texture;
    }
    // The image is released as soon as the texture has taken its pixels, so whatever a test asks
    // afterwards is answered by the texture alone.
    Texture2D* FromImage(const ImageBytes& file, PF format) {
        Image* image = DecodeImage(file);
        EXPECT_NE(image, nullptr);
        auto* texture = new Texture2D;
        EXPECT_TRUE(texture->initWithImage(image, format));
        image->release();
        return texture;
    }
};

// A row is width times bytes per pixel, and the alignment is the largest of 8, 4, 2 and 1 that
// divides it. RGBA8888 at width 3 makes 12 bytes, so 4; at width 2 it makes 8 bytes, so 8; RGB888
// at width 3 makes 9 bytes, so 1; AI88 at width 1 makes 2 bytes, so 2. Too large a value would
// have GL skip padding that the rows don't have.
TEST_F(TextureTest, UnpackAlignmentIsTheLargestThatDividesARow) {
    struct Case {
        PF format;
        int width;
        const char* alignment;
    };
    const Case cases[] = {{PF::RGBA8888, 3, "4"}, {PF::RGBA8888, 2, "8"}, {PF::RGB888, 3, "1"}, {PF::AI88, 1, "2"}};
    for (const Case& c : cases) {
        mGl.mLog.mCalls.clear();
        // 64 bytes are more than any case needs (the longest row is 12), so no upload is refused
        // for its size. Surplus bytes are accepted.
        Texture2D* texture = Upload(std::vector<uint8_t>(64), c.format, c.width, 1);
        const auto stores = ArgsOf("glPixelStorei");
        ASSERT_EQ(stores.size(), 1u);
        // Recorded arguments are kept as decimal strings, hence the to_string around each GL
        // constant here and in the tests below.
        EXPECT_EQ(stores[0], (std::vector<std::string>{std::to_string(GL_UNPACK_ALIGNMENT), c.alignment}))
            << static_cast<int>(c.format) << " width " << c.width;
        texture->release();
    }
}

TEST_F(TextureTest, AnImageConvertsToTheRequestedFormat) {
    TestSupport::PngOptions grey;
    grey.colorType = PNG_COLOR_TYPE_GRAY;
    const ImageBytes file = TestSupport::PngFile(2, 2, {1, 2, 3, 4}, grey);
    Texture2D* texture = FromImage(file, PF::RGBA8888);
    EXPECT_EQ(texture->getPixelFormat(), PF::RGBA8888);
    const auto uploads = ArgsOf("glTexImage2D");
    ASSERT_EQ(uploads.size(), 1u);
    // Arguments are indexed in the order of the GL call: for glTexImage2D, 1 is the level, 2 the
    // internal format, 3 the width, 4 the height and 7 the type.
    EXPECT_EQ(uploads[0][2], std::to_string(GL_RGBA));
    EXPECT_EQ(uploads[0][7], std::to_string(GL_UNSIGNED_BYTE));
    texture->release();

    // AUTO keeps the image's own format; so does a format a source cannot convert to.
    Texture2D* own = FromImage(file, PF::AUTO);
    EXPECT_EQ(own->getPixelFormat(), PF::I8);
    own->release();
    Texture2D* kept = FromImage(file, PF::A8);
    EXPECT_EQ(kept->getPixelFormat(), PF::I8);
    kept->release();
}

TEST_F(TextureTest, AMipmappedImageUploadsEveryLevelAsItIs) {
    // The levels are 16, 8, 4, 2 and 1 pixels wide. The last one still fills 2 * 2 * 4 = 16 bytes
    // in the file, as much as the level before it, so the payload is 1024 + 256 + 64 + 16 + 16 =
    // 1376 bytes.
    ImageBytes payload(16 * 16 * 4 + 8 * 8 * 4 + 4 * 4 * 4 + 2 * 2 * 4 + 2 * 2 * 4, 7);
    const ImageBytes file = TestSupport::PvrV2File(0x12, 16, 16, payload);
    Texture2D* texture = FromImage(file, PF::RGBA4444);
    // RGBA4444 was asked for, but an image that brings its own levels isn't converted and the
    // texture reports the format of the file.
    EXPECT_EQ(texture->getPixelFormat(), PF::RGBA8888);
    EXPECT_TRUE(texture->hasMipmaps());
    const auto uploads = ArgsOf("glTexImage2D");
    ASSERT_EQ(uploads.size(), 5u);
    // Levels count from 0, so the fifth upload is level 4.
    EXPECT_EQ(uploads[4][1], "4");
    EXPECT_EQ(uploads[4][3], "1") << "the last level is 1 x 1";
    const auto parameters = ArgsOf("glTexParameteri");
    ASSERT_FALSE(parameters.empty());
    // Without a minifying filter that names mipmaps GL would never sample the smaller levels, so
    // the first parameter set has to carry one.
    EXPECT_EQ(parameters[0][2], std::to_string(GL_LINEAR_MIPMAP_NEAREST));
    texture->release();
}

TEST_F(TextureTest, CompressedUploadsNeedSomeCompressedSupport) {
    const std::vector<uint8_t> block(8, 0);
    auto* texture = new Texture2D;
    // One 4 x 4 block of this format is 8 bytes, so the data itself is right and the refusal can
    // only come from the missing support. It comes before a texture name is generated, and the
    // same object takes the same block once the probe has found support.
    EXPECT_FALSE(texture->initWithData(block.data(), 8, PF::ETC, 4, 4, palo2d::Size(4, 4)));
    EXPECT_EQ(CountOf("glGenTextures"), 0u);
    Probe(kAllCompressed);
    EXPECT_TRUE(texture->initWithData(block.data(), 8, PF::ETC, 4, 4, palo2d::Size(4, 4)));
    const auto uploads = ArgsOf("glCompressedTexImage2D");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0][2], std::to_string(0x8D64));
    // Argument 6 of glCompressedTexImage2D is the byte count. GL can't work it out from the
    // pixels, so it must be the length that was passed in.
    EXPECT_EQ(uploads[0][6], "8");
    texture->release();
}

TEST_F(TextureTest, RefusedUploadsLeaveNoGlTextureBehind) {
    auto* texture = new Texture2D;
    const std::vector<uint8_t> pixels(4 * 4 * 4, 1);
    // Fewer bytes than the pixels: refused before GL reads past them.
    EXPECT_FALSE(texture->initWithData(pixels.data(), 63, PF::RGBA8888, 4, 4, palo2d::Size(4, 4)));
    EXPECT_EQ(CountOf("glGenTextures"), 0u);
    // GL refuses the level: the new name goes again.
    mGl.mErrors = {GL_NO_ERROR, GL_OUT_OF_MEMORY};
    // The queued errors are handed out one per glGetError. The first is read before the upload and
    // is clean, the second is read after it and makes the upload fail, so the generated name is
    // deleted and getName goes back to 0.
    EXPECT_FALSE(texture->initWithData(pixels.data(), 64, PF::RGBA8888, 4, 4, palo2d::Size(4, 4)));
    EXPECT_EQ(texture->getName(), 0u);
    EXPECT_EQ(CountOf("glDeleteTextures"), 1u);
    // An error flag left from before is only logged.
    mGl.mErrors = {GL_INVALID_ENUM};
    // Here the error comes with the first reading, ahead of the upload, so it isn't blamed on this
    // texture. The object that failed twice above is still usable.
    EXPECT_TRUE(texture->initWithData(pixels.data(), 64, PF::RGBA8888, 4, 4, palo2d::Size(4, 4)));
    EXPECT_NE(texture->getName(), 0u);
    texture->release();

    Image* image = DecodeImage(TestSupport::PngFile(8, 1, std::vector<uint8_t>(32, 1)));
    // The limit has to be lowered before Probe runs. The image is 8 pixels wide against a maximum
    // of 4.
    mGl.mMaxTextureSize = 4;
    Probe("");
    auto* large = new Texture2D;
    EXPECT_FALSE(large->initWithImage(image)) << "wider than the maximum texture size";
    // The uploads above did generate names, so a count of zero relies on the log having been
    // emptied since then.
    EXPECT_EQ(CountOf("glGenTextures"), 0u);
    large->release();
    image->release();
}

TEST_F(TextureTest, PixelsGivenLaterSetTheHeightWithinTheOneMade) {
    const std::vector<uint8_t> pixels(512 * 512, 7);
    struct Case {
        const char* what;
        int rows;
        ssize_t bytes;
        bool taken;
    };
    // A8 takes one byte per pixel, so a row is 512 bytes and 128 rows need 65536; the third case
    // is one byte short of that. In the second case the byte count fits its 513 rows, though
    // pixels holds only 512 of them, so it has to be turned down for the rows before anything is
    // read.
    for (const Case& c : {Case{"no rows", 0, 512 * 512, false}, Case{"more rows than it was made with", 513, 512 * 513, false},
                          Case{"fewer bytes than the rows", 128, 512 * 128 - 1, false},
                          Case{"the rows its letters need", 128, 512 * 128, true},
                          Case{"the whole height", 512, 512 * 512, true}}) {
        SCOPED_TRACE(c.what);
        auto* texture = new Texture2D;
        ASSERT_TRUE(texture->initWithPixelsLater(PF::A8, 512, 512));
        // Making the texture may call GL too. With the log cleared here, the count below belongs
        // to givePixels alone.
        mGl.mLog.mCalls.clear();
        EXPECT_EQ(texture->givePixels(pixels.data(), c.bytes, c.rows), c.taken);
        EXPECT_EQ(texture->hasPixels(), c.taken);
        EXPECT_EQ(CountOf("glTexImage2D"), c.taken ? 1u : 0u);
        // A refusal leaves the height at the 512 it was made with, while accepted pixels shrink it
        // to the rows given.
        EXPECT_EQ(texture->getPixelsHigh(), c.taken ? c.rows : 512);
        if (c.taken) {
            EXPECT_EQ(ArgsOf("glTexImage2D")[0].at(4), std::to_string(c.rows)) << "GL stores the rows given, no more";
            EXPECT_EQ(texture->getContentSizeInPixels().height, static_cast<float>(c.rows));
            // A fresh texture takes these same arguments, as the last case shows, so the refusal
            // is due to the earlier pixels and not to the size.
            EXPECT_FALSE(texture->givePixels(pixels.data(), 512 * 512, 512)) << "a texture is given its pixels once";
        }
        texture->release();
    }
}

TEST_F(TextureTest, FilteringChangesReachGlOnce) {
    Texture2D* texture = Upload(std::vector<uint8_t>(16), PF::RGBA8888, 2, 2);
    mGl.mLog.mCalls.clear();
    texture->setAliasTexParameters();
    texture->setAliasTexParameters();
    // One change of filter makes two glTexParameteri calls. Two after both calls means that the
    // second request was seen as no change; switching back adds two more, and index 2 is the first
    // of that pair.
    EXPECT_EQ(CountOf("glTexParameteri"), 2u);
    EXPECT_FALSE(texture->isAntialiasEnabled());
    texture->setAntiAliasTexParameters();
    const auto parameters = ArgsOf("glTexParameteri");
    ASSERT_EQ(parameters.size(), 4u);
    EXPECT_EQ(parameters[2][2], std::to_string(GL_LINEAR));
    texture->release();
}

TEST_F(TextureTest, DescriptionCapInsetsAndAlphaTexture) {
    auto* texture = new Texture2D;
    EXPECT_EQ(std::string(texture->getDescription().c_str()),
              "<Texture2D | Name = 0 | Dimensions = 0 x 0 | Coordinates = (0.00, 0.00)>");

    // This address is no real object. The cap inset calls may use it only as a key to look up and
    // compare, so a change that reads through the frame pointer would crash here.
    auto* frame = reinterpret_cast<palo2d::SpriteFrame*>(0x40);
    EXPECT_FALSE(texture->isContain9PatchInfo());
    EXPECT_TRUE(texture->getSpriteFrameCapInset(nullptr).equals(palo2d::Rect()));
    // The inset stored under nullptr is the texture's own and serves as the fallback: once the
    // entry of the frame is removed below, asking for that frame gives (1, 2, 3, 4).
    texture->addSpriteFrameCapInset(nullptr, palo2d::Rect(1, 2, 3, 4));
    texture->addSpriteFrameCapInset(frame, palo2d::Rect(5, 6, 7, 8));
    EXPECT_TRUE(texture->getSpriteFrameCapInset(frame).equals(palo2d::Rect(5, 6, 7, 8)));
    texture->removeSpriteFrameCapInset(frame);
    EXPECT_TRUE(texture->getSpriteFrameCapInset(frame).equals(palo2d::Rect(1, 2, 3, 4)));

    // A second alpha texture releases the first.
    auto* first = new Texture2D;
    auto* second = new Texture2D;
    texture->setAlphaTexture(first);
    texture->setAlphaTexture(second);
    // The count of 1 is the reference held by this test. The second texture has one more, held by
    // the texture it was set on.
    EXPECT_EQ(first->getReferenceCount(), 1u);
    EXPECT_EQ(second->getReferenceCount(), 2u);
    EXPECT_TRUE(texture->hasPremultipliedAlpha());
    first->release();
    second->release();
    texture->release();
}

// ---- on the pbuffer ----

struct TexVertex {
    float x, y;
    // The quad fills the colour with opaque white, but Show points only the position and the
    // texture coordinate into it. These four bytes still count towards the stride.
    uint8_t r, g, b, a;
    float u, v;
};

class TexturePixelTest : public PaloGlTest {
protected:
    void SetUp() override {
        PaloGlTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be asked for here
        // before anything touches GL.
        if (IsSkipped()) return;
        palo2d::Configuration::getInstance()->gatherGPUInfo();
        palo2d::Mat4 projection;
        // One unit becomes one pixel with the origin at the bottom left, so a quad from (0, 0) to
        // (kWidth, kHeight) covers the whole buffer.
        palo2d::Mat4::createOrthographicOffCenter(0.0f, kWidth, 0.0f, kHeight, -1.0f, 1.0f, &projection);
        palo2d::DisplayLinkDirector::getInstance()->loadMatrix(
            palo2d::DisplayLinkDirector::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, projection);
        const float w = kWidth, h = kHeight;
        // The corners run bottom left, bottom right, top left, top right, as a triangle strip
        // needs. v is 0 at the top because the first row uploaded, the top row of the image, lies
        // at v = 0.
        const TexVertex quad[4] = {{0, 0, 255, 255, 255, 255, 0, 1}, {w, 0, 255, 255, 255, 255, 1, 1},
                                   {0, h, 255, 255, 255, 255, 0, 0}, {w, h, 255, 255, 255, 255, 1, 0}};
        std::copy(std::begin(quad), std::end(quad), mQuad);
    }

    // Draws the texture over the whole pbuffer with its own program (image rows top first).
    std::vector<uint8_t> Show(Texture2D* texture, const char* shotName) {
        // Nearest filtering shows each texel as a flat block, so a sampled point has the colour of
        // one texel and no blend with its neighbours.
        texture->setAliasTexParameters();
        palo2d::GLProgramState* state = palo2d::GLProgramState::create(texture->getGLProgram());
        // The pointers are addresses in client memory that GL reads only at the draw, so the quad
        // is a member that outlives the call. With a vertex buffer bound they would be taken for
        // offsets into it.
        state->setVertexAttribPointer(palo2d::GLProgram::ATTRIBUTE_NAME_POSITION, 2, GL_FLOAT, false,
                                      sizeof(TexVertex), &mQuad[0].x);
        state->setVertexAttribPointer(palo2d::GLProgram::ATTRIBUTE_NAME_TEX_COORD, 2, GL_FLOAT, false,
                                      sizeof(TexVertex), &mQuad[0].u);
        Zazi::palo2dx::glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
        Zazi::palo2dx::glClear(GL_COLOR_BUFFER_BIT);
        palo2d::GL::bindTexture2D(texture);
        state->apply(palo2d::Mat4::IDENTITY);
        Zazi::palo2dx::glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        EXPECT_EQ(Zazi::palo2dx::glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        std::vector<uint8_t> pixels = ReadPixels();
        const std::string shots = TestSupport::BuildDir() + "/test-screenshots";
        ::mkdir(shots.c_str(), 0755);
        TestSupport::WriteGlPixelsAsPng(shots + "/palo_texture_" + shotName + ".png", kWidth, kHeight, pixels);
        return pixels;
    }

    // The pixel at (x, y) counted from the top left, as the image's rows run.
    static std::vector<int> At(const std::vector<uint8_t>& pixels, int x, int y) {
        // The rows read back run from the bottom up, so y = 0 takes the last row, kHeight - 1.
        // Each pixel is four bytes.
        const size_t at = (static_cast<size_t>(kHeight - 1 - y) * kWidth + x) * 4;
        return {pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
    }

    TexVertex mQuad[4] = {};
};

// Only red, green and blue are compared, and a difference equal to the tolerance still passes.
// Both lists need at least three entries.
bool Close(const std::vector<int>& seen, const std::vector<int>& expected, int tolerance) {
    for (size_t i = 0; i < 3; ++i) {
        if (std::abs(seen[i] - expected[i]) > tolerance) return false;
    }
    return true;
}

TEST_F(TexturePixelTest, ADecodedPngShowsItsPixels) {
    // Top row red and green, bottom row blue and white.
    TestSupport::PngOptions rgb;
    rgb.colorType = PNG_COLOR_TYPE_RGB;
    Image* image = DecodeImage(TestSupport::PngFile(2, 2, {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255}, rgb));
    ASSERT_NE(image, nullptr);
    auto* texture = new Texture2D;
    ASSERT_TRUE(texture->initWithImage(image, PF::AUTO));
    const std::vector<uint8_t> pixels = Show(texture, "png_rgb");
    // The four points fall in four different quarters of the picture, one per texel, so a flipped
    // or mirrored upload would swap their colours.
    EXPECT_TRUE(Close(At(pixels, 16, 16), {255, 0, 0}, 2));
    EXPECT_TRUE(Close(At(pixels, 48, 16), {0, 255, 0}, 2));
    EXPECT_TRUE(Close(At(pixels, 16, 48), {0, 0, 255}, 2));
    EXPECT_TRUE(Close(At(pixels, 48, 48), {255, 255, 255}, 2));
    texture->release();
    image->release();
}

TEST_F(TexturePixelTest, ConvertedGreyShowsItsSixteenBitShades) {
    // Grey 0x80 and 0x20 converted to RGB565 and RGBA4444 keep their shades within a step.
    TestSupport::PngOptions grey;
    grey.colorType = PNG_COLOR_TYPE_GRAY;
    Image* image = DecodeImage(TestSupport::PngFile(2, 1, {0x80, 0x20}, grey));
    ASSERT_NE(image, nullptr);
    // One decoded image serves all three formats, so the conversion must leave the image
    // unchanged.
    for (PF format : {PF::RGB565, PF::RGBA4444, PF::RGBA8888}) {
        auto* texture = new Texture2D;
        ASSERT_TRUE(texture->initWithImage(image, format));
        EXPECT_EQ(texture->getPixelFormat(), format);
        const std::vector<uint8_t> pixels = Show(texture, format == PF::RGB565 ? "grey_565" : "grey_4444");
        // The tolerance covers the coarsest format. Four bits keep 0x80 as 8 of 15, which shows as
        // 136, 8 away from 128; 0x20 becomes 2 of 15 and shows as 34.
        EXPECT_TRUE(Close(At(pixels, 16, 32), {0x80, 0x80, 0x80}, 9)) << static_cast<int>(format);
        EXPECT_TRUE(Close(At(pixels, 48, 32), {0x20, 0x20, 0x20}, 9)) << static_cast<int>(format);
        texture->release();
    }
    image->release();
}

} // namespace
} // namespace PaloRendererTests
