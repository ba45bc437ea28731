// The one GL ES 2.0 context the UI-engine benchmarks share: the driver over the surfaceless
// context, the scene graph's and the rendering's bridges, the director with an orthographic
// projection over a 64 x 64 surface and its renderer's GL view. Made once for the whole program,
// as every benchmark of it draws on the same driver.
#pragma once

#include "graphics/OpenGLES20.h"
#include "graphics/PLDriverOpenGLES20.h"
#include "graphics/PaloGlEntryPoints.h"
#include "palo/renderer/RenderServices.h"
#include "palo/renderer/RenderState.h"
#include "palo/renderer/Renderer.h"
#include "palo/runtime/Configuration.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/Mat4.h"
#include "palo/scene/SceneGraphServices.h"
#include "runtime/ICoreAllocator.h"
#include "support/EglContext.h"

#include <benchmark/benchmark.h>

namespace PaloBench {

// False, with the benchmark skipped, when the machine has no GL ES 2.0 context.
inline bool StartContext(benchmark::State& state) {
    static const bool ready = [] {
        if (!TestSupport::EglContext::Shared().IsReady()) return false;
        auto* gl = new Zazi::Graphics::OpenGLES20(Zazi::Allocator::GetDefaultAllocator(), 0);
        Zazi::palo2dx::InstallDriver(new Zazi::palo2dx::PLDriverOpenGLES20(gl));
        // The programs read their matrices from the director, which starts with these bridges.
        palo2d::SceneGraphServices::install();
        palo2d::RenderServices::install();
        palo2d::RenderState::initialize();
        palo2d::Configuration::getInstance()->gatherGPUInfo();
        palo2d::DisplayLinkDirector* director = palo2d::DisplayLinkDirector::getInstance();
        palo2d::Mat4 projection;
        palo2d::Mat4::createOrthographicOffCenter(0, 64, 0, 64, -1024, 1024, &projection);
        director->loadMatrix(palo2d::Director::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, projection);
        director->getRenderer()->initGLView();
        return true;
    }();
    if (!ready) state.SkipWithError("no GL ES 2.0 context");
    return ready;
}

} // namespace PaloBench
