// The UI engine's programs on the surfaceless GL ES 2.0 context: the cost of building the 34
// built-in programs at the first use of the cache, and a draw's state apply with unchanged values
// (the value cache keeps them from GL) beside the same uploads made every time.
#include "PaloBenchContext.h"
#include "graphics/OpenGLES20.h"
#include "graphics/PLDriverOpenGLES20.h"
#include "graphics/PaloGlEntryPoints.h"
#include "palo/renderer/GLProgram.h"
#include "palo/renderer/GLProgramCache.h"
#include "palo/renderer/GLProgramState.h"
#include "palo/renderer/RenderServices.h"
#include "palo/runtime/AutoreleasePool.h"
#include "palo/runtime/Mat4.h"
#include "palo/runtime/Vec4.h"
#include "palo/scene/SceneGraphServices.h"
#include "runtime/ICoreAllocator.h"
#include "support/EglContext.h"

#include <benchmark/benchmark.h>

namespace {

void BuildBuiltinPrograms(benchmark::State& state) {
    if (!PaloBench::StartContext(state)) return;
    for (auto _ : state) {
        palo2d::GLProgramCache::destroyInstance();
        benchmark::DoNotOptimize(palo2d::GLProgramCache::getInstance());
    }
}
BENCHMARK(BuildBuiltinPrograms)->Unit(benchmark::kMillisecond)->Iterations(5);

// A label's state: the model-view-projection matrix and the text colour.
palo2d::GLProgramState* LabelState() {
    palo2d::GLProgram* program = palo2d::GLProgramCache::getInstance()->getGLProgram("ShaderLabelNormal");
    palo2d::GLProgramState* state = palo2d::GLProgramState::create(program);
    state->retain();
    palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
    state->setUniformVec4("u_textColor", palo2d::Vec4(1.0f, 0.5f, 0.25f, 1.0f));
    return state;
}

void ApplyUnchangedState(benchmark::State& state) {
    if (!PaloBench::StartContext(state)) return;
    palo2d::GLProgramState* label = LabelState();
    palo2d::Mat4 modelView;
    palo2d::Mat4::createTranslation(10.0f, 20.0f, 0.0f, &modelView);
    for (auto _ : state) label->apply(modelView);
    label->release();
}
BENCHMARK(ApplyUnchangedState);

// The peer: what the apply would send without the value cache.
void ApplyUploadingEveryTime(benchmark::State& state) {
    if (!PaloBench::StartContext(state)) return;
    palo2d::GLProgramState* label = LabelState();
    palo2d::GLProgram* program = label->getGLProgram();
    const int32_t mvp = program->getBuiltinUniformLocation(palo2d::GLProgram::UNIFORM_MVP_MATRIX);
    const int32_t colour = program->getUniform("u_textColor")->location;
    palo2d::Mat4 modelView;
    palo2d::Mat4::createTranslation(10.0f, 20.0f, 0.0f, &modelView);
    for (auto _ : state) {
        program->use();
        palo2d::Mat4 product;
        palo2d::Mat4::multiply(palo2d::Mat4::IDENTITY, modelView, &product);
        Zazi::palo2dx::glUniformMatrix4fv(mvp, 1, GL_FALSE, product.m);
        Zazi::palo2dx::glUniform4f(colour, 1.0f, 0.5f, 0.25f, 1.0f);
    }
    label->release();
}
BENCHMARK(ApplyUploadingEveryTime);

} // namespace
