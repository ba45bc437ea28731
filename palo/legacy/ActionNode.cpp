/*
 * Loads the key frames of one widget into five channels and turns them into engine actions.
 * Loading reads the frames and binds the widget; setting the unit time then builds one sequence
 * per channel and joins them in a spawn, which playing wraps in a fresh sequence and runs on the
 * widget. Seeking goes another way: it works straight from the frames and applies single actions
 * at a chosen progress, without the spawn. Frames stay in file order, and the searches and
 * durations count on ids rising along each channel.
 */
#include "palo/legacy/ActionNode.h"

#include "palo/legacy/ActionFrame.h"
#include "palo/legacy/ActionManagerEx.h"
#include "palo/runtime/Utils.h"
#include "palo/scene/BinaryJsonLoader.h"
#include "palo/scene/CompositeActions.h"
#include "palo/scene/JsonValueHelper.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/WidgetHelper.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace palostudio {

namespace {

using palo2d::ui::Widget;

// Absent text counts as 0, as does text that doesn't start with a number; "12.7" gives 12.
int32_t TextToInt(const char* text) { return text ? std::atoi(text) : 0; }
float TextToFloat(const char* text) { return static_cast<float>(palo2d::utils::atof(text)); }

// A null root, or one that isn't a widget, fails the cast and finds nothing.
Widget* FindTagged(palo2d::Ref* root, int32_t actionTag) {
    auto* widget = dynamic_cast<Widget*>(root);
    return widget ? palo2d::ui::WidgetHelper::findWidgetByActionTag(widget, actionTag) : nullptr;
}

// The step each frame takes: its id, ease and curve as current when it is made.
void Stamp(ActionFrame* frame, int32_t frameId, int32_t tweenType, const kelvstl::vector<float>& parameters) {
    frame->setFrameId(frameId);
    frame->setTweenType(tweenType);
    frame->setTweenParameters(parameters);
}

} // namespace

ActionNode* ActionNode::create() {
    auto* node = new (std::nothrow) ActionNode();
    if (node) node->autorelease();
    return node;
}

ActionNode::~ActionNode() {
    if (mAction) mAction->release();
    if (mActionSpawn) mActionSpawn->release();
    if (mTarget) mTarget->release();
    for (auto& channel : mFrameChannels) {
        for (ActionFrame* frame : channel) frame->release();
    }
}

// Appends without sorting, so callers must add frames in rising id order. The channel index isn't
// checked here and must be below kChannelCount.
void ActionNode::addFrame(int32_t channel, ActionFrame* frame) {
    if (!frame) return;
    frame->retain();
    mFrameChannels[channel].push_back(frame);
}

void ActionNode::setUnitTime(float unitTime) {
    // Step durations are fixed when the actions are built, so a new unit time takes effect only
    // through a rebuild.
    mUnitTime = unitTime;
    rebuildAction();
}

// Looks at the front frame of each channel alone, which is its lowest id as long as the ids rise.
// With a move channel over 5 to 20 and a fade channel over 0 to 10, the start is 0 and the end is
// 20.
int32_t ActionNode::getStartFrameIndex() const {
    int32_t first = 99999;
    bool any = false;
    for (const auto& channel : mFrameChannels) {
        if (channel.empty()) continue;
        any = true;
        if (channel.front()->getFrameId() < first) first = channel.front()->getFrameId();
    }
    // The flag tells a track without frames from one with them, so the search's starting number
    // isn't returned for an empty track.
    return any ? first : 0;
}

int32_t ActionNode::getEndFrameIndex() const {
    int32_t last = -1;
    bool any = false;
    for (const auto& channel : mFrameChannels) {
        if (channel.empty()) continue;
        any = true;
        if (channel.back()->getFrameId() > last) last = channel.back()->getFrameId();
    }
    return any ? last : 0;
}

// When the tag isn't found, the widget bound before stays bound.
void ActionNode::bindTarget(palo2d::Ref* root) {
    Widget* found = FindTagged(root, mActionTag);
    if (!found) return;
    // Retained before the old target is released, since both may be the same widget and this the
    // last reference to it.
    found->retain();
    if (mTarget) mTarget->release();
    mTarget = found;
}

palo2d::Node* ActionNode::getTargetNode() const { return dynamic_cast<palo2d::Node*>(mTarget); }

