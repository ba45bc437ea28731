#pragma once
// The error every SDK operation hands to its callback or returns: a domain, an integer code, an
// optional reason (already formatted) and an optional underlying cause. Immutable once built.
#include "sdk/core/VantaLog.h"

#include <memory>
#include <string>

namespace Zazi::Vanta {

// Codes of the "VantaError" domain.
enum VantaErrorCode : int32_t {
    kVantaErrorBackendRefused = 0,
    kVantaErrorDownloadTarget = 100,
    kVantaErrorInvalidParameters = 300,
    kVantaErrorUnsupportedConnection = 1001,
    kVantaErrorNoConnection = 1002,
    kVantaErrorNotReachable = 1003,
    kVantaErrorResponseTooLarge = 1004,
    kVantaErrorCancelled = 1005,
    kVantaErrorUnparseableResponse = 1006,
    kVantaErrorTimedOut = 1007,
    kVantaErrorBackendUnavailable = 2001,
    kVantaErrorDirectionTimedOut = 2002,
    kVantaErrorDeviceIdFailed = 2003,
    kVantaErrorDeviceIdValidationFailed = 2004,
    kVantaErrorAnonymousIdFailed = 2005,
    kVantaErrorUpdateNotStarted = 2006,
};

class VantaError {
public:
    static constexpr const char* kDomain = "VantaError";
    static constexpr const char* kHttpDomain = "HttpError";
    static constexpr const char* kServerDomain = "VentrixServerError";

    // The factories of the "VantaError" domain; a null format gives no reason.
    static std::shared_ptr<const VantaError> errorWithErrorCause(std::shared_ptr<const VantaError> cause, int32_t code,
                                                                 const char* format, ...) VANTA_PRINTF(3, 4);
    static std::shared_ptr<const VantaError> errorWithErrorCode(int32_t code, const char* format, ...) VANTA_PRINTF(2, 3);

    // Any domain; the reason is taken as it is (null: none).
    VantaError(std::shared_ptr<const VantaError> cause, std::string domain, int32_t code, const char* reason);
    virtual ~VantaError() = default;

    const std::string& domain() const { return mDomain; }
    int32_t code() const { return mCode; }
    bool hasReason() const { return mHasReason; }
    const std::string& reason() const { return mReason; }
    const std::shared_ptr<const VantaError>& cause() const { return mCause; }

    // "domain(code)", then ": reason" when there is one, then " Cause:(cause's text)" or
    // " Cause: null".
    std::string description() const;

private:
    std::string mDomain;
    int32_t mCode;
    bool mHasReason;
    std::string mReason;
    std::shared_ptr<const VantaError> mCause;
};

// The backend id manager's errors: domain "VantaVentrixIdManager", always with a reason.
class VantaVentrixIdManagerError : public VantaError {
public:
    static constexpr const char* kDomain = "VantaVentrixIdManager";

    static std::shared_ptr<const VantaError> errorWithErrorCause(std::shared_ptr<const VantaError> cause, int32_t code,
                                                                 const char* format, ...) VANTA_PRINTF(3, 4);
    static std::shared_ptr<const VantaError> errorWithErrorCode(int32_t code, const char* format, ...) VANTA_PRINTF(2, 3);

    VantaVentrixIdManagerError(std::shared_ptr<const VantaError> cause, int32_t code, const std::string& reason);
};

} // namespace Zazi::Vanta
