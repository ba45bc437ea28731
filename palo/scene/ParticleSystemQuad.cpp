/*
 * Turns live particles into textured quads and queues them as one draw command. The slots share
 * the same texture coordinates, which are written when the buffer is made or the texture set,
 * while updateParticleQuads rewrites positions and colours from the particle arrays. The quad
 * buffer must have room for mTotalParticles, so it grows together with those arrays.
 */
#include "palo/scene/ParticleSystemQuad.h"

#include "palo/renderer/GLProgramState.h"
#include "palo/renderer/PLTexture2D.h"
#include "palo/renderer/Renderer.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/Mat4.h"
#include "palo/runtime/StringUtils.h"
#include "palo/runtime/Vec3.h"
#include "palo/runtime/VertexQuad.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace palo2d {

namespace {

// A colour channel as a byte: truncated, and kept within the byte where the simulation ran a
// channel past its range (a particle born with no life left).
uint8_t ParticleByte(float value) {
    // The negated test also sends NaN to 0; converting NaN or an out-of-range float to a byte is
    // undefined.
    if (!(value > 0.0f)) return 0;
    return value >= 255.0f ? 255 : static_cast<uint8_t>(value);
}

// Callers pass made as system && init, so a failed allocation skips init and arrives here as null.
// A system whose init failed is deleted at once; a good one is autoreleased, so a caller that
// keeps it must retain it.
ParticleSystemQuad* FinishParticles(ParticleSystemQuad* system, bool made) {
    if (!system) return nullptr;
    if (!made) {
        delete system;
        return nullptr;
    }
    system->autorelease();
    return system;
}

} // namespace

ParticleSystemQuad* ParticleSystemQuad::create(const kelvstl::string& path) {
    auto* system = new (std::nothrow) ParticleSystemQuad();
    return FinishParticles(system, system && system->initWithFile(path));
}

ParticleSystemQuad* ParticleSystemQuad::createWithTotalParticles(int count) {
    auto* system = new (std::nothrow) ParticleSystemQuad();
    return FinishParticles(system, system && system->initWithTotalParticles(count));
}

ParticleSystemQuad::~ParticleSystemQuad() { std::free(mQuads); }

kelvstl::string ParticleSystemQuad::getDescription() const {
    return StringUtils::format("<ParticleSystemQuad | Tag = %d, Total Particles = %d>", mTag, mTotalParticles);
}

bool ParticleSystemQuad::allocateMemory(int count) {
    std::free(mQuads);
    // At least one quad is requested, since malloc(0) may return null and would look like a
    // failure.
    const size_t bytes = sizeof(V3F_C4B_T2F_Quad) * static_cast<size_t>(count > 0 ? count : 1);
    mQuads = static_cast<V3F_C4B_T2F_Quad*>(std::malloc(bytes));
    if (!mQuads) return false;
    std::memset(static_cast<void*>(mQuads), 0, bytes);
    return true;
}

bool ParticleSystemQuad::initWithTotalParticles(int count) {
    if (!ParticleSystem::initWithTotalParticles(count)) return false;
    if (!allocateMemory(mTotalParticles)) return false;
    // The quads keep the texture coordinates of the texture already set.
    if (mTexture) initTexCoordsWithRect(Rect(Vec2(0, 0), mTexture->getContentSize()));
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTextureColor_noMVP"));
    return true;
}

void ParticleSystemQuad::setTexture(Texture2D* texture) {
    setTextureWithRect(texture, Rect(Vec2(0, 0), texture ? texture->getContentSize() : Size(0, 0)), false);
}

// The rotation flag and the texture are set first because initTexCoordsWithRect reads both. The
// base call is qualified: plain setTexture would come back here and recurse.
void ParticleSystemQuad::setTextureWithRect(Texture2D* texture, const Rect& rect, bool rotated) {
    mTextureRectRotated = rotated;
    if (!mTexture || !texture || texture->getName() != mTexture->getName()) ParticleSystem::setTexture(texture);
    initTexCoordsWithRect(rect);
}

void ParticleSystemQuad::initTexCoordsWithRect(const Rect& pointRect) {
    if (!mQuads) return;
    const float scale = Director::getInstance()->getContentScaleFactor();
    const float x = pointRect.origin.x * scale, y = pointRect.origin.y * scale;
    const float w = pointRect.size.width * scale, h = pointRect.size.height * scale;
    float wide = pointRect.size.width, high = pointRect.size.height;
    if (mTexture) {
        wide = static_cast<float>(mTexture->getPixelsWide());
        high = static_cast<float>(mTexture->getPixelsHigh());
    }
    // The edges sit half a texel inside the rectangle, which keeps linear filtering from blending
    // in neighbouring texels. For x = 0 and w = 32 in a texture 64 wide, left is 1/128 and right
    // is 1/128 + 62/128 = 63/128.
    const float left = (2.0f * x + 1.0f) / (2.0f * wide);
    const float bottom = (2.0f * y + 1.0f) / (2.0f * high);
    float right, top;
    // A rotated region lies on its side in the texture, so its height runs along u and its width
    // along v; the corners below are turned a quarter to match.
    if (mTextureRectRotated) {
        right = left + (2.0f * h - 2.0f) / (2.0f * wide);
        top = bottom + (2.0f * w - 2.0f) / (2.0f * high);
    } else {
        right = left + (2.0f * w - 2.0f) / (2.0f * wide);
        top = bottom + (2.0f * h - 2.0f) / (2.0f * high);
    }
    for (int i = 0; i < mTotalParticles; ++i) {
        V3F_C4B_T2F_Quad& quad = mQuads[i];
        if (mTextureRectRotated) {
            quad.tl.texCoords = Tex2F{right, top};
            quad.bl.texCoords = Tex2F{left, top};
            quad.tr.texCoords = Tex2F{right, bottom};
            quad.br.texCoords = Tex2F{left, bottom};
        } else {
            quad.tl.texCoords = Tex2F{left, top};
            quad.bl.texCoords = Tex2F{left, bottom};
            quad.tr.texCoords = Tex2F{right, top};
            quad.br.texCoords = Tex2F{right, bottom};
        }
    }
}

