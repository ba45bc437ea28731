#include "palo/legacy/ComRender.h"

#include "palo/scene/Node.h"

#include <new>

namespace palostudio {

const char* const ComRender::COMPONENT_NAME = "PLComRender";

ComRender::ComRender() { mName = COMPONENT_NAME; }

ComRender::~ComRender() {
    if (mRender) mRender->release();
}

ComRender* ComRender::create() {
    auto* component = new (std::nothrow) ComRender();
    if (!component) return nullptr;
    if (!component->init()) {
        delete component;
        return nullptr;
    }
    component->autorelease();
    return component;
}

bool ComRender::serialize(void* /*data*/) { return false; }

void ComRender::setNode(palo2d::Node* node) {
    // Taken before the old one is let go: setting the node it already holds must not free it.
    if (node) node->retain();
    if (mRender) mRender->release();
    mRender = node;
}

void ComRender::attachRender() {
    if (!mOwner || !mRender || mRender->getParent()) return;
    mOwner->addChildWithName(mRender, mRender->getLocalZOrder(), mRender->getName());
}

void ComRender::detachRender() {
    if (!mOwner || !mRender || !mRender->getParent()) return;
    mOwner->removeChild(mRender, true);
}

void ComRender::onEnter() { attachRender(); }

void ComRender::onAdd() { attachRender(); }

void ComRender::onExit() { detachRender(); }

void ComRender::onRemove() { detachRender(); }

} // namespace palostudio
