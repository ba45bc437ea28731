// The nine-slice sprite: the grid's positions and texture coordinates for plain, squeezed,
// trimmed and nine-patch images, the blend function's keeping, flips, the plain mode, loading
// failures, and a picture of a framed panel stretched by its cap insets.
#include "WidgetGlFixture.h"
#include "palo/renderer/PLTexture2D.h"
#include "palo/renderer/TextureCache.h"
#include "palo/scene/Sprite.h"
#include "palo/scene/SpriteFrame.h"
#include "palo/widgets/Scale9Sprite.h"

#include <functional>
#include <vector>

namespace PaloWidgetTests {

namespace {

using palo2d::Rect;
using palo2d::ui::Scale9Sprite;

class Scale9SpriteTest : public WidgetGlTest {
protected:
    // Slices the node as its next visit would, without drawing.
    void Slice(Scale9Sprite* sprite) {
        mRenderer->clearDrawStats();
        sprite->visit(mRenderer, palo2d::Mat4(), palo2d::Node::FLAGS_TRANSFORM_DIRTY);
        mRenderer->render();
    }
    // A 32 x 32 nine-patch file: a 30 x 30 face inside a transparent border whose top and left
    // edges mark columns and rows 10 to 19 as the stretchable middle.
    std::string WriteNinePatch() {
        return WritePicture("panel.9.png", 32, 32, [](Paint::Canvas& canvas) {
            Paint::FillRect(canvas, Paint::Rect{1, 1, 30, 30}, Paint::Solid(Paint::Palette::kPanel));
            for (int i = 10; i < 20; ++i) {
                canvas.Blend(i, 0, Paint::Palette::kInk, 1.0f);
                canvas.Blend(0, i, Paint::Palette::kInk, 1.0f);
            }
        });
    }
};

// What the grid should be: the positions of the grid lines and their texture coordinates, lowest
// first (the v of the bottom line is the texture's bottom).
struct GridCase {
    const char* name;
    std::vector<float> xs, ys, us, vs;
};

void ExpectGrid(const Scale9Sprite* sprite, const GridCase& expected) {
    SCOPED_TRACE(expected.name);
    const palo2d::TrianglesCommand::Triangles& grid = sprite->getSlicedTriangles();
    const int lines = static_cast<int>(expected.xs.size());
    ASSERT_EQ(grid.vertCount, lines * lines);
    ASSERT_EQ(grid.indexCount, 6 * (lines - 1) * (lines - 1));
    for (int j = 0; j < lines; ++j) {
        for (int i = 0; i < lines; ++i) {
            const palo2d::V3F_C4B_T2F& vertex = grid.verts[j * lines + i];
            EXPECT_NEAR(vertex.vertices.x, expected.xs[i], 1e-4) << "column " << i << " row " << j;
            EXPECT_NEAR(vertex.vertices.y, expected.ys[j], 1e-4) << "column " << i << " row " << j;
            EXPECT_NEAR(vertex.texCoords.u, expected.us[i], 1e-5) << "column " << i << " row " << j;
            EXPECT_NEAR(vertex.texCoords.v, expected.vs[j], 1e-5) << "column " << i << " row " << j;
        }
    }
    // The drawn mesh is the grid.
    const palo2d::TrianglesCommand::Triangles& drawn = sprite->getSprite()->getPolygonInfo().triangles;
    ASSERT_EQ(drawn.vertCount, grid.vertCount);
    EXPECT_NEAR(drawn.verts[grid.vertCount - 1].vertices.x, grid.verts[grid.vertCount - 1].vertices.x, 1e-5);
}

TEST_F(Scale9SpriteTest, GridLinesFollowTheInsetsTheTrimAndThePatchBorder) {
    WriteFramed("frame.png", 30, 10, Paint::Palette::kGold, Paint::Palette::kPanel);
    WriteFlat("sheet.png", 40, 40, Paint::Palette::kPanel);
    WriteNinePatch();
    const float third = 1.0f / 3.0f;

    // Zero insets: thirds of the image stay at the corners.
    Scale9Sprite* thirds = Scale9Sprite::create();
    ASSERT_TRUE(thirds->initWithFile("frame.png"));
    thirds->setPreferredSize(palo2d::Size(60, 90));
    Slice(thirds);
    ExpectGrid(thirds, {"zero insets", {0, 10, 50, 60}, {0, 10, 80, 90}, {0, third, 2 * third, 1},
                        {1, 2 * third, third, 0}});

    // Narrower than the two borders: they share the width in proportion, the centre is gone.
    Scale9Sprite* squeezed = Scale9Sprite::create();
    ASSERT_TRUE(squeezed->initWithFile(Rect(10, 10, 10, 10), "frame.png"));
    squeezed->setPreferredSize(palo2d::Size(12, 30));
    Slice(squeezed);
    ExpectGrid(squeezed, {"below the borders", {0, 6, 6, 12}, {0, 10, 20, 30}, {0, third, 2 * third, 1},
                          {1, 2 * third, third, 0}});

    // A frame trimmed to 20 x 24 of a 30 x 30 picture, offset (1, -1): its left cap lies in the
    // trimmed-away margin, which the texture side takes from the centre and the position side
    // scales away.
    palo2d::Texture2D* sheet = mDirector->getTextureCache()->addImage("sheet.png");
    ASSERT_NE(sheet, nullptr);
    palo2d::SpriteFrame* frame =
        palo2d::SpriteFrame::createWithTexture(sheet, Rect(5, 5, 20, 24), false, palo2d::Vec2(1, -1), palo2d::Size(30, 30));
    Scale9Sprite* trimmed = Scale9Sprite::create();
    ASSERT_TRUE(trimmed->initWithSpriteFrame(frame, Rect(4, 8, 20, 14)));
    EXPECT_EQ(trimmed->getContentSize().width, 30.0f);
    trimmed->setPreferredSize(palo2d::Size(60, 60));
    Slice(trimmed);
    ExpectGrid(trimmed, {"trimmed frame", {9, 9, 54, 56}, {2, 8, 52, 56}, {0.125f, 0.125f, 0.575f, 0.625f},
                         {0.725f, 0.575f, 0.225f, 0.125f}});

    // A nine-patch file: its border is never shown, the insets come from its marks.
    Scale9Sprite* patch = Scale9Sprite::create();
    ASSERT_TRUE(patch->initWithFile("panel.9.png"));
    EXPECT_TRUE(patch->isNinePatch());
    EXPECT_EQ(patch->getContentSize().width, 30.0f);
    EXPECT_EQ(patch->getContentSize().height, 30.0f);
    patch->setPreferredSize(palo2d::Size(60, 90));
    Slice(patch);
    const float a = 32.0f;
    ExpectGrid(patch, {"nine-patch", {0, 10, 50, 60}, {0, 10, 80, 90}, {1.3f / a, 11.3f / a, 21.3f / a, 31.3f / a},
                       {31.3f / a, 21.3f / a, 11.3f / a, 1.3f / a}});

    // One stretched quad: the corners of the picture at the corners of the size.
    Scale9Sprite* simple = Scale9Sprite::create();
    ASSERT_TRUE(simple->initWithFile("frame.png"));
    simple->setRenderingType(Scale9Sprite::RenderingType::SIMPLE);
    simple->setPreferredSize(palo2d::Size(50, 20));
    Slice(simple);
    ExpectGrid(simple, {"simple", {0, 50}, {0, 20}, {0, 1}, {1, 0}});
    static const unsigned short kQuad[6] = {0, 1, 2, 3, 2, 1};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(simple->getSlicedTriangles().indices[k], kQuad[k]) << k;
}

TEST_F(Scale9SpriteTest, NineCellsAreTwoTrianglesEachInRowOrder) {
    WriteFramed("frame.png", 30, 10, Paint::Palette::kGold, Paint::Palette::kPanel);
    Scale9Sprite* sprite = Scale9Sprite::create();
    ASSERT_TRUE(sprite->initWithFile("frame.png"));
    Slice(sprite);
    const unsigned short* indices = sprite->getSlicedTriangles().indices;
    int at = 0;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const int base = 4 * row + column;
            const int expected[6] = {base + 4, base, base + 5, base + 1, base + 5, base};
            for (int corner : expected) EXPECT_EQ(indices[at++], corner) << "cell " << row << ", " << column;
        }
    }
}

