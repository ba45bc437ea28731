#pragma once
// The result and message codes of a backend answer entry, with their texts on the wire and the
// string ids the screens show for a message code.
#include <cstdint>

namespace Zazi::RivoriApp::NARC {

enum ResultCode : int32_t {
    kResultSuccess = 0,
    kResultWarning = 1,
    kResultFailure = 2,
    kResultFatal = 3,
    kResultTimeout = 4,
};

// Message codes the command layer itself looks at; the rest are only passed on.
enum MessageCode : int32_t {
    kMessageBattleConcurrentModification = 13,
    kMessageConcurrentModification = 14,
};

// "UNKNOWN" for a code outside 0 to 4.
const char* ResultCodeName(int32_t code);
// -1 for a text that names no result code (a null text included).
int32_t ParseResultCode(const char* text);
// "UNKNOWN MESSAGE" for a code without a name.
const char* MessageCodeName(int32_t code);
// The first code from 0 up whose name is the text; -1 for none.
int32_t ParseMessageCode(const char* text);
// A reason the server gave (1 to 30), as opposed to none.
bool IsValidMessageCode(int32_t code);
// Whether the screens may offer the player a retry after this reason.
bool IsRetryableMessageCode(int32_t code);
const char* MessageCodeToStringId(int32_t code);

} // namespace Zazi::RivoriApp::NARC
