// What the store reads of a receipt check: the game server's answer to the receipt command and
// the sandbox's receipts. An answer is accepted only when it names the purchase asked about, and
// a receipt never passes under a key it was not signed with.
#include "fuzz/FuzzSupport.h"

#include "sdk/core/VantaLog.h"
#include "sdk/store/VantaReceiptCheck.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Zazi::Vanta;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const VantaReceiptVerdict verdict = VantaReceiptCheck::readAnswer(text, "com.zazi.mtx.3", "store-1");
    if (verdict == kVantaReceiptAccepted && text.find("store-1") == std::string::npos) std::abort();
    const std::vector<uint8_t> key(32, 0x5a);
    const std::string answer = VantaReceiptCheck::answerSandboxReceipt(text, key);
    // The sandbox's answer is in the server's form and names what the receipt named.
    if (answer.find("verifyReceipt") == std::string::npos) std::abort();
    const std::vector<uint8_t> otherKey(32, 0x33);
    const std::string forged = VantaReceiptCheck::answerSandboxReceipt(text, otherKey);
    if (answer.find("\"accepted\"") != std::string::npos && forged.find("\"accepted\"") != std::string::npos) std::abort();
    return 0;
}
