// The social-network manager: friend ids that may become file names and addresses, the friends'
// pictures (asked for once while they download, fresh for the coefficient's days), the login
// reward paid once, the request lists' waiting times and the claim results' popups.
#include "data/json/JsonDomNode.h"
#include "profile/player/PlayerRecordLinks.h"
#include "profile/player/TimeManager.h"
#include "data/json/JsonUtil.h"
#include "server/BackendAccess.h"
#include "server/BackendSettings.h"
#include "server/CommandManager.h"
#include "server/DownloadedFilesRecord.h"
#include "server/RivoriNetworkImageLoader.h"
#include "services/social/FacebookManager.h"
#include "support/LoopbackBackend.h"
#include "support/PlayerRecordDoubles.h"
#include "support/SocialFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Zazi::RivoriApp::FacebookManager;
using Zazi::RivoriApp::RivoriDynamicImageRequest;
using Zazi::RivoriApp::RivoriNetworkImageLoader;
using Zazi::RivoriApp::SocialNetworkWrapper;
namespace Record = Zazi::RivoriApp::DownloadedFilesRecord;
namespace fs = std::filesystem;

// Runs the manager against the fixture's server, settings store and scripted social provider, with
// a picture address that no test downloads from. The one test that does download puts a loopback
// server in its place.
class FacebookManagerTest : public TestSupport::SocialFixture {
protected:
    void SetUp() override {
        SocialFixture::SetUp();
        Manager()->Init();
        Server()->AddHandler(&mPictures, RivoriDynamicImageRequest::kMessageImageReady, false, -100);
        SocialNetworkWrapper::SetGraphAddress("https://graph.test");
        // Adds a container only where there is none, so that whatever the base fixture has already
        // set up is kept.
        for (const char16_t* name : {u"DeviceSettings", u"FacebookCoefficients"}) {
            if (!JsonSettingsStore::GetInstance()->FindContainer(name)) AddContainer(name, "{}");
        }
    }
    void TearDown() override {
        // The loader and the manager are singletons and would carry queued pictures into the next
        // test. They go while the server and the store of the base fixture are still there.
        RivoriNetworkImageLoader::Destroy();
        FacebookManager::DestroyInstance();
        Server()->RemoveHandler(&mPictures, RivoriDynamicImageRequest::kMessageImageReady);
        SocialNetworkWrapper::SetGraphAddress("");
        // Asked first, because GetInstance would create a command manager merely to destroy it.
        // Only some tests use one.
        if (Zazi::RivoriApp::NARC::CommandManager::HasInstance()) Zazi::RivoriApp::NARC::CommandManager::DestroyInstance();
        // Drops the certificate file that the loopback test sets, so it does not apply to later
        // tests.
        Zazi::RivoriApp::NARC::BackendSettings::Reset();
        SocialFixture::TearDown();
    }
    static FacebookManager* Manager() { return FacebookManager::GetInstance(); }
    // Counts without creating the loader: no instance means that nothing was asked for.
    static size_t Pending() { return RivoriNetworkImageLoader::HasInstance() ? RivoriNetworkImageLoader::GetInstance()->GetPendingCount() : 0; }
    // The stored record as text, so that a test can search it for members and print it when a
    // check fails.
    static std::string Entry(const char16_t* name) {
        auto* entry = Record::FindEntry(name);
        return entry ? JsonSettingsStore::GetInstance()->NodeToText(entry).c_str() : "(none)";
    }
    // Every listener that heard a picture arrive.
    class PictureListeners : public Zazi::Messaging::IHandler {
    public:
        bool HandleMessage(unsigned int, void* data) override {
            // The data is the listener given with the request for the picture, so the log shows
            // who was told and in which order.
            mHeard.push_back(data);
            return false;
        }
        std::vector<void*> mHeard;
    } mPictures;
};

