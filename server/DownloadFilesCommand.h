#pragma once
// The game server asks for extra files (images the screens show) with a "getResourceUri" entry
// in a batch answer: each listed file within the size limit is downloaded by the network image
// loader and announced in the downloaded-files record. Its own request carries only the files
// that merging gathered.
#include "server/CommandBase.h"

#include <vector>

namespace Zazi::RivoriApp::NARC {

class DownloadFilesCommand : public CommandBase {
public:
    static constexpr int32_t kTypeId = 10020;
    static constexpr uint32_t kMessageHandled = 799;

    struct File {
        kelvstl::string16 mName;
        kelvstl::string16 mValue;
    };

    DownloadFilesCommand() : CommandBase(kTypeId) {}

    // Appends the file unless one of that name is held already.
    void AddFile(const char16_t* name, const char16_t* value);
    const std::vector<File>& GetFiles() const { return mFiles; }

    bool KeepUntilDelivered() const override { return true; }
    bool IsPersistent() const override { return false; }
    bool IsMergeable() const override { return true; }
    // Gathers the newer command's files whose names are new; the waiting ones keep their values.
    bool Merge(CommandBase& other) override;
    void ReadFromStore(Json::JsonDomNode* node) override { (void)node; }
    void WriteJson(Json::JsonWriter& writer) override;
    kelvstl::string16 DebugText() const override;
    // OK: starts the downloads and announces the files, then 799 with 1; otherwise 799 with 0.
    // A file whose name is not a plain file name or whose address is not https is passed over.
    void HandleResponse(int32_t resultCode, Json::JsonDomNode* response) override;

private:
    std::vector<File> mFiles;
};

} // namespace Zazi::RivoriApp::NARC
