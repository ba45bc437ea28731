// Update offers: the published versions against the application's own 3.6.1.
#include "StatsFixture.h"
#include "profile/player/VersionManager.h"

#include <string>

namespace PlayerRecordTesting {
namespace {

using Zazi::RivoriApp::UserProfile;
using Zazi::RivoriApp::VersionManager;

// Each test gets its own fake scenes and URL recorder, while the VersionManager is a singleton
// that has to be cleared by hand. A test publishes containers, lets the manager read them, then
// looks at which popups or links the fakes recorded.
class VersionManagerTest : public StatsFixture {
protected:
    void TearDown() override {
        // An instance left alive would take its versions and pending check into the next test. It
        // goes before the base fixture clears up.
        VersionManager::DestroyInstance();
        StatsFixture::TearDown();
    }
    // Both arguments are pasted in as raw JSON, so a case can pass four numbers, strings or an
    // empty array as easily as a proper version.
    void Publish(const char* current, const char* required) {
        // The ROW keys hold 9.9.9, far above 3.6.1, so reading the wrong region's keys shows up as
        // a forced update.
        const std::string text = std::string("{\"iOS_curNA\": ") + current + ", \"iOS_reqNA\": " + required +
                                 ", \"iOS_curROW\": [9, 9, 9], \"iOS_reqROW\": [9, 9, 9]}";
        // Copying char by char into UTF-16 is right only for ASCII text, which is all the cases
        // use.
        AddContainer(u"Version", std::u16string(text.begin(), text.end()).c_str());
    }
    void Notified(int32_t major, int32_t minor, int32_t fix) {
        UserProfile::GetInstance()->SetLastNotifiedVersion(major, minor, fix);
    }
    // The message carries the container's name as its payload. The cast drops const because
    // MessageSend does not take a const pointer.
    void Arrive(const char* name) { mServer->MessageSend(791, const_cast<char*>(name)); }

