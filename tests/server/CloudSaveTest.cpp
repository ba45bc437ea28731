// The cloud save over its file-backed key-value store: the identity check, the sync choice,
// upload and adoption over (first offer seen, state, comparison), other writers' changes, and
// the token never written in the clear.
#include "../profile/PlayerRecordFixture.h"
#include "data/io/AtomicFile.h"
#include "server/CloudSaveManager.h"
#include "server/CloudSaveMessages.h"
#include "server/ValidateRivoriIdCommand.h"
#include "support/RecordingHandler.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Zazi::RivoriApp::CloudSave;
using Zazi::RivoriApp::NARC::ValidateRivoriIdCommand;

// Records the popups asked for and answers the platform's questions as the test says.
class RecordingHost : public ICloudSaveHost {
public:
    // Content and header go into two parallel lists, so the same index in both belongs to the same
    // popup.
    void ShowPopup(const CloudPopup& popup) override {
        mPopups.push_back(popup.mContent);
        mHeaders.push_back(popup.mHeader);
    }
    // The flag is read at the time of the call, so a test can switch the network off or on between
    // two steps without touching the manager.
    bool IsConnected() override { return mConnected; }
    bool IsLoggedInToSocialNetwork() override { return mLoggedIn; }
    bool HasGameMode() override { return false; }
    // The two other arguments are dropped, so an expectation on mActions speaks of the action
    // codes and their order and of nothing else.
    void LogProfileAction(int32_t action, int32_t, int32_t) override { mActions.push_back(action); }

    std::vector<std::string> mPopups;
    std::vector<std::string> mHeaders;
    std::vector<int32_t> mActions;
    bool mConnected = true;
    bool mLoggedIn = false;
};

