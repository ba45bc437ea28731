/*
 * Reaches the downloaded-files record through the settings store and checks names and addresses
 * given by the server. No state is kept here: each lookup asks the store again, so a caller sees
 * the record as it is now. The checks work on the bytes alone, without touching disk or network,
 * and take null as a plain refusal.
 */
#include "server/DownloadedFilesRecord.h"

#include "data/json/JsonDomNode.h"
#include "profile/store/JsonSettingsStore.h"

#include <cstring>
#include <strings.h>

namespace Zazi::RivoriApp::DownloadedFilesRecord {

namespace {

constexpr size_t kMaxFileName = 128;
constexpr size_t kMaxUrl = 2048;

} // namespace

Json::JsonDomArray* GetFiles() { return JsonSettingsStore::GetInstance()->GetArray(kFilesKey, nullptr, true); }

Json::JsonDomObject* FindEntry(const char16_t* name) {
    Json::JsonDomArray* files = GetFiles();
    return files ? JsonSettingsStore::GetInstance()->FindArrayItemByString(files, u"name", name) : nullptr;
}

bool Save() {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    return store->FindContainer(kContainer) && store->SaveContainer(kContainer, true);
}

bool IsSafeFileName(const char* name) {
    // Refusing a leading dot rules out "." and ".." as well as hidden names; the loop below
    // refuses '/' and '\\', so "a/b.png" fails while "icon_1.png" passes.
    if (!name || !*name || *name == '.') return false;
    const size_t length = strlen(name);
    if (length > kMaxFileName) return false;
    for (size_t i = 0; i < length; ++i) {
        const char c = name[i];
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                           c == '.' || c == '-';
        if (!plain) return false;
    }
    return true;
}

bool IsFetchableUrl(const char* url) {
    static constexpr char kScheme[] = "https://";
    if (!url || strncmp(url, kScheme, sizeof kScheme - 1) != 0) return false;
    const size_t length = strlen(url);
    if (length > kMaxUrl) return false;
    const char* host = url + sizeof kScheme - 1;
    if (*host == 0 || *host == '/' || *host == ':' || *host == '@') return false;
    for (size_t i = 0; i < length; ++i) {
        // Unsigned, because bytes from 0x80 up would be negative in a signed char and would count
        // as blanks below.
        const unsigned char c = static_cast<unsigned char>(url[i]);
        if (c <= ' ' || c == 0x7f) return false;
    }
    return true;
}

bool IsGameOwnFileName(const char* name) {
    static constexpr const char* kOwnFiles[] = {
        "PlayerData.json",   "NarcSave.json",      "DeviceSettings.json", "cloud-kvs.json", "DownloadedDataFiles.json",
        "DownloadedFiles.json", "LocalFileHash.json", "LastGameStats.json", "FileNames.json", "notifications.json",
        "CrashReport.txt",   "AnalyticsQueue.json",
    };
    static constexpr char kPartSuffix[] = ".download";
    if (!name) return false;
    for (const char* own : kOwnFiles) {
        if (strcasecmp(name, own) == 0) return true;
    }
    const size_t length = strlen(name);
    // The length test comes first so that the pointer cannot fall before the start of the name.
    // The suffix has 9 characters, so "a.download" of 10 is compared from its second one.
    return length >= sizeof kPartSuffix - 1 && strcasecmp(name + length - (sizeof kPartSuffix - 1), kPartSuffix) == 0;
}

kelvstl::string OriginOf(const char* urlOrHost) {
    static constexpr char kScheme[] = "https://";
    if (!urlOrHost) return kelvstl::string();
    const char* start = strncmp(urlOrHost, kScheme, sizeof kScheme - 1) == 0 ? urlOrHost + sizeof kScheme - 1 : urlOrHost;
    const size_t length = strcspn(start, "/?#");
    kelvstl::string origin(start, length);
    for (char& c : origin) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return origin;
}

} // namespace Zazi::RivoriApp::DownloadedFilesRecord
