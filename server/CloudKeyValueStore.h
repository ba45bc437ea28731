#pragma once
// The platform's cloud key-value store, as this system has it: a JSON object of text values in
// the documents folder ("cloud-kvs.json", readable and writable by the user only), replaced
// whole at every synchronisation, so that a crash or a second writer leaves the old object or
// the new one. Another process's change to the file (a sync client, a second copy of the game)
// is seen through inotify when the owner polls, with the keys whose values changed.
//
// Without more, the file lies in the documents folder beside the player record: nothing leaves
// this computer, and the screens say so. An operator who keeps the file in a folder that a sync
// client shares with the player's other computers names that folder (kFolderVariable): only
// then is the store a remote one, and only then do the screens speak of a cloud.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Zazi::RivoriApp::CloudSave {

class CloudKeyValueStore {
public:
    static constexpr const char* kFileName = "cloud-kvs.json";
    // The synchronised folder the file is kept in instead of the documents folder.
    static constexpr const char* kFolderVariable = "VUDUDA_CLOUD_FOLDER";

    CloudKeyValueStore();
    ~CloudKeyValueStore();
    CloudKeyValueStore(const CloudKeyValueStore&) = delete;
    CloudKeyValueStore& operator=(const CloudKeyValueStore&) = delete;

    // Whether the store can be used: the documents folder exists and takes files. A test or a
    // setting may say otherwise (SetAvailabilityOverride).
    bool IsAvailable() const;
    static void SetAvailabilityOverride(std::optional<bool> available);
    // The file is kept in the synchronised folder the operator named, not only on this computer.
    bool IsRemote() const { return mRemote; }

    // Values of the dictionary members are kept as JSON text, so a member holding an object
    // comes back as that object's text.
    std::optional<std::string> Get(const std::string& key) const;
    void Set(const std::string& key, const std::string& jsonValue);
    void Remove(const std::string& key);
    std::vector<std::string> GetKeys() const;
    // Writes the object out (mode 0600, atomically); false, with the file unchanged, on failure.
    bool Synchronize();

    // Starts or stops watching the file for other writers' changes.
    bool StartWatching();
    void StopWatching();
    // The keys whose values another writer changed since the last poll (added, changed or
    // removed); the store holds the new values. Empty when nothing changed.
    std::vector<std::string> PollExternalChanges();

    const std::string& GetPath() const { return mPath; }

private:
    bool Load(std::map<std::string, std::string>& into) const;

    std::string mPath;
    bool mRemote = false;
    std::map<std::string, std::string> mValues;
    int mWatch = -1;
    int mWatchDescriptor = -1;
    // The file's state after our own last write or read, so that our own write is no change.
    std::string mLastSeenText;
};

} // namespace Zazi::RivoriApp::CloudSave
