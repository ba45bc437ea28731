#pragma once
// A process-wide data store holding helper definitions and coefficients made for a test, and
// the managers that read them. The helper manager keeps pointers into the store's nodes, so the
// scope takes the managers down before the store.
#include "profile/leveling/LevelingManager.h"
#include "profile/store/JsonSettingsStore.h"
#include "game/powerups/FervoHelperManager.h"

#include <string>

namespace TestSupport {

// ASCII text only, which is all the tests write.
inline std::u16string WidenAscii(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// One "helper.helpers" entry for a power-up; extra holds more members, each followed by a comma.
inline std::string PowerUpEntry(int uId, int typeId, int frequency, int maxInMatrix, int active = 1,
                                const std::string& extra = "") {
    return "{" + extra + "\"uId\": " + std::to_string(uId) + ", \"active\": " + std::to_string(active) +
           ", \"type\": 0, \"typeId\": " + std::to_string(typeId) + ", \"frequency\": " + std::to_string(frequency) +
           ", \"maxInMatrix\": " + std::to_string(maxInMatrix) + "}";
}

class HelperStoreScope {
public:
    HelperStoreScope() { Reset(); }
    ~HelperStoreScope() { Reset(); }
    HelperStoreScope(const HelperStoreScope&) = delete;
    HelperStoreScope& operator=(const HelperStoreScope&) = delete;

    static JsonSettingsStore* Store() { return JsonSettingsStore::GetInstance(); }

    // Adds or replaces the container.
    static void SetContainer(const char16_t* name, const std::string& json) {
        Store()->AddContainer(new JsonSettingsStore::Container(WidenAscii(json).c_str(), name));
    }

    // Replaces "helper.helpers" with the entries (a comma-separated list of objects) and has the
    // helper manager read them: a fresh manager, so earlier tests leave nothing behind.
    static Zazi::RivoriApp::FervoHelperManager* SetHelpers(const std::string& entries) {
        Zazi::RivoriApp::FervoHelperManager::DestroyInstance();
        SetContainer(u"helper", "{\"helpers\": [" + entries + "]}");
        return Zazi::RivoriApp::FervoHelperManager::GetInstance();
    }

    static void SetPowerUpBagSize(int size) {
        SetContainer(u"CoreMechanicsCoefficients", "{\"PowerUpBagSize\": " + std::to_string(size) + "}");
    }

private:
    static void Reset() {
        Zazi::RivoriApp::FervoHelperManager::DestroyInstance();
        Zazi::RivoriApp::Profile::LevelingManager::DestroyInstance();
        Zazi::RivoriApp::FervoHelperManager::SetNorthAmericaBuild(true);
        JsonSettingsStore::DestroyInstance();
    }
};

} // namespace TestSupport
