#pragma once
// The timeline's drawing tests over the scene graph's pbuffer fixture. The timeline tests that run
// before them in the same program use a director without GL, whose programs point at it after it
// is gone: the program caches are emptied first.
#include "palo/renderer/GLProgramCache.h"
#include "palo/renderer/GLProgramState.h"
#include "tests/palo/scene/SceneGlFixture.h"

namespace PaloTimelineTests {

class TimelineGlTest : public PaloSceneTests::SceneGlTest {
protected:
    static void SetUpTestSuite() {
        palo2d::GLProgramStateCache::destroyInstance();
        palo2d::GLProgramCache::destroyInstance();
        SceneGlTest::SetUpTestSuite();
    }
};

} // namespace PaloTimelineTests
