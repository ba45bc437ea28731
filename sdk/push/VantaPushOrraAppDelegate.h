#pragma once
// The SDK's own application delegate behind the push proxy: it registers the device token the
// system hands over, registers the device as disabled when the system refuses, and passes
// received notifications to the push component's tracking.
//
// The push client is looked up from the component when a message arrives, not kept from the
// proxy's installation: a token that comes before the component's set-up has completed is then
// registered once it has.
#include "sdk/core/VantaLog.h"
#include "sdk/push/ZaziDPApplication.h"

#include <memory>

namespace Zazi::Vanta {

class VantaPushOrraImpl;
class ZaziDPPushConfig;
class ZaziDPPushServiceProtocol;

class VantaPushOrraAppDelegate final : public ZaziDPApplicationDelegate, public VantaLogSource {
public:
    VantaPushOrraAppDelegate(std::weak_ptr<VantaPushOrraImpl> component, std::shared_ptr<ZaziDPPushConfig> config);

    const char* getLogSourceTitle() const override { return "PNORRA"; }

    // The component's push client now; none before its set-up has completed.
    std::shared_ptr<ZaziDPPushServiceProtocol> service() const;
    const std::shared_ptr<ZaziDPPushConfig>& config() const { return m_config; }
    void setConfig(std::shared_ptr<ZaziDPPushConfig> config) { m_config = std::move(config); }

    bool respondsToSelector(ZaziDPAppDelegateSelector selector) const override;
    bool invoke(const ZaziDPAppDelegateInvocation& invocation) override;

private:
    void didRegister(const ZaziDPAppDelegateInvocation& invocation);
    void didFail(const ZaziDPAppDelegateInvocation& invocation);
    void received(const ZaziDPAppDelegateInvocation& invocation);

    std::weak_ptr<VantaPushOrraImpl> m_component;
    std::shared_ptr<ZaziDPPushConfig> m_config;
};

} // namespace Zazi::Vanta
