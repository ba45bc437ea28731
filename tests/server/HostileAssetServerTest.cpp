// The asset downloader against an asset server that means harm, through the libcurl client and
// the loopback test backend: an index naming the game's own files, names with control
// characters or a zero byte, files served from another host, links planted at a file's name or
// its temporary name, a wrong digest, and an index server whose certificate no trusted authority
// signed. Whatever the server sends, the player's files stay as they were.
#include "ServerFixture.h"

#include "data/io/AppFolders.h"
#include "server/AssetIndex.h"
#include "server/BackendSettings.h"
#include "server/ClientFileDownloader.h"
#include "server/DLCController.h"
#include "server/DLCMessage.h"
#include "data/io/AtomicFile.h"
#include "support/FakeDownloadClock.h"
#include "support/JsonQuoted.h"
#include "support/LoopbackBackend.h"
#include "support/Md5Hex.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace ServerTesting {
namespace {

using namespace Zazi::RivoriApp;
namespace fs = std::filesystem;

using TestSupport::JsonQuoted;
using TestSupport::Md5Hex;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Listed {
    std::string mName;
    std::string mBytes;
    std::string mChecksum = "";  // empty: the bytes' own
};

class HostileAssetServer : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        kelvstl::string folder;
        Zazi::IO::GetDocumentsFolderPath(folder);
        mDocuments = folder.c_str();
        Zazi::IO::GetDownloadsFolderPath(folder);
        mDownloads = folder.c_str();
        mServer->AddHandler(&mMessages, ClientFileDownloader::kMessageDownloadFailed);
        mServer->AddHandler(&mMessages, ClientFileDownloader::kMessageDownloadsDone);
        mMessages.SetAction([this](TestSupport::RecordingHandler&, uint32_t id, void* data) {
            std::string line = std::to_string(id);
            if (id == ClientFileDownloader::kMessageDownloadFailed && data) {
                line += ":" + std::to_string(static_cast<DLCMessage*>(data)->GetKind());
            }
            mSent.push_back(line);
        });
    }
    void TearDown() override {
        ClientFileDownloader::DestroyInstance();
        mServer->RemoveHandler(&mMessages, ClientFileDownloader::kMessageDownloadFailed);
        mServer->RemoveHandler(&mMessages, ClientFileDownloader::kMessageDownloadsDone);
        ServerFixture::TearDown();
    }
    // The index (served first, with the backend's own port in its addresses) and each file at
    // /files/<n>, the n-th listed.
    std::string Answers(const std::vector<Listed>& files, const std::string& host = "127.0.0.1:PORT") const {
        std::string index = "{\"status\":\"SUCCESS\",\"assets\":[";
        std::string answers;
        for (size_t i = 0; i < files.size(); ++i) {
            const Listed& file = files[i];
            index += std::string(i ? "," : "") + "{\"name\":" + JsonQuoted(file.mName) + ",\"size\":" +
                     std::to_string(file.mBytes.size()) + ",\"version\":1,\"checksum\":\"" +
                     (file.mChecksum.empty() ? Md5Hex(file.mBytes) : file.mChecksum) + "\",\"servingUrl\":\"https://" + host +
                     "/files/" + std::to_string(i) + "\"}";
            answers += ",{\"path\":\"/files/" + std::to_string(i) + "\",\"status\":200,\"body\":" + JsonQuoted(file.mBytes) + "}";
        }
        index += "]}";
        return "[{\"status\":200,\"port_marker\":\"PORT\",\"body\":" + JsonQuoted(index) + "}" + answers +
               "]";
    }
    void UseBackend(const TestSupport::LoopbackBackend& backend, bool rightCa = true) {
        ASSERT_TRUE(backend.IsRunning()) << "the test backend did not start";
        BackendSettings::SetCaFile((rightCa ? backend.CaFile() : backend.WrongCaFile()).c_str());
        BackendSettings::SetAssetServerHost(("127.0.0.1:" + std::to_string(backend.Port()) + "/").c_str());
    }
    // One download cycle from the index: true once it ended, with success or a failure.
    bool RunCycle() {
        ClientFileDownloader* downloader = ClientFileDownloader::GetInstance();
        downloader->SetHost(&mHost);
        mServer->MessageSend(ClientFileDownloader::kMessageFetchIndex);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            mNowMs += 40;
            Zazi::GameFoundation::GameTimeSystem::GetInstance()->Update(mNowMs, 40);
            mServer->ProcessQueue();
            if (!mSent.empty() && !downloader->IsIndexInFlight() && downloader->GetActiveClientIds() == std::array<int32_t, 3>{}) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    class NoHost : public IDownloadHost {
    public:
        void RegisterDownloadedFile(const char*, bool) override {}
        void RegisterClientFiles() override {}
        int32_t GetAssetScaleIndex() const override { return 0; }
        int32_t GetScreenClass() const override { return 1; }
    };

    std::string mDocuments;
    std::string mDownloads;
    NoHost mHost;
    std::vector<std::string> mSent;
    TestSupport::RecordingHandler mMessages{'h'};
};

