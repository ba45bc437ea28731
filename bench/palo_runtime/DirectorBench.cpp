// The director's frame with an empty scene on the recording fakes (which log nothing here), beside
// the same bridge calls, scheduler step and pool clear made directly: the difference is what the
// director itself costs per frame, to be read against a 16.7 ms frame. And one touch dispatched to
// 100 listeners, at fixed priorities and on 100 nodes of the scene, beside the same 100
// callbacks called straight from a vector.
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/GLView.h"
#include "palo/runtime/Scheduler.h"
#include "palo/runtime/Touch.h"
#include "support/UiEngineDoubles.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// The fakes without a log, installed for one benchmark; the director is purged at the end.
struct QuietEngine {
    QuietEngine() {
        palo2d::SceneGraphBridge::install(&sceneGraph);
        palo2d::RenderBridge::install(&renderer);
        director = palo2d::Director::getInstance();
        if (!director) return;
        palo2d::GLViewImpl* view = palo2d::GLViewImpl::create("bench");
        view->setFrameSize(640.0f, 960.0f);
        director->setOpenGLView(view);
        view->setDesignResolutionSize(320.0f, 480.0f, palo2d::ResolutionPolicy::SHOW_ALL);
        scene.mCameras = {&camera};
        director->runWithScene(scene.AsScene());
        director->mainLoop();
    }
    ~QuietEngine() {
        palo2d::Director::purgeDirector();
        palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
        palo2d::SceneGraphBridge::install(nullptr);
        palo2d::RenderBridge::install(nullptr);
    }

    TestSupport::FakeNode scene{"scene"};
    TestSupport::FakeNode camera{"camera"};
    std::vector<std::unique_ptr<TestSupport::FakeNode>> nodes;
    TestSupport::RecordingSceneGraph sceneGraph{nullptr};
    TestSupport::RecordingRenderer renderer{nullptr};
    palo2d::DisplayLinkDirector* director = nullptr;
};

void DirectorFrameWithAnEmptyScene(benchmark::State& state) {
    QuietEngine engine;
    if (!engine.director) {
        state.SkipWithError("the director did not start");
        return;
    }
    for (auto _ : state) engine.director->mainLoop();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(DirectorFrameWithAnEmptyScene);

// The floor: the calls a frame makes of the services, without the director around them. With
// the argument 1 the loop also reads the clock once and takes the frame's delta from it, as
// every frame must (on a virtual machine the clock read is a fifth of the director's frame).
void FrameCallsMadeDirectly(benchmark::State& state) {
    QuietEngine engine;
    if (!engine.director) {
        state.SkipWithError("the director did not start");
        return;
    }
    palo2d::Scheduler* scheduler = engine.director->getScheduler();
    palo2d::Renderer* renderer = engine.director->getRenderer();
    palo2d::RenderBridge* bridge = palo2d::RenderBridge::get();
    const bool readsClock = state.range(0) != 0;
    int64_t last = palo2d::Director::now();
    for (auto _ : state) {
        float delta = 1.0f / 60.0f;
        if (readsClock) {
            const int64_t current = palo2d::Director::now();
            delta = static_cast<float>(current - last) / 1000000.0f;
            last = current;
        }
        scheduler->update(delta);
        bridge->clear(renderer);
        bridge->clearAllFBOs();
        bridge->resetFrameCounters(renderer);
        engine.sceneGraph.renderScene(engine.scene.AsScene(), renderer, palo2d::Mat4::IDENTITY, nullptr);
        bridge->render(renderer);
        palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(FrameCallsMadeDirectly)->Arg(0)->Arg(1);

constexpr int kListeners = 100;

// Range 0: listeners at fixed priorities 1 to 100; range 1: on 100 nodes of the running scene.
void DispatchOneTouchToAHundredListeners(benchmark::State& state) {
    QuietEngine engine;
    if (!engine.director) {
        state.SkipWithError("the director did not start");
        return;
    }
    palo2d::EventDispatcher* dispatcher = engine.director->getEventDispatcher();
    int heard = 0;
    for (int i = 0; i < kListeners; ++i) {
        auto* listener = palo2d::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [&heard](palo2d::Touch*, palo2d::Event*) {
            ++heard;
            return false;
        };
        if (state.range(0) == 0) {
            dispatcher->addEventListenerWithFixedPriority(listener, i + 1);
        } else {
            engine.nodes.push_back(std::make_unique<TestSupport::FakeNode>("node"));
            engine.nodes.back()->mLocalZ = i % 7;
            engine.scene.AddChild(engine.nodes.back().get());
            dispatcher->addEventListenerWithSceneGraphPriority(listener, engine.nodes.back()->AsNode());
        }
    }
    palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
    auto* touch = new palo2d::Touch();
    touch->setTouchInfo(0, 10.0f, 10.0f);
    palo2d::EventTouch event;
    event.setEventCode(palo2d::EventTouch::EventCode::BEGAN);
    event.addTouch(touch);
    for (auto _ : state) dispatcher->dispatchEvent(&event);
    if (heard != kListeners * static_cast<int>(state.iterations())) state.SkipWithError("a listener was not called");
    touch->release();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kListeners);
}
BENCHMARK(DispatchOneTouchToAHundredListeners)->Arg(0)->Arg(1);

// The peer: the same callbacks straight from a vector.
void CallAHundredCallbacksDirectly(benchmark::State& state) {
    int heard = 0;
    std::vector<std::function<bool(palo2d::Touch*, palo2d::Event*)>> callbacks;
    for (int i = 0; i < kListeners; ++i) {
        callbacks.emplace_back([&heard](palo2d::Touch*, palo2d::Event*) {
            ++heard;
            return false;
        });
    }
    auto* touch = new palo2d::Touch();
    palo2d::EventTouch event;
    for (auto _ : state) {
        for (auto& callback : callbacks) {
            if (callback(touch, &event)) break;
        }
        benchmark::DoNotOptimize(heard);
    }
    touch->release();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kListeners);
}
BENCHMARK(CallAHundredCallbacksDirectly);

} // namespace
