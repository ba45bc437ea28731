#pragma once
// The store's errors: domain "VantaMTXError", the codes below, a reason and an optional cause,
// under the SDK error's own fields. The plain SDK codes the store also hands out (domain
// "VantaError") are listed beside them.
#include "sdk/core/VantaError.h"

#include <memory>

namespace Zazi::Vanta {

enum VantaMTXErrorCode : int32_t {
    kVantaMTXErrorPaymentNotAllowed = 20000,
    kVantaMTXErrorItemAlreadyOwned = 20001,
    kVantaMTXErrorUserCancelled = 20003,
    kVantaMTXErrorInterrupted = 20006,
    kVantaMTXErrorBusy = 20008,
    kVantaMTXErrorCannotResume = 20009,
    kVantaMTXErrorNoSuchTransaction = 20010,
    kVantaMTXErrorPaymentFailed = 20013,
    kVantaMTXErrorNoProductData = 20015,
    kVantaMTXErrorItemNotAvailable = 20016,
    kVantaMTXErrorInvalidSku = 20017,
    kVantaMTXErrorDeferred = 20018,
    kVantaMTXErrorCatalogEmpty = 20020,
    kVantaMTXErrorNoMatchingItems = 20021,
    // The purchase's receipt was checked and refused (by the game server, or by the local
    // sandbox's signature check): nothing is granted.
    kVantaMTXErrorReceiptRefused = 20022,
    // The receipt could not be checked (no checker for this store, the server not reachable or
    // its answer unreadable): nothing is granted, and the store keeps the purchase unfinished so
    // that it comes back at the next launch.
    kVantaMTXErrorReceiptUnchecked = 20023,
};

// Plain SDK codes used by the store.
enum VantaMTXSdkErrorCode : int32_t {
    kVantaErrorReceiptRefreshUnsupported = 102,
    kVantaErrorComponentMissing = 103,
    kVantaErrorMissingTransactionId = 300,
    kVantaErrorMissingCallback = 301,
    kVantaErrorEmptyDownloadUrls = 1006,
};

class VantaMTXError : public VantaError {
public:
    static constexpr const char* kDomain = "VantaMTXError";

    static std::shared_ptr<const VantaError> errorWithErrorCode(int32_t code, const char* format, ...) VANTA_PRINTF(2, 3);
    static std::shared_ptr<const VantaError> errorWithErrorCause(std::shared_ptr<const VantaError> cause, int32_t code,
                                                                 const char* format, ...) VANTA_PRINTF(3, 4);

    VantaMTXError(std::shared_ptr<const VantaError> cause, int32_t code, const std::string& reason);
};

} // namespace Zazi::Vanta
