/*
 * Loads the game's JSON data files, clears leftovers when the client version changes, hashes the
 * loaded containers on a worker and queues a version check for the server. Control for the hashes
 * runs in a loop: StartLocalFileHashThread snapshots the containers, ApplyLocalFileHashes collects
 * the finished jobs into mResults, and SendFileVersionCheck pairs those with the stored versions
 * and empties mResults again. Downloaded packs take another path, in which a name must pass the
 * name filter and the downloader's intact check before OpenClientFiles or OpenDownloadedDataPacks
 * opens it. Two small host objects let the downloader and the scene manager call back into the
 * application, and the name tables at the top fix which files take part and in what order.
 */
#include "app/AppUtilities.h"
#include "app/RuntimeFeatureSet.h"
#include "shell/DataFileWorker.h"
#include "shell/GameApplication.h"
#include "shell/StartupManagers.h"
#include "data/io/AppFolders.h"
#include "data/json/JsonUtil.h"
#include "engine3d/IrrlichtLoadingManager.h"
#include "platform/ZipManager.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "screens/framework/PaloSceneManager.h"
#include "runtime/TextConvert.h"
#include "runtime/Trace.h"
#include "server/CheckFileVersionsCommand.h"
#include "server/CheckFileVersionsOnlySweeper.h"
#include "server/ClientFileDownloader.h"
#include "server/CommandManager.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace Zazi::RivoriApp {

