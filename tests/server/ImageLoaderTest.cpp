// The network image loader over the real https transport against the loopback test backend:
// the saved picture and its record entry, the fallback picture, the size limit, a refused
// version, a certificate that does not verify, the order of several images, and shutting the
// loader down while a download runs.
#include "ServerFixture.h"

#include "data/io/AppFolders.h"
#include "profile/store/JsonSettingsStore.h"
#include "server/BackendAccess.h"
#include "server/BackendSettings.h"
#include "server/DownloadedFilesRecord.h"
#include "server/RivoriNetworkImageLoader.h"
#include "support/LoopbackBackend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

namespace ServerTesting {
namespace {

using Zazi::RivoriApp::BackendAccess;
using Zazi::RivoriApp::RivoriDynamicImageRequest;
using Zazi::RivoriApp::RivoriNetworkImageLoader;
namespace Record = Zazi::RivoriApp::DownloadedFilesRecord;
namespace fs = std::filesystem;

// Only the address matters: Image() hands it to each request as the completion payload, and the
// first test checks that the ready message carries the same pointer back.
int sImagePayload = 0;

// Drives the loader by hand in game time while its downloads run in wall time. A test starts a
// backend, calls Use(), enqueues what Image() builds, lets RunUntilIdle() finish the work, and
// then looks at three results: the file at Target(), the record's Entry(), and the ready messages.
class ImageLoader : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        Commands()->mOnline = true;
        mServer->AddHandler(&mMessages, RivoriDynamicImageRequest::kMessageImageReady);
        mResources = fs::path(mHome) / "package";
        fs::create_directories(mResources / "Assets" / "Static");
        // The temporary stream closes at the end of this statement, so the fallback picture is
        // complete on disk before a loader can copy it.
        std::ofstream(mResources / "Assets" / "Static" / "fallback.png", std::ios::binary) << "FALLBACK";
        Zazi::IO::SetResourceFolderPath((mResources.string() + "/").c_str());
        // The seeded values are ones a finished download must change: "PICTURE" is 7 bytes, not 9,
        // the date is zero, and there is no url. A test can so tell a completed entry from an
        // untouched one.
        Store()->AddContainer(new JsonSettingsStore::Container(
            u"{\"files\":[{\"name\":\"pic.png\",\"md5hash\":\"m\",\"size\":9,\"downloadDate\":0}]}", Record::kContainer));
    }
    void TearDown() override {
        // The loader goes first, while the server, the store and the resource folder it works with
        // are still there. This also runs after the test that has already destroyed the loader.
        RivoriNetworkImageLoader::Destroy();
        // The handler is a member of this fixture, so it has to be off the server's list before
        // the fixture is destroyed.
        mServer->RemoveHandler(&mMessages, RivoriDynamicImageRequest::kMessageImageReady);
        Zazi::IO::SetResourceFolderPath(nullptr);
        // A 426 answer switches the backend off for the whole process. Without the reset, the
        // tests after it would start with the backend refused.
        BackendAccess::Reset();
        ServerFixture::TearDown();
    }
    // Call it before Image(), which builds its address from mBase. With rightCa false the client
    // is given a CA file that does not match the backend's certificate, so the connection fails
    // while TLS is being set up.
    void Use(const TestSupport::LoopbackBackend& backend, bool rightCa = true) {
        ASSERT_TRUE(backend.IsRunning()) << "the test backend did not start";
        BackendSettings::SetCaFile((rightCa ? backend.CaFile() : backend.WrongCaFile()).c_str());
        mBase = "https://127.0.0.1:" + std::to_string(backend.Port()) + "/";
    }
    // The tests pass the new request straight to Enqueue() and never delete it. An empty fallback
    // means that a failed download leaves no file at all, which some tests rely on.
    RivoriDynamicImageRequest* Image(const std::string& name, const std::string& path, const char* fallback = "") {
        auto* request = new RivoriDynamicImageRequest(name.c_str(), (mBase + path).c_str(), 100, fallback);
        request->SetCompletionPayload(&sImagePayload);
        return request;
    }
    // Game-time updates until the loader has nothing left and has left game time, with a bound.
    void RunUntilIdle(int seconds = 20) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            RivoriNetworkImageLoader* loader = RivoriNetworkImageLoader::GetInstance();
            // The loader takes itself in and out of game time, so it gets an update only while it
            // is registered, as it would from the game.
            if (loader->IsRegistered()) loader->Update(0, 30);
            // Both conditions are needed: an empty queue alone could still leave the loader
            // registered, with work of its last update to do.
            if (loader->GetPendingCount() == 0 && !loader->IsRegistered()) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Running out of time is reported as a failure and the test goes on, so its later checks
        // still show how far the download came.
        ADD_FAILURE() << "the loader did not finish";
    }
    static std::string Target(const char* name) { return RivoriDynamicImageRequest::TargetPathFor(name).c_str(); }
    // A missing file reads as an empty text, the same as an empty file. Tests that need a file to
    // be absent therefore ask fs::exists instead.
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Looks the entry up again at each call, so the text shows the record as it is now. The tests
    // search it for pieces such as "size":7, written without spaces.
    static std::string Entry() { return Store()->NodeToText(Record::FindEntry(u"pic.png")).c_str(); }
    // The log belongs to mMessages alone, which is added for the image-ready message only, so its
    // length is the number of pictures announced.
    int ReadyMessages() const { return static_cast<int>(mMessageLog.size()); }

    fs::path mResources;
    std::string mBase;
    // Declared before mMessages, which keeps its address: members are destroyed in reverse order,
    // so the log outlives the handler that writes to it.
    TestSupport::RecordingHandler::Log mMessageLog;
    TestSupport::RecordingHandler mMessages{'i', &mMessageLog};
};

