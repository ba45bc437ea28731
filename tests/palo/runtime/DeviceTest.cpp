// The device services: motion samples turned to the interface and sent as acceleration events,
// the screen density from what the screen says of itself, and system-font text drawn into
// premultiplied RGBA bitmaps that honour the box, alignment, wrapping, colours and stroke.
#include "palo/runtime/Device.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/EventDispatcher.h"
#include "palo/runtime/EventListener.h"
#include "palo/runtime/FileUtils.h"
#include "palo/runtime/FontDefinition.h"
#include "palo/runtime/PLAccelerometerDispatcher.h"
#include "palo/runtime/SystemFontText.h"
#include "platform/MainScreen.h"
#include "support/PngShot.h"
#include "support/SourceTree.h"
#include "support/UiEngineDoubles.h"
#include "text/service/FreeTypeLibrary.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using palo2d::Device;
using palo2d::FontDefinition;
using palo2d::PLAccelerometerDispatcher;
namespace Align = palo2d::TextAlignCode;

TEST(DeviceAccelerometerTest, SamplesAreTurnedToTheInterfaceAndDispatched) {
    TestSupport::UiEngineScope engine;
    palo2d::DisplayLinkDirector* director = palo2d::Director::getInstance();
    ASSERT_NE(director, nullptr);
    // The dispatcher delivers once the director has a view; none is needed here.
    director->getEventDispatcher()->setEnabled(true);
    std::vector<palo2d::Acceleration> heard;
    auto* listener = palo2d::EventListenerAcceleration::create(
        [&heard](palo2d::Acceleration* a, palo2d::Event*) { heard.emplace_back(*a); });
    director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);

    struct Case {
        int orientation;
        double x, y;
    };
    const Case cases[] = {
        {PLAccelerometerDispatcher::kPortrait, 0.5, 0.25},
        {PLAccelerometerDispatcher::kLandscapeLeft, 0.25, -0.5},
        {PLAccelerometerDispatcher::kLandscapeRight, -0.25, 0.5},
        {PLAccelerometerDispatcher::kPortraitUpsideDown, -0.25, -0.5},
        {5, 0.5, 0.25},  // face up: as it comes
    };
    PLAccelerometerDispatcher* accelerometer = PLAccelerometerDispatcher::sharedAccelerometerDispather();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        heard.clear();
        accelerometer->setInterfaceOrientation(c.orientation);
        PLAccelerometerDispatcher::Sample sample;
        sample.x = 0.5;
        sample.y = 0.25;
        sample.z = -1.0;
        sample.timestamp = 12.5;
        accelerometer->accelerometer(&sample);
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_DOUBLE_EQ(heard[0].x, c.x);
        EXPECT_DOUBLE_EQ(heard[0].y, c.y);
        EXPECT_DOUBLE_EQ(heard[0].z, -1.0);
        EXPECT_DOUBLE_EQ(heard[0].timestamp, 12.5);
    }
    // No sample at all is a sample of zeros.
    heard.clear();
    accelerometer->setInterfaceOrientation(PLAccelerometerDispatcher::kPortrait);
    accelerometer->accelerometer(nullptr);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].x, 0.0);
    EXPECT_EQ(heard[0].z, 0.0);
    director->getEventDispatcher()->removeEventListener(listener);
    PLAccelerometerDispatcher::destroyInstance();
}

class FakeMainScreen : public Zazi::Brasq::IMainScreen {
public:
    Zazi::Brasq::MainScreenMetrics GetMetrics() override { return mMetrics; }
    Zazi::Brasq::MainScreenMetrics mMetrics;
};

