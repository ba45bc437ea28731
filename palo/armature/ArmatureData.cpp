/*
 * Implements the copying, subtracting and colour conversion of the armature records, and the
 * listing of movements. The central step is subtract, which turns two key frames into the change
 * between them, with skews optionally cut to the short way and extra turns added on top. The copy
 * methods build on one another: each derived one runs its base version first and takes its own
 * fields only if the source is of its kind.
 */
#include "palo/armature/ArmatureData.h"

#include <cmath>

namespace palostudio {

namespace {

constexpr double kArmaturePi = 3.14159265358979323846;
constexpr float kArmatureTwoPi = 6.2831855f;

// A skew change brought within minus pi to pi by whole turns. One turn added or taken once
// would leave a change beyond three pi outside the range, and the tween would spin the long way.
float ShortestSkewChange(float change) {
    // Written as a negated test so that a NaN also returns here unchanged.
    if (!(std::fabs(static_cast<double>(change)) > kArmaturePi)) return change;
    // A change of 10 is 1.59 turns, rounded to 2, and becomes about -2.57; a change of 7 loses one
    // turn and becomes about 0.72.
    const float turns = std::round(change / kArmatureTwoPi);
    return change - turns * kArmatureTwoPi;
}

// Channels come from files: a difference is taken in 64 bits and wraps rather than overflowing.
int32_t ChannelChange(int32_t from, int32_t to) {
    // From -2147483648 to 1 the difference is 2147483649, which wraps to -2147483647.
    return static_cast<int32_t>(static_cast<int64_t>(to) - static_cast<int64_t>(from));
}

} // namespace

void BaseData::copy(const BaseData* node) {
    x = node->x;
    y = node->y;
    zOrder = node->zOrder;
    scaleX = node->scaleX;
    scaleY = node->scaleY;
    skewX = node->skewX;
    skewY = node->skewY;
    tweenRotation = node->tweenRotation;
    useColor = node->useColor;
    r = node->r;
    g = node->g;
    b = node->b;
    a = node->a;
}

// The z order and tweenRotation of this record are left as they were.
void BaseData::subtract(BaseData* from, BaseData* to, bool limit) {
    x = to->x - from->x;
    y = to->y - from->y;
    scaleX = to->scaleX - from->scaleX;
    scaleY = to->scaleY - from->scaleY;
    skewX = to->skewX - from->skewX;
    skewY = to->skewY - from->skewY;
    // One side with colour is enough. This record's own flag counts too, so once set it stays set
    // through later calls.
    if (useColor || from->useColor || to->useColor) {
        a = ChannelChange(from->a, to->a);
        r = ChannelChange(from->r, to->r);
        g = ChannelChange(from->g, to->g);
        b = ChannelChange(from->b, to->b);
        useColor = true;
    } else {
        // The channels start at 255, which as a change would be wrong, so no colour change must be
        // written as 0.
        a = r = g = b = 0;
        useColor = false;
    }
    if (limit) {
        skewX = ShortestSkewChange(skewX);
        skewY = ShortestSkewChange(skewY);
    }
    // Must follow the limiting, which would take the whole turns out again. A tweenRotation of 1
    // adds about 6.28 to skewX and takes the same from skewY.
    if (to->tweenRotation != 0.0f) {
        const double turn = static_cast<double>(to->tweenRotation) * 2.0 * kArmaturePi;
        skewX = static_cast<float>(skewX + turn);
        skewY = static_cast<float>(skewY - turn);
    }
}

// Leaves useColor alone; a caller that wants the colour tweened sets it as well.
void BaseData::setColor(const palo2d::Color4B& color) {
    r = color.r;
    g = color.g;
    b = color.b;
    a = color.a;
}

palo2d::Color4B BaseData::getColor() {
    // A channel of 300 becomes 44, and -1 becomes 255.
    return palo2d::Color4B(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b),
                           static_cast<uint8_t>(a));
}

void DisplayData::copy(DisplayData* displayData) {
    displayName = displayData->displayName;
    displayType = displayData->displayType;
}

void SpriteDisplayData::copy(DisplayData* displayData) {
    DisplayData::copy(displayData);
    // A source of another kind leaves the present skin untouched.
    if (auto* sprite = dynamic_cast<SpriteDisplayData*>(displayData)) skinData.copy(&sprite->skinData);
}

void FrameData::copy(const BaseData* baseData) {
    BaseData::copy(baseData);
    const auto* frame = dynamic_cast<const FrameData*>(baseData);
    // A plain transform record has no timing to give, so this frame keeps its own.
    if (!frame) return;
    duration = frame->duration;
    displayIndex = frame->displayIndex;
    tweenEasing = frame->tweenEasing;
    easingParams = frame->easingParams;
    blendFunc = frame->blendFunc;
    tweenFrame = frame->tweenFrame;
}

void AnimationData::addMovement(MovementData* movData) {
    // The name must be set before this call, as it is the key. Adding "run" twice leaves one
    // movement but two names, and indexes into the name list count both.
    mMovements.insert(movData->name, movData);
    mMovementNames.push_back(movData->name);
}

} // namespace palostudio
