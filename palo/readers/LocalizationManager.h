#pragma once
// The manager that localized texts of scene files pass through: a map from key to the text of one
// language, loaded from a localization file that the asset pipeline writes per language. Until a
// file is loaded every key comes back unchanged, and the text widgets' string tables translate it.
#include "runtime/kelvstl/containers.h"

#include <cstddef>

namespace palostudio {

class ILocalizationManager {
public:
    virtual ~ILocalizationManager() = default;
    // True when the file was read and held at least one entry.
    virtual bool loadLanguageFile(const kelvstl::string& fileName) = 0;
    // The text of the key, or the key itself when the manager knows no text for it.
    virtual kelvstl::string lookUpText(const kelvstl::string& key) const = 0;
};

class BinLocalizationManager : public ILocalizationManager {
public:
    // Told of each key that a loaded language lacks, once per key.
    using MissingKeyReporter = void (*)(const kelvstl::string& key, void* context);

    BinLocalizationManager() = default;
    ~BinLocalizationManager() override = default;

    // The map is replaced only by a file that reads whole: a missing, damaged or empty file leaves
    // the texts loaded before in place.
    bool loadLanguageFile(const kelvstl::string& fileName) override;
    kelvstl::string lookUpText(const kelvstl::string& key) const override;

    size_t size() const { return mTexts.size(); }
    // Null restores the default, which writes the key to the log.
    void setMissingKeyReporter(MissingKeyReporter reporter, void* context);

private:
    // 32-bit FNV-1 over the key's bytes.
    struct KeyHasher {
        size_t operator()(const kelvstl::string& key) const;
    };

    kelvstl::hash_map<kelvstl::string, kelvstl::string, KeyHasher> mTexts;
    mutable kelvstl::hash_map<kelvstl::string, bool, KeyHasher> mReported;
    MissingKeyReporter mReporter = nullptr;
    void* mReporterContext = nullptr;
};

// The manager in use: the default binary manager, made at the first request and never released.
ILocalizationManager* currentLocalizationManager();

} // namespace palostudio
