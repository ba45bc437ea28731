// A downloaded profile-picture catalogue or version file (the first byte picks which) read the
// way the game reads them: pictures with their unlock requirements, and the published versions.
#include "fuzz/FuzzSupport.h"
#include "profile/player/ProfilePicManager.h"
#include "profile/player/Requirement.h"
#include "profile/player/VersionManager.h"
#include "profile/store/JsonSettingsStore.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The first byte is used up as the selector, so an empty input is turned away, while an input of
// one byte still gives an empty file to read.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 18)) return 0;
    FuzzSupport::UseScratchHome();
    // An even byte such as 4 picks "ProfilePics" and an odd one such as 7 picks "Version". The
    // name serves both as the file name and as the container name.
    const std::string name = data[0] % 2 == 0 ? "ProfilePics" : "Version";
    const std::string path = FuzzSupport::WriteScratchFile(name + ".json", data + 1, size - 1);
    const std::u16string widePath = FuzzSupport::Wide(path);
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    JsonSettingsStore::Container* container =
        store->ReadContainerFile(widePath.c_str(), FuzzSupport::Wide(name).c_str(), true);
    if (container) store->AddContainer(container);

    using Zazi::RivoriApp::ProfilePicManager;
    ProfilePicManager* pictures = ProfilePicManager::GetInstance();
    pictures->Load();
    // The second Load runs on a manager that has already loaded once, so loading over existing
    // entries is exercised too.
    pictures->Load();
    for (int32_t i = 0; i < pictures->GetCount(); ++i) {
        const Zazi::RivoriApp::ProfilePic* picture = pictures->GetAt(static_cast<unsigned>(i));
        // The index doubles as the value compared, so each requirement meets a different small
        // number.
        for (int32_t r = 0; r < picture->mRequirements.GetCount(); ++r) picture->mRequirements.GetAt(r)->Compare(r);
    }
    pictures->FindById(0);
    ProfilePicManager::DestroyInstance();

    using Zazi::RivoriApp::VersionManager;
    VersionManager* versions = VersionManager::GetInstance();
    versions->ReadVersions();
    versions->IsUpdateRequired();
    versions->GetUpdateLink();
    VersionManager::DestroyInstance();
    // These singletons outlive the call unless destroyed, and would carry one input's data into
    // the next.
    JsonSettingsStore::DestroyInstance();
    return 0;
}
