#include "sdk/push/ZaziDPPushProxyAppDelegate.h"

namespace Zazi::Vanta {

namespace {

bool Takes(const std::shared_ptr<ZaziDPApplicationDelegate>& delegate, ZaziDPAppDelegateSelector selector) {
    return delegate && delegate->respondsToSelector(selector);
}

} // namespace

bool ZaziDPPushProxyAppDelegate::respondsToSelector(ZaziDPAppDelegateSelector selector) const {
    return Takes(m_originalAppDelegate, selector) || Takes(m_replacementAppDelegate, selector);
}

std::shared_ptr<ZaziDPApplicationDelegate> ZaziDPPushProxyAppDelegate::forwardingTargetForSelector(ZaziDPAppDelegateSelector selector) const {
    if (!Takes(m_replacementAppDelegate, selector) && Takes(m_originalAppDelegate, selector)) return m_originalAppDelegate;
    return nullptr;
}

bool ZaziDPPushProxyAppDelegate::forwardInvocation(const ZaziDPAppDelegateInvocation& invocation) {
    // Held for the call: a delegate may replace the other while it runs.
    const std::shared_ptr<ZaziDPApplicationDelegate> replacement = m_replacementAppDelegate;
    const std::shared_ptr<ZaziDPApplicationDelegate> original = m_originalAppDelegate;
    const bool toReplacement = Takes(replacement, invocation.selector);
    const bool toOriginal = Takes(original, invocation.selector);
    if (!toReplacement && !toOriginal) {
        VantaLog::getComponent().write(kVantaLogError, this, "unrecognized selector sent to the application delegate proxy: %d",
                                       static_cast<int>(invocation.selector));
        return false;
    }
    if (toReplacement) replacement->invoke(invocation);
    if (toOriginal) original->invoke(invocation);
    return true;
}

bool ZaziDPPushProxyAppDelegate::invoke(const ZaziDPAppDelegateInvocation& invocation) {
    if (std::shared_ptr<ZaziDPApplicationDelegate> target = forwardingTargetForSelector(invocation.selector)) return target->invoke(invocation);
    return forwardInvocation(invocation);
}

} // namespace Zazi::Vanta