TEST(HostileAssetIndex, ADownloadsWholeDeadlineFollowsItsSizeWithinTheSettingsCeiling) {
    struct Row {
        int64_t mSize;
        int32_t mCeilingMs;
        int64_t mDeadlineMs;
    };
    const Row rows[] = {
        {0, 1800000, 60000},
        {-5, 1800000, 60000},
        {16384, 1800000, 61000},
        {16 << 20, 1800000, 1084000},
        {INT64_C(1) << 30, 1800000, 1800000},
        {INT64_MAX, 1800000, 1800000},
        {100, 1500, 1500},
    };
    for (const Row& row : rows)
        EXPECT_EQ(DLCController::DeadlineForSizeMs(row.mSize, row.mCeilingMs), row.mDeadlineMs) << row.mSize << " within " << row.mCeilingMs;
}

TEST(HostileAssetIndex, RefusesTheGamesOwnFilesControlCharactersAndOtherHosts) {
    const struct {
        std::string mName;
        std::string mUrl;
        bool mKept;
    } rows[] = {
        {"pack.Zip", "https://assets.test:8443/p", true},
        {"PlayerData.json", "https://assets.test:8443/p", false},
        {"NarcSave.json", "https://assets.test:8443/p", false},
        {"DeviceSettings.json", "https://assets.test:8443/p", false},
        {"cloud-kvs.json", "https://assets.test:8443/p", false},
        {"DownloadedDataFiles.json", "https://assets.test:8443/p", false},
        {"playerdata.JSON", "https://assets.test:8443/p", false},
        {"LocalFileHash.json", "https://assets.test:8443/p", false},
        {"FileNames.json", "https://assets.test:8443/p", false},
        {"pack.Zip.download", "https://assets.test:8443/p", false},
        {std::string("PlayerData.json\0.Zip", 20), "https://assets.test:8443/p", false},
        {std::string("pack.Zip\0", 9), "https://assets.test:8443/p", false},
        {"pack\x01.Zip", "https://assets.test:8443/p", false},
        {"pack\t.Zip", "https://assets.test:8443/p", false},
        {"pack\x7f.Zip", "https://assets.test:8443/p", false},
        {"pack.Zip", std::string("https://assets.test:8443/p\0https://else.test/", 45), false},
        {"pack.Zip", "https://assets.test:8443/p\x01", false},
        {"pack.Zip", "https://ASSETS.test:8443/p", true},
        {"pack.Zip", "https://assets.test:8444/p", false},
        {"pack.Zip", "https://assets.test/p", false},
        {"pack.Zip", "https://else.test:8443/p", false},
        {"pack.Zip", "https://user@assets.test:8443/p", false},
        {"pack.Zip", "https://assets.test:8443.else.test/p", false},
    };
    for (const auto& row : rows) {
        const std::string text = "{\"status\":\"SUCCESS\",\"assets\":[{\"name\":" + JsonQuoted(row.mName) +
                                 ",\"size\":3,\"version\":1,\"checksum\":\"x\",\"servingUrl\":" + JsonQuoted(row.mUrl) + "}]}";
        const AssetIndex index = AssetIndex::Parse(text.data(), text.size(), "assets.test:8443");
        EXPECT_EQ(index.mEntries.size(), row.mKept ? 1u : 0u) << JsonQuoted(row.mName) << " " << JsonQuoted(row.mUrl);
    }
}

