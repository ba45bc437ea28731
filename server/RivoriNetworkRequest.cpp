/*
 * Holds the body, answer and receive buffer of one exchange and reports how it ended. The request
 * manager allocates the buffer before sending, appends answer pieces as they arrive, then calls
 * OnSuccess or OnFailure, which record reachability before the game message goes out.
 */
#include "server/RivoriNetworkRequest.h"

#include "profile/player/PlayerRecordStore.h"
#include "server/BackendAccess.h"

#include <cstring>

namespace Zazi::RivoriApp {

RivoriNetworkRequest::RivoriNetworkRequest(const char* body, size_t responseCapacity) : mBody(body ? body : "") {
    mResponse.reserve(responseCapacity);
}

RivoriNetworkRequest::~RivoriNetworkRequest() { FreeReceiveBuffer(); }

void RivoriNetworkRequest::SetResponse(const char* data, size_t length) {
    mResponse.assign(data ? data : "", data ? length : 0);
}

void RivoriNetworkRequest::AllocateReceiveBuffer() {
    FreeReceiveBuffer();
    mReceiveBuffer = new uint8_t[mReceiveBufferSize]();
}

void RivoriNetworkRequest::FreeReceiveBuffer() {
    delete[] mReceiveBuffer;
    // Cleared so that a second call, such as the destructor's after the manager has freed the
    // buffer, deletes null and does nothing.
    mReceiveBuffer = nullptr;
}

void RivoriNetworkRequest::AppendResponseText(const char* text) {
    if (text) mResponse.append(text);
}

void RivoriNetworkRequest::AppendResponseData(const void* data, size_t length) {
    if (data && length > 0) mResponse.append(static_cast<const char*>(data), length);
}

void RivoriNetworkRequest::OnFailure(int32_t status) {
    BackendAccess::SetServerReachable(false);
    int32_t payload = status;
    // The payload points into this frame, so a handler must copy the status to keep it.
    SendGameMessage(GetFailureMessageId(), &payload);
}

void RivoriNetworkRequest::OnSuccess(int32_t status) {
    (void)status;
    BackendAccess::SetServerReachable(true);
    SendGameMessage(GetSuccessMessageId(), nullptr);
}

} // namespace Zazi::RivoriApp
