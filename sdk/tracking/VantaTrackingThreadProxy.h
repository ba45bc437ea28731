#pragma once
// A tracking implementation as the registry holds it: every call that changes its state is moved
// onto the tracking worker, so the implementation never sees two calls at once, and calls made
// from one thread reach it in their order. cleanup, teardown and setEnable wait for the worker;
// enable, getSessionId and getComponentId are answered on the caller's thread.
#include "sdk/tracking/VantaTrackingImplBase.h"

namespace Zazi::Vanta {

class VantaTrackingThreadProxy : public VantaTracking {
public:
    explicit VantaTrackingThreadProxy(std::shared_ptr<VantaTrackingImplBase> impl) : m_impl(std::move(impl)) {}
    ~VantaTrackingThreadProxy() override;

    const char* getComponentId() const override { return m_impl->getComponentId(); }
    void setup() override;
    void restore() override;
    void suspend() override;
    void resume() override;
    void cleanup() override;
    void teardown() override;

    void logEvent(const std::string& type, const ::Json::Value& parameters) override;
    void addCustomSessionValue(const ::Json::Value& value, const std::string& key) override;
    void removeCustomSessionValue(const std::string& key) override;
    void setTrackingAttribute(const std::string& value, const std::string& name) override;
    std::string getSessionId() override { return m_impl->getSessionId(); }
    bool enable() override { return m_impl->enable(); }
    void setEnable(bool enable) override;

    const std::shared_ptr<VantaTrackingImplBase>& impl() const { return m_impl; }
    // Runs the task on the worker and waits (at once without a worker): for tests and callers
    // that must see every earlier call done.
    void runAndWait(const std::function<void()>& task);

private:
    void run(bool wait, std::function<void()> task);

    std::shared_ptr<VantaTrackingImplBase> m_impl;
    std::shared_ptr<VantaTrackingThreadManager> m_threadManager;
};

// The backend's tracking implementation, as registered.
class VantaTrackingVentrixComponent final : public VantaTrackingThreadProxy {
public:
    static constexpr const char* kClassName = "VantaTrackingVentrixComponent";
    VantaTrackingVentrixComponent();
    static std::shared_ptr<VantaComponent> create();
};

// The server-to-server implementation, as registered.
class VantaTrackingS2SComponent final : public VantaTrackingThreadProxy {
public:
    static constexpr const char* kClassName = "VantaTrackingS2SComponent";
    VantaTrackingS2SComponent();
    static std::shared_ptr<VantaComponent> create();
};

} // namespace Zazi::Vanta