TEST_F(FacebookManagerTest, OnlyAPlainBoundedIdBecomesAFileNameAndAnAddress) {
    struct Row {
        std::string id;
        bool accepted;
    };
    // Accepted are 1 to 64 characters out of letters, digits, '_' and '-'. The two rows around the
    // limit, 64 and 65 sevens, fix the length; the others hold characters with a meaning in a
    // path, an address or an escape.
    const std::vector<Row> rows = {
        {"42", true},
        {"100012345678901", true},
        {"a_B-9", true},
        {std::string(64, '7'), true},
        {std::string(65, '7'), false},
        {"", false},
        {"../DownloadedFiles", false},
        {"..", false},
        {".", false},
        {"a/b", false},
        {"a\\b", false},
        {"42.png", false},
        {"%2e%2e", false},
        {"4 2", false},
        {"42?width=9999", false},
        {"42#x", false},
        {"42&height=1", false},
        {"/etc/passwd", false},
        {"\xc3\xa9t\xc3\xa9", false},
        {"42\n", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("id \"" + row.id + "\"");
        EXPECT_EQ(FacebookManager::IsValidFriendId(row.id.c_str()), row.accepted);
        const std::string address = FacebookManager::PictureAddress(row.id.c_str(), 64, 64).c_str();
        // A refused id gives an empty address, not one with the bad characters removed.
        EXPECT_EQ(address, row.accepted ? "https://graph.test/" + row.id + "/picture?width=64&height=64" : std::string());
        const size_t before = Pending();
        // The blank picture comes back for accepted and refused ids alike, since nothing has been
        // downloaded. Only the pending count below tells them apart.
        EXPECT_EQ(std::string(Manager()->GetSmallPicturePath(row.id.c_str(), true, nullptr).c_str()), FacebookManager::kBlankPicture);
        EXPECT_EQ(Pending(), before + (row.accepted ? 1 : 0)) << "only an accepted id is asked for";
        // Empties the queue after each row; the wide ids below also rely on starting from 0.
        RivoriNetworkImageLoader::GetInstance()->Reset();
    }
    // A wide id with anything past ASCII, or a zero unit inside, is refused the same way.
    for (const std::u16string& wide : {std::u16string(u"4\u00e92"), std::u16string(u"4\u00002", 3), std::u16string(u"4\u2215" u"2")}) {
        const kelvstl::string16 id(wide.data(), wide.size());
        EXPECT_EQ(std::string(Manager()->GetLargePicturePathForWideId(id, true, nullptr).c_str()), FacebookManager::kBlankPicture);
        EXPECT_EQ(Pending(), 0u);
    }
    // The name that would result if the wide id were cut at its zero unit and taken as "4".
    EXPECT_EQ(Record::FindEntry(u"4_lg.png"), nullptr);
}

TEST_F(FacebookManagerTest, AFirstAskQueuesTheDownloadAndRecordsIt) {
    struct Row {
        bool large;
        const char16_t* name;
        const char* address;
        const char* size;
    };
    // The recorded size is that of the picture at four bytes a pixel: 64 * 64 * 4 is 16384 and 256
    // * 256 * 4 is 262144.
    const Row rows[] = {{false, u"42_sm.png", "https://graph.test/42/picture?width=64&height=64", "\"size\":16384"},
                        {true, u"42_lg.png", "https://graph.test/42/picture?width=256&height=256", "\"size\":262144"}};
    for (const Row& row : rows) {
        const kelvstl::string answer = row.large ? Manager()->GetLargePicturePath("42", true, nullptr) : Manager()->GetSmallPicturePath("42", true, nullptr);
        EXPECT_EQ(std::string(answer.c_str()), FacebookManager::kBlankPicture);
        EXPECT_EQ(std::string(FacebookManager::PictureAddress("42", row.large ? 256 : 64, row.large ? 256 : 64).c_str()), row.address);
        const std::string entry = Entry(row.name);
        // An empty hash and a date of 0 mark a picture that was asked for and has not arrived.
        EXPECT_NE(entry.find("\"md5hash\":\"\""), std::string::npos) << entry;
        EXPECT_NE(entry.find(row.size), std::string::npos) << entry;
        EXPECT_NE(entry.find("\"downloadDate\":0"), std::string::npos) << entry;
    }
    // The small and the large picture of one friend are separate files and separate downloads.
    EXPECT_EQ(Pending(), 2u);
}

// A picture asked for again (by a second screen, or the same one redrawn) while its download runs
// is downloaded once, and every screen that asked hears it arrive.
TEST_F(FacebookManagerTest, APictureAskedForTwiceWhileItDownloadsDownloadsOnce) {
    // One answer is scripted, for the one download expected.
    TestSupport::LoopbackBackend backend(VUDUDA_PYTHON3, R"([{"status":200,"body":"PICTURE"}])");
    ASSERT_TRUE(backend.IsRunning());
    // The loopback server speaks HTTPS with a certificate of its own, so its authority has to be
    // known before the first request.
    Zazi::RivoriApp::NARC::BackendSettings::SetCaFile(backend.CaFile().c_str());
    SocialNetworkWrapper::SetGraphAddress("https://127.0.0.1:" + std::to_string(backend.Port()));
    Zazi::RivoriApp::NARC::CommandManager::GetInstance()->mOnline = true;
    // Only the addresses of these two matter: they stand for two screens and are compared with
    // what the handler heard.
    int first = 0;
    int second = 0;
    Manager()->GetSmallPicturePath("77", true, &first);
    Manager()->GetSmallPicturePath("77", true, &second);
    // An ask without a listener joins the running download as well, and adds nobody to tell: two
    // are heard at the end, not three.
    Manager()->GetSmallPicturePath("77", true, nullptr);
    EXPECT_TRUE(Manager()->IsPictureRequested("77_sm.png"));
    EXPECT_EQ(Pending(), 1u);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The download moves on only through Update, while the server answers in real time, hence the
    // short sleep. The loop gives up after 20 seconds so that a stuck download fails the check
    // below instead of hanging.
    while (std::chrono::steady_clock::now() < deadline && Manager()->IsPictureRequested("77_sm.png")) {
        RivoriNetworkImageLoader::GetInstance()->Update(0, 30);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_FALSE(Manager()->IsPictureRequested("77_sm.png")) << "the download did not end";
    EXPECT_EQ(backend.Requests().size(), 1u);
    // Each listener hears the picture once, in the order of asking.
    EXPECT_EQ(mPictures.mHeard, (std::vector<void*>{&first, &second}));
    // Stored and fresh: the file itself from now on, and nothing more is asked for.
    const std::string path = RivoriDynamicImageRequest::TargetPathFor("77_sm.png").c_str();
    EXPECT_EQ(std::string(Manager()->GetSmallPicturePath("77", true, nullptr).c_str()), path);
    // With false the answer is the bare file name, with true the whole path.
    EXPECT_EQ(std::string(Manager()->GetSmallPicturePath("77", false, nullptr).c_str()), "77_sm.png");
    // The address is worked out from the file name alone: the id before the underscore, and 64 by
    // 64 from the "_sm" ending.
    EXPECT_EQ(std::string(Manager()->GetPictureUrl("77_sm.png").c_str()), FacebookManager::PictureAddress("77", 64, 64).c_str());
    EXPECT_EQ(backend.Requests().size(), 1u);
}

TEST_F(FacebookManagerTest, APictureIsFreshForTheCoefficientsDays) {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    const std::string path = RivoriDynamicImageRequest::TargetPathFor("9_sm.png").c_str();
    fs::create_directories(fs::path(path).parent_path());
    // The file is written by hand and the ask below creates its record; Reset then drops the
    // queued download, so no network is needed. Freshness needs both the file and a dated record.
    std::ofstream(path) << "PNG";
    Manager()->GetSmallPicturePath("9", true, nullptr);
    RivoriNetworkImageLoader::GetInstance()->Reset();
    EXPECT_FALSE(Manager()->IsPictureFresh("9_sm.png")) << "a record with date 0 is never fresh";
    // Read once for all rows. If the clock moves on during the loop the pictures only get older,
    // which leaves the expired rows expired; the row closest to its limit has a minute to spare.
    const int64_t now = Zazi::RivoriApp::TimeManager::GetServerTime();
    struct Row {
        const char* name;
        int64_t age;
        int64_t days;  // -1: no coefficient
        bool fresh;
    };
    // The limit itself counts as expired: with one day, an age of 86340 seconds is fresh and 86400
    // is not. In the last row the days turned into seconds would overflow 64 bits, and the picture
    // must still count as fresh.
    const Row rows[] = {
        {"stored an hour ago, default 30 days", 3600, -1, true},
        {"stored 29 days ago", 29 * 86400, -1, true},
        {"stored 30 days ago", 30 * 86400, -1, false},
        {"one day's expiry, stored a day less a minute ago", 86400 - 60, 1, true},
        {"one day's expiry, stored a day ago", 86400, 1, false},
        {"an expiry too large for the sum", 3600, INT64_MAX / 2, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        store->SetInt64(u"downloadDate", now - row.age, Record::FindEntry(u"9_sm.png"));
        // Removed before each row, so that a row with -1 gets the default of 30 days and not the
        // value of the row before.
        store->RemoveMember("ProfilePicExpirationDays", store->GetRoot(u"FacebookCoefficients"));
        if (row.days >= 0) store->SetInt64(u"FacebookCoefficients.ProfilePicExpirationDays", row.days);
        EXPECT_EQ(Manager()->IsPictureFresh("9_sm.png"), row.fresh);
    }
    fs::remove(path);
    EXPECT_FALSE(Manager()->IsPictureFresh("9_sm.png")) << "a record without its file";
}

// The application's answer to whether anybody is signed in: the wrapper's.
class WrapperPlatform : public Zazi::RivoriApp::IPlayerPlatform {
public:
    // Asks the wrapper at every call, so the answer follows the logins a test makes.
    bool IsSocialLoggedIn() override { return SocialNetworkWrapper::GetInstance()->IsLoggedIn(); }
    kelvstl::string GetVentrixId() override { return kelvstl::string(); }
    kelvstl::string GetZaziDeviceId() override { return kelvstl::string(); }
    kelvstl::string GetDeviceModel() override { return kelvstl::string(); }
    void SetAgeGateDateOfBirth(const char*) override {}
    void SetAdsNotChildDirected() override {}
    void RegisterPushComponent() override {}
};

TEST_F(FacebookManagerTest, TheLoginRewardIsPaidOnceAndOnlyWithAValidatedId) {
    WrapperPlatform platform;
    // The links keep a pointer to this local object, so it is taken out again at the end of the
    // test.
    Zazi::RivoriApp::PlayerRecordLinks::Get().mPlatform = &platform;
    JsonSettingsStore::GetInstance()->SetInt(u"GameplayCoefficients.NumberOfCoinsForFacebookLogin", 250);
    mProvider.mLoginOutcome = Zazi::RivoriApp::ISocialNetworkProvider::LoginOutcome::kGranted;
    // One empty page of friends lets the login finish with nobody in the list.
    mProvider.mFriendPages = {TestSupport::ScriptedSocialProvider::Page({})};
    Zazi::RivoriApp::SetSocialNetworkProvider(&mProvider);
    Player()->SetIdValidated(false);
    const int32_t coins = Player()->CoinCount();
    Wrapper()->Login();
    TakeIds();
    // The login has been reported, but a reward now would go to an id that is not confirmed. It is
    // held back, not lost: the reports below pay it.
    EXPECT_EQ(Player()->CoinCount(), coins) << "the id is not validated yet";
    Player()->SetIdValidated(true);
    for (int login = 0; login < 2; ++login) {
        // Repeats the report of a login without going through the provider again, which is enough
        // to trigger the reward.
        Server()->MessagePost(SocialNetworkWrapper::kMsgLoggedIn, new Zazi::RivoriApp::MessageFacebookLoggedIn(true));
        TakeIds();
    }
    EXPECT_EQ(Player()->CoinCount(), coins + 250) << "two reports of logins pay once";
    // The payment leaves this unlock on the profile, so a later login can see that the reward was
    // given.
    EXPECT_TRUE(Player()->IsUnlocked(Zazi::RivoriApp::NetworkUserProfile::kUnlockSocialLoginReward));
    Zazi::RivoriApp::PlayerRecordLinks::Get().mPlatform = nullptr;
}

TEST_F(FacebookManagerTest, PlayingAsAGuestSignsThePlayerOut) {
    mProvider.mLoginOutcome = Zazi::RivoriApp::ISocialNetworkProvider::LoginOutcome::kGranted;
    mProvider.mFriendPages = {TestSupport::ScriptedSocialProvider::Page({})};
    Zazi::RivoriApp::SetSocialNetworkProvider(&mProvider);
    Wrapper()->Login();
    TakeIds();
    // Checked first, since a login that failed would make the last check pass without any
    // sign-out.
    ASSERT_TRUE(Wrapper()->IsLoggedIn());
    Server()->MessageSend(FacebookManager::kMsgPlayAsGuest);
    TakeIds();
    EXPECT_FALSE(Wrapper()->IsLoggedIn());
}

TEST_F(FacebookManagerTest, ARequestWaitsOutItsListsTime) {
    // The device clock counts whole seconds: held still, a check half a second short of the timer
    // cannot fall past it when the test runs across a second's turn.
    TestSupport::MovableClock clock;
    Zazi::RivoriApp::TimeManager::SetClock(&clock);
    // Restores the clock at any exit from the test. It is declared after the clock and therefore
    // destroyed before it, so the time manager never points to a dead clock.
    struct ClockBack {
        ~ClockBack() { Zazi::RivoriApp::TimeManager::SetClock(nullptr); }
    } clockBack;
    JsonSettingsStore::GetInstance()->SetInt64(u"FacebookCoefficients.RemindTimerMs", 60000);
    JsonSettingsStore::GetInstance()->SetInt64(u"FacebookCoefficients.InviteTimerMs", 1000);
    struct Row {
        int32_t list;
        int64_t ageMs;
        bool waiting;
    };
    // Each list has one age below its wait and one above: 60000 ms for reminders, 1000 for
    // invites, and 86400000, a day, for battle invites.
    const Row rows[] = {
        {FacebookManager::kFriendReminders, 30000, true},
        {FacebookManager::kFriendReminders, 61000, false},
        {FacebookManager::kFriendInvites, 500, true},
        {FacebookManager::kFriendInvites, 2000, false},
        // The battle invites wait a day whatever the coefficients say.
        {FacebookManager::kFriendBattleInvites, 86000000, true},
        {FacebookManager::kFriendBattleInvites, 86500000, false},
    };
    const int64_t nowMs = Zazi::RivoriApp::TimeManager::GetDeviceTimeSeconds() * 1000;
    for (const Row& row : rows) {
        SCOPED_TRACE("list " + std::to_string(row.list) + " age " + std::to_string(row.ageMs));
        EXPECT_FALSE(Manager()->HasRecentRequest(row.list, "55")) << "nothing was sent";
        Manager()->SaveInviteTime(row.list, "55");
        EXPECT_TRUE(Manager()->HasRecentRequest(row.list, "55"));
        EXPECT_FALSE(Manager()->HasRecentRequest(row.list, "56")) << "another friend";
        // Saves the request the normal way and then moves its time into the past; front() is the
        // entry just saved, as the list held nothing before.
        JsonSettingsStore::GetInstance()->SetInt64(u"ServerInviteTime", nowMs - row.ageMs,
                                                   FacebookManager::GetRequestList(row.list)->mElements.front());
        EXPECT_EQ(Manager()->HasRecentRequest(row.list, "55"), row.waiting);
        // An expired entry is gone after the check that found it.
        EXPECT_EQ(FacebookManager::GetRequestList(row.list)->mElements.size(), row.waiting ? 1u : 0u);
        // The next row may use the same list and expects to find nothing sent, so an entry that is
        // still waiting must not stay behind.
        JsonSettingsStore::GetInstance()->RemoveMember(FacebookManager::GetRequestListName(row.list).c_str(),
                                                       JsonSettingsStore::GetInstance()->GetRoot(u"DeviceSettings"));
    }
}

TEST_F(FacebookManagerTest, AWaitFromTheDataIsHeldWithinAYear) {
    // 366 days, or 31622400000 ms, so that a leap year fits too.
    constexpr int64_t kYearMs = INT64_C(366) * 86400000;
    struct Row {
        int64_t mTimerMs;
        int64_t mHeldMs;
    };
    // Negative waits become 0 and anything above the year becomes the year: kYearMs + 1 is held to
    // kYearMs. The two extremes of the type must come out in range as well, without overflowing on
    // the way.
    const Row rows[] = {{1000, 1000}, {0, 0}, {-5, 0}, {kYearMs, kYearMs}, {kYearMs + 1, kYearMs}, {INT64_MAX, kYearMs}, {INT64_MIN, 0}};
    for (const Row& row : rows) {
        JsonSettingsStore::GetInstance()->SetInt64(u"FacebookCoefficients.InviteTimerMs", row.mTimerMs);
        EXPECT_EQ(Manager()->GetRequestTimerMs(FacebookManager::kFriendInvites), row.mHeldMs) << row.mTimerMs;
    }
    // The longest wait from the data: a request of 367 days ago no longer waits.
    TestSupport::MovableClock clock;
    Zazi::RivoriApp::TimeManager::SetClock(&clock);
    struct ClockBack {
        ~ClockBack() { Zazi::RivoriApp::TimeManager::SetClock(nullptr); }
    } clockBack;
    Manager()->SaveInviteTime(FacebookManager::kFriendInvites, "55");
    const int64_t nowMs = Zazi::RivoriApp::TimeManager::GetDeviceTimeSeconds() * 1000;
    JsonSettingsStore::GetInstance()->SetInt64(u"ServerInviteTime", nowMs - INT64_C(367) * 86400000,
                                               FacebookManager::GetRequestList(FacebookManager::kFriendInvites)->mElements.front());
    EXPECT_FALSE(Manager()->HasRecentRequest(FacebookManager::kFriendInvites, "55"));
}

TEST_F(FacebookManagerTest, TheLinksComeFromTheCoefficientsWhenTheyAreHttps) {
    // No link is set yet, so this is the built-in one. Searching backwards from position 0 finds
    // the text only at the very start.
    EXPECT_EQ(std::string(FacebookManager::GetAppPageLink().c_str()).rfind("https://", 0), 0u);
    JsonSettingsStore::GetInstance()->SetString(u"FacebookCoefficients.FacebookAppPagelink", "https://page.test/vududa");
    JsonSettingsStore::GetInstance()->SetString(u"FacebookCoefficients.DefaultPublishPicturelink", "javascript:alert(1)");
    EXPECT_EQ(std::string(FacebookManager::GetAppPageLink().c_str()), "https://page.test/vududa");
    // The unusable link from the data gives way to the default, not to an empty string.
    EXPECT_EQ(std::string(FacebookManager::GetDefaultPublishPictureLink().c_str()).rfind("https://", 0), 0u) << "not a link of another scheme";
}

// The screens the manager opens, as a test sees them: one line per popup.
class RecordingSocialPopups : public Zazi::RivoriApp::ISocialPopups {
public:
    bool IsInMenuState() override { return mInMenu; }
    void ShowRewards(const std::vector<Zazi::RivoriApp::SocialRewardItem>& rewards) override {
        std::string line = "rewards";
        // Each reward is written as kind:amount:id, so 500 coins read "1:500:0" and finisher 7
        // reads "4:1:7".
        for (const auto& item : rewards) line += " " + std::to_string(item.mKind) + ":" + std::to_string(item.mAmount) + ":" + std::to_string(item.mId);
        mShown.push_back(line);
    }
    void ShowError(const char* header, const char* content) override { mShown.push_back(std::string("error ") + header + " " + content); }
    void ShowNetworkErrorRetry() override { mShown.push_back("retry"); }
    bool mInMenu = true;
    std::vector<std::string> mShown;
};

TEST_F(FacebookManagerTest, AClaimsResultShowsInTheMenuOrWaitsForTheNextSceneChange) {
    // Declared before it is set and cleared again at the end, because only its address is handed
    // over.
    RecordingSocialPopups popups;
    Zazi::RivoriApp::SetSocialPopups(&popups);
    Zazi::RivoriApp::RivoriSPManager::GetInstance();
    struct Row {
        const char* name;
        int32_t code;
        const char* items;
        bool inMenu;
        // The scene changes that follow: into the menu (true) or elsewhere (false).
        std::vector<bool> changes;
        std::vector<std::string> shown;
    };
    const char* coinsAndFinisher = R"([{"rewardType":"COINS","quantity":500},{"rewardType":"FINISHERS","rewardId":7,"quantity":1}])";
    // Code 0 shows the items, 6 shows the id of the first item alone, 4 has its own text and an
    // unknown code gets the general one. Outside the menu the result waits for exactly one scene
    // change: it is shown if that leads into the menu and dropped if not.
    const std::vector<Row> rows = {
        {"coins and a finisher in the menu", 0, coinsAndFinisher, true, {}, {"rewards 1:500:0 4:1:7"}},
        {"the same outside the menu, shown at the next change into it", 0, coinsAndFinisher, false, {true}, {"rewards 1:500:0 4:1:7"}},
        {"a power-up is a helper like a finisher", 0, R"([{"rewardType":"POWER_UPS","rewardId":9,"quantity":2}])", true, {}, {"rewards 4:2:9"}},
        {"success without items shows nothing", 0, "[]", true, {}, {}},
        {"locked: the first item's id", 6, R"([{"rewardId":12},{"rewardId":13}])", true, {}, {"rewards 6:0:12"}},
        {"already claimed, shown once the menu comes", 4, "[]", false, {true}, {"error STRID_CORE_GENERIC_ERROR STRID_CORE_SOCIALREWARDS_ALREADYCLAIMED"}},
        {"a result that waited is dropped when the next scene is another", 2, "[]", false, {false, true}, {}},
        {"an unknown code", 9, "[]", true, {}, {"error STRID_CORE_GENERIC_ERROR STRID_CORE_FINISHER_ERROR"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        popups.mShown.clear();
        Zazi::GameFoundation::JsonUtil::JsonDocument document;
        const std::string text = std::string(R"({"rewardItems":)") + row.items + "}";
        Zazi::GameFoundation::JsonUtil::LoadDocumentFromBuffer(&document, text.data(), text.size(), true);
        Zazi::Json::JsonDomNode* items = Zazi::GameFoundation::JsonUtil::GetArrayMember(Zazi::GameFoundation::JsonUtil::GetRootObject(&document), "rewardItems");
        ASSERT_NE(items, nullptr);
        // The items belong to the document, which ends with this round of the loop, so a copy is
        // handed over. It must be in place before the result message, which carries only the code.
        Zazi::RivoriApp::BackendAccess::SetRewardItems(items->Clone());
        // Set before the message, as the manager looks at the scene when the result arrives.
        popups.mInMenu = row.inMenu;
        int32_t code = row.code;
        Server()->MessageSend(FacebookManager::kMsgClaimResult, &code);
        // In the row with {false, true} the second change is the real check: a result that was
        // merely put off at the first would appear there.
        for (bool menu : row.changes) {
            popups.mInMenu = menu;
            Server()->MessageSend(FacebookManager::kMsgSceneChanged);
        }
        EXPECT_EQ(popups.mShown, row.shown);
        // Holds for every row, shown or dropped, so no result is left over for the next one.
        EXPECT_FALSE(Manager()->IsRewardsPopupPending());
    }
    // A login asked for offline: the network error with its retry, and 458.
    popups.mShown.clear();
    Zazi::RivoriApp::NARC::CommandManager::GetInstance()->mOnline = false;
    Server()->AddHandler(&mPictures, FacebookManager::kMsgLoginOffline, false, -100);
    // The handler is shared with the picture messages, so its log is cleared to count 458 alone.
    mPictures.mHeard.clear();
    Server()->MessageSend(FacebookManager::kMsgRequestLogin);
    EXPECT_EQ(popups.mShown, std::vector<std::string>{"retry"});
    EXPECT_EQ(mPictures.mHeard.size(), 1u) << "458 follows the popup";
    // TearDown removes this handler for the picture message only, so the extra registration is
    // taken back here.
    Server()->RemoveHandler(&mPictures, FacebookManager::kMsgLoginOffline);
    Zazi::RivoriApp::SetSocialPopups(nullptr);
    Zazi::RivoriApp::BackendAccess::SetRewardItems(nullptr);
}

} // namespace
