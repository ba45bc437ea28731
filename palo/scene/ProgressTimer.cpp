/*
 * Builds a triangle fan that covers the swept part of a sprite and draws it with the sprite's
 * texture, blend mode and colour. A change of percentage leads to updateRadial, which works in the
 * unit square and maps its points onto the sprite's quad. draw queues a command whose callback,
 * onDraw, later submits the array. The timer holds a reference to the sprite and owns the vertex
 * array, whose length is kept in mVertexDataCount. ProgressTo feeds setPercentage from an action's
 * progress.
 */
#include "palo/scene/ProgressTimer.h"

#include "graphics/PaloGlEntryPoints.h"
#include "palo/renderer/GLProgram.h"
#include "palo/renderer/GLProgramState.h"
#include "palo/renderer/GLStateFunctions.h"
#include "palo/renderer/PLTexture2D.h"
#include "palo/renderer/Renderer.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/scene/Sprite.h"

#include <GLES2/gl2.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <new>

namespace palo2d {

namespace {

// The corners of the unit square clockwise from the top right, packed two bits a corner; index
// 4 and above give (0, 0).
Vec2 BoundaryPoint(int index) {
    if (index < 0 || index > 3) return Vec2(0.0f, 0.0f);
    // For a corner, the higher bit of its pair is x and the lower is y. Index 1 reads the pair 10,
    // giving (1, 0), the bottom right; indices 0, 2 and 3 give (1, 1), (0, 0) and (0, 1).
    constexpr unsigned kCorners = 0x4B;
    return Vec2(static_cast<float>((kCorners >> (2 * index + 1)) & 1), static_cast<float>((kCorners >> (2 * index)) & 1));
}

} // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* timer = new (std::nothrow) ProgressTimer();
    if (!timer) return nullptr;
    timer->initWithSprite(sprite);
    timer->autorelease();
    return timer;
}

