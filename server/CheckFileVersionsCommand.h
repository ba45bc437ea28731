#pragma once
// checkFileVersions: reports the version and hash of each local data file; the backend answers
// with new contents for the files that are out of date, which the command installs into the
// data store.
#include "runtime/kelvstl/string.h"
#include "server/CommandBase.h"

#include <cstdint>
#include <vector>

namespace Zazi::RivoriApp::NARC {

class CheckFileVersionsCommand : public CommandBase {
public:
    static constexpr int32_t kTypeId = 10000;
    // The installed file's base name (UTF-8 text), after each file.
    static constexpr uint32_t kMessageFileInstalled = 791;
    // 1 for SUCCESS or WARNING, else 0, after the answer.
    static constexpr uint32_t kMessageFilesChecked = 792;

    struct File {
        kelvstl::string mName;
        kelvstl::string mVersion;
        kelvstl::string mHash;
    };
    using FileList = std::vector<File, kelvstl::allocator<File>>;

    CheckFileVersionsCommand() : CommandBase(kTypeId) {}

    void AddFile(const char* name, const char* version, const char* hash);
    const FileList& GetFiles() const { return mFiles; }
    const kelvstl::string& GetLastFile() const { return mLastFile; }

    // Takes the later command's files whose names it does not hold yet.
    bool Merge(CommandBase& other) override;
    kelvstl::string16 DebugText() const override;
    void WriteJson(Json::JsonWriter& writer) override;
    bool KeepUntilDelivered() const override { return true; }
    bool IsPersistent() const override { return true; }
    // Installs the answer's files. Only a file this command reported may be replaced, under its
    // plain name, and never one of the player's own records: the answer cannot choose a path
    // or overwrite the player record, the settings or the saved queue.
    void HandleResponse(int32_t resultCode, Json::JsonDomNode* response) override;

    // Whether an answer may replace the data file of that name (with its extension).
    bool MayReplace(const kelvstl::string& name) const;

private:
    FileList mFiles;
    kelvstl::string mLastFile;
};

} // namespace Zazi::RivoriApp::NARC
