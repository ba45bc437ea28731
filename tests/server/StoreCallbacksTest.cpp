// The store's callbacks: each event of the purchase interface becomes its message on the game
// server, and the mobile user id reaches the player record and queues its link.
#include "ServerFixture.h"
#include "server/LinkToFacebookIdCommand.h"
#include "server/StoreCallbacks.h"
#include "profile/player/StoreProductReceiptBase.h"
#include "support/RecordingHandler.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace Zazi::RivoriApp;
namespace Store = Zazi::RivoriApp::StoreCallbacks;
using Zazi::RivoriApp::NARC::LinkToMobileIdCommand;

// Calls the store callbacks directly and records what reaches the game server's handlers. Each
// message adds one entry to three parallel lists: id, raw payload and failure code. The base
// fixture supplies the player record and the command queue that the mobile id test looks at.
class StoreCallbacksTest : public ServerTesting::ServerFixture {
protected:
    // Used for both adding and removing the handler. A message outside this list is not recorded,
    // so an expected silence covers these six only.
    static constexpr uint32_t kStoreMessages[] = {Store::kMsgPurchaseRestored, Store::kMsgCatalogArrived,
                                                  Store::kMsgCatalogMissing,   Store::kMsgPurchaseFailed,
                                                  Store::kMsgPurchaseSucceeded, Store::kMsgStoreReportedNothing};
    void SetUp() override {
        ServerFixture::SetUp();
        // The failure's code is read inside the send, where the callback's value still lives.
        mStore.SetAction([this](TestSupport::RecordingHandler&, uint32_t id, void* data) {
            mSeen.push_back(id);
            mPayloads.push_back(data);
            // Keeps the list as long as the others: a message that is not a failure, or carries no
            // data, adds -1.
            mCodes.push_back(id == Store::kMsgPurchaseFailed && data ? *static_cast<int32_t*>(data) : -1);
        });
        for (uint32_t id : kStoreMessages) mServer->AddHandler(&mStore, id);
    }
    void TearDown() override {
        for (uint32_t id : kStoreMessages) mServer->RemoveHandler(&mStore, id);
        ServerFixture::TearDown();
    }
    void Clear() {
        mSeen.clear();
        mPayloads.clear();
        mCodes.clear();
    }

    TestSupport::RecordingHandler mStore{'s'};
    std::vector<uint32_t> mSeen;
    std::vector<void*> mPayloads;
    std::vector<int32_t> mCodes;
};

TEST_F(StoreCallbacksTest, EachEventSendsItsMessageWithItsPayload) {
    Zazi::IPSP::StoreProductList empty;
    // The products and the receipt live on this stack, and payloads are compared by address, so a
    // callback that sent a copy would fail its row.
    Zazi::IPSP::StoreProduct coins(nullptr, "Coins", 1, "", "com.zazi.mtx.1", 0.99, "0.99", "0.99");
    Zazi::IPSP::StoreProductList products{&coins};
    Zazi::IPSP::StoreProductReceiptBase item(1, "", "receipt");
    int marker = 0;
    // An empty mMessages means the callback must stay silent; mPayload is not looked at then. A
    // restored item's number is carried in the pointer itself, 12 here, not behind it.
    struct Row {
        const char* mName;
        std::function<void()> mCall;
        std::vector<uint32_t> mMessages;
        const void* mPayload;
    };
    const Row rows[] = {
        {"a catalog with products", [&] { Store::OnStoreCatalog(&products); }, {Store::kMsgCatalogArrived}, &products},
        {"an empty catalog", [&] { Store::OnStoreCatalog(&empty); }, {Store::kMsgCatalogMissing}, nullptr},
        {"no catalog", [&] { Store::OnStoreCatalog(nullptr); }, {Store::kMsgCatalogMissing}, nullptr},
        {"a purchased item", [&] { Store::OnPurchaseResult(&item, 0); }, {Store::kMsgPurchaseSucceeded}, &item},
        {"a restored item", [&] { Store::OnRestoredItem(12); }, {Store::kMsgPurchaseRestored}, reinterpret_cast<void*>(intptr_t{12})},
        {"the fifth callback with nothing", [&] { Store::OnStoreCallback5(nullptr); }, {Store::kMsgStoreReportedNothing}, nullptr},
        {"the fifth callback with something", [&] { Store::OnStoreCallback5(&marker); }, {}, nullptr},
        {"the third callback", [&] { Store::OnStoreCallback3(&marker, 1); }, {}, nullptr},
        {"the fourth callback", [&] { Store::OnStoreCallback4(nullptr, 2); }, {}, nullptr},
        {"the sixth callback", [&] { Store::OnStoreCallback6(&marker, 3); }, {}, nullptr},
    };
    for (const Row& row : rows) {
        // Without this the messages of earlier rows would be counted against this one.
        Clear();
        row.mCall();
        EXPECT_EQ(mSeen, row.mMessages) << row.mName;
        // front() on an empty list is undefined, so the payload is read only for rows that expect
        // a message.
        if (!row.mMessages.empty()) EXPECT_EQ(mPayloads.front(), row.mPayload) << row.mName;
    }
}

TEST_F(StoreCallbacksTest, AFailedPurchaseSendsItsResultCode) {
    // No receipt and a result other than 0 make a failure; the purchased item in the table above
    // came with 0. Each code must arrive unchanged.
    for (int32_t code : {Store::kResultUnknownProduct, 7}) {
        Clear();
        Store::OnPurchaseResult(nullptr, code);
        // ASSERT rather than EXPECT: it leaves the test when no message came, before front() would
        // read an empty list.
        ASSERT_EQ(mSeen, std::vector<uint32_t>{Store::kMsgPurchaseFailed});
        EXPECT_EQ(mCodes.front(), code);
    }
}

TEST_F(StoreCallbacksTest, TheMobileUserIdIsStoredAsTextAndLinked) {
    // A negative id keeps its sign in the text, and the one call queues exactly one link command.
    Store::OnMobileUserId(-42);
    EXPECT_EQ(mProfile->GetPlayerDataString(u"ZaziMobileUserId"), "-42");
    EXPECT_EQ(QueuedOfType(LinkToMobileIdCommand::kTypeId), 1);
    Store::OnMobileUserId(0);
    EXPECT_EQ(mProfile->GetPlayerDataString(u"ZaziMobileUserId"), "0") << "0 is a text like any other id";
}

} // namespace