namespace {

// The game application as the asset downloader sees it: where finished files go to be loaded,
// the device's asset size, and the download timing log.
class DownloadHost : public IDownloadHost {
public:
    // Must run before any other call on the host, because the forwarding methods use mApplication
    // without a null check. Downloader() therefore sets it before it hands the host over.
    void SetApplication(GameApplication* application) { mApplication = application; }
    // The add flag becomes the open argument of OpenDownloadedPack: true opens the named file,
    // false takes the closing branch.
    void RegisterDownloadedFile(const char* name, bool add) override { mApplication->OpenDownloadedPack(name, add); }
    void RegisterClientFiles() override { mApplication->OpenClientFiles(); }
    int32_t GetAssetScaleIndex() const override { return RuntimeFeatureSet::GetInstance()->mAssetSizeIndex; }
    int32_t GetScreenClass() const override { return RuntimeFeatureSet::GetInstance()->mScreenClass; }
    void LogDownloadStep(int32_t step, const char* text) override {
        // A null text drops the separator too: step 3 with "done" logs "download step 3: done",
        // and with null just "download step 3".
        ZAZI_TRACE(Trace::kTraceKindTrace, "Game", 0, "download step %d%s%s", step, text ? ": " : "", text ? text : "");
        // Telemetry is optional here. Without an instance the step is only traced, and none is
        // created for it.
        if (RivoriTelemetryCoordinator::HasInstance()) {
            RivoriTelemetryCoordinator::GetInstance()->LogDownloadTiming(step, kelvstl::string(text ? text : ""));
        }
    }

private:
    GameApplication* mApplication = nullptr;
};

// The application side of the reload after an asset download: the client files are read and
// opened again from the documents folder, and the string database, which a download may have
// replaced, is opened anew when it is no longer registered.
class SceneAssetHost : public ISceneAssetHost {
public:
    void SetApplication(GameApplication* application) { mApplication = application; }
    void DownloadClientFiles() override { mApplication->OpenClientFiles(); }
    bool IsResourceFileOpen() override { return mApplication->IsStringDatabaseRegistered(); }
    void OpenResourceFiles(bool reload) override { mApplication->OpenStringDatabase(reload); }

private:
    GameApplication* mApplication = nullptr;
};

// Created with the application's start-up list, then told where its files go.
ClientFileDownloader* Downloader(GameApplication* application) {
    // The manager is created before GetInstance is called on it. The host is a function static
    // because the downloader is given its address, which has to stay valid after this function
    // returns. Every call sets the application again, so the latest caller is the one that
    // receives the callbacks.
    StartupManagers::Create(StartupManagers::Id::ClientFileDownloader);
    static DownloadHost host;
    host.SetApplication(application);
    ClientFileDownloader* downloader = ClientFileDownloader::GetInstance();
    downloader->SetHost(&host);
    return downloader;
}

// Paths as the store loads them, in load order. This list is wider than the two below: PlayerData
// and SoundBank, for example, are loaded but neither hashed nor sent in the version check. A
// container added to the lists below needs its file here as well, or RegisterDataFiles will not
// load it.
constexpr const char16_t* kDataFiles[] = {
    u"Coefficients/LocStringsOverride.json",      u"Coefficients/NarcSave.json",
    u"Coefficients/BonusBoards.json",             u"Coefficients/GameDesignerCoefficients.json",
    u"Coefficients/helper.json",                  u"Coefficients/GameplayCoefficients.json",
    u"Coefficients/ServerLocations.json",         u"Coefficients/ShopItems.json",
    u"Coefficients/CoreMechanicsCoefficients.json", u"Coefficients/LocalPushNotes.json",
    u"Coefficients/GoldRushGameRules.json",       u"Coefficients/PlayerData.json",
    u"Coefficients/WeeklyCoefficients.json",      u"Coefficients/Tutorial.json",
    u"Coefficients/LastGameStats.json",           u"Coefficients/Version.json",
    u"Coefficients/LevelingAwards.json",          u"Coefficients/FacebookCoefficients.json",
    u"Coefficients/Goals.json",                   u"Coefficients/DailyChallenge.json",
    u"Coefficients/DailyChallengeFtue.json",      u"Coefficients/Tournaments.json",
    u"Coefficients/FilesToDownload.json",         u"Coefficients/DownloadedFiles.json",
    u"Coefficients/Killswitches.json",            u"Coefficients/AdManager.json",
    u"Coefficients/ProfilePics.json",             u"Coefficients/GiftTree.json",
    u"Coefficients/BirthdayCake.json",            u"Coefficients/FervoinMatrix.json",
    u"Coefficients/FlyingVuxoMatrix.json",        u"Coefficients/LoadedGameData.json",
    u"Coefficients/SaleBannerWidgetData.json",    u"Coefficients/DailyBattleQuestWeights.json",
    u"Coefficients/PowerShower.json",             u"Coefficients/Taunts.json",
    u"Coefficients/BattleTiers.json",             u"Coefficients/SoundBank.json",
    u"Coefficients/TournamentClientConfig.json",  u"Coefficients/PaloViews.json",
    u"Coefficients/WhatsNew.json",                u"Coefficients/SuggestedCombos.json",
    u"Coefficients/SinglePlayerLeaderboardData.json", u"Coefficients/ViralPopupCoefficients.json",
    u"Coefficients/SuperNova.json",               u"Coefficients/LocalFileHash.json",
};

// Bare container names without folder or extension, in the order the hash jobs are handed to the
// worker. Each one also appears in kCommandOrder, which is how a result finds its place in the
// version check.
constexpr const char16_t* kJobOrder[] = {
    u"Killswitches", u"AdManager", u"CoreMechanicsCoefficients", u"GameDesignerCoefficients", u"helper",
    u"GameplayCoefficients", u"ShopItems", u"ServerLocations", u"BonusBoards", u"Tutorial", u"LevelingAwards",
    u"FacebookCoefficients", u"LocStringsOverride", u"Goals", u"LocalPushNotes", u"GoldRushGameRules",
    u"DailyChallengeFtue", u"FilesToDownload", u"ProfilePics", u"GiftTree", u"BirthdayCake", u"FervoinMatrix",
    u"FlyingVuxoMatrix", u"SaleBannerWidgetData", u"DailyBattleQuestWeights", u"PowerShower", u"Taunts",
    u"BattleTiers", u"TournamentClientConfig", u"WhatsNew", u"SuggestedCombos", u"SinglePlayerLeaderboardData",
    u"ViralPopupCoefficients", u"SuperNova", u"PaloViews", u"WeeklyCoefficients", u"Version",
};

// The command order differs from the job order in four places; three version keys are lower case.
struct CommandEntry {
    const char16_t* mName;
    // Dotted path into the store: "Goals.Version" is the Version entry of the Goals container. It
    // is written out in full because the case of the last part varies between containers, so it
    // cannot be built from mName.
    const char16_t* mVersionKey;
};
constexpr CommandEntry kCommandOrder[] = {
    {u"Killswitches", u"Killswitches.Version"},
    {u"AdManager", u"AdManager.Version"},
    {u"CoreMechanicsCoefficients", u"CoreMechanicsCoefficients.Version"},
    {u"GameDesignerCoefficients", u"GameDesignerCoefficients.Version"},
    {u"helper", u"helper.Version"},
    {u"GameplayCoefficients", u"GameplayCoefficients.Version"},
    {u"ShopItems", u"ShopItems.Version"},
    {u"ServerLocations", u"ServerLocations.Version"},
    {u"BonusBoards", u"BonusBoards.Version"},
    {u"Tutorial", u"Tutorial.Version"},
    {u"LevelingAwards", u"LevelingAwards.Version"},
    {u"FacebookCoefficients", u"FacebookCoefficients.Version"},
    {u"LocStringsOverride", u"LocStringsOverride.Version"},
    {u"Goals", u"Goals.Version"},
    {u"LocalPushNotes", u"LocalPushNotes.Version"},
    {u"GoldRushGameRules", u"GoldRushGameRules.Version"},
    {u"DailyChallengeFtue", u"DailyChallengeFtue.Version"},
    {u"FilesToDownload", u"FilesToDownload.Version"},
    {u"ProfilePics", u"ProfilePics.Version"},
    {u"GiftTree", u"GiftTree.Version"},
    {u"BirthdayCake", u"BirthdayCake.Version"},
    {u"FervoinMatrix", u"FervoinMatrix.Version"},
    {u"FlyingVuxoMatrix", u"FlyingVuxoMatrix.Version"},
    {u"SaleBannerWidgetData", u"SaleBannerWidgetData.Version"},
    {u"DailyBattleQuestWeights", u"DailyBattleQuestWeights.Version"},
    {u"PowerShower", u"PowerShower.Version"},
    {u"Taunts", u"Taunts.Version"},
    {u"BattleTiers", u"BattleTiers.Version"},
    {u"TournamentClientConfig", u"TournamentClientConfig.version"},
    {u"SuggestedCombos", u"SuggestedCombos.version"},
    {u"SinglePlayerLeaderboardData", u"SinglePlayerLeaderboardData.version"},
    {u"ViralPopupCoefficients", u"ViralPopupCoefficients.Version"},
    {u"WhatsNew", u"WhatsNew.Version"},
    {u"SuperNova", u"SuperNova.Version"},
    {u"PaloViews", u"PaloViews.Version"},
    {u"WeeklyCoefficients", u"WeeklyCoefficients.Version"},
    {u"Version", u"Version.Version"},
};

// These sizes are repeated as plain numbers in the accessors' range checks and counts below.
// Adding or removing a table entry stops the build here until the numbers are brought in line.
static_assert(sizeof(kDataFiles) / sizeof(kDataFiles[0]) == 46);
static_assert(sizeof(kJobOrder) / sizeof(kJobOrder[0]) == 37);
static_assert(sizeof(kCommandOrder) / sizeof(kCommandOrder[0]) == 37);

// Keeps only the low byte of each UTF-16 unit, which is exact for ASCII text such as the table
// names. Null gives an empty string.
kelvstl::string Narrow(const char16_t* text) {
    kelvstl::string narrow;
    for (; text && *text; ++text) narrow.push_back(static_cast<char>(*text));
    return narrow;
}

// Compares by content, building a temporary string from b, so b must not be null.
bool Equal16(const kelvstl::string16& a, const char16_t* b) {
    return a == kelvstl::string16(b);
}

// A plain file name of one folder: no separators, no parent steps, not absolute, not empty.
bool IsPlainFileName(const char* name) {
    // The leading dot test turns away "." and ".." as well as hidden files.
    if (!name || !*name || name[0] == '.') return false;
    // Two dots in a row are refused anywhere, so even "a..Zip" fails. Callers append the name
    // straight to a folder path, which is why it must not be able to leave that folder.
    if (std::strchr(name, '/') || std::strchr(name, '\\') || std::strstr(name, "..")) return false;
    return std::strlen(name) <= 255;
}

} // namespace

