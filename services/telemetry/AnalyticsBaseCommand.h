#pragma once
// The base of the analytics commands: events that go out once, are never merged, never kept
// across a restart, and whose answer is not read.
#include "server/CommandBase.h"

namespace Zazi::RivoriApp::Network::Analytics {

class AnalyticsBaseCommand : public NARC::CommandBase {
public:
    explicit AnalyticsBaseCommand(int32_t typeId) : NARC::CommandBase(typeId) {}

    bool IsSameCommand(const NARC::CommandBase&) const override { return false; }
    bool Merge(NARC::CommandBase&) override { return false; }
    kelvstl::string16 DebugText() const override { return kelvstl::string16(); }
    bool KeepUntilDelivered() const override { return false; }
    bool IsPersistent() const override { return false; }
    void HandleResponse(int32_t, Json::JsonDomNode*) override {}
};

} // namespace Zazi::RivoriApp::Network::Analytics