TEST_F(ImageLoader, ADownloadedPictureIsSavedAndCompletesItsRecordEntry) {
    TestSupport::LoopbackBackend backend(VUDUDA_PYTHON3, "[{\"status\":200,\"body\":\"PICTURE\"}]");
    Use(backend);
    RivoriNetworkImageLoader::GetInstance()->Enqueue(Image("pic.png", "img/pic", "fallback.png"));
    RunUntilIdle();
    EXPECT_EQ(ReadFile(Target("pic.png")), "PICTURE");
    const std::string entry = Entry();
    EXPECT_NE(entry.find("\"size\":7"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\"url\":\"" + mBase + "img/pic\""), std::string::npos) << entry;
    // The seeded date was zero, so finding no zero date means that the download wrote one.
    EXPECT_EQ(entry.find("\"downloadDate\":0"), std::string::npos) << entry;
    ASSERT_EQ(ReadyMessages(), 1);
    EXPECT_EQ(mMessageLog[0].mData, &sImagePayload);
    const std::vector<std::string> requests = backend.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].find("\"method\": \"GET\", \"path\": \"/img/pic\""), std::string::npos) << requests[0];
}

// A picture asked for while the game is offline waits, and starts once the game is online, with
// no further ask or resume.
TEST_F(ImageLoader, APictureAskedForOfflineStartsOnceTheGameIsOnline) {
    TestSupport::LoopbackBackend backend(VUDUDA_PYTHON3, "[{\"status\":200,\"body\":\"PICTURE\"}]");
    Use(backend);
    // Set before the picture is enqueued, as Enqueue() could otherwise start the download at once.
    Commands()->mOnline = false;
    RivoriNetworkImageLoader::GetInstance()->Enqueue(Image("pic.png", "img/pic", "fallback.png"));
    // Each pause is twice kWatchIntervalMs, so the loader gets five updates with more than an
    // interval between them, and a start while offline would show up in the requests.
    for (int step = 0; step < 5; ++step) {
        RivoriNetworkImageLoader::GetInstance()->Update(0, 30);
        std::this_thread::sleep_for(std::chrono::milliseconds(RivoriNetworkImageLoader::kWatchIntervalMs * 2));
    }
    EXPECT_TRUE(backend.Requests().empty()) << "nothing is fetched offline";
    // Only the flag changes here. Resume() is left out on purpose, as the start has to come from
    // the loader's own updates.
    Commands()->mOnline = true;
    RunUntilIdle();
    EXPECT_EQ(ReadFile(Target("pic.png")), "PICTURE");
    EXPECT_EQ(ReadyMessages(), 1);
}

