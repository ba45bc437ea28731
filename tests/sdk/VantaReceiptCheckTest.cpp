// The receipt check: against the loopback game server (accepted, refused, garbled, an answer for
// another purchase, no answer), the receipt command it is sent, the sandbox's own signed
// receipts, and the reader of answers from a table.
#include "support/ScriptedStoreProvider.h"
#include "support/StoreScope.h"
#include "support/VantaNetworkScope.h"

#include "sdk/core/VantaUtility.h"
#include "sdk/store/VantaMTXError.h"
#include "sdk/store/VantaReceiptCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Zazi::Vanta;
using TestSupport::ScriptedStoreProvider;
using TestSupport::StoreScope;
using TestSupport::VantaNetworkScope;

// The arguments are spliced into the JSON without escaping, so they must hold no quote or
// backslash. The batch and its one command both say SUCCESS here; a test that needs a failing
// batch writes its JSON by hand, and only the innermost status carries the verdict.
std::string Answer(const char* status, const std::string& productId, const std::string& transactionId) {
    return "{\"result\":\"SUCCESS\",\"commands\":[{\"cmd\":\"verifyReceipt\",\"result\":\"SUCCESS\",\"obj\":{\"status\":\"" + std::string(status) +
           "\",\"productId\":\"" + productId + "\",\"transactionId\":\"" + transactionId + "\"}}]}";
}

// One answer element of the backend's table, its body a JSON text.
std::string Served(const std::string& body) {
    ::Json::Value answer(::Json::objectValue);
    // The body is stored as a string, not as a nested object, so the serializer escapes it and
    // whoever receives it has to parse twice: first the element, then its body.
    answer["status"] = 200;
    answer["body"] = body;
    return VantaUtility::convertObjectToJSONString(answer).value_or("{}");
}

// Accepted and refused both need a well-formed answer that says so. Whatever cannot be tied to
// product com.zazi.mtx.3 and transaction store-1 has to come out as unchecked, never as a refusal.
TEST(ReceiptAnswer, OnlyAnAcceptanceOfThisVeryPurchaseAccepts) {
    const std::string sku = "com.zazi.mtx.3";
    // Each bad row spoils one thing, so a failure points at one check. The last row is a valid
    // acceptance followed by kMaxAnswerBytes spaces: its JSON alone would be accepted, and only
    // the total length rules it out.
    const struct {
        const char* mCase;
        std::string mBody;
        VantaReceiptVerdict mVerdict;
    } rows[] = {
        {"accepted", Answer("accepted", sku, "store-1"), kVantaReceiptAccepted},
        {"refused", Answer("refused", sku, "store-1"), kVantaReceiptRefused},
        {"accepted, another transaction", Answer("accepted", sku, "store-2"), kVantaReceiptUnchecked},
        {"accepted, another product", Answer("accepted", "com.zazi.mtx.4", "store-1"), kVantaReceiptUnchecked},
        {"another status", Answer("maybe", sku, "store-1"), kVantaReceiptUnchecked},
        {"the batch failed", "{\"result\":\"FAILURE\",\"commands\":[]}", kVantaReceiptUnchecked},
        {"no commands", "{\"result\":\"SUCCESS\"}", kVantaReceiptUnchecked},
        {"garbled", "{\"result\":\"SUCC", kVantaReceiptUnchecked},
        {"not an object", "[1,2]", kVantaReceiptUnchecked},
        {"nested past the reader's limit", std::string(1000, '[') + std::string(1000, ']'), kVantaReceiptUnchecked},
        {"too long", Answer("accepted", sku, "store-1") + std::string(VantaReceiptCheck::kMaxAnswerBytes, ' '), kVantaReceiptUnchecked},
    };
    for (const auto& row : rows) EXPECT_EQ(VantaReceiptCheck::readAnswer(row.mBody, sku, "store-1"), row.mVerdict) << row.mCase;
}

TEST(ReceiptAnswer, SandboxReceiptsPassOnlyWithTheirOwnKeyAndUntouched) {
    const std::vector<uint8_t> key(32, 7);
    const std::vector<uint8_t> otherKey(32, 8);
    const std::string receipt = VantaReceiptCheck::signSandboxReceipt("sandbox-1", "com.zazi.mtx.3", 1700000000.5, key);
    // Both halves run here: answerSandboxReceipt plays the server and writes an answer, then
    // readAnswer judges that text with the same reader a real server's answer goes through.
    auto verdict = [](const std::string& text, const std::vector<uint8_t>& with) {
        return VantaReceiptCheck::readAnswer(VantaReceiptCheck::answerSandboxReceipt(text, with), "com.zazi.mtx.3", "sandbox-1");
    };
    EXPECT_EQ(verdict(receipt, key), kVantaReceiptAccepted);
    EXPECT_EQ(verdict(receipt, otherKey), kVantaReceiptRefused) << "another installation's key";
    // An empty key must refuse outright instead of counting as "nothing to compare with".
    EXPECT_EQ(verdict(receipt, {}), kVantaReceiptRefused) << "no key";
    std::vector<uint8_t> bytes = VantaUtility::base64DataFromString(receipt.c_str());
    std::string document(bytes.begin(), bytes.end());
    // Decoding the base64 leaves the product identifier readable in the document. The replacement
    // is also 14 characters long, so a single digit changes while the signature stays the one made
    // for com.zazi.mtx.3.
    document.replace(document.find("com.zazi.mtx.3"), 14, "com.zazi.mtx.9");
    const std::string forged = VantaUtility::base64StringFromData(std::vector<uint8_t>(document.begin(), document.end()));
    // The forged product is also the expected one, so the product comparison cannot be what stops
    // it; only the signature can.
    EXPECT_EQ(VantaReceiptCheck::readAnswer(VantaReceiptCheck::answerSandboxReceipt(forged, key), "com.zazi.mtx.9", "sandbox-1"), kVantaReceiptRefused)
        << "a receipt changed after signing";
    // Either refused or unchecked will do for text that is no receipt; the test fixes only that it
    // is not accepted.
    EXPECT_NE(verdict("not base64 at all", key), kVantaReceiptAccepted);
}

