/*
 * Creates the store's errors under the class's own domain, with a printf-style reason and
 * optionally the error that caused them. Both factories format the reason first and then build the
 * shared object.
 */
#include "sdk/store/VantaMTXError.h"

#include "sdk/core/VantaUtility.h"

#include <cstdarg>

namespace Zazi::Vanta {

VantaMTXError::VantaMTXError(std::shared_ptr<const VantaError> cause, int32_t code, const std::string& reason)
    : VantaError(std::move(cause), kDomain, code, reason.c_str()) {}

std::shared_ptr<const VantaError> VantaMTXError::errorWithErrorCode(int32_t code, const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The reason is copied into a string before va_end, after which args may no longer be read.
    const std::string reason = VantaUtility::formatV(format, args);
    va_end(args);
    return std::make_shared<VantaMTXError>(nullptr, code, reason);
}

std::shared_ptr<const VantaError> VantaMTXError::errorWithErrorCause(std::shared_ptr<const VantaError> cause, int32_t code,
                                                                     const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string reason = VantaUtility::formatV(format, args);
    va_end(args);
    return std::make_shared<VantaMTXError>(std::move(cause), code, reason);
}

} // namespace Zazi::Vanta