int32_t GameApplication::GetDataFileCount() { return 46; }
// An index outside 0 to 45 gives null instead of reading past the table, so callers can probe with
// any value.
const char16_t* GameApplication::GetDataFile(int32_t index) { return index >= 0 && index < 46 ? kDataFiles[index] : nullptr; }
int32_t GameApplication::GetCheckedContainerCount() { return 37; }
const char16_t* GameApplication::GetJobContainer(int32_t index) { return index >= 0 && index < 37 ? kJobOrder[index] : nullptr; }
const char16_t* GameApplication::GetCommandContainer(int32_t index) {
    return index >= 0 && index < 37 ? kCommandOrder[index].mName : nullptr;
}

// Loads the whole table in its listed order. CheckClientVersionChange later repeats the load for
// just those files whose stored copies it deleted.
void GameApplication::RegisterDataFiles() {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    // A missing file is skipped by the store; the rest still load.
    for (const char16_t* file : kDataFiles) store->Load(file);
}

// Compares the running client's version with the one saved in the device settings and, when they
// differ, deletes the local copies of data files and downloads, then reloads what was affected.
// The new version is set after the deletions, so if the program ends during them the old version
// still stands and the next start repeats the work.
void GameApplication::CheckClientVersionChange() {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    // The stored version is read through the profile, which is created here on first use.
    StartupManagers::Create(StartupManagers::Id::UserProfile);
    UserProfile* profile = UserProfile::GetInstance();
    // The stored version is only worth reading once DeviceSettings is in the store, so it is
    // loaded first if nothing has done so yet.
    if (!store->FindContainer(u"DeviceSettings")) profile->LoadDeviceSettings();
    const kelvstl::string current = GetClientVersionString();
    const kelvstl::string stored = profile->GetStoredVersionNumber();
    // An empty stored version, as when none was ever saved, counts as a change and goes through
    // the full cleanup.
    if (!stored.empty() && stored == current) return;
    // The data files another client version left in Documents give way to this package's.
    std::vector<kelvstl::string> removed;
    // Names are converted to UTF-8 so that they can be compared byte for byte with the narrowed
    // table names and the downloader's names, all held in one list.
    for (const kelvstl::string16& name : store->DeleteDocumentFiles()) {
        removed.emplace_back();
        StdC::ConvertToUtf8(removed.back(), name.c_str());
    }
    StartupManagers::Record("delete document files", "JsonSettingsStore");
    for (kelvstl::string& name : Downloader(this)->DeleteDownloadedFiles()) removed.push_back(std::move(name));
    StartupManagers::Record("delete downloads", "ClientFileDownloader");
    // A data file is read from Documents or the downloads folder before the caches and the
    // package, by its file name. One whose name was not removed from either would be read
    // again from the very file it was read from at the start, so only the others are read anew.
    for (const char16_t* file : kDataFiles) {
        const kelvstl::string path = Narrow(file);
        // Deleted files are listed by bare name, so the folder is cut off first:
        // "Coefficients/Goals.json" is matched as "Goals.json". The pointer refers into path and
        // is valid only while path lives, that is, for this pass of the loop.
        const char* fileName = std::strrchr(path.c_str(), '/');
        fileName = fileName ? fileName + 1 : path.c_str();
        if (std::any_of(removed.begin(), removed.end(), [&](const kelvstl::string& name) { return name == fileName; }))
            store->Load(file);
    }
    profile->SetStoredVersionNumber(current.c_str());
    if (NetworkUserProfile* network = profile->GetNetworkUserProfile()) network->RemoveUnlock(1009);
    StartupManagers::Record("remove unlock 1009", "NetworkUserProfile");
    store->SaveContainer(u"DeviceSettings", false);
}

