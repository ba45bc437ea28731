#pragma once
// One track of a legacy UI animation: the key frames that animate one widget, found by its action
// tag under the root of its UI file, on five channels (position, scale, rotation, opacity,
// colour). The channels become one sequence each, run side by side; the track can run and stop
// that action on its widget, or pose the widget at any time on the track.
#include "palo/runtime/Ref.h"
#include "runtime/kelvstl/containers.h"

#include <array>
#include <cstdint>

namespace Zazi::Json {
class JsonDomNode;
}

namespace palo2d {
class Node;
class Sequence;
class Spawn;
} // namespace palo2d

namespace palostudio {

class ActionFrame;
class BinaryJsonLoader;
struct BinaryJsonNode;

class ActionNode : public palo2d::Ref {
public:
    enum Channel : int32_t { kChannelMove = 0, kChannelScale, kChannelRotation, kChannelFade, kChannelTint, kChannelCount };

    static ActionNode* create();
    ~ActionNode() override;

    // Poses the target at the time (seconds on the track); true when the last channel that had
    // frames around the time found one at or before it.
    virtual bool seekToTime(float time);
    virtual void play();
    virtual void stop();
    // Only a widget root is searched; without one nothing is read.
    virtual void loadFromJson(const Zazi::Json::JsonDomNode& object, palo2d::Ref* root);
    virtual void loadFromBinary(const BinaryJsonLoader* loader, const BinaryJsonNode* node, palo2d::Ref* root);
    virtual bool isDone() const;
    virtual palo2d::Node* getTargetNode() const;
    // The channels' sequences run side by side; null (and nothing changed) without a target.
    virtual palo2d::Spawn* rebuildAction();
    virtual void runOnTarget();
    virtual void bindTarget(palo2d::Ref* root);
    virtual void applyFramePair(float duration, float progress, ActionFrame* source, ActionFrame* destination);

    // Stores the step and builds the action again.
    void setUnitTime(float unitTime);
    float getUnitTime() const { return mUnitTime; }
    int32_t getActionTag() const { return mActionTag; }
    // The first and last frame ids over the channels that have frames; 0 without frames.
    int32_t getStartFrameIndex() const;
    int32_t getEndFrameIndex() const;
    const kelvstl::vector<ActionFrame*>& getFrames(int32_t channel) const { return mFrameChannels.at(channel); }
    palo2d::Spawn* getSpawn() const { return mActionSpawn; }

protected:
    ActionNode() = default;

private:
    // Takes one reference on the frame.
    void addFrame(int32_t channel, ActionFrame* frame);

    float mUnitTime = 0.1f;
    int32_t mActionTag = 0;
    // Retained.
    palo2d::Spawn* mActionSpawn = nullptr;
    // Retained: the action last run on the target.
    palo2d::Sequence* mAction = nullptr;
    // Retained.
    palo2d::Ref* mTarget = nullptr;
    // Each frame retained.
    std::array<kelvstl::vector<ActionFrame*>, kChannelCount> mFrameChannels;
};

} // namespace palostudio
