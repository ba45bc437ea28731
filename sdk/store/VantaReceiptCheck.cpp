/*
 * Settles whether a purchase's receipt is accepted, refused or left unchecked. check picks the
 * route: a configured server gets the receipt over the network, otherwise the sandbox verifies its
 * own signature on the spot. Both routes end in readAnswer, since the sandbox writes its answer as
 * the same JSON text a server sends, and only readAnswer can produce the accepted verdict. Signing
 * and checking share the key from sandboxKey, so a receipt holds only while that key stays the
 * same.
 */
#include "sdk/store/VantaReceiptCheck.h"

#include "sdk/core/VantaHttpRequest.h"
#include "sdk/core/VantaInfoDictionary.h"
#include "sdk/core/VantaMainRunLoop.h"
#include "sdk/core/VantaNetworkImpl.h"
#include "sdk/core/VantaPersistenceServiceImpl.h"
#include "sdk/core/VantaUtility.h"
#include "sdk/store/VantaMTXITunesTransaction.h"
#include "sdk/store/VantaStoreProvider.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <cstdio>

namespace Zazi::Vanta {

namespace {

// Static methods and free functions have no object to pass to the log, so one shared instance
// stands in as the source.
const VantaReceiptCheck& ReceiptLogSource() {
    static const VantaReceiptCheck source;
    return source;
}

// Two lowercase digits per byte, so 0x0a 0xff becomes "0aff" and a 32-byte digest 64 characters;
// pair needs its third char for the terminating null.
std::string ReceiptHex(const unsigned char* bytes, size_t size) {
    std::string text;
    char pair[3];
    for (size_t i = 0; i < size; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
        text += pair;
    }
    return text;
}

// The date is signed as text, so signer and checker must pass the very same string: "5.000" and
// "5.0" give different signatures. The line breaks keep the ids "ab" and "c" from signing like "a"
// and "bc".
std::string SandboxSignature(const std::string& transactionId, const std::string& productId, const std::string& date,
                             const std::vector<uint8_t>& key) {
    const std::string message = "sandbox\n" + transactionId + "\n" + productId + "\n" + date;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // An empty result means that nothing could be signed; answerSandboxReceipt counts it as no
    // match.
    if (key.empty() || !HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(message.data()),
                             message.size(), digest, &length))
        return std::string();
    return ReceiptHex(digest, length);
}

::Json::Value AnswerWith(const char* status, const std::string& productId, const std::string& transactionId) {
    ::Json::Value entry(::Json::objectValue);
    entry["cmd"] = kVantaReceiptCommand;
    // This result says only that the command ran, so it is SUCCESS for a refused receipt too; the
    // verdict is in the status.
    entry["result"] = "SUCCESS";
    entry["obj"]["status"] = status;
    entry["obj"]["productId"] = productId;
    entry["obj"]["transactionId"] = transactionId;
    ::Json::Value answer(::Json::objectValue);
    answer["result"] = "SUCCESS";
    answer["commands"].append(entry);
    return answer;
}

// A timer with no delay and no repeat puts done after the caller's own work, even when the verdict
// is already known.
void Later(VantaReceiptCheck::Done done, VantaReceiptVerdict verdict) {
    VantaMainRunLoop::scheduleTimer(0.0, false, [done, verdict] { done(verdict); });
}

void CheckWithServer(const std::string& url, const std::string& receipt, const std::string& productId, const std::string& transactionId,
                     VantaReceiptCheck::Done done) {
    std::shared_ptr<VantaNetworkImpl> network = VantaNetworkImpl::getComponent();
    if (!network) {
        Later(done, kVantaReceiptUnchecked);
        return;
    }
    auto request = VantaHttpRequest::requestWithURL(url);
    request->setMethod(kVantaHttpPost);
    request->setHeaders({{"Content-Type", "application/json"}});
    const std::string body = VantaUtility::convertObjectToJSONString(VantaReceiptCheck::commandBody(receipt, productId, transactionId)).value_or("{}");
    request->setData(VantaBytes(body.begin(), body.end()));
    request->setTimeout(VantaReceiptCheck::kServerTimeout);
    // The ids are captured by value because the response can come after this function has
    // returned.
    network->sendRequest(request, [done, productId, transactionId](VantaNetworkConnectionHandle& handle) {
        const VantaHttpResponse& response = handle.response();
        VantaReceiptVerdict verdict = kVantaReceiptUnchecked;
        // Only an error-free 200 is parsed. A 500 or a timeout stays unchecked, so an outage is
        // never taken for a refusal.
        if (!response.error() && response.statusCode() == 200) {
            const VantaBytes& data = response.data();
            verdict = VantaReceiptCheck::readAnswer(std::string(data.begin(), data.end()), productId, transactionId);
        } else {
            VantaLog::getComponent().write(kVantaLogWarn, &ReceiptLogSource(), "The game server did not answer the receipt command (status %d)",
                                           static_cast<int>(response.statusCode()));
        }
        Later(done, verdict);
    });
}

} // namespace