// Gives 0 when there is no worker, which a caller cannot tell apart from a worker with nothing
// left to do.
int32_t GameApplication::GetPendingJobCount() const { return mWorker ? mWorker->GetPendingCount() : 0; }

// Copies the text and version of each container in kJobOrder and hands the copies to the worker
// for hashing. Returns 0 without a worker, the pending count if a pass is still running, and
// otherwise what the worker's Start reports. The hashes are picked up later by
// ApplyLocalFileHashes.
int32_t GameApplication::StartLocalFileHashThread() {
    if (!mWorker) return 0;
    // A finished pass is recorded first; a running one is left alone.
    ApplyLocalFileHashes();
    if (mWorker->IsBusy()) return mWorker->GetPendingCount();
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    std::vector<DataFileJob> jobs;
    jobs.reserve(37);
    for (const char16_t* name : kJobOrder) {
        DataFileJob job;
        // The name is kept even if the container is not found below. Such a job goes out with
        // empty text, which ApplyLocalFileHashes uses to tell it from a real result.
        job.mName = name;
        // The snapshot is taken here, on the main thread; the worker reads nothing else.
        if (Zazi::Json::JsonDomObject* root = store->GetObject(name, nullptr, true)) {
            job.mVersion = store->GetString(u"Version", root);
            job.mText = store->NodeToText(root);
        }
        jobs.push_back(std::move(job));
    }
    return mWorker->Start(std::move(jobs));
}

