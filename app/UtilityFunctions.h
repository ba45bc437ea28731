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

// The Base64 of the parameters of the game's web pages: the RFC 4648 alphabet without '='
// padding. The last group is filled with zero bytes and written whole, so "abcd" gives
// "YWJjZAAA": the form the pages have always been sent.
void Base64Encode(kelvstl::string& out, const kelvstl::string& bytes);
// Its inverse: every four characters give three bytes and the result ends before the first
// zero byte, so text without zero bytes comes back as it was encoded. A character outside the
// alphabet ('=' among them) counts as 65 and decodes to bytes like any other; a last group of
// fewer than four characters reads as if filled with 'A'.
void Base64Decode(kelvstl::string& out, const kelvstl::string& text);

} // namespace Zazi::RivoriApp
