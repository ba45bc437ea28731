// The nine-patch parser on borders drawn in memory, and the texture cache on files the tests
// write: one texture per file, the host's packs before the file system, PNG files loaded at
// their first draw and given back, asynchronous loads completed on the main thread in request
// order, unbinding, purging and the reports.
#include "TextureFixtures.h"
#include "palo/renderer/ImageDecodeAhead.h"
#include "palo/renderer/GLStateFunctions.h"
#include "palo/renderer/NinePatchImageParser.h"
#include "palo/renderer/QuadCommand.h"
#include "palo/renderer/TextureCache.h"
#include "palo/runtime/FileUtils.h"
#include "platform/AssetPackWriter.h"
#include "platform/ZipManager.h"
#include "support/EngineFolders.h"
#include "support/WaitUntil.h"

#include <functional>
#include <string>
#include <vector>

#include <zlib.h>

namespace PaloRendererTests {
namespace {

using palo2d::Image;
using palo2d::NinePatchImageParser;
using palo2d::Rect;
using palo2d::Texture2D;
using palo2d::TextureCache;
using TestSupport::ImageBytes;

// An RGBA image whose top row has the given alphas and whose left column has the given ones.
Image* BorderImage(const std::vector<uint8_t>& top, const std::vector<uint8_t>& left) {
    // The lists' lengths set the image size. The left column is written second, so the corner
    // pixel takes its alpha from left[0]. All else stays transparent black, and the caller
    // releases the image.
    const int width = static_cast<int>(top.size()), height = static_cast<int>(left.size());
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4, 0);
    for (int x = 0; x < width; ++x) pixels[static_cast<size_t>(x) * 4 + 3] = top[static_cast<size_t>(x)];
    for (int y = 0; y < height; ++y) pixels[static_cast<size_t>(y) * width * 4 + 3] = left[static_cast<size_t>(y)];
    auto* image = new Image;
    EXPECT_TRUE(image->initWithRawData(pixels.data(), static_cast<ssize_t>(pixels.size()), width, height, 8));
    return image;
}

// The range is half open: AlphaRun(16, 5, 10) sets positions 5 to 9. The end must not exceed the
// length, as the loop does not check it.
std::vector<uint8_t> AlphaRun(size_t length, size_t from, size_t to, uint8_t alpha = 255) {
    std::vector<uint8_t> alphas(length, 0);
    for (size_t i = from; i < to; ++i) alphas[i] = alpha;
    return alphas;
}

bool SameRect(const Rect& a, const Rect& b) { return a.equals(b); }

TEST(NinePatchImageParserTest, NamesEndInNinePng) {
    EXPECT_TRUE(NinePatchImageParser::isNinePatchImage("a.9.png"));
    EXPECT_TRUE(NinePatchImageParser::isNinePatchImage("ui/button.9.png"));
    // The ending alone has no name before it and is refused, and the comparison takes case into
    // account.
    EXPECT_FALSE(NinePatchImageParser::isNinePatchImage(".9.png"));
    EXPECT_FALSE(NinePatchImageParser::isNinePatchImage("a.9.PNG"));
    EXPECT_FALSE(NinePatchImageParser::isNinePatchImage("a.png"));
}

TEST(NinePatchImageParserTest, BordersGiveTheCapInsets) {
    Image* image = BorderImage(AlphaRun(16, 5, 10), AlphaRun(12, 3, 7));
    NinePatchImageParser parser(image, Rect(0, 0, 15, 11), false);
    // The top run 5..10 gives x = 5 and width 10 - 5 = 5. The left run 3..7 gives y = 3 and height
    // 7 - 3 = 4.
    EXPECT_TRUE(SameRect(parser.parseCapInset(), Rect(5, 3, 5, 4)));
    image->release();

    // The alpha changes to 128 at 1 and to 255 at 2. Both are changes to a non-zero value, and the
    // later one wins.
    std::vector<uint8_t> steps = {0, 128, 255, 0, 0, 0};
    image = BorderImage(steps, AlphaRun(6, 1, 2));
    // The same parser is pointed at the new image before it parses again, since the previous image
    // has been released.
    parser.setSpriteFrameInfo(image, Rect(0, 0, 5, 5), false);
    EXPECT_EQ(parser.parseCapInset().origin.x, 2) << "the last change to a non-zero alpha";
    image->release();

    // A run that never returns to transparency gives no insets along that edge.
    image = BorderImage(AlphaRun(8, 3, 8), AlphaRun(8, 2, 4));
    // The top run goes from 3 to the very end of the 8 pixels. The left run 2..4 is closed, so the
    // height is still 4 - 2 = 2: each edge is judged alone.
    parser.setSpriteFrameInfo(image, Rect(0, 0, 7, 7), false);
    const Rect open = parser.parseCapInset();
    EXPECT_EQ(open.origin.x, 0);
    EXPECT_EQ(open.size.width, 0) << "never negative";
    EXPECT_EQ(open.size.height, 2);

    // A frame whose corner lies outside the image reads nothing.
    parser.setSpriteFrameInfo(image, Rect(9, 4, 20, 20), false);
    // The image is 8 pixels wide, so a frame starting at x = 9 has no border to read and the
    // result is an empty rectangle.
    EXPECT_TRUE(SameRect(parser.parseCapInset(), Rect()));
    image->release();
}

TEST(NinePatchImageParserTest, InsetsAreInPoints) {
    palo2d::DisplayLinkDirector::getInstance()->setContentScaleFactor(2.0f);
    Image* image = BorderImage(AlphaRun(16, 4, 10), AlphaRun(12, 2, 8));
    NinePatchImageParser parser(image, Rect(0, 0, 15, 11), false);
    // The border gives 4, 2, 6, 6 in pixels; divided by the scale factor of 2 that is 2, 1, 3, 3.
    EXPECT_TRUE(SameRect(parser.parseCapInset(), Rect(2, 1, 3, 3)));
    image->release();
    // The scale factor is set on the shared director, so it is removed here to keep later tests at
    // their own scale.
    palo2d::DisplayLinkDirector::purgeDirector();
}

// Serves the cache's per-frame turn by hand: the test runs frames until a condition holds.
class ManualFrames : public TextureCache::FrameScheduler {
public:
    // Nothing is called from here. The counter only records whether the cache wants a turn per
    // frame: 1 while loads are outstanding and 0 when none are.
    void scheduleAsyncCallBack(TextureCache*) override { ++mScheduled; }
    void unscheduleAsyncCallBack(TextureCache*) override { --mScheduled; }
    int mScheduled = 0;
};

// Every test gets its own folder, cache and hand-driven frames. The folder is the only search
// path, so a bare name such as a.png resolves to a file the test wrote.
class TextureCacheTest : public TextureRecordingTest {
protected:
    void SetUp() override {
        TextureRecordingTest::SetUp();
        // Ends in a slash because Write and the tests join file names to it directly.
        mFolder = mFolders.Root() + "/images/";
        palo2d::FileUtils::getInstance()->setSearchPaths({mFolder.c_str()});
        mCache = new TextureCache;
        mCache->setFrameScheduler(&mFrames);
    }
    void TearDown() override {
        // The decoding worker has to be finished before the cache is released and the file
        // utilities it may still read through are destroyed.
        mCache->waitForQuit();
        mCache->release();
        palo2d::FileUtils::destroyInstance();
        TextureRecordingTest::TearDown();
    }