// Takes finished jobs from the worker, records their hashes, saves them and sends the version
// check. Returns false, with nothing changed in mResults or the store, when there is no worker or
// it has no results to give.
bool GameApplication::ApplyLocalFileHashes() {
    std::vector<DataFileJob> results;
    if (!mWorker || !mWorker->TakeResults(results)) return false;
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    // Results of an earlier pass are dropped first, so SendFileVersionCheck sees this pass alone.
    mResults.clear();
    for (DataFileJob& job : results) {
        // A container that was not loaded has nothing to record.
        if (!job.mText.empty()) store->SetLocalFileHash(job.mName.c_str(), job.mHash.c_str(), job.mVersion.c_str());
        else job.mHash.clear();
        // The job is moved away here, so its name, hash and version have to be used before this
        // line.
        mResults.push_back(std::move(job));
    }
    store->SaveContainer(u"LocalFileHash", false);
    // Comes after mResults is filled, since the check reads its hashes from there.
    SendFileVersionCheck();
    return true;
}

// Builds one entry per container in kCommandOrder with file name, version and hash, keeps the list
// in mLastCheck and queues it as a command. The hashes come from mResults, which is emptied at the
// end, so a second call without a new hash pass would find no hashes to send.
void GameApplication::SendFileVersionCheck() {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    mLastCheck.clear();
    for (const CommandEntry& entry : kCommandOrder) {
        FileVersionEntry check;
        // The server is given file names, not container names: Goals becomes "Goals.json".
        check.mFileName = Narrow(entry.mName) + ".json";
        check.mVersion = store->GetString(entry.mVersionKey);
        // Matched by name and not by position, because the two orders differ: WhatsNew sits
        // directly after TournamentClientConfig in the job order but after ViralPopupCoefficients
        // here. An entry with no matching job keeps its empty hash and is still sent.
        for (const DataFileJob& job : mResults) {
            if (Equal16(job.mName, entry.mName)) {
                check.mHash = job.mHash;
                break;
            }
        }
        // A container whose version reads "local" is left out of the check altogether, whatever
        // its hash.
        if (check.mVersion == "local") continue;
        bool known = false;
        // The first entry for a file name wins. The table holds no repeated names at present, so
        // this matters only if one is added.
        for (const FileVersionEntry& held : mLastCheck) known = known || held.mFileName == check.mFileName;
        if (!known) mLastCheck.push_back(std::move(check));
    }
    StartupManagers::Record("queue checkFileVersions", "CommandManager");
    // Without a command manager nothing is queued, but mLastCheck has already been rebuilt and
    // still describes the check.
    if (NARC::CommandManager::HasInstance()) {
        auto* check = new NARC::CheckFileVersionsCommand();
        for (const FileVersionEntry& entry : mLastCheck) check->AddFile(entry.mFileName.c_str(), entry.mVersion.c_str(), entry.mHash.c_str());
        NARC::CommandManager::GetInstance()->AddCommand(check);
        // The sweep is asked for after AddCommand, so that the new command is already in the queue
        // when it runs.
        if (NARC::CheckFileVersionsOnlySweeper::HasInstance()) NARC::CheckFileVersionsOnlySweeper::GetInstance()->SweepNow();
    }
    mResults.clear();
}

// Accepts a plain file name that contains ".Zip". The match is case sensitive: "map.Zip" passes
// and "map.zip" does not. Both the list readers and OpenDownloadedPack rely on it to decide what
// may go to the ZipManager.
bool GameApplication::IsAcceptedPackName(const char* name) {
    if (!IsPlainFileName(name) || std::strlen(name) <= 3) return false;
    return std::strstr(name, ".Zip") != nullptr;
}

// Asks the downloader whether it has a record of this file and the file is still intact. Being
// listed in a JSON file is not enough for a pack to be opened.
bool GameApplication::IsDataFileDownloaded(const char16_t* fileName) {
    kelvstl::string name;
    for (const char16_t* c = fileName; c && *c; ++c) {
        // Recorded names are plain ASCII names; anything else was never downloaded.
        if (*c > 0x7e) return false;
        name.push_back(static_cast<char>(*c));
    }
    return Downloader(this)->IsRecordedFileIntact(name.c_str());
}

