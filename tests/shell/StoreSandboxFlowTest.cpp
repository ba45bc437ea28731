// The store sandbox's choice and its question to the player, without a window: the sandbox's
// catalogue file named in the environment makes the sandbox the platform SDK's store and names
// that file as its catalogue, nothing else; the confirmation installed asks the player through
// the sandbox popup, and with no screens to ask on the purchase is cancelled, never bought.
#include "sdk/core/VantaError.h"
#include "sdk/core/VantaInfoDictionary.h"
#include "sdk/core/VantaLog.h"
#include "sdk/core/VantaMainRunLoop.h"
#include "sdk/store/VantaStoreProvider.h"
#include "sdk/store/VantaStoreSandbox.h"
#include "shell/StoreSandboxFlow.h"
#include "support/VantaScope.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

using namespace Zazi::Vanta;
using Zazi::RivoriApp::kStoreSandboxVariable;
using Zazi::RivoriApp::StoreSandboxSetting;

class StoreSandboxFlowTest : public ::testing::Test {
protected:
    ~StoreSandboxFlowTest() override {
        unsetenv(kStoreSandboxVariable);
        VantaStoreProvider::install(nullptr);
        std::filesystem::remove(mScope.Folders().AssetRoot() + "VantaLog.json");
        VantaLog::getComponent().configure();
    }
    TestSupport::VantaScope mScope;
};

TEST_F(StoreSandboxFlowTest, TheSandboxFileChoosesTheSandboxAndNamesItsCatalogue) {
    struct Row {
        const char* mCase;
        const char* mFile;  // null: the variable is unset
        const char* mKey;
        const char* mSetting;  // null: the sandbox leaves the key to the others
    };
    const Row rows[] = {
        {"the store's provider", "/tmp/catalogue.json", kVantaStoreProviderSetting, "sandbox"},
        {"the catalogue", "/tmp/catalogue.json", VantaStoreSandbox::kCatalogueSetting, "/tmp/catalogue.json"},
        {"another setting", "/tmp/catalogue.json", "VantaConfiguration", nullptr},
        {"no key", "/tmp/catalogue.json", nullptr, nullptr},
        {"an empty variable", "", kVantaStoreProviderSetting, nullptr},
        {"no variable", nullptr, kVantaStoreProviderSetting, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mCase);
        if (row.mFile)
            setenv(kStoreSandboxVariable, row.mFile, 1);
        else
            unsetenv(kStoreSandboxVariable);
        const char* setting = StoreSandboxSetting(row.mKey);
        EXPECT_EQ(setting ? std::string(setting) : std::string("(none)"), row.mSetting ? std::string(row.mSetting) : std::string("(none)"));
        EXPECT_EQ(Zazi::RivoriApp::StoreSandboxChosen(), row.mFile && *row.mFile);
    }
}

TEST_F(StoreSandboxFlowTest, WithNoScreensToAskOnTheSandboxsPurchaseIsCancelled) {
    const std::string catalogue = mScope.Folders().Root() + "/catalogue.json";
    std::ofstream(catalogue) << R"({"products":[{"id":"com.zazi.mtx.3","title":"Coins","price":0.99,"currency":"EUR"}]})";
    setenv(kStoreSandboxVariable, catalogue.c_str(), 1);
    // The SDK reads its settings as the game gives them, and logs what it passes over.
    VantaInfoDictionary::setReader(&StoreSandboxSetting);
    TestSupport::EngineFolders::Write(mScope.Folders().AssetRoot() + "VantaLog.json", R"({"Level":"info"})");
    VantaLog::getComponent().configure();
    VantaStoreProvider::install(nullptr);
    Zazi::RivoriApp::InstallStoreSandboxConfirmation();
    auto sandbox = std::dynamic_pointer_cast<VantaStoreSandbox>(VantaStoreProvider::current());
    ASSERT_NE(sandbox, nullptr);

    struct Heard final : VantaStoreObserver {
        VantaStoreTransactionList mDelivered;
        void paymentQueueUpdatedTransactions(const VantaStoreTransactionList& transactions) override {
            mDelivered.insert(mDelivered.end(), transactions.begin(), transactions.end());
        }
        void paymentQueueRestoreCompletedTransactionsFinished() override {}
        void paymentQueueRestoreCompletedTransactionsFailed(std::shared_ptr<const VantaError>) override {}
    } heard;
    sandbox->addObserver(&heard);
    sandbox->addPayment("com.zazi.mtx.3");
    EXPECT_TRUE(heard.mDelivered.empty()) << "the answer comes from the main loop's next turn";
    for (int round = 0; round < 20 && VantaMainRunLoop::runDueTimers() > 0; ++round) {}
    ASSERT_EQ(heard.mDelivered.size(), 1u);
    EXPECT_EQ(heard.mDelivered[0]->mState, kVantaStoreFailed);
    ASSERT_NE(heard.mDelivered[0]->mError, nullptr);
    EXPECT_EQ(heard.mDelivered[0]->mError->code(), kVantaStoreErrorPaymentCancelled);
    EXPECT_TRUE(mScope.HasLine("Sandbox catalogue: 1 products"));
    EXPECT_FALSE(mScope.HasLine("No sandbox confirmation is installed")) << "the player was asked, not passed over";
    // As the store component sees it: reachable, the cancelled purchase waiting to be finished.
    const std::shared_ptr<VantaStoreProvider> store = VantaStoreProvider::current();
    EXPECT_TRUE(store->isAvailable());
    const VantaStoreTransactionList queue = store->transactions();
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue[0]->mState, kVantaStoreFailed);
    store->finishTransaction(queue[0]->mIdentifier);
    EXPECT_TRUE(store->transactions().empty());
    sandbox->removeObserver(&heard);
}

} // namespace
