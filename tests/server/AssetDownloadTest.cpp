// The asset downloader: its plan against the record, the ask-first cycle, three downloads at a
// time, progress, the checksum test, the failure reports, a full disk, the deletion after a
// version change and the names that try to leave the documents folder. Runs through a scripted
// download client where the table is the point, and through the libcurl client against the
// loopback test backend, which serves the index and files whose digests the test computes.
#include "ServerFixture.h"

#include "data/io/AppFolders.h"
#include "data/io/AtomicFile.h"
#include "data/io/IStream.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/MessageRC.h"
#include "server/AssetIndex.h"
#include "server/CloudSaveManager.h"
#include "server/BackendSettings.h"
#include "server/ClientFileDownloader.h"
#include "server/DLCController.h"
#include "server/DLCMessage.h"
#include "support/JsonQuoted.h"
#include "support/LoopbackBackend.h"
#include "support/Md5Hex.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sys/xattr.h>
#include <thread>

namespace ServerTesting {
namespace {

using namespace Zazi::RivoriApp;
namespace fs = std::filesystem;

using TestSupport::JsonQuoted;
using TestSupport::Md5Hex;

// The bytes of a test file: distinct per name and long enough for several pieces.
std::string Content(const std::string& name, size_t size = 50000) {
    std::string bytes;
    while (bytes.size() < size) bytes += name + ":" + std::to_string(bytes.size()) + ";";
    bytes.resize(size);
    return bytes;
}

struct IndexFile {
    IndexFile(std::string name, std::string bytes, int32_t version = 1, std::string checksum = "", std::string url = "")
        : mName(std::move(name)), mBytes(std::move(bytes)), mVersion(version), mChecksum(std::move(checksum)), mUrl(std::move(url)) {}
    std::string mName;
    std::string mBytes;
    int32_t mVersion = 1;
    std::string mChecksum;  // empty: the bytes' own
    std::string mUrl;       // empty: the loopback path of the name
};

// A download client whose transfers the test finishes or fails by hand.
class ScriptedClient;
std::vector<ScriptedClient*>* sClients = nullptr;

class ScriptedClient : public IDownloadClient {
public:
    ScriptedClient() { sClients->push_back(this); }
    ~ScriptedClient() override { std::erase(*sClients, this); }
    void Download(const char* url, Zazi::IO::IStream* destination, IDownloadClientListener* listener, int32_t clientId,
                  const char*) override {
        mUrl = url;
        mDestination = destination;
        mListener = listener;
        mClientId = clientId;
    }
    void Cancel() override { mCancelled = true; }
    // As the libcurl client does: a write that fails ends the transfer with error value 0.
    void Finish(const std::string& bytes) {
        IDownloadClientListener* listener = mListener;
        const int32_t id = mClientId;
        listener->OnDownloadProgress(1, static_cast<int64_t>(bytes.size()) / 2, static_cast<int64_t>(bytes.size()), id);
        if (!mDestination->Write(bytes.data(), static_cast<uint32_t>(bytes.size()))) {
            listener->OnDownloadError(1, 0, kDownloadErrorOther, id);
            return;
        }
        listener->OnDownloadComplete(1, static_cast<int64_t>(bytes.size()), "", id);
    }
    void Fail(int32_t error) { mListener->OnDownloadError(1, 0, error, mClientId); }

    std::string mUrl;
    Zazi::IO::IStream* mDestination = nullptr;
    IDownloadClientListener* mListener = nullptr;
    int32_t mClientId = 0;
    bool mCancelled = false;
};

class RecordingHost : public IDownloadHost {
public:
    void RegisterDownloadedFile(const char* name, bool add) override { mRegistered.push_back(std::string(add ? "+" : "-") + name); }
    void RegisterClientFiles() override { mRegistered.push_back("client files"); }
    int32_t GetAssetScaleIndex() const override { return 3; }
    int32_t GetScreenClass() const override { return 2; }
    std::vector<std::string> mRegistered;
};

class AssetDownloads : public ServerFixture {
protected:
    static constexpr uint32_t kWatched[] = {254, 255, 256, 258, 259, 263};