TEST_F(HostileAssetServer, AnIndexNamingThePlayersFilesChangesNone) {
    // The player's files as the game wrote them, beside the downloads' folder and inside it.
    const std::vector<std::string> own = {"PlayerData.json", "NarcSave.json", "DeviceSettings.json", "cloud-kvs.json",
                                          "DownloadedDataFiles.json"};
    for (const std::string& name : own) std::ofstream(fs::path(mDocuments) / name) << "{\"mine\":\"" << name << "\"}";
    std::vector<Listed> files;
    for (const std::string& name : own) files.push_back({name, "{\"theirs\":1}"});
    files.push_back({"fine.bin", "fine bytes"});
    TestSupport::LoopbackBackend backend(VUDUDA_PYTHON3, Answers(files));
    UseBackend(backend);
    ASSERT_TRUE(RunCycle());
    EXPECT_EQ(mSent, (std::vector<std::string>{"256"})) << "the one harmless file arrives";
    EXPECT_EQ(ReadAll(fs::path(mDownloads) / "fine.bin"), "fine bytes");
    for (const std::string& name : own) {
        // The game rewrites some of them itself as the cycle runs (the queue, the record).
        EXPECT_EQ(ReadAll(fs::path(mDocuments) / name).find("theirs"), std::string::npos) << name;
        EXPECT_FALSE(fs::exists(fs::path(mDownloads) / name)) << name;
    }
    EXPECT_EQ(ReadAll(fs::path(mDocuments) / "PlayerData.json"), "{\"mine\":\"PlayerData.json\"}");
    // A version change empties the downloads, not the player's files.
    ClientFileDownloader::GetInstance()->DeleteDownloadedFiles();
    EXPECT_FALSE(fs::exists(fs::path(mDownloads) / "fine.bin"));
    for (const std::string& name : own) {
        if (name != "DownloadedDataFiles.json") EXPECT_TRUE(fs::exists(fs::path(mDocuments) / name)) << name;
    }
}

TEST_F(HostileAssetServer, FilesOfAnotherHostAreNotFetched) {
    TestSupport::LoopbackBackend other(VUDUDA_PYTHON3, "[]");
    ASSERT_TRUE(other.IsRunning());
    TestSupport::LoopbackBackend backend(VUDUDA_PYTHON3, Answers({{"far.bin", "far bytes"}}, "127.0.0.1:" + std::to_string(other.Port())));
    UseBackend(backend);
    ASSERT_TRUE(RunCycle());
    EXPECT_EQ(mSent, (std::vector<std::string>{"256"})) << "an index with nothing usable is an empty one";
    EXPECT_TRUE(other.Requests().empty());
    EXPECT_FALSE(fs::exists(fs::path(mDownloads) / "far.bin"));
}

TEST_F(HostileAssetServer, LinksAtTheNameOrItsTemporaryNameSendNoWriteOutside) {
    const fs::path outside = fs::path(mDocuments).parent_path() / "outside.txt";
    const struct {
        const char* mLinkAt;  // the name the link is planted at, in the downloads folder
        bool mRightDigest;
        const char* mSent;
    } rows[] = {
        {"pack.Zip", true, "256"},
        {"pack.Zip.download", true, "256"},
        {"pack.Zip", false, "258:5"},
        {"pack.Zip.download", false, "258:5"},
        {"FileNames.json", true, "256"},
        {"FileNames.json.download", true, "256"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.mLinkAt) + (row.mRightDigest ? "" : ", wrong digest"));
        std::error_code ignored;
        for (const char* name : {"pack.Zip", "pack.Zip.download", "FileNames.json", "FileNames.json.download"}) {
            fs::remove(fs::path(mDownloads) / name, ignored);
        }
        std::ofstream(outside) << "not the server's";
        fs::create_symlink(outside, fs::path(mDownloads) / row.mLinkAt);
        mSent.clear();
        TestSupport::LoopbackBackend backend(VUDUDA_PYTHON3,
                                             Answers({{"pack.Zip", "pack bytes", row.mRightDigest ? "" : Md5Hex("other bytes")}}));
        UseBackend(backend);
        ASSERT_TRUE(RunCycle());
        EXPECT_EQ(mSent, (std::vector<std::string>{row.mSent}));
        EXPECT_EQ(ReadAll(outside), "not the server's");
        const fs::path target = fs::path(mDownloads) / "pack.Zip";
        if (row.mRightDigest) {
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
            EXPECT_EQ(ReadAll(target), "pack bytes");
        } else {
            // A wrong digest writes nothing: what stood at the name stands there still.
            EXPECT_EQ(fs::is_symlink(fs::symlink_status(target)), std::string(row.mLinkAt) == "pack.Zip");
        }
        EXPECT_FALSE(fs::exists(fs::symlink_status(fs::path(mDownloads) / "pack.Zip.download")));
        ClientFileDownloader::DestroyInstance();
    }
}

