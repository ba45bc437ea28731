// Sprites: the white stand-in texture, texture coordinates of plain and turned rectangles with
// their flips, trim offsets, colours, frames by name and by animation, and sprites batched in a
// batch node's atlas (capacity, growth, removal, drawing order of children, hidden parents).
#include "SpriteTestFixtures.h"
#include "palo/renderer/PLTexture2D.h"
#include "palo/renderer/Renderer.h"
#include "palo/renderer/TextureAtlas.h"
#include "palo/scene/Sprite.h"
#include "palo/scene/SpriteBatchNode.h"
#include "palo/scene/SpriteFrame.h"

#include <cmath>

namespace PaloSceneTests {
namespace {

using palo2d::Rect;
using palo2d::Sprite;
using palo2d::SpriteBatchNode;
using palo2d::V3F_C4B_T2F_Quad;

// Holds one corner as fractions of the texture, so 1.0 is the full width or height whatever the
// pixel size.
struct Uv {
    float u, v;
};

// The quad's texture coordinates in the order bottom-left, bottom-right, top-left, top-right.
std::vector<Uv> CornersOf(const V3F_C4B_T2F_Quad& quad) {
    return {{quad.bl.texCoords.u, quad.bl.texCoords.v},
            {quad.br.texCoords.u, quad.br.texCoords.v},
            {quad.tl.texCoords.u, quad.tl.texCoords.v},
            {quad.tr.texCoords.u, quad.tr.texCoords.v}};
}

// One row of the table. In 128ths of a 64-pixel texture a whole texel is 2 and half a texel is 1,
// so the expected values stay whole numbers.
struct CoordsCase {
    const char* name;
    Rect rect;
    bool rotated, flipX, flipY;
    // bottom-left, bottom-right, top-left, top-right, in 128ths of the 64-pixel texture
    float expected[4][2];
};

// GoogleTest finds this function through the namespace of its argument and prints the row's name;
// without it a failing case would be listed as raw bytes.
void PrintTo(const CoordsCase& c, std::ostream* out) { *out << c.name; }

class SpriteCoordsTest : public SpriteRecordingTest, public ::testing::WithParamInterface<CoordsCase> {};

// Each edge is expected half a texel inside the rectangle, so that sampling does not touch the
// neighbouring picture. For the "offset" row, Rect(16, 8, 8, 8), left is 2 * 16 + 1 = 33, right 2
// * 24 - 1 = 47, top 2 * 8 + 1 = 17 and bottom 2 * 16 - 1 = 31.
TEST_P(SpriteCoordsTest, CornersSampleHalfATexelIn) {
    const CoordsCase& c = GetParam();
    Sprite* sprite = Sprite::createWithTexture(PlainTexture(64, 64), c.rect, c.rotated);
    ASSERT_NE(sprite, nullptr);
    // On a turned rectangle the flips trade axes in the texture: flipX swaps the v values, taking
    // bottom-left from (1, 1) to (1, 63), and flipY swaps the u values, taking it to (31, 1).
    sprite->setFlippedX(c.flipX);
    sprite->setFlippedY(c.flipY);
    // Flips show in the coordinates once the rectangle is set again.
    sprite->setTextureRect(c.rect, c.rotated, c.rect.size);
    const std::vector<Uv> corners = CornersOf(sprite->getQuad());
    for (int i = 0; i < 4; ++i) {
        // Multiplying by 128 turns the fraction into the table's unit: u = 33 / 128 comes back as
        // 33.
        EXPECT_FLOAT_EQ(corners[i].u * 128, c.expected[i][0]) << c.name << " corner " << i;
        EXPECT_FLOAT_EQ(corners[i].v * 128, c.expected[i][1]) << c.name << " corner " << i;
    }
}

// Plain 32 x 16 at (0, 0): left 1, right 63, top 1, bottom 31 (in 128ths). Turned, the width
// runs down the texture: right 1 + 30 = 31, bottom 1 + 62 = 63.
INSTANTIATE_TEST_SUITE_P(
    Corners, SpriteCoordsTest,
    ::testing::Values(CoordsCase{"plain", Rect(0, 0, 32, 16), false, false, false, {{1, 31}, {63, 31}, {1, 1}, {63, 1}}},
                      CoordsCase{"plain-x", Rect(0, 0, 32, 16), false, true, false, {{63, 31}, {1, 31}, {63, 1}, {1, 1}}},
                      CoordsCase{"plain-y", Rect(0, 0, 32, 16), false, false, true, {{1, 1}, {63, 1}, {1, 31}, {63, 31}}},
                      CoordsCase{"offset", Rect(16, 8, 8, 8), false, false, false, {{33, 31}, {47, 31}, {33, 17}, {47, 17}}},
                      CoordsCase{"turned", Rect(0, 0, 32, 16), true, false, false, {{1, 1}, {1, 63}, {31, 1}, {31, 63}}},
                      CoordsCase{"turned-x", Rect(0, 0, 32, 16), true, true, false, {{1, 63}, {1, 1}, {31, 63}, {31, 1}}},
                      CoordsCase{"turned-y", Rect(0, 0, 32, 16), true, false, true, {{31, 1}, {31, 63}, {1, 1}, {1, 63}}}));

TEST_F(SpriteRecordingTest, ASpriteWithoutTextureShowsTheWhiteStandIn) {
    Sprite* sprite = Sprite::create();
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(sprite->getTexture(), nullptr);
    // Pointers are compared, so the sprite has to use the very texture the cache keeps under this
    // key, not an equal copy.
    EXPECT_EQ(sprite->getTexture(), Textures()->getTextureForKey(Sprite::WHITE_TEXTURE_KEY));
    EXPECT_EQ(sprite->getTexture()->getPixelsWide(), 2);
    EXPECT_TRUE(sprite->getTextureRect().equals(Rect()));
    EXPECT_TRUE(sprite->getContentSize().equals(palo2d::Size::ZERO));
    EXPECT_EQ(Sprite::create()->getTexture(), sprite->getTexture()) << "one white texture for all";
    EXPECT_FALSE(sprite->initWithFile(""));
    // A name that cannot be resolved gives no sprite at all, rather than one showing the white
    // texture.
    EXPECT_EQ(Sprite::createWithName("missing.png"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("missing.png"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);
}

TEST_F(SpriteRecordingTest, TrimmedFramesSitWhereTheirPictureWas) {
    AssetGen::SheetOptions options;
    // A 10 x 6 block in a 14 x 12 picture, 3 clear columns left and 5 clear rows below.
    WriteSheet("trim", {Picture(SheetBlock("trim.png", 10, 6, 0xFFFF0000, 3, 1, 1, 5))}, options);
    // The bare file name is enough because the fixture put the sheet folder, where WriteSheet just
    // wrote, on the search path.
    Frames()->addSpriteFramesWithFile("trim.plist");
    Sprite* sprite = Sprite::createWithSpriteFrameName("trim.png");
    ASSERT_NE(sprite, nullptr);
    // The content size is that of the untrimmed picture: 3 + 10 + 1 = 14 wide and 1 + 6 + 5 = 12
    // high.
    EXPECT_TRUE(sprite->getContentSize().equals(palo2d::Size(14, 12)));
    EXPECT_FLOAT_EQ(sprite->getOffsetPosition().x, 3);
    // y runs upwards in the scene, so the offset counts the 5 clear rows below the block and not
    // the single one above it.
    EXPECT_FLOAT_EQ(sprite->getOffsetPosition().y, 5);
    const V3F_C4B_T2F_Quad quad = sprite->getQuad();
    EXPECT_FLOAT_EQ(quad.bl.vertices.x, 3);
    EXPECT_FLOAT_EQ(quad.bl.vertices.y, 5);
    // The quad covers the block alone: from (3, 5) it reaches 3 + 10 = 13 across and 5 + 6 = 11
    // up.
    EXPECT_FLOAT_EQ(quad.tr.vertices.x, 13);
    EXPECT_FLOAT_EQ(quad.tr.vertices.y, 11);

    // Flipping mirrors the vertices in the content box; twice restores them.
    sprite->setFlippedX(true);
    EXPECT_FLOAT_EQ(sprite->getPolygonInfo().triangles.verts[1].vertices.x, 11);  // bottom-left: 14 - 3
    sprite->setFlippedX(false);
    EXPECT_FLOAT_EQ(sprite->getPolygonInfo().triangles.verts[1].vertices.x, 3);
    // Set again while flipped, the trim offset flips too.
    sprite->setFlippedX(true);
    sprite->setSpriteFrame("trim.png");
    // Mirrored, the clear column on the right comes first: 14 - 10 - 3 = 1.
    EXPECT_FLOAT_EQ(sprite->getOffsetPosition().x, 1);
    EXPECT_TRUE(sprite->isFrameDisplayed(Frames()->getSpriteFrameByName("trim.png")));
}

TEST_F(SpriteRecordingTest, ColoursFadeWithOpacityOnPremultipliedTextures) {
    AssetGen::SheetOptions options;
    WriteSheet("tint", {Picture(SheetBlock("tint.png", 4, 4, 0xFFFFFFFF))}, options);
    Frames()->addSpriteFramesWithFile("tint.plist");
    Sprite* sprite = Sprite::createWithSpriteFrameName("tint.png");
    ASSERT_NE(sprite, nullptr);
    // The colours expected below hold only for premultiplied textures, so the test stops here if
    // the sheet's texture is not one.
    ASSERT_TRUE(sprite->getTexture()->hasPremultipliedAlpha());
    EXPECT_TRUE(sprite->getBlendFunc() == palo2d::BlendFunc::ALPHA_PREMULTIPLIED);
    sprite->setColor(palo2d::Color3B(200, 100, 50));
    sprite->setOpacity(128);
    const V3F_C4B_T2F_Quad quad = sprite->getQuad();
    for (const auto* vertex : {&quad.tl, &quad.bl, &quad.tr, &quad.br}) {
        // The expected value uses the same float factor and the same cut towards zero as a byte
        // conversion: 200 * 128 / 255 is about 100.4 and gives 100. Rounding differently here
        // could be off by one.
        EXPECT_EQ(vertex->colors.r, static_cast<uint8_t>(200 * (128 / 255.0f)));
        EXPECT_EQ(vertex->colors.g, static_cast<uint8_t>(100 * (128 / 255.0f)));
        EXPECT_EQ(vertex->colors.b, static_cast<uint8_t>(50 * (128 / 255.0f)));
        EXPECT_EQ(vertex->colors.a, 128);
    }
    // A texture without premultiplied colours keeps them and blends by alpha.
    Sprite* raw = Sprite::createWithTexture(PlainTexture(4, 4));
    raw->setColor(palo2d::Color3B(200, 100, 50));
    raw->setOpacity(128);
    EXPECT_TRUE(raw->getBlendFunc() == palo2d::BlendFunc::ALPHA_NON_PREMULTIPLIED);
    // Red stays 200 where the premultiplied sprite had 100; the opacity is left to the blend
    // function.
    EXPECT_EQ(raw->getQuad().tl.colors.r, 200);
}

TEST_F(SpriteRecordingTest, FramesByUnknownNamesLeaveTheSpriteAsItIs) {
    AssetGen::SheetOptions options;
    WriteSheet("names", {Picture(SheetBlock("a.png", 4, 4, 0xFFFF0000)), Picture(SheetBlock("b.png", 6, 2, 0xFF00FF00))},
               options);
    Frames()->addSpriteFramesWithFile("names.plist");
    Sprite* sprite = Sprite::createWithSpriteFrameName("a.png");
    ASSERT_NE(sprite, nullptr);
    // Frames are compared by pointer from here on, which works because the cache hands out the
    // same object for a name.
    palo2d::SpriteFrame* a = Frames()->getSpriteFrameByName("a.png");
    sprite->setSpriteFrame("nothing.png");
    EXPECT_EQ(sprite->getSpriteFrame(), a);

    palo2d::SpriteFrame* b = Frames()->getSpriteFrameByName("b.png");
    palo2d::Animation* animation = palo2d::Animation::createWithSpriteFrames({a, b}, 0.1f);
    palo2d::AnimationCache::getInstance()->addAnimation(animation, "walk");
    // The animation has two frames, so valid indexes are 0 and 1. The three calls try one past the
    // end, one below zero and an animation name that is not in the cache; frame a has to survive
    // them all.
    sprite->setDisplayFrameWithAnimationName("walk", 2);
    sprite->setDisplayFrameWithAnimationName("walk", -1);
    sprite->setDisplayFrameWithAnimationName("run", 0);
    EXPECT_EQ(sprite->getSpriteFrame(), a);
    sprite->setDisplayFrameWithAnimationName("walk", 1);
    EXPECT_EQ(sprite->getSpriteFrame(), b);
    // Frame b is 6 x 2 where a is 4 x 4, so the size shows that the whole frame was taken over,
    // not just its pointer.
    EXPECT_TRUE(sprite->getContentSize().equals(palo2d::Size(6, 2)));

    // A frame's anchor moves the sprite's; a frame without one leaves it.
    b->setAnchorPoint(palo2d::Vec2(0.25f, 0.75f));
    sprite->setSpriteFrame(b);
    EXPECT_FLOAT_EQ(sprite->getAnchorPoint().x, 0.25f);
    sprite->setSpriteFrame(a);
    // Frame a was given no anchor, so the 0.75 that came from b remains.
    EXPECT_FLOAT_EQ(sprite->getAnchorPoint().y, 0.75f);
}

TEST_F(SpriteRecordingTest, WithoutAFrameTheSpriteDescribesItsOwnPicture) {
    // At factor 2 one point is two pixels. The sprite's rectangle is given in points, so (4, 8,
    // 16, 12) has to come back as (8, 16, 32, 24) in pixels.
    mDirector->setContentScaleFactor(2.0f);
    Sprite* sprite = Sprite::createWithTexture(PlainTexture(64, 64), Rect(4, 8, 16, 12));
    palo2d::SpriteFrame* frame = sprite->getSpriteFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->getRectInPixels().equals(Rect(8, 16, 32, 24)));
    EXPECT_TRUE(frame->getRect().equals(Rect(4, 8, 16, 12)));
    EXPECT_TRUE(sprite->isFrameDisplayed(frame));
    // The factor belongs to the director and not to the sprite, so it is put back before the test
    // ends.
    mDirector->setContentScaleFactor(1.0f);
}

// Gives the batch tests one shared texture, since a batch node takes only sprites that use its own
// texture.
class SpriteBatchTest : public SpriteRecordingTest {
protected:
    void SetUp() override {
        // The base set-up comes first: it installs the services and the recording GL that creating
        // the texture relies on.
        SpriteRecordingTest::SetUp();
        mTexture = PlainTexture(64, 64);
    }
    // The tag identifies a sprite after its position in the batch has changed; tests that do not
    // look at it leave the default.
    Sprite* Make(int tag = -1) {
        Sprite* sprite = Sprite::createWithTexture(mTexture, Rect(0, 0, 8, 8));
        sprite->setTag(tag);
        return sprite;
    }
    palo2d::Texture2D* mTexture = nullptr;
};

TEST_F(SpriteBatchTest, CapacityDefaultsAndGrowsByAThird) {
    for (ssize_t capacity : {ssize_t(0), ssize_t(-3)}) {
        SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(mTexture, capacity);
        ASSERT_NE(batch, nullptr);
        // Zero and negative capacities are both replaced by the default of 29 instead of being
        // refused.
        EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 29);
    }
    EXPECT_EQ(SpriteBatchNode::createWithTexture(nullptr), nullptr);
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(mTexture, 29);
    // The thirtieth sprite finds all 29 slots taken and makes the atlas grow. The new capacity is
    // (29 + 1) * 4 / 3 = 40.
    for (int i = 0; i < 30; ++i) batch->addChild(Make(i));
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 40);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 30);
    // Growing must not disturb the order: each sprite's atlas index still equals its place among
    // the descendants.
    for (int i = 0; i < 30; ++i) EXPECT_EQ(batch->getDescendants()[i]->getAtlasIndex(), i);
}