// Builds a sequence per channel from the gaps between neighbouring frames. The unit time and the
// target must be in place first; the actions reflect the frames as they are now, so frames added
// later need another rebuild.
palo2d::Spawn* ActionNode::rebuildAction() {
    if (!mTarget) return nullptr;
    kelvstl::vector<palo2d::FiniteTimeAction*> sequences;
    for (const auto& channel : mFrameChannels) {
        if (channel.empty()) continue;
        kelvstl::vector<palo2d::FiniteTimeAction*> steps;
        if (channel.size() == 1) {
            // A lone frame has no gap to cross, so it becomes a step of zero seconds that sets its
            // value at once.
            if (palo2d::ActionInterval* step = channel.front()->getAction(0.0f)) steps.push_back(step);
        } else {
            // The first frame gives no step: the channel starts from wherever the widget is.
            for (size_t k = 1; k < channel.size(); ++k) {
                // Widened to 64 bits so that the difference of two far-apart ids can't overflow.
                // Ids 10 and 25 at a unit time of 0.1 give a step of 1.5 seconds.
                const int64_t gap = static_cast<int64_t>(channel[k]->getFrameId()) - channel[k - 1]->getFrameId();
                if (palo2d::ActionInterval* step = channel[k]->getAction(static_cast<float>(gap) * mUnitTime)) steps.push_back(step);
            }
        }
        // Frames may yield no action; a channel left without steps adds no sequence to the spawn.
        if (steps.empty()) continue;
        if (palo2d::Sequence* sequence = palo2d::Sequence::create(steps)) sequences.push_back(sequence);
    }
    // The last played sequence wraps the old spawn, so it goes too. Until the next play(),
    // isDone() then answers true and stop() has nothing to stop.
    if (mAction) mAction->release();
    mAction = nullptr;
    if (mActionSpawn) mActionSpawn->release();
    mActionSpawn = sequences.empty() ? nullptr : palo2d::Spawn::create(sequences);
    if (mActionSpawn) mActionSpawn->retain();
    return mActionSpawn;
}

// Needs a bound target and a built spawn, otherwise it does nothing. Each call wraps the spawn in
// a new sequence, which is the handle that stop() and isDone() work with.
void ActionNode::play() {
    if (!mTarget || !mActionSpawn) return;
    if (mAction) mAction->release();
    mAction = palo2d::Sequence::create(mActionSpawn);
    if (mAction) mAction->retain();
    runOnTarget();
}

void ActionNode::runOnTarget() {
    palo2d::Node* node = getTargetNode();
    if (node && mAction) node->runAction(mAction);
}

// The reference to the action is kept, so isDone() goes on asking the stopped action.
void ActionNode::stop() {
    palo2d::Node* node = getTargetNode();
    if (node && mAction) node->stopAction(mAction);
}

// Also true before the first play(), when there is no action to wait for.
bool ActionNode::isDone() const { return !mAction || mAction->isDone(); }

// Applies one frame's action by hand at a progress from 0 to 1, so the pose is there at once and
// nothing is left running on the widget. A null source is passed on to the frame, which decides
// what it means.
void ActionNode::applyFramePair(float duration, float progress, ActionFrame* source, ActionFrame* destination) {
    palo2d::Node* node = getTargetNode();
    palo2d::ActionInterval* action = destination ? destination->getAction(duration, source) : nullptr;
    if (!node || !action) return;
    // Starting the action records the widget's present value as its starting point, so it must
    // come before the update.
    action->startWithTarget(node);
    action->update(progress);
}

// Each channel looks for the first frame at or after the time and poses the widget from it. Once
// the time lies past a channel's last frame, that channel changes neither the widget nor the
// result.
bool ActionNode::seekToTime(float time) {
    bool found = false;
    for (const auto& channel : mFrameChannels) {
        for (size_t k = 0; k < channel.size(); ++k) {
            const float at = static_cast<float>(channel[k]->getFrameId()) * mUnitTime;
            // An exact hit needs no blending: the frame is applied at full progress, where the
            // duration of one second has no bearing on the pose.
            if (at == time) {
                applyFramePair(1.0f, 1.0f, nullptr, channel[k]);
                found = true;
                break;
            }
            if (at > time) {
                // Before the first frame the widget takes that frame's value, but the result turns
                // false, even if an earlier channel had set it true.
                if (k == 0) {
                    applyFramePair(1.0f, 1.0f, nullptr, channel[0]);
                    found = false;
                } else {
                    ActionFrame* previous = channel[k - 1];
                    const float from = static_cast<float>(previous->getFrameId()) * mUnitTime;
                    const float span = static_cast<float>(channel[k]->getFrameId() - previous->getFrameId()) * mUnitTime;
                    // The earlier frame is applied in full first, because the blend starts from
                    // the widget's present value. With ids 10 and 20, a unit time of 0.1 and time
                    // 1.5, from and span are both 1.0: frame 10 is set, then frame 20 is applied
                    // at progress 0.5.
                    applyFramePair(span, 1.0f, nullptr, previous);
                    // Frames sharing an id (a damaged file) leave no span: the later one is the pose.
                    applyFramePair(span, span > 0.0f ? (time - from) / span : 1.0f, previous, channel[k]);
                    found = true;
                }
                break;
            }
        }
    }
    return found;
}

