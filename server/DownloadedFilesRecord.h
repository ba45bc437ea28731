#pragma once
// The record of the extra image files the game was told about or downloaded outside the asset
// index: the data-store container "DownloadedFiles", whose "files" array holds one object per
// name ("name", "md5hash", "size", "downloadDate", and after a download "url"; "hash" after a
// download that answered another status). Every writer finds an entry by name and updates it
// in place, so a name occurs once. Also the checks every server-named file and address passes
// before it reaches the disk or the network.
#include "runtime/kelvstl/string.h"

namespace Zazi::Json {
class JsonDomArray;
class JsonDomObject;
} // namespace Zazi::Json

namespace Zazi::RivoriApp::DownloadedFilesRecord {

constexpr const char16_t* kContainer = u"DownloadedFiles";
constexpr const char16_t* kFilesKey = u"DownloadedFiles.files";

// The record's array, or null when the container or its array is missing (no log).
Json::JsonDomArray* GetFiles();
// The entry of that name, or null.
Json::JsonDomObject* FindEntry(const char16_t* name);
// Writes the container (enciphered); false when it is missing or cannot be written.
bool Save();

// A name the server gives for a file of the writable data folder: letters, digits, '_', '.'
// and '-' only, not starting with a dot, at most 128 characters. Nothing else leaves or hides
// in the folder.
bool IsSafeFileName(const char* name);
// An address an image may be fetched from: https, with a host, without blanks or control
// characters, at most 2048 characters.
bool IsFetchableUrl(const char* url);
// A name of a file the game itself writes or keeps (the player record, the settings, the
// command queue, the cloud store, the download record and index, a download's temporary file),
// compared without regard to case: no download may carry one, whichever folder it lands in.
bool IsGameOwnFileName(const char* name);
// The host and port of an https address ("files.test:8443" of "https://files.test:8443/a"), or
// of a host setting without a scheme ("files.test:8443/api/"): the origin a request goes to.
kelvstl::string OriginOf(const char* urlOrHost);

} // namespace Zazi::RivoriApp::DownloadedFilesRecord