TEST_F(SpriteBatchTest, RemovingASpriteMovesTheLaterOnesDown) {
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(mTexture, 5);
    std::vector<Sprite*> sprites;
    for (int i = 0; i < 5; ++i) {
        sprites.push_back(Make(i));
        batch->addChild(sprites.back());
    }
    batch->removeChild(sprites[2], true);
    ASSERT_EQ(batch->getDescendants().size(), 4u);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 4);
    // These are tags, not indexes. With tag 2 gone, tag 3 moves from slot 3 to 2 and tag 4 from
    // slot 4 to 3, leaving no gap.
    const int expected[] = {0, 1, 3, 4};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(batch->getDescendants()[i]->getTag(), expected[i]);
        EXPECT_EQ(batch->getDescendants()[i]->getAtlasIndex(), i);
    }
    // An index of -1 means the sprite has no slot. It can still be asked after its removal because
    // the autorelease pool is not cleared until TearDown.
    EXPECT_EQ(sprites[2]->getAtlasIndex(), -1);
    EXPECT_EQ(sprites[2]->getBatchNode(), nullptr);
}

TEST_F(SpriteBatchTest, ChildrenBelowZeroComeBeforeTheirParent) {
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(mTexture, 4);
    Sprite* parent = Make(0);
    Sprite* above = Make(1);
    Sprite* below = Make(-1);
    batch->addChild(parent);
    parent->addChildWithZ(above, 1);
    // The lower child is added last on purpose, so that order of adding alone would put it at the
    // end.
    parent->addChildWithZ(below, -1);
    batch->visit(nullptr, palo2d::Mat4(), 0);
    // Only the parent was added to the batch node itself; the descendants are a flat list that
    // includes its children, in drawing order.
    ASSERT_EQ(batch->getDescendants().size(), 3u);
    EXPECT_EQ(batch->getDescendants()[0], below);
    EXPECT_EQ(batch->getDescendants()[1], parent);
    EXPECT_EQ(batch->getDescendants()[2], above);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(batch->getDescendants()[i]->getAtlasIndex(), i);
}

