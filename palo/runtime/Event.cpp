/*
 * Builds touch events with list room reserved up front, and acceleration events around a sample.
 */
#include "palo/runtime/Event.h"

namespace palo2d {

EventTouch::EventTouch() : Event(Type::TOUCH) { mTouches.reserve(MAX_TOUCHES); }

EventAcceleration::EventAcceleration(const Acceleration& sample) : Event(Type::ACCELERATION), mAcceleration(sample) {}

} // namespace palo2d
