#pragma once
// A friend's profile picture on its way: the image loader's request, which also tells the
// social-network manager when it ends (stored, failed or dropped), so that a picture asked for
// again while it downloads is not downloaded twice and every screen that asked hears it arrive.
#include "server/RivoriDynamicImageRequest.h"

namespace Zazi::RivoriApp {

class FacebookManager;

class FriendPictureRequest : public RivoriDynamicImageRequest {
public:
    FriendPictureRequest(FacebookManager* manager, const char* fileName, const char* url, int32_t expectedSize,
                         const char* fallbackName)
        : RivoriDynamicImageRequest(fileName, url, expectedSize, fallbackName), mManager(manager) {}
    ~FriendPictureRequest() override;

    void OnSuccess(int32_t status) override;
    void OnFailure(int32_t status) override;
    // The manager is going: the request ends without telling it.
    void Detach() { mManager = nullptr; }

private:
    void Ended(bool stored);

    FacebookManager* mManager;
};

} // namespace Zazi::RivoriApp