ProgressTimer::~ProgressTimer() {
    // The array comes from calloc, so it must go back through free, not delete.
    std::free(mVertexData);
    if (mSprite) mSprite->release();
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    if (mPercentage != 0.0f) {
        mPercentage = 0.0f;
        updateRadial();
    }
    // Dropped before setSprite, which rebuilds the fan only when an array exists. A new timer
    // therefore has no vertices, and draw skips it, until the percentage first changes from 0.
    std::free(mVertexData);
    mVertexData = nullptr;
    mVertexDataCount = 0;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    mType = Type::RADIAL;
    mMidpoint = Vec2(0.5f, 0.5f);
    setSprite(sprite);
    setGLProgramState(
        GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTextureColor", sprite ? sprite->getTexture() : nullptr));
    return true;
}

void ProgressTimer::setPercentage(float percentage) {
    if (percentage == mPercentage) return;
    // Clamping keeps the sweep within one turn, so an overshooting ease on ProgressTo stops at
    // empty or full.
    mPercentage = percentage < 0.0f ? 0.0f : (percentage > 100.0f ? 100.0f : percentage);
    updateRadial();
}

void ProgressTimer::setSprite(Sprite* sprite) {
    if (sprite == mSprite) return;
    // The new sprite is retained before the old one is released, so that letting the old one go
    // cannot also destroy the new one.
    if (sprite) sprite->retain();
    if (mSprite) mSprite->release();
    mSprite = sprite;
    setContentSize(mSprite ? mSprite->getContentSize() : Size(0, 0));
    // The stored positions and texture coordinates belong to the previous sprite's quad. Freeing
    // the array makes updateRadial fill in every vertex, not just the last. With no new sprite it
    // stays empty.
    if (mVertexData) {
        std::free(mVertexData);
        mVertexData = nullptr;
        mVertexDataCount = 0;
        updateRadial();
    }
}

uint8_t ProgressTimer::getOpacity() const { return mSprite ? mSprite->getOpacity() : Node::getOpacity(); }

void ProgressTimer::setOpacity(uint8_t opacity) {
    if (mSprite) mSprite->setOpacity(opacity);
    updateColor();
}

const Color3B& ProgressTimer::getColor() const { return mSprite ? mSprite->getColor() : Node::getColor(); }

void ProgressTimer::setColor(const Color3B& color) {
    if (mSprite) mSprite->setColor(color);
    updateColor();
}

void ProgressTimer::updateColor() {
    if (!mSprite || !mVertexData) return;
    // The top left corner's colour stands for the whole sprite, so a different colour at another
    // corner does not show in the fan.
    const Color4B colour = mSprite->getQuad().tl.colors;
    for (int i = 0; i < mVertexDataCount; ++i) mVertexData[i].colors = colour;
}

Vec2 ProgressTimer::vertexFromAlphaPoint(const Vec2& alpha) const {
    if (!mSprite) return Vec2(0.0f, 0.0f);
    // Blends linearly between the bottom left and top right corners: with x running from 0 to 80,
    // an alpha x of 0.25 gives 20. This relies on the quad being an upright rectangle.
    const V3F_C4B_T2F_Quad quad = mSprite->getQuad();
    return Vec2(quad.bl.vertices.x * (1.0f - alpha.x) + quad.tr.vertices.x * alpha.x,
                quad.bl.vertices.y * (1.0f - alpha.y) + quad.tr.vertices.y * alpha.y);
}

Tex2F ProgressTimer::textureCoordFromAlphaPoint(Vec2 alpha) const {
    if (!mSprite) return Tex2F{0.0f, 0.0f};
    const V3F_C4B_T2F_Quad quad = mSprite->getQuad();
    // In a rotated texture rectangle the sprite's horizontal axis runs along the texture's v, so
    // the two fractions change places before the blend.
    if (mSprite->isTextureRectRotated()) alpha = Vec2(alpha.y, alpha.x);
    return Tex2F{quad.bl.texCoords.u * (1.0f - alpha.x) + quad.tr.texCoords.u * alpha.x,
                 quad.bl.texCoords.v * (1.0f - alpha.y) + quad.tr.texCoords.v * alpha.y};
}

void ProgressTimer::updateRadial() {
    if (!mSprite) return;
    const float alpha = mPercentage / 100.0f;
    // A positive angle turns counter-clockwise, so the remaining share is used to sweep clockwise.
    // At 25 percent the angle is 270 degrees, which takes (0.5, 1) around the centre to (1, 0.5),
    // a quarter turn to the right.
    const float angle = 6.2831855f * (1.0f - alpha);
    const Vec2 topMid(mMidpoint.x, 1.0f);
    // topMid turned counter-clockwise around the midpoint.
    const float c = std::cos(angle), s = std::sin(angle);
    const Vec2 offset(topMid.x - mMidpoint.x, topMid.y - mMidpoint.y);
    const Vec2 percentagePt(mMidpoint.x + offset.x * c - offset.y * s, mMidpoint.y + offset.x * s + offset.y * c);

    int index = 0;
    Vec2 hit = topMid;
    // 0 and 100 percent point in the same direction, straight up, so the ray cannot tell them
    // apart. They are chosen by value: index 0 gives an empty sliver, index 4 takes in all four
    // corners and closes at topMid.
    if (alpha == 0.0f) {
        index = 0;
    } else if (alpha == 1.0f) {
        index = 4;
    } else {
        float minT = FLT_MAX;
        const Vec2 m = mMidpoint, p = percentagePt;
        for (int i = 0; i <= 4; ++i) {
            Vec2 a = BoundaryPoint(i % 4), b = BoundaryPoint((i + 3) % 4);
            // The top edge is split at topMid: its right part is the first edge, its left the last.
            if (i == 0) b = Vec2(a.x + (b.x - a.x) * (1.0f - mMidpoint.x), a.y + (b.y - a.y) * (1.0f - mMidpoint.x));
            if (i == 4) a = Vec2(a.x + (b.x - a.x) * (1.0f - mMidpoint.x), a.y + (b.y - a.y) * (1.0f - mMidpoint.x));
            if ((a.x == b.x && a.y == b.y) || (m.x == p.x && m.y == p.y)) continue;
            // Solves a + s(b - a) = m + t(p - m): s is the place along the edge and t the distance
            // along the ray from the midpoint. A zero denominator means the two are parallel and
            // do not meet.
            const float denominator = (b.x - a.x) * (p.y - m.y) - (p.x - m.x) * (b.y - a.y);
            if (denominator == 0.0f) continue;
            const float sAlong = ((p.x - m.x) * (a.y - m.y) - (p.y - m.y) * (a.x - m.x)) / denominator;
            const float tAlong = ((b.x - a.x) * (a.y - m.y) - (b.y - a.y) * (a.x - m.x)) / denominator;
            // Both halves of the top edge lie on one line and give the same t, so only s tells
            // which half was hit. For the other edges the smallest t that is not negative picks
            // the edge, given a midpoint inside the square.
            if ((i == 0 || i == 4) && !(sAlong >= 0.0f && sAlong <= 1.0f)) continue;
            if (tAlong >= 0.0f && tAlong < minT) {
                minT = tAlong;
                index = i;
            }
        }
        hit = Vec2(m.x + (p.x - m.x) * minT, m.y + (p.y - m.y) * minT);
    }

    // The fan holds the midpoint, topMid, the corners passed and the hit point. At 25 percent
    // index is 1, so there are four vertices: (0.5, 0.5), (0.5, 1), (1, 1) and (1, 0.5).
    const int count = index + 3;
    bool fresh = false;
    if (count != mVertexDataCount) {
        std::free(mVertexData);
        mVertexData = nullptr;
        mVertexDataCount = 0;
    }
    if (!mVertexData) {
        mVertexData = static_cast<V2F_C4B_T2F*>(std::calloc(static_cast<size_t>(count), sizeof(V2F_C4B_T2F)));
        // After a failed allocation the count is already 0 and the pointer null, so draw skips the
        // timer.
        if (!mVertexData) return;
        mVertexDataCount = count;
        fresh = true;
    }
    updateColor();
    // While the sweep stays on the same edge, the count and these leading vertices hold, and only
    // the last vertex moves.
    if (fresh) {
        mVertexData[0].texCoords = textureCoordFromAlphaPoint(mMidpoint);
        mVertexData[0].vertices = vertexFromAlphaPoint(mMidpoint);
        mVertexData[1].texCoords = textureCoordFromAlphaPoint(topMid);
        mVertexData[1].vertices = vertexFromAlphaPoint(topMid);
        for (int i = 0; i < index; ++i) {
            const Vec2 corner = BoundaryPoint(i);
            mVertexData[i + 2].texCoords = textureCoordFromAlphaPoint(corner);
            mVertexData[i + 2].vertices = vertexFromAlphaPoint(corner);
        }
    }
    mVertexData[count - 1].texCoords = textureCoordFromAlphaPoint(hit);
    mVertexData[count - 1].vertices = vertexFromAlphaPoint(hit);
}

void ProgressTimer::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (!mVertexData || !mSprite) return;
    mCustomCommand.init(mGlobalZOrder, transform, flags);
    // The callback runs after draw has returned, so it keeps its own copy of the transform. It
    // reads the vertices through this, so the timer must still exist then.
    mCustomCommand.func = [this, transform, flags] { onDraw(transform, flags); };
    renderer->addCommand(&mCustomCommand);
}

