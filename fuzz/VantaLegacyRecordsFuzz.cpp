// The legacy account records: files an older account layer left in the documents folder, read
// on upgrade, that a damaged disk or another program may have changed.
#include "fuzz/FuzzSupport.h"

#include "data/io/AppFolders.h"
#include "sdk/core/VantaBaseCore.h"
#include "sdk/core/VantaLegacyRecords.h"
#include "sdk/core/VantaLog.h"

#include <cstddef>
#include <cstdint>
#include <fstream>

namespace {
void QuietLegacyConsole(const char*, void*) {}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Zazi::Vanta;
    static const std::string path = [] {
        FuzzSupport::UseScratchHome();
        VantaLogImpl::setConsoleSink(&QuietLegacyConsole, nullptr);
        VantaBaseCore::getInstance();
        VantaBase::setupVanta();
        // The legacy files sit in the platform's documents folder itself.
        kelvstl::string folder;
        Zazi::IO::GetDocumentsFolderPath(folder);
        return std::string(folder.c_str()) + "/mtxprods";
    }();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    IPSPDataObjects::loadMtxUserInfo();
    if (std::optional<::Json::Value> document = IPSPDataObjects::loadLegacyDocument("mtxprods", false, nullptr)) {
        const ::Json::Value& first = document->isArray() && !document->empty() ? (*document)[0] : *document;
        SocialUser::decode(first);
        IdentityAvatarGallery::decode(first);
        if (std::optional<IPSPCacheEntry> entry = IPSPCacheEntry::decode(first)) entry->description();
        if (std::optional<GameInfo> game = GameInfo::decode(first)) game->encode();
    }
    return 0;
}