// One element can hold several properties and then adds a frame to each matching channel, all with
// the same id and ease. Missing properties add nothing, so channels can differ in length.
void ActionNode::loadFromJson(const Zazi::Json::JsonDomNode& object, palo2d::Ref* root) {
    if (!dynamic_cast<Widget*>(root)) return;
    const JsonValueHelper* json = JsonValueHelper::getInstance();
    mActionTag = json->getIntValue(object, "ActionTag", 0);
    // Looked up early just for the anchor correction; the lasting binding is made at the end.
    Widget* widget = FindTagged(root, mActionTag);
    // Files of editors before 1.6 placed the children of widgets from their parent's anchor.
    const bool fromParentAnchor = widget && !dynamic_cast<palo2d::ui::Layout*>(widget) && widget->getParent() &&
                                  ActionManagerEx::getInstance()->getStudioVersion() < 1600;
    const int32_t count = json->getArrayCount(object, "actionframelist", 0);
    for (int32_t i = 0; i < count; ++i) {
        const Zazi::Json::JsonDomNode& element = json->getArrayItem(object, "actionframelist", i);
        const int32_t frameId = json->getIntValue(element, "frameid", 0);
        const int32_t tweenType = json->getIntValue(element, "tweenType", 0);
        kelvstl::vector<float> parameters;
        const int32_t parameterCount = json->getArrayCount(element, "tweenParameter", 0);
        for (int32_t p = 0; p < parameterCount; ++p) parameters.push_back(json->getFloatFromArray(element, "tweenParameter", p, 0.0f));

        if (json->hasMember(element, "positionx")) {
            palo2d::Vec2 position(json->getFloatValue(element, "positionx", 0.0f), json->getFloatValue(element, "positiony", 0.0f));
            if (fromParentAnchor) {
                // With the parent's anchor at (50, 30), a stored position of (10, 20) becomes (60,
                // 50).
                const palo2d::Vec2& anchor = widget->getParent()->getAnchorPointInPoints();
                position = palo2d::Vec2(position.x + anchor.x, position.y + anchor.y);
            }
            if (ActionMoveFrame* frame = ActionMoveFrame::create()) {
                Stamp(frame, frameId, tweenType, parameters);
                frame->setPosition(position);
                addFrame(kChannelMove, frame);
            }
        }
        // The first key of a group decides whether a frame is made. If its partner is absent it
        // reads as 0, and the same goes for positions and colours.
        if (json->hasMember(element, "scalex")) {
            if (ActionScaleFrame* frame = ActionScaleFrame::create()) {
                Stamp(frame, frameId, tweenType, parameters);
                frame->setScaleX(json->getFloatValue(element, "scalex", 0.0f));
                frame->setScaleY(json->getFloatValue(element, "scaley", 0.0f));
                addFrame(kChannelScale, frame);
            }
        }
        if (json->hasMember(element, "rotation")) {
            if (ActionRotationFrame* frame = ActionRotationFrame::create()) {
                Stamp(frame, frameId, tweenType, parameters);
                frame->setRotation(json->getFloatValue(element, "rotation", 0.0f));
                addFrame(kChannelRotation, frame);
            }
        }
        if (json->hasMember(element, "opacity")) {
            if (ActionFadeFrame* frame = ActionFadeFrame::create()) {
                Stamp(frame, frameId, tweenType, parameters);
                frame->setOpacity(json->getIntValue(element, "opacity", 0));
                addFrame(kChannelFade, frame);
            }
        }
        if (json->hasMember(element, "colorr")) {
            if (ActionTintFrame* frame = ActionTintFrame::create()) {
                Stamp(frame, frameId, tweenType, parameters);
                frame->setColor(palo2d::Color3B(static_cast<uint8_t>(json->getIntValue(element, "colorr", 0)),
                                                static_cast<uint8_t>(json->getIntValue(element, "colorg", 0)),
                                                static_cast<uint8_t>(json->getIntValue(element, "colorb", 0))));
                addFrame(kChannelTint, frame);
            }
        }
    }
    // If no widget has the tag, the frames are still kept, but rebuildAction() returns null until
    // a target is bound.
    bindTarget(root);
}

