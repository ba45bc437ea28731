#pragma once
// Shows part of a sprite as a pie-shaped sector that sweeps clockwise around a midpoint from
// twelve o'clock, as far as its percentage says; the sprite itself is not drawn. ProgressTo
// moves a timer's percentage over time.
#include "palo/renderer/CustomCommand.h"
#include "palo/runtime/VertexQuad.h"
#include "palo/scene/ActionInterval.h"
#include "palo/scene/Node.h"

namespace palo2d {

class Sprite;

class ProgressTimer : public Node {
public:
    enum class Type : int32_t { RADIAL = 0 };

    // A timer around the sprite (autoreleased); none when it cannot be allocated.
    static ProgressTimer* create(Sprite* sprite);

    ~ProgressTimer() override;

    bool initWithSprite(Sprite* sprite);

    Type getType() const { return mType; }
    float getPercentage() const { return mPercentage; }
    void setPercentage(float percentage);
    Sprite* getSprite() const { return mSprite; }
    void setSprite(Sprite* sprite);
    const Vec2& getMidpoint() const { return mMidpoint; }

    void setAnchorPoint(const Vec2& anchor) override { Node::setAnchorPoint(anchor); }
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    uint8_t getOpacity() const override;
    void setOpacity(uint8_t opacity) override;
    const Color3B& getColor() const override;
    void setColor(const Color3B& color) override;
    void updateColor() override;

    int getVertexDataCount() const { return mVertexDataCount; }
    const V2F_C4B_T2F* getVertexData() const { return mVertexData; }

protected:
    ProgressTimer() = default;

    void updateRadial();
    // A point of the sprite's unit square as a position, and as texture coordinates.
    Vec2 vertexFromAlphaPoint(const Vec2& alpha) const;
    Tex2F textureCoordFromAlphaPoint(Vec2 alpha) const;
    void onDraw(const Mat4& transform, uint32_t flags);

    Type mType = Type::RADIAL;
    Vec2 mMidpoint;
    float mPercentage = 0.0f;
    Sprite* mSprite = nullptr;
    int mVertexDataCount = 0;
    V2F_C4B_T2F* mVertexData = nullptr;
    CustomCommand mCustomCommand;
};

class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float duration, float percent);

    ProgressTo* clone() const override;
    ProgressTo* reverse() const override { return nullptr; }
    // A target that is not a progress timer is left alone.
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ProgressTo() = default;

    float mTo = 0.0f;
    float mFrom = 0.0f;
};

} // namespace palo2d