    TestSupport::FakeSceneViews mScenes;
    TestSupport::RecordingUrlOpener mUrls;
};

TEST_F(VersionManagerTest, ForcedAndOptionalUpdates) {
    // mArgument tells the two offers apart: 1 for a forced update, 0 for an optional one. It is
    // compared only when mOpened is true.
    struct Case {
        const char* mWhat;
        const char* mCurrent;
        const char* mRequired;
        int32_t mNotified[3];
        bool mOpened;
        int32_t mArgument;
        // An optional offer stores the latest version as notified, while a forced one leaves the
        // stored version alone.
        const char* mNotifiedAfter;
    };
    // Versions compare part by part from the left: a required 3.5.9 forces nothing although 9 is
    // above 1, because 5 is already below 6. For an optional offer the latest version must be
    // above both 3.6.1 and the last notified one: 3.7.0 after 3.6.9 passes, while 3.6.1 after
    // 1.0.0 does not.
    const Case cases[] = {
        {"required 3.6.2", "[3, 6, 2]", "[3, 6, 2]", {0, 0, 0}, true, 1, "0.0.0"},
        {"required 3.6.1", "[3, 6, 1]", "[3, 6, 1]", {0, 0, 0}, false, 0, "0.0.0"},
        {"required 4.0.0", "[1, 0, 0]", "[4, 0, 0]", {0, 0, 0}, true, 1, "0.0.0"},
        {"required 3.7.0", "[1, 0, 0]", "[3, 7, 0]", {0, 0, 0}, true, 1, "0.0.0"},
        {"required 3.5.9", "[1, 0, 0]", "[3, 5, 9]", {0, 0, 0}, false, 0, "0.0.0"},
        {"latest 3.7.0 already notified", "[3, 7, 0]", "[3, 0, 0]", {3, 7, 0}, false, 0, "3.7.0"},
        {"latest 3.7.0 after 3.6.9", "[3, 7, 0]", "[3, 0, 0]", {3, 6, 9}, true, 0, "3.7.0"},
        {"latest 3.6.1", "[3, 6, 1]", "[3, 0, 0]", {1, 0, 0}, false, 0, "1.0.0"},
        {"latest 3.6.0", "[3, 6, 0]", "[3, 0, 0]", {3, 5, 0}, false, 0, "3.5.0"},
        {"four numbers: only three are read", "[3, 6, 1, 9]", "[3, 6, 1, 9]", {0, 0, 0}, false, 0, "0.0.0"},
        {"not numbers: the old values stay", "[\"3\", \"7\"]", "[]", {0, 0, 0}, false, 0, "0.0.0"},
    };
    for (const Case& c : cases) {
        // A new manager for each row keeps the previous row's versions out. The last row depends
        // on it, since unreadable numbers leave the manager's values as they were.
        VersionManager::DestroyInstance();
        mScenes.mShown.clear();
        Publish(c.mCurrent, c.mRequired);
        Notified(c.mNotified[0], c.mNotified[1], c.mNotified[2]);
        VersionManager* versions = VersionManager::GetInstance();
        versions->ReadVersions();
        EXPECT_EQ(versions->CheckVersions(), c.mOpened) << c.mWhat;
        // This has to be an ASSERT, because element 0 is read below.
        ASSERT_EQ(mScenes.mShown.size(), c.mOpened ? 1u : 0u) << c.mWhat;
        if (c.mOpened) {
            EXPECT_EQ(mScenes.mShown[0].first, "Popup_ForceUpdate");
            EXPECT_EQ(mScenes.mShown[0].second, c.mArgument) << c.mWhat;
        }
        EXPECT_EQ(std::string(UserProfile::GetInstance()->GetLastNotifiedVersion().c_str()), c.mNotifiedAfter) << c.mWhat;
    }
}

TEST_F(VersionManagerTest, TheOptionalPopupShowsOncePerVersion) {
    // The required version is below 3.6.1, so only the optional offer can apply.
    Publish("[3, 7, 0]", "[1, 0, 0]");
    VersionManager* versions = VersionManager::GetInstance();
    versions->ReadVersions();
    EXPECT_TRUE(versions->CheckVersions());
    // Open already: nothing new.
    EXPECT_TRUE(versions->CheckVersions());
    // With the list emptied the popup no longer counts as open. The first check stored 3.7.0 as
    // notified, so the same version is not offered again.
    mScenes.mShown.clear();
    EXPECT_FALSE(versions->CheckVersions());
    EXPECT_TRUE(mScenes.mShown.empty());
}

TEST_F(VersionManagerTest, TheRegionPicksItsKeys) {
    // The keys for the other region match the application's own version, so the required update at
    // the end can come only from 9.9.9 under the ROW key.
    Publish("[3, 6, 1]", "[3, 6, 1]");
    Zazi::RivoriApp::PlayerRecordLinks::Get().mNorthAmericaBundle = false;
    VersionManager* versions = VersionManager::GetInstance();
    versions->ReadVersions();
    EXPECT_EQ(versions->GetCurrentVersionKey(), u"iOS_curROW");
    EXPECT_EQ(versions->GetRequiredVersionKey(), u"iOS_reqROW");
    EXPECT_TRUE(versions->IsUpdateRequired());
}

TEST_F(VersionManagerTest, ANewFileIsCheckedInTheMenuOrOnReturningToIt) {
    VersionManager* versions = VersionManager::GetInstance();
    Publish("[1, 0, 0]", "[4, 0, 0]");
    Arrive("ProfilePics");
    EXPECT_FALSE(versions->IsUpdateRequired()) << "another container changes nothing";
    // Away from the menu the new versions are still read at once, but the popup waits and the
    // check is marked as pending.
    mScenes.mScene = "GamePlayState";
    Arrive("Version");
    EXPECT_TRUE(versions->IsUpdateRequired());
    EXPECT_TRUE(mScenes.mShown.empty());
    EXPECT_TRUE(versions->IsCheckPending());
    // The scene is still GamePlayState, so this message must not use up the pending check.
    mServer->MessageSend(969);
    EXPECT_TRUE(mScenes.mShown.empty());
    mScenes.mScene = "MenuState";
    mServer->MessageSend(969);
    ASSERT_EQ(mScenes.mShown.size(), 1u);
    EXPECT_EQ(mScenes.mShown[0].second, 1);

    Arrive("Version");
    EXPECT_TRUE(versions->CheckVersions()) << "the forced popup is open";
    EXPECT_EQ(mScenes.mShown.size(), 1u) << "and is not opened twice";
}

TEST_F(VersionManagerTest, TheUpdateLinkOpensOnlyWhenItIsSecure) {
    VersionManager* versions = VersionManager::GetInstance();
    // The bundle identifier decides which link key is looked up, so it is set before the first
    // message.
    versions->SetBundleIdentifier(versions->GetSettings().mNorthAmericaBundleId);
    // A null mOpened means that no link may be opened.
    struct Case {
        const char16_t* mLocations;
        const char* mOpened;
    };
    const Case cases[] = {
        {u"{\"Update_iOSUrl_NA\": \"https://example.com/na\", \"Update_iOSUrl_ROW\": \"https://example.com/row\"}", "https://example.com/na"},
        {u"{\"Update_iOSUrl_NA\": \"HTTPS://example.com/upper\"}", "HTTPS://example.com/upper"},
        // No link published and none set: nothing opens.
        {u"{\"Update_iOSUrl_NA\": \"\"}", nullptr},
        {u"{}", nullptr},
        {u"{\"Update_iOSUrl_NA\": \"http://example.com/plain\"}", nullptr},
        {u"{\"Update_iOSUrl_NA\": \"file:///etc/passwd\"}", nullptr},
        {u"{\"Update_iOSUrl_NA\": \"-https://example.com\"}", nullptr},
        {u"{\"Update_iOSUrl_NA\": \"javascript:alert(1)\"}", nullptr},
    };
    for (const Case& c : cases) {
        AddContainer(u"ServerLocations", c.mLocations);
        mUrls.mOpened.clear();
        mServer->MessageSend(212);
        if (c.mOpened) {
            ASSERT_EQ(mUrls.mOpened.size(), 1u) << c.mOpened;
            EXPECT_EQ(mUrls.mOpened[0], c.mOpened);
        } else {
            // The streamed text is evaluated only when the check fails, so element 0 is never read
            // from an empty list.
            EXPECT_TRUE(mUrls.mOpened.empty()) << mUrls.mOpened[0];
        }
    }
    // Another bundle has no key: the store's page of the settings, none by default.
    AddContainer(u"ServerLocations", u"{\"Update_iOSUrl_NA\": \"https://example.com/na\"}");
    versions->SetBundleIdentifier("com.example.other");
    EXPECT_EQ(std::string(versions->GetUpdateLink().c_str()), "");
    // The container has no link for the rest-of-world bundle, so the lookup falls back to this
    // default.
    versions->GetSettings().mDefaultStoreLink = "https://store.test/vududa";
    versions->SetBundleIdentifier(versions->GetSettings().mRestOfWorldBundleId);
    EXPECT_EQ(std::string(versions->GetUpdateLink().c_str()), "https://store.test/vududa");
}

} // namespace
} // namespace PlayerRecordTesting
