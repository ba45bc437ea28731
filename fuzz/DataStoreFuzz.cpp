// A data-store container file (plain or encrypted JSON) read from the Documents folder, then
// walked with dotted keys the way the game reads settings.
#include "data/json/JsonDomNode.h"
#include "fuzz/FuzzSupport.h"
#include "profile/store/JsonSettingsStore.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    FuzzSupport::UseScratchHome();
    const std::string path = FuzzSupport::WriteScratchFile("PlayerData.json", data, size);
    const std::u16string widePath = FuzzSupport::Wide(path);
    JsonSettingsStore store;
    JsonSettingsStore::Container* container = store.ReadContainerFile(widePath.c_str(), u"PlayerData", true);
    if (!container) return 0;
    store.AddContainer(container);
    store.GetIntTruncating(u"PlayerData.LevelData.CurrentXp");
    store.GetDouble(u"PlayerData.Settings.Volume");
    store.GetString(u"PlayerData.Name");
    store.GetWideString(u"PlayerData.Settings.Name");
    store.GetArray(u"PlayerData.Items", nullptr, true);
    store.SetInt(u"PlayerData.LevelData.CurrentXp", 5);
    return 0;
}
