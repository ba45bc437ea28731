#pragma once
// The downloader of the client's asset files: it asks the asset server for the index of the
// files this client should have, plans against its record of what is on the device, downloads
// what is new, changed or damaged (up to three at a time) into the downloads folder of the caches
// (IO::GetDownloadsFolderPath, which holds nothing else), checks each
// file against its MD5 checksum, keeps the record "DownloadedDataFiles" and hands each finished
// file to asset loading. The loading screen drives it with messages: 251 (fetch the index,
// non-null payload: ask first) and 252 (go on from the index on the device) in; 254, 255, 256,
// 258, 259 and 263 (a finished file, as a JsonSettingsStore::SavedFile) out.
//
// A file is written to a temporary file beside its target while it arrives and takes the
// target's place only once its checksum holds: a full disk, a cut connection or a bad checksum
// leave the old file (or none) and never a part of the new one. The checksum guards against
// damage, not against a hostile server: the index itself comes over verified https. The folder
// is opened once and every name is used inside it without following a link, so a link planted
// at a name never sends a write elsewhere. Files of an earlier client in the documents folder
// are neither used nor removed: they are downloaded again into the downloads folder.
#include "runtime/IHandler.h"
#include "runtime/Singleton.h"
#include "runtime/kelvstl/string.h"
#include "server/AssetIndex.h"
#include "server/IDownloadClient.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace Zazi::IO {
class AtomicFile;
}

