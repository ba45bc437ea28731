/*
 * Reports name, version and hash of the local data files and installs the replacements an answer
 * carries. AddFile and Merge build the list, WriteJson sends it, and HandleResponse later checks
 * every answered file against that same list through MayReplace, so the list must stay with the
 * command until its answer is in. Each installed file gets a new hash entry in the settings store
 * and a message of its own; one closing message tells listeners whether the answer was accepted.
 */
#include "server/CheckFileVersionsCommand.h"

#include "data/json/JsonUtil.h"
#include "profile/player/PlayerRecordStore.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/Trace.h"
#include "server/CommandCodes.h"
#include "server/ServerText.h"

#include <cctype>
#include <strings.h>
#include <cstring>

namespace Zazi::RivoriApp::NARC {

namespace JsonUtil = Zazi::GameFoundation::JsonUtil;

namespace {

// The player's own records and the command layer's: never data files, whatever an answer says.
constexpr const char* kProtectedContainers[] = {"PlayerData", "DeviceSettings", "NarcSave", "LocalFileHash", "DownloadedDataFiles",
                                                "DownloadedFiles", "AnalyticsQueue"};

// Compares without regard to case and over the whole length: "Local" matches, "local1" fails on
// size. sizeof counts the closing NUL, hence the minus one.
bool IsLocalVersion(const kelvstl::string& version) {
    constexpr char kLocal[] = "local";
    if (version.size() != sizeof(kLocal) - 1) return false;
    for (size_t i = 0; i < version.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(version[i])) != kLocal[i]) return false;
    }
    return true;
}

// Cuts at the last dot only: "a.b.json" gives "a.b", and a name without a dot comes back whole.
kelvstl::string BaseName(const kelvstl::string& name) {
    const size_t dot = name.rfind('.');
    return dot == kelvstl::string::npos ? name : kelvstl::string(name.data(), dot);
}

bool IsPlainName(const kelvstl::string& name) {
    if (name.empty() || name.find('/') != kelvstl::string::npos || name.find('\\') != kelvstl::string::npos) return false;
    // name[0] may be read here because the line before has already turned away the empty name.
    if (name.find("..") != kelvstl::string::npos || name[0] == '.') return false;
    for (char c : name) {
        // The cast keeps UTF-8 bytes from 0x80 up out of this test; as signed chars they would be
        // negative and count as control characters.
        if (static_cast<unsigned char>(c) < 0x20) return false;
    }
    return true;
}

} // namespace

void CheckFileVersionsCommand::AddFile(const char* name, const char* version, const char* hash) {
    mFiles.push_back(File{kelvstl::string(name ? name : ""), kelvstl::string(version ? version : ""), kelvstl::string(hash ? hash : "")});
}

bool CheckFileVersionsCommand::Merge(CommandBase& other) {
    if (!IsSameCommand(other)) return false;
    auto* later = dynamic_cast<CheckFileVersionsCommand*>(&other);
    if (!later) return false;
    for (const File& file : later->mFiles) {
        bool held = false;
        // Scans the growing list, so a name that occurs twice in the later command is taken once,
        // and an entry held here wins over a later one with another version or hash.
        for (const File& mine : mFiles) held = held || mine.mName == file.mName;
        if (!held) mFiles.push_back(file);
    }
    return true;
}

kelvstl::string16 CheckFileVersionsCommand::DebugText() const {
    kelvstl::string text = GetName();
    for (const File& file : mFiles) {
        text += "\n    \"name\": \"" + file.mName + "\"\n    \"version\": \"" + file.mVersion + "\"\n    \"hash\": \"" + file.mHash + "\"";
    }
    ZAZI_TRACE(Zazi::Trace::kTraceKindTrace, "CheckFileVersionsCommand", 0, "%s", text.c_str());
    return WidenUtf8(text);
}

