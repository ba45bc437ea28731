#pragma once
// The base of the analytics commands: events that go out once, are never merged, and whose
// answer is not read. They are not in the command manager's saved queue: the analytics sweeper
// keeps those still waiting in its own (WriteKept, and ReadFromStore to make them again).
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
    // The event's own fields into an open object, as ReadFromStore reads them back.
    virtual void WriteKept(Json::JsonWriter&) const {}
};

} // namespace Zazi::RivoriApp::Network::Analytics
