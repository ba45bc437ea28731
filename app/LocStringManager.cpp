/*
 * Keeps a table from string key to replacement text and consults it before the packed strings. The
 * table holds the texts of one language only, so HandleMessage rebuilds them through LoadOverrides
 * when the language changes as well as when the override file is replaced. The current language
 * must be set before Init: without one the language code is empty and each entry is stored as an
 * empty text until the next reload.
 */
#include "app/LocStringManager.h"

#include "app/LanguageConfig.h"
#include "app/TextFormatting.h"
#include "data/json/JsonUtil.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"

#include <cstring>

namespace Zazi::RivoriApp {

namespace {

constexpr uint32_t kFnvOffsetBasis = 2166136261u;
constexpr uint32_t kFnvPrime = 16777619u;

// Files write a line break as the two characters backslash and n.
kelvstl::string UnescapeLineBreaks(const kelvstl::string& text) {
    // The four characters A, backslash, n, B become three. A backslash at the very end or before
    // another character is copied as it is.
    kelvstl::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

size_t LocStringManager::KeyHash::operator()(const kelvstl::string& key) const {
    uint32_t hash = kFnvOffsetBasis;
    for (char c : key) {
        hash *= kFnvPrime;
        // The cast keeps bytes from 0x80 up from being sign-extended, which would flip the upper
        // 24 bits of the hash.
        hash ^= static_cast<uint8_t>(c);
    }
    return hash;
}

LocStringManager::~LocStringManager() { Shutdown(); }

void LocStringManager::Init() {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
        server->AddHandler(this, JsonSettingsStore::kMessageContainerReplaced);
        server->AddHandler(this, kMsgLanguageChanged);
    }
    // Loads at once, since the file may already be in the store and no message would then follow.
    LoadOverrides();
}

void LocStringManager::Shutdown() {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
        server->RemoveHandler(this, JsonSettingsStore::kMessageContainerReplaced);
        server->RemoveHandler(this, kMsgLanguageChanged);
    }
    mOverrides.clear();
}

kelvstl::string LocStringManager::GetString(const char* key) const {
    if (!key) return kelvstl::string();
    const auto found = mOverrides.find(kelvstl::string(key));
    // An entry wins even when its text is empty; the string tables are asked only for keys without
    // an entry.
    if (found != mOverrides.end()) return found->second;
    return GetLocalizedText(key);
}

bool LocStringManager::HandleMessage(unsigned int id, void* data) {
    if (id == kMsgLanguageChanged) {
        LoadOverrides();
        return true;
    }
    if (id == JsonSettingsStore::kMessageContainerReplaced) {
        const char* name = static_cast<const char*>(data);
        // The message comes for other containers too; only the override file concerns this table.
        if (!name || std::strcmp(name, kOverrideFileName) != 0) return false;
        LoadOverrides();
        return true;
    }
    return false;
}

void LocStringManager::LoadOverrides(const char* key) {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    Json::JsonDomArray* strings = key ? store->GetArray(key) : nullptr;
    // A missing array leaves the present table untouched.
    if (!strings) return;
    // The same for all elements: language index 5, for example, selects the member "ru" of each
    // text object.
    const kelvstl::string16 code = GetLanguageCodeForIndex(GetCurrentLanguageIndex());
    const int32_t count = GameFoundation::JsonUtil::GetArraySize(strings);
    for (int32_t i = 0; i < count; ++i) {
        Json::JsonDomObject* element = GameFoundation::JsonUtil::GetArrayObject(strings, i);
        if (!element) continue;
        kelvstl::string name;
        if (!store->TryGetString(u"key", name, element) || name.empty()) continue;
        Json::JsonDomNode* text = store->FindNode(u"text", element, true);
        if (!text) continue;
        kelvstl::string value;
        if (!code.empty() && store->TryGetString(code.c_str(), value, text))
            value = UnescapeLineBreaks(value);
        else
            value.clear();
        // Replaces the former language's text under the same key; of two elements with one key the
        // later wins.
        mOverrides[name] = value;
    }
}

} // namespace Zazi::RivoriApp