// Opens the packs listed under DownloadedDataFiles.assets. An element that is missing, has no
// name, fails the name filter or is not intact is skipped, and the rest are still tried.
void GameApplication::OpenDownloadedDataPacks() {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    Json::JsonDomArray* assets = store->GetArray(u"DownloadedDataFiles.assets");
    const int32_t count = GameFoundation::JsonUtil::GetArraySize(assets);
    for (int32_t i = 0; i < count; ++i) {
        Json::JsonDomNode* element = GameFoundation::JsonUtil::GetArrayObject(assets, i);
        kelvstl::string name;
        if (!element || !store->TryGetString(u"name", name, element)) continue;
        if (!IsAcceptedPackName(name.c_str())) continue;
        // Each byte is widened on its own, without UTF-8 decoding. A byte outside ASCII ends up
        // above 0x7e whether char is signed or not, so IsDataFileDownloaded refuses such a name.
        const kelvstl::string16 wide(name.begin(), name.end());
        if (IsDataFileDownloaded(wide.c_str())) OpenDownloadedPack(name.c_str(), true);
    }
}

// Routes a downloaded file by its name. With open set, a name starting with the image size folder
// is added as a texture database and an accepted pack is opened. Without it, a name starting with
// "strings.db" reopens the string database and an accepted pack is closed. Names that fit neither
// case are ignored.
void GameApplication::OpenDownloadedPack(const char* name, bool open) {
    // Names come from download lists and server answers: only plain names of the downloads folder.
    if (!IsPlainFileName(name)) {
        ZAZI_TRACE(2, "Game", 0, "GameApplication: refused downloaded file name");
        return;
    }
    kelvstl::string folder;
    // Without a downloads folder nothing is opened or closed. The name is appended to this path
    // with no separator between them, so the path has to end with one.
    if (!IO::GetDownloadsFolderPath(folder)) return;
    if (open) {
        const kelvstl::string sizeFolder = Narrow(GetImagesSizeFolder());
        // The empty test is needed because a comparison over zero characters matches everything:
        // with no size folder, every pack would be added as a texture database and none would
        // reach the ZipManager.
        if (!sizeFolder.empty() && std::strncmp(name, sizeFolder.c_str(), sizeFolder.size()) == 0) {
            const kelvstl::string text(name);
            const kelvstl::string16 wide(text.begin(), text.end());
            GameFoundation::IrrlichtLoadingManager::AddDatabase(wide.c_str());
        } else if (IsAcceptedPackName(name)) {
            ZipManager::GetInstance()->OpenPack((folder + name).c_str());
        }
        return;
    }
    // Compares just the ten characters of "strings.db", so longer names with that beginning are
    // handled here too.
    if (std::strncmp(name, "strings.db", 10) == 0) {
        OpenStringDatabase(true);
    } else if (IsAcceptedPackName(name)) {
        ZipManager::GetInstance()->ClosePack((folder + name).c_str());
    }
}

// The scene manager is given the address of the host, so the host is static and outlives this
// call. The application is set first, because the host's methods use it without a check.
void GameApplication::RegisterSceneAssetHost() {
    static SceneAssetHost host;
    host.SetApplication(this);
    PaloSceneManager::GetInstance()->SetAssetHost(&host);
}

// Reads the client file list again and opens the intact packs it names. Both hosts call it after
// downloads, so the list is loaded on every call to pick up a newer copy. ClientFiles.json is not
// in kDataFiles, so RegisterDataFiles does not load it.
void GameApplication::OpenClientFiles() {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    store->Load(u"Coefficients/ClientFiles.json");
    Json::JsonDomArray* assets = store->GetArray(u"ClientFiles.assets");
    const int32_t count = GameFoundation::JsonUtil::GetArraySize(assets);
    for (int32_t i = 0; i < count; ++i) {
        Json::JsonDomNode* element = GameFoundation::JsonUtil::GetArrayObject(assets, i);
        kelvstl::string name;
        if (!element || !store->TryGetString(u"name", name, element)) continue;
        const kelvstl::string16 wide(name.begin(), name.end());
        if (IsAcceptedPackName(name.c_str()) && IsDataFileDownloaded(wide.c_str())) OpenDownloadedPack(name.c_str(), true);
    }
}

} // namespace Zazi::RivoriApp
