// Texture frames on a sprite drawn into the pbuffer: entering a frame shows the sprite-frame
// cache's picture of its name, and the sprite keeps the blend pair it had.
#include "TimelineGlFixture.h"
#include "TimelineFixtures.h"

#include "palo/renderer/PLTexture2D.h"
#include "palo/scene/Sprite.h"
#include "palo/scene/SpriteFrame.h"
#include "palo/scene/SpriteFrameCache.h"

#include <vector>

namespace {

using PaloTimelineTests::ActionTimeline;
using PaloTimelineTests::TimelineCache;

// A 16 x 16 picture of one opaque colour.
palo2d::Texture2D* FlatTexture(uint8_t red, uint8_t green, uint8_t blue) {
    // The buffer ends at 16 * 16 * 4 = 1024 bytes, one byte per channel in the order RGBA8888
    // expects. The size passed to initWithData comes from the vector, so the loop and the 16 x 16
    // given there must change together.
    std::vector<uint8_t> pixels;
    for (int i = 0; i < 16 * 16; ++i) pixels.insert(pixels.end(), {red, green, blue, 255});
    auto* texture = new palo2d::Texture2D();
    texture->initWithData(pixels.data(), static_cast<ssize_t>(pixels.size()), palo2d::Texture2D::PixelFormat::RGBA8888,
                          16, 16, palo2d::Size(16, 16));
    // The caller gets a pointer it does not own and must not release it.
    texture->autorelease();
    return texture;
}

class TextureFramePixelTest : public PaloTimelineTests::TimelineGlTest {
protected:
    void TearDown() override {
        // The sprite-frame cache is a process-wide singleton, so frames added under these names
        // would otherwise still be found by later tests. It goes before the base fixture's
        // teardown.
        palo2d::SpriteFrameCache::destroyInstance();
        TimelineGlTest::TearDown();
    }
};

TEST_F(TextureFramePixelTest, ASpriteShowsTheFramesPictureAndKeepsItsBlendPair) {
    if (IsSkipped()) return;
    palo2d::SpriteFrameCache* frames = palo2d::SpriteFrameCache::getInstance();
    palo2d::Texture2D* green = FlatTexture(0, 200, 0);
    palo2d::Texture2D* red = FlatTexture(220, 0, 0);
    for (auto [name, texture] : {std::pair{"pixel-green.png", green}, std::pair{"pixel-red.png", red}}) {
        frames->addSpriteFrame(palo2d::SpriteFrame::createWithTexture(texture, palo2d::Rect(0, 0, 16, 16), false,
                                                                      palo2d::Vec2(), palo2d::Size(16, 16)),
                               name);
    }
    // The sprite starts out green, so the first check has to see a real change to red. Tag 3 is
    // what ties it to the timeline with ActionTag 3.
    palo2d::Sprite* sprite = PaloTimelineTests::Tagged(palo2d::Sprite::createWithTexture(green), 3);
    sprite->setPosition(palo2d::Vec2(32, 32));
    sprite->setScale(2.0f);
    ActionTimeline* action = TimelineCache::getInstance()->createActionFromBinaryData(
        PaloTimelineTests::TimelineSceneData(R"(<Animation Duration="20"><Timeline ActionTag="3" Property="FileData">
            <Frame FrameIndex="0" Path="pixel-green.png" Type="1"/><Frame FrameIndex="10" Path="pixel-red.png" Type="1"/>
            </Timeline></Animation>)"),
        "pixel-texture-frames.csb");
    ASSERT_NE(action, nullptr);
    action->startWithTarget(sprite);
    const palo2d::BlendFunc opaque = palo2d::BlendFunc::DISABLE;
    // Set after startWithTarget and before a frame is entered by hand, so the two blend checks
    // below measure what entering a frame does to the pair.
    sprite->setBlendFunc(opaque);

    // Frame 12 has no key of its own: the key at 10 is the last one reached, so red must show.
    action->gotoFrameAndPause(12);
    DrawAndShoot(sprite, "palo_timeline_texture_frame_red");
    EXPECT_EQ(sprite->getTexture(), red);
    EXPECT_TRUE(ColourWithin(32, 32, PaloSceneTests::Rgb{220, 0, 0}, 3));
    EXPECT_EQ(sprite->getBlendFunc(), opaque);

    // Going backwards from 12 to 3 lands before the key at 10, so the key at 0 must be entered
    // again and bring green back.
    action->gotoFrame(3);
    DrawAndShoot(sprite, "palo_timeline_texture_frame_green");
    EXPECT_TRUE(ColourWithin(32, 32, PaloSceneTests::Rgb{0, 200, 0}, 3));
    EXPECT_EQ(sprite->getBlendFunc(), opaque);
}

} // namespace