// The manager is a singleton and the store is a file, so state outlives a single object. A test
// therefore goes through Start() to get a manager built from the current file and settings, acts
// on it, and then compares the recorded messages and popups. The host and the message log belong
// to the fixture and are reached through pointers, which is why TearDown unhooks them.
class CloudSaveTest : public PlayerRecordTesting::PlayerRecordFixture {
protected:
    // A message whose id is not listed here leaves no trace in the log, so an empty Heard() means
    // that none of these arrived, not that nothing was sent. SetUp and TearDown both walk this
    // array, so a new id needs adding in this one place.
    static constexpr uint32_t kHeard[] = {kMsgShowUploadOffer, kMsgShowDownloadOffer, kMsgShowConflict, kMsgShowSyncSuccess,
                                          kMsgSplashBusy,      kMsgSplashIdle,        kMsgReloadPlayer,  kMsgUploaded};
    void SetUp() override {
        PlayerRecordFixture::SetUp();
        CloudSaveManager::SetHost(&mHost);
        for (uint32_t id : kHeard) mServer->AddHandler(&mHeard, id);
        // The player's own identity, against which the stored ones are compared: a stored
        // "device-id" counts as the same identity and "cloud-id" as another one.
        mProfile->SetRivoriId("device-id", 0);
        mProfile->SetStutsRub("device-token");
    }
    // The manager goes first, while the host and the server it works with still exist. The
    // availability override is static and would carry over into the next test if it were left set.
    // The handlers come off before the base fixture is torn down, because mServer is still needed
    // for that.
    void TearDown() override {
        CloudSaveManager::DestroyInstance();
        CloudSaveManager::SetHost(nullptr);
        CloudKeyValueStore::SetAvailabilityOverride(std::nullopt);
        for (uint32_t id : kHeard) mServer->RemoveHandler(&mHeard, id);
        PlayerRecordFixture::TearDown();
    }
    // A fresh manager over what the store and the settings hold now.
    CloudSaveManager* Start(bool firstTimeSeen, bool disabled) {
        // Destroying the old instance makes GetInstance below build a new one, so nothing kept in
        // memory by an earlier row survives. Both settings are written before Init, so the new
        // manager starts with them in place.
        CloudSaveManager::DestroyInstance();
        JsonSettingsStore::GetInstance()->SetBool(u"DeviceSettings.HasFirstTimeCloudSaveBeenSeen", firstTimeSeen);
        JsonSettingsStore::GetInstance()->SetBool(u"DeviceSettings.IsCloudSaveDisabled", disabled);
        CloudSaveManager* manager = CloudSaveManager::GetInstance();
        manager->Init();
        // Drops whatever the start itself announced, so that a test sees the results of its own
        // steps alone.
        Clear();
        return manager;
    }
    // Puts an identity in the store as another device would have uploaded it.
    void StoreIdentity(const char* id, const char* token) {
        // Writes through an object of its own, not the manager's, so a manager that is already
        // running learns of the change at a later Update. Going through requestUpload also seals
        // the token, which a plain Set on the store would not do.
        CloudSaveIOS other;
        other.initialize();
        other.requestUpload(CloudData{id, token});
    }
    // Gives the ids in order of arrival with repeats kept, so comparing with a vector checks order
    // and count as well as presence.
    std::vector<uint32_t> Heard() const {
        std::vector<uint32_t> ids;
        for (const auto& call : mLog) ids.push_back(call.mId);
        return ids;
    }
    void Clear() {
        // Empties the records but leaves mConnected and mLoggedIn as the test set them.
        mLog.clear();
        mHost.mPopups.clear();
        mHost.mHeaders.clear();
        mHost.mActions.clear();
    }
    // Reads the raw file instead of asking the store, to show what really lies on disk. A file
    // that does not exist gives an empty text, so a check that something is absent passes in that
    // case too.
    std::string StoreText() const {
        std::ifstream in(CloudSaveManager::GetInstance()->GetCloudSave()->GetStore().GetPath());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Plays the answer of the identity check. The result travels in the pointer argument itself,
    // as 1 or 0, so it is a number to test and not an address to follow.
    void Validated(bool ok) {
        mServer->MessageSend(ValidateRivoriIdCommand::kMessageIdValidated, reinterpret_cast<void*>(static_cast<intptr_t>(ok ? 1 : 0)));
    }

    RecordingHost mHost;
    TestSupport::RecordingHandler::Log mLog;
    // Declared after mLog, whose address it holds, so it is destroyed before the log.
    TestSupport::RecordingHandler mHeard{'c', &mLog};
};

// With nothing stored the device's identity goes up whether or not the offer was seen. With
// another identity stored, the seen flag decides: a player who has seen the offer gets the
// conflict, one who has not gets the download offer. An equal identity or the disabled setting
// gives silence.
TEST_F(CloudSaveTest, TheIdentityCheckFollowsTheOfferAndTheComparison) {
    struct Row {
        const char* mName;
        bool mFirstTimeSeen;
        bool mDisabled;
        const char* mStoredId;  // null: nothing stored
        std::vector<uint32_t> mHeard;
        bool mUploads;
    };
    const Row rows[] = {
        {"nothing stored, offer seen: the device's identity goes up", true, false, nullptr, {kMsgUploaded}, true},
        {"nothing stored, offer not seen: uploads too", false, false, nullptr, {kMsgUploaded}, true},
        {"another identity, offer seen: the conflict", true, false, "cloud-id", {kMsgShowConflict}, false},
        {"another identity, offer not seen: the download offer", false, false, "cloud-id", {kMsgShowDownloadOffer}, false},
        {"the same identity: nothing", true, false, "device-id", {}, false},
        {"disabled after the offer: nothing at all", true, true, "cloud-id", {}, false},
    };
    for (const Row& row : rows) {
        // The store is a file shared by all rows. Without this, the "device-id" uploaded by the
        // first row would still be there for the second, which expects an empty store.
        CloudSaveIOS().cleariCloudData();
        if (row.mStoredId) StoreIdentity(row.mStoredId, "cloud-token");
        CloudSaveManager* manager = Start(row.mFirstTimeSeen, row.mDisabled);
        // No Update and no ProcessQueue follow, so the expected messages have to arrive during
        // this call.
        manager->CheckCloudIdentity();
        EXPECT_EQ(Heard(), row.mHeard) << row.mName;
        if (row.mUploads) EXPECT_EQ(manager->GetCloudData().RivoriId, "device-id") << row.mName;
        // Two rows start with the offer unseen. The one with nothing stored must leave the flag
        // false and the one with "cloud-id" must set it, so a non-null mStoredId is the expected
        // flag.
        if (!row.mFirstTimeSeen) {
            EXPECT_EQ(manager->IsFirstTimeSeen(), row.mStoredId != nullptr) << row.mName << ": only a download offer marks the offer seen";
        }
    }
}

// The four rows run twice, first on a store kept on this computer and then on a shared folder. The
// messages are the same in both passes; the popup texts differ by the "_LOCAL" suffix.
TEST_F(CloudSaveTest, TheSyncChoiceFollowsTheComparisonAndAvailability) {
    struct Row {
        const char* mName;
        const char* mStoredId;
        bool mAvailable;
        std::vector<uint32_t> mHeard;
        std::vector<std::string> mPopups;
    };
    const Row rows[] = {
        {"nothing stored", nullptr, true, {kMsgShowUploadOffer}, {"STRID_CORE_ICLOUD_UPLOADPROFILE"}},
        {"another identity", "cloud-id", true, {kMsgShowConflict}, {"STRID_CORE_ICLOUD_SYNC_DESCRIPTION"}},
        {"the same identity", "device-id", true, {kMsgShowSyncSuccess}, {"STRID_CORE_ICLOUD_SYNCSUCCESS"}},
        {"the store cannot be used", "cloud-id", false, {}, {"STRID_CORE_ICLOUD_ERROR_DESCRIPTION"}},
    };
    // Kept on this computer only, each popup says so; kept in a folder a sync client shares (a
    // remote store), it speaks of the cloud.
    const std::string synced = (std::filesystem::temp_directory_path() / ("vududa-cloud-" + std::to_string(::getpid()))).string();
    // The folder exists before the variable points the store at it, and the process id in its name
    // keeps test runs going on at the same time apart.
    std::filesystem::create_directories(synced);
    for (bool remote : {false, true}) {
        if (remote) setenv(CloudKeyValueStore::kFolderVariable, synced.c_str(), 1);
        for (const Row& row : rows) {
            SCOPED_TRACE(remote ? "remote store" : "this computer only");
            // The last row forces the store unavailable, so the override is lifted first and the
            // next row is prepared without that answer.
            CloudKeyValueStore::SetAvailabilityOverride(std::nullopt);
            CloudSaveIOS().cleariCloudData();
            if (row.mStoredId) StoreIdentity(row.mStoredId, "cloud-token");
            // Set after the identity is stored, so the unavailable row still has "cloud-id" in its
            // file and its error comes from the availability, not from an empty store.
            CloudKeyValueStore::SetAvailabilityOverride(row.mAvailable);
            CloudSaveManager* manager = Start(true, false);
            EXPECT_EQ(manager->IsRemote(), remote);
            // This holds for the unavailable row too: Init leaves the manager enabled, and the
            // first Update moves it to kUnavailable.
            EXPECT_EQ(manager->GetState(), CloudSaveManager::kEnabled) << row.mName << ": the availability arrives after the start";
            manager->Update(0, 30);
            EXPECT_EQ(manager->GetState(), row.mAvailable ? CloudSaveManager::kEnabled : CloudSaveManager::kUnavailable) << row.mName;
            mServer->MessageSend(kMsgShowSyncChoice);
            EXPECT_EQ(Heard(), row.mHeard) << row.mName;
            std::vector<std::string> expected = row.mPopups;
            // The rows hold the remote ids. In the local pass "STRID_CORE_ICLOUD_UPLOADPROFILE"
            // becomes "STRID_CORE_ICLOUD_UPLOADPROFILE_LOCAL"; in the remote pass nothing is
            // appended.
            for (std::string& id : expected) id += remote ? "" : "_LOCAL";
            EXPECT_EQ(mHost.mPopups, expected) << row.mName;
            for (const std::string& header : mHost.mHeaders) {
                // A header that does not mention ICLOUD is not held to the rule. One that does
                // must lack the suffix exactly when the store is remote.
                if (header.find("ICLOUD") != std::string::npos) EXPECT_EQ(header.find("_LOCAL") == std::string::npos, remote) << header;
            }
        }
        // Taken back at the end of the pass, so later tests do not open their store in a folder
        // that is about to be removed.
        unsetenv(CloudKeyValueStore::kFolderVariable);
    }
    std::error_code ignored;
    // With the error code argument a folder that cannot be removed does not throw, so cleaning up
    // does not fail the test.
    std::filesystem::remove_all(synced, ignored);
    // The store back again: the state the disabled setting gives.
    CloudSaveManager* manager = CloudSaveManager::GetInstance();
    // The last row left the manager in kUnavailable. The store becomes usable and the setting
    // changes to disabled at the same time, so ending in kDisabled shows that the setting is
    // looked at again on the way back and the earlier kEnabled is not simply restored.
    CloudKeyValueStore::SetAvailabilityOverride(true);
    JsonSettingsStore::GetInstance()->SetBool(u"DeviceSettings.IsCloudSaveDisabled", true);
    mServer->MessageSend(kMsgResumed);
    manager->Update(30, 30);
    EXPECT_EQ(manager->GetState(), CloudSaveManager::kDisabled);
}

// Follows an acceptance from the popup to the file: the intention is given, the queue is
// processed, and "uploaded" must be heard before "synced".
TEST_F(CloudSaveTest, AnAcceptedUploadStoresTheIdentityWithTheTokenSealed) {
    CloudSaveManager* manager = Start(true, false);
    manager->OnPopupIntention(CloudSaveManager::kUploadIntention);
    mServer->ProcessQueue();
    EXPECT_EQ(Heard(), (std::vector<uint32_t>{kMsgUploaded, kMsgShowSyncSuccess}));
    EXPECT_EQ(mHost.mActions, std::vector<int32_t>{2});
    const std::string text = StoreText();
    // Finding the id shows that the file was really written and read; without it, the missing
    // token checked next would prove nothing.
    EXPECT_NE(text.find("device-id"), std::string::npos);
    EXPECT_EQ(text.find("device-token"), std::string::npos) << "the token is never in the store in the clear";
    // Read back through the store, the token unseals.
    CloudSaveIOS reader;
    // A separate reader starts from the file, so the token it returns was unsealed from what was
    // stored and not taken from the manager's memory.
    const CloudData stored = reader.initialize();
    EXPECT_EQ(stored.RivoriId, "device-id");
    EXPECT_EQ(stored.StutsRub, "device-token");
}

// The state and the setting change during the call itself, without an Update or a processed queue.
TEST_F(CloudSaveTest, ADeclineDisablesTheCloudSaveForGood) {
    CloudSaveManager* manager = Start(true, false);
    manager->OnPopupIntention(CloudSaveManager::kDisableIntention);
    EXPECT_EQ(manager->GetState(), CloudSaveManager::kDisabled);
    EXPECT_TRUE(JsonSettingsStore::GetInstance()->GetBool(u"DeviceSettings.IsCloudSaveDisabled"));
    // Start writes the setting itself, so this line checks that a fresh manager obeys it; that the
    // decline stored it is checked just above.
    EXPECT_EQ(Start(true, true)->GetState(), CloudSaveManager::kDisabled);
}

// Adoption has two steps. The stored identity is put into the profile at once and tried, and the
// answer of the check then either keeps it and reloads the player or brings the earlier identity
// back.
TEST_F(CloudSaveTest, AnAdoptedIdentityStaysOnlyWhenItIsValidated) {
    for (bool valid : {false, true}) {
        // Both rounds begin from the device's identity, whatever the round before left in the
        // profile.
        mProfile->SetRivoriId("device-id", 0);
        mProfile->SetStutsRub("device-token");
        StoreIdentity("cloud-id", "cloud-token");
        CloudSaveManager* manager = Start(true, false);
        manager->OnPopupIntention(CloudSaveManager::kDownloadIntention);
        mServer->ProcessQueue();
        EXPECT_EQ(mProfile->GetRivoriId(), "cloud-id") << "the stored identity is tried";
        // Drops what the adoption itself sent, so the lists below hold the outcome alone.
        Clear();
        Validated(valid);
        if (valid) {
            EXPECT_EQ(mProfile->GetRivoriId(), "cloud-id");
            EXPECT_EQ(mProfile->GetStutsRub(), "cloud-token");
            EXPECT_EQ(Heard(), std::vector<uint32_t>{kMsgReloadPlayer});
            EXPECT_EQ(mHost.mPopups, std::vector<std::string>{"STRID_CORE_ICLOUD_SYNCSUCCESS_LOCAL"});
        } else {
            EXPECT_EQ(mProfile->GetRivoriId(), "device-id") << "the player's own identity comes back";
            EXPECT_EQ(mProfile->GetStutsRub(), "device-token");
            EXPECT_EQ(Heard(), std::vector<uint32_t>{kMsgSplashIdle});
            EXPECT_EQ(mHost.mPopups, std::vector<std::string>{"STRID_CORE_GENERIC_NETWORKERROR_DESCRIPTION"});
        }
        // The outcome is heard once.
        Clear();
        // The opposite answer is sent on purpose: a manager still waiting would now undo a kept
        // identity or reload after a rejected one, and either would be heard.
        Validated(!valid);
        EXPECT_TRUE(Heard().empty());
    }
}

// Two ways for an adoption to stop before the profile is touched. Both must still send the idle
// message after the busy one, since otherwise the splash would stay busy.
TEST_F(CloudSaveTest, AnAdoptionWithoutTheNetworkOrAWholeRecordChangesNothing) {
    StoreIdentity("cloud-id", "cloud-token");
    mHost.mConnected = false;
    CloudSaveManager* manager = Start(true, false);
    manager->OnPopupIntention(CloudSaveManager::kDownloadIntention);
    mServer->ProcessQueue();
    EXPECT_EQ(mProfile->GetRivoriId(), "device-id");
    EXPECT_EQ(Heard(), (std::vector<uint32_t>{kMsgSplashBusy, kMsgSplashIdle}));
    EXPECT_EQ(mHost.mPopups, std::vector<std::string>{"STRID_CORE_GENERIC_NETWORKERROR_DESCRIPTION"});
    // A record whose token does not unseal (written by hand, in the clear) is not adopted.
    mHost.mConnected = true;
    CloudKeyValueStore store;
    // Writes below the layer that seals tokens: the value is the raw text of the record, so
    // "plain-token" lands in the file as it stands.
    store.Set(CloudSaveIOS::kRecordKey, R"({"RivoriId":"cloud-id","StutsRub":"plain-token"})");
    // If this write failed, the valid record stored earlier would still be in the file, and the
    // rest would test the wrong record. Hence an assertion that stops the test.
    ASSERT_TRUE(store.Synchronize());
    manager = Start(true, false);
    // A token that cannot be unsealed reads as empty, and a record without its token is not whole
    // enough to adopt.
    EXPECT_TRUE(manager->GetCloudData().StutsRub.empty());
    manager->OnPopupIntention(CloudSaveManager::kDownloadIntention);
    mServer->ProcessQueue();
    EXPECT_EQ(mProfile->GetRivoriId(), "device-id");
    EXPECT_EQ(Heard(), (std::vector<uint32_t>{kMsgSplashBusy, kMsgSplashIdle}));
}

// The manager works from a copy of the record. Another writer's change reaches that copy in
// Update, so the comparison goes from no identity to another identity and back to none, one Update
// at a time.
TEST_F(CloudSaveTest, AnotherWritersChangeReachesTheManager) {
    CloudSaveManager* manager = Start(true, false);
    EXPECT_EQ(manager->CompareCloudIdentity(), CloudSaveManager::kNoCloudIdentity);
    StoreIdentity("cloud-id", "cloud-token");
    manager->Update(0, 30);
    EXPECT_EQ(manager->GetCloudData().RivoriId, "cloud-id");
    EXPECT_EQ(manager->CompareCloudIdentity(), CloudSaveManager::kOtherIdentity);
    // Nothing more changed: nothing more heard.
    manager->Update(30, 30);
    EXPECT_EQ(manager->GetCloudData().RivoriId, "cloud-id");
    // The record removed by the other writer: an empty identity, and the next check uploads.
    CloudSaveIOS other;
    other.initialize();
    other.cleariCloudData();
    manager->Update(60, 30);
    // The copy must be emptied along with the file. A stale "cloud-id" here would still compare as
    // another identity and lead to a conflict with a record that is gone.
    EXPECT_TRUE(manager->GetCloudData().RivoriId.empty());
    EXPECT_EQ(manager->CompareCloudIdentity(), CloudSaveManager::kNoCloudIdentity);
}

// A store is read whole up to 1 MB, whatever its size against the reader's chunks; one byte more
// and it is no store of ours.
TEST_F(CloudSaveTest, TheStoreIsReadWholeUpToItsLargestSize) {
    const std::string path = CloudKeyValueStore().GetPath();
    // The loop below writes to this path, so the test stops here if there is none.
    ASSERT_FALSE(path.empty());
    struct Case {
        // The size of the whole file in bytes, and the number of keys the store must then show; 0
        // keys means the file was turned away.
        size_t mSize;
        size_t mKeys;
    };
    // The sizes sit on and next to two edges: 16384 and 16385 bytes, then 1048575, 1048576 and
    // 1048577. The last is the one expected to give no keys.
    for (const Case& c : {Case{100, 1}, Case{16 * 1024, 1}, Case{16 * 1024 + 1, 1}, Case{(1u << 20) - 1, 1},
                          Case{1u << 20, 1}, Case{(1u << 20) + 1, 0}}) {
        SCOPED_TRACE(c.mSize);
        // The key's value is last, so a store cut short anywhere does not read.
        const std::string head = "{";
        const std::string tail = "\"key\":\"value\"}";
        // Spaces, which JSON allows at this spot, fill the file to the exact size: the head is 1
        // character and the tail 14, so the case of 100 bytes gets 85 spaces. The stream is a
        // temporary and closes at the end of the statement, so the file is complete before the
        // store opens it.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << head << std::string(c.mSize - head.size() - tail.size(), ' ')
                                                                 << tail;
        const CloudKeyValueStore store;
        EXPECT_EQ(store.GetKeys().size(), c.mKeys);
        // Get returns the JSON text of the value, with its quotes, not the bare string.
        if (c.mKeys) EXPECT_EQ(store.Get("key").value_or(""), "\"value\"");
    }
    // The last case leaves an oversized file, which must not stay behind as the store of later
    // code.
    std::remove(path.c_str());
}

TEST_F(CloudSaveTest, ClearingTheStoreRemovesEveryKey) {
    StoreIdentity("cloud-id", "cloud-token");
    CloudSaveManager* manager = Start(true, false);
    // Makes sure there is something to remove, since otherwise the empty lists below would prove
    // nothing.
    EXPECT_FALSE(manager->GetCloudSave()->GetStore().GetKeys().empty());
    mServer->MessageSend(kMsgClearCloudData);
    EXPECT_TRUE(manager->GetCloudSave()->GetStore().GetKeys().empty()) << "the marker pair too";
    EXPECT_TRUE(manager->GetCloudData().RivoriId.empty());
    // A new store object starts from the file, so keys cleared in the manager's memory alone would
    // show up here.
    EXPECT_EQ(CloudKeyValueStore().GetKeys().size(), 0u) << "and in the file";
}

// A second device's upload, accepted twice before the identity check answers "invalid": the
// player's own identity comes back, not the one tried first.
TEST_F(CloudSaveTest, RepeatedAcceptancesBeforeTheCheckStillRestoreThePlayersOwnIdentity) {
    // One acceptance is the plain case. From the second on, the profile already holds
    // "second-device-id", so taking the current profile as the one to return to would lose
    // "device-id".
    for (int acceptances : {1, 2, 3}) {
        SCOPED_TRACE(acceptances);
        mProfile->SetRivoriId("device-id", 0);
        mProfile->SetStutsRub("device-token");
        CloudSaveManager* manager = Start(true, false);
        // Stored after the manager has started, so the Update that follows is what makes it known.
        StoreIdentity("second-device-id", "second-device-token");
        manager->Update(0, 30);
        mServer->ProcessQueue();
        for (int i = 0; i < acceptances; ++i) {
            manager->OnPopupIntention(CloudSaveManager::kDownloadIntention);
            mServer->ProcessQueue();
            EXPECT_EQ(mProfile->GetRivoriId(), "second-device-id");
        }
        Validated(false);
        EXPECT_EQ(mProfile->GetRivoriId(), "device-id");
        EXPECT_EQ(mProfile->GetStutsRub(), "device-token");
    }
}

// An upload the store could not take is no sync: no "synced" message, and the player is told.
TEST_F(CloudSaveTest, AFailedUploadIsNotAnnouncedAsSynced) {
    CloudSaveManager* manager = Start(true, false);
    // The fault function returns an error number for the step that should fail and 0 to let a step
    // pass. Only the rename fails, so the upload gets as far as its last move and the store's own
    // file is left unchanged.
    Zazi::IO::SetAtomicFileFault([](Zazi::IO::AtomicFileStep step, void*) { return step == Zazi::IO::AtomicFileStep::Rename ? EIO : 0; },
                                 nullptr);
    manager->OnPopupIntention(CloudSaveManager::kUploadIntention);
    mServer->ProcessQueue();
    // Lifted before the checks, so that the clean-up and later tests can write files again.
    Zazi::IO::SetAtomicFileFault(nullptr, nullptr);
    EXPECT_TRUE(Heard().empty()) << "neither uploaded nor synced";
    EXPECT_EQ(mHost.mPopups, std::vector<std::string>{"STRID_CORE_ICLOUD_ERROR_DESCRIPTION_LOCAL"});
    EXPECT_EQ(StoreText().find("device-id"), std::string::npos);
}

} // namespace
