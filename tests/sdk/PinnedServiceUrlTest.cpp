// A service address from the backend's environment is fetched only on an allowed host or on a
// subdomain of one: the suffix must follow a dot, so a host that merely ends in the same letters
// is another host.
#include "support/VantaScope.h"

#include "sdk/core/VantaVentrixEnvironmentUpdater.h"

#include <gtest/gtest.h>

namespace {

using Zazi::Vanta::VantaVentrixEnvironmentUpdater;

TEST(PinnedServiceUrlTest, OnlyAnAllowedHostOrASubdomainOfItIsAllowed) {
    TestSupport::VantaScope scope;
    scope.SetInfo("VantaServiceHostSuffixes", "example.com, .other.test");
    const struct {
        const char* url;
        bool allowed;
    } rows[] = {
        {"https://example.com/v1", true},
        {"https://api.example.com/v1", true},
        {"https://deep.api.example.com", true},
        {"https://API.Example.COM:8443/x", true},
        {"https://badexample.com/v1", false},
        {"https://example.com.evil.org/v1", false},
        {"https://evilexample.com", false},
        {"https://xexample.com", false},
        {"https://a.other.test/", true},
        {"https://another.test/", false},
        {"https://user@example.com", false},
        {"http://example.com/v1", false},
        {"https://", false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(VantaVentrixEnvironmentUpdater::isAllowedServiceUrl(row.url), row.allowed) << row.url;
    }
}

} // namespace