    void SetUp() override {
        ServerFixture::SetUp();
        sClients = &mClients;
        Zazi::IO::GetDocumentsFolderPath(mDocumentsText);
        mDocuments = mDocumentsText.c_str();
        kelvstl::string downloads;
        Zazi::IO::GetDownloadsFolderPath(downloads);
        mDownloads = downloads.c_str();
        for (uint32_t id : kWatched) mServer->AddHandler(&mMessages, id);
        mMessages.SetAction([this](TestSupport::RecordingHandler&, uint32_t id, void* data) {
            std::string line = std::to_string(id);
            if (id == 258 && data) line += ":" + std::to_string(static_cast<DLCMessage*>(data)->GetKind());
            if (id == 256 && data) {
                line += ":" + std::to_string(static_cast<int>(static_cast<Zazi::Messaging::MessageBasicRC<1>*>(data)->mValue[0].mDouble));
            }
            if (id == 263) {
                // The data store says so too after saving a container, whose names end in ".json".
                const std::string name = static_cast<JsonSettingsStore::SavedFile*>(data)->mName.c_str();
                if (name.size() >= 5 && name.compare(name.size() - 5, 5, ".json") == 0) return;
                line += ":" + name;
            }
            mSent.push_back(line);
        });
        BackendSettings::SetAssetServerHost("assets.test/");
    }
    void TearDown() override {
        ClientFileDownloader::DestroyInstance();
        for (uint32_t id : kWatched) mServer->RemoveHandler(&mMessages, id);
        Zazi::IO::SetAtomicFileFault(nullptr, nullptr);
        sClients = nullptr;
        ServerFixture::TearDown();
    }
    ClientFileDownloader* Downloader(bool scripted = true) {
        ClientFileDownloader* downloader = ClientFileDownloader::GetInstance();
        downloader->SetHost(&mHost);
        if (scripted) downloader->SetClientFactory([] { return std::unique_ptr<IDownloadClient>(new ScriptedClient()); });
        return downloader;
    }
    std::string DocumentPath(const std::string& name) const { return (fs::path(mDocuments) / name).string(); }
    // Downloaded files and the index live in the downloads folder; the record in the documents.
    std::string DownloadPath(const std::string& name) const { return (fs::path(mDownloads) / name).string(); }
    void WriteDownload(const std::string& name, const std::string& bytes) const {
        std::ofstream(DownloadPath(name), std::ios::binary) << bytes;
    }
    std::string ReadDownload(const std::string& name) const {
        std::ifstream in(DownloadPath(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void WriteDocument(const std::string& name, const std::string& bytes) const {
        std::ofstream(DocumentPath(name), std::ios::binary) << bytes;
    }
    std::string ReadDocument(const std::string& name) const {
        std::ifstream in(DocumentPath(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string IndexText(const std::vector<IndexFile>& files, int port = 0) const {
        std::string text = "{\"status\":\"SUCCESS\",\"message\":\"\",\"assets\":[";
        for (size_t i = 0; i < files.size(); ++i) {
            const IndexFile& file = files[i];
            const std::string url = !file.mUrl.empty() ? file.mUrl
                                                       : "https://127.0.0.1:" + std::to_string(port) + "/files/" + file.mName;
            text += std::string(i ? "," : "") + "{\"name\":" + JsonQuoted(file.mName) + ",\"size\":" + std::to_string(file.mBytes.size()) +
                    ",\"version\":" + std::to_string(file.mVersion) + ",\"checksum\":\"" +
                    (file.mChecksum.empty() ? Md5Hex(file.mBytes) : file.mChecksum) + "\",\"servingUrl\":" + JsonQuoted(url) + "}";
        }
        return text + "]}";
    }
    // The record of downloads as a client left it: the entries, and the files as they are now.
    void WriteRecord(const std::vector<IndexFile>& entries) const {
        // Plain text as the data store writes it: a line break after the opening brace.
        std::string text = "{\n\"assets\":[";
        for (size_t i = 0; i < entries.size(); ++i) {
            const IndexFile& entry = entries[i];
            text += std::string(i ? "," : "") + "{\"name\":" + JsonQuoted(entry.mName) + ",\"size\":" +
                    std::to_string(entry.mBytes.size()) + ",\"version\":" + std::to_string(entry.mVersion) +
                    ",\"checksum\":\"" + Md5Hex(entry.mBytes) + "\",\"servingUrl\":\"https://old.test/\"}";
        }
        WriteDocument("DownloadedDataFiles.json", text + "]}");
    }
    std::map<std::string, int32_t> RecordVersions() const {
        std::map<std::string, int32_t> versions;
        JsonSettingsStore* store = JsonSettingsStore::GetInstance();
        Zazi::Json::JsonDomArray* assets = store->GetArray(u"DownloadedDataFiles.assets");
        const int32_t count = Zazi::GameFoundation::JsonUtil::GetArraySize(assets);
        for (int32_t i = 0; i < count; ++i) {
            Zazi::Json::JsonDomObject* element = Zazi::GameFoundation::JsonUtil::GetArrayObject(assets, i);
            kelvstl::string name;
            int32_t version = 0;
            store->TryGetString(u"name", name, element);
            store->TryGetIntTruncating(u"version", version, element);
            EXPECT_EQ(versions.count(name.c_str()), 0u) << "one entry per name: " << name.c_str();
            versions[name.c_str()] = version;
        }
        return versions;
    }
    ScriptedClient* ClientFor(const std::string& urlEnd) const {
        for (ScriptedClient* client : mClients) {
            if (client->mUrl.size() >= urlEnd.size() && client->mUrl.compare(client->mUrl.size() - urlEnd.size(), urlEnd.size(), urlEnd) == 0) {
                return client;
            }
        }
        return nullptr;
    }
    // Finishes the running download whose address ends so; a test failure when none runs.
    void FinishFile(const std::string& urlEnd, const std::string& bytes) const {
        ScriptedClient* client = ClientFor(urlEnd);
        if (!client) {
            ADD_FAILURE() << "no download of " << urlEnd << " runs";
            return;
        }
        client->Finish(bytes);
    }
    void Deliver() { mServer->ProcessQueue(); }
    // Game time and the message queue until the condition holds, with a bound.
    template <typename Condition>
    bool RunUntil(Condition condition, int seconds = 30) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            mNowMs += 40;
            Zazi::GameFoundation::GameTimeSystem::GetInstance()->Update(mNowMs, 40);
            Deliver();
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    std::vector<std::string> Leftovers() const {
        std::vector<std::string> parts;
        for (const auto& entry : fs::directory_iterator(mDownloads)) {
            if (entry.path().extension() == ".download") parts.push_back(entry.path().filename().string());
        }
        return parts;
    }

    kelvstl::string mDocumentsText;
    std::string mDocuments;
    std::string mDownloads;
    std::vector<ScriptedClient*> mClients;
    RecordingHost mHost;
    std::vector<std::string> mSent;
    TestSupport::RecordingHandler mMessages{'d'};
};

TEST_F(AssetDownloads, ThePlanFetchesWhatIsNewChangedOrDamaged) {
    const IndexFile same{"same.bin", Content("same"), 1};
    const IndexFile damaged{"damaged.bin", Content("damaged"), 1};
    const IndexFile older{"older.bin", Content("older"), 1};
    const IndexFile changed{"changed.bin", Content("changed"), 1};
    WriteRecord({same, damaged, older, changed});
    WriteDownload("same.bin", same.mBytes);
    WriteDownload("damaged.bin", Content("damaged, altered"));
    WriteDownload("older.bin", older.mBytes);
    WriteDownload("changed.bin", changed.mBytes);
    // The index: the same file, the damaged one as recorded, a new version of one, another file
    // changed under the same version, a new file, and one whose name leaves the folder.
    std::vector<IndexFile> index = {same,
                                    damaged,
                                    {"older.bin", Content("older v2"), 2},
                                    {"changed.bin", Content("changed again"), 1},
                                    {"new.bin", Content("new"), 1},
                                    {"../escape.bin", Content("escape"), 1}};
    for (IndexFile& file : index) file.mUrl = "https://assets.test/" + file.mName;
    WriteDownload("FileNames.json", IndexText(index));

    ClientFileDownloader* downloader = Downloader();
    mServer->MessageSend(ClientFileDownloader::kMessageStartDownloads);
    EXPECT_EQ(mHost.mRegistered, (std::vector<std::string>{"+same.bin"}));
    EXPECT_EQ(downloader->GetQueueSize(), 4u);
    EXPECT_EQ(downloader->GetTotalBytes(), 4u * 50000u);
    // Three at once, in index order, with client ids 2 to 4.
    ASSERT_EQ(mClients.size(), 3u);
    EXPECT_EQ(mClients[0]->mUrl, "https://assets.test/damaged.bin");
    EXPECT_EQ(mClients[1]->mUrl, "https://assets.test/older.bin");
    EXPECT_EQ(mClients[2]->mUrl, "https://assets.test/changed.bin");
    EXPECT_EQ(downloader->GetActiveClientIds(), (std::array<int32_t, 3>{2, 3, 4}));
    EXPECT_EQ(mSent, (std::vector<std::string>{"255"}));

    // The second finishes first: the fourth file takes its slot.
    FinishFile("older.bin", index[2].mBytes);
    EXPECT_EQ(downloader->GetActiveClientIds(), (std::array<int32_t, 3>{2, 5, 4}));
    // A finished file counts whole in the progress, though its transfer last reported half.
    EXPECT_EQ(downloader->GetDownloadedBytes(), 50000u);
    FinishFile("damaged.bin", index[1].mBytes);
    EXPECT_EQ(downloader->GetDownloadedBytes(), 100000u);
    FinishFile("changed.bin", index[3].mBytes);
    FinishFile("new.bin", index[4].mBytes);
    Deliver();
    EXPECT_EQ(mSent, (std::vector<std::string>{"255", "263:older.bin", "263:damaged.bin", "263:changed.bin", "263:new.bin", "256:4", "259"}));
    for (size_t i = 1; i < 5; ++i) EXPECT_EQ(ReadDownload(index[i].mName), index[i].mBytes) << index[i].mName;
    EXPECT_EQ(RecordVersions(), (std::map<std::string, int32_t>{{"same.bin", 1}, {"damaged.bin", 1}, {"older.bin", 2}, {"changed.bin", 1}, {"new.bin", 1}}));
    EXPECT_TRUE(downloader->IsCycleDone());
    EXPECT_TRUE(JsonSettingsStore::GetInstance()->GetBool(u"DeviceSettings.InitialDownloadCompleted"));
    EXPECT_FALSE(fs::exists(fs::path(mDocuments).parent_path() / "escape.bin"));
    EXPECT_TRUE(Leftovers().empty());
    // The record on disk is the one in the store.
    EXPECT_NE(ReadDocument("DownloadedDataFiles.json").find("older.bin"), std::string::npos);
}

// The mark that keeps a file out of the desktop's backups, as the cloud save sets it; empty
// for an unmarked file.
std::string BackupMark(const std::string& path) {
    char value[16] = {};
    const ssize_t size = ::getxattr(path.c_str(), "user.xdg.robots.backup", value, sizeof value - 1);
    return size > 0 ? std::string(value, static_cast<size_t>(size)) : std::string();
}

TEST_F(AssetDownloads, EachFinishedFileIsKeptOutOfTheBackupInTheFolderItLiesIn) {
    Zazi::RivoriApp::CloudSave::CloudSaveManager::GetInstance()->Init();
    // A file of the documents folder under the name of a download is not the downloaded file.
    WriteDocument("new.bin", "the game's own");
    const IndexFile file{"new.bin", Content("new"), 1, "", "https://assets.test/new.bin"};
    WriteDownload("FileNames.json", IndexText({file}));
    Downloader();
    mServer->MessageSend(ClientFileDownloader::kMessageStartDownloads);
    FinishFile("new.bin", file.mBytes);
    Deliver();
    Zazi::RivoriApp::CloudSave::CloudSaveManager::DestroyInstance();
    ASSERT_EQ(ReadDownload("new.bin"), file.mBytes);
    EXPECT_EQ(BackupMark(DownloadPath("new.bin")), "false");
    EXPECT_EQ(BackupMark(DocumentPath("new.bin")), "");
    // The record the download saved lies in the documents folder.
    EXPECT_EQ(BackupMark(DocumentPath("DownloadedDataFiles.json")), "false");
}

TEST_F(AssetDownloads, AskFirstWaitsForTheGoAhead) {
    ClientFileDownloader* downloader = Downloader();
    int askFirst = 1;
    mServer->MessageSend(ClientFileDownloader::kMessageFetchIndex, &askFirst);
    ASSERT_EQ(mClients.size(), 1u);
    EXPECT_EQ(mClients[0]->mClientId, 1);
    EXPECT_EQ(mClients[0]->mUrl, "https://assets.test/v1/assetindex/0/3.6.1/ios/Size200/" +
                                     std::string(UserProfile::GetInstance()->GetLanguageCode()) + "/get-asset-index.do");
    // A second request while the first runs only changes the question.
    mServer->MessageSend(ClientFileDownloader::kMessageFetchIndex, &askFirst);
    EXPECT_EQ(mClients.size(), 1u);
    mClients[0]->Finish(IndexText({{"a.bin", Content("a"), 1, "", "https://assets.test/a"}}));
    Deliver();
    EXPECT_EQ(mSent, (std::vector<std::string>{"254"}));
    EXPECT_TRUE(mClients.empty());
    EXPECT_TRUE(JsonSettingsStore::GetInstance()->HasKey(u"DeviceSettings.DownloadStartTIme"));
    mServer->MessagePost(ClientFileDownloader::kMessageStartDownloads);
    Deliver();
    EXPECT_EQ(mSent, (std::vector<std::string>{"254", "255"}));
    ASSERT_EQ(mClients.size(), 1u);
    EXPECT_EQ(mClients[0]->mClientId, 2);
    EXPECT_EQ(downloader->GetQueueSize(), 1u);
}

TEST_F(AssetDownloads, IndexFailuresAndAnEmptyIndexEndTheCycle) {
    const struct {
        const char* mIndex;
        std::vector<std::string> mSent;
        bool mDone;
    } rows[] = {
        {"{\"status\":\"SUCCESS\",\"assets\":[]}", {"256", "259"}, true},
        {"{\"status\":\"FAILURE\",\"message\":\"DEVICE_SPECIFIC_ASSET_INDEX_NOT_AVAILABLE\"}", {"258:3"}, false},
        {"{\"status\":\"FAILURE\",\"message\":\"SERVER_FAILED_TO_LOAD_ASSET_INDEX\"}", {"258:4"}, false},
        {"{\"status\":\"FAILURE\",\"message\":\"busy\"}", {"258:6"}, false},
        {"{\"assets\":[]}", {"258:6"}, false},
        {"not an index", {"258:6"}, false},
    };
    for (const auto& row : rows) {
        mSent.clear();
        WriteDownload("FileNames.json", row.mIndex);
        ClientFileDownloader* downloader = Downloader();
        mServer->MessageSend(ClientFileDownloader::kMessageStartDownloads);
        Deliver();
        EXPECT_EQ(mSent, row.mSent) << row.mIndex;
        EXPECT_EQ(downloader->IsCycleDone(), row.mDone) << row.mIndex;
        ClientFileDownloader::DestroyInstance();
    }
}

TEST_F(AssetDownloads, ABadChecksumIsNeitherWrittenNorRecorded) {
    WriteDownload("FileNames.json", IndexText({{"a.bin", Content("a"), 1, "", "https://assets.test/a"}}));
    Downloader();
    mServer->MessageSend(ClientFileDownloader::kMessageStartDownloads);
    ASSERT_EQ(mClients.size(), 1u);
    mClients[0]->Finish(Content("not a"));
    Deliver();
    EXPECT_EQ(mSent, (std::vector<std::string>{"255", "258:5", "259"}));
    EXPECT_FALSE(fs::exists(DownloadPath("a.bin")));
    EXPECT_TRUE(Leftovers().empty());
    EXPECT_TRUE(RecordVersions().empty());
    EXPECT_TRUE(mClients.empty()) << "259 clears the queue";
}

TEST_F(AssetDownloads, MoreBytesThanAnnouncedEndTheTransfer) {
    WriteDownload("FileNames.json", IndexText({{"a.bin", Content("a"), 1, "", "https://assets.test/a"}}));
    ClientFileDownloader* downloader = Downloader();
    mServer->MessageSend(ClientFileDownloader::kMessageStartDownloads);
    ASSERT_EQ(mClients.size(), 1u);
    downloader->OnDownloadProgress(1, 50001, 0, 2);
    Deliver();
    EXPECT_EQ(mSent, (std::vector<std::string>{"255", "258:5", "259"}));
    EXPECT_TRUE(mClients.empty());
    EXPECT_TRUE(Leftovers().empty());
    EXPECT_FALSE(fs::exists(DownloadPath("a.bin")));
}

TEST_F(AssetDownloads, ClientErrorsMapToTheirReports) {
    const struct {
        std::vector<int32_t> mErrors;
        std::vector<std::string> mSent;
    } rows[] = {
        {{kDownloadErrorFileNotAvailable}, {"255", "258:6"}},
        {{kDownloadErrorServer}, {"255", "258:6"}},
        {{kDownloadErrorTimedOut}, {"255", "258"}},
        {{kDownloadErrorConnectionLost, kDownloadErrorConnectionLost}, {"255", "258"}},
        {{kDownloadErrorOther}, {"255"}},
    };
    for (const auto& row : rows) {
        mSent.clear();
        WriteDownload("FileNames.json", IndexText({{"a.bin", Content("a"), 1, "", "https://assets.test/a"},
                                                    {"b.bin", Content("b"), 1, "", "https://assets.test/b"}}));
        ClientFileDownloader* downloader = Downloader();
        mServer->MessageSend(ClientFileDownloader::kMessageStartDownloads);
        ASSERT_EQ(mClients.size(), 2u);
        ScriptedClient* first = mClients[0];
        ScriptedClient* second = mClients[1];
        const auto alive = [&](ScriptedClient* client) { return std::find(mClients.begin(), mClients.end(), client) != mClients.end(); };
        first->Fail(row.mErrors[0]);
        // A second failure reaches the downloader the way a client that is still running would.
        if (row.mErrors.size() > 1) {
            ClientFileDownloader::GetInstance()->OnDownloadError(1, 0, row.mErrors[1], 3);
        }
        Deliver();
        EXPECT_EQ(mSent, row.mSent) << row.mErrors[0];
        // Every report but error 0 stops the other downloads and drops their clients.
        EXPECT_EQ(alive(second), row.mErrors[0] == kDownloadErrorOther) << row.mErrors[0];
        // Only a download still running has its part of a file.
        EXPECT_EQ(Leftovers().size(), alive(second) ? 1u : 0u) << row.mErrors[0];
        (void)downloader;
        ClientFileDownloader::DestroyInstance();
    }
}

TEST_F(AssetDownloads, NotEnoughSpaceIsSaidBeforeAndDuringTheDownloads) {
    // A plan larger than the volume starts nothing.
    WriteDownload("FileNames.json",
                  "{\"status\":\"SUCCESS\",\"assets\":[{\"name\":\"huge.Zip\",\"size\":1099511627776,\"version\":1,"
                  "\"checksum\":\"00000000000000000000000000000000\",\"servingUrl\":\"https://assets.test/huge\"}]}");
    Downloader();
    mServer->MessageSend(ClientFileDownloader::kMessageStartDownloads);
    Deliver();
    EXPECT_EQ(mSent, (std::vector<std::string>{"258:2"}));
    EXPECT_TRUE(mClients.empty());
    ClientFileDownloader::DestroyInstance();

    // A disk that fills while a file arrives: the report, and neither the file nor a part of it.
    mSent.clear();
    WriteDownload("FileNames.json", IndexText({{"a.bin", Content("a"), 1, "", "https://assets.test/a"}}));
    Downloader();
    mServer->MessageSend(ClientFileDownloader::kMessageStartDownloads);
    ASSERT_EQ(mClients.size(), 1u);
    Zazi::IO::SetAtomicFileFault([](Zazi::IO::AtomicFileStep step, void*) { return step == Zazi::IO::AtomicFileStep::Write ? ENOSPC : 0; },
                                 nullptr);
    mClients[0]->Finish(Content("a"));
    Deliver();
    EXPECT_EQ(mSent, (std::vector<std::string>{"255", "258:2"}));
    EXPECT_FALSE(fs::exists(DownloadPath("a.bin")));
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(AssetDownloads, AVersionChangeDeletesTheRecordedFilesOnly) {
    WriteRecord({{"a.Zip", Content("a")}, {"b.bin", Content("b")}, {"../outside.bin", Content("o")}});
    WriteDownload("a.Zip", Content("a"));
    WriteDownload("b.bin", Content("b"));
    WriteDownload("kept.bin", Content("kept"));
    const fs::path outside = fs::path(mDocuments).parent_path() / "outside.bin";
    std::ofstream(outside) << "not ours";
    ClientFileDownloader* downloader = Downloader();
    EXPECT_TRUE(downloader->IsRecordedFileIntact("a.Zip"));
    EXPECT_FALSE(downloader->IsRecordedFileIntact("a"));
    EXPECT_FALSE(downloader->AreRecordedFilesIntact());
    const std::vector<kelvstl::string> removed = downloader->DeleteDownloadedFiles();
    EXPECT_EQ(removed, (std::vector<kelvstl::string>{"a.Zip", "b.bin"}));
    EXPECT_FALSE(fs::exists(DownloadPath("a.Zip")));
    EXPECT_FALSE(fs::exists(DownloadPath("b.bin")));
    EXPECT_FALSE(fs::exists(DocumentPath("DownloadedDataFiles.json")));
    EXPECT_TRUE(fs::exists(DownloadPath("kept.bin")));
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_FALSE(downloader->IsRecordedFileIntact("a.Zip"));
}

TEST_F(AssetDownloads, OfflineWithIntactFilesNeedsNoDownloadPhase) {
    WriteRecord({{"a.Zip", Content("a")}});
    WriteDownload("a.Zip", Content("a"));
    BackendSettings::SetAssetServerHost("");
    ClientFileDownloader* downloader = Downloader();
    EXPECT_FALSE(downloader->NeedsDownloadPhase());
    EXPECT_EQ(mHost.mRegistered, (std::vector<std::string>{"+a.Zip", "client files"}));
    EXPECT_TRUE(downloader->IsCycleDone());
}

TEST(AssetIndexReader, RefusesNamesAndAddressesThatLeadElsewhere) {
    const struct {
        const char* mName;
        const char* mUrl;
        bool mKept;
    } rows[] = {
        {"pack.Zip", "https://files.test/p", true},
        {"../pack.Zip", "https://files.test/p", false},
        {"/etc/passwd", "https://files.test/p", false},
        {"folder/pack.Zip", "https://files.test/p", false},
        {"..", "https://files.test/p", false},
        {".hidden", "https://files.test/p", false},
        {"pack.Zip", "http://files.test/p", false},
        {"pack.Zip", "file:///etc/passwd", false},
        {"pack.Zip", "https://", false},
        {"", "https://files.test/p", false},
    };
    for (const auto& row : rows) {
        const std::string text = std::string("{\"status\":\"SUCCESS\",\"assets\":[{\"name\":") + JsonQuoted(row.mName) +
                                 ",\"size\":3,\"version\":1,\"checksum\":\"x\",\"servingUrl\":" + JsonQuoted(row.mUrl) + "}]}";
        const AssetIndex index = AssetIndex::Parse(text.data(), text.size());
        EXPECT_EQ(index.mEntries.size(), row.mKept ? 1u : 0u) << row.mName << " " << row.mUrl;
    }
    uint8_t bytes[16];
    EXPECT_TRUE(HexToBytes("0123456789abcdefABCDEF0123456789", bytes));
    EXPECT_EQ(bytes[0], 0x01);
    EXPECT_EQ(bytes[8], 0xAB);
    EXPECT_FALSE(HexToBytes("0123456789abcdefABCDEF012345678", bytes));
    EXPECT_FALSE(HexToBytes("0123456789abcdefABCDEF012345678g", bytes));
}

TEST(AssetSizeClass, FollowsTheScaleIndexThenTheScreen) {
    EXPECT_STREQ(ClientFileDownloader::GetAssetSizeClass(0, 1), "Size100");
    EXPECT_STREQ(ClientFileDownloader::GetAssetSizeClass(1, 4), "Size150");
    EXPECT_STREQ(ClientFileDownloader::GetAssetSizeClass(3, 1), "Size200");
    EXPECT_STREQ(ClientFileDownloader::GetAssetSizeClass(2, 4), "Size400");
    EXPECT_STREQ(ClientFileDownloader::GetAssetSizeClass(2, 2), "");
}

// The libcurl client and the downloader against the loopback test backend.
class AssetServer : public AssetDownloads {
protected:
    std::string Answers(const std::vector<IndexFile>& files, const std::string& extra = "") const {
        std::string answers = "[";
        for (const IndexFile& file : files) {
            answers += "{\"path\":\"/files/" + file.mName + "\",\"status\":200,\"delay\":0.2,\"body\":" + JsonQuoted(file.mBytes) + "},";
        }
        return answers + extra + "{\"status\":404,\"body\":\"\"}]";
    }
};

TEST_F(AssetServer, FiveFilesThreeAtATimeWithTheirProgress) {
    std::vector<IndexFile> files;
    for (const char* name : {"one.bin", "two.bin", "three.bin", "four.Zip", "five.bin"}) files.push_back({name, Content(name, 200000)});
    // Files come only from the asset server: the index names the backend's own port, which it
    // puts in place of a marker as it answers.
    std::vector<IndexFile> listed = files;
    for (IndexFile& file : listed) file.mUrl = "https://127.0.0.1:PORT/files/" + file.mName;
    TestSupport::LoopbackBackend indexBackend(
        VUDUDA_PYTHON3, Answers(files, "{\"status\":200,\"port_marker\":\"PORT\",\"body\":" + JsonQuoted(IndexText(listed)) + "},"));
    ASSERT_TRUE(indexBackend.IsRunning());
    BackendSettings::SetCaFile(indexBackend.CaFile().c_str());
    BackendSettings::SetAssetServerHost(("127.0.0.1:" + std::to_string(indexBackend.Port()) + "/").c_str());

    ClientFileDownloader* downloader = Downloader(false);
    mServer->MessageSend(ClientFileDownloader::kMessageFetchIndex);
    EXPECT_TRUE(downloader->IsIndexInFlight());
    ASSERT_TRUE(RunUntil([&] { return !downloader->IsIndexInFlight(); }));
    EXPECT_EQ(downloader->GetActiveClientIds(), (std::array<int32_t, 3>{2, 3, 4}));
    uint64_t lastBytes = 0;
    bool grew = false;
    ASSERT_TRUE(RunUntil([&] {
        const uint64_t bytes = downloader->GetDownloadedBytes();
        grew = grew || (bytes > lastBytes && bytes < downloader->GetTotalBytes());
        lastBytes = std::max(lastBytes, bytes);
        return downloader->IsCycleDone();
    }));
    EXPECT_TRUE(grew) << "progress is reported while files arrive";
    EXPECT_EQ(downloader->GetTotalBytes(), 5u * 200000u);
    ASSERT_FALSE(mSent.empty());
    EXPECT_EQ(mSent.front(), "255");
    EXPECT_EQ(std::count_if(mSent.begin(), mSent.end(), [](const std::string& line) { return line.rfind("263:", 0) == 0; }), 5);
    EXPECT_EQ(mSent[mSent.size() - 2], "256:5");
    for (const IndexFile& file : files) EXPECT_EQ(ReadDownload(file.mName), file.mBytes) << file.mName;
    EXPECT_EQ(RecordVersions().size(), 5u);
    EXPECT_TRUE(Leftovers().empty());
    EXPECT_NE(std::find(mHost.mRegistered.begin(), mHost.mRegistered.end(), "+four.Zip"), mHost.mRegistered.end());
    const std::vector<std::string> requests = indexBackend.Requests();
    ASSERT_EQ(requests.size(), 6u);
    EXPECT_NE(requests[0].find("/v1/assetindex/0/3.6.1/ios/Size200/"), std::string::npos) << requests[0];
}

TEST_F(AssetServer, ADiskThatFillsLeavesNoPartOfTheFile) {
    const std::vector<IndexFile> files = {{"big.bin", Content("big", 300000)}};
    TestSupport::LoopbackBackend backend(VUDUDA_PYTHON3, Answers(files));
    ASSERT_TRUE(backend.IsRunning());
    BackendSettings::SetCaFile(backend.CaFile().c_str());
    BackendSettings::SetAssetServerHost(("127.0.0.1:" + std::to_string(backend.Port()) + "/").c_str());
    WriteDownload("FileNames.json", IndexText(files, backend.Port()));
    Downloader(false);
    Zazi::IO::SetAtomicFileFault([](Zazi::IO::AtomicFileStep step, void*) { return step == Zazi::IO::AtomicFileStep::Write ? ENOSPC : 0; },
                                 nullptr);
    mServer->MessageSend(ClientFileDownloader::kMessageStartDownloads);
    ASSERT_TRUE(RunUntil([&] { return mSent.size() >= 2; }));
    EXPECT_EQ(mSent, (std::vector<std::string>{"255", "258:2"}));
    EXPECT_FALSE(fs::exists(DownloadPath("big.bin")));
    EXPECT_TRUE(Leftovers().empty());
}

// What the libcurl client reports for each way a transfer ends.
class DownloadBridge : public AssetDownloads, public IDownloadClientListener {
protected:
    void OnDownloadProgress(int32_t, int64_t received, int64_t, int32_t) override { mProgress = received; }
    void OnDownloadComplete(int32_t, int64_t size, const char*, int32_t clientId) override {
        mOutcome = "complete:" + std::to_string(size) + ":" + std::to_string(clientId);
    }
    void OnDownloadError(int32_t, int64_t, int32_t error, int32_t clientId) override {
        mOutcome = "error:" + std::to_string(error) + ":" + std::to_string(clientId);
    }
    std::string Run(DLCController& controller, const std::string& url, Zazi::IO::IStream* destination) {
        mOutcome.clear();
        controller.Download(url.c_str(), destination, this, 7, "f");
        RunUntil([&] { return !mOutcome.empty(); });
        return mOutcome;
    }
    std::string mOutcome;
    int64_t mProgress = 0;
};

TEST_F(DownloadBridge, EachEndOfATransferHasItsValue) {
    const std::string body = Content("body", 100000);
    TestSupport::LoopbackBackend backend(
        VUDUDA_PYTHON3, "[{\"path\":\"/ok\",\"status\":200,\"body\":" + JsonQuoted(body) + "},{\"path\":\"/missing\",\"status\":404,\"body\":\"page\"},"
                        "{\"path\":\"/broken\",\"status\":500,\"body\":\"page\"},{\"path\":\"/cut\",\"status\":200,\"cut\":true,\"body\":" +
                            JsonQuoted(body) + "},{\"path\":\"/slow\",\"status\":200,\"delay\":3,\"body\":\"late\"},"
                                             "{\"path\":\"/gone\",\"status\":200,\"delay\":1,\"body\":\"late\"}]");
    ASSERT_TRUE(backend.IsRunning());
    BackendSettings::SetCaFile(backend.CaFile().c_str());
    const std::string base = "https://127.0.0.1:" + std::to_string(backend.Port());
    Zazi::IO::AtomicFile file;
    ASSERT_TRUE(file.Begin(DownloadPath("bridge.bin").c_str(), ".download"));
    DLCController controller;
    EXPECT_EQ(Run(controller, base + "/ok", &file.GetStream()), "complete:100000:7");
    EXPECT_EQ(mProgress, 100000);
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(ReadDownload("bridge.bin"), body);
    const struct {
        std::string mUrl;
        const char* mOutcome;
    } rows[] = {
        {base + "/missing", "error:10:7"},
        {base + "/broken", "error:11:7"},
        {base + "/cut", "error:14:7"},
        {"http://127.0.0.1:" + std::to_string(backend.Port()) + "/ok", "error:11:7"},
    };
    for (const auto& row : rows) {
        Zazi::IO::AtomicFile scratch;
        ASSERT_TRUE(scratch.Begin(DocumentPath("scratch.bin").c_str(), ".download"));
        EXPECT_EQ(Run(controller, row.mUrl, &scratch.GetStream()), row.mOutcome) << row.mUrl;
    }
    Zazi::IO::AtomicFile scratch;
    ASSERT_TRUE(scratch.Begin(DocumentPath("scratch.bin").c_str(), ".download"));
    controller.SetTimeoutMs(1000);
    EXPECT_EQ(Run(controller, base + "/slow", &scratch.GetStream()), "error:12:7");
    // A certificate no trusted authority signed is the server's failure, reported as one.
    BackendSettings::SetCaFile(backend.WrongCaFile().c_str());
    EXPECT_EQ(Run(controller, base + "/ok", &scratch.GetStream()), "error:11:7");
    BackendSettings::SetCaFile(backend.CaFile().c_str());
    // A cancelled transfer ends with 0; a deleted client reports nothing at all.
    controller.Download((base + "/gone").c_str(), &scratch.GetStream(), this, 8, "f");
    controller.Cancel();
    mOutcome.clear();
    RunUntil([&] { return !mOutcome.empty(); });
    EXPECT_EQ(mOutcome, "error:0:8");
    mOutcome.clear();
    {
        DLCController doomed;
        doomed.Download((base + "/ok").c_str(), &scratch.GetStream(), this, 9, "f");
    }
    RunUntil([] { return false; }, 1);
    EXPECT_EQ(mOutcome, "");
}

TEST(DownloadErrorValues, PlatformCodesAndStatusesMapByTable) {
    const struct {
        int32_t mCode;
        int32_t mValue;
    } codes[] = {{-1011, 11}, {-1010, 11}, {-1009, 14}, {-1008, 11}, {-1007, 11}, {-1006, 11}, {-1005, 14},
                 {-1004, 14}, {-1003, 11}, {-1002, 11}, {-1001, 12}, {-1000, 11}, {-999, 0},   {-1012, 0},
                 {-1200, 11}, {-1202, 11}, {-1206, 11}, {-1207, 0}, {-1199, 0}, {0, 0}};
    for (const auto& row : codes) EXPECT_EQ(DLCController::ErrorForTransportCode(row.mCode), row.mValue) << row.mCode;
    const struct {
        int32_t mStatus;
        int32_t mValue;
    } statuses[] = {{404, 10}, {410, 10}, {500, 11}, {503, 11}, {403, 11}, {301, 11}};
    for (const auto& row : statuses) EXPECT_EQ(DLCController::ErrorForStatus(row.mStatus), row.mValue) << row.mStatus;
}

// The player id is a path segment of the index's address: anything but plain file-name text goes
// as "0", whatever the profile holds.
TEST_F(AssetDownloads, APlayerIdThatIsNoPlainNameGoesIntoTheIndexAddressAsZero) {
    const struct {
        const char* mId;
        const char* mSegment;
    } rows[] = {
        {"player-1_a.b", "player-1_a.b"}, {"a/b", "0"},   {"../up", "0"},  {".hidden", "0"},
        {"two words", "0"},               {"id?x=1", "0"}, {"caf\xC3\xA9", "0"}, {"", "0"},
    };
    for (const auto& row : rows) {
        UserProfile::GetInstance()->GetNetworkUserProfile()->SetRivoriId(row.mId, 0);
        Downloader();
        int askFirst = 1;
        mServer->MessageSend(ClientFileDownloader::kMessageFetchIndex, &askFirst);
        ASSERT_EQ(mClients.size(), 1u) << row.mId;
        EXPECT_NE(mClients[0]->mUrl.find(std::string("/v1/assetindex/") + row.mSegment + "/3.6.1/"), std::string::npos)
            << row.mId << ": " << mClients[0]->mUrl;
        ClientFileDownloader::DestroyInstance();
    }
}

// A failure reported by one start does not hold back the next, as when the player confirms the
// downloads after the first try failed.
TEST_F(AssetDownloads, AStartAfterAReportedFailureBuildsAndStartsTheQueue) {
    ClientFileDownloader* downloader = Downloader();
    WriteDownload("FileNames.json", "not an index");
    mServer->MessageSend(ClientFileDownloader::kMessageStartDownloads);
    Deliver();
    ASSERT_EQ(mSent, (std::vector<std::string>{"258:6"}));
    ASSERT_TRUE(mClients.empty());
    WriteDownload("FileNames.json", IndexText({{"a.bin", Content("a"), 1, "", "https://assets.test/a"}}));
    mServer->MessageSend(ClientFileDownloader::kMessageStartDownloads);
    Deliver();
    EXPECT_EQ(downloader->GetQueueSize(), 1u);
    ASSERT_EQ(mClients.size(), 1u) << "the second start runs the download";
    EXPECT_EQ(mClients[0]->mUrl, "https://assets.test/a");
    EXPECT_EQ(mSent, (std::vector<std::string>{"258:6", "255"}));
}

} // namespace
} // namespace ServerTesting
