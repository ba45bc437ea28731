/*
 * Brings the downloads folder in line with an index fetched from the asset server. A message
 * starts the index fetch; its completion, or a later start message, leads to ProcessAssetIndex,
 * which compares the index with the local record and the files on disk and queues what differs. A
 * limited number of transfers run at a time, and each finished file is verified, committed and
 * recorded before the next one starts. The queue owns the items while the active slots only point
 * into it, so both must be cleared together. Results leave as messages and as calls to the host.
 */
#include "server/ClientFileDownloader.h"

#include "data/io/AppFolders.h"
#include "data/io/AtomicFile.h"
#include "data/io/FileUtil.h"
#include "data/json/JsonDomNode.h"
#include "data/json/JsonUtil.h"
#include "data/json/OutsideAmount.h"
#include "net/crypto/Md5.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/TimeManager.h"
#include "profile/player/UserProfile.h"
#include "profile/player/VersionManager.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageRC.h"
#include "runtime/MessageServer.h"
#include "server/BackendSettings.h"
#include "server/CommandManager.h"
#include "server/DLCController.h"
#include "server/DLCMessage.h"
#include "server/DownloadedFilesRecord.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace Zazi::RivoriApp {

namespace JsonUtil = GameFoundation::JsonUtil;

namespace {

// The temporary file beside each target while its bytes arrive.
constexpr const char kPartSuffix[] = ".download";

Messaging::Server* MessageServer() { return GameFoundation::GameMessaging::GetServer(); }

void Post(uint32_t id, Messaging::IMessageRC* payload = nullptr) {
    if (Messaging::Server* server = MessageServer()) server->MessagePost(id, payload);
}

void Send(uint32_t id, void* payload = nullptr) {
    if (Messaging::Server* server = MessageServer()) server->MessageSend(id, payload);
}

// A name of the downloads folder, opened read-only without following a link; -1 when it is
// missing, a link or no plain file.
int OpenDownloaded(int folder, const char* name) {
    if (folder < 0) return -1;
    // openat ignores the folder when the name is absolute, and O_NOFOLLOW covers only the last
    // path component. Callers therefore pass the fixed index name or a name that IsDownloadName
    // has accepted.
    const int descriptor = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    struct stat info {};
    if (descriptor >= 0 && (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

// The MD5 of the first size bytes of the open file against the checksum text; a file shorter
// than size, or a checksum that is no 32-digit hex text, never matches.
bool FileMatches(int descriptor, int64_t size, const kelvstl::string& checksum) {
    uint8_t expected[16];
    // The size -1 that ReadDownloadRecord gives a refused size ends here. Size 0 skips the loop
    // and is compared with the MD5 of no bytes.
    if (descriptor < 0 || !HexToBytes(checksum.c_str(), expected) || size < 0) return false;
    Net::Md5::Context context;
    Net::Md5::Init(&context);
    char buffer[65536];
    int64_t done = 0;
    while (done < size) {
        // A file of 100000 bytes is read as 65536 and then 34464.
        const size_t want = size - done < static_cast<int64_t>(sizeof(buffer)) ? static_cast<size_t>(size - done) : sizeof(buffer);
        // pread takes its own offset and leaves the file position alone, so this also works on a
        // descriptor that has just been written to its end.
        const ssize_t got = ::pread(descriptor, buffer, want, static_cast<off_t>(done));
        if (got <= 0) return false;
        Net::Md5::Update(&context, buffer, static_cast<int32_t>(got));
        done += got;
    }
    uint8_t digest[16];
    Net::Md5::Final(&context, digest, sizeof(digest));
    return std::memcmp(digest, expected, sizeof(digest)) == 0;
}

// A recorded or listed name the downloads folder may hold.
bool IsDownloadName(const char* name) {
    return DownloadedFilesRecord::IsSafeFileName(name) && !DownloadedFilesRecord::IsGameOwnFileName(name);
}

} // namespace

ClientFileDownloader::DownloadItem::DownloadItem() = default;
ClientFileDownloader::DownloadItem::~DownloadItem() = default;

ClientFileDownloader::ClientFileDownloader() {
    // Each transfer gets a client of its own from this factory; SetClientFactory swaps the kind
    // for transfers begun afterwards.
    mClientFactory = [] { return std::unique_ptr<IDownloadClient>(new DLCController()); };
    if (Messaging::Server* server = MessageServer()) {
        for (uint32_t id : {kMessageFetchIndex, kMessageCycleEnded, kMessageStartDownloads}) server->AddHandler(this, id);
    }
}

// Clients write into the streams of their files, so they go first, and the folder descriptor is
// closed only after the files begun inside it are gone. The message ids must match those the
// constructor registered.
ClientFileDownloader::~ClientFileDownloader() {
    mIndexClient.reset();
    mIndexFile.reset();
    ClearDownloadQueue();
    if (mFolder >= 0) ::close(mFolder);
    if (Messaging::Server* server = MessageServer()) {
        for (uint32_t id : {kMessageFetchIndex, kMessageCycleEnded, kMessageStartDownloads}) server->RemoveHandler(this, id);
    }
}

void ClientFileDownloader::SetClientFactory(ClientFactory factory) { mClientFactory = std::move(factory); }

int ClientFileDownloader::DownloadFolder() {
    // A failed open leaves the descriptor negative, so the next call tries again. mFolderPath is
    // set only together with an open folder.
    if (mFolder >= 0) return mFolder;
    kelvstl::string path;
    if (!IO::GetDownloadsFolderPath(path)) return -1;
    // Opened once: every later name is looked up inside this folder, whatever its path becomes.
    mFolder = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (mFolder >= 0) mFolderPath = path;
    return mFolder;
}

bool ClientFileDownloader::HandleMessage(unsigned int id, void* data) {
    switch (id) {
    case kMessageCycleEnded: ClearDownloadQueue(); return true;
    case kMessageStartDownloads:
        // ProcessAssetIndex rebuilds the queue and loses its received counts, so the bytes of
        // files already finished move into the baseline first.
        mBaselineBytes = mCompletedBytes;
        mFailureReported = false;
        ProcessAssetIndex();
        return true;
    case kMessageFetchIndex:
        // A request that comes while the index is in flight starts no second fetch; it only
        // updates whether to ask first.
        if (!mIndexInFlight) {
            mFailureReported = false;
            EmptySlots();
            mCompletedBytes = 0;
            mBaselineBytes = 0;
            RequestAssetIndex();
        }
        // Only the presence of a payload counts; it is never read.
        mConfirmFirst = data != nullptr;
        return true;
    default: return false;
    }
}

// The scale index wins over the screen class: index 3 with class 4 is still Size200. The class
// matters only for an index other than 0, 1 and 3, such as the -1 passed when there is no host.
const char* ClientFileDownloader::GetAssetSizeClass(int32_t scaleIndex, int32_t screenClass) {
    switch (scaleIndex) {
    case 0: return "Size100";
    case 1: return "Size150";
    case 3: return "Size200";
    default: return screenClass == 4 ? "Size400" : "";
    }
}

// An empty result means that no asset server is known, and RequestAssetIndex treats it as a lost
// connection. The format puts no slash between host and "v1", so the host text must end with its
// own.
kelvstl::string ClientFileDownloader::BuildAssetIndexUrl() const {
    const kelvstl::string& host = NARC::BackendSettings::GetAssetServerHost();
    if (host.empty()) return kelvstl::string();
    kelvstl::string player = "0";
    const char* language = "en";
    // Without a user profile the request goes out for player "0" and language "en".
    if (UserProfile::HasInstance()) {
        if (NetworkUserProfile* profile = UserProfile::GetInstance()->GetNetworkUserProfile()) player = profile->GetRivoriId();
        language = UserProfile::GetInstance()->GetLanguageCode();
    }
    // The player id becomes a path segment: only a plain one is sent.
    if (!DownloadedFilesRecord::IsSafeFileName(player.c_str())) player = "0";
    const int32_t* version = VersionManager::kOwnVersion;
    char text[512];
    std::snprintf(text, sizeof(text), "https://%sv1/assetindex/%s/%d.%d.%d/%s/%s/%s/get-asset-index.do", host.c_str(),
                  player.c_str(), version[0], version[1], version[2], kPlatformSegment,
                  GetAssetSizeClass(mHost ? mHost->GetAssetScaleIndex() : -1, mHost ? mHost->GetScreenClass() : 0),
                  language ? language : "en");
    return text;
}

void ClientFileDownloader::RequestAssetIndex() {
    const kelvstl::string url = BuildAssetIndexUrl();
    // The file is begun before a client exists because the client is handed its stream.
    mIndexFile = std::make_unique<IO::AtomicFile>();
    if (url.empty() || !mIndexFile->BeginAt(DownloadFolder(), kIndexFileName, kPartSuffix)) {
        // Offline: the index cannot be asked for, which is a connection failure.
        mIndexFile.reset();
        OnDownloadError(kKindFile, 0, kDownloadErrorConnectionLost, kIndexClientId);
        return;
    }
    mIndexClient = mClientFactory();
    mIndexClient->SetMaxBytes(static_cast<int64_t>(kMaxIndexBytes));
    // Set before the transfer begins: OnDownloadComplete and OnDownloadProgress ignore the index
    // while this is false, so a callback from inside Download would be lost.
    mIndexInFlight = true;
    mIndexClient->Download(url.c_str(), &mIndexFile->GetStream(), this, kIndexClientId, kIndexFileName);
}

// Returns copies taken from the settings store, loading the container from its file only when the
// store does not hold it yet. Elements that are no objects are skipped.
std::vector<ClientFileDownloader::RecordEntry> ClientFileDownloader::ReadDownloadRecord() {
    std::vector<RecordEntry> record;
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    if (!store->FindContainer(kRecordContainer)) store->Load(kRecordPath);
    Json::JsonDomArray* assets = store->GetArray(u"DownloadedDataFiles.assets");
    const int32_t count = JsonUtil::GetArraySize(assets);
    for (int32_t i = 0; i < count; ++i) {
        Json::JsonDomObject* element = JsonUtil::GetArrayObject(assets, i);
        if (!element) continue;
        RecordEntry entry;
        JsonUtil::GetString(JsonUtil::GetMember(element, "name"), entry.mName);
        // A size the rule refuses matches no file: the file is fetched again.
        if (const Json::JsonDomNode* size = JsonUtil::GetMember(element, "size");
            size && !Zazi::Json::OutsideAmount::ReadField(size, int64_t{0}, Zazi::Json::OutsideAmount::Ceiling(Zazi::Json::OutsideAmount::Kind::kBytes), entry.mSize, "a recorded file's size"))
            entry.mSize = -1;
        Zazi::Json::OutsideAmount::ReadGain(JsonUtil::GetMember(element, "version"), Zazi::Json::OutsideAmount::Kind::kId, entry.mVersion, "version");
        JsonUtil::GetString(JsonUtil::GetMember(element, "checksum"), entry.mChecksum);
        record.push_back(std::move(entry));
    }
    return record;
}

// Checks the file against its record, not against the index. BuildDownloadQueue compares record
// and index checksums first, so together they show that the disk holds what the index lists.
bool ClientFileDownloader::IsLocalFileIntact(const RecordEntry& entry) {
    // A record is data on the device: its names are checked as the server's are.
    if (!IsDownloadName(entry.mName.c_str())) return false;
    const int descriptor = OpenDownloaded(DownloadFolder(), entry.mName.c_str());
    const bool intact = FileMatches(descriptor, entry.mSize, entry.mChecksum);
    if (descriptor >= 0) ::close(descriptor);
    return intact;
}

// Queues each index entry whose file is new, changed or damaged. The total covers queued files
// only: with sizes 100, 200 and 300 and the second intact, two items and 400 bytes result.
void ClientFileDownloader::BuildDownloadQueue(const AssetIndex& index, const std::vector<RecordEntry>& record) {
    mQueue.clear();
    mTotalBytes = 0;
    for (const AssetIndexEntry& asset : index.mEntries) {
        const RecordEntry* found = nullptr;
        for (const RecordEntry& entry : record) {
            if (entry.mName == asset.mName) {
                found = &entry;
                break;
            }
        }
        // A changed checksum under the same version is a changed file too.
        if (found && found->mVersion == asset.mVersion && found->mChecksum == asset.mChecksum && IsLocalFileIntact(*found)) {
            // An intact file is announced to the host at once, as no transfer will do it later.
            if (mHost) mHost->RegisterDownloadedFile(asset.mName.c_str(), true);
            continue;
        }
        auto item = std::make_unique<DownloadItem>();
        item->mName = asset.mName;
        item->mChecksum = asset.mChecksum;
        item->mVersion = asset.mVersion;
        item->mSize = asset.mSize;
        item->mServingUrl = asset.mServingUrl;
        // Tells UpdateDownloadRecord to rewrite the existing element instead of adding a second
        // one of the same name.
        item->mReplace = found != nullptr;
        mTotalBytes += static_cast<uint64_t>(asset.mSize);
        mQueue.push_back(std::move(item));
    }
}

void ClientFileDownloader::ProcessAssetIndex() {
    // The slots point at items of the old queue, which is about to be freed.
    EmptySlots();
    if (!mQueue.empty()) ClearDownloadQueue();
    std::string bytes;
    if (const int descriptor = OpenDownloaded(DownloadFolder(), kIndexFileName); descriptor >= 0) {
        // One byte more than allowed: if the buffer fills, the file is over the limit, while an
        // index of exactly kMaxIndexBytes still passes.
        bytes.resize(kMaxIndexBytes + 1);
        size_t filled = 0;
        // A read may return less than asked, so it repeats until the end of the file, an error or
        // a full buffer. The starting value 1 only lets the loop begin.
        for (ssize_t got = 1; got > 0 && filled < bytes.size(); filled += got > 0 ? static_cast<size_t>(got) : 0) {
            got = ::read(descriptor, bytes.data() + filled, bytes.size() - filled);
        }
        bytes.resize(filled);
        ::close(descriptor);
    }
    // Files come from the asset server alone: an index naming another host would send the
    // request (and whatever it carries) there.
    const kelvstl::string origin = DownloadedFilesRecord::OriginOf(NARC::BackendSettings::GetAssetServerHost().c_str());
    const AssetIndex index =
        bytes.size() > kMaxIndexBytes ? AssetIndex{} : AssetIndex::Parse(bytes.data(), bytes.size(), origin.c_str());
    if (index.mStatus != AssetIndex::Status::kSuccess) {
        const bool notForDevice = index.mStatus == AssetIndex::Status::kNotForDevice;
        const bool loadFailed = index.mStatus == AssetIndex::Status::kLoadFailed;
        // Three kinds reach the listener, but the log text is the same for an index not meant for
        // this device and one that failed to load.
        PostFailure(notForDevice ? kIndexNotForDevice : loadFailed ? kIndexLoadFailed : kServerError);
        LogStep(kStepError, notForDevice || loadFailed ? "File Error - JSON NA" : "Server Error");
        mFailureReported = true;
        mHasAssets = false;
        return;
    }
    mHasAssets = !index.mEntries.empty();
    BuildDownloadQueue(index, ReadDownloadRecord());
    // The folder is tested first because its path is known only once it has been opened. Free
    // space must exceed the total: 400 bytes to fetch with exactly 400 free is refused.
    if (DownloadFolder() < 0 || !(mTotalBytes < IO::GetFreeSpace(mFolderPath.c_str()))) {
        PostFailure(kNotEnoughStorage);
        LogStep(kStepNotEnoughStorage);
        return;
    }
    if (mFailureReported) return;
    // Nothing differs, so the cycle ends at once, and mCycleDone keeps NeedsDownloadPhase from
    // asking for another.
    if (mQueue.empty()) {
        Post(kMessageDownloadsDone);
        Post(kMessageCycleEnded);
        mCycleDone = true;
        return;
    }
    // When asking first, nothing is started. The flag is dropped so that the start message, which
    // comes through this method again and rebuilds the queue, goes on to the transfers.
    if (mConfirmFirst) {
        Post(kMessageAskFirst);
        mConfirmFirst = false;
    } else {
        // These counters drive the whole run: StartNextDownload moves mLastStarted up from -1, and
        // AdvanceDownloads ends the run when mFinishedCount reaches mQueueSize.
        mQueueSize = static_cast<int32_t>(mQueue.size());
        mFinishedCount = 0;
        mLastStarted = -1;
        EmptySlots();
        Send(kMessageDownloadsStarting);
        // Fills the slots once; after that each finished file starts at most one successor.
        for (size_t i = 0; i < kMaxActive && i < mQueue.size(); ++i) StartNextDownload();
    }
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    // Written only when the key is absent, so later cycles keep the time of the first one.
    if (!store->HasKey(u"DeviceSettings.DownloadStartTIme")) {
        store->CreateInt64(u"DeviceSettings.DownloadStartTIme", TimeManager::GetServerTime() * 1000);
    }
    bool fetched = false;
    store->TryGetBool(u"DeviceSettings.DLCAssetsFetchDone", fetched);
    // The cycle is logged as resumed when the record already lists files but the fetch was never
    // marked done.
    LogStep(!fetched && !ReadDownloadRecord().empty() ? kStepCycleResumes : kStepCycleStarts);
}

// Starts the item after mLastStarted and does nothing once every item has been started, so callers
// need not check what is left.
void ClientFileDownloader::StartNextDownload() {
    if (mLastStarted + 1 >= mQueueSize || mLastStarted + 1 >= static_cast<int32_t>(mQueue.size())) return;
    ++mLastStarted;
    DownloadItem* item = mQueue[static_cast<size_t>(mLastStarted)].get();
    // The id is the queue index plus kFirstFileClientId; callbacks carry only this id, and
    // FindQueued leads them back to the item.
    item->mClientId = mLastStarted + kFirstFileClientId;
    item->mDestination = std::make_unique<IO::AtomicFile>();
    for (DownloadItem*& slot : mActive) {
        if (!slot) {
            slot = item;
            break;
        }
    }
    if (!item->mDestination->BeginAt(DownloadFolder(), item->mName.c_str(), kPartSuffix)) {
        OnDownloadError(kKindFile, 0, kDownloadErrorOther, item->mClientId);
        return;
    }
    item->mClient = mClientFactory();
    // A file is never longer than the index says (an empty one: not one byte long).
    item->mClient->SetMaxBytes(item->mSize > 0 ? item->mSize : 1);
    item->mClient->Download(item->mServingUrl.c_str(), &item->mDestination->GetStream(), this, item->mClientId,
                            item->mName.c_str());
}

// Ids below kFirstFileClientId never belong to a file, so the index's id finds nothing. After the
// queue is cleared every lookup gives null, and callers must expect that.
ClientFileDownloader::DownloadItem* ClientFileDownloader::FindQueued(int32_t clientId) {
    for (auto& item : mQueue) {
        if (item->mClientId == clientId && clientId >= kFirstFileClientId) return item.get();
    }
    return nullptr;
}

void ClientFileDownloader::OnDownloadProgress(int32_t, int64_t received, int64_t, int32_t clientId) {
    // More bytes than announced can never pass the checksum: the transfer ends before it fills
    // the disk.
    if (clientId == kIndexClientId) {
        // Giving up here also clears mIndexInFlight, which makes OnDownloadComplete ignore a
        // completion that still comes in and lets a new fetch begin.
        if (mIndexInFlight && received > static_cast<int64_t>(kMaxIndexBytes)) {
            mIndexClient.reset();
            mIndexFile.reset();
            mIndexInFlight = false;
            PostFailure(kServerError);
            LogStep(kStepError, "Server Error");
        }
        return;
    }
    DownloadItem* item = FindQueued(clientId);
    if (!item) return;
    item->mReceived = received;
    // Reaching the announced size is normal; for a file of 1000 bytes only a report of 1001 or
    // more goes on.
    if (received <= item->mSize || !item->mDestination) return;
    // VerifyDownloadChecksum refuses a destination marked as failed, so OnAssetDownloaded takes
    // its mismatch path without hashing anything.
    item->mDestination->MarkFailed();
    OnAssetDownloaded(clientId);
}

void ClientFileDownloader::OnDownloadComplete(int32_t, int64_t size, const char*, int32_t clientId) {
    if (clientId == kIndexClientId) {
        if (!mIndexInFlight) return;
        bool saved = false;
        {
            std::lock_guard<std::mutex> lock(mFileLock);
            // Commit stands last, so an index that is too long is never put in place. A negative
            // size becomes huge in the cast and is refused too.
            saved = mIndexFile && static_cast<size_t>(size) <= kMaxIndexBytes && mIndexFile->Commit();
        }
        mIndexFile.reset();
        mIndexClient.reset();
        if (!saved) {
            mIndexInFlight = false;
            PostFailure(kNotEnoughStorage);
            LogStep(kStepError, "File Error - JSON NA");
            return;
        }
        // Reads the index back from the folder by name, which is why the commit comes first. The
        // in-flight flag falls only afterwards, so a fetch request arriving meanwhile starts
        // nothing.
        ProcessAssetIndex();
        mIndexInFlight = false;
        return;
    }
    if (FindQueued(clientId)) OnAssetDownloaded(clientId);
}

bool ClientFileDownloader::VerifyDownloadChecksum(DownloadItem& item) {
    if (!item.mDestination || item.mDestination->HasFailed() || item.mReceived > item.mSize) return false;
    // Read back through the descriptor written to: no name is looked up again.
    return FileMatches(item.mDestination->GetDescriptor(), item.mSize, item.mChecksum);
}

// Takes one finished transfer through verifying, committing, recording and announcing, then hands
// over to AdvanceDownloads. The steps depend on this order.
void ClientFileDownloader::OnAssetDownloaded(int32_t clientId) {
    DownloadItem* item = FindQueued(clientId);
    if (!item) return;
    if (!VerifyDownloadChecksum(*item)) {
        item->mClient.reset();
        item->mDestination.reset();
        PostFailure(kChecksumMismatch);
        Post(kMessageCycleEnded);
        LogStep(kStepError, "Checksome Error");
        return;
    }
    // The transfer's last progress report may have come before its last bytes: a verified file
    // counts whole in the progress shown.
    item->mReceived = item->mSize;
    // The host is told false before the new file takes the old one's place, and true only after it
    // is committed and recorded.
    if (mHost) mHost->RegisterDownloadedFile(item->mName.c_str(), false);
    bool written = false;
    {
        std::lock_guard<std::mutex> lock(mFileLock);
        written = item->mDestination->Commit();
    }
    item->mDestination.reset();
    if (!written) {
        // The old file, if any, stays; the disk is what failed.
        CancelActiveDownloads();
        PostFailure(kNotEnoughStorage);
        mFailureReported = true;
        LogStep(kStepError, "File Error - Write");
        return;
    }
    // If the application stops between commit and record, the entry is missing or still has the
    // old version and checksum, so the next pass over the index queues the file again.
    UpdateDownloadRecord(*item);
    ++mFinishedCount;
    // The slot must be free before AdvanceDownloads, because StartNextDownload puts the next item
    // into the first empty one.
    for (DownloadItem*& slot : mActive) {
        if (slot == item) slot = nullptr;
    }
    if (mHost) mHost->RegisterDownloadedFile(item->mName.c_str(), true);
    JsonSettingsStore::SavedFile finished{item->mName, mFolderPath};
    // The payload is a local object, so a handler must not keep its address.
    Send(kMessageFileFinished, &finished);
    // Copied before advancing: ending the cycle leads to the queue being cleared, and the item
    // goes with it.
    const uint64_t size = static_cast<uint64_t>(item->mSize);
    AdvanceDownloads();
    mCompletedBytes += size;
}

void ClientFileDownloader::UpdateDownloadRecord(const DownloadItem& item) {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    if (!store->FindContainer(kRecordContainer)) store->Load(kRecordPath);
    // The first finished file makes the record.
    if (!store->FindContainer(kRecordContainer)) store->AddContainer(new JsonSettingsStore::Container(u"{\"assets\":[]}", kRecordContainer));
    Json::JsonDomArray* assets = store->GetArray(u"DownloadedDataFiles.assets");
    if (!assets) assets = store->CreateArray(u"DownloadedDataFiles.assets");
    if (!assets) return;
    bool replaced = false;
    // Each element with this name is updated in place, keeping its position in the array.
    if (item.mReplace) {
        const int32_t count = JsonUtil::GetArraySize(assets);
        for (int32_t i = 0; i < count; ++i) {
            Json::JsonDomObject* element = JsonUtil::GetArrayObject(assets, i);
            kelvstl::string name;
            if (!element || !JsonUtil::GetString(JsonUtil::GetMember(element, "name"), name) || name != item.mName) continue;
            store->SetIntExisting(u"version", item.mVersion, element);
            store->SetStringExisting(u"checksum", item.mChecksum.c_str(), element);
            store->SetInt64Existing(u"size", item.mSize, element);
            store->SetStringExisting(u"servingUrl", item.mServingUrl.c_str(), element);
            replaced = true;
        }
    }
    // Also reached when an item marked as a replacement finds no element of its name, so a
    // finished file is recorded either way.
    if (!replaced) {
        JsonUtil::StringJsonWriter writer;
        JsonUtil::WriteBeginArray(writer, "assets");
        JsonUtil::WriteBeginObject(writer);
        JsonUtil::WriteString(writer, "name", item.mName.c_str());
        JsonUtil::WriteInt64(writer, "size", item.mSize);
        JsonUtil::WriteInt(writer, "version", item.mVersion);
        JsonUtil::WriteString(writer, "checksum", item.mChecksum.c_str());
        JsonUtil::WriteString(writer, "servingUrl", item.mServingUrl.c_str());
        JsonUtil::WriteEndObject(writer);
        JsonUtil::WriteEndArray(writer);
        store->AppendArrayFromWriterText(assets, writer, false);
    }
    // Saved after each file, so an interrupted cycle keeps what it has finished.
    store->SaveContainer(kRecordContainer, false);
}

void ClientFileDownloader::AdvanceDownloads() {
    // With three files, the first and second completions ask for another start, which does nothing
    // if all are under way; the third ends the cycle.
    if (mFinishedCount < mQueueSize) {
        StartNextDownload();
        return;
    }
    auto* count = new Messaging::MessageBasicRC<1>();
    count->mValue[0].mDouble = static_cast<double>(mFinishedCount);
    Post(kMessageDownloadsDone, count);
    Post(kMessageCycleEnded);
    LogStep(kStepCycleFinished);
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    // SetBool reports failure when it cannot set the value, and the key is then created.
    if (!store->SetBool(u"DeviceSettings.InitialDownloadCompleted", true)) store->CreateBool(u"DeviceSettings.InitialDownloadCompleted", true);
    mCycleDone = true;
}

void ClientFileDownloader::OnDownloadError(int32_t, int64_t, int32_t error, int32_t clientId) {
    // The item and the disk-full test come before any cancelling, since CancelActiveDownloads
    // drops the destinations that hold the failed state.
    DownloadItem* item = FindQueued(clientId);
    // A write that failed is a full disk, whatever the client made of it.
    const bool diskFull = (item && item->mDestination && item->mDestination->HasFailed()) ||
                          (clientId == kIndexClientId && mIndexFile && mIndexFile->HasFailed());
    if (diskFull) {
        CancelActiveDownloads();
        // Several transfers can fail from one cause; the flag lets only the first post a message.
        if (!mFailureReported) {
            mFailureReported = true;
            PostFailure(kNotEnoughStorage);
        }
        LogStep(kStepNotEnoughStorage);
    } else if (error == kDownloadErrorFileNotAvailable || error == kDownloadErrorServer) {
        CancelActiveDownloads();
        PostFailure(kServerError);
        mHasAssets = false;
        LogStep(kStepError, error == kDownloadErrorFileNotAvailable ? "File Error - File NA" : "Server Error");
    } else {
        if (error != kDownloadErrorOther) {
            if (!mFailureReported) {
                mFailureReported = true;
                // Posted without a payload, unlike the failures that go through PostFailure and
                // name their kind.
                Post(kMessageDownloadFailed);
            }
            CancelActiveDownloads();
        }
        LogStep(kStepError, "Connection Error");
    }
    if (clientId == kIndexClientId) {
        // Lets the next fetch message start a new request.
        mIndexInFlight = false;
        mIndexFile.reset();
    }
    // Still valid after cancelling, which empties slots and ends transfers but leaves the items in
    // the queue.
    if (item) item->mDestination.reset();
}

void ClientFileDownloader::CancelActiveDownloads() {
    // The clients go, not only their transfers: a client that is gone writes nothing more, so
    // its unfinished file can go with it and no part of it stays behind.
    for (DownloadItem*& slot : mActive) {
        if (slot) {
            if (slot->mClient) slot->mClient->Cancel();
            slot->mClient.reset();
            slot->mDestination.reset();
        }
        slot = nullptr;
    }
}

void ClientFileDownloader::EmptySlots() { mActive.fill(nullptr); }

void ClientFileDownloader::ClearDownloadQueue() {
    // Each client goes before its file, so no late byte reaches a file that is gone.
    for (auto& item : mQueue) {
        item->mClient.reset();
        item->mDestination.reset();
    }
    mQueue.clear();
    EmptySlots();
}

std::array<int32_t, ClientFileDownloader::kMaxActive> ClientFileDownloader::GetActiveClientIds() const {
    std::array<int32_t, kMaxActive> ids{};
    // 0 stands for an idle slot.
    for (size_t i = 0; i < kMaxActive; ++i) ids[i] = mActive[i] ? mActive[i]->mClientId : 0;
    return ids;
}

// Adds the received bytes of the current queue to the baseline: 300 bytes from before and items at
// 50 and 20 give 370. Finished items stay in the queue at full size, so mCompletedBytes must not
// be added as well.
uint64_t ClientFileDownloader::GetDownloadedBytes() const {
    uint64_t bytes = mBaselineBytes;
    for (const auto& item : mQueue) bytes += static_cast<uint64_t>(item->mReceived);
    return bytes;
}

void ClientFileDownloader::PostFailure(int32_t kind) { Post(kMessageDownloadFailed, new DLCMessage(static_cast<DLCMessageKind>(kind))); }

void ClientFileDownloader::LogStep(int32_t step, const char* text) {
    if (mHost) mHost->LogDownloadStep(step, text);
}

bool ClientFileDownloader::IsRecordedFileIntact(const char* name) {
    if (!name) return false;
    for (const RecordEntry& entry : ReadDownloadRecord()) {
        // The first entry of that name decides; a file that is not recorded counts as not intact.
        if (entry.mName == name) return IsLocalFileIntact(entry);
    }
    return false;
}

// An empty record gives true, so a device that has downloaded nothing can pass NeedsDownloadPhase
// offline.
bool ClientFileDownloader::AreRecordedFilesIntact() {
    for (const RecordEntry& entry : ReadDownloadRecord()) {
        if (!IsLocalFileIntact(entry)) return false;
    }
    return true;
}

void ClientFileDownloader::RegisterRecordedFiles() {
    if (mHost) {
        for (const RecordEntry& entry : ReadDownloadRecord()) {
            // Only the name is checked here, not the contents; NeedsDownloadPhase verifies the
            // files before it calls this.
            if (IsDownloadName(entry.mName.c_str())) mHost->RegisterDownloadedFile(entry.mName.c_str(), true);
        }
        mHost->RegisterClientFiles();
    }
    mCycleDone = true;
}

// Online with a known asset server, the phase is needed even if all files are intact, since only
// the index can tell what is new. Otherwise intact files are enough. This query has an effect: it
// then registers the files and marks the cycle done, so later calls return false at once.
bool ClientFileDownloader::NeedsDownloadPhase() {
    if (mCycleDone) return false;
    if (NARC::CommandManager::HasInstance() && NARC::CommandManager::GetInstance()->IsOnline() &&
        !NARC::BackendSettings::GetAssetServerHost().empty()) {
        return true;
    }
    if (AreRecordedFilesIntact()) {
        RegisterRecordedFiles();
        return false;
    }
    return true;
}

std::vector<kelvstl::string> ClientFileDownloader::DeleteDownloadedFiles() {
    // Only the downloads folder is emptied: a record naming a file of the documents folder
    // (left by an older client, or forged) removes nothing of the player's.
    std::vector<kelvstl::string> removed;
    const int folder = DownloadFolder();
    for (const RecordEntry& entry : ReadDownloadRecord()) {
        // Only names that were really unlinked are returned; a missing file or a refused name is
        // left out.
        if (folder >= 0 && IsDownloadName(entry.mName.c_str()) && ::unlinkat(folder, entry.mName.c_str(), 0) == 0)
            removed.push_back(entry.mName);
    }
    // The saved index goes too, so a later start message cannot work from it.
    if (folder >= 0) ::unlinkat(folder, kIndexFileName, 0);
    kelvstl::string documents;
    // No separator is added, so the folder path must bring its own.
    if (IO::GetDocumentsFolderPath(documents)) std::remove((std::string(documents.c_str()) + "DownloadedDataFiles.json").c_str());
    return removed;
}

} // namespace Zazi::RivoriApp