    // Returns the full path, which the decode-ahead test needs as its key; most tests ignore it
    // and use the bare name.
    std::string Write(const std::string& name, const ImageBytes& bytes) {
        TestSupport::EngineFolders::Write(mFolder + name, std::string(bytes.begin(), bytes.end()));
        return mFolder + name;
    }
    static ImageBytes Png(int width, int height, uint8_t value = 9) {
        return TestSupport::PngFile(width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4, value));
    }

    // Runs frames until the condition holds (a bound of seconds).
    template <typename Condition>
    bool RunFramesUntil(Condition done) {
        return TestSupport::WaitUntil([&] {
            // Gives the cache a turn only while it is scheduled, as a real frame loop would, and
            // checks the condition after the turn so that callbacks just run are seen.
            if (mFrames.mScheduled > 0) mCache->addImageAsyncCallBack(0.016f);
            return done();
        });
    }

    TestSupport::EngineFolders mFolders;
    std::string mFolder;
    ManualFrames mFrames;
    TextureCache* mCache = nullptr;
};

// A picture whose header the decoder refuses gives no texture, neither one decoded now nor an
// empty one to be loaded at the draw; the same file mended gives one.
TEST_F(TextureCacheTest, APictureTheDecoderRefusesGivesNoTexture) {
    // IHDR's byte at, set to value, with its CRC made again (or broken when mend is false).
    const auto patched = [](ImageBytes bytes, size_t at, uint8_t value, bool mend) {
        bytes[at] = value;
        // In a PNG the IHDR type starts at byte 12, after the 8-byte signature and the 4-byte
        // length. The CRC covers the type and 13 data bytes, 17 in all, and is stored at byte 29
        // with the highest byte first.
        uint32_t crc = uint32_t(crc32(crc32(0L, nullptr, 0), bytes.data() + 12, 17));
        // One flipped bit is enough to make the checksum wrong while the header's own fields stay
        // as they are.
        if (!mend) crc ^= 1u;
        for (int i = 0; i < 4; ++i) bytes[size_t(29 + i)] = uint8_t(crc >> (24 - 8 * i));
        return bytes;
    };
    // Bytes 24, 26, 27 and 28 are bit depth, compression, filter and interlace method. The first
    // four rows hold values PNG does not allow for this picture but have a matching CRC, so the
    // field itself must be refused. The last row has only a wrong CRC.
    const struct {
        const char* mName;
        ImageBytes mBytes;
    } refused[] = {
        {"depth.png", patched(Png(37, 23), 24, 4, true)},    {"compression.png", patched(Png(37, 23), 26, 1, true)},
        {"filter.png", patched(Png(37, 23), 27, 1, true)},   {"interlace.png", patched(Png(37, 23), 28, 2, true)},
        {"crc.png", patched(Png(37, 23), 24, 8, false)},
    };
    for (const auto& picture : refused) {
        Write(picture.mName, picture.mBytes);
        EXPECT_EQ(mCache->addImage(picture.mName), nullptr) << picture.mName;
        EXPECT_EQ(mCache->getTextureForKey(picture.mName), nullptr) << picture.mName;
    }
    // Refusal comes before any GL name is made, so a bad file leaves nothing to free.
    EXPECT_EQ(CountOf("glGenTextures"), 0u);
    // Goes through the same patching with the allowed interlace value 0, which shows that the
    // patching itself is not the reason for the refusals.
    Write("mended.png", patched(Png(37, 23), 28, 0, true));
    EXPECT_NE(mCache->addImage("mended.png"), nullptr);
}

