// A frame of 1,000 sprites from one 256 x 256 atlas on the surfaceless GL ES 2.0 context (each
// sprite one of 16 pictures, spread over a 64 x 64 surface): the visit and the renderer's draw of
// sprites drawing themselves (the renderer merges their triangles by material), the same sprites
// under a sprite batch node (one atlas command), and as the peer, the same 1,000 quads drawn by
// hand one draw call each, with the same program, texture and blending. Each iteration is one
// frame, finished with glFinish; the counters give the draw calls of the frame.
#include "PaloBenchContext.h"
#include "graphics/OpenGLES20.h"
#include "graphics/PLDriverOpenGLES20.h"
#include "graphics/PaloGlEntryPoints.h"
#include "palo/renderer/GLProgram.h"
#include "palo/renderer/GLProgramCache.h"
#include "palo/renderer/GLProgramState.h"
#include "palo/renderer/GLStateFunctions.h"
#include "palo/renderer/PLTexture2D.h"
#include "palo/renderer/RenderServices.h"
#include "palo/renderer/Renderer.h"
#include "palo/runtime/AutoreleasePool.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/Mat4.h"
#include "palo/scene/Node.h"
#include "palo/scene/SceneGraphServices.h"
#include "palo/scene/Sprite.h"
#include "palo/scene/SpriteBatchNode.h"
#include "runtime/ICoreAllocator.h"
#include "support/EglContext.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kSprites = 1000;

// The atlas: 16 pictures of 64 x 64 pixels in a 4 x 4 grid, each its own colour.
palo2d::Texture2D* SpriteAtlas() {
    static palo2d::Texture2D* const atlas = [] {
        std::vector<uint8_t> pixels(256 * 256 * 4, 255);
        for (int y = 0; y < 256; ++y) {
            for (int x = 0; x < 256; ++x) {
                const int cell = (y / 64) * 4 + x / 64;
                uint8_t* p = &pixels[(static_cast<size_t>(y) * 256 + x) * 4];
                p[0] = uint8_t(cell * 16), p[1] = uint8_t(255 - cell * 16), p[2] = uint8_t(cell * 7);
            }
        }
        auto* texture = new palo2d::Texture2D();
        texture->initWithData(pixels.data(), ssize_t(pixels.size()), palo2d::Texture2D::PixelFormat::RGBA8888, 256, 256,
                              palo2d::Size(256, 256));
        return texture;
    }();
    return atlas;
}

// 1,000 sprites under the parent, each a picture of the atlas, scaled to 4 points and placed
// on a grid that wraps over the surface.
void AddSprites(palo2d::Node* parent) {
    for (int i = 0; i < kSprites; ++i) {
        const int cell = i % 16;
        palo2d::Sprite* sprite =
            palo2d::Sprite::createWithTexture(SpriteAtlas(), palo2d::Rect(64.0f * (cell % 4), 64.0f * (cell / 4), 64, 64));
        sprite->setScale(1.0f / 16);
        sprite->setPosition(palo2d::Vec2(2.0f + (i % 31) * 2, 2.0f + (i / 31) * 2));
        parent->addChild(sprite);
    }
}

void DrawFrames(benchmark::State& state, palo2d::Node* root) {
    palo2d::Renderer* renderer = palo2d::DisplayLinkDirector::getInstance()->getRenderer();
    size_t drawCalls = 0;
    for (auto _ : state) {
        renderer->clearDrawStats();
        Zazi::palo2dx::glClear(GL_COLOR_BUFFER_BIT);
        root->visit(renderer, palo2d::Mat4(), 0);
        renderer->render();
        ::glFinish();
        drawCalls = renderer->getDrawnBatches();
    }
    state.counters["draw_calls"] = static_cast<double>(drawCalls);
    state.counters["sprites"] = kSprites;
}

void SpritesDrawingThemselves(benchmark::State& state) {
    if (!PaloBench::StartContext(state)) return;
    palo2d::Node* root = palo2d::Node::create();
    root->retain();
    AddSprites(root);
    palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
    DrawFrames(state, root);
    root->release();
}
BENCHMARK(SpritesDrawingThemselves)->Unit(benchmark::kMicrosecond);

void SpritesInABatchNode(benchmark::State& state) {
    if (!PaloBench::StartContext(state)) return;
    palo2d::SpriteBatchNode* batch = palo2d::SpriteBatchNode::createWithTexture(SpriteAtlas(), kSprites);
    batch->retain();
    AddSprites(batch);
    palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
    DrawFrames(state, batch);
    batch->release();
}
BENCHMARK(SpritesInABatchNode)->Unit(benchmark::kMicrosecond);

// The peer: the sprites' own quads (already in world space) drawn one glDrawArrays each.
void OneDrawCallPerQuad(benchmark::State& state) {
    if (!PaloBench::StartContext(state)) return;
    std::vector<palo2d::V3F_C4B_T2F_Quad> quads;
    {
        palo2d::Node* root = palo2d::Node::create();
        AddSprites(root);
        for (palo2d::Node* child : root->getChildren()) {
            auto* sprite = static_cast<palo2d::Sprite*>(child);
            palo2d::V3F_C4B_T2F_Quad quad = sprite->getQuad();
            const palo2d::Mat4& m = sprite->getNodeToParentTransform();
            for (palo2d::V3F_C4B_T2F* v : {&quad.tl, &quad.bl, &quad.tr, &quad.br}) {
                const float x = v->vertices.x, y = v->vertices.y;
                v->vertices.x = x * m.m[0] + y * m.m[4] + m.m[12];
                v->vertices.y = x * m.m[1] + y * m.m[5] + m.m[13];
            }
            quads.push_back(quad);
        }
        palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    palo2d::GLProgram* program = palo2d::GLProgramCache::getInstance()->getGLProgram("ShaderPositionTextureColor_noMVP");
    for (auto _ : state) {
        Zazi::palo2dx::glClear(GL_COLOR_BUFFER_BIT);
        program->use();
        program->setBuiltinUniforms(palo2d::Mat4());
        palo2d::GL::bindTexture2D(SpriteAtlas()->getName());
        palo2d::GL::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        palo2d::GL::enableVertexAttribs(palo2d::GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
        for (const palo2d::V3F_C4B_T2F_Quad& quad : quads) {
            const auto* base = reinterpret_cast<const uint8_t*>(&quad);
            Zazi::palo2dx::glVertexAttribPointer(palo2d::GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, 24, base);
            Zazi::palo2dx::glVertexAttribPointer(palo2d::GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, 24,
                                                 base + 12);
            Zazi::palo2dx::glVertexAttribPointer(palo2d::GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, 24,
                                                 base + 16);
            Zazi::palo2dx::glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
        ::glFinish();
    }
    state.counters["draw_calls"] = kSprites;
    state.counters["sprites"] = kSprites;
}
BENCHMARK(OneDrawCallPerQuad)->Unit(benchmark::kMicrosecond);

} // namespace