TEST_F(ImageLoader, AnotherAnswerPutsTheFallbackPictureInPlace) {
    // An error page is not a picture: it never replaces the file.
    const char* answers[] = {"{\"status\":204,\"body\":\"\"}", "{\"status\":404,\"body\":\"not found page\"}"};
    for (const char* answer : answers) {
        TestSupport::LoopbackBackend backend(VUDUDA_PYTHON3, std::string("[") + answer + "]");
        Use(backend);
        // Without this the second round could pass on the fallback picture that the first round
        // left behind. In the first round there is no file, and removing nothing is no error.
        fs::remove(Target("pic.png"));
        // Any date other than zero would do: the seeded entry already holds zero, so a reset could
        // not be seen without it.
        Store()->SetInt(u"downloadDate", 55, Record::FindEntry(u"pic.png"));
        RivoriNetworkImageLoader::GetInstance()->Enqueue(Image("pic.png", "img/pic", "fallback.png"));
        RunUntilIdle();
        EXPECT_EQ(ReadFile(Target("pic.png")), "FALLBACK") << answer;
        EXPECT_EQ(ReadyMessages(), 0) << answer;
        // The server did answer, so the entry goes from 55 back to 0. A connection that fails
        // leaves the 55 standing, as the certificate test shows.
        EXPECT_NE(Entry().find("\"downloadDate\":0"), std::string::npos) << answer;
    }
}

TEST_F(ImageLoader, ANonOkSuccessResetsTheEntry) {
    TestSupport::LoopbackBackend backend(VUDUDA_PYTHON3, "[{\"status\":204,\"body\":\"\"}]");
    Use(backend);
    Store()->SetInt(u"downloadDate", 55, Record::FindEntry(u"pic.png"));
    // No fallback is named, so the last check can ask for no file at all.
    RivoriNetworkImageLoader::GetInstance()->Enqueue(Image("pic.png", "img/pic"));
    RunUntilIdle();
    const std::string entry = Entry();
    EXPECT_NE(entry.find("\"downloadDate\":0"), std::string::npos) << entry;
    // The seeded entry has md5hash but no hash, so this field was written by the reset. The quote
    // before the name keeps the search from matching inside md5hash.
    EXPECT_NE(entry.find("\"hash\":\"\""), std::string::npos) << entry;
    EXPECT_FALSE(fs::exists(Target("pic.png")));
}

TEST_F(ImageLoader, APictureOverTheLimitIsNotSaved) {
    // The body is 16 bytes, and repeated 32768 times it comes to 524288 bytes, or 512 KiB.
    TestSupport::LoopbackBackend backend(VUDUDA_PYTHON3, "[{\"status\":200,\"body\":\"0123456789abcdef\",\"repeat\":32768}]");
    Use(backend);
    RivoriNetworkImageLoader::GetInstance()->Enqueue(Image("pic.png", "big"));
    RunUntilIdle();
    EXPECT_FALSE(fs::exists(Target("pic.png")));
    EXPECT_EQ(ReadyMessages(), 0);
    EXPECT_NE(Entry().find("\"downloadDate\":0"), std::string::npos);
    // The seeded entry has no url and a completed download adds one, so its absence shows that the
    // refused picture was not recorded as saved.
    EXPECT_EQ(Entry().find("\"url\""), std::string::npos);
}

TEST_F(ImageLoader, ARefusedVersionSwitchesTheBackendOff) {
    TestSupport::LoopbackBackend backend(VUDUDA_PYTHON3, "[{\"status\":426,\"body\":\"upgrade\"}]");
    Use(backend);
    // The check after the download proves something only if the backend was allowed before it.
    ASSERT_TRUE(BackendAccess::IsBackendAllowed());
    RivoriNetworkImageLoader::GetInstance()->Enqueue(Image("pic.png", "img/pic", "fallback.png"));
    RunUntilIdle();
    EXPECT_FALSE(BackendAccess::IsBackendAllowed());
    // The refusal still counts as a failed download for the picture itself, so the fallback is
    // copied as for other error answers.
    EXPECT_EQ(ReadFile(Target("pic.png")), "FALLBACK");
}

