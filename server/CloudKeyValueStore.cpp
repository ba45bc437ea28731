#include "server/CloudKeyValueStore.h"

#include "data/io/AppFolders.h"
#include "data/io/AtomicFile.h"
#include "runtime/kelvstl/string.h"

#include <json/json.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Zazi::RivoriApp::CloudSave {

namespace {

std::optional<bool> gAvailabilityOverride;

// The store is small; a file past this size is no store of ours.
constexpr std::streamsize kMaxFileBytes = 1 << 20;

std::string DocumentsFolder() {
    kelvstl::string folder;
    if (!IO::GetDocumentsFolderPath(folder)) return {};
    std::string path(folder.c_str());
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    // Read as it comes rather than into a block of the largest size: the store is read at every
    // poll, and is a few hundred bytes. Past the largest size is enough to tell it is too large.
    std::string text;
    char chunk[16 * 1024];
    while (text.size() <= static_cast<size_t>(kMaxFileBytes)) {
        in.read(chunk, sizeof(chunk));
        text.append(chunk, static_cast<size_t>(in.gcount()));
        if (!in) break;
    }
    return text;
}

} // namespace

CloudKeyValueStore::CloudKeyValueStore() {
    std::string folder = DocumentsFolder();
    // A named folder that is no folder keeps the file on this computer, and says so.
    if (const char* synced = std::getenv(kFolderVariable); synced && *synced) {
        std::error_code error;
        if (std::filesystem::is_directory(synced, error)) {
            folder = synced;
            if (folder.back() != '/') folder += '/';
            mRemote = true;
        }
    }
    if (!folder.empty()) mPath = folder + kFileName;
    Load(mValues);
}

CloudKeyValueStore::~CloudKeyValueStore() { StopWatching(); }

void CloudKeyValueStore::SetAvailabilityOverride(std::optional<bool> available) { gAvailabilityOverride = available; }

bool CloudKeyValueStore::IsAvailable() const {
    if (gAvailabilityOverride) return *gAvailabilityOverride;
    if (mPath.empty()) return false;
    const std::string folder = mPath.substr(0, mPath.rfind('/'));
    return access(folder.c_str(), W_OK | X_OK) == 0;
}

bool CloudKeyValueStore::Load(std::map<std::string, std::string>& into) const {
    into.clear();
    if (mPath.empty()) return false;
    const std::string text = ReadText(mPath);
    const_cast<CloudKeyValueStore*>(this)->mLastSeenText = text;
    if (text.empty()) return false;
    if (text.size() > static_cast<size_t>(kMaxFileBytes)) {
        std::fprintf(stderr, "cloud store: %s is too large to be a store; it is ignored\n", mPath.c_str());
        return false;
    }
    ::Json::Value root;
    ::Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream in(text);
    if (!::Json::parseFromStream(builder, in, &root, &errors) || !root.isObject()) {
        std::fprintf(stderr, "cloud store: %s is no JSON object; it reads as empty\n", mPath.c_str());
        return false;
    }
    ::Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    for (const std::string& key : root.getMemberNames()) into[key] = ::Json::writeString(writer, root[key]);
    return true;
}

std::optional<std::string> CloudKeyValueStore::Get(const std::string& key) const {
    const auto found = mValues.find(key);
    if (found == mValues.end()) return std::nullopt;
    return found->second;
}

void CloudKeyValueStore::Set(const std::string& key, const std::string& jsonValue) { mValues[key] = jsonValue; }

void CloudKeyValueStore::Remove(const std::string& key) { mValues.erase(key); }

std::vector<std::string> CloudKeyValueStore::GetKeys() const {
    std::vector<std::string> keys;
    for (const auto& [key, value] : mValues) keys.push_back(key);
    return keys;
}

bool CloudKeyValueStore::Synchronize() {
    if (mPath.empty()) return false;
    ::Json::Value root(::Json::objectValue);
    ::Json::CharReaderBuilder builder;
    for (const auto& [key, text] : mValues) {
        ::Json::Value value;
        std::string errors;
        std::istringstream in(text);
        if (::Json::parseFromStream(builder, in, &value, &errors)) root[key] = value;
    }
    ::Json::StreamWriterBuilder writer;
    writer["indentation"] = "  ";
    const std::string out = ::Json::writeString(writer, root) + "\n";
    IO::AtomicFile file;
    // Only the user may read the identity it holds: the mode is set before a byte is written.
    if (!file.BeginPrivate(mPath.c_str()) ||
        !file.Write(out.data(), static_cast<uint32_t>(out.size())) || !file.Commit()) {
        std::fprintf(stderr, "cloud store: %s could not be written\n", mPath.c_str());
        return false;
    }
    mLastSeenText = out;
    return true;
}

bool CloudKeyValueStore::StartWatching() {
    if (mWatch >= 0) return true;
    if (mPath.empty()) return false;
    mWatch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (mWatch < 0) return false;
    // The folder, not the file: an atomic replacement gives the file a new inode.
    const std::string folder = mPath.substr(0, mPath.rfind('/'));
    mWatchDescriptor = inotify_add_watch(mWatch, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO | IN_DELETE | IN_CREATE);
    if (mWatchDescriptor < 0) {
        StopWatching();
        return false;
    }
    return true;
}

void CloudKeyValueStore::StopWatching() {
    if (mWatch >= 0) close(mWatch);
    mWatch = -1;
    mWatchDescriptor = -1;
}

std::vector<std::string> CloudKeyValueStore::PollExternalChanges() {
    std::vector<std::string> changed;
    if (mWatch < 0) return changed;
    bool touched = false;
    alignas(inotify_event) char buffer[4096];
    for (int reads = 0; reads < 64; ++reads) {
        const ssize_t got = read(mWatch, buffer, sizeof buffer);
        if (got <= 0) break;
        for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0 && std::string(event->name) == kFileName) touched = true;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    if (!touched) return changed;
    // Our own synchronisation shows up here too: only a file that differs from what we last
    // wrote or read is another writer's.
    if (ReadText(mPath) == mLastSeenText) return changed;
    std::map<std::string, std::string> now;
    Load(now);
    for (const auto& [key, value] : now) {
        const auto old = mValues.find(key);
        if (old == mValues.end() || old->second != value) changed.push_back(key);
    }
    for (const auto& [key, value] : mValues) {
        if (!now.count(key)) changed.push_back(key);
    }
    mValues = std::move(now);
    return changed;
}

} // namespace Zazi::RivoriApp::CloudSave
