#pragma once
// Time, date, connection-type and Base64 helpers of the game application.
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::StdC {
class DateTime;
}

namespace Zazi::RivoriApp {

// The runtime clock in whole seconds since 1970; never goes backwards while the game runs.
uint64_t GetTimeSeconds();
// The local date and time to the whole second.
void GetLocalDateTimeNow(StdC::DateTime& out);
// True for the cellular (2) and Wi-Fi (3) connection types only.
bool IsOnlineConnectionType(const int32_t& connectionType);

// RFC 4648 Base64 with the standard alphabet and '=' padding.
void Base64Encode(kelvstl::string& out, const kelvstl::string& bytes);
// Strict RFC 4648 decoding: the length must be a multiple of four, every character must be of
// the alphabet, '=' may only pad the last group (one or two of them) and the bits that padding
// leaves over must be zero. False with an empty out for anything else. Decoded bytes are
// returned whole, zero bytes included.
bool Base64Decode(kelvstl::string& out, const kelvstl::string& text);

} // namespace Zazi::RivoriApp
