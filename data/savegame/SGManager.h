#pragma once
// Owns the save-game field tree of the running game: loads it once at start-up from the save
// files in the documents folder (the primary, base name + "1", else the secondary, base name
// + "2"), checks the header words, and brings an old tree up to the current format with the
// registered updaters, keeping a copy of the converted file (base name + ".vubk"); and writes it
// back to the primary file when the application asks (a game left in play is kept that way
// across a restart). One instance, main thread only.
#include "runtime/kelvstl/allocator.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>
#include <vector>

namespace Zazi::SGSystem {

class SGFieldGroup;
class SGFormatUpdater;
class SGJsonFileStream;

class SGManager {
public:
    SGManager();
    // Clears the instance pointer; the tree and the stream go with Shutdown.
    ~SGManager();

    SGManager(const SGManager&) = delete;
    SGManager& operator=(const SGManager&) = delete;

    // The live instance, or null.
    static SGManager* GetInstance();

    // The base path becomes the documents folder followed by fileName. False, leaving the base
    // path empty (so Load finds nothing to read and refuses), when there is no documents folder.
    bool Init(const char16_t* fileName, int16_t formatVersion, int16_t formatRevision, int16_t formatTag);
    // Not owned; the first registered updater of a version is the one used.
    void AddUpdater(SGFormatUpdater* updater);

    // 1 when the tree ends at the current format version or newer, 0 otherwise (GetRoot may
    // then be null). A tree left by an earlier Load is released first.
    int32_t Load(const char16_t* rootName, bool useSecondary);
    SGFieldGroup* GetRoot() const { return mRoot; }
    // Writes the tree to the primary file with the format words of Init, through a temporary
    // file that takes the old one's place only once complete (a failed write leaves the old
    // file). False, with a log line, when there is no tree or base path or the write failed.
    bool Save();
    // Releases the tree and the stream; returns 1.
    int32_t Shutdown();

    const kelvstl::string16& GetPath() const { return mPath; }

private:
    // The updater steps from the version the file gave (-1 for an unreadable file).
    int32_t RunUpdaters(int32_t version, bool backups);
    void ReleaseStream();
    bool SecondaryExists() const;

    SGJsonFileStream* mStream = nullptr;
    SGFieldGroup* mRoot = nullptr;
    kelvstl::string16 mPath;
    int16_t mFormatVersion = -1;
    int16_t mFormatRevision = -1;
    int16_t mFormatTag = 0;
    std::vector<SGFormatUpdater*, kelvstl::allocator<SGFormatUpdater*>> mUpdaters;
};

} // namespace Zazi::SGSystem