TEST(DeviceDpiTest, DensityFollowsWhatTheScreenSays) {
    using Metrics = Zazi::Brasq::MainScreenMetrics;
    struct Case {
        const char* what;
        float scale;
        int idiom;
        float measured;
        int dpi;
    };
    const Case cases[] = {
        {"tablet, scale 2", 2.0f, Metrics::kIdiomTablet, 0.0f, 264},
        {"phone, scale 3", 3.0f, Metrics::kIdiomPhone, 0.0f, 489},
        {"no scale, no kind", 0.0f, Metrics::kIdiomUnknown, 0.0f, 163},
        {"another kind", 1.0f, 2, 0.0f, 160},
        {"measured by the window system", 2.0f, Metrics::kIdiomPhone, 96.7f, 96},
    };
    FakeMainScreen screen;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        screen.mMetrics = Metrics{};
        screen.mMetrics.mScale = c.scale;
        screen.mMetrics.mIdiom = c.idiom;
        screen.mMetrics.mMeasuredDpi = c.measured;
        Zazi::Brasq::SetMainScreen(&screen);
        EXPECT_EQ(Device::getDPI(), c.dpi);
    }
    // Kept for the installed screen: a later change of its answers is not asked for.
    screen.mMetrics.mMeasuredDpi = 300.0f;
    EXPECT_EQ(Device::getDPI(), 96);
    Zazi::Brasq::SetMainScreen(nullptr);
    EXPECT_EQ(Device::getDPI(), 163);
}

// Text bitmaps are drawn with the packaged fonts, found through the search paths.
class DeviceTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        palo2d::FileUtils* files = palo2d::FileUtils::getInstance();
        mSavedPaths = files->getSearchPaths();
        files->addSearchPath((TestSupport::SourceDir() + "/assets/Assets/Fonts/").c_str(), true);
    }
    void TearDown() override { palo2d::FileUtils::getInstance()->setSearchPaths(mSavedPaths); }

    struct Bitmap {
        int width = 0;
        int height = 0;
        bool premultiplied = false;
        std::vector<uint8_t> rgba;

        const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
        // The smallest rectangle holding every pixel with alpha above the threshold: left, top,
        // right, bottom (inclusive); all -1 when there is none.
        std::vector<int> Ink(int threshold = 0) const {
            int left = width, top = height, right = -1, bottom = -1;
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    if (At(x, y)[3] <= threshold) continue;
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
            if (right < 0) return {-1, -1, -1, -1};
            return {left, top, right, bottom};
        }
        // Saved for a person to look at in the build folder.
        void Save(const std::string& name) const {
            std::vector<uint8_t> bottomUp(rgba.size());
            const size_t row = static_cast<size_t>(width) * 4;
            for (int y = 0; y < height; ++y)
                std::copy_n(&rgba[static_cast<size_t>(y) * row], row, &bottomUp[static_cast<size_t>(height - 1 - y) * row]);
            const std::string shots = TestSupport::BuildDir() + "/test-screenshots";
            ::mkdir(shots.c_str(), 0755);
            TestSupport::WriteGlPixelsAsPng(shots + "/palo_device_text_" + name + ".png", width, height, bottomUp);
        }
    };

    static FontDefinition Definition(int size, float boxWidth = 0.0f, float boxHeight = 0.0f) {
        FontDefinition definition;
        definition._fontName = "DejaVuSans.ttf";
        definition._fontSize = size;
        definition._dimensions = palo2d::Size(boxWidth, boxHeight);
        return definition;
    }

    static Bitmap Draw(const char* text, const FontDefinition& definition, int align) {
        Bitmap bitmap;
        palo2d::Data data =
            Device::getTextureDataForText(text, definition, align, bitmap.width, bitmap.height, bitmap.premultiplied);
        bitmap.rgba.assign(data.getBytes(), data.getBytes() + data.getSize());
        return bitmap;
    }

    // What the text measures in the definition's font, without a box.
    static palo2d::Size Measured(const char* text, const FontDefinition& definition) {
        palo2d::SystemFontText font;
        EXPECT_TRUE(font.open(definition._fontName, definition._fontSize));
        return font.measure(text, 0.0f, 0.0f);
    }

    kelvstl::vector<kelvstl::string> mSavedPaths;
};

