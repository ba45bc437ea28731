#pragma once
// The one object through which the game loads a language and asks for the texts of string ids.
// The string tables and the enum file come from the packed string file "strings.db" through the
// resource manager. Main thread only.
#include "data/strings/FontInfo.h"
#include "runtime/Singleton.h"
#include "runtime/kelvstl/allocator.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>
#include <vector>

namespace Zazi::ResourceMan {
class Database;
class Manager;
struct ResourceKey;
} // namespace Zazi::ResourceMan

namespace Zazi::StringPackager {

class StringEnumResource;
class StringTableResource;

// Resource types and group of the files in the packed string file.
constexpr uint32_t kStringTableType = 0x0ABCDEF1u;
constexpr uint32_t kStringEnumType = 0x0ABCDEF2u;
constexpr uint32_t kStringGroup = 0x0ABCDEF3u;

constexpr const char* kStringDatabaseName = "strings.db";
constexpr const char16_t* kStringEnumFileName = u"StringEnums.xml";

// What GetLanguage answers while no language is loaded.
constexpr uint32_t kNoLanguage = 0xFFFFFFFFu;

class StringManager : public StdC::Singleton<StringManager, 0> {
public:
    // mCurrentIndex while no language is loaded.
    static constexpr int32_t kNoCurrentIndex = 31;

    using EnumList = std::vector<StringEnumResource*, kelvstl::allocator<StringEnumResource*>>;
    using TableList = std::vector<StringTableResource*, kelvstl::allocator<StringTableResource*>>;
    using LanguageList = std::vector<uint32_t, kelvstl::allocator<uint32_t>>;

    StringManager();
    // Releases whatever tables are still held.
    virtual ~StringManager();
    StringManager(const StringManager&) = delete;
    StringManager& operator=(const StringManager&) = delete;

    // Makes the language current with the table and enum resources under the two keys. A
    // language that is already current is left as it is. A null database lets the resource
    // manager search its databases. False, with a log line, when either resource cannot be had;
    // no language is current then and every id answers with itself.
    bool Load(uint32_t languageId, ResourceMan::Manager* manager, ResourceMan::Database* database,
              const ResourceMan::ResourceKey& tableKey, const ResourceMan::ResourceKey& enumKey);
    // Load with the table named by its file name and the game's enum file, both looked for in
    // the string group of every database. False when a name does not parse or Load fails.
    bool LoadTableFile(uint32_t languageId, ResourceMan::Manager* manager, const char16_t* tableFile);
    // The second half of Load: requests the enum resource and keeps it.
    bool LoadEnums(ResourceMan::Manager* manager, ResourceMan::Database* database,
                   const ResourceMan::ResourceKey& enumKey);
    // Releases every table and enum resource; no language is current afterwards.
    void ClearTables();

    // The text of the id in the current language. The id itself when no language is loaded,
    // when the enum file does not know it (or maps it to -1), or when its index lies outside
    // the table.
    kelvstl::string GetString(kelvstl::string id) const;
    // Whether GetString finds a text of its own for the id in the current language.
    bool HasString(const kelvstl::string& id) const;
    // GetString converted to UTF-16, up to the first invalid UTF-8 sequence.
    kelvstl::string16 GetStringWide(const kelvstl::string& id) const;
    // kNoLanguage while none is loaded.
    uint32_t GetLanguage() const;

    static bool IsValidLanguage(uint32_t languageId);
    // The font of the language; an id outside the table gets the font of id 0.
    static const FontInfo* GetFontInfo(uint32_t languageId);
    // The string file of the language inside the packed string file, or null for an id that
    // has none.
    static const char16_t* GetStringFileName(uint32_t languageId);

    // Set by the caller around a reload after downloaded content, so that Load reads the
    // files again instead of taking them from the caches.
    void SetReloading(bool reloading) { mbReloading = reloading; }
    bool IsReloading() const { return mbReloading; }

    int32_t GetCurrentIndex() const { return mCurrentIndex; }
    const EnumList& GetEnumResources() const { return mEnumResources; }
    const TableList& GetTableResources() const { return mTableResources; }
    const LanguageList& GetLanguages() const { return mLanguages; }

private:
    // Drops the cache holding the key from the manager, so the next request reads it afresh.
    static void DropCacheFor(ResourceMan::Manager* manager, const ResourceMan::ResourceKey& key);

    // Each holds one reference per entry.
    EnumList mEnumResources;
    TableList mTableResources;
    LanguageList mLanguages;
    int32_t mCurrentIndex = kNoCurrentIndex;
    bool mbReloading = false;
};

} // namespace Zazi::StringPackager
