/*
 * However a picture request ends, by success, failure or destruction, one shared step reports it
 * to the manager.
 */
#include "services/social/FriendPictureRequest.h"

#include "services/social/FacebookManager.h"

namespace Zazi::RivoriApp {

FriendPictureRequest::~FriendPictureRequest() { Ended(false); }

void FriendPictureRequest::OnSuccess(int32_t status) {
    RivoriDynamicImageRequest::OnSuccess(status);
    Ended(status == 200);
}

void FriendPictureRequest::OnFailure(int32_t status) {
    RivoriDynamicImageRequest::OnFailure(status);
    Ended(false);
}

void FriendPictureRequest::Ended(bool stored) {
    FacebookManager* manager = mManager;
    // Cleared before the call, so the destructor's Ended(false) after a finished download finds
    // null and the manager hears once.
    mManager = nullptr;
    if (manager) manager->OnPictureRequestEnded(this, stored);
}

} // namespace Zazi::RivoriApp