TEST_F(SpriteBatchTest, QuadsFollowTheTransformAndHiddenParentsHideTheirChildren) {
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(mTexture, 4);
    Sprite* parent = Make(0);
    Sprite* child = Make(1);
    // With the anchor at the bottom-left corner a position names that corner directly, so the 8 x
    // 8 quads can be worked out by adding.
    parent->setAnchorPoint(palo2d::Vec2(0, 0));
    child->setAnchorPoint(palo2d::Vec2(0, 0));
    parent->setPosition(palo2d::Vec2(10, 20));
    child->setPosition(palo2d::Vec2(1, 2));
    batch->addChild(parent);
    parent->addChild(child);
    batch->visit(nullptr, palo2d::Mat4(), 0);
    // The pointer is read again after the second visit. Two sprites fit the capacity of 4, so the
    // atlas does not grow and move its quads in between.
    const V3F_C4B_T2F_Quad* quads = batch->getTextureAtlas()->getQuads();
    // Quads are stored in the batch node's space with the parent's position included: 10 + 1 = 11
    // across, and the child's top is 20 + 2 + 8 = 30.
    EXPECT_FLOAT_EQ(quads[child->getAtlasIndex()].bl.vertices.x, 11);
    EXPECT_FLOAT_EQ(quads[child->getAtlasIndex()].tr.vertices.y, 30);
    EXPECT_FLOAT_EQ(quads[parent->getAtlasIndex()].tr.vertices.x, 18);

    parent->setVisible(false);
    batch->visit(nullptr, palo2d::Mat4(), 0);
    // A hidden sprite keeps its slot, but its quad collapses to a single point and covers nothing.
    // Two opposite corners at zero show this.
    for (const auto* vertex : {&quads[child->getAtlasIndex()].bl, &quads[child->getAtlasIndex()].tr}) {
        EXPECT_FLOAT_EQ(vertex->vertices.x, 0);
        EXPECT_FLOAT_EQ(vertex->vertices.y, 0);
    }
    EXPECT_TRUE(child->isVisible()) << "the child itself stays visible";
}

