// A frame of 5,000 live particles on the surfaceless GL ES 2.0 context: one system's update (the
// gravity-mode simulation and the writing of its quads) and its draw through the renderer (one
// quad command), the same 5,000 as ten systems of 500, and as the peer the same arithmetic in a
// plain loop over plain arrays with the quads drawn by hand in one indexed draw call. Each
// iteration is one frame of 1/60 s, finished with glFinish.
#include "PaloBenchContext.h"
#include "graphics/OpenGLES20.h"
#include "graphics/PLDriverOpenGLES20.h"
#include "graphics/PaloGlEntryPoints.h"
#include "palo/renderer/GLProgram.h"
#include "palo/renderer/GLProgramCache.h"
#include "palo/renderer/GLStateFunctions.h"
#include "palo/renderer/PLTexture2D.h"
#include "palo/renderer/RenderServices.h"
#include "palo/renderer/Renderer.h"
#include "palo/runtime/AutoreleasePool.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/Mat4.h"
#include "palo/runtime/VertexQuad.h"
#include "palo/scene/ParticleSystemQuad.h"
#include "palo/scene/SceneGraphServices.h"
#include "runtime/ICoreAllocator.h"
#include "support/EglContext.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Measures one simulated and drawn frame of a fixed particle count, through the engine's particle
// systems and through a handwritten loop. RunSystems builds its systems with Fountain, then
// updates, visits and renders them in each iteration; PlainLoopAndOneDraw repeats the arithmetic
// on arrays and issues the draw itself. Both begin with PaloBench::StartContext, which has to
// succeed before a texture or program is made, and both draw with the texture from DotTexture. The
// constants in the plain loop mirror the settings in Fountain, so a change to one needs the same
// change in the other.
constexpr int kParticles = 5000;
constexpr float kFrame = 1.0f / 60;

// Made on the first call and kept for the rest of the program, so that call must come after the
// context has started.
palo2d::Texture2D* DotTexture() {
    static palo2d::Texture2D* const dot = [] {
        std::vector<uint8_t> pixels(8 * 8 * 4, 255);
        auto* texture = new palo2d::Texture2D();
        texture->initWithData(pixels.data(), ssize_t(pixels.size()), palo2d::Texture2D::PixelFormat::RGBA8888, 8, 8,
                              palo2d::Size(8, 8));
        return texture;
    }();
    return dot;
}

// A fountain at the surface's centre whose particles live long enough to stay for the whole run,
// pulled back toward the emitter so that they stay near it; every particle is born at once.
palo2d::ParticleSystemQuad* Fountain(int count) {
    palo2d::ParticleSystemQuad* system = palo2d::ParticleSystemQuad::createWithTotalParticles(count);
    system->setTexture(DotTexture());
    system->setDuration(palo2d::ParticleSystem::DURATION_INFINITY);
    system->setLife(1e6f);
    system->setAngle(90);
    system->setAngleVar(180);
    system->setSpeed(20);
    system->setSpeedVar(10);
    system->setRadialAccel(-30);
    system->setTangentialAccel(10);
    system->setPosVar(palo2d::Vec2(10, 10));
    system->setStartSize(3);
    system->setEndSize(palo2d::ParticleSystem::START_SIZE_EQUAL_TO_END_SIZE);
    system->setStartColor(palo2d::Color4F(1, 0.5f, 0.2f, 1));
    system->setEndColor(palo2d::Color4F(1, 0.5f, 0.2f, 0.5f));
    system->setPositionType(palo2d::ParticleSystem::PositionType::GROUPED);
    system->setPosition(palo2d::Vec2(32, 32));
    // The rate times the step is 1e9 * 1e-5 = 10,000 births, above the largest count asked for.
    // This comes after the other settings so that the particles are born with them, and the rate
    // then drops to 0 so that later updates add none.
    system->setEmissionRate(1e9f);
    system->update(1e-5f);  // room for 10,000: every slot fills
    system->setEmissionRate(0);
    return system;
}

