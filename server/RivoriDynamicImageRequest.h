#pragma once
// A picture the backend names by address, downloaded by the network image loader into the
// writable data folder under its file name. A download that ends with 200 completes its entry
// in the downloaded-files record; anything else puts the named picture shipped with the game
// (when there is one) in its place.
#include "server/RivoriNetworkRequest.h"

namespace Zazi::RivoriApp {

class RivoriDynamicImageRequest : public RivoriNetworkRequest {
public:
    // Creators ask only for an expected size from 1 to below this.
    static constexpr int32_t kSizeLimit = 524288;
    static constexpr uint32_t kMessageImageReady = 980;
    static constexpr uint32_t kResponseReserve = 32;

    RivoriDynamicImageRequest(const char* fileName, const char* url, int32_t expectedSize, const char* fallbackName);

    int32_t GetMethod() const override { return kMethodGet; }
    int32_t GetRequestType() const override { return kTypeDynamicImage; }
    kelvstl::string GetPath() const override { return "dynamicImage"; }
    uint32_t GetSuccessMessageId() const override { return 665; }
    uint32_t GetFailureMessageId() const override { return 666; }
    // 200: the record entry gets the download time, the address and the byte count, the record
    // is saved, and 980 goes out with the completion payload when there is one. Another status:
    // the fallback copy, and the entry reads as not downloaded.
    void OnSuccess(int32_t status) override;
    // The fallback copy only.
    void OnFailure(int32_t status) override;

    const kelvstl::string& GetFileName() const { return mFileName; }
    const kelvstl::string& GetUrl() const { return mUrl; }
    const kelvstl::string& GetFallbackName() const { return mFallbackName; }

    // Where the image lands: the writable data folder followed by the file name; empty when the
    // name is not a plain file name or there is no writable folder.
    static kelvstl::string TargetPathFor(const char* fileName);

private:
    void CopyFallback() const;

    kelvstl::string mFileName;
    kelvstl::string mUrl;
    kelvstl::string mFallbackName;
};

} // namespace Zazi::RivoriApp
