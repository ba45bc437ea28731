// The coefficient files: their tables, the hashing worker, the version check and the checks on
// names that come from download lists.
#include "ShellHostFixture.h"

#include "shell/DataFileWorker.h"
#include "profile/store/JsonSettingsStore.h"

#include "support/WaitUntil.h"

#include <condition_variable>
#include <fstream>
#include <mutex>

namespace {

using Zazi::RivoriApp::DataFileJob;
using Zazi::RivoriApp::DataFileWorker;
using Zazi::RivoriApp::GameApplication;
using TestSupport::WaitUntil;

std::string Narrow(const char16_t* text) { return std::string(text, text + std::char_traits<char16_t>::length(text)); }

TEST(CoefficientFiles, LoadOrderEndsWithTheHashRecord) {
    ASSERT_EQ(GameApplication::GetDataFileCount(), 46);
    EXPECT_EQ(Narrow(GameApplication::GetDataFile(0)), "Coefficients/LocStringsOverride.json");
    EXPECT_EQ(Narrow(GameApplication::GetDataFile(4)), "Coefficients/helper.json");
    EXPECT_EQ(Narrow(GameApplication::GetDataFile(23)), "Coefficients/DownloadedFiles.json");
    EXPECT_EQ(Narrow(GameApplication::GetDataFile(45)), "Coefficients/LocalFileHash.json");
    EXPECT_EQ(GameApplication::GetDataFile(46), nullptr);
}

// The launch with two coefficient files in the documents folder: one marked "local".
class DataFileLaunch : public ShellTest::ShellHostFixture {
protected:
    void PrepareHome(const std::filesystem::path& home) override {
        // Documents copies of coefficient files sit at the folder's top, by file name; a line
        // break after the opening brace marks them as plain text.
        std::filesystem::create_directories(home / "Documents");
        std::ofstream(home / "Documents" / "AdManager.json") << "{\n\"Version\":\"local\"}";
        std::ofstream(home / "Documents" / "Killswitches.json") << "{\n\"Version\":\"7\",\"a\":1}";
        // The record of hashes ships with the game; the package here has none.
        std::ofstream(home / "Documents" / "LocalFileHash.json") << "{\n}";
        // Left by this client version: a start of another would give the copies up for the
        // package's.
        std::ofstream(home / "Documents" / "DeviceSettings.json") << "{\n\"VersionNumber\":\"3.6.1\"}";
    }
};

TEST_F(DataFileLaunch, TheCoefficientFilesLoadInTheirOrder) {
    // The package's files, in load order; each becomes the container named after the file.
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    int32_t previous = -1;
    for (const char16_t* name : {u"GameDesignerCoefficients", u"helper", u"GameplayCoefficients",
                                 u"CoreMechanicsCoefficients", u"LevelingAwards", u"GiftTree", u"BirthdayCake",
                                 u"FervoinMatrix", u"FlyingVuxoMatrix", u"PowerShower", u"SuperNova"}) {
        int32_t index = -1;
        ASSERT_NE(store->FindContainer(name, &index), nullptr) << Narrow(name);
        EXPECT_GT(index, previous) << Narrow(name);
        previous = index;
    }
    // The documents copy wins over the package's.
    EXPECT_EQ(store->GetString(u"Killswitches.Version"), "7");
}

TEST(CoefficientFiles, JobAndCommandOrdersDifferOnlyInFourPlaces) {
    ASSERT_EQ(GameApplication::GetCheckedContainerCount(), 37);
    const char* jobs[] = {"WhatsNew", "SuggestedCombos", "SinglePlayerLeaderboardData", "ViralPopupCoefficients"};
    const char* commands[] = {"SuggestedCombos", "SinglePlayerLeaderboardData", "ViralPopupCoefficients", "WhatsNew"};
    for (int32_t i = 0; i < 37; ++i) {
        if (i >= 29 && i <= 32) {
            EXPECT_EQ(Narrow(GameApplication::GetJobContainer(i)), jobs[i - 29]) << i;
            EXPECT_EQ(Narrow(GameApplication::GetCommandContainer(i)), commands[i - 29]) << i;
        } else {
            EXPECT_EQ(Narrow(GameApplication::GetJobContainer(i)), Narrow(GameApplication::GetCommandContainer(i))) << i;
        }
    }
    EXPECT_EQ(Narrow(GameApplication::GetJobContainer(0)), "Killswitches");
    EXPECT_EQ(Narrow(GameApplication::GetJobContainer(36)), "Version");
}

TEST(DownloadedNames, OnlyPlainPackNamesOfTheDocumentsFolderAreAccepted) {
    const std::pair<const char*, bool> cases[] = {
        {"Pack1.Zip", true},       {"size150.Zip", true},   {"pack.zip", false},   {"pack.ZIP", false},
        {"Zip", false},            {".Zip", false},          {"../evil.Zip", false}, {"a/../b.Zip", false},
        {"/abs/path.Zip", false},  {"dir/pack.Zip", false},  {"dir\\pack.Zip", false}, {"", false},
        {"strings.db", false},     {"..Zip", false},
    };
    for (const auto& [name, accepted] : cases) EXPECT_EQ(GameApplication::IsAcceptedPackName(name), accepted) << name;
    EXPECT_FALSE(GameApplication::IsAcceptedPackName(nullptr));
}

TEST(HashingWorker, HashesAreMd5OfTheTextWithoutLineFeeds) {
    EXPECT_EQ(DataFileWorker::HashText(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(DataFileWorker::HashText("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(DataFileWorker::HashText("a\nb\nc\n"), "900150983cd24fb0d6963f7d28e17f72");
}

std::vector<DataFileJob> Jobs(std::initializer_list<const char*> texts, size_t repeat = 1) {
    std::vector<DataFileJob> jobs;
    for (const char* text : texts) {
        DataFileJob job;
        job.mName = u"c";
        for (size_t i = 0; i < repeat; ++i) job.mText += text;
        jobs.push_back(std::move(job));
    }
    return jobs;
}

TEST(HashingWorker, ResultsAreTakenOnceInJobOrder) {
    DataFileWorker worker;
    ASSERT_EQ(worker.Start(Jobs({"abc", ""})), 0);
    std::vector<DataFileJob> results;
    ASSERT_TRUE(WaitUntil([&] { return worker.TakeResults(results); }));
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].mHash, "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(results[1].mHash, "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_FALSE(worker.IsBusy());
    EXPECT_FALSE(worker.TakeResults(results));
}

TEST(HashingWorker, ASecondStartNeverReplacesAPassWhoseResultsAreNotTaken) {
    DataFileWorker worker;
    ASSERT_EQ(worker.Start(Jobs({"abc"})), 0);
    // Once the pass has ended, its results still wait for the main thread.
    ASSERT_TRUE(WaitUntil([&] { return worker.HasResults(); }));
    auto other = Jobs({"x", "y", "z"});
    other[0].mName = u"other";
    worker.Start(std::move(other));
    std::vector<DataFileJob> results;
    ASSERT_TRUE(WaitUntil([&] { return worker.TakeResults(results); }));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].mHash, "900150983cd24fb0d6963f7d28e17f72");
}

// A hash the test holds up: the worker thread waits inside it until the test lets it go, so the
// test knows which job the pass is on.
struct HeldHash {
    std::mutex mLock;
    std::condition_variable mChanged;
    int mEntered = 0;
    bool mOpen = false;

    static HeldHash& Get() {
        static HeldHash held;
        return held;
    }
    // Closed again, with no job entered.
    static HeldHash& Reset() {
        HeldHash& held = Get();
        std::lock_guard<std::mutex> lock(held.mLock);
        held.mEntered = 0;
        held.mOpen = false;
        return held;
    }
    static kelvstl::string Hash(const kelvstl::string& text) {
        HeldHash& held = Get();
        std::unique_lock<std::mutex> lock(held.mLock);
        ++held.mEntered;
        held.mChanged.notify_all();
        held.mChanged.wait_for(lock, TestSupport::kWaitBound, [&held] { return held.mOpen; });
        return DataFileWorker::HashText(text);
    }
    int Entered() {
        std::lock_guard<std::mutex> lock(mLock);
        return mEntered;
    }
    void Open() {
        std::lock_guard<std::mutex> lock(mLock);
        mOpen = true;
        mChanged.notify_all();
    }
};

TEST(HashingWorker, StopCancelsThePassAfterTheJobInHandAndNeverWaitsPastItsBound) {
    HeldHash& held = HeldHash::Reset();
    DataFileWorker worker(&HeldHash::Hash);
    ASSERT_EQ(worker.Start(Jobs({"abc", "def", "ghi"})), 0);
    ASSERT_TRUE(WaitUntil([&] { return held.Entered() == 1; }));

    // The thread is inside the first job: a stop that may not wait leaves it running.
    EXPECT_FALSE(worker.Stop(0));
    EXPECT_TRUE(worker.IsBusy());
    held.Open();
    // The job in hand ends; the two after it are never hashed and nothing is left to take.
    ASSERT_TRUE(WaitUntil([&] { return !worker.IsBusy(); }));
    EXPECT_EQ(held.Entered(), 1);
    std::vector<DataFileJob> results;
    EXPECT_FALSE(worker.TakeResults(results));
    EXPECT_EQ(worker.GetPendingCount(), 0);
    EXPECT_TRUE(worker.Stop(0)) << "nothing runs any more";

    // A stopped worker starts again.
    ASSERT_EQ(worker.Start(Jobs({"abc"})), 0);
    ASSERT_TRUE(WaitUntil([&] { return worker.TakeResults(results); }));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].mHash, "900150983cd24fb0d6963f7d28e17f72");
}

