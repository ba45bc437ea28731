#pragma once
// The identity half of the SDK's bridge: three adapters through which a native object acts as
// an authentication conductor of the identity component. Each adapter keeps a native conductor
// (not owned) and hands every call on to it; a resolver the identity component passes is
// wrapped in a new view behind a shared pointer, which is the only reference the adapter keeps
// until the call returns, so a conductor that wants the resolver later copies the pointer.
// They run on whatever thread the identity component calls them on and add no locking.
//
// This system has no identity component (the player's identity is the cloud save's): nothing
// here makes a conductor or calls one. The protocols below are the ones that component would
// call, and its resolvers are carried through as they are.
#include "sdk/bridge/SharedPointer.h"

#include <memory>

namespace Zazi::Vanta {

// The identity component's resolvers: what a conductor answers a login, logout or pending
// migration with.
class VantaMigrationLoginResolver {
public:
    virtual ~VantaMigrationLoginResolver() = default;
};
class VantaPendingMigrationResolver {
public:
    virtual ~VantaPendingMigrationResolver() = default;
};
class VantaGenericLoginResolver {
public:
    virtual ~VantaGenericLoginResolver() = default;
};
class VantaGenericLogoutResolver {
public:
    virtual ~VantaGenericLogoutResolver() = default;
};

// The conductor protocols the identity component calls.
class VantaAuthenticationDrivenMigrationConductor {
public:
    virtual ~VantaAuthenticationDrivenMigrationConductor() = default;
    virtual void handleLogin(std::shared_ptr<VantaMigrationLoginResolver> resolver) = 0;
    virtual void handleLogout() = 0;
    virtual void handlePendingMigration(std::shared_ptr<VantaPendingMigrationResolver> resolver) = 0;
};
class VantaGenericAuthenticationConductor {
public:
    virtual ~VantaGenericAuthenticationConductor() = default;
    virtual void handleLogin(std::shared_ptr<VantaGenericLoginResolver> resolver) = 0;
    virtual void handleLogout(std::shared_ptr<VantaGenericLogoutResolver> resolver) = 0;
};
class VantaPlainAuthenticationConductor {
public:
    virtual ~VantaPlainAuthenticationConductor() = default;
    virtual void handleLogin() = 0;
    virtual void handleLogout() = 0;
};

namespace Identity {

// The resolvers' views native code keeps.
template <typename Resolver>
class ResolverBridge {
public:
    explicit ResolverBridge(std::shared_ptr<Resolver> resolver) : m_resolver(std::move(resolver)) {}
    const std::shared_ptr<Resolver>& resolver() const { return m_resolver; }

private:
    std::shared_ptr<Resolver> m_resolver;
};
class VantaMigrationLoginResolverBridge : public ResolverBridge<VantaMigrationLoginResolver> {
    using ResolverBridge::ResolverBridge;
};
class VantaPendingMigrationResolverBridge : public ResolverBridge<VantaPendingMigrationResolver> {
    using ResolverBridge::ResolverBridge;
};
class VantaGenericLoginResolverBridge : public ResolverBridge<VantaGenericLoginResolver> {
    using ResolverBridge::ResolverBridge;
};
class VantaGenericLogoutResolverBridge : public ResolverBridge<VantaGenericLogoutResolver> {
    using ResolverBridge::ResolverBridge;
};

// The native conductors: after their destructors, the calls in the protocols' order.
class AuthenticationDrivenMigrationConductor {
public:
    virtual ~AuthenticationDrivenMigrationConductor() = default;
    virtual void handleLogin(const SharedPointer<VantaMigrationLoginResolverBridge>& resolver) = 0;
    virtual void handleLogout() = 0;
    virtual void handlePendingMigration(const SharedPointer<VantaPendingMigrationResolverBridge>& resolver) = 0;
};
class GenericAuthenticationConductor {
public:
    virtual ~GenericAuthenticationConductor() = default;
    virtual void handleLogin(const SharedPointer<VantaGenericLoginResolverBridge>& resolver) = 0;
    virtual void handleLogout(const SharedPointer<VantaGenericLogoutResolverBridge>& resolver) = 0;
};
class PlainAuthenticationConductor {
public:
    virtual ~PlainAuthenticationConductor() = default;
    virtual void handleLogin() = 0;
    virtual void handleLogout() = 0;
};

} // namespace Identity

// The adapters; a null native conductor takes no call.
class VantaAuthenticationDrivenMigrationConductorBridge : public VantaAuthenticationDrivenMigrationConductor {
public:
    explicit VantaAuthenticationDrivenMigrationConductorBridge(Identity::AuthenticationDrivenMigrationConductor* bridge) : m_bridge(bridge) {}
    void handleLogin(std::shared_ptr<VantaMigrationLoginResolver> resolver) override;
    void handleLogout() override;
    void handlePendingMigration(std::shared_ptr<VantaPendingMigrationResolver> resolver) override;

private:
    Identity::AuthenticationDrivenMigrationConductor* m_bridge;
};

class VantaGenericAuthenticationConductorBridge : public VantaGenericAuthenticationConductor {
public:
    explicit VantaGenericAuthenticationConductorBridge(Identity::GenericAuthenticationConductor* bridge) : m_bridge(bridge) {}
    void handleLogin(std::shared_ptr<VantaGenericLoginResolver> resolver) override;
    void handleLogout(std::shared_ptr<VantaGenericLogoutResolver> resolver) override;

private:
    Identity::GenericAuthenticationConductor* m_bridge;
};

class VantaPlainAuthenticationConductorBridge : public VantaPlainAuthenticationConductor {
public:
    explicit VantaPlainAuthenticationConductorBridge(Identity::PlainAuthenticationConductor* bridge) : m_bridge(bridge) {}
    void handleLogin() override;
    void handleLogout() override;

private:
    Identity::PlainAuthenticationConductor* m_bridge;
};

} // namespace Zazi::Vanta