void ProgressTimer::onDraw(const Mat4& transform, uint32_t) {
    GLProgram* program = getGLProgram();
    if (!program || !mSprite) return;
    program->use();
    program->setBuiltinUniforms(transform);
    const BlendFunc& blend = mSprite->getBlendFunc();
    GL::blendFunc(blend.src, blend.dst);
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    GL::bindTexture2D(mSprite->getTexture());
    // OpenGL ES takes these pointers as memory addresses only while no buffer is bound to
    // GL_ARRAY_BUFFER. Each vertex has its position at byte 0, colour at 8 and texture coordinates
    // at 12, so the offsets below must follow any change to V2F_C4B_T2F.
    const auto* base = reinterpret_cast<const uint8_t*>(mVertexData);
    constexpr int kStride = sizeof(V2F_C4B_T2F);
    Zazi::palo2dx::glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, kStride, base);
    Zazi::palo2dx::glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, kStride, base + 12);
    Zazi::palo2dx::glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride, base + 8);
    Zazi::palo2dx::glDrawArrays(GL_TRIANGLE_FAN, 0, mVertexDataCount);
    if (Renderer* renderer = Director::getInstance()->getRenderer()) {
        renderer->addDrawnBatches(1);
        renderer->addDrawnVertices(static_cast<size_t>(mVertexDataCount));
    }
}

ProgressTo* ProgressTo::create(float duration, float percent) {
    auto* action = new (std::nothrow) ProgressTo();
    if (!action) return nullptr;
    action->initWithDuration(duration);
    action->mTo = percent;
    action->autorelease();
    return action;
}

ProgressTo* ProgressTo::clone() const { return create(mDuration, mTo); }

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at each start, so a repeated action sets out from the percentage shown at that moment.
    if (auto* timer = dynamic_cast<ProgressTimer*>(target)) mFrom = timer->getPercentage();
}

void ProgressTo::update(float t) {
    if (auto* timer = dynamic_cast<ProgressTimer*>(mTarget)) timer->setPercentage(mFrom + (mTo - mFrom) * t);
}

} // namespace palo2d