void CheckFileVersionsCommand::WriteJson(Json::JsonWriter& writer) {
    WriteEnvelopeStart(writer);
    JsonUtil::WriteBeginArray(writer, "files");
    for (const File& file : mFiles) {
        // Files of version "local" are not reported, and MayReplace refuses them by the same test;
        // the two must stay in step.
        if (IsLocalVersion(file.mVersion)) continue;
        JsonUtil::WriteBeginObject(writer);
        JsonUtil::WriteString(writer, "name", file.mName.c_str());
        JsonUtil::WriteString(writer, "version", file.mVersion.c_str());
        JsonUtil::WriteString(writer, "hash", file.mHash.c_str());
        JsonUtil::WriteEndObject(writer);
    }
    JsonUtil::WriteEndArray(writer);
    JsonUtil::WriteEndObject(writer);
}

bool CheckFileVersionsCommand::MayReplace(const kelvstl::string& name) const {
    if (!IsPlainName(name)) return false;
    const kelvstl::string base = BaseName(name);
    if (base.empty()) return false;
    for (const char* protectedName : kProtectedContainers) {
        // The sizes are compared first because strncasecmp stops at the base's length: without
        // that, "Play" would match "PlayerData". Ignoring case also refuses "playerdata.json".
        if (base.size() == std::strlen(protectedName) && strncasecmp(base.c_str(), protectedName, base.size()) == 0) return false;
    }
    for (const File& file : mFiles) {
        // Here the full name counts, extension and case included, exactly as AddFile received it.
        if (file.mName == name && !IsLocalVersion(file.mVersion)) return true;
    }
    return false;
}

void CheckFileVersionsCommand::HandleResponse(int32_t resultCode, Json::JsonDomNode* response) {
    const bool accepted = resultCode == kResultSuccess || resultCode == kResultWarning;
    if (accepted) {
        JsonSettingsStore* store = JsonSettingsStore::GetInstance();
        Json::JsonDomArray* files = JsonUtil::GetArrayMember(response, "files");
        const int32_t count = JsonUtil::GetArraySize(files);
        for (int32_t i = 0; i < count; ++i) {
            Json::JsonDomNode* file = JsonUtil::GetArrayElement(files, i);
            kelvstl::string name;
            kelvstl::string contents;
            kelvstl::string hash;
            JsonUtil::GetString(JsonUtil::GetMember(file, "name"), name);
            JsonUtil::GetString(JsonUtil::GetMember(file, "contents"), contents);
            JsonUtil::GetString(JsonUtil::GetMember(file, "hash"), hash);
            if (!MayReplace(name)) {
                ZAZI_TRACE(Zazi::Trace::kTraceKindTrace, "CheckFileVersionsCommand", 0, "Error: refused a data file the check did not report");
                // A refused or unreadable file is skipped alone; the rest of the answer is still
                // installed.
                continue;
            }
            const kelvstl::string base = BaseName(name);
            const kelvstl::string16 base16 = WidenUtf8(base);
            kelvstl::string16 text;
            if (!WidenUtf8(text, contents.data(), contents.size())) continue;
            mLastFile = base;
            if (!store->ReplaceContainerFromText(base16.c_str(), text.c_str())) continue;
            const kelvstl::string16 versionKey = base16 + u".Version";
            // Read after the replacement, so the version stored beside the hash is the one inside
            // the new contents, not the one that was reported.
            const kelvstl::string version = store->GetString(versionKey.c_str());
            store->SetLocalFileHash(base16.c_str(), hash.c_str(), version.c_str());
            // The text belongs to this round of the loop, so a receiver that needs the name later
            // must copy it.
            SendGameMessage(kMessageFileInstalled, const_cast<char*>(base.c_str()));
        }
        store->SaveContainer(u"LocalFileHash", false);
    }
    // The payload is the number itself carried in the pointer, not an address to read from.
    SendGameMessage(kMessageFilesChecked, reinterpret_cast<void*>(static_cast<intptr_t>(accepted ? 1 : 0)));
}

} // namespace Zazi::RivoriApp::NARC
