// A particle definition as a particle system reads it: the property list's bytes (XML or
// binary) become a system, with its texture carried inside when there is one, on a GL that only
// records; the system then runs a few frames, and every live particle must stay within the
// capacity with its quad written.
#include "graphics/PLDriverOpenGLES20.h"
#include "graphics/PaloGlEntryPoints.h"
#include "palo/renderer/RenderServices.h"
#include "palo/renderer/RenderState.h"
#include "palo/runtime/AutoreleasePool.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/PropertyList.h"
#include "palo/scene/ParticleSystemQuad.h"
#include "palo/scene/SceneGraphServices.h"
#include "tests/support/RecordingGl.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TestSupport::RecordingGl* gl = nullptr;
    static const bool started = [] {
        palo2d::SceneGraphServices::install();
        palo2d::RenderServices::install();
        gl = new TestSupport::RecordingGl();
        Zazi::palo2dx::InstallDriver(new Zazi::palo2dx::PLDriverOpenGLES20(gl));
        palo2d::RenderState::initialize();
        return palo2d::DisplayLinkDirector::getInstance() != nullptr;
    }();
    if (!started) return 0;
    gl->mLog.mCalls.clear();

    palo2d::Value root;
    if (!palo2d::ReadPropertyList(data, size, &root) || root.getType() != palo2d::Value::Type::MAP) return 0;
    std::srand(static_cast<unsigned>(size));
    palo2d::ParticleSystemQuad* system = palo2d::ParticleSystemQuad::createWithTotalParticles(0);
    if (system && system->initWithDictionary(root.asValueMap(), "")) {
        if (system->getTotalParticles() > palo2d::ParticleSystem::kMaxParticles) std::abort();
        for (const float dt : {0.0f, 0.016f, 0.25f, 1.0f}) {
            system->update(dt);
            if (system->getParticleCount() < 0 || system->getParticleCount() > system->getTotalParticles()) std::abort();
        }
    }
    palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
