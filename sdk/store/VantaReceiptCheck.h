#pragma once
// The check every purchase's receipt passes before anything is granted. The platform store's
// word that a payment went through is never enough on its own:
//   - with a game server set (the setting "VantaReceiptServerUrl", https only), the receipt is
//     posted to the server's receipt command and only the server's answer "accepted" for that
//     same transaction and product grants;
//   - with none, only the local sandbox's receipts can pass: they are signed with a key of this
//     installation, and the check of the signature produces an answer in the server's own form,
//     read by the same reader as a server's;
//   - any other store's receipts are never accepted.
//
// The receipt command is one entry of the game server's command batch:
//   {"commands":[{"cmd":"verifyReceipt","obj":{"receipt":R,"productId":SKU,"transactionId":ID}}]}
// answered with {"result":"SUCCESS","commands":[{"cmd":"verifyReceipt","result":"SUCCESS",
//   "obj":{"status":"accepted"|"refused","productId":SKU,"transactionId":ID}}]}.
#include "sdk/core/VantaLog.h"

#include <json/value.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Zazi::Vanta {

class VantaMTXITunesTransaction;
class VantaStoreProvider;

enum VantaReceiptVerdict : int32_t {
    kVantaReceiptAccepted = 0,
    kVantaReceiptRefused = 1,
    // Not checked: no checker, the server not reachable, or an answer that cannot be read.
    kVantaReceiptUnchecked = 2,
};

constexpr const char* kVantaReceiptServerUrlSetting = "VantaReceiptServerUrl";
constexpr const char* kVantaReceiptCommand = "verifyReceipt";

class VantaReceiptCheck final : public VantaLogSource {
public:
    using Done = std::function<void(VantaReceiptVerdict verdict)>;
    // Longer answers and receipts are not read.
    static constexpr size_t kMaxAnswerBytes = 64 * 1024;
    static constexpr double kServerTimeout = 30.0;
    static constexpr const char* kSandboxKeyStore = "com.zazi.vanta.mtx.sandbox.key";

    const char* getLogSourceTitle() const override { return "MTX Receipt"; }

    // Checks the transaction's receipt as the settings and the provider say; done runs once,
    // on the main thread, later.
    static void check(const VantaMTXITunesTransaction& transaction, const VantaStoreProvider& provider, Done done);

    // The receipt command's batch for one transaction.
    static ::Json::Value commandBody(const std::string& receipt, const std::string& productId, const std::string& transactionId);
    // Reads an answer to the receipt command: accepted only for status "accepted" naming the
    // same transaction and product; refused for status "refused" naming them; anything else
    // is unchecked.
    static VantaReceiptVerdict readAnswer(const std::string& body, const std::string& productId, const std::string& transactionId);

    // A sandbox receipt: Base64 of {"store":"sandbox","transactionId","productId",
    // "purchaseDate","signature"}, the signature the HMAC-SHA-256 of the other fields under key.
    static std::string signSandboxReceipt(const std::string& transactionId, const std::string& productId, double purchaseDate,
                                          const std::vector<uint8_t>& key);
    // The sandbox's answer to its own receipt, in the server's form: "accepted" when the
    // signature holds under the key, "refused" otherwise.
    static std::string answerSandboxReceipt(const std::string& receipt, const std::vector<uint8_t>& key);
    // This installation's sandbox key, made on first use and kept in the secret store; empty
    // when the secret store cannot keep it.
    static std::vector<uint8_t> sandboxKey();
};

} // namespace Zazi::Vanta
