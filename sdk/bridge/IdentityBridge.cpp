/*
 * Passes the identity component's calls on to a native conductor, synchronously and on the calling
 * thread. Calls that carry a resolver go through one shared helper, which wraps the resolver in a
 * view for the length of the call; plain logins and logouts are forwarded directly. No adapter
 * keeps state besides its conductor pointer, which must stay valid for as long as calls can
 * arrive.
 */
#include "sdk/bridge/IdentityBridge.h"

namespace Zazi::Vanta {

namespace {

// The resolver in a new view (count 1) and a second reference for the call; both are dropped
// when the call returns, so the view lives on only in the copies the conductor made.
template <typename View, typename Resolver, typename Call>
void CallWithResolverView(std::shared_ptr<Resolver> resolver, Call call) {
    SharedPointer<View> view(new View(std::move(resolver)));
    const SharedPointer<View> forCall = view;
    call(forCall);
}

} // namespace

void VantaAuthenticationDrivenMigrationConductorBridge::handleLogin(std::shared_ptr<VantaMigrationLoginResolver> resolver) {
    // Checked before any wrapping: without a conductor no view is made, and this call's reference
    // to the resolver is dropped on return. A null resolver is not filtered out, so the conductor
    // then gets a view whose resolver() is null.
    if (!m_bridge) return;
    CallWithResolverView<Identity::VantaMigrationLoginResolverBridge>(
        std::move(resolver), [this](const auto& view) { m_bridge->handleLogin(view); });
}

void VantaAuthenticationDrivenMigrationConductorBridge::handleLogout() {
    if (m_bridge) m_bridge->handleLogout();
}

void VantaAuthenticationDrivenMigrationConductorBridge::handlePendingMigration(
    std::shared_ptr<VantaPendingMigrationResolver> resolver) {
    if (!m_bridge) return;
    // The helper runs the lambda before it returns, so the captured this is not used after this
    // call.
    CallWithResolverView<Identity::VantaPendingMigrationResolverBridge>(
        std::move(resolver), [this](const auto& view) { m_bridge->handlePendingMigration(view); });
}

void VantaGenericAuthenticationConductorBridge::handleLogin(std::shared_ptr<VantaGenericLoginResolver> resolver) {
    if (!m_bridge) return;
    CallWithResolverView<Identity::VantaGenericLoginResolverBridge>(
        std::move(resolver), [this](const auto& view) { m_bridge->handleLogin(view); });
}

void VantaGenericAuthenticationConductorBridge::handleLogout(std::shared_ptr<VantaGenericLogoutResolver> resolver) {
    if (!m_bridge) return;
    CallWithResolverView<Identity::VantaGenericLogoutResolverBridge>(
        std::move(resolver), [this](const auto& view) { m_bridge->handleLogout(view); });
}

void VantaPlainAuthenticationConductorBridge::handleLogin() {
    if (m_bridge) m_bridge->handleLogin();
}

void VantaPlainAuthenticationConductorBridge::handleLogout() {
    if (m_bridge) m_bridge->handleLogout();
}

} // namespace Zazi::Vanta