// Splits kParticles evenly over the given number of systems under one root. The number must divide
// kParticles exactly: 3 would give 3 * 1666 = 4998 particles and fail the check after the loop.
void RunSystems(benchmark::State& state, int systems) {
    if (!PaloBench::StartContext(state)) return;
    std::srand(11);
    palo2d::Node* root = palo2d::Node::create();
    root->retain();
    std::vector<palo2d::ParticleSystemQuad*> all;
    for (int i = 0; i < systems; ++i) {
        all.push_back(Fountain(kParticles / systems));
        root->addChild(all.back());
    }
    // Drops the pool's references only now that root is retained and holds the systems as
    // children. The vector keeps plain pointers, valid until root is released at the end.
    palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
    palo2d::Renderer* renderer = palo2d::DisplayLinkDirector::getInstance()->getRenderer();
    size_t drawCalls = 0;
    int live = 0;
    for (auto _ : state) {
        renderer->clearDrawStats();
        live = 0;
        for (palo2d::ParticleSystemQuad* system : all) {
            system->update(kFrame);
            live += system->getParticleCount();
        }
        Zazi::palo2dx::glClear(GL_COLOR_BUFFER_BIT);
        root->visit(renderer, palo2d::Mat4(), 0);
        renderer->render();
        ::glFinish();
        drawCalls = renderer->getDrawnBatches();
    }
    // A frame with fewer particles would cost less and not compare with the other rows, so the
    // last frame's count is checked.
    if (live != kParticles) state.SkipWithError("particles died");
    state.counters["draw_calls"] = static_cast<double>(drawCalls);
    state.counters["particles"] = live;
    root->release();
}

void OneSystemOf5000(benchmark::State& state) { RunSystems(state, 1); }
BENCHMARK(OneSystemOf5000)->Unit(benchmark::kMicrosecond);

void TenSystemsOf500(benchmark::State& state) { RunSystems(state, 10); }
BENCHMARK(TenSystemsOf500)->Unit(benchmark::kMicrosecond);