void ParticleSystemQuad::updateParticleQuads() {
    if (mParticleCount <= 0) return;
    const Vec2 current = currentReferencePoint();
    const ParticleData& p = mParticleData;
    const float k = Director::getInstance()->getSceneScale();
    Mat4 worldToNode;
    if (mPositionType == PositionType::FREE) worldToNode = getWorldToNodeTransform();
    Vec3 currentInNode;
    worldToNode.transformVector(current.x, current.y, 0.0f, 1.0f, &currentInNode);
    for (int i = 0; i < mParticleCount; ++i) {
        float px = p.posx[i], py = p.posy[i];
        // Both points start in world space here. Subtracting the emitter's movement since birth
        // leaves the particle where it was emitted: if an unrotated, unscaled node went from x =
        // 100 to 130, px drops by 30. GROUPED takes neither branch, so its particles follow the
        // node.
        if (mPositionType == PositionType::FREE) {
            Vec3 start;
            worldToNode.transformVector(p.startPosX[i], p.startPosY[i], 0.0f, 1.0f, &start);
            px -= currentInNode.x - start.x;
            py -= currentInNode.y - start.y;
        } else if (mPositionType == PositionType::RELATIVE) {
            px -= current.x - p.startPosX[i];
            py -= current.y - p.startPosY[i];
        }
        const float half = p.size[i] * 0.5f;
        // Negating the angle makes positive degrees turn clockwise with y up: at 90, with half = 5
        // and k = 1, the corner offset (5, 5) becomes (5, -5). The scale k is folded into c and s,
        // so offsets scale along with the centre.
        const float phi = -p.rotation[i] * 0.017453292f;
        const float c = std::cos(phi) * k, s = std::sin(phi) * k;
        const float X = px * k, Y = py * k;
        V3F_C4B_T2F_Quad& quad = mQuads[i];
        auto corner = [&](V3F_C4B_T2F& vertex, float a, float b) {
            vertex.vertices.x = X + a * c - b * s;
            vertex.vertices.y = Y + a * s + b * c;
        };
        corner(quad.bl, -half, -half);
        corner(quad.br, half, -half);
        corner(quad.tr, half, half);
        corner(quad.tl, -half, half);
        const float alpha = p.colorA[i];
        // Premultiplied blending needs colour already multiplied by alpha: red 1 at alpha 0.5
        // gives 127 for both bytes.
        const float tint = mOpacityModifyRGB ? alpha : 1.0f;
        const Color4B colour(ParticleByte(p.colorR[i] * tint * 255.0f), ParticleByte(p.colorG[i] * tint * 255.0f),
                             ParticleByte(p.colorB[i] * tint * 255.0f), ParticleByte(alpha * 255.0f));
        quad.bl.colors = quad.br.colors = quad.tr.colors = quad.tl.colors = colour;
    }
}

void ParticleSystemQuad::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (mParticleCount <= 0 || !mQuads) return;
    mQuadCommand.init(mGlobalZOrder, mTexture, getGLProgramState(), mBlendFunc, mQuads, mParticleCount, transform, flags);
    renderer->addCommand(&mQuadCommand);
}

bool ParticleSystemQuad::trySetTotalParticles(int count) {
    bool done = true;
    if (count > mAllocatedParticles) {
        // The new arrays are made before the old ones go, so a refusal leaves the system whole.
        auto* quads = count <= kMaxParticles
                          ? static_cast<V3F_C4B_T2F_Quad*>(std::calloc(static_cast<size_t>(count), sizeof(V3F_C4B_T2F_Quad)))
                          : nullptr;
        auto* data = quads ? new (std::nothrow) ParticleData() : nullptr;
        if (data && data->init(count)) {
            std::free(mQuads);
            mQuads = quads;
            mParticleData.release();
            // The arrays move over: a plain swap of the pointers.
            std::memcpy(static_cast<void*>(&mParticleData), data, sizeof(ParticleData));
            // Clearing the source makes the delete below release null pointers; otherwise it would
            // free the arrays just handed to mParticleData.
            std::memset(static_cast<void*>(data), 0, sizeof(ParticleData));
            mAllocatedParticles = mTotalParticles = count;
            if (mTexture) initTexCoordsWithRect(Rect(Vec2(0, 0), mTexture->getContentSize()));
        } else {
            std::free(quads);
            done = false;
        }
        delete data;
    } else {
        // Within the capacity nothing is reallocated and mAllocatedParticles stays: with 100
        // allocated, setting 40 and then 80 comes here both times.
        mTotalParticles = count < 0 ? 0 : count;
    }
    // Emitting the whole count over one lifetime keeps the system about full: 200 particles living
    // 4 seconds give 50 per second. After a refusal this uses the old count.
    mEmissionRate = static_cast<float>(mTotalParticles) / mLife;
    resetSystem();
    return done;
}

void ParticleSystemQuad::setTotalParticles(int count) { trySetTotalParticles(count); }

} // namespace palo2d