// A purchase through the scripted (not sandbox) platform store, its receipt checked by the
// loopback game server.
class ReceiptServerTest : public ::testing::Test {
protected:
    // Returns null when the server does not start or when the wait ends without a completed
    // purchase, so callers assert on the pointer before they read it.
    VantaMTXTransactionPtr BuyAgainst(VantaNetworkScope& net, const std::string& answers) {
        auto provider = std::make_shared<ScriptedStoreProvider>();
        provider->AddProduct("com.zazi.mtx.3", 0.99);
        VantaStoreProvider::install(provider);
        mProvider = provider;
        if (!net.StartOnline(answers)) return nullptr;
        net.Scope().SetInfo(kVantaReceiptServerUrlSetting, net.Url("/v1/narc/process"));
        std::shared_ptr<VantaMTX> store = VantaMTX::getComponent();
        VantaMTXTransactionPtr completed;
        store->purchaseItem("com.zazi.mtx.3", nullptr, [&completed](VantaMTXTransactionPtr transaction) { completed = transaction; });
        // The condition pumps on each try, because the purchase and its check move forward only
        // while the main thread's work is run.
        VantaNetworkScope::WaitFor([&completed] {
            StoreScope::Pump();
            return completed != nullptr;
        });
        return completed;
    }
    // The installed provider is shared by the whole process, so it is taken out before another
    // test can find it.
    void TearDown() override { VantaStoreProvider::install(nullptr); }

    VantaNetworkScope mNet;
    std::shared_ptr<ScriptedStoreProvider> mProvider;
};

TEST_F(ReceiptServerTest, TheServersAcceptanceGrants) {
    VantaMTXTransactionPtr transaction = BuyAgainst(mNet, Served(Answer("accepted", "com.zazi.mtx.3", "store-1")));
    ASSERT_NE(transaction, nullptr);
    EXPECT_EQ(transaction->error(), nullptr);
    EXPECT_EQ(transaction->transactionState(), VANTA_MTX_TRANSACTION_STATE_WAITING_FOR_GAME_TO_CONFIRM_ITEM_GRANT);
    // The receipt command is the second request the backend sees, hence the wait for two and the
    // index 1 below.
    ASSERT_TRUE(mNet.WaitForRequests(2));
    const ::Json::Value request = VantaUtility::convertJSONStringToObject(mNet.Backend().Requests()[1]);
    EXPECT_EQ(request["method"].asString(), "POST");
    // The recorded request holds its body as text, so the commands inside need a parse of their
    // own.
    const ::Json::Value body = VantaUtility::convertJSONStringToObject(request["body"].asString());
    const ::Json::Value& command = body["commands"][0];
    EXPECT_EQ(command["cmd"].asString(), "verifyReceipt");
    EXPECT_EQ(command["obj"]["productId"].asString(), "com.zazi.mtx.3");
    EXPECT_EQ(command["obj"]["transactionId"].asString(), "store-1");
    EXPECT_EQ(command["obj"]["receipt"].asString(), "receipt-store-1");
}

TEST_F(ReceiptServerTest, TheServersRefusalOrAnUnreadableAnswerGrantsNothing) {
    const struct {
        const char* mCase;
        std::string mAnswers;
        int32_t mCode;
    } rows[] = {
        {"refused", Served(Answer("refused", "com.zazi.mtx.3", "store-1")), kVantaMTXErrorReceiptRefused},
        {"garbled", "{\"garble\":true}", kVantaMTXErrorReceiptUnchecked},
        {"an answer for another purchase", Served(Answer("accepted", "com.zazi.mtx.3", "store-7")), kVantaMTXErrorReceiptUnchecked},
        {"a server error", "{\"status\":500,\"body\":\"{}\"}", kVantaMTXErrorReceiptUnchecked},
    };
    for (const auto& row : rows) {
        // Each row gets its own server with its own answers, and BuyAgainst replaces mProvider, so
        // the count of finish calls below starts from zero for every row.
        VantaNetworkScope net;
        VantaMTXTransactionPtr transaction = BuyAgainst(net, row.mAnswers);
        ASSERT_NE(transaction, nullptr) << row.mCase;
        ASSERT_NE(transaction->error(), nullptr) << row.mCase;
        // Only an explicit refusal gives the refused code. A 500, a garbled answer or one naming
        // store-7 leaves the purchase unchecked, which says nothing against the receipt.
        EXPECT_EQ(transaction->error()->code(), row.mCode) << row.mCase;
        EXPECT_NE(transaction->transactionState(), VANTA_MTX_TRANSACTION_STATE_WAITING_FOR_GAME_TO_CONFIRM_ITEM_GRANT) << row.mCase;
        // A finished transaction would not be delivered again, and with it would go the chance to
        // check the receipt later.
        EXPECT_EQ(mProvider->CountCalls("finish"), 0u) << row.mCase << ": the platform store keeps the purchase";
    }
}

} // namespace
