// The renderer on the surfaceless GL ES 2.0 context: 1,000 quads of one texture, each its own
// node with its own transform, queued and drawn as one frame. Batched, they share draw calls
// (vertices moved to world space on the CPU); the peer is the same quads with batching off, one
// draw call each, through the same renderer. Each frame ends with glFinish, so the time is the
// whole frame's; the counters report the draw calls and indices of one frame.
#include "PaloBenchContext.h"
#include "graphics/OpenGLES20.h"
#include "graphics/PLDriverOpenGLES20.h"
#include "graphics/PaloGlEntryPoints.h"
#include "palo/renderer/GLProgram.h"
#include "palo/renderer/GLProgramState.h"
#include "palo/renderer/PLTexture2D.h"
#include "palo/renderer/QuadCommand.h"
#include "palo/renderer/RenderServices.h"
#include "palo/renderer/RenderState.h"
#include "palo/renderer/Renderer.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/Mat4.h"
#include "palo/runtime/VertexQuad.h"
#include "palo/scene/SceneGraphServices.h"
#include "runtime/ICoreAllocator.h"
#include "support/EglContext.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kQuadCount = 1000;

// A scene of 1,000 sprites of one texture: their quads, node transforms and commands.
class QuadScene {
public:
    QuadScene() {
        const uint8_t texels[16] = {255, 255, 255, 255, 255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255};
        mTexture = new palo2d::Texture2D();
        mTexture->initWithData(texels, sizeof(texels), palo2d::Texture2D::PixelFormat::RGBA8888, 2, 2,
                               palo2d::Size(2, 2));
        mState = palo2d::GLProgramState::getOrCreateWithGLProgramName(
            palo2d::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
        mState->retain();
        mQuads.resize(kQuadCount);
        mTransforms.resize(kQuadCount);
        for (int i = 0; i < kQuadCount; ++i) {
            palo2d::V3F_C4B_T2F_Quad& quad = mQuads[static_cast<size_t>(i)];
            quad.tl.vertices = palo2d::Vec3(0, 4, 0);
            quad.bl.vertices = palo2d::Vec3(0, 0, 0);
            quad.tr.vertices = palo2d::Vec3(4, 4, 0);
            quad.br.vertices = palo2d::Vec3(4, 0, 0);
            quad.tl.texCoords = {0, 0};
            quad.bl.texCoords = {0, 1};
            quad.tr.texCoords = {1, 0};
            quad.br.texCoords = {1, 1};
            quad.tl.colors = quad.bl.colors = quad.tr.colors = quad.br.colors = palo2d::Color4B(255, 255, 255, 255);
            palo2d::Mat4::createTranslation(static_cast<float>(i % 32) * 2.0f, static_cast<float>(i / 32) * 2.0f, 0.0f,
                                            &mTransforms[static_cast<size_t>(i)]);
            mCommands.push_back(std::make_unique<palo2d::QuadCommand>());
        }
        mRenderer.initGLView();
    }
    ~QuadScene() {
        mState->release();
        mTexture->release();
    }

    // One frame as the nodes and the renderer make it.
    void Frame(bool oneDrawEach) {
        mRenderer.clearDrawStats();
        for (int i = 0; i < kQuadCount; ++i) {
            palo2d::QuadCommand& command = *mCommands[static_cast<size_t>(i)];
            command.setSkipBatching(oneDrawEach);
            command.init(0.0f, mTexture, mState, palo2d::BlendFunc::ALPHA_PREMULTIPLIED, &mQuads[static_cast<size_t>(i)], 1,
                         mTransforms[static_cast<size_t>(i)], 0);
            mRenderer.addCommand(&command);
        }
        mRenderer.render();
        ::glFinish();
    }

    palo2d::Renderer mRenderer;

private:
    palo2d::Texture2D* mTexture = nullptr;
    palo2d::GLProgramState* mState = nullptr;
    std::vector<palo2d::V3F_C4B_T2F_Quad> mQuads;
    std::vector<palo2d::Mat4> mTransforms;
    std::vector<std::unique_ptr<palo2d::QuadCommand>> mCommands;
};

void DrawFrame(benchmark::State& state, bool oneDrawEach) {
    if (!PaloBench::StartContext(state)) return;
    QuadScene scene;
    scene.Frame(oneDrawEach);
    for (auto _ : state) scene.Frame(oneDrawEach);
    state.counters["draw_calls"] = static_cast<double>(scene.mRenderer.getDrawnBatches());
    state.counters["indices"] = static_cast<double>(scene.mRenderer.getDrawnVertices());
    state.SetItemsProcessed(state.iterations() * kQuadCount);
}

void ThousandQuadsBatched(benchmark::State& state) { DrawFrame(state, false); }
BENCHMARK(ThousandQuadsBatched)->Unit(benchmark::kMicrosecond);

void ThousandQuadsOneDrawEach(benchmark::State& state) { DrawFrame(state, true); }
BENCHMARK(ThousandQuadsOneDrawEach)->Unit(benchmark::kMicrosecond);

} // namespace
