#include "sdk/tracking/VantaTrackingThreadProxy.h"

#include "sdk/tracking/VantaTrackingS2SImpl.h"
#include "sdk/tracking/VantaTrackingVentrixImpl.h"

namespace Zazi::Vanta {

VantaTrackingThreadProxy::~VantaTrackingThreadProxy() {
    // Marked first, so that the calls still queued find it stopped and reach for no component
    // (the core may be ending with it); then the worker is waited for, and nothing of it runs
    // after its component is gone (a core dropped without a teardown ends it this way).
    m_impl->markStopped();
    run(true, [impl = m_impl] { impl->stop(); });
    if (m_threadManager) {
        m_threadManager.reset();
        VantaTrackingThreadManager::releaseInstance();
    }
}

void VantaTrackingThreadProxy::run(bool wait, std::function<void()> task) {
    // Before setup and after teardown there is no worker: the call runs where it is made.
    if (!m_threadManager) {
        task();
        return;
    }
    m_threadManager->runInWorkerThread(wait, std::move(task));
}

void VantaTrackingThreadProxy::runAndWait(const std::function<void()>& task) { run(true, task); }

void VantaTrackingThreadProxy::setup() {
    if (!m_threadManager) m_threadManager = VantaTrackingThreadManager::acquireInstance();
    m_impl->preparePersistence();
    run(false, [impl = m_impl] { impl->setup(); });
}

void VantaTrackingThreadProxy::restore() {
    run(false, [impl = m_impl] { impl->restore(); });
}

void VantaTrackingThreadProxy::suspend() {
    run(false, [impl = m_impl] { impl->suspend(); });
}

void VantaTrackingThreadProxy::resume() {
    run(false, [impl = m_impl] { impl->resume(); });
}

void VantaTrackingThreadProxy::cleanup() {
    run(true, [impl = m_impl] { impl->cleanup(); });
}

void VantaTrackingThreadProxy::teardown() {
    run(true, [impl = m_impl] { impl->teardown(); });
    if (m_threadManager) {
        m_threadManager.reset();
        VantaTrackingThreadManager::releaseInstance();
    }
}

void VantaTrackingThreadProxy::logEvent(const std::string& type, const ::Json::Value& parameters) {
    run(false, [impl = m_impl, type, parameters] { impl->logEvent(type, parameters); });
}

void VantaTrackingThreadProxy::addCustomSessionValue(const ::Json::Value& value, const std::string& key) {
    run(false, [impl = m_impl, value, key] { impl->addCustomSessionValue(value, key); });
}

void VantaTrackingThreadProxy::removeCustomSessionValue(const std::string& key) {
    run(false, [impl = m_impl, key] { impl->removeCustomSessionValue(key); });
}

void VantaTrackingThreadProxy::setTrackingAttribute(const std::string& value, const std::string& name) {
    run(false, [impl = m_impl, value, name] { impl->setTrackingAttribute(value, name); });
}

void VantaTrackingThreadProxy::setEnable(bool enable) {
    run(true, [impl = m_impl, enable] { impl->setEnable(enable); });
}

VantaTrackingVentrixComponent::VantaTrackingVentrixComponent() : VantaTrackingThreadProxy(std::make_shared<VantaTrackingVentrixImpl>()) {}

std::shared_ptr<VantaComponent> VantaTrackingVentrixComponent::create() { return std::make_shared<VantaTrackingVentrixComponent>(); }

VantaTrackingS2SComponent::VantaTrackingS2SComponent() : VantaTrackingThreadProxy(std::make_shared<VantaTrackingS2SImpl>()) {}

std::shared_ptr<VantaComponent> VantaTrackingS2SComponent::create() { return std::make_shared<VantaTrackingS2SComponent>(); }

} // namespace Zazi::Vanta
