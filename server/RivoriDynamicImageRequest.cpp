/*
 * Decides where a downloaded picture belongs and settles its record entry once the request ends.
 * The constructor sizes the response buffer from the expected size, and TargetPathFor joins the
 * writable folder and the file name. When the answer is not a 200, CopyFallback puts a shipped
 * picture at that same path, so the file name must pass the same check either way.
 */
#include "server/RivoriDynamicImageRequest.h"

#include "data/io/AppFolders.h"
#include "data/io/FileHelpers.h"
#include "data/io/Path.h"
#include "profile/player/PlayerRecordStore.h"
#include "profile/player/TimeManager.h"
#include "profile/store/JsonSettingsStore.h"
#include "server/DownloadedFilesRecord.h"
#include "server/ServerText.h"

namespace Zazi::RivoriApp {

namespace {

// The application's writable data folder: the first storage location of kind 4, then 2, then 1.
kelvstl::string ImageDataFolder() {
    kelvstl::string path;
    for (int32_t kind : {4, 2, 1}) {
        if (IO::GetStorageDirectory(kind, path)) return path;
    }
    // A failed lookup may have left text in the path; clearing it lets callers take empty as no
    // folder.
    path.clear();
    return path;
}

} // namespace

// Only a positive size is added to the reserve, since a negative one would turn into a huge
// size_t. An expected 1000 asks for 1032 bytes, and 0 or -5 asks for 32.
RivoriDynamicImageRequest::RivoriDynamicImageRequest(const char* fileName, const char* url, int32_t expectedSize,
                                                     const char* fallbackName)
    : RivoriNetworkRequest(url, expectedSize > 0 ? static_cast<size_t>(expectedSize) + kResponseReserve : kResponseReserve),
      mFileName(fileName ? fileName : ""), mUrl(url ? url : ""), mFallbackName(fallbackName ? fallbackName : "") {
    mExpectedSize = expectedSize;
}

kelvstl::string RivoriDynamicImageRequest::TargetPathFor(const char* fileName) {
    // The name is checked before it is joined to the folder, so a refused name never becomes part
    // of a path.
    if (!DownloadedFilesRecord::IsSafeFileName(fileName)) return kelvstl::string();
    kelvstl::string folder = ImageDataFolder();
    if (folder.empty()) return folder;
    if (folder.back() != '/') folder.push_back('/');
    return folder + fileName;
}

// Does nothing when no fallback is named, when either name is refused or when there is no writable
// folder.
void RivoriDynamicImageRequest::CopyFallback() const {
    if (mFallbackName.empty() || !DownloadedFilesRecord::IsSafeFileName(mFallbackName.c_str())) return;
    const kelvstl::string target = TargetPathFor(mFileName.c_str());
    if (target.empty()) return;
    kelvstl::string source;
    IO::GetResourceFolderPath(source);
    source += "Assets/Static/";
    source += mFallbackName;
    // The target comes first and the source second.
    FileHelpers::CopyFileOver(NARC::WidenUtf8(target).c_str(), NARC::WidenUtf8(source).c_str());
}

// Runs for any status the server answered with, so the status must be tested here. The entry may
// be null; the record is saved all the same.
void RivoriDynamicImageRequest::OnSuccess(int32_t status) {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    const kelvstl::string16 name = NARC::WidenUtf8(mFileName);
    Json::JsonDomObject* entry = DownloadedFilesRecord::FindEntry(name.c_str());
    if (status == 200) {
        if (entry) {
            store->SetInt64(u"downloadDate", TimeManager::GetDeviceTimeSeconds(), entry);
            store->SetString(u"url", mUrl.c_str(), entry);
            // The size recorded is the number of bytes received, not the expected size.
            store->SetInt(u"size", static_cast<int32_t>(mResponse.size()), entry);
        }
        DownloadedFilesRecord::Save();
        if (mCompletionPayload) SendGameMessage(kMessageImageReady, mCompletionPayload);
        return;
    }
    CopyFallback();
    if (entry) {
        store->SetInt(u"downloadDate", 0, entry);
        store->SetString(u"url", "", entry);
        store->SetString(u"hash", "", entry);
    }
    DownloadedFilesRecord::Save();
}

// Leaves the record entry untouched, unlike an answer with another status.
void RivoriDynamicImageRequest::OnFailure(int32_t status) {
    (void)status;
    CopyFallback();
}

} // namespace Zazi::RivoriApp
