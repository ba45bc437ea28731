// Behaviours of the backend client that nothing else holds: each case here goes red when its
// behaviour is broken. The cloud store's change report and file mode, the asset index's bound,
// and the inbox's refresh delay taken from the coefficients.
#include "../profile/PlayerRecordFixture.h"
#include "InboxFixture.h"
#include "profile/store/JsonSettingsStore.h"
#include "server/AssetIndex.h"
#include "server/CloudKeyValueStore.h"
#include "server/InboxManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace ServerTesting {
namespace {

using Zazi::RivoriApp::AssetIndex;
using Zazi::RivoriApp::CloudSave::CloudKeyValueStore;

using PinnedCloudStoreTest = PlayerRecordTesting::PlayerRecordFixture;

TEST_F(PinnedCloudStoreTest, AKeyWhoseValueAnotherWriterChangedIsReportedAsChanged) {
    // The override is static and shared by all stores, so each test that sets it hands it back
    // with nullopt at its end.
    CloudKeyValueStore::SetAvailabilityOverride(true);
    CloudKeyValueStore ours;
    ours.Set("record", R"({"RivoriId":"first"})");
    ours.Set("kept", R"("same")");
    ASSERT_TRUE(ours.Synchronize());
    // Watching starts after the store's own write, so that write is not what the poll reports.
    ASSERT_TRUE(ours.StartWatching());
    CloudKeyValueStore other;
    // The second store sees the first one's value before changing it, which makes this a change to
    // a known key and not a new one.
    ASSERT_EQ(other.Get("record"), std::optional<std::string>(R"({"RivoriId":"first"})"));
    other.Set("record", R"({"RivoriId":"second"})");
    ASSERT_TRUE(other.Synchronize());
    const std::vector<std::string> changed = ours.PollExternalChanges();
    EXPECT_EQ(changed, std::vector<std::string>{"record"}) << "the key was there already; only its value changed";
    // Polling does more than report: it also brings the other writer's value into this store.
    EXPECT_EQ(ours.Get("record"), std::optional<std::string>(R"({"RivoriId":"second"})"));
    ours.StopWatching();
    CloudKeyValueStore::SetAvailabilityOverride(std::nullopt);
}

TEST_F(PinnedCloudStoreTest, TheStoreFileIsReadableAndWritableByItsOwnerOnly) {
    CloudKeyValueStore::SetAvailabilityOverride(true);
    // However permissive the process's mask, the file holding the identity stays the owner's.
    const mode_t mask = ::umask(0);
    CloudKeyValueStore store;
    store.Set("record", R"({"RivoriId":"id"})");
    // The result is kept and asserted only once the mask is restored. An ASSERT that returned
    // earlier would leave the whole process with a mask of 0.
    const bool written = store.Synchronize();
    ::umask(mask);
    ASSERT_TRUE(written);
    struct stat status {};
    ASSERT_EQ(::stat(store.GetPath().c_str(), &status), 0);
    // Masking with 0777 drops the file type bits and leaves the permissions, read and write for
    // the owner.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    CloudKeyValueStore::SetAvailabilityOverride(std::nullopt);
}

TEST(PinnedAssetIndexTest, AtMostTheBoundOfEntriesIsKeptAndTheRestCountedAsDropped) {
    const size_t extra = 5;
    std::string text = R"({"status":"SUCCESS","assets":[)";
    // Builds five entries more than the bound, each valid and with its own name, so only the count
    // can cause a drop.
    for (size_t i = 0; i < AssetIndex::kMaxEntries + extra; ++i) {
        if (i > 0) text += ",";
        text += R"({"name":"pack)" + std::to_string(i) +
                R"(.zip","size":3,"version":1,"checksum":"x","servingUrl":"https://files.test/p"})";
    }
    text += "]}";
    const AssetIndex index = AssetIndex::Parse(text.data(), text.size());
    ASSERT_EQ(index.mStatus, AssetIndex::Status::kSuccess);
    EXPECT_EQ(index.mEntries.size(), AssetIndex::kMaxEntries);
    EXPECT_EQ(index.mDropped, static_cast<int32_t>(extra));
    // Names count from 0, so the last entry kept is number kMaxEntries - 1. Keeping the newest
    // entries instead would put a higher number here.
    EXPECT_EQ(std::string(index.mEntries.back().mName.c_str()), "pack" + std::to_string(AssetIndex::kMaxEntries - 1) + ".zip")
        << "the first ones are kept, in order";
}

using PinnedInboxTest = InboxFixture;

TEST_F(PinnedInboxTest, ARefreshDelayOfZeroOrLessIsReplacedByTheDefault) {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    // Good and bad delays alternate, so a bad one always follows a value that was taken over.
    // Merely keeping the old delay would give 30000 in the second row and 45000 in the fourth, not
    // the default.
    const struct {
        const char16_t* coefficients;
        int32_t delay;
    } rows[] = {
        {uR"({"InboxRefreshDelayMs":30000})", 30000},
        {uR"({"InboxRefreshDelayMs":0})", InboxManager::kDefaultRefreshDelayMs},
        {uR"({"InboxRefreshDelayMs":45000})", 45000},
        {uR"({"InboxRefreshDelayMs":-5})", InboxManager::kDefaultRefreshDelayMs},
    };
    for (const auto& row : rows) {
        store->AddContainer(new JsonSettingsStore::Container(row.coefficients, u"CoreMechanicsCoefficients"));
        // The message names the container that was replaced, and the manager's delay is checked
        // after it. The cast is needed because the payload pointer is not const.
        mServer->MessageSend(InboxManager::kMsgContainerReplaced, const_cast<char*>("CoreMechanicsCoefficients"));
        EXPECT_EQ(Manager()->GetRefreshDelayMs(), row.delay) << "row with delay " << row.delay;
    }
}

} // namespace
} // namespace ServerTesting
