#pragma once
// How a transport hands its answer back to its owner, always on the main thread: a body with
// its HTTP status, or a failure code.
#include <cstddef>
#include <cstdint>

namespace Zazi::RivoriApp {

class NetworkListener {
public:
    virtual ~NetworkListener() = default;
    // body is null when there is none (a failed request, or a body that is not UTF-8).
    virtual void OnResponse(const char* body, size_t length, int32_t status) = 0;
    virtual void OnTransportError(int32_t code) = 0;
    virtual void OnNetworkIdle() {}
};

} // namespace Zazi::RivoriApp