::Json::Value VantaReceiptCheck::commandBody(const std::string& receipt, const std::string& productId, const std::string& transactionId) {
    ::Json::Value command(::Json::objectValue);
    // The ids travel beside the receipt so that the answer can name them, which readAnswer insists
    // on.
    command["cmd"] = kVantaReceiptCommand;
    command["obj"]["receipt"] = receipt;
    command["obj"]["productId"] = productId;
    command["obj"]["transactionId"] = transactionId;
    ::Json::Value body(::Json::objectValue);
    body["commands"].append(command);
    return body;
}

// The first entry that names this purchase and has a known status decides. Asked about T2, the
// loop passes over an entry for T1 and a T2 entry with status "pending", then takes a later T2
// entry with "accepted".
VantaReceiptVerdict VantaReceiptCheck::readAnswer(const std::string& body, const std::string& productId, const std::string& transactionId) {
    if (body.size() > kMaxAnswerBytes) return kVantaReceiptUnchecked;
    const ::Json::Value answer = VantaUtility::convertJSONStringToObject(body);
    // isObject has to come first, as looking up a name in a JSON array or string is an error in
    // jsoncpp. A missing member reads as null and fails the comparison.
    if (!answer.isObject() || answer["result"] != "SUCCESS" || !answer["commands"].isArray()) return kVantaReceiptUnchecked;
    for (const ::Json::Value& entry : answer["commands"]) {
        if (!entry.isObject() || entry["cmd"] != kVantaReceiptCommand || entry["result"] != "SUCCESS" || !entry["obj"].isObject()) continue;
        const ::Json::Value& obj = entry["obj"];
        // An answer for another purchase says nothing about this one.
        if (obj["productId"] != productId || obj["transactionId"] != transactionId) continue;
        if (obj["status"] == "accepted") return kVantaReceiptAccepted;
        if (obj["status"] == "refused") return kVantaReceiptRefused;
    }
    return kVantaReceiptUnchecked;
}

std::string VantaReceiptCheck::signSandboxReceipt(const std::string& transactionId, const std::string& productId, double purchaseDate,
                                                  const std::vector<uint8_t>& key) {
    char date[32];
    // Fixed to three decimals: 1700000000.5 becomes "1700000000.500". The receipt stores this text
    // and not the number, so the check signs the same characters again.
    std::snprintf(date, sizeof date, "%.3f", purchaseDate);
    ::Json::Value receipt(::Json::objectValue);
    receipt["store"] = "sandbox";
    receipt["transactionId"] = transactionId;
    receipt["productId"] = productId;
    receipt["purchaseDate"] = date;
    receipt["signature"] = SandboxSignature(transactionId, productId, date, key);
    const std::string text = VantaUtility::convertObjectToJSONString(receipt).value_or("{}");
    return VantaUtility::base64StringFromData(std::vector<uint8_t>(text.begin(), text.end()));
}