TEST_F(ImageLoader, ACertificateThatDoesNotVerifyFailsTheImage) {
    TestSupport::LoopbackBackend backend(VUDUDA_PYTHON3, "[{\"status\":200,\"body\":\"PICTURE\"}]");
    Use(backend, false);
    Store()->SetInt(u"downloadDate", 55, Record::FindEntry(u"pic.png"));
    RivoriNetworkImageLoader::GetInstance()->Enqueue(Image("pic.png", "img/pic", "fallback.png"));
    RunUntilIdle();
    EXPECT_EQ(ReadFile(Target("pic.png")), "FALLBACK");
    // A failure copies the fallback only and leaves the record alone.
    EXPECT_NE(Entry().find("\"downloadDate\":55"), std::string::npos) << Entry();
    // Verification fails before any HTTP request is sent, so the backend has nothing to list.
    EXPECT_TRUE(backend.Requests().empty());
    EXPECT_EQ(ReadyMessages(), 0);
    // Only the server's own refusal switches the backend off; a failed connection must not.
    EXPECT_TRUE(BackendAccess::IsBackendAllowed());
}

TEST_F(ImageLoader, ImagesDownloadOneAfterAnotherInArrivalOrder) {
    // The delay on the first answer keeps "a" running while the others wait their turn. The
    // backend gives its answers in the order of the requests, so the letter in each file also
    // shows which request came when.
    TestSupport::LoopbackBackend backend(
        VUDUDA_PYTHON3, "[{\"status\":200,\"body\":\"A\",\"delay\":0.2},{\"status\":200,\"body\":\"B\"},{\"status\":200,\"body\":\"C\"}]");
    Use(backend);
    RivoriNetworkImageLoader* loader = RivoriNetworkImageLoader::GetInstance();
    loader->Enqueue(Image("a.png", "a"));
    loader->Enqueue(Image("b.png", "b"));
    // Another name but the same address as b.png: the loader takes it for a repeat and drops it.
    loader->Enqueue(Image("dup.png", "b"));
    loader->Enqueue(Image("c.png", "c"));
    // Four requests were enqueued and three count: a, b and c.
    EXPECT_EQ(loader->GetPendingCount(), 3u);
    RunUntilIdle();
    const std::vector<std::string> requests = backend.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_NE(requests[0].find("\"path\": \"/a\""), std::string::npos);
    EXPECT_NE(requests[1].find("\"path\": \"/b\""), std::string::npos);
    EXPECT_NE(requests[2].find("\"path\": \"/c\""), std::string::npos);
    EXPECT_EQ(ReadFile(Target("a.png")), "A");
    EXPECT_EQ(ReadFile(Target("c.png")), "C");
    // The dropped repeat announces nothing of its own, so there are three messages for four calls.
    EXPECT_EQ(ReadyMessages(), 3);
}

// The next image starts while the last one's thread is still reporting its outcome: the loader
// starts it holding the lock that report waits for, so the start must not wait for that thread.
// Here the report waits until the second download has started (for half a minute at most, so that
// a start that waits shows as a failure rather than a hang).
TEST_F(ImageLoader, ADownloadStartsWhileTheLastOnesThreadStillReports) {
    TestSupport::LoopbackBackend backend(VUDUDA_PYTHON3, "[{\"status\":200,\"body\":\"ONE\"},{\"status\":200,\"body\":\"TWO\"}]");
    Use(backend);
    // Its callbacks run on the download threads while the test waits on its own, so every field is
    // guarded by mLock until both downloads are over.
    struct Reports : Zazi::RivoriApp::RivoriDataDownloadRequest::Listener {
        void OnDownloadResponse(std::string bytes, int32_t) override {
            std::unique_lock<std::mutex> hold(mLock);
            mBodies.push_back(std::move(bytes));
            mChanged.notify_all();
            // Only the first report waits. The wait lets go of mLock, so the test can set
            // mSecondStarted meanwhile; the result is the flag's value, and false if 30 seconds
            // pass without it.
            if (mBodies.size() == 1) {
                mFirstSawTheSecondStart = mChanged.wait_for(hold, std::chrono::seconds(30), [&] { return mSecondStarted; });
            }
        }
        // A failure is listed like a body, so it still wakes WaitFor() and then shows up in the
        // final comparison.
        void OnDownloadError(int32_t status) override {
            std::lock_guard<std::mutex> hold(mLock);
            mBodies.push_back("error " + std::to_string(status));
            mChanged.notify_all();
        }
        // Gives up silently after 120 seconds, well past the 30 of the held report; the checks at
        // the end then fail on what is missing.
        void WaitFor(size_t reports) {
            std::unique_lock<std::mutex> hold(mLock);
            mChanged.wait_for(hold, std::chrono::seconds(120), [&] { return mBodies.size() >= reports; });
        }
        std::mutex mLock;
        std::condition_variable mChanged;
        std::vector<std::string> mBodies;
        bool mSecondStarted = false;
        bool mFirstSawTheSecondStart = false;
    } reports;
    {
        // Declared after reports and in a scope of its own, so the transfer ends before the
        // listener it points to, and before the results are read without the lock.
        Zazi::RivoriApp::RivoriDataDownloadRequest transfer(&reports);
        transfer.DownloadFromURL(mBase + "one", (fs::path(mHome) / "one.png").string(), 100);
        // On return the first thread is still inside its report, which is the state the second
        // start has to cope with.
        reports.WaitFor(1);
        transfer.DownloadFromURL(mBase + "two", (fs::path(mHome) / "two.png").string(), 100);
        {
            // The flag changes under the lock, so the waiting report cannot miss the wake-up
            // between testing the flag and going to sleep.
            std::lock_guard<std::mutex> hold(reports.mLock);
            reports.mSecondStarted = true;
            reports.mChanged.notify_all();
        }
        reports.WaitFor(2);
    }
    EXPECT_TRUE(reports.mFirstSawTheSecondStart) << "the second start waited for the first download's thread";
    EXPECT_EQ(reports.mBodies, (std::vector<std::string>{"ONE", "TWO"}));
}