// The image is no child, yet it follows its nine-slice sprite's cascade as a walk over everything
// leaves it, the same value set again above included: after a value handed to it directly, after a
// new image, after the grid is cut again.
TEST_F(Scale9SpriteTest, TheImageFollowsTheCascadeAfterEveryChange) {
    WriteFlat("flat.png", 8, 8, Paint::Palette::kGreen);
    WriteFlat("other.png", 8, 8, Paint::Palette::kGold);
    palo2d::Node* parent = palo2d::Node::create();
    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    Scale9Sprite* sprite = Scale9Sprite::create();
    ASSERT_TRUE(sprite->initWithFile("flat.png"));
    sprite->setCapInsets(Rect(2, 2, 4, 4));
    parent->addChild(sprite);
    const palo2d::Color3B orange(200, 100, 50);
    struct Step {
        const char* what;
        std::function<void()> act;
        palo2d::Color3B colour;
    };
    const std::vector<Step> steps = {
        {"parent fades", [&] { parent->setOpacity(128); }, palo2d::Color3B::WHITE},
        {"parent tints", [&] { parent->setColor(orange); }, orange},
        {"image handed values, parent again",
         [&] {
             sprite->getSprite()->updateDisplayedOpacity(255);
             sprite->getSprite()->updateDisplayedColor(palo2d::Color3B::WHITE);
             parent->setOpacity(128);
             parent->setColor(orange);
         },
         orange},
        {"image let go and another taken, parent again",
         [&] {
             palo2d::Sprite* image = palo2d::Sprite::createWithName("other.png");
             ASSERT_NE(image, nullptr);
             sprite->resetRender();
             sprite->updateWithSprite(image, Rect(0, 0, 8, 8), false, Rect(2, 2, 4, 4));
             parent->setOpacity(128);
             parent->setColor(orange);
         },
         orange},
        {"new frame for the image, parent again",
         [&] {
             palo2d::Sprite* image = palo2d::Sprite::createWithName("other.png");
             ASSERT_NE(image, nullptr);
             sprite->updateWithSprite(image, Rect(0, 0, 8, 8), false, Rect(2, 2, 4, 4));
             parent->setOpacity(128);
             parent->setColor(orange);
         },
         orange},
        {"grid cut again, parent again",
         [&] {
             sprite->setContentSize(palo2d::Size(40, 20));
             Slice(sprite);
             parent->setOpacity(128);
             parent->setColor(orange);
         },
         orange},
    };
    for (const Step& step : steps) {
        step.act();
        Slice(sprite);
        palo2d::Sprite* image = sprite->getSprite();
        ASSERT_EQ(int(image->getDisplayedOpacity()), 128) << step.what;
        ASSERT_EQ(image->getDisplayedColor(), step.colour) << step.what;
        // The grid drawn takes the image's colour.
        const palo2d::Color3B shown = image->getDisplayedColor();
        const float factor = image->isOpacityModifyRGB() ? 128 / 255.0f : 1.0f;
        const palo2d::Color4B want(static_cast<uint8_t>(shown.r * factor), static_cast<uint8_t>(shown.g * factor),
                                   static_cast<uint8_t>(shown.b * factor), 128);
        const palo2d::TrianglesCommand::Triangles& drawn = image->getPolygonInfo().triangles;
        for (int i = 0; i < drawn.vertCount; ++i) {
            const palo2d::Color4B& have = drawn.verts[i].colors;
            ASSERT_TRUE(have.r == want.r && have.g == want.g && have.b == want.b && have.a == want.a)
                << step.what << ": vertex " << i << " has " << int(have.r) << "," << int(have.g) << "," << int(have.b)
                << "," << int(have.a);
        }
    }
}

