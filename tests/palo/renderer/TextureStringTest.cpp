// Textures of system-font text: the alignment code handed to the device, the sizes scaled by
// the director's content scale factor, the upload in the default alpha format, and on the EGL
// pbuffer what such a texture shows.
#include "TextureFixtures.h"
#include "palo/renderer/GLProgram.h"
#include "palo/renderer/GLProgramState.h"
#include "palo/renderer/GLStateFunctions.h"
#include "palo/runtime/Device.h"
#include "palo/runtime/FileUtils.h"
#include "palo/runtime/FontDefinition.h"
#include "palo/runtime/Mat4.h"
#include "palo/runtime/SystemFontText.h"
#include "support/PngShot.h"
#include "support/SourceTree.h"

#include <sys/stat.h>

namespace PaloRendererTests {
namespace {

using palo2d::FontDefinition;
using palo2d::Texture2D;
using PF = Texture2D::PixelFormat;

// The packaged fonts are found through the search paths, as the game sets them up.
class PackagedFontsScope {
public:
    // mSaved is filled before the body runs, so it holds the search paths as they were without the
    // fonts folder.
    PackagedFontsScope() : mSaved(palo2d::FileUtils::getInstance()->getSearchPaths()) {
        palo2d::FileUtils::getInstance()->addSearchPath((TestSupport::SourceDir() + "/assets/Assets/Fonts/").c_str(), true);
    }
    // Puts the whole saved list back rather than removing one entry, because FileUtils is a
    // singleton that outlives the test.
    ~PackagedFontsScope() { palo2d::FileUtils::getInstance()->setSearchPaths(mSaved); }
    // A copy would restore the list a second time when it was destroyed, so copying is ruled out.
    PackagedFontsScope(const PackagedFontsScope&) = delete;
    PackagedFontsScope& operator=(const PackagedFontsScope&) = delete;

private:
    kelvstl::vector<kelvstl::string> mSaved;
};

// A width or height of 0 means no box in that direction: with both 0 the text is one line, and
// with a width alone it wraps. Stroke and alignment keep the defaults of FontDefinition until a
// test sets them.
FontDefinition TextDefinition(int size, float width, float height) {
    FontDefinition definition;
    definition._fontName = "DejaVuSans.ttf";
    definition._fontSize = size;
    definition._dimensions = palo2d::Size(width, height);
    return definition;
}

// The size of the device's bitmap for the text.
std::pair<int, int> DeviceSize(const char* text, const FontDefinition& definition, int align) {
    // The size comes back through the reference arguments. No content scale is applied here, so
    // the caller passes a definition that is already scaled, and gives the alignment as a combined
    // code.
    int width = 0;
    int height = 0;
    bool premultiplied = false;
    palo2d::Device::getTextureDataForText(text, definition, align, width, height, premultiplied);
    return {width, height};
}

// The fixture is constructed before SetUp and destroyed after TearDown, so the fonts folder stays
// on the search path for the whole test, including the release of the engine's state.
class TextureStringTest : public TextureRecordingTest {
protected:
    void TearDown() override {
        // The default format is static state of Texture2D and would carry over into the next test.
        // TearDown also runs after a failed assertion, so the reset belongs here and not at the
        // end of a test.
        Texture2D::setDefaultAlphaPixelFormat(PF::RGBA8888);
        TextureRecordingTest::TearDown();
    }
    PackagedFontsScope mFonts;
};

TEST_F(TextureStringTest, TheTextUploadsAsTheDevicesBitmap) {
    Texture2D::setDefaultAlphaPixelFormat(PF::RGBA8888);
    FontDefinition definition = TextDefinition(20, 0.0f, 0.0f);
    definition._stroke._strokeEnabled = true;
    definition._stroke._strokeSize = 1.5f;
    auto* texture = new Texture2D;
    ASSERT_TRUE(texture->initWithString("Vududa", definition));
    // The definition's alignment was left alone, so this expects the defaults to stand for top and
    // centre.
    const std::pair<int, int> size = DeviceSize("Vududa", definition, palo2d::TextAlignCode::kTop | palo2d::TextAlignCode::kCenter);
    EXPECT_EQ(texture->getPixelsWide(), size.first);
    EXPECT_EQ(texture->getPixelsHigh(), size.second);
    EXPECT_TRUE(texture->hasPremultipliedAlpha());
    EXPECT_EQ(texture->getPixelFormat(), PF::RGBA8888);
    const auto uploads = ArgsOf("glTexImage2D");
    ASSERT_EQ(uploads.size(), 1u);
    // The recorded arguments are strings in the order of the GL call: 3 is the width, 4 the
    // height, 6 the format and 7 the type.
    EXPECT_EQ(uploads[0][3], std::to_string(size.first));
    EXPECT_EQ(uploads[0][4], std::to_string(size.second));
    EXPECT_EQ(uploads[0][6], std::to_string(GL_RGBA));
    EXPECT_EQ(uploads[0][7], std::to_string(GL_UNSIGNED_BYTE));
    texture->release();
}

TEST_F(TextureStringTest, SizesAreScaledByTheContentScaleFactor) {
    palo2d::DisplayLinkDirector::getInstance()->setContentScaleFactor(2.0f);
    FontDefinition definition = TextDefinition(15, 60.0f, 0.0f);
    definition._stroke._strokeEnabled = true;
    definition._stroke._strokeSize = 1.0f;
    definition._vertAlignment = palo2d::TextVAlignment::BOTTOM;
    definition._alignment = palo2d::TextHAlignment::RIGHT;
    auto* texture = new Texture2D;
    ASSERT_TRUE(texture->initWithString("Vududa", definition));
    // What the device should be asked for at a factor of 2: font size 15 becomes 30, box width 60
    // becomes 120 and stroke 1 becomes 2. The height of 0 stays 0, still meaning no limit.
    FontDefinition scaled = TextDefinition(30, 120.0f, 0.0f);
    scaled._stroke = definition._stroke;
    scaled._stroke._strokeSize = 2.0f;
    const std::pair<int, int> size =
        DeviceSize("Vududa", scaled, palo2d::TextAlignCode::kBottom | palo2d::TextAlignCode::kRight);
    EXPECT_EQ(texture->getPixelsWide(), size.first);
    EXPECT_EQ(texture->getPixelsHigh(), size.second);
    EXPECT_EQ(texture->getPixelsWide(), 124);  // the box, 120 pixels, and a margin of 2 each side
    texture->release();
}

// A label lays its text out by the size alone and has it drawn later: the size must be the one
// the drawn texture takes, at any scale, box, alignment and stroke, and asking it uploads nothing.
TEST_F(TextureStringTest, TheSizeWithoutDrawingIsTheDrawnTexturesSize) {
    struct Case {
        const char* what;
        float scale;
        FontDefinition definition;
    };
    FontDefinition stroked = TextDefinition(15, 60.0f, 0.0f);
    stroked._stroke._strokeEnabled = true;
    stroked._stroke._strokeSize = 1.5f;
    stroked._vertAlignment = palo2d::TextVAlignment::BOTTOM;
    stroked._alignment = palo2d::TextHAlignment::RIGHT;
    FontDefinition boxed = TextDefinition(13, 45.0f, 80.0f);
    boxed._vertAlignment = palo2d::TextVAlignment::CENTER;
    // The last case gives fractions, 13 * 1.5 = 19.5 for the font and 45 * 1.5 = 67.5 for the box
    // width, so measuring and drawing must round alike to agree.
    const Case cases[] = {
        {"a line", 1.0f, TextDefinition(20, 0.0f, 0.0f)},
        {"wrapped at a box's width", 1.0f, TextDefinition(16, 50.0f, 0.0f)},
        {"in a box taller than the lines", 1.0f, boxed},
        {"stroked, aligned to the bottom right", 1.0f, stroked},
        {"at twice the content scale", 2.0f, stroked},
        {"at an odd content scale", 1.5f, boxed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        palo2d::DisplayLinkDirector::getInstance()->setContentScaleFactor(c.scale);
        // The pass before this one uploaded a texture, so the log is emptied for the count below
        // to cover the measuring alone.
        mGl.mLog.mCalls.clear();
        palo2d::Size size;
        ASSERT_TRUE(Texture2D::getContentSizeForString("Vududa drops blocks", c.definition, size));
        // Has to be checked before initWithString, which does upload.
        EXPECT_EQ(CountOf("glTexImage2D"), 0u);
        auto* texture = new Texture2D;
        ASSERT_TRUE(texture->initWithString("Vududa drops blocks", c.definition));
        // Compared exactly, with no tolerance: a label laid out by the measured size must not
        // shift when the texture arrives.
        EXPECT_EQ(texture->getContentSize().width, size.width);
        EXPECT_EQ(texture->getContentSize().height, size.height);
        texture->release();
    }
    // The director is shared, and the last case left its factor at 1.5.
    palo2d::DisplayLinkDirector::getInstance()->setContentScaleFactor(1.0f);
}

TEST_F(TextureStringTest, TheDefaultAlphaFormatIsUploaded) {
    Texture2D::setDefaultAlphaPixelFormat(PF::RGBA4444);
    auto* texture = new Texture2D;
    ASSERT_TRUE(texture->initWithString("Vududa", TextDefinition(12, 0.0f, 0.0f)));
    EXPECT_EQ(texture->getPixelFormat(), PF::RGBA4444);
    const auto uploads = ArgsOf("glTexImage2D");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0][7], std::to_string(GL_UNSIGNED_SHORT_4_4_4_4));
    EXPECT_TRUE(texture->hasPremultipliedAlpha());
    texture->release();
}

TEST_F(TextureStringTest, NothingToDrawFailsWithoutAnUpload) {
    struct Case {
        const char* what;
        const char* text;
        FontDefinition definition;
    };
    FontDefinition oddVertical = TextDefinition(12, 0.0f, 0.0f);
    // The text and font size of this case are valid, so the alignment value is the one reason for
    // it to fail.
    oddVertical._vertAlignment = static_cast<palo2d::TextVAlignment>(3);
    const Case cases[] = {
        {"no text", nullptr, TextDefinition(12, 0.0f, 0.0f)},
        {"empty text", "", TextDefinition(12, 0.0f, 0.0f)},
        {"a vertical alignment that does not exist", "x", oddVertical},
        {"a font size of 0", "x", TextDefinition(0, 0.0f, 0.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mGl.mLog.mCalls.clear();
        auto* texture = new Texture2D;
        EXPECT_FALSE(texture->initWithString(c.text, c.definition));
        // 7 is a marker: a failed measurement must leave the caller's size untouched.
        palo2d::Size unchanged(7.0f, 7.0f);
        EXPECT_FALSE(Texture2D::getContentSizeForString(c.text, c.definition, unchanged));
        EXPECT_EQ(unchanged.width, 7.0f);
        EXPECT_EQ(CountOf("glTexImage2D"), 0u);
        EXPECT_EQ(texture->getName(), 0u);
        texture->release();
    }
}

// Position and texture coordinates are interleaved, so both attributes below use the struct's size
// as stride and differ in their start address.
struct StringVertex {
    float x, y;
    float u, v;
};

class TextureStringPixelTest : public PaloGlTest {
protected:
    PackagedFontsScope mFonts;
};

TEST_F(TextureStringPixelTest, TheTextShowsInItsColoursWhereTheAlignmentPutsIt) {
    palo2d::Configuration::getInstance()->gatherGPUInfo();
    palo2d::Mat4 projection;
    // One unit is one pixel with the origin at the lower left, so the quad can be given in pixels.
    palo2d::Mat4::createOrthographicOffCenter(0.0f, kWidth, 0.0f, kHeight, -1.0f, 1.0f, &projection);
    palo2d::DisplayLinkDirector::getInstance()->loadMatrix(
        palo2d::DisplayLinkDirector::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, projection);
    // A yellow bar with a blue outline, in the middle of a box as large as the pbuffer.
    FontDefinition definition = TextDefinition(40, kWidth, kHeight);
    // Yellow has no blue and the outline has nothing but blue, so the channels tell fill from
    // outline.
    definition._fontFillColor = palo2d::Color3B(255, 255, 0);
    definition._stroke._strokeEnabled = true;
    definition._stroke._strokeColor = palo2d::Color3B(0, 0, 255);
    definition._stroke._strokeSize = 4.0f;
    definition._vertAlignment = palo2d::TextVAlignment::CENTER;
    auto* texture = new Texture2D;
    ASSERT_TRUE(texture->initWithString("I", definition));
    // The stroke of 4 adds a margin on both sides: kWidth + 2 * 4.
    ASSERT_EQ(texture->getPixelsWide(), kWidth + 8);
    texture->setAliasTexParameters();
    // The box's pixels one to one: the bitmap's margin of 4 falls outside the pbuffer.
    const float w = kWidth, h = kHeight;
    // The coordinates skip the margin. For a width of 100 the texture is 108 wide and u runs from
    // 4/108 to 104/108, which is 100 texels over 100 pixels.
    const float u0 = 4.0f / (w + 8.0f), u1 = (w + 4.0f) / (w + 8.0f);
    const float v0 = 4.0f / (h + 8.0f), v1 = (h + 4.0f) / (h + 8.0f);
    // The bitmap's first row is its top while y grows upwards, so the lower corners take v1 and
    // the upper ones v0.
    const StringVertex quad[4] = {{0, 0, u0, v1}, {w, 0, u1, v1}, {0, h, u0, v0}, {w, h, u1, v0}};
    palo2d::GLProgramState* state = palo2d::GLProgramState::create(texture->getGLProgram());
    // These are addresses in client memory that glDrawArrays reads, so quad must stay alive until
    // the draw.
    state->setVertexAttribPointer(palo2d::GLProgram::ATTRIBUTE_NAME_POSITION, 2, GL_FLOAT, false, sizeof(StringVertex),
                                  &quad[0].x);
    state->setVertexAttribPointer(palo2d::GLProgram::ATTRIBUTE_NAME_TEX_COORD, 2, GL_FLOAT, false,
                                  sizeof(StringVertex), &quad[0].u);
    // Opaque black is what the corner checks expect where the text leaves the background showing.
    Zazi::palo2dx::glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    Zazi::palo2dx::glClear(GL_COLOR_BUFFER_BIT);
    palo2d::GL::bindTexture2D(texture->getName());
    state->apply(palo2d::Mat4::IDENTITY);
    Zazi::palo2dx::glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    EXPECT_EQ(Zazi::palo2dx::glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const std::vector<uint8_t> pixels = ReadPixels();
    const std::string shots = TestSupport::BuildDir() + "/test-screenshots";
    ::mkdir(shots.c_str(), 0755);
    // Written before the colour checks, so a failing run leaves its picture too.
    TestSupport::WriteGlPixelsAsPng(shots + "/palo_texture_string.png", kWidth, kHeight, pixels);

    auto at = [&](int x, int y) {
        // y counts from the top here, but the rows were read from the bottom up: y = 0 is row
        // kHeight - 1. Four bytes make a pixel and alpha is dropped. Nothing checks the range, so
        // x and y must lie inside the pbuffer.
        const size_t i = (static_cast<size_t>(kHeight - 1 - y) * kWidth + x) * 4;
        return std::vector<int>{pixels[i], pixels[i + 1], pixels[i + 2]};
    };
    // Yellow in the middle, blue at the bar's sides, nothing in the corners.
    int yellowLeft = kWidth, yellowRight = -1;
    for (int x = 0; x < kWidth; ++x) {
        const std::vector<int> p = at(x, kHeight / 2);
        // The tight limits leave out edge pixels where yellow blends into blue.
        if (p[0] > 240 && p[1] > 240 && p[2] < 16) {
            yellowLeft = std::min(yellowLeft, x);
            yellowRight = std::max(yellowRight, x);
        }
    }
    // With no yellow found the range is still kWidth to -1, and stopping here keeps the lookups
    // below from using those values.
    ASSERT_LE(yellowLeft, yellowRight);
    EXPECT_NEAR((yellowLeft + yellowRight) / 2.0, kWidth / 2.0, 2.0);
    // Two pixels beyond the yellow is past the blended edge and still inside the outline, which is
    // 4 wide.
    const std::vector<int> leftEdge = at(yellowLeft - 2, kHeight / 2);
    const std::vector<int> rightEdge = at(yellowRight + 2, kHeight / 2);
    EXPECT_GT(leftEdge[2], 200);
    EXPECT_LT(leftEdge[0], 40);
    EXPECT_GT(rightEdge[2], 200);
    EXPECT_EQ(at(1, 1), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(at(kWidth - 2, kHeight - 2), (std::vector<int>{0, 0, 0}));
    texture->release();
}

} // namespace
} // namespace PaloRendererTests