// The ids stay empty until the receipt has been read. An unreadable or overlong one is therefore
// answered "refused" for no purchase, which readAnswer turns into unchecked; a readable one with a
// wrong signature names its purchase and comes out refused.
std::string VantaReceiptCheck::answerSandboxReceipt(const std::string& receipt, const std::vector<uint8_t>& key) {
    std::string productId;
    std::string transactionId;
    bool holds = false;
    if (receipt.size() <= kMaxAnswerBytes) {
        const std::vector<uint8_t> bytes = VantaUtility::base64DataFromString(receipt.c_str());
        const ::Json::Value document = VantaUtility::convertJSONStringToObject(std::string(bytes.begin(), bytes.end()));
        if (document.isObject() && document["store"] == "sandbox" && document["transactionId"].isString() &&
            document["productId"].isString() && document["purchaseDate"].isString() && document["signature"].isString()) {
            transactionId = document["transactionId"].asString();
            productId = document["productId"].asString();
            const std::string expected = SandboxSignature(transactionId, productId, document["purchaseDate"].asString(), key);
            const std::string given = document["signature"].asString();
            // Without the test for an empty expected signature, a receipt with an empty signature
            // would match when there is no key. The sizes must agree before CRYPTO_memcmp, which
            // reads the same count from both and takes equal time wherever they differ.
            holds = !expected.empty() && given.size() == expected.size() && CRYPTO_memcmp(given.data(), expected.data(), given.size()) == 0;
        }
    }
    return VantaUtility::convertObjectToJSONString(AnswerWith(holds ? "accepted" : "refused", productId, transactionId)).value_or("{}");
}

std::vector<uint8_t> VantaReceiptCheck::sandboxKey() {
    std::shared_ptr<VantaPersistenceImpl> store = VantaPersistenceService::getPersistenceForVantaComponent(kSandboxKeyStore, kVantaStorageKeychain);
    if (!store) return {};
    const ::Json::Value kept = store->getStringValue("receiptKey");
    if (kept.isString()) {
        std::vector<uint8_t> key = VantaUtility::base64DataFromString(kept.asCString());
        // A kept value of another length is replaced by a new key, and receipts signed under an
        // earlier key no longer match.
        if (key.size() == 32) return key;
    }
    std::vector<uint8_t> key(32);
    if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1) return {};
    store->setValue(VantaUtility::base64StringFromData(key), "receiptKey");
    store->synchronize();
    // A key that could not be kept would make every receipt of this run unverifiable later.
    if (store->isChanged()) return {};
    return key;
}

// A configured server takes precedence over the sandbox, whose receipts then go to that server as
// well.
void VantaReceiptCheck::check(const VantaMTXITunesTransaction& transaction, const VantaStoreProvider& provider, Done done) {
    const std::string receipt = transaction.receipt().value_or("");
    const std::string productId = transaction.itemSku();
    const std::string transactionId = transaction.storeKitTransactionId();
    // Without a transaction id no answer could be matched to this purchase.
    if (receipt.empty() || transactionId.empty()) {
        Later(done, kVantaReceiptUnchecked);
        return;
    }
    const char* server = VantaInfoDictionary::getString(kVantaReceiptServerUrlSetting);
    if (server && *server) {
        if (std::string(server).rfind("https://", 0) != 0) {
            VantaLog::getComponent().write(kVantaLogError, &ReceiptLogSource(), "%s is not an https url: no receipt can be checked",
                                           kVantaReceiptServerUrlSetting);
            Later(done, kVantaReceiptUnchecked);
            return;
        }
        CheckWithServer(server, receipt, productId, transactionId, std::move(done));
        return;
    }
    if (!provider.isSandbox()) {
        VantaLog::getComponent().write(kVantaLogWarn, &ReceiptLogSource(),
                                       "No game server is set and the store (%s) is not the local sandbox: nothing is granted", provider.name());
        Later(done, kVantaReceiptUnchecked);
        return;
    }
    // The signature is checked within this call; only the delivery of the verdict waits.
    Later(done, readAnswer(answerSandboxReceipt(receipt, sandboxKey()), productId, transactionId));
}

} // namespace Zazi::Vanta
