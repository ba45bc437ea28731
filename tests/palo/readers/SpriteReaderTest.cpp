// The sprite reader: design element to table to sprite. The frame comes only from the cache, the
// stored size wins over the frame's and a screen's, the colour's alpha byte wins over the alpha,
// and the blend factors start at (1, 771).
#include "ReaderTestFixtures.h"
#include "palo/readers/SpriteReader.h"
#include "palo/scene/Sprite.h"

namespace PaloReaderTests {

namespace {

using palo2d::Size;
using palo2d::Sprite;
using palostudio::SpriteReader;
using namespace palostudio::scenefile;

using SpriteReaderTest = ReaderTest;

TEST_F(SpriteReaderTest, DesignElementsBecomeSpritesWithTheirFrameSizeColourAndBlend) {
    if (IsSkipped()) return;
    AddFrame("star.png", 64, 64);
    // The texture's address identifies the frame: a sprite counts as framed when it holds this
    // very texture.
    const palo2d::Texture2D* starTexture = palo2d::SpriteFrameCache::getInstance()->getSpriteFrameByName("star.png")->getTexture();
    // With a null texture here, a sprite that has no texture would compare equal and pass as
    // framed.
    ASSERT_NE(starTexture, nullptr);
    struct Row {
        const char* what;
        const char* element;
        float scale;
        Size size;
        int opacity;
        bool framed;
        unsigned blendSource;
        unsigned blendDestination;
    };
    // Size follows the stored value times the scene scale: 32 by 32 at scale 1 replaces the 64 by
    // 64 of the frame, and at scale 2 becomes 64 by 64. Opacity takes the colour's A of 64 over an
    // Alpha of 128. A blend factor that is not given keeps its own start, so Src 770 alone leads
    // to (770, 771).
    const Row rows[] = {
        {"the stored size replaces the frame's", R"(<S><Size X="32" Y="32"/><FileData Type="Normal" Path="star.png"/></S>)", 1.0f,
         Size(32, 32), 255, true, 1, 771},
        {"the stored size is scaled", R"(<S><Size X="32" Y="32"/><FileData Type="MarkedSubImage" Path="star.png"/></S>)", 2.0f,
         Size(64, 64), 255, true, 1, 771},
        {"a screen's name gives no design-area size", R"(<S Name="SceneRoot"><Size X="10" Y="20"/></S>)", 1.0f, Size(10, 20), 255,
         false, 1, 771},
        {"alpha alone", R"(<S Alpha="128"/>)", 1.0f, Size(0, 0), 128, false, 1, 771},
        {"the colour's alpha byte alone", R"(<S><CColor A="64"/></S>)", 1.0f, Size(0, 0), 64, false, 1, 771},
        {"the colour's alpha byte wins", R"(<S Alpha="128"><CColor A="64"/></S>)", 1.0f, Size(0, 0), 64, false, 1, 771},
        {"only the source factor", R"(<S><BlendFunc Src="770"/></S>)", 1.0f, Size(0, 0), 255, false, 770, 771},
        {"both factors", R"(<S><BlendFunc Src="1" Dst="1" Other="5"/></S>)", 1.0f, Size(0, 0), 255, false, 1, 1},
        {"a file that is no frame shows nothing", R"(<S><FileData Type="Normal" Path="sheet.png"/></S>)", 1.0f, Size(0, 0), 255,
         false, 1, 771},
    };
    for (const Row& row : rows) {
        // The scale is set before the sprite is built, since sizes are scaled while the options
        // are applied, and it is set for every row so that the 2 does not carry over.
        mDirector->setSceneScale(row.scale);
        auto* sprite = FromDesign<Sprite>(SpriteReader::getInstance(), row.element);
        ASSERT_NE(sprite, nullptr) << row.what;
        EXPECT_EQ(Show(sprite->getContentSize()), Show(row.size)) << row.what;
        EXPECT_EQ(sprite->getOpacity(), row.opacity) << row.what;
        EXPECT_EQ(sprite->getTexture() == starTexture, row.framed) << row.what;
        EXPECT_EQ(sprite->getBlendFunc().src, row.blendSource) << row.what;
        EXPECT_EQ(sprite->getBlendFunc().dst, row.blendDestination) << row.what;
    }
}

TEST_F(SpriteReaderTest, FlipsOnlyEverTurnOnAndColoursApplyUnlessWhite) {
    if (IsSkipped()) return;
    DesignTable plain(SpriteReader::getInstance(), R"(<S><CColor R="255" G="255" B="255"/></S>)");
    Sprite* flipped = Sprite::create();
    // The sprite starts with the opposite of what the table holds, flipped and not white, so that
    // what the reader writes can be told from what it leaves.
    flipped->setFlippedX(true);
    flipped->setColor(palo2d::Color3B(1, 2, 3));
    // The options go onto a sprite that already has state, a case that FromDesign, which makes a
    // new one, cannot show.
    SpriteReader::getInstance()->applyOptions(flipped, plain.Table());
    EXPECT_TRUE(flipped->isFlippedX()) << "a false flag leaves the sprite flipped";
    EXPECT_FALSE(flipped->isFlippedY());
    EXPECT_EQ(flipped->getColor(), palo2d::Color3B(255, 255, 255)) << "the node part sets the white";

    // A new sprite starts unflipped, so here both flags must come from the table.
    auto* sprite = FromDesign<Sprite>(SpriteReader::getInstance(), R"(<S FlipX="True" FlipY="True"><CColor R="10" G="20" B="30"/></S>)");
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->isFlippedX());
    EXPECT_TRUE(sprite->isFlippedY());
    EXPECT_EQ(sprite->getColor(), palo2d::Color3B(10, 20, 30));
}

TEST_F(SpriteReaderTest, TheDesignTableAlwaysHoldsTheImageAndListsFrameSheets) {
    if (IsSkipped()) return;
    DesignTable table(SpriteReader::getInstance(), R"(<S><FileData Type="PlistSubImage" Path="a.png" Plist="icons.plist"/></S>)");
    const auto* options = table.As<SpriteOptionsTable>();
    ASSERT_NE(options->fileNameData(), nullptr);
    EXPECT_EQ(options->fileNameData()->path()->str(), "a.png");
    // A PlistSubImage is stored as type 1, the kind looked up among the frames, and for that
    // reason its sheet is listed below.
    EXPECT_EQ(options->fileNameData()->resourceType(), 1);
    EXPECT_EQ(table.Sheets(), (kelvstl::vector<kelvstl::string>{"icons.plist"}));
    DesignTable bare(SpriteReader::getInstance(), "<S/>");
    const auto* empty = bare.As<SpriteOptionsTable>();
    // The image and blend tables are written even for a bare element; the image then has an empty
    // path and no sheet is listed.
    ASSERT_NE(empty->fileNameData(), nullptr);
    EXPECT_TRUE(empty->fileNameData()->path()->str().empty());
    ASSERT_NE(empty->blendFunc(), nullptr);
    EXPECT_TRUE(bare.Sheets().empty());

    // A table without its image or node part still gives a sprite.
    flatbuffers::FlatBufferBuilder builder;
    // The two zero offsets leave out the node part and the image, while the blend factors are
    // still stored and applied.
    auto* sprite = FromBuilt<Sprite>(SpriteReader::getInstance(), builder, palostudio::createSpriteOptions(&builder, 0, 0, 770, 1));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getBlendFunc().src, 770u);
}

} // namespace

} // namespace PaloReaderTests
