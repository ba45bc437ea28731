/*
 * Loads pairs of key and text from a FlatBuffers file into a hash map and answers lookups from it.
 * A load builds a new map aside and swaps it in at the end, and it also clears the record of
 * missing keys that lookUpText fills. The shared manager is made on demand by
 * currentLocalizationManager.
 */
#include "palo/readers/LocalizationManager.h"

#include "palo/readers/LocalizationFile_generated.h"
#include "palo/runtime/Configuration.h"
#include "palo/runtime/Data.h"
#include "palo/runtime/FileUtils.h"

#include <new>

namespace palostudio {

namespace {

ILocalizationManager* gCurrentManager = nullptr;
BinLocalizationManager* gDefaultManager = nullptr;

} // namespace

ILocalizationManager* currentLocalizationManager() {
    if (gCurrentManager) return gCurrentManager;
    // If this allocation fails, both pointers stay null and the next call tries again.
    if (!gDefaultManager) gDefaultManager = new (std::nothrow) BinLocalizationManager();
    gCurrentManager = gDefaultManager;
    return gCurrentManager;
}

size_t BinLocalizationManager::KeyHasher::operator()(const kelvstl::string& key) const {
    uint32_t hash = 2166136261u;
    for (const char c : key) {
        // Multiplying before the XOR is what makes this FNV-1 and not FNV-1a. The product wraps at
        // 32 bits on purpose, and the cast below keeps bytes above 127 from being sign-extended.
        hash *= 16777619u;
        hash ^= static_cast<uint8_t>(c);
    }
    return hash;
}

bool BinLocalizationManager::loadLanguageFile(const kelvstl::string& fileName) {
    const palo2d::Data data = palo2d::FileUtils::getInstance()->getDataFromFile(fileName);
    if (data.isNull()) return false;
    flatbuffers::Verifier verifier(data.getBytes(), static_cast<size_t>(data.getSize()));
    if (!localization::VerifyLocalizationFileTableBuffer(verifier)) return false;
    const auto* file = localization::GetLocalizationFileTable(data.getBytes());
    const auto* entries = file->entries();
    if (!entries || entries->size() == 0) return false;
    kelvstl::hash_map<kelvstl::string, kelvstl::string, KeyHasher> texts;
    for (const localization::LocalizationEntryTable* entry : *entries) {
        if (!entry || !entry->key() || entry->key()->size() == 0) continue;
        const kelvstl::string key(entry->key()->c_str(), entry->key()->size());
        // A repeated key keeps its last text. An entry without a value is stored as an empty text,
        // so a lookup returns that and not the key.
        texts[key] = entry->value() ? kelvstl::string(entry->value()->c_str(), entry->value()->size()) : kelvstl::string();
    }
    mTexts.swap(texts);
    mReported.clear();
    return true;
}

kelvstl::string BinLocalizationManager::lookUpText(const kelvstl::string& key) const {
    if (mTexts.empty()) return key;
    const auto found = mTexts.find(key);
    if (found != mTexts.end()) return found->second;
    if (!key.empty() && mReported.find(key) == mReported.end()) {
        // Marked before the reporter runs, so a reporter that looks up the same key does not set
        // off a second report.
        mReported[key] = true;
        if (mReporter) mReporter(key, mReporterContext);
        else palo2d::log("No localized text for \"%s\"", key.c_str());
    }
    return key;
}

void BinLocalizationManager::setMissingKeyReporter(MissingKeyReporter reporter, void* context) {
    mReporter = reporter;
    mReporterContext = context;
}

} // namespace palostudio