TEST_F(DeviceTextTest, WithoutABoxTheBitmapIsTheMeasuredTextPlusTheStrokeMargin) {
    const FontDefinition plain = Definition(20);
    const palo2d::Size size = Measured("Vududa", plain);
    ASSERT_GT(size.width, 20.0f);
    ASSERT_GT(size.height, 15.0f);
    const Bitmap bare = Draw("Vududa", plain, Align::kTop | Align::kLeft);
    EXPECT_EQ(bare.width, static_cast<int>(size.width));
    EXPECT_EQ(bare.height, static_cast<int>(size.height));
    EXPECT_TRUE(bare.premultiplied);
    EXPECT_EQ(bare.rgba.size(), static_cast<size_t>(bare.width) * bare.height * 4);

    // A stroke of 1.5 keeps a margin of 2 on every side.
    FontDefinition stroked = plain;
    stroked._stroke._strokeEnabled = true;
    stroked._stroke._strokeSize = 1.5f;
    const Bitmap outlined = Draw("Vududa", stroked, Align::kTop | Align::kLeft);
    EXPECT_EQ(outlined.width, bare.width + 4);
    EXPECT_EQ(outlined.height, bare.height + 4);

    // A mandatory line break makes a second line of the same height.
    const Bitmap twoLines = Draw("Vu\nduda", plain, Align::kTop | Align::kLeft);
    palo2d::SystemFontText font;
    ASSERT_TRUE(font.open(plain._fontName, plain._fontSize));
    EXPECT_EQ(twoLines.height, static_cast<int>(std::ceil(2.0f * font.lineHeight())));
    EXPECT_LT(twoLines.width, bare.width);
}

