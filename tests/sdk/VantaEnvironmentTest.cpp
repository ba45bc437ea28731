/*
 * Tests the application environment component: the language it picks and stores, its folders,
 * device identity, bundle values and player id. The fixture sets a German device language, builds
 * a VantaScope and counts language announcements, and the test calls Launch() itself, so whatever
 * it sets up before that is in place when the SDK starts. A second run within one test is made by
 * posting kApplicationWillTerminate, calling QaBase::reviveApp() and launching again. Results are
 * read through the component, and for the language also from the persistence service.
 */
#include "support/VantaScope.h"

#include "platform/NotificationCenter.h"
#include "sdk/core/VantaApplicationEnvironmentImpl.h"
#include "sdk/core/VantaPersistenceServiceImpl.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>

namespace {

using namespace Zazi::Vanta;
namespace Center = Zazi::Brasq::NotificationCenter;

void CountLanguageChange(void* count) { ++*static_cast<int*>(count); }

// The user's language for one test.
class LanguageScope {
public:
    // LANGUAGE, LC_ALL and LC_MESSAGES outrank LANG by convention, so all four are saved and
    // cleared before LANG is set; one left over from the shell could override the test's language.
    // A null language leaves all four unset.
    explicit LanguageScope(const char* language) {
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
            // The value is copied into a string before unsetenv, which may invalidate the pointer
            // getenv returned. A variable that was not set is kept as nullopt, so the destructor
            // unsets it again instead of making it empty.
            const char* value = std::getenv(name);
            mSaved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
        if (language) setenv("LANG", language, 1);
    }
    ~LanguageScope() {
        for (const auto& [name, value] : mSaved) {
            if (value) setenv(name, value->c_str(), 1); else unsetenv(name);
        }
    }

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> mSaved;
};

class VantaEnvironmentTest : public ::testing::Test {
protected:
    // Registered before the test launches, so an announcement made during Launch() is counted too.
    // The counter's address is both the callback's context and the key for removal in TearDown,
    // which must come before the fixture dies.
    void SetUp() override { Center::AddObserver(kVantaLanguageChange, &CountLanguageChange, &mAnnounced); }
    void TearDown() override { Center::RemoveObserver(&mAnnounced); }

    std::shared_ptr<VantaApplicationEnvironmentImpl> Environment() { return VantaApplicationEnvironmentImpl::getComponent(); }
    ::Json::Value StoredLanguage() {
        // Reads the store, not the component, so a test can tell a language that is merely in use
        // from one that was kept.
        return VantaPersistenceService::getPersistenceForVantaComponent(VantaApplicationEnvironmentImpl::kComponentId,
                                                                        kVantaStorageDocument)
            ->getValue(VantaApplicationEnvironmentImpl::kLanguageKey);
    }

