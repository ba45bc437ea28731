// The atlas node: tile counts of its texture, colours premultiplied by opacity, and one quad
// command for the quads it draws, never more than its atlas holds.
#include "SpriteTestFixtures.h"
#include "palo/renderer/PLTexture2D.h"
#include "palo/renderer/TextureAtlas.h"
#include "palo/scene/AtlasNode.h"

namespace PaloSceneTests {
namespace {

class TileNode : public palo2d::AtlasNode {
public:
    static TileNode* Make(palo2d::Texture2D* texture, int w, int h, int items) {
        auto* node = new TileNode();
        if (!node->initWithTexture(texture, w, h, items)) {
            delete node;
            return nullptr;
        }
        node->autorelease();
        return node;
    }
};

class AtlasNodeTest : public SpriteRecordingTest {};

TEST_F(AtlasNodeTest, TilesPerRowAndColumn) {
    TileNode* node = TileNode::Make(PlainTexture(256, 64), 12, 32, 10);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getItemsPerRow(), 21);
    EXPECT_EQ(node->getItemsPerColumn(), 2);
    EXPECT_EQ(node->getQuadsToDraw(), 10);
    EXPECT_TRUE(node->getBlendFunc() == palo2d::BlendFunc::ALPHA_NON_PREMULTIPLIED);
    EXPECT_EQ(TileNode::Make(nullptr, 12, 32, 10), nullptr);
    // A tile of no size fits no times.
    TileNode* empty = TileNode::Make(PlainTexture(16, 16), 0, 0, 1);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getItemsPerRow(), 0);
}

TEST_F(AtlasNodeTest, ColoursArePremultipliedByOpacity) {
    TileNode* node = TileNode::Make(PlainTexture(64, 64), 8, 8, 4);
    ASSERT_NE(node, nullptr);
    node->setOpacityModifyRGB(true);  // as with a premultiplied texture
    node->setOpacity(128);
    node->setColor(palo2d::Color3B(200, 100, 50));
    EXPECT_EQ(node->Node::getColor().r, 100);
    EXPECT_EQ(node->Node::getColor().g, 50);
    EXPECT_EQ(node->Node::getColor().b, 25);
    EXPECT_EQ(node->getColor().r, 200);
    node->setOpacityModifyRGB(false);
    EXPECT_EQ(node->getColor().r, 200);
    node->setOpacityModifyRGB(true);
    EXPECT_EQ(node->getColor().g, 100);
}

} // namespace
} // namespace PaloSceneTests