TEST_F(ImageLoader, OfflineNothingStartsUntilResumed) {
    TestSupport::LoopbackBackend backend(VUDUDA_PYTHON3, "[{\"status\":200,\"body\":\"PICTURE\"}]");
    Use(backend);
    Commands()->mOnline = false;
    RivoriNetworkImageLoader* loader = RivoriNetworkImageLoader::GetInstance();
    loader->Enqueue(Image("pic.png", "img/pic"));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    loader->Update(0, 30);
    EXPECT_TRUE(backend.Requests().empty());
    Commands()->mOnline = true;
    // Here the loader is also told to resume; the earlier offline test covers the start without
    // it.
    loader->Resume();
    RunUntilIdle();
    EXPECT_EQ(ReadFile(Target("pic.png")), "PICTURE");
}

TEST_F(ImageLoader, ShuttingDownDuringADownloadCompletesNothing) {
    // The answer is held back until the loader has gone.
    TestSupport::LoopbackBackend backend(VUDUDA_PYTHON3, "[{\"status\":200,\"body\":\"LATE\",\"hold\":true}]");
    Use(backend);
    RivoriNetworkImageLoader* loader = RivoriNetworkImageLoader::GetInstance();
    // A fallback is named so that the final check covers it too: a loader that is shut down must
    // copy neither the answer nor the fallback.
    loader->Enqueue(Image("pic.png", "slow", "fallback.png"));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The request has to be at the server first, so that Destroy() meets a download that is really
    // running.
    while (backend.Requests().empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The end must not wait for the answer: were it to, it would end only once the answer is let
    // go, after the bound.
    std::future<void> destroyed = std::async(std::launch::async, [] { RivoriNetworkImageLoader::Destroy(); });
    // Destroy() runs on another thread so that this wait can be bounded. Called directly, an end
    // that waited for the held answer would hang the test.
    const bool endedFirst = destroyed.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    // Comes before destroyed.wait(): the answer has to be let go for a waiting end to finish at
    // all.
    backend.Release();
    destroyed.wait();
    EXPECT_TRUE(endedFirst) << "the loader's end waited for the download's answer";
    EXPECT_FALSE(RivoriNetworkImageLoader::HasInstance());
    const auto answered = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Checking at once would prove little, as the late answer might still be on its way.
    while (backend.Answered().empty() && std::chrono::steady_clock::now() < answered) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(backend.Answered().size(), 1u) << "the late answer went out, or found the connection gone";
    EXPECT_FALSE(fs::exists(Target("pic.png")));
    EXPECT_EQ(ReadyMessages(), 0);
}

} // namespace
} // namespace ServerTesting
