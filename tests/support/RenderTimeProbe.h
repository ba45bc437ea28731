#pragma once
// A UI-engine node whose draw queues a command that runs a check when the renderer reaches it:
// what the nodes drawn before it left in the frame buffer, before those after it draw.
#include "palo/renderer/CustomCommand.h"
#include "palo/renderer/Renderer.h"
#include "palo/scene/Node.h"

#include <functional>
#include <utility>

namespace TestSupport {

class RenderTimeProbe : public palo2d::Node {
public:
    static RenderTimeProbe* create(std::function<void()> check) {
        auto* node = new RenderTimeProbe();
        node->mCheck = std::move(check);
        node->autorelease();
        return node;
    }
    void draw(palo2d::Renderer* renderer, const palo2d::Mat4& transform, uint32_t flags) override {
        mCommand.init(mGlobalZOrder, transform, flags);
        mCommand.func = [this] { mCheck(); };
        renderer->addCommand(&mCommand);
    }

private:
    std::function<void()> mCheck;
    palo2d::CustomCommand mCommand;
};

} // namespace TestSupport