TEST_F(TextureCacheTest, OneTexturePerFile) {
    Write("a.png", Png(2, 2));
    Texture2D* first = mCache->addImage("a.png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(mCache->addImage("a.png"), first);
    // The bare name and the full path lead to one entry, so neither makes a second texture.
    EXPECT_EQ(mCache->addImage((mFolder + "a.png").c_str()), first);
    EXPECT_EQ(CountOf("glGenTextures"), 1u);
    EXPECT_EQ(mCache->getTextureForKey("a.png"), first) << "found through its full path";
    EXPECT_EQ(std::string(mCache->getTextureFilePath(first).c_str()), mFolder + "a.png");

    EXPECT_EQ(mCache->addImage("missing.png"), nullptr);
    Write("broken.png", ImageBytes(30, 1));
    EXPECT_EQ(mCache->addImage("broken.png"), nullptr);
    EXPECT_EQ(mCache->addImage(kelvstl::string(), palo2d::Data()), nullptr);
    // The count is still 1, so the failed loads above left no entries behind.
    EXPECT_EQ(std::string(mCache->getDescription().c_str()), "<TextureCache | Number of textures = 1>");

    mCache->removeTextureForKey("a.png");
    EXPECT_EQ(mCache->getTextureForKey("a.png"), nullptr);
    // Removing a key that was never cached does nothing.
    mCache->removeTextureForKey("never.png");
}

TEST_F(TextureCacheTest, PackedFilesComeFirstUnderTheirOwnName) {
    const ImageBytes png = Png(1, 1, 200);
    const std::string pack = mFolders.Root() + "/packs/ui.zip";
    // The pack lies outside the folder that is searched for files, so the picture can only be
    // found through the pack.
    std::filesystem::create_directories(mFolders.Root() + "/packs");
    ASSERT_TRUE(Zazi::RivoriApp::WriteAssetPack(pack.c_str(), {{"ui/packed.png", png}}));
    Zazi::RivoriApp::ZipManager::GetInstance()->OpenPack(pack.c_str());
    Texture2D* texture = mCache->addImage("ui/packed.png");
    ASSERT_NE(texture, nullptr);
    // A packed file has no path of its own on disk; the name inside the pack is the key.
    EXPECT_EQ(mCache->getTextureForKey("ui/packed.png"), texture);
    // The manager is shared by the whole process. An open pack would still be asked first in later
    // tests.
    Zazi::RivoriApp::ZipManager::GetInstance()->ClosePack(pack.c_str());
    Zazi::RivoriApp::ZipManager::DestroyInstance();
}

TEST_F(TextureCacheTest, NinePatchFilesCarryTheirInsets) {
    std::vector<uint8_t> pixels(16 * 12 * 4, 255);
    // Only the alphas of the border are changed: opaque for x 5 to 9 and, below, for y 3 to 6.
    // This is the same border as in the parser test and gives the same insets.
    for (int x = 0; x < 16; ++x) pixels[static_cast<size_t>(x) * 4 + 3] = x >= 5 && x < 10 ? 255 : 0;
    for (int y = 0; y < 12; ++y) pixels[static_cast<size_t>(y) * 16 * 4 + 3] = y >= 3 && y < 7 ? 255 : 0;
    Write("button.9.png", TestSupport::PngFile(16, 12, pixels));
    Texture2D* texture = mCache->addImage("button.9.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->isContain9PatchInfo());
    EXPECT_TRUE(texture->getSpriteFrameCapInset(nullptr).equals(Rect(5, 3, 5, 4)));
    // The same pixels under a name without the nine-patch ending carry no insets, so the name
    // decides and not the picture.
    Write("plain.png", TestSupport::PngFile(16, 12, pixels));
    EXPECT_FALSE(mCache->addImage("plain.png")->isContain9PatchInfo());
}

TEST_F(TextureCacheTest, FilesDecodedAheadAreTakenByTheirFullPathAndOnlyUploadedHere) {
    std::vector<uint8_t> pixels(3 * 2 * 4);
    // The 24 bytes run from 40 to 40 + 9 x 23 = 247 without wrapping, so all differ and a swapped
    // channel or row would show in the comparison.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(40 + 9 * i);
    const ImageBytes png = TestSupport::PngFile(3, 2, pixels);
    const std::string ahead = Write("ahead.png", png);
    const std::string taken = Write("taken.png", png);
    const std::string broken = Write("broken.png", ImageBytes(30, 1));
    const std::string missing = mFolder + "missing.png";
    palo2d::ImageDecodeAhead::start({ahead.c_str(), taken.c_str(), broken.c_str(), missing.c_str()}, 2);
    palo2d::ImageDecodeAhead::start({ahead.c_str()}, 2);
    EXPECT_EQ(palo2d::ImageDecodeAhead::countPending(), 4) << "a file asked for twice is decoded once";
    EXPECT_EQ(CountOf("glTexImage2D"), 0u) << "the workers only decode";

    // The image is the plain decode's.
    Image* image = palo2d::ImageDecodeAhead::take(taken.c_str());
    ASSERT_NE(image, nullptr);
    Image* plain = DecodeImage(png);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(PixelsOf(*image), PixelsOf(*plain));
    EXPECT_EQ(image->getRenderFormat(), plain->getRenderFormat());
    EXPECT_EQ(std::string(image->getFilePath().c_str()), taken);
    plain->release();
    image->release();
    EXPECT_EQ(palo2d::ImageDecodeAhead::take(taken.c_str()), nullptr) << "taken once";

    // The cache asks by the name the scenes give; the decoded file is its full path's, taken
    // at the texture's first draw.
    Texture2D* texture = mCache->addImage("ahead.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 3);
    EXPECT_EQ(std::string(texture->getPath().c_str()), ahead);
    EXPECT_EQ(CountOf("glTexImage2D"), 0u);
    // Pending counts files not yet taken, whether decoded or not. Taking one left 3, and adding
    // the texture changes nothing, because the image is only fetched at the draw.
    EXPECT_EQ(palo2d::ImageDecodeAhead::countPending(), 3);
    texture->prepareToDraw();
    EXPECT_EQ(CountOf("glTexImage2D"), 1u);
    EXPECT_EQ(palo2d::ImageDecodeAhead::countPending(), 2);
    EXPECT_EQ(std::string(texture->getPath().c_str()), ahead);

    // A file that did not decode there does not here either; one never there is not made up.
    EXPECT_EQ(mCache->addImage("broken.png"), nullptr);
    EXPECT_EQ(palo2d::ImageDecodeAhead::take(missing.c_str()), nullptr);
    EXPECT_EQ(palo2d::ImageDecodeAhead::countPending(), 0);
    palo2d::ImageDecodeAhead::clear();
}

TEST_F(TextureCacheTest, AsyncLoadsCompleteOnTheMainThreadInRequestOrder) {
    Write("one.png", Png(1, 1));
    Write("two.png", Png(2, 2));
    std::vector<std::pair<std::string, Texture2D*>> delivered;
    // Makes a callback that notes its own label with the texture, so the list shows both the order
    // of delivery and which request got what.
    auto record = [&delivered](const char* name) {
        return [&delivered, name](Texture2D* texture) { delivered.emplace_back(name, texture); };
    };
    mCache->addImageAsync("one.png", record("one"));
    mCache->addImageAsync("two.png", record("two"));
    mCache->addImageAsync("one.png", record("one again"));
    EXPECT_TRUE(delivered.empty()) << "never before a later frame";
    // Three requests but a single turn per frame: the cache schedules itself once, not once for
    // each file.
    EXPECT_EQ(mFrames.mScheduled, 1);
    ASSERT_TRUE(RunFramesUntil([&] { return delivered.size() == 3; }));
    EXPECT_EQ(delivered[0].first, "one");
    EXPECT_EQ(delivered[1].first, "two");
    EXPECT_EQ(delivered[2].first, "one again");
    ASSERT_NE(delivered[0].second, nullptr);
    EXPECT_EQ(delivered[2].second, delivered[0].second) << "the second request gets the first one's texture";
    EXPECT_EQ(delivered[1].second->getPixelsWide(), 2);
    // Two files, two textures. The repeated request waits for the first one's result and makes no
    // texture of its own.
    EXPECT_EQ(CountOf("glGenTextures"), 2u);
    EXPECT_EQ(mFrames.mScheduled, 0) << "unscheduled once nothing is outstanding";

    // A cached file calls back at once; so does a missing one, with null.
    Texture2D* now = nullptr;
    bool called = false;
    mCache->addImageAsync("two.png", [&](Texture2D* texture) { now = texture, called = true; });
    EXPECT_EQ(now, delivered[1].second);
    mCache->addImageAsync("missing.png", [&](Texture2D* texture) { now = texture, called = true; });
    EXPECT_TRUE(called);
    // The pointer held the texture of two.png just before, so null here can only come from the
    // second callback.
    EXPECT_EQ(now, nullptr);
}

// A file asked for at once while the worker still decodes it is waited for, not decoded again:
// its load and those before it finish in their order, callbacks included, before the answer.
TEST_F(TextureCacheTest, AFileAskedForWhileItLoadsWaitsForThatLoad) {
    Write("one.png", Png(1, 1));
    Write("two.png", Png(2, 2));
    std::vector<std::pair<std::string, Texture2D*>> delivered;
    mCache->addImageAsync("one.png", [&](Texture2D* texture) { delivered.emplace_back("one", texture); });
    mCache->addImageAsync("two.png", [&](Texture2D* texture) { delivered.emplace_back("two", texture); });
    // No frame is run in this test, so both loads must be completed inside this call. That
    // includes the callback of the earlier file, which runs before addImage returns.
    Texture2D* two = mCache->addImage("two.png");
    ASSERT_NE(two, nullptr);
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[0].first, "one");
    EXPECT_EQ(delivered[1].first, "two");
    EXPECT_EQ(delivered[1].second, two);
    EXPECT_EQ(two->getPixelsWide(), 2);
    EXPECT_EQ(CountOf("glGenTextures"), 2u);
    // Nothing is outstanding any more, so the turn per frame has been given up as well.
    EXPECT_EQ(mFrames.mScheduled, 0);
}

TEST_F(TextureCacheTest, UnboundRequestsStillCacheTheirTexture) {
    Write("late.png", Png(1, 1));
    Write("broken.png", ImageBytes(40, 3));
    bool lateCalled = false;
    // A marker that is never followed. It tells a callback not yet made from one made with null,
    // which is the result expected here.
    Texture2D* broken = reinterpret_cast<Texture2D*>(1);
    mCache->addImageAsync("late.png", [&](Texture2D*) { lateCalled = true; });
    mCache->addImageAsync("broken.png", [&](Texture2D* texture) { broken = texture; });
    // Drops the callback only; the decode goes on and its result is still cached.
    mCache->unbindImageAsync("late.png");
    // Waiting for the second file is enough, because loads complete in request order and the first
    // has been handled by then.
    ASSERT_TRUE(RunFramesUntil([&] { return broken != reinterpret_cast<Texture2D*>(1); }));
    EXPECT_EQ(broken, nullptr) << "an undecodable file calls back with null";
    EXPECT_FALSE(lateCalled);
    EXPECT_NE(mCache->getTextureForKey("late.png"), nullptr);
}

TEST_F(TextureCacheTest, WithoutAFrameSchedulerRequestsAreServedAtOnce) {
    // With nobody to call the cache each frame, a queued load could never be completed, so the
    // callback has to come before addImageAsync returns.
    mCache->setFrameScheduler(nullptr);
    Write("now.png", Png(1, 1));
    Texture2D* delivered = nullptr;
    mCache->addImageAsync("now.png", [&](Texture2D* texture) { delivered = texture; });
    EXPECT_NE(delivered, nullptr);
}

// The size, format and alpha flag must be known from the file before any pixel is uploaded. Each
// case therefore compares the waiting texture with one decoded and uploaded in the plain way,
// before and after the draw.
TEST_F(TextureCacheTest, APngFileLoadsAtItsFirstDrawAsAPlainLoadWouldHaveIt) {
    struct Case {
        const char* what;
        TestSupport::PngOptions options;
        int channels;
    };
    TestSupport::PngOptions grey, greyAlpha, rgb, greyKeyed, palette;
    grey.colorType = PNG_COLOR_TYPE_GRAY;
    greyAlpha.colorType = PNG_COLOR_TYPE_GRAY_ALPHA;
    rgb.colorType = PNG_COLOR_TYPE_RGB;
    greyKeyed.colorType = PNG_COLOR_TYPE_GRAY;
    greyKeyed.greyTransparent = true;
    palette.colorType = PNG_COLOR_TYPE_PALETTE;
    palette.palette = {{10, 20, 30}, {200, 100, 50}};
    for (const Case& c : {Case{"colours and alpha", {}, 4}, Case{"grey", grey, 1}, Case{"grey and alpha", greyAlpha, 2},
                          Case{"colours", rgb, 3}, Case{"grey with a transparent value", greyKeyed, 1},
                          Case{"a palette", palette, 1}}) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> pixels(static_cast<size_t>(5 * 3 * c.channels));
        // A palette image holds indices, and with two entries only 0 and 1 are valid. Other kinds
        // take 30 x i cut to a byte, so the tenth value, 270, becomes 14.
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(c.options.colorType == PNG_COLOR_TYPE_PALETTE ? i % 2 : 30 * i);
        const ImageBytes png = TestSupport::PngFile(5, 3, pixels, c.options);
        Write("lazy.png", png);
        Image* plainImage = DecodeImage(png);
        ASSERT_NE(plainImage, nullptr);
        auto* plain = new Texture2D;
        ASSERT_TRUE(plain->initWithImage(plainImage));
        // The plain texture has made its own GL calls by now; they are dropped so the counts below
        // belong to the cached one.
        mGl.mLog.mCalls.clear();

        Texture2D* texture = mCache->addImage("lazy.png");
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(CountOf("glTexImage2D"), 0u) << "nothing on GL before a draw";
        EXPECT_FALSE(texture->hasPixels());
        EXPECT_EQ(texture->getPixelsWide(), 5);
        EXPECT_EQ(texture->getPixelsHigh(), 3);
        EXPECT_EQ(texture->getPixelFormat(), plain->getPixelFormat());
        EXPECT_EQ(texture->hasPremultipliedAlpha(), plain->hasPremultipliedAlpha());
        // The GL name exists before the pixels do and must not change at the load, since commands
        // may already hold it.
        const uint32_t name = texture->getName();
        EXPECT_NE(name, 0u);

        texture->prepareToDraw();
        texture->prepareToDraw();
        const auto uploads = ArgsOf("glTexImage2D");
        ASSERT_EQ(uploads.size(), 1u) << "loaded once";
        EXPECT_EQ(CountOf("glGenTextures"), 1u) << "under the name made with it";
        EXPECT_EQ(texture->getName(), name);
        EXPECT_TRUE(texture->hasPixels());
        EXPECT_EQ(texture->getPixelFormat(), plain->getPixelFormat());
        EXPECT_EQ(texture->hasPremultipliedAlpha(), plain->hasPremultipliedAlpha());
        EXPECT_EQ(uploads[0][2], std::to_string(Texture2D::getPixelFormatInfoMap().at(plain->getPixelFormat()).internalFormat));
        // Every case writes the same file name, so the cached texture has to go or the next case
        // would be given this one.
        mCache->removeTextureForKey("lazy.png");
        plain->release();
        plainImage->release();
    }
}

TEST_F(TextureCacheTest, ATextureThatLoadsAtItsDrawsGivesItsPixelsBackAndLoadsThemAgain) {
    Write("sheet.png", Png(4, 2));
    Texture2D* texture = mCache->addImage("sheet.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->loadsAtDraw());
    EXPECT_FALSE(texture->releasePixels()) << "nothing to give back before a draw";
    // Set before any pixels exist, so the texture has to remember the values. Sides of 4 and 2 are
    // powers of two, which OpenGL ES 2 requires for GL_REPEAT.
    texture->setTexParameters(GL_NEAREST, GL_NEAREST, GL_REPEAT, GL_REPEAT);
    texture->prepareToDraw();
    ASSERT_TRUE(texture->hasPixels());
    mGl.mLog.mCalls.clear();

    EXPECT_TRUE(texture->releasePixels());
    EXPECT_FALSE(texture->hasPixels());
    EXPECT_EQ(CountOf("glDeleteTextures"), 1u) << "the driver frees the storage with its object";
    // The old object was deleted, yet the texture still has a name, so it can be bound before its
    // pixels return.
    EXPECT_NE(texture->getName(), 0u);
    EXPECT_EQ(texture->getPixelsWide(), 4) << "the size stays for the frames cut from it";
    EXPECT_FALSE(texture->releasePixels()) << "once";

    mGl.mLog.mCalls.clear();
    texture->prepareToDraw();
    EXPECT_EQ(CountOf("glTexImage2D"), 1u);
    EXPECT_TRUE(texture->hasPixels());
    // The wrap the caller set holds on the storage made again.
    const auto parameters = ArgsOf("glTexParameteri");
    ASSERT_GE(parameters.size(), 2u);
    // Only the last two calls are checked: what counts is the wrap left in force after the reload,
    // not any defaults set on the way.
    EXPECT_EQ(parameters[parameters.size() - 2][2], std::to_string(GL_REPEAT));
    EXPECT_EQ(parameters.back()[2], std::to_string(GL_REPEAT));

    // A file damaged since: the texture stays empty and is not read again at every draw.
    Write("sheet.png", ImageBytes(40, 1));
    // The file was replaced while the old pixels were still loaded. Giving them back forces the
    // next draw to read the damaged one.
    ASSERT_TRUE(texture->releasePixels());
    texture->prepareToDraw();
    EXPECT_FALSE(texture->hasPixels());
    // After one failed read the texture gives up loading at draws, so it no longer counts as one
    // that does.
    EXPECT_FALSE(texture->loadsAtDraw());

    // Textures made from pixels in memory load at once and keep them.
    auto* bytes = new Texture2D;
    const std::vector<uint8_t> pixels(16, 1);
    ASSERT_TRUE(bytes->initWithData(pixels.data(), 16, Texture2D::PixelFormat::RGBA8888, 2, 2, palo2d::Size(2, 2)));
    EXPECT_FALSE(bytes->loadsAtDraw());
    // There is no file to read these pixels from again, so giving them back is refused.
    EXPECT_FALSE(bytes->releasePixels());
    EXPECT_TRUE(bytes->hasPixels());
    bytes->release();
}

TEST_F(TextureCacheTest, EveryWayOfDrawingATextureLoadsItFirst) {
    Write("drawn.png", Png(2, 2));
    palo2d::V3F_C4B_T2F_Quad quad{};
    palo2d::V3F_C4B_T2F vertices[3]{};
    unsigned short indices[3] = {0, 1, 2};
    struct Site {
        const char* what;
        // Each entry draws in its own way and returns the name it used, which must be the
        // texture's name after loading.
        std::function<uint32_t(Texture2D*)> draw;  // the name the draw binds
    };
    const Site sites[] = {
        {"a quad command", [&](Texture2D* t) {
             palo2d::QuadCommand command;
             // Creating the command already counts as a draw: init has to load the pixels, because
             // the command keeps the GL name and not a request to load later.
             command.init(0, t, nullptr, palo2d::BlendFunc::ALPHA_PREMULTIPLIED, &quad, 1, palo2d::Mat4::IDENTITY, 0);
             return command.getTextureID();
         }},
        {"a triangles command", [&](Texture2D* t) {
             palo2d::TrianglesCommand command;
             command.init(0, t, nullptr, palo2d::BlendFunc::ALPHA_PREMULTIPLIED,
                          palo2d::TrianglesCommand::Triangles{vertices, indices, 3, 3}, palo2d::Mat4::IDENTITY, 0);
             return command.getTextureID();
         }},
        {"a bind of the texture", [&](Texture2D* t) {
             palo2d::GL::bindTexture2D(t);
             return t->getName();
         }},
    };
    for (const Site& site : sites) {
        SCOPED_TRACE(site.what);
        Texture2D* texture = mCache->addImage("drawn.png");
        ASSERT_NE(texture, nullptr);
        ASSERT_FALSE(texture->hasPixels());
        mGl.mLog.mCalls.clear();
        EXPECT_EQ(site.draw(texture), texture->getName());
        EXPECT_TRUE(texture->hasPixels());
        EXPECT_EQ(CountOf("glTexImage2D"), 1u);
        // Removed so that the next entry starts from a texture without pixels; a cached one would
        // already be loaded.
        mCache->removeTextureForKey("drawn.png");
    }
}

TEST_F(TextureCacheTest, PurgingKeepsTexturesInUseAndTheReportCountsThem) {
    Write("kept.png", Png(256, 256));
    Write("dropped.png", Png(2, 2));
    Texture2D* kept = mCache->addImage("kept.png");
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(mCache->addImage("dropped.png"), nullptr);
    // With this there are two holders, the cache and the test. The other texture is held by the
    // cache alone, and that is what counts as unused.
    kept->retain();  // as a sprite would
    mCache->removeUnusedTextures();
    EXPECT_EQ(mCache->getTextureForKey("kept.png"), kept);
    EXPECT_EQ(mCache->getTextureForKey("dropped.png"), nullptr);
    kept->release();

    const std::string info = mCache->getCachedTextureInfo().c_str();
    // The test's own reference has been released, so the count of 1 is the cache's.
    EXPECT_NE(info.find("\"" + mFolder + "kept.png\" rc=1 id="), std::string::npos) << info;
    // 256 x 256 pixels of 4 bytes are 262,144 bytes, or 256 KB and 0.25 MB. The texture was never
    // drawn, so the report goes by size and format and not by what has been uploaded.
    EXPECT_NE(info.find(" 256 x 256 @ 32 bpp => 256 KB\n"), std::string::npos) << info;
    EXPECT_NE(info.find("TextureCache dumpDebugInfo: 1 textures, for 256 KB (0.25 MB)\n"), std::string::npos) << info;
}

} // namespace
} // namespace PaloRendererTests