// Reads keys in stored order and makes a frame as soon as the last key of its group arrives.
// Positions are taken as they stand, without the anchor correction of the JSON path.
void ActionNode::loadFromBinary(const BinaryJsonLoader* loader, const BinaryJsonNode* node, palo2d::Ref* root) {
    if (!loader || !node) return;
    const BinaryJsonNode* children = node->getChildArray(loader);
    const BinaryJsonNode* frameList = nullptr;
    // The frame list is only remembered here, so the tag may come before or after it.
    for (int i = 0; children && i < node->getChildCount(); ++i) {
        const char* key = children[i].getName(loader);
        if (!key) continue;
        if (!std::strcmp(key, "ActionTag")) mActionTag = TextToInt(children[i].getValue(loader));
        else if (!std::strcmp(key, "actionframelist")) frameList = &children[i];
    }
    // Values carried from key to key and from element to element, as the format writes only
    // what changes; a frame made before its element gave them uses these starting values.
    int32_t frameId = 0;
    int32_t tweenType = 0;
    float x = 0.0f;
    float scaleX = 1.0f;
    const BinaryJsonNode* elements = frameList ? frameList->getChildArray(loader) : nullptr;
    for (int e = 0; elements && e < frameList->getChildCount(); ++e) {
        // Curve values, green and blue start afresh with each element, unlike the values carried
        // above.
        kelvstl::vector<float> parameters;
        int32_t green = -1;
        int32_t blue = -1;
        const BinaryJsonNode& element = elements[e];
        const BinaryJsonNode* keys = element.getChildArray(loader);
        for (int k = 0; keys && k < element.getChildCount(); ++k) {
            const char* key = keys[k].getName(loader);
            const char* value = keys[k].getValue(loader);
            if (!key) continue;
            // Has to come before the value keys of its element: a frame is stamped with the id
            // current at that moment. The tween type and its parameters follow the same rule.
            if (!std::strcmp(key, "frameid")) {
                frameId = TextToInt(value);
            } else if (!std::strcmp(key, "tweenType")) {
                tweenType = TextToInt(value);
            } else if (!std::strcmp(key, "tweenParameter")) {
                const BinaryJsonNode* items = keys[k].getChildArray(loader);
                for (int p = 0; items && p < keys[k].getChildCount(); ++p) parameters.push_back(TextToFloat(items[p].getValue(loader)));
            } else if (!std::strcmp(key, "positionx")) {
                x = TextToFloat(value);
            } else if (!std::strcmp(key, "positiony")) {
                // The y key completes the pair. An element with just this key reuses the last x,
                // so x 40 followed later by y 15 alone gives (40, 15).
                if (ActionMoveFrame* frame = ActionMoveFrame::create()) {
                    Stamp(frame, frameId, tweenType, parameters);
                    frame->setPosition(palo2d::Vec2(x, TextToFloat(value)));
                    addFrame(kChannelMove, frame);
                }
            } else if (!std::strcmp(key, "scalex")) {
                scaleX = TextToFloat(value);
            } else if (!std::strcmp(key, "scaley")) {
                // Works like the position: scaley makes the frame with the last scalex read, or 1
                // if there was none.
                if (ActionScaleFrame* frame = ActionScaleFrame::create()) {
                    Stamp(frame, frameId, tweenType, parameters);
                    frame->setScaleX(scaleX);
                    frame->setScaleY(TextToFloat(value));
                    addFrame(kChannelScale, frame);
                }
            } else if (!std::strcmp(key, "rotation")) {
                if (ActionRotationFrame* frame = ActionRotationFrame::create()) {
                    Stamp(frame, frameId, tweenType, parameters);
                    frame->setRotation(TextToFloat(value));
                    addFrame(kChannelRotation, frame);
                }
            } else if (!std::strcmp(key, "opacity")) {
                if (ActionFadeFrame* frame = ActionFadeFrame::create()) {
                    Stamp(frame, frameId, tweenType, parameters);
                    frame->setOpacity(TextToInt(value));
                    addFrame(kChannelFade, frame);
                }
            } else if (!std::strcmp(key, "colorb")) {
                blue = TextToInt(value);
            } else if (!std::strcmp(key, "colorg")) {
                green = TextToInt(value);
            } else if (!std::strcmp(key, "colorr")) {
                // Red makes the frame, so green and blue count only if they come before it in the
                // element.
                if (ActionTintFrame* frame = ActionTintFrame::create()) {
                    Stamp(frame, frameId, tweenType, parameters);
                    // A component not given yet is -1, which its low byte makes full.
                    frame->setColor(palo2d::Color3B(static_cast<uint8_t>(TextToInt(value)), static_cast<uint8_t>(green),
                                                    static_cast<uint8_t>(blue)));
                    addFrame(kChannelTint, frame);
                }
            }
        }
    }
    // Reached without a frame list too, so a track with just a tag still gets its widget.
    bindTarget(root);
}

} // namespace palostudio
