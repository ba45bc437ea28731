#pragma once
// A command drawn by a callable its owner supplies: nodes that issue their own GL calls queue
// one and the renderer calls it in its turn, after flushing what it had batched before it.
#include "palo/renderer/RenderCommand.h"

#include <functional>

namespace palo2d {

class CustomCommand : public RenderCommand {
public:
    CustomCommand();
    ~CustomCommand() override = default;

    // The base initialisation: global order, and the 3D flag and depth from the flags.
    void init(float globalOrder, const Mat4& modelView, uint32_t flags);
    // The global order alone; the 3D flag and depth stay.
    void setDrawOrder(float globalOrder) { mGlobalOrder = globalOrder; }
    // Calls func when it is set.
    void execute();

    // Set by the owner, usually once, to its own drawing operation.
    std::function<void()> func;
};

} // namespace palo2d