TEST_F(SpriteBatchTest, OnlySpritesOfTheBatchTextureAreTaken) {
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(mTexture, 4);
    // Both calls have to be refused without a trace: a plain node has no quad, and a sprite with
    // another texture cannot share the batch's single draw.
    batch->addChild(palo2d::Node::create());
    batch->addChild(Sprite::createWithTexture(PlainTexture(8, 8)));
    EXPECT_EQ(batch->getChildrenCount(), 0);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 0);
    Sprite* sprite = Make();
    batch->addChild(sprite);
    sprite->addChild(palo2d::Node::create());
    EXPECT_EQ(sprite->getChildrenCount(), 0) << "a batched sprite takes sprites only";
    EXPECT_EQ(batch->getChildrenCount(), 1);
}

TEST_F(SpriteBatchTest, AnEmptyBatchQueuesNothingAndAFullOneOneCommand) {
    // The atlas counts its draws on the director's renderer.
    palo2d::Renderer& renderer = *mDirector->getRenderer();
    renderer.initGLView();
    // Clearing first makes the counts below belong to this test alone.
    renderer.clearDrawStats();
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(mTexture, 4);
    batch->visit(&renderer, palo2d::Mat4(), 0);
    renderer.render();
    EXPECT_EQ(renderer.getDrawnBatches(), 0u);
    for (int i = 0; i < 3; ++i) batch->addChild(Make(i));
    batch->visit(&renderer, palo2d::Mat4(), 0);
    renderer.render();
    EXPECT_EQ(renderer.getDrawnBatches(), 1u);
    // Three quads of two triangles each count 3 * 2 * 3 = 18 vertices, all in the one batch.
    EXPECT_EQ(renderer.getDrawnVertices(), 18u);
}

