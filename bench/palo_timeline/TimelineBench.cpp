// The timeline's costs: a seek into a timeline of 10,000 key frames (a binary search, then the
// frame applied), an advance of one frame at a time through the same timeline (each step continues
// from the span it is in), and the clone the timeline cache hands out for every request, of an
// action with 200 timelines of 10 key frames each.
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/RenderBridge.h"
#include "palo/scene/Node.h"
#include "palo/scene/SceneGraphServices.h"
#include "palo/timeline/ActionTimeline.h"
#include "palo/timeline/Frame.h"
#include "palo/timeline/Timeline.h"
#include "support/UiEngineDoubles.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

using palostudio::timeline::ActionTimeline;
using palostudio::timeline::PositionFrame;
using palostudio::timeline::Timeline;

constexpr uint32_t kKeyFrames = 10000;
constexpr uint32_t kSpan = 3;

void StartTimelineDirector() {
    static TestSupport::RecordingRenderer renderer(nullptr);
    static const bool started = [] {
        palo2d::SceneGraphServices::install();
        palo2d::RenderBridge::install(&renderer);
        return palo2d::Director::getInstance() != nullptr;
    }();
    (void)started;
}

// Position key frames every kSpan frames, bound to a node; retained for the benchmark's run.
Timeline* LongTimeline(uint32_t keyFrames, palo2d::Node* node) {
    Timeline* timeline = Timeline::create();
    timeline->retain();
    for (uint32_t i = 0; i < keyFrames; ++i) {
        PositionFrame* frame = PositionFrame::create();
        frame->setFrameIndex(i * kSpan);
        frame->setPosition(palo2d::Vec2(static_cast<float>(i), static_cast<float>(i % 7)));
        timeline->addFrame(frame);
    }
    timeline->setNode(node);
    return timeline;
}

void BM_SeekInTenThousandKeyFrames(benchmark::State& state) {
    StartTimelineDirector();
    palo2d::Node* node = palo2d::Node::create();
    node->retain();
    Timeline* timeline = LongTimeline(kKeyFrames, node);
    uint32_t frame = 0;
    for (auto _ : state) {
        // Strides that land in a different span every time.
        frame = (frame + 7919) % (kKeyFrames * kSpan);
        timeline->gotoFrame(frame);
        benchmark::DoNotOptimize(node->getPosition());
    }
    timeline->release();
    node->release();
}
BENCHMARK(BM_SeekInTenThousandKeyFrames);

void BM_AdvanceThroughTenThousandKeyFrames(benchmark::State& state) {
    StartTimelineDirector();
    palo2d::Node* node = palo2d::Node::create();
    node->retain();
    Timeline* timeline = LongTimeline(kKeyFrames, node);
    uint32_t frame = 0;
    timeline->gotoFrame(0);
    for (auto _ : state) {
        frame = frame + 1 < kKeyFrames * kSpan ? frame + 1 : 0;
        if (frame == 0) {
            timeline->gotoFrame(0);
        } else {
            timeline->stepToFrame(frame);
        }
        benchmark::DoNotOptimize(node->getPosition());
    }
    timeline->release();
    node->release();
}
BENCHMARK(BM_AdvanceThroughTenThousandKeyFrames);

void BM_CloneOfTwoHundredTimelines(benchmark::State& state) {
    StartTimelineDirector();
    ActionTimeline* prototype = ActionTimeline::create();
    prototype->retain();
    prototype->setDuration(30);
    for (int32_t tag = 0; tag < 200; ++tag) {
        Timeline* timeline = Timeline::create();
        timeline->setActionTag(tag);
        for (uint32_t i = 0; i < 10; ++i) {
            PositionFrame* frame = PositionFrame::create();
            frame->setFrameIndex(i * kSpan);
            timeline->addFrame(frame);
        }
        prototype->addTimeline(timeline);
    }
    for (auto _ : state) {
        ActionTimeline* clone = prototype->clone();
        clone->retain();
        benchmark::DoNotOptimize(clone->getTimelines().size());
        clone->release();
    }
    prototype->release();
}
BENCHMARK(BM_CloneOfTwoHundredTimelines);

} // namespace
