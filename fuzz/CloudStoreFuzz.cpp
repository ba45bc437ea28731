// The cloud key-value store's file: another writer (a sync client, a second copy of the game, a
// damaged disk) may leave anything in it. Read at start-up and after every outside change.
#include "fuzz/FuzzSupport.h"

#include "server/CloudSaveIOS.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Zazi::RivoriApp::CloudSave;
    static const std::string path = [] {
        FuzzSupport::UseScratchHome();
        return CloudKeyValueStore().GetPath();
    }();
    if (path.empty()) return 0;
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    CloudSaveIOS cloud;
    const CloudData stored = cloud.initialize();
    (void)stored;
    // The same bytes again as another writer's change, seen by the watching store.
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        out << ' ';
    }
    cloud.iCloudValueChanged();
    cloud.finalize();
    return 0;
}