TEST_F(SpriteBatchTest, SpritesKeptPastTheirBatchNodeLeaveItsAtlas) {
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(mTexture, 4);
    Sprite* parent = Make(0);
    Sprite* child = Make(1);
    batch->addChild(parent);
    parent->addChild(child);
    // This keeps the parent alive through the clearing of the pool, and the parent in turn keeps
    // its child.
    parent->retain();
    // The tree held the batch node only through the pool: now the batch node and its atlas go.
    palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
    for (Sprite* sprite : {parent, child}) {
        SCOPED_TRACE(sprite->getTag());
        EXPECT_EQ(sprite->getBatchNode(), nullptr);
        EXPECT_EQ(sprite->getAtlasIndex(), -1);
        // A colour change writes the quad into the atlas a batched sprite still knows.
        sprite->setColor(palo2d::Color3B(10, 20, 30));
        sprite->setFlippedX(true);
    }
    EXPECT_EQ(parent->getParent(), nullptr);
    // Free again, the sprites take slots in another batch node.
    SpriteBatchNode* next = SpriteBatchNode::createWithTexture(mTexture, 4);
    next->addChild(parent);
    // Adding the parent alone takes two slots, because its child joins the batch with it.
    EXPECT_EQ(next->getTextureAtlas()->getTotalQuads(), 2);
    EXPECT_EQ(parent->getBatchNode(), next);
    EXPECT_EQ(child->getBatchNode(), next);
    // Balances the retain above; from here the new batch node holds the parent.
    parent->release();
}

} // namespace
} // namespace PaloSceneTests
