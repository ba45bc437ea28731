#include "sdk/core/VantaError.h"

#include "sdk/core/VantaUtility.h"

#include <cstdarg>

namespace Zazi::Vanta {

std::shared_ptr<const VantaError> VantaError::errorWithErrorCause(std::shared_ptr<const VantaError> cause, int32_t code,
                                                                  const char* format, ...) {
    if (!format) return std::make_shared<VantaError>(std::move(cause), kDomain, code, nullptr);
    va_list args;
    va_start(args, format);
    const std::string reason = VantaUtility::formatV(format, args);
    va_end(args);
    return std::make_shared<VantaError>(std::move(cause), kDomain, code, reason.c_str());
}

std::shared_ptr<const VantaError> VantaError::errorWithErrorCode(int32_t code, const char* format, ...) {
    if (!format) return std::make_shared<VantaError>(nullptr, kDomain, code, nullptr);
    va_list args;
    va_start(args, format);
    const std::string reason = VantaUtility::formatV(format, args);
    va_end(args);
    return std::make_shared<VantaError>(nullptr, kDomain, code, reason.c_str());
}

VantaError::VantaError(std::shared_ptr<const VantaError> cause, std::string domain, int32_t code, const char* reason)
    : mDomain(std::move(domain)), mCode(code), mHasReason(reason != nullptr), mReason(reason ? reason : ""),
      mCause(std::move(cause)) {}

std::string VantaError::description() const {
    std::string text = mDomain + "(" + std::to_string(mCode) + ")";
    if (mHasReason) text += ": " + mReason;
    if (mCause) {
        text += " Cause:(" + mCause->description() + ")";
    } else {
        text += " Cause: null";
    }
    return text;
}

std::shared_ptr<const VantaError> VantaVentrixIdManagerError::errorWithErrorCause(std::shared_ptr<const VantaError> cause,
                                                                                  int32_t code, const char* format, ...) {
    std::string reason;
    if (format) {
        va_list args;
        va_start(args, format);
        reason = VantaUtility::formatV(format, args);
        va_end(args);
    }
    return std::make_shared<VantaVentrixIdManagerError>(std::move(cause), code, reason);
}

std::shared_ptr<const VantaError> VantaVentrixIdManagerError::errorWithErrorCode(int32_t code, const char* format, ...) {
    std::string reason;
    if (format) {
        va_list args;
        va_start(args, format);
        reason = VantaUtility::formatV(format, args);
        va_end(args);
    }
    return std::make_shared<VantaVentrixIdManagerError>(nullptr, code, reason);
}

// The reason was formatted once by the factory; a percent sign in it stays as it is.
VantaVentrixIdManagerError::VantaVentrixIdManagerError(std::shared_ptr<const VantaError> cause, int32_t code,
                                                       const std::string& reason)
    : VantaError(std::move(cause), kDomain, code, reason.c_str()) {}

} // namespace Zazi::Vanta
