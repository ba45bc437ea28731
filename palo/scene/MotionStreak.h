#pragma once
// A fading textured ribbon behind a moving point: every frame the head is stored when it moved
// far enough, every stored point ages, faded points drop out, and the rest draw as one triangle
// strip whose alpha follows each point's remaining life. Positioning the node moves the head;
// with a target node the head follows the target.
#include "palo/renderer/CustomCommand.h"
#include "palo/scene/Node.h"
#include "palo/scene/TextureProtocol.h"

namespace palo2d {

class MotionStreak : public Node, public TextureProtocol {
public:
    // fade in seconds; minSegment -1 is a fifth of the stroke. The texture comes from the
    // director's texture cache. The target, when given, is kept alive by the streak.
    static MotionStreak* create(float fade, float minSegment, float stroke, const Color3B& color,
                                const kelvstl::string& path, Node* target = nullptr);

    ~MotionStreak() override;

    bool initWithFade(float fade, float minSegment, float stroke, const Color3B& color, Texture2D* texture,
                      Node* target = nullptr);

    void setPosition(const Vec2& position) override;
    void setPositionXY(float x, float y) override;
    const Vec2& getPosition() const override { return mStreakHead; }
    void getPositionXY(float* x, float* y) const override;
    void setPositionX(float x) override;
    float getPositionX() const override { return mStreakHead.x; }
    void setPositionY(float y) override;
    float getPositionY() const override { return mStreakHead.y; }
    Vec3 getPosition3D() const override;
    void setOpacity(uint8_t) override {}
    uint8_t getOpacity() const override { return 0; }
    void setOpacityModifyRGB(bool) override {}
    bool isOpacityModifyRGB() const override { return false; }
    void update(float delta) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    Texture2D* getTexture() const override { return mTexture; }
    void setTexture(Texture2D* texture) override;
    void setBlendFunc(const BlendFunc& blendFunc) override { mBlendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return mBlendFunc; }

    void setFastMode(bool fastMode) { mFastMode = fastMode; }
    bool isFastMode() const { return mFastMode; }
    unsigned int getMaxPoints() const { return mMaxPoints; }
    unsigned int getPointCount() const { return mPointCount; }
    float getMinSegmentSquared() const { return mMinSegmentSquared; }
    const Vec2* getPoints() const { return mPoints; }
    const Vec2* getRibbonVertices() const { return mRibbonVertices; }
    const uint8_t* getPointColors() const { return mPointColors; }
    const float* getPointTexCoords() const { return mPointTexCoords; }

protected:
    MotionStreak() = default;

    void moveHead(float x, float y);
    void onDraw(const Mat4& transform, uint32_t flags);

    bool mFastMode = false;
    bool mStreakHeadSet = false;
    Texture2D* mTexture = nullptr;
    BlendFunc mBlendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    Vec2 mStreakHead;
    float mStroke = 0.0f;
    float mFadeRate = 0.0f;
    float mMinSegmentSquared = 0.0f;
    unsigned int mMaxPoints = 0;
    unsigned int mPointCount = 0;
    unsigned int mTexturedPointCount = 0;
    Vec2* mPoints = nullptr;
    float* mPointLife = nullptr;
    Vec2* mRibbonVertices = nullptr;
    uint8_t* mPointColors = nullptr;
    float* mPointTexCoords = nullptr;
    CustomCommand mCustomCommand;
    Node* mTarget = nullptr;
};

} // namespace palo2d
