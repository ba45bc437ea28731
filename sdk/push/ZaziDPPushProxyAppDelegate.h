#pragma once
// The application delegate the push component puts in front of the game's own: every message
// goes to the SDK's replacement delegate and to the game's delegate, so that the system's
// remote-notification answers reach the SDK without a change to the game's delegate.
//
// A message both take reaches the replacement first and the game's delegate second; one only
// the game takes goes straight to it; one only the replacement takes reaches only the
// replacement; one neither takes is reported as unrecognised. Both delegates are held strongly:
// the application holds its delegate weakly, and the push component keeps the proxy.
#include "sdk/core/VantaLog.h"
#include "sdk/push/ZaziDPApplication.h"

#include <memory>

namespace Zazi::Vanta {

class ZaziDPPushProxyAppDelegate final : public ZaziDPApplicationDelegate, public VantaLogSource {
public:
    const char* getLogSourceTitle() const override { return "PNORRA"; }

    const std::shared_ptr<ZaziDPApplicationDelegate>& replacementAppDelegate() const { return m_replacementAppDelegate; }
    void setReplacementAppDelegate(std::shared_ptr<ZaziDPApplicationDelegate> delegate) { m_replacementAppDelegate = std::move(delegate); }
    const std::shared_ptr<ZaziDPApplicationDelegate>& originalAppDelegate() const { return m_originalAppDelegate; }
    void setOriginalAppDelegate(std::shared_ptr<ZaziDPApplicationDelegate> delegate) { m_originalAppDelegate = std::move(delegate); }

    bool respondsToSelector(ZaziDPAppDelegateSelector selector) const override;
    // The game's delegate when only it takes the message; else none, and the message goes
    // through forwardInvocation.
    std::shared_ptr<ZaziDPApplicationDelegate> forwardingTargetForSelector(ZaziDPAppDelegateSelector selector) const;
    bool forwardInvocation(const ZaziDPAppDelegateInvocation& invocation);
    bool invoke(const ZaziDPAppDelegateInvocation& invocation) override;

private:
    std::shared_ptr<ZaziDPApplicationDelegate> m_replacementAppDelegate;
    std::shared_ptr<ZaziDPApplicationDelegate> m_originalAppDelegate;
};

} // namespace Zazi::Vanta