// The peer: the same gravity-mode step over plain arrays, quads written in the same way and
// drawn by hand with one glDrawElements.
void PlainLoopAndOneDraw(benchmark::State& state) {
    if (!PaloBench::StartContext(state)) return;
    std::vector<float> x(kParticles), y(kParticles), dx(kParticles), dy(kParticles), size(kParticles, 3.0f);
    std::vector<float> r(kParticles, 1.0f), g(kParticles, 0.5f), b(kParticles, 0.2f), a(kParticles, 1.0f);
    std::vector<float> rot(kParticles, 0.0f), ttl(kParticles, 1e6f);
    for (int i = 0; i < kParticles; ++i) {
        // Positions are offsets from the emitter, x from -10 to 9 and y from -8 to 8. Particle 110
        // starts exactly at (0, 0), where no radial direction exists.
        x[i] = static_cast<float>(i % 20) - 10, y[i] = static_cast<float>(i % 17) - 8;
        dx[i] = static_cast<float>(i % 7) - 3, dy[i] = static_cast<float>(i % 5) - 2;
    }
    std::vector<palo2d::V3F_C4B_T2F_Quad> quads(kParticles);
    std::vector<GLushort> indices(static_cast<size_t>(kParticles) * 6);
    for (int i = 0; i < kParticles; ++i) {
        const GLushort q[6] = {0, 1, 2, 3, 2, 1};
        // Two triangles share vertices 1 and 2 of each quad; quad 1 gets 4, 5, 6, 7, 6, 5. The
        // largest index is 4999 * 4 + 3 = 19,999, so the mask changes nothing at this count.
        for (int k = 0; k < 6; ++k) indices[i * 6 + k] = static_cast<GLushort>((i * 4 + q[k]) & 0xFFFF);
        quads[i].tl.texCoords = {0, 1}, quads[i].bl.texCoords = {0, 0};
        quads[i].tr.texCoords = {1, 1}, quads[i].br.texCoords = {1, 0};
    }
    palo2d::GLProgram* program = palo2d::GLProgramCache::getInstance()->getGLProgram("ShaderPositionTextureColor_noMVP");
    // Stands for the emitter position of Fountain; its translation is added to each particle on
    // the CPU below.
    palo2d::Mat4 place;
    palo2d::Mat4::createTranslation(32, 32, 0, &place);
    const palo2d::Mat4& projection =
        palo2d::DisplayLinkDirector::getInstance()->getMatrix(palo2d::Director::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    for (auto _ : state) {
        for (int i = 0; i < kParticles; ++i) ttl[i] -= kFrame;
        for (int i = 0; i < kParticles; ++i) {
            float rx = 0, ry = 0;
            const float len = std::sqrt(x[i] * x[i] + y[i] * y[i]);
            // Leaves the direction at zero for a particle on the emitter, avoiding a division by
            // zero that would turn its position into NaN for good.
            if (len > 2e-37f) rx = x[i] / len, ry = y[i] / len;
            // The tangent is the radial direction turned by 90 degrees. At offset (5, 0) the
            // acceleration is (-30, 10). Velocity is advanced first, and the position then moves
            // by the new velocity.
            const float tx = -ry * 10, ty = rx * 10;
            dx[i] += (rx * -30 + tx) * kFrame;
            dy[i] += (ry * -30 + ty) * kFrame;
            x[i] += dx[i] * kFrame;
            y[i] += dy[i] * kFrame;
        }
        // Matches the end colour in Fountain: alpha falls by 0.5 over a life of 1e6 seconds.
        for (int i = 0; i < kParticles; ++i) a[i] -= 0.5f / 1e6f * kFrame;
        for (int i = 0; i < kParticles; ++i) {
            const float half = size[i] / 2, phi = -rot[i] * 0.017453292f;
            const float c = std::cos(phi), s = std::sin(phi);
            const float px = place.m[12] + x[i], py = place.m[13] + y[i];
            // Rotates the corner offsets about the centre. With rot 0 and size 3, a particle at
            // offset (0, 0) has its centre at (32, 32), bottom left at (30.5, 30.5) and top right
            // at (33.5, 33.5).
            quads[i].bl.vertices = {px - half * c + half * s, py - half * s - half * c, 0};
            quads[i].br.vertices = {px + half * c + half * s, py + half * s - half * c, 0};
            quads[i].tr.vertices = {px + half * c - half * s, py + half * s + half * c, 0};
            quads[i].tl.vertices = {px - half * c - half * s, py - half * s + half * c, 0};
            const palo2d::Color4B colour(uint8_t(r[i] * 255), uint8_t(g[i] * 255), uint8_t(b[i] * 255), uint8_t(a[i] * 255));
            quads[i].tl.colors = quads[i].bl.colors = quads[i].tr.colors = quads[i].br.colors = colour;
        }
        Zazi::palo2dx::glClear(GL_COLOR_BUFFER_BIT);
        program->use();
        program->setBuiltinUniforms(palo2d::Mat4());
        (void)projection;
        palo2d::GL::bindTexture2D(DotTexture()->getName());
        palo2d::GL::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        palo2d::GL::enableVertexAttribs(palo2d::GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
        const auto* base = reinterpret_cast<const uint8_t*>(quads.data());
        // A vertex takes 24 bytes: 12 of position, 4 of colour, 8 of texture coordinates. The
        // pointers are addresses in client memory, which GL reads as such only while no array
        // buffer is bound, and quads must stay in place until the draw call has read them.
        Zazi::palo2dx::glVertexAttribPointer(palo2d::GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, 24, base);
        Zazi::palo2dx::glVertexAttribPointer(palo2d::GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, 24,
                                             base + 12);
        Zazi::palo2dx::glVertexAttribPointer(palo2d::GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, 24,
                                             base + 16);
        // 5,000 quads are 20,000 vertices: within the reach of 16-bit indices.
        Zazi::palo2dx::glDrawElements(GL_TRIANGLES, kParticles * 6, GL_UNSIGNED_SHORT, indices.data());
        ::glFinish();
    }
    state.counters["draw_calls"] = 1;
    state.counters["particles"] = kParticles;
}
BENCHMARK(PlainLoopAndOneDraw)->Unit(benchmark::kMicrosecond);

} // namespace
