#pragma once
// Texts the backend replaces without a new build: the downloadable file "LocStringsOverride"
// holds, per string key, the text in each language. Lookups give the override for the current
// language and fall back to the packed string tables. Main thread only.
#include "runtime/IHandler.h"
#include "runtime/Singleton.h"
#include "runtime/kelvstl/containers.h"
#include "runtime/kelvstl/string.h"

#include <cstddef>
#include <cstdint>

namespace Zazi::RivoriApp {

class LocStringManager : public GameFoundation::Singleton<LocStringManager>, public Messaging::IHandler {
public:
    // In on the game server: a downloaded data file was replaced (payload: its container name
    // as a C string) and the player changed the language.
    static constexpr uint32_t kMsgLanguageChanged = 911;
    static constexpr const char* kOverrideFileName = "LocStringsOverride";

    // 32-bit FNV-1 over the key's bytes.
    struct KeyHash {
        size_t operator()(const kelvstl::string& key) const;
    };

    LocStringManager() = default;
    ~LocStringManager() override;
    LocStringManager(const LocStringManager&) = delete;
    LocStringManager& operator=(const LocStringManager&) = delete;

    // Subscribes to JsonSettingsStore::kMessageContainerReplaced and kMsgLanguageChanged, then
    // loads the overrides.
    void Init();
    // Unsubscribes and forgets every override.
    void Shutdown();
    // The override in the current language, else the string tables' text of the key.
    kelvstl::string GetString(const char* key) const;
    bool HandleMessage(unsigned int id, void* data) override;

    static constexpr const char* kOverrideKey = "LocStringsOverride.strings";
    // Fills the table from the data-store array at the key: adds or replaces, never removes, so
    // a key dropped from the file keeps its last text.
    void LoadOverrides(const char* key = kOverrideKey);
    size_t GetOverrideCount() const { return mOverrides.size(); }

private:
    kelvstl::hash_map<kelvstl::string, kelvstl::string, KeyHash> mOverrides;
};

} // namespace Zazi::RivoriApp
