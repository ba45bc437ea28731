#pragma once
// What this client announces to the backend it can do, one "name(version)" entry per
// capability; the request manager sends the list with every request. The list is fixed at
// construction.
#include "runtime/Singleton.h"
#include "runtime/kelvstl/string.h"
#include "runtime/kelvstl/containers.h"

namespace Zazi::RivoriApp {

class ClientCapabilitiesMgr : public Zazi::GameFoundation::Singleton<ClientCapabilitiesMgr> {
public:
    ClientCapabilitiesMgr();
    virtual ~ClientCapabilitiesMgr() = default;

    // The entries in order, joined by "," with no blanks.
    kelvstl::string GetCapabilityString() const;

private:
    kelvstl::vector<kelvstl::string> mCapabilities;
};

} // namespace Zazi::RivoriApp