TEST_F(DeviceTextTest, TheBoxPlacesTheTextByTheAlignmentCode) {
    const FontDefinition definition = Definition(18, 200.0f, 100.0f);
    const palo2d::Size text = Measured("Hi", definition);
    const Bitmap topLeft = Draw("Hi", definition, Align::kTop | Align::kLeft);
    ASSERT_EQ(topLeft.width, 200);
    ASSERT_EQ(topLeft.height, 100);
    const std::vector<int> reference = topLeft.Ink();
    ASSERT_GE(reference[0], 0);
    topLeft.Save("top-left");

    struct Case {
        const char* what;
        int align;
        float dx, dy;
    };
    const float centreDown = static_cast<float>(static_cast<int>((100.0f - text.height) / 2.0f));
    const Case cases[] = {
        {"top right", Align::kTop | Align::kRight, 200.0f - text.width, 0.0f},
        {"top centre", Align::kTop | Align::kCenter, (200.0f - text.width) / 2.0f, 0.0f},
        {"centre left", Align::kVCenter | Align::kLeft, 0.0f, centreDown},
        {"bottom left", Align::kBottom | Align::kLeft, 0.0f, static_cast<float>(static_cast<int>(100.0f - text.height))},
        {"unknown codes: left and bottom", 0x40 | 7, 0.0f, static_cast<float>(static_cast<int>(100.0f - text.height))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bitmap bitmap = Draw("Hi", definition, c.align);
        ASSERT_EQ(bitmap.width, 200);
        ASSERT_EQ(bitmap.height, 100);
        const std::vector<int> ink = bitmap.Ink();
        // Sub-pixel placement may move an edge by one pixel.
        EXPECT_NEAR(ink[0], reference[0] + c.dx, 1.0f);
        EXPECT_NEAR(ink[2], reference[2] + c.dx, 1.0f);
        EXPECT_EQ(ink[1], reference[1] + static_cast<int>(c.dy));
        EXPECT_EQ(ink[3], reference[3] + static_cast<int>(c.dy));
    }
    Draw("Hi", definition, Align::kVCenter | Align::kCenter).Save("centre");
}

TEST_F(DeviceTextTest, TextWrapsAtWordsAndCutsAWordWiderThanTheBox) {
    palo2d::SystemFontText font;
    const FontDefinition definition = Definition(16, 90.0f, 0.0f);
    ASSERT_TRUE(font.open(definition._fontName, definition._fontSize));
    const int line = static_cast<int>(std::ceil(font.lineHeight()));
    struct Case {
        const char* text;
        int minLines;
    };
    for (const Case& c : {Case{"one two three four five", 3}, Case{"abcdefghijklmnopqrstuvwxyz", 3}}) {
        SCOPED_TRACE(c.text);
        const Bitmap bitmap = Draw(c.text, definition, Align::kTop | Align::kLeft);
        EXPECT_EQ(bitmap.width, 90);
        EXPECT_GE(bitmap.height, c.minLines * line - 1);
        const std::vector<int> ink = bitmap.Ink();
        EXPECT_LT(ink[2], 90);
        bitmap.Save(c.text[0] == 'o' ? "wrapped-words" : "wrapped-letters");
    }
    // Words stay whole: a box that holds "aaaaaa bbb" puts all of "bbbbbb" on the second
    // line, drawn exactly as the word alone.
    palo2d::SystemFontText probe;
    ASSERT_TRUE(probe.open("DejaVuSans.ttf", 16));
    const float fits = probe.measure("aaaaaa bbb", 0.0f, 0.0f).width + 1.0f;
    const Bitmap wrapped = Draw("aaaaaa bbbbbb", Definition(16, fits, 0.0f), Align::kTop | Align::kLeft);
    const Bitmap alone = Draw("bbbbbb", Definition(16, fits, 0.0f), Align::kTop | Align::kLeft);
    ASSERT_EQ(wrapped.height, 2 * line);
    ASSERT_EQ(alone.height, line);
    int differing = 0;
    for (int y = 0; y < line; ++y)
        for (int x = 0; x < wrapped.width; ++x) differing += alone.At(x, y)[3] != wrapped.At(x, line + y)[3];
    EXPECT_EQ(differing, 0);

    // A box height keeps only the lines that fit (at least one).
    const Bitmap cut = Draw("one two three four five", Definition(16, 90.0f, static_cast<float>(line)),
                            Align::kTop | Align::kLeft);
    EXPECT_EQ(cut.height, line);
}

// A character is missing only when neither the named face nor the Chinese, Japanese and Korean
// face beside it draws it; a line end or a space draws nothing and is no miss.
TEST_F(DeviceTextTest, TheFirstCharacterNoFaceDrawsIsNamed) {
    palo2d::SystemFontText font;
    ASSERT_TRUE(font.open("DejaVuSans.ttf", 16));
    struct Case {
        const char* text;
        uint32_t missing;
    };
    const Case cases[] = {
        {"Vududa", 0},
        {"Pi\xC3\xA8" "ce\n2\xC2\xA0" "000", 0},                     // è, a line end, a no-break space
        {"\xE3\x83\x91\xE3\x83\xAF\xE3\x83\xBC", 0},              // パワー, drawn by the fallback face
        {"\xEB\xB3\xB4\xEB\x93\x9C", 0},                             // 보드
        {"a\xF4\x8F\xBF\xBD" "b", 0x10FFFD},                           // a private-use character
        {"\xF4\x8F\xBF\xBC \xF4\x8F\xBF\xBD", 0x10FFFC},           // the first of two misses
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(font.firstMissingCharacter(c.text), c.missing);
    }
}

TEST_F(DeviceTextTest, FillColourIsPremultipliedAndTheStrokeLiesOutsideTheGlyphs) {
    FontDefinition definition = Definition(40);
    definition._fontFillColor = palo2d::Color3B(0, 128, 255);
    const Bitmap opaque = Draw("I", definition, Align::kTop | Align::kLeft);
    // The middle of the bar is fully covered: exactly the fill colour.
    const std::vector<int> bar = opaque.Ink(254);
    ASSERT_GE(bar[0], 0);
    const uint8_t* solid = opaque.At((bar[0] + bar[2]) / 2, (bar[1] + bar[3]) / 2);
    EXPECT_EQ((std::vector<int>{solid[0], solid[1], solid[2], solid[3]}), (std::vector<int>{0, 128, 255, 255}));

    definition._fontAlpha = 128;
    const Bitmap half = Draw("I", definition, Align::kTop | Align::kLeft);
    const uint8_t* faded = half.At((bar[0] + bar[2]) / 2, (bar[1] + bar[3]) / 2);
    EXPECT_EQ(faded[3], 128);
    EXPECT_NEAR(faded[1], 64, 1);
    EXPECT_NEAR(faded[2], 128, 1);
    for (size_t i = 0; i < half.rgba.size(); i += 4)
        ASSERT_LE(std::max({half.rgba[i], half.rgba[i + 1], half.rgba[i + 2]}), half.rgba[i + 3]);

    // A red stroke 6 wide: its outer half lies outside the glyph, so the outlined bar's ink is
    // wider by about 3 on each side, red there, and the glyph inside keeps its fill.
    definition._fontAlpha = 255;
    definition._stroke._strokeEnabled = true;
    definition._stroke._strokeColor = palo2d::Color3B(255, 0, 0);
    definition._stroke._strokeSize = 6.0f;
    const Bitmap outlined = Draw("I", definition, Align::kTop | Align::kLeft);
    outlined.Save("stroke");
    ASSERT_EQ(outlined.width, opaque.width + 12);
    const std::vector<int> fill = opaque.Ink();
    const std::vector<int> ink = outlined.Ink();
    const int margin = 6;
    EXPECT_NEAR(ink[0], fill[0] + margin - 3, 1);
    EXPECT_NEAR(ink[2], fill[2] + margin + 3, 1);
    EXPECT_NEAR(ink[1], fill[1] + margin - 3, 1);
    const uint8_t* outside = outlined.At(fill[0] + margin - 2, (bar[1] + bar[3]) / 2 + margin);
    EXPECT_EQ((std::vector<int>{outside[0], outside[1], outside[2], outside[3]}), (std::vector<int>{255, 0, 0, 255}));
    const uint8_t* inside = outlined.At((bar[0] + bar[2]) / 2 + margin, (bar[1] + bar[3]) / 2 + margin);
    EXPECT_EQ((std::vector<int>{inside[0], inside[1], inside[2], inside[3]}), (std::vector<int>{0, 128, 255, 255}));
    // A left-aligned outline keeps its left edge inside the bitmap.
    EXPECT_GT(ink[0], 0);
}

TEST_F(DeviceTextTest, FontsAreFoundByTheirBareNameAndFallBackToTheSystemFont) {
    EXPECT_EQ(palo2d::SystemFontText::findPackagedFont("some/folder/DejaVuSans.otf"),
              palo2d::SystemFontText::findPackagedFont("DejaVuSans"));
    EXPECT_FALSE(palo2d::SystemFontText::findPackagedFont("Fonts/DejaVuSans.ttf").empty());
    EXPECT_TRUE(palo2d::SystemFontText::findPackagedFont("NoSuchFace.ttf").empty());
    EXPECT_TRUE(palo2d::SystemFontText::findPackagedFont("../..").empty());
    // The game's own face names are not shipped: the system font draws them.
    FontDefinition definition = Definition(20);
    definition._fontName = "TradeGothicNextLTPro-Rg.ttf";
    const Bitmap fallback = Draw("Vududa", definition, Align::kTop | Align::kLeft);
    const Bitmap system = Draw("Vududa", Definition(20), Align::kTop | Align::kLeft);
    EXPECT_EQ(fallback.rgba, system.rgba);
    EXPECT_FALSE(fallback.rgba.empty());
}

// The language names are listed in their own script whatever the language: the Chinese,
// Japanese and Korean characters the Latin face lacks are drawn from the packaged CJK face, each
// as wide as a glyph of its own, beside the Latin ones of the named face.
TEST_F(DeviceTextTest, CharactersTheFaceLacksAreDrawnFromTheCjkFace) {
    const FontDefinition plain = Definition(24);
    const struct {
        const char* text;
        int characters;
    } cases[] = {{"日本語", 3}, {"한국어", 3}, {"中文", 2}};
    const float latin = Measured("Vududa", plain).width;
    for (const auto& c : cases) {
        const palo2d::Size size = Measured(c.text, plain);
        // A lacking glyph measures nothing: a drawn ideograph is about a square of the size.
        EXPECT_GT(size.width, 0.7f * 24.0f * static_cast<float>(c.characters)) << c.text;
        const Bitmap drawn = Draw(c.text, plain, Align::kTop | Align::kLeft);
        const std::vector<int> ink = drawn.Ink(64);
        ASSERT_GE(ink[0], 0) << c.text << " draws";
        EXPECT_GT(ink[2] - ink[0], static_cast<int>(0.6f * 24.0f * static_cast<float>(c.characters))) << c.text;
        drawn.Save(std::string("cjk_") + std::to_string(c.characters) + "_" + std::to_string(&c - cases));
    }
    // Latin text around them keeps the named face: it measures as it does alone.
    const palo2d::Size mixed = Measured("Vududa 中文", plain);
    EXPECT_GT(mixed.width, latin + 0.7f * 24.0f * 2.0f);
}

// The texts of a process share the open font files and their sizes: each text still measures and
// draws in its own size, whatever another text of the same font did in between.
TEST_F(DeviceTextTest, TextsOfOneFontInTwoSizesMeasureAndDrawAsEachAlone) {
    const palo2d::Size alone = Measured("Vududa", Definition(14));
    const Bitmap drawnAlone = Draw("Vududa", Definition(14), Align::kTop | Align::kLeft);
    ASSERT_GE(drawnAlone.Ink()[0], 0);
    palo2d::SystemFontText small;
    palo2d::SystemFontText large;
    ASSERT_TRUE(small.open("DejaVuSans.ttf", 14));
    ASSERT_TRUE(large.open("DejaVuSans.ttf", 40));
    const palo2d::Size big = large.measure("Vududa", 0.0f, 0.0f);
    const palo2d::Size measured = small.measure("Vududa", 0.0f, 0.0f);
    EXPECT_EQ(measured.width, alone.width);
    EXPECT_EQ(measured.height, alone.height);
    EXPECT_GT(big.width, 2.0f * measured.width);
    EXPECT_GT(large.lineHeight(), 2.0f * small.lineHeight());
    // The small text draws after the large one measured again: its glyphs are still its size.
    large.measure("Vududa", 0.0f, 0.0f);
    std::vector<uint8_t> rgba(drawnAlone.rgba.size(), 0);
    small.draw(rgba.data(), drawnAlone.width, drawnAlone.height, 0.0f, 0.0f, 0.0f, Align::kLeft, {255, 255, 255, 255},
               false, 0.0f);
    EXPECT_EQ(rgba, drawnAlone.rgba);
    // A second text of the first size measures the same.
    EXPECT_EQ(Measured("Vududa", Definition(14)).width, alone.width);
}

// A font file put in the place of another (as an update of the package does) is the new font.
TEST_F(DeviceTextTest, AFontFileReplacedOnDiskIsOpenedAnew) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("vududa-device-fonts-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    palo2d::FileUtils::getInstance()->addSearchPath((folder.string() + "/").c_str(), true);
    const fs::path fonts = fs::path(TestSupport::SourceDir()) / "assets/Assets/Fonts";
    const fs::path placed = folder / "PlacedFace.ttf";
    // Each version is written beside and renamed into place.
    auto put = [&](const fs::path& source) {
        const fs::path next = folder / "PlacedFace.next";
        fs::copy_file(source, next, fs::copy_options::overwrite_existing);
        fs::rename(next, placed);
    };
    put(fonts / "DejaVuSans.ttf");
    const float sans = Measured("Vududa", [] {
        FontDefinition definition = Definition(20);
        definition._fontName = "PlacedFace.ttf";
        return definition;
    }()).width;
    EXPECT_EQ(sans, Measured("Vududa", Definition(20)).width);
    put(fonts / "wqy-microhei.ttc");
    palo2d::SystemFontText other;
    ASSERT_TRUE(other.open("wqy-microhei", 20));
    const float expected = other.measure("Vududa", 0.0f, 0.0f).width;
    ASSERT_NE(expected, sans);
    palo2d::SystemFontText placedFont;
    ASSERT_TRUE(placedFont.open("PlacedFace.ttf", 20));
    EXPECT_EQ(placedFont.measure("Vududa", 0.0f, 0.0f).width, expected);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

// The texts of one scene's build (a file lookup memo held) look their font up once: a file put in
// place during the build draws from the next build on, or at once after the search lists change.
TEST_F(DeviceTextTest, WhileAFileMemoIsHeldAFontIsLookedUpOnce) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("vududa-device-memo-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    palo2d::FileUtils* files = palo2d::FileUtils::getInstance();
    files->addSearchPath((folder.string() + "/").c_str(), true);
    const fs::path fonts = fs::path(TestSupport::SourceDir()) / "assets/Assets/Fonts";
    auto put = [&](const char* face) {
        const fs::path next = folder / "MemoFace.next";
        fs::copy_file(fonts / face, next, fs::copy_options::overwrite_existing);
        fs::rename(next, folder / "MemoFace.ttf");
    };
    auto width = [] {
        palo2d::SystemFontText font;
        EXPECT_TRUE(font.open("MemoFace.ttf", 20));
        return font.measure("Vududa", 0.0f, 0.0f).width;
    };
    put("wqy-microhei.ttc");
    const float cjk = width();
    put("DejaVuSans.ttf");
    const float sans = width();
    ASSERT_NE(cjk, sans);
    {
        const palo2d::FileUtils::MissMemo build;
        EXPECT_EQ(width(), sans);
        put("wqy-microhei.ttc");
        EXPECT_EQ(width(), sans) << "looked up once for the build";
        {
            const palo2d::FileUtils::MissMemo nested;
            EXPECT_EQ(width(), sans) << "a nested build is the same build";
        }
        EXPECT_EQ(width(), sans);
        files->addSearchPath((folder.string() + "/none/").c_str());
        EXPECT_EQ(width(), cjk) << "the search lists changed";
        put("DejaVuSans.ttf");
        EXPECT_EQ(width(), cjk);
    }
    EXPECT_EQ(width(), sans) << "the build over, the font is looked up again";
    put("wqy-microhei.ttc");
    EXPECT_EQ(width(), cjk) << "no memo held: every text looks its font up";
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

// The faces end with the FreeType library: a text opened before the library was shut down has
// no font after it, and texts opened after it measure as before.
TEST_F(DeviceTextTest, AfterTheFontLibraryRestartsTextsMeasureAsBefore) {
    const palo2d::Size before = Measured("Vududa", Definition(20));
    palo2d::SystemFontText held;
    ASSERT_TRUE(held.open("DejaVuSans.ttf", 20));
    Zazi::Text::ShutdownLibrary();
    const palo2d::Size none = held.measure("Vududa", 0.0f, 0.0f);
    EXPECT_EQ(none.width, 0.0f);
    EXPECT_EQ(none.height, 0.0f);
    const palo2d::Size after = Measured("Vududa", Definition(20));
    EXPECT_EQ(after.width, before.width);
    EXPECT_EQ(after.height, before.height);
    ASSERT_TRUE(held.open("DejaVuSans.ttf", 20));
    EXPECT_EQ(held.measure("Vududa", 0.0f, 0.0f).width, before.width);
}

TEST_F(DeviceTextTest, NothingToDrawLeavesTheOutputsAlone) {
    int width = 7;
    int height = 9;
    bool premultiplied = false;
    struct Case {
        const char* what;
        const char* text;
        FontDefinition definition;
    };
    FontDefinition tooWide = Definition(12, 40000.0f, 10.0f);
    FontDefinition noSize = Definition(0);
    const Case cases[] = {
        {"no text", nullptr, Definition(12)},
        {"empty text", "", Definition(12)},
        {"a box wider than any texture", "x", tooWide},
        {"a font size of 0", "x", noSize},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const palo2d::Data data =
            Device::getTextureDataForText(c.text, c.definition, Align::kTop | Align::kLeft, width, height, premultiplied);
        EXPECT_TRUE(data.isNull());
        EXPECT_EQ(width, 7);
        EXPECT_EQ(height, 9);
        EXPECT_FALSE(premultiplied);
    }
    // A negative box is no box.
    const Bitmap negative = Draw("x", Definition(12, -50.0f, -5.0f), Align::kTop | Align::kLeft);
    const Bitmap none = Draw("x", Definition(12), Align::kTop | Align::kLeft);
    EXPECT_EQ(negative.width, none.width);
    EXPECT_EQ(negative.height, none.height);
}

} // namespace