TEST_F(Scale9SpriteTest, OnlyACustomBlendFunctionOutlivesAnImageChange) {
    WriteFlat("flat.png", 8, 8, Paint::Palette::kGreen);
    Scale9Sprite* plain = Scale9Sprite::create();
    ASSERT_TRUE(plain->initWithFile("flat.png"));
    const palo2d::BlendFunc fromTexture = plain->getBlendFunc();
    plain->setBlendFunc(palo2d::BlendFunc::ADDITIVE);
    plain->setCapInsets(Rect(2, 2, 4, 4));
    EXPECT_EQ(plain->getBlendFunc(), fromTexture);

    Scale9Sprite* custom = Scale9Sprite::create();
    ASSERT_TRUE(custom->initWithFile("flat.png"));
    custom->setCustomBlendFunc(palo2d::BlendFunc::ADDITIVE);
    custom->setCapInsets(Rect(2, 2, 4, 4));
    EXPECT_EQ(custom->getBlendFunc(), palo2d::BlendFunc::ADDITIVE);
    EXPECT_EQ(custom->getSprite()->getBlendFunc(), palo2d::BlendFunc::ADDITIVE);
}

TEST_F(Scale9SpriteTest, FlipsKeepTheScaleAndPlainModePlacesTheImageByTheAnchor) {
    WriteFlat("flat.png", 20, 10, Paint::Palette::kGreen);
    Scale9Sprite* sprite = Scale9Sprite::create();
    ASSERT_TRUE(sprite->initWithFile("flat.png"));
    sprite->setScale(2.0f);
    sprite->setFlippedX(true);
    EXPECT_EQ(sprite->getScaleX(), 2.0f);
    EXPECT_TRUE(sprite->isFlippedX());
    sprite->setFlippedX(false);
    EXPECT_EQ(sprite->getScaleX(), 2.0f);

    sprite->setScale9Enabled(false);
    sprite->setAnchorPoint(palo2d::Vec2(1.0f, 0.5f));
    EXPECT_EQ(sprite->getSprite()->getAnchorPoint().x, 1.0f);
    EXPECT_EQ(sprite->getSprite()->getPosition().x, 20.0f);
    EXPECT_EQ(sprite->getSprite()->getPosition().y, 5.0f);
    // The plain image draws its own quad, not the grid.
    EXPECT_EQ(sprite->getSprite()->getPolygonInfo().triangles.vertCount, 4);
}

