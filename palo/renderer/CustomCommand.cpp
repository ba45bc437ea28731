/*
 * Tags a render command with its type and runs its owner's callable.
 */
#include "palo/renderer/CustomCommand.h"

namespace palo2d {

CustomCommand::CustomCommand() { mType = Type::CUSTOM_COMMAND; }

void CustomCommand::init(float globalOrder, const Mat4& modelView, uint32_t flags) {
    RenderCommand::init(globalOrder, modelView, flags);
}

void CustomCommand::execute() {
    // Calling an empty std::function would throw.
    if (func) func();
}

} // namespace palo2d