    // Declared before mScope, so the variables are set before the scope is built and restored only
    // after it is gone.
    LanguageScope mLanguage{"de_DE.UTF-8"};
    TestSupport::VantaScope mScope;
    int mAnnounced = 0;
};

TEST_F(VantaEnvironmentTest, AFirstLaunchTakesTheDevicesLanguageWithoutKeepingIt) {
    mScope.Launch();
    // de_DE.UTF-8 loses its encoding suffix and gets a hyphen, giving de-DE; the short code is the
    // part before the hyphen.
    EXPECT_EQ(Environment()->getApplicationLanguageCode().value_or(""), "de-DE");
    EXPECT_EQ(Environment()->getShortApplicationLanguageCode().value_or(""), "de");
    EXPECT_EQ(mAnnounced, 1);
    EXPECT_TRUE(StoredLanguage().isNull()) << "a device language is never kept";
}

TEST_F(VantaEnvironmentTest, TheGamesLanguageIsCheckedAnnouncedKeptAndRestored) {
    mScope.Launch();
    // The launch has already announced the device's language once, so the count starts again here.
    mAnnounced = 0;
    Environment()->setApplicationLanguageCode("pt_BR");
    EXPECT_EQ(Environment()->getApplicationLanguageCode().value_or(""), "pt-BR");
    EXPECT_EQ(mAnnounced, 1);
    EXPECT_EQ(StoredLanguage().asString(), "pt-BR");

    // The same code again: no announcement, but kept again.
    VantaPersistenceService::getPersistenceForVantaComponent(VantaApplicationEnvironmentImpl::kComponentId, kVantaStorageDocument)
        ->setValue(::Json::Value(), VantaApplicationEnvironmentImpl::kLanguageKey);
    // The stored value was just overwritten with null, so the pt-BR read back below must have been
    // written by this call.
    Environment()->setApplicationLanguageCode("pt-BR");
    EXPECT_EQ(mAnnounced, 1);
    EXPECT_EQ(StoredLanguage().asString(), "pt-BR");

    Environment()->setApplicationLanguageCode("");
    EXPECT_EQ(Environment()->getApplicationLanguageCode().value_or(""), "pt-BR") << "an empty code changes nothing";

    // Written to disk, then a new run restores it without announcing it.
    Center::Post(Center::kApplicationWillTerminate);
    QaBase::reviveApp();
    mAnnounced = 0;
    mScope.Launch();
    // LANG is still German in this run, so pt-BR can only come from the store, which wins over the
    // device.
    EXPECT_EQ(Environment()->getApplicationLanguageCode().value_or(""), "pt-BR");
    EXPECT_EQ(mAnnounced, 0);
}

TEST_F(VantaEnvironmentTest, LanguageCodesAreCheckedButAlwaysTaken) {
    mScope.Launch();
    const struct {
        const char* mCode;
        const char* mResult;
        bool mMalformed;
        bool mUnknownLanguage;
        bool mUnknownRegion;
    } rows[] = {
        {"en_US", "en-US", false, false, false},
        {"zh-Hant-TW", "zh-Hant-TW", false, false, false},
        {"fil", "fil", false, false, false},
        {"EN-us", "EN-us", true, false, false},
        {"qq-QQ", "qq-QQ", false, true, true},
        {"en-Latnx", "en-Latnx", false, false, false},  // the rest after a hyphen is free
        {"engl", "engl", true, false, false},
        {"de-DE-x-private", "de-DE-x-private", false, false, false},
    };
    for (const auto& row : rows) {
        // Forgets the warnings of the row before, which would otherwise count for this one.
        mScope.ClearLines();
        EXPECT_EQ(Environment()->validatedLanguageCode(row.mCode).value_or("(none)"), row.mResult) << row.mCode;
        EXPECT_EQ(mScope.HasLine("Malformed language code"), row.mMalformed) << row.mCode;
        EXPECT_EQ(mScope.HasLine("Unknown language field"), row.mUnknownLanguage) << row.mCode;
        EXPECT_EQ(mScope.HasLine("Unknown region field"), row.mUnknownRegion) << row.mCode;
    }
    EXPECT_FALSE(Environment()->validatedLanguageCode("").has_value());
    // Very long input comes back whole; a check that recursed once per character could exhaust the
    // stack here.
    EXPECT_EQ(Environment()->validatedLanguageCode(std::string(100000, '-')).value_or(""), std::string(100000, '-'));
}

TEST_F(VantaEnvironmentTest, FoldersFollowTheConfigurationAndTheTemporaryFolderStartsEmpty) {
    auto core = VantaBaseCore::getInstance();
    const std::string temp = Environment()->getTempPath();
    EXPECT_EQ(Environment()->getDocumentPath(), mScope.Folders().Documents() + "/Vanta/int");
    EXPECT_EQ(temp, mScope.Folders().Home() + "/Caches/Vanta/int/temp");
    // The file lies in a subfolder, so the launch has to empty the folder recursively to pass.
    TestSupport::EngineFolders::Write(temp + "/left/over.bin", "x");
    mScope.Launch();
    EXPECT_TRUE(std::filesystem::is_directory(Environment()->getDocumentPath()));
    EXPECT_TRUE(std::filesystem::is_empty(temp));
}

TEST_F(VantaEnvironmentTest, TheDeviceGivesNoHardwareIdentity) {
    mScope.Launch();
    EXPECT_EQ(Environment()->getCarrier(), "000000");
    const std::string address = Environment()->getMACAddress();
    // Asserted, because std::stoi below throws if the text does not start with a hex digit.
    ASSERT_TRUE(std::regex_match(address, std::regex("([0-9A-F]{2}-){5}[0-9A-F]{2}"))) << address;
    // The two lowest bits of the first octet are tested: bit 0 marks multicast, bit 1 a local
    // address. For example, A6 & 03 gives 02 and passes, while 00 or 03 fails.
    const int first = std::stoi(address.substr(0, 2), nullptr, 16);
    EXPECT_EQ(first & 0x03, 0x02) << "locally administered, unicast: never a maker's address";
    EXPECT_EQ(Environment()->getMACAddress(), address) << "the same for the whole install";
    const std::string vendor = Environment()->getIdentifierForVendor().value_or("");
    // The fixed 4 and the 8, 9, A or B after the next hyphen are the version and variant digits of
    // a random UUID.
    EXPECT_TRUE(std::regex_match(vendor, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}"))) << vendor;
    EXPECT_EQ(Environment()->getIdentifierForVendor().value_or(""), vendor);
    EXPECT_FALSE(Environment()->getIdentifierForAdvertiser().has_value());
    EXPECT_FALSE(Environment()->getIadAttribution());
    EXPECT_FALSE(Environment()->getDeviceString().empty());
}

TEST_F(VantaEnvironmentTest, BundleValuesComeFromTheDictionary) {
    mScope.Launch();
    EXPECT_EQ(Environment()->getApplicationBundleId().value_or(""), "org.vududa.test");
    EXPECT_EQ(Environment()->getApplicationName().value_or(""), "Vududa Test");
    EXPECT_EQ(Environment()->getApplicationVersion().value_or(""), "9.9");
    // This dictionary holds only the configuration, so the bundle id is missing: the getter gives
    // no value and a line is logged.
    TestSupport::VantaScope bare(TestSupport::VantaScope::Info{{"VantaConfiguration", "int"}});
    bare.Launch();
    EXPECT_FALSE(Environment()->getApplicationBundleId().has_value());
    EXPECT_TRUE(bare.HasLine("Expected non-empty string for plist property BundleIdentifier."));
}

TEST_F(VantaEnvironmentTest, ThePlayerIdIsKeptAcrossRuns) {
    mScope.Launch();
    Environment()->setGameSpecifiedPlayerId("player-7");
    Center::Post(Center::kApplicationWillTerminate);
    QaBase::reviveApp();
    mScope.Launch();
    EXPECT_EQ(Environment()->getGameSpecifiedPlayerId().value_or(""), "player-7");
}

} // namespace