namespace Zazi::RivoriApp {

// What the downloader needs of the game application above it.
class IDownloadHost {
public:
    virtual ~IDownloadHost() = default;
    // Makes a file of the downloads folder available to asset loading (a ".Zip" name is
    // opened as a pack), or withdraws it.
    virtual void RegisterDownloadedFile(const char* name, bool add) = 0;
    // The client files whose downloaded copy is not intact are served from the package.
    virtual void RegisterClientFiles() = 0;
    // The device's asset scale index (0, 1, 3 or another) and screen class (4, 2 or 1).
    virtual int32_t GetAssetScaleIndex() const = 0;
    virtual int32_t GetScreenClass() const = 0;
    // One step of the download timing log (51 to 55) with its optional text.
    virtual void LogDownloadStep(int32_t step, const char* text) { (void)step, (void)text; }
};

class ClientFileDownloader : public IDownloadClientListener,
                             public Zazi::GameFoundation::Singleton<ClientFileDownloader>,
                             public Messaging::IHandler {
public:
    static constexpr uint32_t kMessageFetchIndex = 251;
    static constexpr uint32_t kMessageStartDownloads = 252;
    static constexpr uint32_t kMessageAskFirst = 254;
    static constexpr uint32_t kMessageDownloadsStarting = 255;
    static constexpr uint32_t kMessageDownloadsDone = 256;
    static constexpr uint32_t kMessageDownloadFailed = 258;
    static constexpr uint32_t kMessageCycleEnded = 259;
    static constexpr uint32_t kMessageFileFinished = 263;
    static constexpr int32_t kIndexClientId = 1;
    static constexpr int32_t kFirstFileClientId = 2;
    static constexpr size_t kMaxActive = 3;
    // An index larger than this is no index.
    static constexpr size_t kMaxIndexBytes = 4u << 20;
    static constexpr const char kIndexFileName[] = "FileNames.json";
    static constexpr const char16_t kRecordPath[] = u"Coefficients/DownloadedDataFiles.json";
    static constexpr const char16_t kRecordContainer[] = u"DownloadedDataFiles";
    // The platform segment of the index path.
    static constexpr const char kPlatformSegment[] = "ios";
    // Download timing steps.
    static constexpr int32_t kStepNotEnoughStorage = 51;
    static constexpr int32_t kStepCycleStarts = 52;
    static constexpr int32_t kStepCycleResumes = 53;
    static constexpr int32_t kStepCycleFinished = 54;
    static constexpr int32_t kStepError = 55;

    struct DownloadItem {
        kelvstl::string mName;
        int32_t mClientId = 0;
        std::unique_ptr<IDownloadClient> mClient;
        std::unique_ptr<IO::AtomicFile> mDestination;
        kelvstl::string mChecksum;
        int32_t mVersion = 0;
        int64_t mSize = 0;
        bool mReplace = false;
        int64_t mReceived = 0;
        kelvstl::string mServingUrl;
        DownloadItem();
        ~DownloadItem();
    };
    // Makes the download client of each transfer; the libcurl client unless a test gives its own.
    using ClientFactory = std::function<std::unique_ptr<IDownloadClient>()>;

    ClientFileDownloader();
    ~ClientFileDownloader() override;

    void Init() {}
    void Shutdown() {}
    void SetHost(IDownloadHost* host) { mHost = host; }
    void SetClientFactory(ClientFactory factory);

    bool HandleMessage(unsigned int id, void* data) override;

    void OnDownloadProgress(int32_t kind, int64_t received, int64_t expected, int32_t clientId) override;
    void OnDownloadComplete(int32_t kind, int64_t size, const char* text, int32_t clientId) override;
    void OnDownloadError(int32_t kind, int64_t zero, int32_t error, int32_t clientId) override;

    // "https://<asset host>v1/assetindex/<player>/<version>/ios/<size class>/<language>/get-asset-index.do";
    // empty while no asset host is set (the game is offline for downloads).
    kelvstl::string BuildAssetIndexUrl() const;
    static const char* GetAssetSizeClass(int32_t scaleIndex, int32_t screenClass);
    // The recorded file of that exact name is on the device with its recorded size and checksum.
    bool IsRecordedFileIntact(const char* name);
    bool AreRecordedFilesIntact();
    void RegisterRecordedFiles();
    bool NeedsDownloadPhase();
    // The recorded files leave the downloads folder and the record file the documents folder (a
    // client-version change). Answers the names of the files removed from the downloads folder.
    std::vector<kelvstl::string> DeleteDownloadedFiles();
    // The queued bytes received so far plus those finished before this cycle.
    uint64_t GetDownloadedBytes() const;
    uint64_t GetTotalBytes() const { return mTotalBytes; }
    bool HasAssets() const { return mHasAssets; }
    // The index was read and names files still to download.
    bool HasFilesPending() const { return mHasAssets && !mQueue.empty(); }
    // The downloads of this run are over: finished, or given up by the loading screen.
    bool IsCycleDone() const { return mCycleDone; }
    void MarkCycleDone() { mCycleDone = true; }
    // Files downloaded by the last cycle that finished; the loading screen takes the count once.
    int32_t GetFilesDownloadedInLastRun() const { return mFinishedCount; }
    void ClearFilesDownloadedInLastRun() { mFinishedCount = 0; }
    // Stops the transfers running now; the queue stays for a later 252.
    void CancelDownloads() { CancelActiveDownloads(); }
    bool IsIndexInFlight() const { return mIndexInFlight; }
    size_t GetQueueSize() const { return mQueue.size(); }
    // The client ids of the downloads running now, in slot order (0 for a free slot).
    std::array<int32_t, kMaxActive> GetActiveClientIds() const;

private:
    struct RecordEntry {
        kelvstl::string mName;
        int64_t mSize = 0;
        int32_t mVersion = 0;
        kelvstl::string mChecksum;
    };

    void RequestAssetIndex();
    void ProcessAssetIndex();
    std::vector<RecordEntry> ReadDownloadRecord();
    void BuildDownloadQueue(const AssetIndex& index, const std::vector<RecordEntry>& record);
    bool IsLocalFileIntact(const RecordEntry& entry);
    // The downloads folder's descriptor, opened on first use; -1 when it cannot be had.
    int DownloadFolder();
    void StartNextDownload();
    void OnAssetDownloaded(int32_t clientId);
    bool VerifyDownloadChecksum(DownloadItem& item);
    void UpdateDownloadRecord(const DownloadItem& item);
    void AdvanceDownloads();
    void CancelActiveDownloads();
    void ClearDownloadQueue();
    void EmptySlots();
    DownloadItem* FindQueued(int32_t clientId);
    void PostFailure(int32_t kind);
    void LogStep(int32_t step, const char* text = nullptr);

    IDownloadHost* mHost = nullptr;
    int mFolder = -1;
    kelvstl::string mFolderPath;
    ClientFactory mClientFactory;
    std::unique_ptr<IDownloadClient> mIndexClient;
    std::unique_ptr<IO::AtomicFile> mIndexFile;
    std::mutex mFileLock;
    uint64_t mTotalBytes = 0;
    uint64_t mCompletedBytes = 0;
    uint64_t mBaselineBytes = 0;
    bool mHasAssets = false;
    bool mIndexInFlight = false;
    bool mFailureReported = false;
    bool mConfirmFirst = false;
    std::vector<std::unique_ptr<DownloadItem>> mQueue;
    int32_t mQueueSize = 0;
    int32_t mFinishedCount = 0;
    int32_t mLastStarted = -1;
    std::array<DownloadItem*, kMaxActive> mActive{};
    bool mCycleDone = false;
};

} // namespace Zazi::RivoriApp
