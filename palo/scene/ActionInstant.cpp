/*
 * Builds autoreleased actions that run a callback or do nothing at all; clone and reverse make
 * fresh objects through create, and a failed allocation gives null.
 */
#include "palo/scene/ActionInstant.h"

#include <new>

namespace palo2d {

CallFunc* CallFunc::create(const std::function<void()>& function) {
    auto* action = new (std::nothrow) CallFunc();
    if (!action) return nullptr;
    // Stores a copy, so the caller's function object may go away; each clone copies it again.
    action->mFunction = function;
    action->autorelease();
    return action;
}

CallFunc* CallFunc::clone() const { return create(mFunction); }

CallFunc* CallFunc::reverse() const { return create(mFunction); }

void CallFunc::update(float /*t*/) { execute(); }

void CallFunc::execute() {
    // Calling an empty std::function would throw.
    if (mFunction) mFunction();
}

ExtraAction* ExtraAction::create() {
    auto* action = new (std::nothrow) ExtraAction();
    if (!action) return nullptr;
    action->autorelease();
    return action;
}

ExtraAction* ExtraAction::clone() const { return create(); }

ExtraAction* ExtraAction::reverse() const { return create(); }

void ExtraAction::step(float /*dt*/) {}

void ExtraAction::update(float /*t*/) {}

} // namespace palo2d
