// Sprite sheets written by the asset generator's writer load into the frame cache in all four
// layouts: trimmed and turned pictures keep their rectangles, offsets and untrimmed sizes;
// polygon frames, aliases and nine-patch frames; sheets in numbered parts from the file system
// and from a pack; and the sheets that must not load (texture names leaving the folder, unknown
// layouts, missing textures, polygon lists that do not fit).
#include "SpriteTestFixtures.h"
#include "palo/renderer/PLTexture2D.h"
#include "palo/runtime/PropertyList.h"
#include "palo/scene/SpriteFrame.h"
#include "palo/scene/SpriteSheetRetainer.h"
#include "platform/AssetPackWriter.h"
#include "platform/ZipManager.h"

#include <filesystem>

namespace PaloSceneTests {
namespace {

using AssetGen::SheetOptions;
using AssetGen::SheetPicture;
using palo2d::SpriteFrame;

// "trim": a 10 x 6 block inside a 14 x 12 picture (3 clear columns left, 1 right, 1 clear row
// on top, 5 below): offset (3 + 5 - 7, (12 - 6) / 2 - 1) = (1, 2). "turn": a 4 x 9 block
// stored turned.
std::vector<SheetPicture> TrimmedAndTurned(bool turn) {
    // The numbers after the colour are the clear margins left, right, top and bottom: 3 + 10 + 1 =
    // 14 wide, 1 + 6 + 5 = 12 high. Only the second picture follows the flag.
    return {Picture(SheetBlock("trim.png", 10, 6, 0xFFFF0000, 3, 1, 1, 5)),
            Picture(SheetBlock("turn.png", 4, 9, 0xFF00FF00), turn)};
}

// The parameter is the sheet's layout number, so one test body runs against each layout while
// keeping the recording fixture's folders and caches.
class SheetLayoutTest : public SpriteRecordingTest, public ::testing::WithParamInterface<int> {};

// Writes the same two pictures in the layout under test, loads them through the frame cache and
// compares what the frames report with the sizes the pictures were made with.
TEST_P(SheetLayoutTest, FramesKeepRectangleTrimAndTurn) {
    SheetOptions options;
    options.mFormat = GetParam();
    // Layouts 0 and 1 are given the second picture unturned, so the expected flag and the
    // texture's size below both depend on this value.
    const bool turns = options.mFormat >= 2;
    const AssetGen::SpriteSheet sheet = WriteSheet("layout", TrimmedAndTurned(turns), options);
    ASSERT_EQ(sheet.mFrames.size(), 2u);
    Frames()->addSpriteFramesWithFile("layout.plist");

    SpriteFrame* trim = Frames()->getSpriteFrameByName("trim.png");
    ASSERT_NE(trim, nullptr);
    EXPECT_TRUE(trim->getRectInPixels().equals(palo2d::Rect(0, 0, 10, 6)));
    EXPECT_FLOAT_EQ(trim->getOffsetInPixels().x, 1);
    EXPECT_FLOAT_EQ(trim->getOffsetInPixels().y, 2);
    EXPECT_TRUE(trim->getUntrimmedSizeInPixels().equals(palo2d::Size(14, 12)));
    EXPECT_FALSE(trim->isRotated());
    EXPECT_FALSE(trim->hasAnchorPoint());

    // The second picture starts at x = 11: the first one's 10 columns and then one texel of gap.
    SpriteFrame* turned = Frames()->getSpriteFrameByName("turn.png");
    ASSERT_NE(turned, nullptr);
    EXPECT_EQ(turned->isRotated(), turns);
    // The rectangle keeps the picture's own width and height, turned or not.
    EXPECT_TRUE(turned->getRectInPixels().equals(palo2d::Rect(11, 0, 4, 9)));
    EXPECT_TRUE(turned->getUntrimmedSizeInPixels().equals(palo2d::Size(4, 9)));
    ASSERT_NE(trim->getTexture(), nullptr);
    // Frames of one sheet share a single texture object, which is what lets sprites of a sheet be
    // drawn together.
    EXPECT_EQ(trim->getTexture(), turned->getTexture());
    // The texture holds the two pictures and no more, each side rounded up to four texels:
    // 10 + 1 + 9 (turned) or 4 wide, 6 or 9 high.
    EXPECT_EQ(trim->getTexture()->getPixelsWide(), turns ? 20 : 16);
    // Turned, the 4 x 9 block is only 4 high, so the 6 rows of the other one decide and round up
    // to 8. Unturned, its 9 rows decide and round up to 12. The widths are 20, already a multiple
    // of four, and 10 + 1 + 4 = 15, rounded up to 16.
    EXPECT_EQ(trim->getTexture()->getPixelsHigh(), turns ? 8 : 12);
}

INSTANTIATE_TEST_SUITE_P(Layouts, SheetLayoutTest, ::testing::Values(0, 1, 2, 3));

// With a factor of 2 a 64 x 32 pixel picture measures 32 x 16 points, while the rectangle in
// pixels stays as the sheet gives it. The factor is set before the sheet is loaded.
TEST_F(SpriteRecordingTest, PointsAreThePixelsOverTheContentScale) {
    mDirector->setContentScaleFactor(2.0f);
    SheetOptions options;
    options.mFormat = 1;
    WriteSheet("scaled", {Picture(SheetBlock("wide.png", 64, 32, 0xFF0000FF))}, options);
    Frames()->addSpriteFramesWithFile("scaled.plist");
    SpriteFrame* frame = Frames()->getSpriteFrameByName("wide.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->getRect().equals(palo2d::Rect(0, 0, 32, 16)));
    EXPECT_TRUE(frame->getRectInPixels().equals(palo2d::Rect(0, 0, 64, 32)));
    mDirector->setContentScaleFactor(1.0f);
}

// A sheet dictionary built by hand, for the values the writer never writes.
palo2d::ValueMap HandSheet(int format, const palo2d::ValueMap& frames) {
    // The size is fixed at 64 x 64 here; a test that needs another one replaces the metadata entry
    // in the finished sheet.
    palo2d::ValueMap metadata;
    metadata["format"] = palo2d::Value(format);
    metadata["size"] = palo2d::Value("{64,64}");
    palo2d::ValueMap sheet;
    sheet["frames"] = palo2d::Value(frames);
    sheet["metadata"] = palo2d::Value(metadata);
    return sheet;
}

// Feeds dictionaries straight to the cache, without a file or the writer, to pin down how it
// treats odd values: negative original sizes, layout numbers on both sides of the known range, and
// text or types that do not parse.
TEST_F(SpriteRecordingTest, HandWrittenFramesAndLayoutsTheCacheDoesNotKnow) {
    // The texture is never given any pixels: the frames only need an object to refer to, and
    // nothing here is drawn.
    auto* texture = new palo2d::Texture2D();
    palo2d::ValueMap old;
    old["x"] = palo2d::Value(2.0);
    old["y"] = palo2d::Value(4.0);
    old["width"] = palo2d::Value(8.0);
    old["height"] = palo2d::Value(6.0);
    // Layout 0 may carry negative original sizes; the frame takes their absolute values, so -120
    // and -7 become 120 and 7.
    old["originalWidth"] = palo2d::Value(-120);
    old["originalHeight"] = palo2d::Value(-7);
    Frames()->addSpriteFramesWithDictionary(HandSheet(0, {{"old.png", palo2d::Value(old)}}), texture);
    SpriteFrame* frame = Frames()->getSpriteFrameByName("old.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->getUntrimmedSizeInPixels().equals(palo2d::Size(120, 7)));
    EXPECT_TRUE(frame->getRectInPixels().equals(palo2d::Rect(2, 4, 8, 6)));

    // One frame description serves both unknown layouts, 7 above the range and -1 below it, so
    // only the layout number can be the reason that no frame appears.
    palo2d::ValueMap future;
    future["frame"] = palo2d::Value("{{0,0},{4,4}}");
    Frames()->addSpriteFramesWithDictionary(HandSheet(7, {{"future.png", palo2d::Value(future)}}), texture);
    EXPECT_EQ(Frames()->getSpriteFrameByName("future.png"), nullptr) << "an unknown layout makes no frames";
    Frames()->addSpriteFramesWithDictionary(HandSheet(-1, {{"past.png", palo2d::Value(future)}}), texture);
    EXPECT_EQ(Frames()->getSpriteFrameByName("past.png"), nullptr);

    palo2d::ValueMap broken;
    broken["frame"] = palo2d::Value("{{0,0},{4,4}");  // malformed: the frame is made of zeros
    // A number where a size in text belongs: the wrong type must not stop the frame from being
    // made.
    broken["sourceSize"] = palo2d::Value(17);
    Frames()->addSpriteFramesWithDictionary(HandSheet(1, {{"broken.png", palo2d::Value(broken)}}), texture);
    ASSERT_NE(Frames()->getSpriteFrameByName("broken.png"), nullptr);
    EXPECT_TRUE(Frames()->getSpriteFrameByName("broken.png")->getRectInPixels().equals(palo2d::Rect()));
    // Drops the reference that came with new.
    texture->release();
}

TEST_F(SpriteRecordingTest, PolygonFramesAndAliases) {
    SheetOptions options;
    options.mFormat = 3;
    // The 90 clear rows below the block make the picture 20 x 100. With the block's 10 rows so far
    // from the full 100, a y turned over by the trimmed height would show at once as 10 instead of
    // 100.
    SheetPicture shape = Picture(SheetBlock("shape.png", 20, 10, 0xFFFFFF00, 0, 0, 0, 90));
    shape.mPolygon = true;
    shape.mAliases = {"alias.png", "other.png"};
    WriteSheet("poly", {shape}, options);
    Frames()->addSpriteFramesWithFile("poly.plist");
    SpriteFrame* frame = Frames()->getSpriteFrameByName("shape.png");
    ASSERT_NE(frame, nullptr);
    // Aliases are further names for the same frame object, not copies, hence the comparison of
    // pointers.
    EXPECT_EQ(Frames()->getSpriteFrameByName("alias.png"), frame);
    EXPECT_EQ(Frames()->getSpriteFrameByName("other.png"), frame);
    ASSERT_TRUE(frame->hasPolygonInfo());
    const palo2d::PolygonInfo& info = frame->getPolygonInfo();
    // The block's outline is a quad: four corners, and two triangles of three indices each.
    ASSERT_EQ(info.getVertCount(), 4);
    ASSERT_EQ(info.getIndexCount(), 6);
    // The sheet's y runs down: a vertex on the picture's top row (y 0) of a 100-high picture
    // is at 100.
    EXPECT_FLOAT_EQ(info.triangles.verts[0].vertices.y, 100);
    // The block's lower edge is 10 rows down from the top, so it lies at 100 - 10 = 90.
    EXPECT_FLOAT_EQ(info.triangles.verts[2].vertices.y, 90);
    // Only y is turned over; x keeps the sheet's value, here the block's right edge.
    EXPECT_FLOAT_EQ(info.triangles.verts[1].vertices.x, 20);
    // The texture is as wide as the one picture it holds.
    EXPECT_FLOAT_EQ(info.triangles.verts[1].texCoords.u, 20.0f / 20.0f);
    // The mesh's rectangle covers the whole untrimmed picture, not just the 20 x 10 block.
    EXPECT_TRUE(info.rect.equals(palo2d::Rect(0, 0, 20, 100)));

    // A clone owns its own copy of the mesh.
    SpriteFrame* copy = frame->clone();
    ASSERT_TRUE(copy->hasPolygonInfo());
    // If both frames used one array, freeing the mesh with one of them would leave the other
    // reading freed memory.
    EXPECT_NE(copy->getPolygonInfo().triangles.verts, info.triangles.verts);
    EXPECT_TRUE(copy->getPolygonInfo().isVertsOwner());
    EXPECT_FALSE(copy->hasAnchorPoint());
}

// A mesh is taken only if its lists agree with each other and with the texture's size. Otherwise
// the frame still loads, as a plain rectangle without a mesh.
TEST_F(SpriteRecordingTest, PolygonListsThatDoNotFitKeepThePlainFrame) {
    auto* texture = new palo2d::Texture2D();
    // The texts go into the sheet as they are; the last member tells whether the frame should end
    // up with a mesh.
    struct Lists {
        const char* name;
        const char* vertices;
        const char* uv;
        const char* triangles;
        const char* size;
        bool polygon;
    };
    // Each refused row breaks one rule: index 3 where three vertices allow 0 to 2, a negative
    // index, one texture coordinate pair for three vertices, and a width of 0, by which no
    // coordinate can be divided. The last row is accepted although its lists are not numbers,
    // because its counts match and indices 0 and 1 fit two vertices.
    const Lists cases[] = {
        {"fits.png", "0 0 4 0 4 4", "0 0 4 0 4 4", "0 1 2", "{64,64}", true},
        {"far.png", "0 0 4 0 4 4", "0 0 4 0 4 4", "0 1 3", "{64,64}", false},
        {"negative.png", "0 0 4 0 4 4", "0 0 4 0 4 4", "0 -1 2", "{64,64}", false},
        {"short-uv.png", "0 0 4 0 4 4", "0 0", "0 1 2", "{64,64}", false},
        {"no-size.png", "0 0 4 0 4 4", "0 0 4 0 4 4", "0 1 2", "{0,64}", false},
        {"junk.png", "a b c d", "x y z w", "0 1", "{64,64}", true},
    };
    for (const Lists& c : cases) {
        palo2d::ValueMap frame;
        frame["textureRect"] = palo2d::Value("{{0,0},{4,4}}");
        frame["spriteSize"] = palo2d::Value("{4,4}");
        frame["spriteSourceSize"] = palo2d::Value("{4,4}");
        frame["vertices"] = palo2d::Value(c.vertices);
        frame["verticesUV"] = palo2d::Value(c.uv);
        frame["triangles"] = palo2d::Value(c.triangles);
        palo2d::ValueMap sheet = HandSheet(3, {{c.name, palo2d::Value(frame)}});
        // This declares a map of its own, so the changed size reaches the sheet only by storing
        // the map back under its key.
        palo2d::ValueMap metadata = sheet["metadata"].asValueMap();
        metadata["size"] = palo2d::Value(c.size);
        sheet["metadata"] = palo2d::Value(metadata);
        Frames()->addSpriteFramesWithDictionary(sheet, texture);
        SpriteFrame* loaded = Frames()->getSpriteFrameByName(c.name);
        // Checked for the refused rows too: bad lists cost the frame its mesh, never the frame
        // itself.
        ASSERT_NE(loaded, nullptr) << c.name;
        EXPECT_EQ(loaded->hasPolygonInfo(), c.polygon) << c.name;
    }
    texture->release();
}

// Covers a name that two sheets share, a sheet removed and loaded again, and the purge of unused
// frames.
TEST_F(SpriteRecordingTest, ASheetLoadsOnceAndTheFirstFrameOfANameStays) {
    SheetOptions options;
    options.mFormat = 1;
    WriteSheet("first", {Picture(SheetBlock("same.png", 4, 4, 0xFF112233))}, options);
    // The second sheet repeats one name with another size and adds a new one, so the test can tell
    // skipping the duplicate from skipping the whole sheet.
    WriteSheet("second", {Picture(SheetBlock("pad.png", 8, 8, 0xFF445566)), Picture(SheetBlock("same.png", 2, 2, 0xFF778899))},
               options);
    Frames()->addSpriteFramesWithFile("first.plist");
    SpriteFrame* first = Frames()->getSpriteFrameByName("same.png");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(Frames()->isSpriteFramesWithFileLoaded("first.plist"));
    Frames()->addSpriteFramesWithFile("second.plist");
    EXPECT_EQ(Frames()->getSpriteFrameByName("same.png"), first);
    EXPECT_NE(Frames()->getSpriteFrameByName("pad.png"), nullptr);

    // Keeps the old frame alive through the removal. Were it freed, the new frame could be given
    // the same address and the comparison of pointers below would mean nothing.
    first->retain();
    Frames()->removeSpriteFramesFromFile("first.plist");
    EXPECT_EQ(Frames()->getSpriteFrameByName("same.png"), nullptr);
    EXPECT_FALSE(Frames()->isSpriteFramesWithFileLoaded("first.plist"));
    Frames()->addSpriteFramesWithFile("first.plist");
    ASSERT_NE(Frames()->getSpriteFrameByName("same.png"), nullptr);
    EXPECT_NE(Frames()->getSpriteFrameByName("same.png"), first) << "loaded again, as a new frame";
    first->release();

    // Frames only the cache holds go (once the frame's pool let go of them); then every sheet
    // may load again.
    palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
    Frames()->removeUnusedSpriteFrames();
    EXPECT_EQ(Frames()->getSpriteFrameByName("pad.png"), nullptr);
    EXPECT_FALSE(Frames()->isSpriteFramesWithFileLoaded("second.plist"));
}

// A sheet goes with its texture only when nothing but the cache holds any of it: a frame a
// sprite shows, or its texture kept by a caller, keeps the whole sheet (every frame, as loaded)
// and answers false. Once gone it loads again when asked for.
TEST_F(SpriteRecordingTest, ASheetGoesWithItsTextureOnlyWhenNothingButTheCacheHoldsIt) {
    SheetOptions options;
    options.mFormat = 1;
    WriteSheet("panel", {Picture(SheetBlock("shown.png", 4, 4, 0xFF112233)), Picture(SheetBlock("spare.png", 2, 2, 0xFF445566))}, options);
    // The answer tells whether the sheet was removed by this call, so a sheet that was never
    // loaded gives false.
    EXPECT_FALSE(Frames()->removeSpriteFramesFromFileIfUnused("panel.plist")) << "not loaded";
    Frames()->addSpriteFramesWithFile("panel.plist");
    // Loading leaves autoreleased references in the pool. Until they are gone the frames and the
    // texture count as held by someone besides the cache, and the removal would be refused.
    palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
    // The texture cache files the picture under its full path, not under the name the sheet uses.
    const kelvstl::string texturePath = palo2d::FileUtils::getInstance()->fullPathForFilename("panel.png");
    palo2d::Texture2D* texture = Textures()->getTextureForKey(texturePath);
    ASSERT_NE(texture, nullptr);

    SpriteFrame* shown = Frames()->getSpriteFrameByName("shown.png");
    ASSERT_NE(shown, nullptr);
    // Stands in for a sprite that shows the frame.
    shown->retain();
    EXPECT_FALSE(Frames()->removeSpriteFramesFromFileIfUnused("panel.plist")) << "a frame is shown";
    EXPECT_NE(Frames()->getSpriteFrameByName("spare.png"), nullptr) << "the frames no one shows stay with it";
    shown->release();

    // No frame is held now, only the texture, so this checks the second condition by itself.
    texture->retain();
    EXPECT_FALSE(Frames()->removeSpriteFramesFromFileIfUnused("panel.plist")) << "the texture is kept";
    EXPECT_TRUE(Frames()->isSpriteFramesWithFileLoaded("panel.plist"));
    texture->release();

    EXPECT_TRUE(Frames()->removeSpriteFramesFromFileIfUnused("panel.plist"));
    EXPECT_EQ(Frames()->getSpriteFrameByName("shown.png"), nullptr);
    EXPECT_EQ(Frames()->getSpriteFrameByName("spare.png"), nullptr);
    EXPECT_FALSE(Frames()->isSpriteFramesWithFileLoaded("panel.plist"));
    // The look-up goes by path because the texture pointer may no longer be valid after the
    // removal.
    EXPECT_EQ(Textures()->getTextureForKey(texturePath), nullptr) << "its texture left the texture cache";
    Frames()->addSpriteFramesWithFile("panel.plist");
    EXPECT_NE(Frames()->getSpriteFrameByName("shown.png"), nullptr) << "loaded again when asked for";
}

// A sheet may name its texture by a path, but only one that stays within the sheet's own folder.
// The test tries a climbing relative path and an absolute one, then a subfolder, which is allowed.
TEST_F(SpriteRecordingTest, TextureNamesFromTheSheetStayInItsFolder) {
    SheetOptions options;
    options.mFormat = 2;
    const std::string outside = mFolders.Root() + "/outside.png";
    for (const std::string& name : {std::string("../outside.png"), outside}) {
        options.mTextureFileName = name;
        const AssetGen::SpriteSheet sheet = BuildSpriteSheet("x", {Picture(SheetBlock("escape.png", 4, 4, 0xFF010203))}, options);
        // The sheet and its picture are written one by one because the picture goes to a different
        // folder from the plist.
        TestSupport::EngineFolders::Write(mFolder + "escape.plist", AssetGen::SpriteSheetPlist(sheet, options));
        // The picture does exist outside the folder, so the sheet is refused for the name it gives
        // and not for a missing file.
        TestSupport::EngineFolders::Write(outside, AssetGen::WritePng(sheet.mTexture));
        Frames()->addSpriteFramesWithFile("escape.plist");
        EXPECT_EQ(Frames()->getSpriteFrameByName("escape.png"), nullptr) << name;
        EXPECT_FALSE(Frames()->isSpriteFramesWithFileLoaded("escape.plist")) << name;
    }
    // A name inside the folder, in a folder of its own, loads.
    options.mTextureFileName = "art/inside.png";
    // The subfolder has to exist before the picture can be written into it.
    std::filesystem::create_directories(mFolder + "art");
    WriteSheet("inside", {Picture(SheetBlock("inside.png", 4, 4, 0xFF010203))}, options);
    Frames()->addSpriteFramesWithFile("inside.plist");
    EXPECT_NE(Frames()->getSpriteFrameByName("inside.png"), nullptr);
}

// A load that fails for want of the texture must not mark the sheet as loaded. If it did, the
// second call would be skipped as a repeat and the frames would never appear.
TEST_F(SpriteRecordingTest, ASheetWhoseTextureIsMissingLoadsOnALaterCall) {
    SheetOptions options;
    options.mFormat = 2;
    const AssetGen::SpriteSheet sheet = BuildSpriteSheet("late", {Picture(SheetBlock("late.png", 4, 4, 0xFF0000FF))}, options);
    // Only the plist is written at first; the picture follows after the failed load.
    TestSupport::EngineFolders::Write(mFolder + "late.plist", AssetGen::SpriteSheetPlist(sheet, options));
    Frames()->addSpriteFramesWithFile("late.plist");
    EXPECT_EQ(Frames()->getSpriteFrameByName("late.png"), nullptr);
    EXPECT_FALSE(Frames()->isSpriteFramesWithFileLoaded("late.plist"));
    TestSupport::EngineFolders::Write(mFolder + "late.png", AssetGen::WritePng(sheet.mTexture));
    Frames()->addSpriteFramesWithFile("late.plist");
    EXPECT_NE(Frames()->getSpriteFrameByName("late.png"), nullptr);
}

TEST_F(SpriteRecordingTest, NumberedPartsFromTheFileSystem) {
    SheetOptions options;
    options.mFormat = 2;
    // The part number goes right before the extension: "parts.plist" stands for parts0.plist,
    // parts1.plist and so on. Number 2 is left out on purpose, and there is no file called
    // parts.plist itself.
    WriteSheet("parts0", {Picture(SheetBlock("p0.png", 4, 4, 0xFF0000FF))}, options);
    WriteSheet("parts1", {Picture(SheetBlock("p1.png", 4, 4, 0xFF00FF00))}, options);
    WriteSheet("parts3", {Picture(SheetBlock("p3.png", 4, 4, 0xFFFF0000))}, options);
    Frames()->addSpriteFramesWithMultipartFile("parts.plist");
    EXPECT_NE(Frames()->getSpriteFrameByName("p0.png"), nullptr);
    EXPECT_NE(Frames()->getSpriteFrameByName("p1.png"), nullptr);
    EXPECT_EQ(Frames()->getSpriteFrameByName("p3.png"), nullptr) << "the parts stop at the first gap";
    // Removal takes the same unnumbered name and covers the parts that were loaded.
    Frames()->removeSpriteFramesFromMultipartFile("parts.plist");
    EXPECT_EQ(Frames()->getSpriteFrameByName("p0.png"), nullptr);
    EXPECT_EQ(Frames()->getSpriteFrameByName("p1.png"), nullptr);

    // A single sheet of the name is loaded and removed as it is.
    WriteSheet("single", {Picture(SheetBlock("s.png", 4, 4, 0xFF0000FF))}, options);
    Frames()->addSpriteFramesWithMultipartFile("single.plist");
    EXPECT_NE(Frames()->getSpriteFrameByName("s.png"), nullptr);
    Frames()->removeSpriteFramesFromMultipartFile("single.plist");
    EXPECT_EQ(Frames()->getSpriteFrameByName("s.png"), nullptr);
}

// Loading a sheet makes its frames and texture objects but no pixels; those come with
// prepareToDraw. releaseSheetPixels gives them back while the frames and texture objects stay, and
// answers true only when there was something to give back.
TEST_F(SpriteRecordingTest, ASheetsTextureLoadsAtADrawAndGivesItsPixelsBackWhenReleased) {
    SheetOptions options;
    options.mFormat = 2;
    WriteSheet("parts0", {Picture(SheetBlock("p0.png", 4, 4, 0xFF0000FF))}, options);
    WriteSheet("parts1", {Picture(SheetBlock("p1.png", 4, 4, 0xFF00FF00))}, options);
    // A sheet of its own pixel format: its texture keeps it through a load at a later draw.
    SheetOptions packed = options;
    packed.mPixelFormat = "RGBA4444";
    WriteSheet("single", {Picture(SheetBlock("s.png", 4, 4, 0xFF0000FF))}, packed);
    EXPECT_FALSE(Frames()->releaseSheetPixels("parts.plist")) << "not loaded";
    Frames()->addSpriteFramesWithMultipartFile("parts.plist");
    Frames()->addSpriteFramesWithMultipartFile("single.plist");
    palo2d::Texture2D* part0 = Frames()->getSpriteFrameByName("p0.png")->getTexture();
    palo2d::Texture2D* part1 = Frames()->getSpriteFrameByName("p1.png")->getTexture();
    palo2d::Texture2D* single = Frames()->getSpriteFrameByName("s.png")->getTexture();
    // The format comes from the sheet and is known before any pixels are loaded.
    EXPECT_EQ(single->getPixelFormat(), palo2d::Texture2D::PixelFormat::RGBA4444);
    for (palo2d::Texture2D* texture : {part0, part1, single}) {
        EXPECT_FALSE(texture->hasPixels()) << "nothing drawn yet";
        texture->prepareToDraw();
        ASSERT_TRUE(texture->hasPixels());
    }
    EXPECT_EQ(single->getPixelFormat(), palo2d::Texture2D::PixelFormat::RGBA4444);

    // One call with the unnumbered name reaches the textures of both parts.
    EXPECT_TRUE(Frames()->releaseSheetPixels("parts.plist"));
    EXPECT_FALSE(part0->hasPixels());
    EXPECT_FALSE(part1->hasPixels());
    EXPECT_TRUE(single->hasPixels()) << "another sheet's";
    EXPECT_FALSE(Frames()->releaseSheetPixels("parts.plist")) << "nothing left to give back";
    EXPECT_NE(Frames()->getSpriteFrameByName("p0.png"), nullptr) << "the frames stay";
    EXPECT_TRUE(Frames()->releaseSheetPixels("single.plist"));
    EXPECT_FALSE(single->hasPixels());
    // After a release the next draw loads the pixels again, and the format must survive that
    // second load as well.
    single->prepareToDraw();
    EXPECT_TRUE(single->hasPixels());
    EXPECT_EQ(single->getPixelFormat(), palo2d::Texture2D::PixelFormat::RGBA4444);

    Frames()->removeSpriteFramesFromMultipartFile("parts.plist");
    // With the parts removed the name matches no loaded sheet. Their texture pointers may be gone
    // by now and are not used again.
    EXPECT_FALSE(Frames()->releaseSheetPixels("parts.plist")) << "removed";
}

TEST_F(SpriteRecordingTest, NumberedPartsFromAPack) {
    SheetOptions options;
    options.mFormat = 2;
    std::vector<Zazi::RivoriApp::AssetPackItem> items;
    // Both parts are built in memory and written only into the pack, so finding their frames shows
    // that numbered parts are looked for there too.
    for (int part = 0; part < 2; ++part) {
        // The folder belongs to the names of the files, not to the frames, which are asked for
        // below without it.
        const std::string name = "ui/packed" + std::to_string(part);
        const AssetGen::SpriteSheet sheet =
            BuildSpriteSheet(name, {Picture(SheetBlock("packed" + std::to_string(part) + ".png", 4, 4, 0xFF00FF00))}, options);
        const std::string plist = AssetGen::SpriteSheetPlist(sheet, options);
        const std::string png = AssetGen::WritePng(sheet.mTexture);
        items.push_back({name + ".plist", std::vector<uint8_t>(plist.begin(), plist.end())});
        items.push_back({name + ".png", std::vector<uint8_t>(png.begin(), png.end())});
    }
    const std::string pack = mFolders.Root() + "/packs/sheets.zip";
    std::filesystem::create_directories(mFolders.Root() + "/packs");
    ASSERT_TRUE(Zazi::RivoriApp::WriteAssetPack(pack.c_str(), items));
    // The pack must be open before the sheets are asked for, as their files exist nowhere else.
    Zazi::RivoriApp::ZipManager::GetInstance()->OpenPack(pack.c_str());

    Frames()->addSpriteFramesWithMultipartFile("ui/packed.plist");
    EXPECT_NE(Frames()->getSpriteFrameByName("packed0.png"), nullptr);
    EXPECT_NE(Frames()->getSpriteFrameByName("packed1.png"), nullptr);
    // The loaded mark is kept for each part under its numbered name.
    EXPECT_TRUE(Frames()->isSpriteFramesWithFileLoaded("ui/packed1.plist"));
    Frames()->removeSpriteFramesFromMultipartFile("ui/packed.plist");
    EXPECT_EQ(Frames()->getSpriteFrameByName("packed0.png"), nullptr);
    EXPECT_EQ(Frames()->getSpriteFrameByName("packed1.png"), nullptr);

    // The manager is a singleton, so the pack is closed and the manager destroyed here to keep
    // them out of the tests that follow.
    Zazi::RivoriApp::ZipManager::GetInstance()->ClosePack(pack.c_str());
    Zazi::RivoriApp::ZipManager::DestroyInstance();
}

TEST_F(SpriteRecordingTest, NinePatchFramesStoreTheirInsetsOnTheTexture) {
    // An 8 x 8 picture with the nine-patch marks on its border: black pixels on the top row
    // (columns 3 and 4) and the left column (rows 3 and 4).
    AssetGen::Image button = SheetBlock("button.9.png", 8, 8, 0xFF808080);
    // Clears the top row and the left column completely, so that the four pixels set next are the
    // only marks on them.
    for (uint32_t i = 0; i < 8; ++i) {
        button.At(i, 0) = 0;
        button.At(0, i) = 0;
    }
    button.At(3, 0) = button.At(4, 0) = button.At(0, 3) = button.At(0, 4) = 0xFF000000;
    SheetOptions options;
    options.mFormat = 2;
    // Without trimming the sheet keeps the full 8 x 8 picture, with the border that carries the
    // marks.
    options.mTrim = false;
    // The plain picture shares the texture, so the insets have to be asked for by frame and not
    // once for the whole texture.
    WriteSheet("nine", {Picture(button), Picture(SheetBlock("plain.png", 4, 4, 0xFF808080))}, options);
    Frames()->addSpriteFramesWithFile("nine.plist");
    SpriteFrame* frame = Frames()->getSpriteFrameByName("button.9.png");
    ASSERT_NE(frame, nullptr);
    palo2d::Texture2D* texture = frame->getTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->isContain9PatchInfo());
    const palo2d::Rect insets = texture->getSpriteFrameCapInset(frame);
    // Only a stretchable area that is not empty is required; its exact place is left open.
    EXPECT_GT(insets.size.width, 0.0f);
    EXPECT_GT(insets.size.height, 0.0f);
}

// This frame holds a file name instead of a texture from a loaded sheet. Each call of getTexture
// goes to the texture cache, so the frame keeps working after the cache has dropped the picture.
TEST_F(SpriteRecordingTest, AFrameFromAFileNameLoadsItsTextureOnEveryAsk) {
    SheetOptions options;
    WriteSheet("lazy", {Picture(SheetBlock("lazy.png", 4, 4, 0xFF0000FF))}, options);
    SpriteFrame* frame = SpriteFrame::createWithTextureFilename("lazy.png", palo2d::Rect(0, 0, 4, 4), false,
                                                                palo2d::Vec2(), palo2d::Size(4, 4));
    palo2d::Texture2D* texture = frame->getTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(std::string(Textures()->getTextureFilePath(texture).c_str()), mFolder + "lazy.png");
    // The earlier texture pointer may be invalid from here on, so the next check asks the frame
    // again instead of using it.
    Textures()->removeTextureForKey((mFolder + "lazy.png").c_str());
    EXPECT_NE(frame->getTexture(), nullptr) << "asked again of the cache, which loads it anew";
    frame->setAnchorPoint(palo2d::Vec2(0, 0));
    EXPECT_TRUE(frame->hasAnchorPoint());
}

// Frames that skeletal animation data draws from outlive a purge of the cache's unused frames
// while their sheet is held, and go once it is let go of.
TEST_F(SpriteRecordingTest, AHeldSheetKeepsItsFramesThroughAPurgeUntilItIsLetGo) {
    SheetOptions options;
    options.mFormat = 2;
    WriteSheet("held", {Picture(SheetBlock("arm.png", 4, 4, 0xFF112233)), Picture(SheetBlock("leg.png", 6, 2, 0xFF445566))},
               options);
    palostudio::SpriteSheetRetainer* retainer = palostudio::SpriteSheetRetainer::getInstance();
    retainer->addSheet("held.plist", "held.png");
    // Adding a sheet twice does not stack up holds: the single removeSheet further down lets it go
    // entirely.
    retainer->addSheet("held.plist", "held.png");
    SpriteFrame* arm = Frames()->getSpriteFrameByName("arm.png");
    ASSERT_NE(arm, nullptr);
    // The test's own reference keeps the frame readable after the sheet is let go, so that its
    // count can still be checked.
    arm->retain();

    // Empties the pool first, so that the count of 3 below contains no references still waiting
    // for release.
    palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
    Frames()->removeUnusedSpriteFrames();
    EXPECT_NE(Frames()->getSpriteFrameByName("leg.png"), nullptr) << "a held frame is in use";
    EXPECT_EQ(arm->getReferenceCount(), 3u) << "the cache, the sheet (held once though added twice) and this test";

    // Letting go does more than end the hold: it also takes the sheet's frames out of the cache
    // and clears its loaded mark.
    retainer->removeSheet("held.plist");
    EXPECT_EQ(Frames()->getSpriteFrameByName("arm.png"), nullptr);
    EXPECT_FALSE(Frames()->isSpriteFramesWithFileLoaded("held.plist"));
    EXPECT_EQ(arm->getReferenceCount(), 1u) << "the cache's hold and the sheet's hold are gone";
    arm->release();
    // Removing a sheet that is no longer held has to be harmless, as callers that added it twice
    // may also remove it twice.
    retainer->removeSheet("held.plist");
}

} // namespace
} // namespace PaloSceneTests
