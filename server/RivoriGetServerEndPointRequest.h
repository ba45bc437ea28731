#pragma once
// Asks the backend where its game server and mail host are. Its answer makes the end point
// known, which every other single request and both command sweepers wait for; a failure asks
// again, next in line, while the backend is reachable at all.
#include "server/RivoriNetworkRequest.h"

namespace Zazi::RivoriApp {

class RivoriGetServerEndPointRequest : public RivoriNetworkRequest {
public:
    static constexpr uint32_t kMessageEndPointKnown = 579;
    static constexpr uint32_t kMessageEndPointFailed = 580;

    explicit RivoriGetServerEndPointRequest(const char* body) : RivoriNetworkRequest(body) {}

    int32_t GetMethod() const override { return kMethodGet; }
    int32_t GetRequestType() const override { return kTypeServerEndPoint; }
    kelvstl::string GetPath() const override { return "servers/get"; }
    uint32_t GetSuccessMessageId() const override { return kMessageEndPointKnown; }
    uint32_t GetFailureMessageId() const override { return kMessageEndPointFailed; }
    // The hosts of the answer replace the configured ones only when they pass the host check;
    // a host that does not leaves the end point unknown.
    void OnSuccess(int32_t status) override;
    void OnFailure(int32_t status) override;
};

} // namespace Zazi::RivoriApp