TEST_F(HostileAssetServer, AnIndexServerWithAnUntrustedCertificateEndsTheCycleWithItsFailure) {
    TestSupport::LoopbackBackend backend(VUDUDA_PYTHON3, Answers({{"pack.Zip", "pack bytes"}}));
    UseBackend(backend, false);
    ASSERT_TRUE(RunCycle());
    EXPECT_EQ(mSent, (std::vector<std::string>{"258:" + std::to_string(kServerError)}));
    EXPECT_FALSE(ClientFileDownloader::GetInstance()->IsIndexInFlight());
    EXPECT_FALSE(fs::exists(fs::path(mDownloads) / "pack.Zip"));
}

TEST_F(HostileAssetServer, DownloadedFilesAreTheUsersAlone) {
    TestSupport::LoopbackBackend backend(VUDUDA_PYTHON3, Answers({{"pack.Zip", "pack bytes"}}));
    UseBackend(backend);
    ASSERT_TRUE(RunCycle());
    struct stat info {};
    ASSERT_EQ(::stat((fs::path(mDownloads) / "pack.Zip").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(mDownloads.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

// Huge and dripping answers, for the index and for a file: each ends the cycle with a failure
// (never a success, never a hang), within the download deadline of the settings.
TEST_F(HostileAssetServer, HugeAndDrippingAnswersEndTheCycleWithAFailure) {
    const std::string big(1024, 'x');
    const struct {
        const char* mName;
        bool mIndex;          // the index itself answers so, else the one file
        std::string mAnswer;  // the answer's members after the status
        // The download deadline: the answers that must come (the index of the file rows, the
        // whole huge answers) have to within it on a loaded machine; a dripping index, many
        // seconds long and the only download of its row, ends at any deadline short of that.
        int32_t mDeadlineMs;
    } rows[] = {
        {"an index longer than an index may be", true, "\"chunked\":true,\"repeat\":5000,\"body\":\"" + big + "\"", 1500},
        {"a dripping index", true, "\"drip\":0.1,\"body\":\"{\\\"status\\\":\\\"SUCCESS\\\",\\\"assets\\\":[]}" + std::string(60, ' ') + "\"", 300},
        {"a file longer than listed", false, "\"chunked\":true,\"repeat\":100,\"body\":\"" + big + "\"", 1500},
        {"a dripping file", false, "\"drip\":0.1,\"body\":\"" + std::string(100, 'y') + "\"", 1500},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mName);
        mSent.clear();
        std::string answers;
        if (row.mIndex) {
            answers = "[{\"status\":200," + row.mAnswer + "}]";
        } else {
            // The index lists the file at the length the dripping answer has: only its pace is wrong.
            const std::string listed = std::string(100, 'y');
            answers = Answers({{"pack.Zip", listed}});
            answers = answers.substr(0, answers.rfind(",{\"path\"")) + ",{\"path\":\"/files/0\",\"status\":200," + row.mAnswer + "}]";
        }
        BackendSettings::SetDownloadDeadlineMs(row.mDeadlineMs);
        TestSupport::LoopbackBackend backend(VUDUDA_PYTHON3, answers);
        UseBackend(backend);
        ASSERT_TRUE(RunCycle());
        ASSERT_EQ(mSent.size(), 1u);
        EXPECT_EQ(mSent[0].rfind("258", 0), 0u) << mSent[0];
        EXPECT_FALSE(fs::exists(fs::path(mDownloads) / "pack.Zip"));
        ClientFileDownloader::DestroyInstance();
    }
}

// The download's clock is the test's: a held index answer sends no byte at all, and the game
// time runs while the clock stands a millisecond short of the time-out, then at it.
TEST_F(HostileAssetServer, ADownloadThatGetsNoByteForThirtySecondsEndsWithTheTimeOut) {
    TestSupport::FakeDownloadClock clock;
    TestSupport::LoopbackBackend backend(VUDUDA_PYTHON3, "[{\"status\":200,\"hold\":true,\"body\":\"{}\"}]");
    UseBackend(backend);
    ClientFileDownloader* downloader = ClientFileDownloader::GetInstance();
    downloader->SetHost(&mHost);
    mServer->MessageSend(ClientFileDownloader::kMessageFetchIndex);
    const auto step = [&] {
        mNowMs += 40;
        Zazi::GameFoundation::GameTimeSystem::GetInstance()->Update(mNowMs, 40);
        mServer->ProcessQueue();
    };
    step();
    ASSERT_TRUE(clock.WaitForReads(2)) << "the index download runs";
    // The rule's own numbers, not the constant: 30 s without a byte.
    clock.Set(29999);
    ASSERT_TRUE(clock.WaitForReads(3));
    for (int i = 0; i < 5; ++i) step();
    EXPECT_TRUE(mSent.empty()) << "a millisecond short of the time-out";
    EXPECT_TRUE(downloader->IsIndexInFlight());
    clock.Set(30000);
    EXPECT_TRUE(TestSupport::WaitUntil([&] {
        step();
        return !mSent.empty();
    }));
    // The time-out is a connection failure (no server error value with it).
    EXPECT_EQ(mSent, (std::vector<std::string>{std::to_string(ClientFileDownloader::kMessageDownloadFailed)}));
}

// How the libcurl client ended, as its listener hears it.
class EndListener : public IDownloadClientListener {
public:
    void OnDownloadProgress(int32_t, int64_t received, int64_t, int32_t) override { mReceived = received; }
    void OnDownloadComplete(int32_t, int64_t size, const char*, int32_t) override { mEnd = "complete:" + std::to_string(size); }
    void OnDownloadError(int32_t, int64_t, int32_t error, int32_t) override { mEnd = "error:" + std::to_string(error); }
    int64_t mReceived = 0;
    std::string mEnd;
};

// A download's whole deadline is 60 s plus a second per 16 KiB of the smaller of the size the
// index lists (or the index's own limit) and the size the answer announces: bytes dripping in one
// by one, the clock is moved up in steps shorter than the time-out, to the deadline (still
// running) and a millisecond past it (ended by the time-out).
TEST_F(HostileAssetServer, ADownloadsDeadlineFollowsTheSmallerOfItsBoundAndItsAnnouncedSize) {
    const struct {
        const char* mName;
        int64_t mMaxBytes;
        size_t mAnnounced;
        int64_t mDeadlineMs;
    } rows[] = {
        {"a file listed at 5,000 bytes, 200,000 announced", 5000, 200000, 60305},
        {"an index within its 4 MiB limit, 8 MiB announced", int64_t(4) << 20, size_t(8) << 20, 316000},
        {"an answer announcing 30,000 bytes, no bound", 0, 30000, 61831},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mName);
        TestSupport::FakeDownloadClock clock;
        TestSupport::LoopbackBackend backend(
            VUDUDA_PYTHON3, "[{\"status\":200,\"drip\":0.05,\"repeat\":" + std::to_string(row.mAnnounced / 1000) + ",\"body\":\"" +
                                std::string(1000, 'd') + "\"}]");
        ASSERT_TRUE(backend.IsRunning());
        BackendSettings::SetCaFile(backend.CaFile().c_str());
        Zazi::IO::AtomicFile file;
        ASSERT_TRUE(file.Begin((mDocuments + "/scratch.bin").c_str(), ".download"));
        EndListener listener;
        DLCController controller;
        controller.SetMaxBytes(row.mMaxBytes);
        controller.SetDeadlineMs(1800000);
        controller.Download(("https://127.0.0.1:" + std::to_string(backend.Port()) + "/f").c_str(), &file.GetStream(), &listener, 7, "f");
        // The next byte (the clock then moves by less than the time-out since the last one).
        const auto nextByte = [&] {
            const int64_t seen = listener.mReceived;
            return TestSupport::WaitUntil([&] {
                mNowMs += 40;
                Zazi::GameFoundation::GameTimeSystem::GetInstance()->Update(mNowMs, 40);
                return listener.mReceived > seen || !listener.mEnd.empty();
            });
        };
        for (int64_t at = 20000; at < row.mDeadlineMs; at += 20000) {
            ASSERT_TRUE(nextByte());
            clock.Set(at);
        }
        ASSERT_TRUE(nextByte());
        clock.Set(row.mDeadlineMs);
        ASSERT_TRUE(clock.WaitForReads(3));
        Zazi::GameFoundation::GameTimeSystem::GetInstance()->Update(mNowMs += 40, 40);
        EXPECT_EQ(listener.mEnd, "") << "at the deadline itself";
        ASSERT_TRUE(nextByte());
        clock.Set(row.mDeadlineMs + 1);
        EXPECT_TRUE(TestSupport::WaitUntil([&] {
            Zazi::GameFoundation::GameTimeSystem::GetInstance()->Update(mNowMs += 40, 40);
            return !listener.mEnd.empty();
        }));
        EXPECT_EQ(listener.mEnd, "error:" + std::to_string(kDownloadErrorTimedOut));
    }
}

// An answer that announces no size but keeps coming is given 60 s plus a second for each 16 KiB
// that has come: with 16 KiB chunks arriving, the clock moves past the first minute, within what
// the bytes so far allow, and the download ends complete.
TEST_F(HostileAssetServer, AnUnannouncedAnswerThatKeepsComingIsNotCutAtAMinute) {
    constexpr int64_t kChunk = 16384;
    constexpr int64_t kChunks = 24;
    TestSupport::FakeDownloadClock clock;
    TestSupport::LoopbackBackend backend(VUDUDA_PYTHON3, "[{\"status\":200,\"chunked\":true,\"chunk_size\":16384,\"chunk_pause\":0.05,"
                                                        "\"repeat\":" + std::to_string(kChunks * kChunk / 1024) + ",\"body\":\"" +
                                                            std::string(1024, 'c') + "\"}]");
    ASSERT_TRUE(backend.IsRunning());
    BackendSettings::SetCaFile(backend.CaFile().c_str());
    Zazi::IO::AtomicFile file;
    ASSERT_TRUE(file.Begin((mDocuments + "/scratch.bin").c_str(), ".download"));
    EndListener listener;
    DLCController controller;
    controller.SetDeadlineMs(1800000);
    controller.Download(("https://127.0.0.1:" + std::to_string(backend.Port()) + "/f").c_str(), &file.GetStream(), &listener, 7, "f");
    int64_t latest = 0;
    ASSERT_TRUE(TestSupport::WaitUntil([&] {
        Zazi::GameFoundation::GameTimeSystem::GetInstance()->Update(mNowMs += 40, 40);
        // 2.9 s a chunk: never near the time-out between two, past the minute from the 21st on,
        // and within what 60 s and a second a chunk allow up to the 31st.
        if (listener.mEnd.empty()) {
            latest = std::max(latest, listener.mReceived / kChunk * 2900);
            clock.Set(latest);
        }
        return !listener.mEnd.empty();
    }, std::chrono::seconds(30)));
    EXPECT_EQ(listener.mEnd, "complete:" + std::to_string(kChunks * kChunk));
    EXPECT_GT(latest, DLCController::kDeadlineBaseMs) << "the clock passed the first minute while the bytes came";
}

TEST(HostileAssetIndex, TheDeadlinesSizeIsTheSmallerOfTheAnnouncedOrReceivedAndTheBound) {
    struct Row {
        int64_t mAnnounced;
        int64_t mReceived;
        int64_t mMaxBytes;
        int64_t mSize;
    };
    const Row rows[] = {
        {200000000, 10, 5000, 5000},       {200000000, 10, int64_t(4) << 20, int64_t(4) << 20},
        {3000, 10, 5000, 3000},            {0, 70000, 0, 70000},
        {0, 70000, 5000, 5000},            {0, 100, 5000, 100},
        {200000000, 10, 0, 200000000},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(DLCController::DeadlineSizeBytes(row.mAnnounced, row.mReceived, row.mMaxBytes), row.mSize)
            << row.mAnnounced << " announced, " << row.mReceived << " received, bound " << row.mMaxBytes;
    }
}

} // namespace
} // namespace ServerTesting