TEST_F(Scale9SpriteTest, SwitchingTheGridOffAndOnForgetsTheTrimOffset) {
    WriteFlat("sheet.png", 40, 40, Paint::Palette::kPanel);
    palo2d::Texture2D* sheet = mDirector->getTextureCache()->addImage("sheet.png");
    ASSERT_NE(sheet, nullptr);
    palo2d::SpriteFrame* frame =
        palo2d::SpriteFrame::createWithTexture(sheet, Rect(5, 5, 20, 24), false, palo2d::Vec2(3, 0), palo2d::Size(30, 30));
    Scale9Sprite* sprite = Scale9Sprite::create();
    ASSERT_TRUE(sprite->initWithSpriteFrame(frame));
    Slice(sprite);
    // Left margin 3 + 5 = 8 before; 5 after the offset is gone.
    EXPECT_NEAR(sprite->getSlicedTriangles().verts[0].vertices.x, 8.0f, 1e-4);
    sprite->setScale9Enabled(false);
    sprite->setScale9Enabled(true);
    Slice(sprite);
    EXPECT_NEAR(sprite->getSlicedTriangles().verts[0].vertices.x, 5.0f, 1e-4);
}

TEST_F(Scale9SpriteTest, LoadingFailuresAsTheCallerSeesThem) {
    Scale9Sprite* sprite = Scale9Sprite::create();
    EXPECT_FALSE(sprite->initWithFile(""));
    // A file that cannot be read leaves the node empty, and still succeeds.
    EXPECT_TRUE(sprite->initWithFile("missing.png"));
    EXPECT_EQ(sprite->getSprite(), nullptr);
    EXPECT_FALSE(sprite->initWithSpriteFrameName("no such frame"));
    EXPECT_FALSE(sprite->initWithSpriteFrame(nullptr));
    // Drawing without an image draws nothing.
    Shoot(sprite, "nine_slice_empty");
    EXPECT_EQ(mRenderer->getDrawnBatches(), 0u);
}

TEST_F(Scale9SpriteTest, AFramedPanelStretchesWithSharpCorners) {
    WriteFramed("frame.png", 30, 6, Paint::Palette::kGold, Paint::Palette::kPanel);
    Scale9Sprite* sprite = Scale9Sprite::create();
    ASSERT_TRUE(sprite->initWithFile(Rect(6, 6, 18, 18), "frame.png"));
    sprite->setPreferredSize(palo2d::Size(56, 40));
    sprite->setPosition(palo2d::Vec2(32, 32));
    Shoot(sprite, "nine_slice");
    // The gold rim stays 6 pixels wide along every side; the navy centre fills the rest.
    EXPECT_TRUE(ColourWithin(4 + 2, 12 + 20, Shown(Paint::Palette::kGold), 6));
    EXPECT_TRUE(ColourWithin(32, 12 + 2, Shown(Paint::Palette::kGold), 6));
    EXPECT_TRUE(ColourWithin(59 - 2, 32, Shown(Paint::Palette::kGold), 6));
    EXPECT_TRUE(ColourWithin(4 + 8, 12 + 8, Shown(Paint::Palette::kPanel), 6));
    EXPECT_TRUE(ColourWithin(32, 32, Shown(Paint::Palette::kPanel), 6));
    EXPECT_TRUE(ColourWithin(59 - 8, 51 - 8, Shown(Paint::Palette::kPanel), 6));
    // Nothing outside its size.
    EXPECT_TRUE(ColourWithin(2, 32, Rgb{51, 51, 51}, 3));
    EXPECT_EQ(mRenderer->getDrawnBatches(), 1u);
}

} // namespace

} // namespace PaloWidgetTests