TEST_F(DataFileLaunch, HashesAreRecordedOnTheMainThreadAndTheCheckListsTheFiles) {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    ASSERT_NE(mGame->GetDataFileWorker(), nullptr);
    ASSERT_TRUE(WaitUntil([&] { return mGame->GetDataFileWorker()->HasResults(); }));
    EXPECT_EQ(mGame->GetPendingJobCount(), 0);
    // The worker only hashed; nothing reached the data store or the check yet.
    EXPECT_TRUE(store->GetLocalFileHash(u"Killswitches").empty());
    EXPECT_TRUE(mGame->GetLastFileVersionCheck().empty());
    Frame();
    const kelvstl::string hash = store->GetLocalFileHash(u"Killswitches");
    EXPECT_EQ(hash.size(), 32u);
    const auto& check = mGame->GetLastFileVersionCheck();
    // 37 checked containers, one of them "local".
    ASSERT_EQ(check.size(), 36u);
    EXPECT_EQ(check[0].mFileName, "Killswitches.json");
    EXPECT_EQ(check[0].mVersion, "7");
    EXPECT_EQ(check[0].mHash, hash);
    EXPECT_EQ(check[1].mFileName, "CoreMechanicsCoefficients.json");
    EXPECT_EQ(check[28].mFileName, "SuggestedCombos.json");
    EXPECT_EQ(check[31].mFileName, "WhatsNew.json");
    EXPECT_EQ(check[35].mFileName, "Version.json");
    // A container that is not loaded is listed with an empty hash.
    EXPECT_TRUE(check[35].mHash.empty());
}

} // namespace
