// The player record read back from its save (Documents/PlayerData.json, plain or encrypted) as
// the game loads it at start: every balance is within its range afterwards.
#include "fuzz/FuzzSupport.h"
#include "fuzz/PlayerRecordFuzzCheck.h"
#include "data/io/AppFolders.h"
#include "profile/leveling/LevelingManager.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    FuzzSupport::UseScratchHomeAndMessageServer();
    using namespace Zazi::RivoriApp;
    kelvstl::string folder;
    if (!Zazi::IO::GetDocumentsFolderPath(folder)) return 0;
    const std::filesystem::path documents(folder.c_str());
    std::filesystem::create_directories(documents);
    for (const char* stale : {"PlayerData.json.previous"}) std::filesystem::remove(documents / stale);
    std::ofstream(documents / "PlayerData.json", std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    store->AddContainer(new JsonSettingsStore::Container(u"{}", u"GameplayCoefficients"));
    store->AddContainer(new JsonSettingsStore::Container(u"{}", u"DeviceSettings"));
    UserProfile::GetInstance()->LoadPlayerContainers();
    PlayerRecordFuzzCheck::BalancesInRange(store);
    UserProfile::DestroyInstance();
    Profile::LevelingManager::DestroyInstance();
    JsonSettingsStore::DestroyInstance();
    // What the load set aside stays out of the next input's way.
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(documents, ignored)) std::filesystem::remove_all(entry.path(), ignored);
    return 0;
}
