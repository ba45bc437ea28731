/*
 * Keeps five parallel arrays, oldest point first, in which each point owns a life, two ribbon
 * vertices, two RGBA colours and two texture coordinates. Moving the node just records a head;
 * update then ages and packs the arrays, appends the head and refreshes the texture coordinates,
 * in that order, since each step works from the point count the one before left. draw queues a
 * command, and onDraw hands the arrays to GL when it runs.
 */
#include "palo/scene/MotionStreak.h"

#include "graphics/PaloGlEntryPoints.h"
#include "palo/renderer/GLProgram.h"
#include "palo/renderer/GLProgramState.h"
#include "palo/renderer/GLStateFunctions.h"
#include "palo/renderer/PLTexture2D.h"
#include "palo/renderer/Renderer.h"
#include "palo/renderer/TextureCache.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/Vertex.h"

#include <GLES2/gl2.h>

#include <cstdlib>
#include <new>

namespace palo2d {

namespace {

// The most points a streak keeps, whatever fade time it is given.
constexpr double kMostStreakPoints = 10000;

} // namespace

MotionStreak* MotionStreak::create(float fade, float minSegment, float stroke, const Color3B& color,
                                   const kelvstl::string& path, Node* target) {
    auto* streak = new (std::nothrow) MotionStreak();
    if (!streak) return nullptr;
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(path);
    streak->initWithFade(fade, minSegment, stroke, color, texture, target);
    streak->autorelease();
    return streak;
}

MotionStreak::~MotionStreak() {
    if (mTexture) mTexture->release();
    if (mTarget) mTarget->release();
    std::free(mPoints);
    std::free(mPointLife);
    std::free(mRibbonVertices);
    std::free(mPointColors);
    std::free(mPointTexCoords);
}

bool MotionStreak::initWithFade(float fade, float minSegment, float stroke, const Color3B& color, Texture2D* texture,
                                Node* target) {
    // Called on Node directly because the overrides here would move the head instead. The node
    // itself stays at the origin, so the points are drawn in its parent's coordinates.
    Node::setPositionXY(0.0f, 0.0f);
    setAnchorPoint(Vec2(0.0f, 0.0f));
    setIgnoreAnchorPointForPosition(true);
    mStreakHeadSet = false;
    mStreakHead = Vec2(0.0f, 0.0f);
    mFastMode = true;
    // Squared once here so that update compares squared distances without a root. A stroke of 10
    // with minSegment -1 gives a segment of 2 and a square of 4.
    const float segment = minSegment == -1.0f ? stroke / 5.0f : minSegment;
    mMinSegmentSquared = segment * segment;
    mStroke = stroke;
    // Share of life lost per second: a fade of 2 gives 0.5, so an update of 0.1 seconds takes 0.05
    // off each point.
    mFadeRate = 1.0f / fade;
    // The frames of one fade plus two; a fade that is not a positive number keeps just the two.
    double frames = static_cast<double>(fade) * (1.0 / static_cast<double>(Director::getInstance()->getAnimationInterval()));
    if (!(frames >= 0.0)) frames = 0.0;
    if (frames > kMostStreakPoints) frames = kMostStreakPoints;
    // A fade of 2 seconds at a frame interval of 0.03125 gives 64 + 2 = 66 points. The clamps come
    // first because converting a NaN or an oversized double to int is undefined.
    mMaxPoints = static_cast<unsigned int>(static_cast<int>(frames)) + 2;
    mPointCount = 0;
    std::free(mPoints);
    std::free(mPointLife);
    std::free(mRibbonVertices);
    std::free(mPointColors);
    std::free(mPointTexCoords);
    mPoints = static_cast<Vec2*>(std::calloc(mMaxPoints, sizeof(Vec2)));
    mPointLife = static_cast<float*>(std::calloc(mMaxPoints, sizeof(float)));
    mRibbonVertices = static_cast<Vec2*>(std::calloc(mMaxPoints * 2, sizeof(Vec2)));
    mPointColors = static_cast<uint8_t*>(std::calloc(mMaxPoints * 8, 1));
    mPointTexCoords = static_cast<float*>(std::calloc(mMaxPoints * 4, sizeof(float)));
    // With a capacity of 0 update appends nothing and draw returns early, so a partly allocated
    // set is never indexed.
    if (!mPoints || !mPointLife || !mRibbonVertices || !mPointColors || !mPointTexCoords) mMaxPoints = 0;
    if (target != mTarget) {
        // Held, so that a target going first leaves no dangling pointer behind.
        if (target) target->retain();
        if (mTarget) mTarget->release();
        mTarget = target;
    }
    mBlendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTextureColor", texture));
    setTexture(texture);
    setColor(color);
    scheduleUpdate();
    return true;
}

void MotionStreak::moveHead(float x, float y) {
    mStreakHeadSet = true;
    mStreakHead = Vec2(x, y);
}

void MotionStreak::setPosition(const Vec2& position) { moveHead(position.x, position.y); }
void MotionStreak::setPositionXY(float x, float y) { moveHead(x, y); }
void MotionStreak::setPositionX(float x) { moveHead(x, mStreakHead.y); }
void MotionStreak::setPositionY(float y) { moveHead(mStreakHead.x, y); }

void MotionStreak::getPositionXY(float* x, float* y) const {
    if (x) *x = mStreakHead.x;
    if (y) *y = mStreakHead.y;
}

Vec3 MotionStreak::getPosition3D() const { return Vec3(mStreakHead.x, mStreakHead.y, getPositionZ()); }

void MotionStreak::setTexture(Texture2D* texture) {
    if (texture == mTexture) return;
    if (texture) texture->retain();
    if (mTexture) mTexture->release();
    mTexture = texture;
}

void MotionStreak::update(float delta) {
    if (mTarget) {
        // Taken as it stands, with no conversion between spaces, so the ribbon lines up when the
        // streak and its target share a parent space.
        const Vec2& at = mTarget->getPosition();
        setPosition(at);
    } else if (!mStreakHeadSet) {
        return;
    }
    delta *= mFadeRate;

    unsigned int moved = 0;
    // Packs the arrays in place. moved counts the dead points so far and to never passes i, so no
    // unread entry is overwritten: with points 0 and 1 dead, point 2 goes to slot 0 and point 3 to
    // slot 1. Red, green and blue are copied but not alpha, which is rewritten below from the
    // remaining life.
    for (unsigned int i = 0; i < mPointCount; ++i) {
        mPointLife[i] -= delta;
        if (mPointLife[i] <= 0.0f) {
            ++moved;
            continue;
        }
        const unsigned int to = i - moved;
        if (moved > 0) {
            mPointLife[to] = mPointLife[i];
            mPoints[to] = mPoints[i];
            mRibbonVertices[to * 2] = mRibbonVertices[i * 2];
            mRibbonVertices[to * 2 + 1] = mRibbonVertices[i * 2 + 1];
            for (unsigned int k = 0; k < 3; ++k) {
                mPointColors[to * 8 + k] = mPointColors[i * 8 + k];
                mPointColors[to * 8 + 4 + k] = mPointColors[i * 8 + 4 + k];
            }
        }
        // Life is above 0 here and starts at 1, so the product fits a byte: 0.5 gives 127.
        const uint8_t alpha = static_cast<uint8_t>(mPointLife[to] * 255.0f);
        mPointColors[to * 8 + 3] = alpha;
        mPointColors[to * 8 + 7] = alpha;
    }
    mPointCount -= moved;

    bool append = mPointCount < mMaxPoints;
    if (append && mPointCount > 0) {
        const auto distanceSquared = [this](unsigned int index) {
            const float dx = mPoints[index].x - mStreakHead.x, dy = mPoints[index].y - mStreakHead.y;
            return dx * dx + dy * dy;
        };
        // The head must clear the last two points: with a squared segment of 4 it has to be at
        // least 2 from the last one and about 2.83 from the one before.
        if (distanceSquared(mPointCount - 1) < mMinSegmentSquared) append = false;
        if (append && mPointCount > 1 && distanceSquared(mPointCount - 2) < mMinSegmentSquared * 2.0f) append = false;
    }
    if (append) {
        mPoints[mPointCount] = mStreakHead;
        mPointLife[mPointCount] = 1.0f;
        const Color3B& colour = getDisplayedColor();
        uint8_t* c = &mPointColors[mPointCount * 8];
        c[0] = c[4] = colour.r;
        c[1] = c[5] = colour.g;
        c[2] = c[6] = colour.b;
        c[3] = c[7] = 255;
        if (mFastMode && mPointCount > 0) {
            if (mPointCount > 1) {
                // The new point's own pair: the ribbon never runs to a pair not yet written.
                plVertexLineToPolygon(mPoints, mStroke, mRibbonVertices, mPointCount, 1);
            } else {
                // A single point has no direction, so the first pair stays unwritten until the
                // second point arrives and both are built together.
                plVertexLineToPolygon(mPoints, mStroke, mRibbonVertices, 0, 2);
            }
        }
        ++mPointCount;
    }
    if (!mFastMode) plVertexLineToPolygon(mPoints, mStroke, mRibbonVertices, 0, mPointCount);

    // The coordinates depend on the count alone, so a frame that drops one point and appends
    // another reuses them. Four points get v = 0, 0.25, 0.5 and 0.75, with u at 0 on one edge and
    // 1 on the other.
    if (mPointCount > 0 && mTexturedPointCount != mPointCount) {
        const float step = 1.0f / static_cast<float>(mPointCount);
        for (unsigned int i = 0; i < mPointCount; ++i) {
            mPointTexCoords[i * 4 + 0] = 0.0f;
            mPointTexCoords[i * 4 + 1] = step * static_cast<float>(i);
            mPointTexCoords[i * 4 + 2] = 1.0f;
            mPointTexCoords[i * 4 + 3] = step * static_cast<float>(i);
        }
        mTexturedPointCount = mPointCount;
    }
}

void MotionStreak::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (mPointCount < 2) return;
    mCustomCommand.init(mGlobalZOrder, transform, flags);
    // The lambda holds a bare this, so the streak must still exist when the command runs. The
    // transform is copied because the caller's matrix may have changed by then.
    mCustomCommand.func = [this, transform, flags] { onDraw(transform, flags); };
    renderer->addCommand(&mCustomCommand);
}

void MotionStreak::onDraw(const Mat4& transform, uint32_t) {
    GLProgram* program = getGLProgram();
    if (!program) return;
    program->use();
    program->setBuiltinUniforms(transform);
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    GL::blendFunc(mBlendFunc.src, mBlendFunc.dst);
    GL::bindTexture2D(mTexture);
    Zazi::palo2dx::glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, 0, mRibbonVertices);
    Zazi::palo2dx::glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, 0, mPointTexCoords);
    Zazi::palo2dx::glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, mPointColors);
    Zazi::palo2dx::glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(mPointCount * 2));
    if (Renderer* renderer = Director::getInstance()->getRenderer()) {
        renderer->addDrawnBatches(1);
        renderer->addDrawnVertices(mPointCount * 2);
    }
}

} // namespace palo2d
