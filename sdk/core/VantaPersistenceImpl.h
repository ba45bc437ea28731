#pragma once
// One named set of key/value entries of an SDK component (or of the application) in one storage
// location: a file of the documents, caches or temporary folder, or one item of the secret store.
// A store writes itself half a second after the last change (on the main thread's timers), or at
// once when asked to synchronize; a value whose stored form is unchanged schedules nothing.
//
// Archive: a JSON object with "version" 101, "ecryption", "backUp" and either "content" (the
// entries: key to the compact JSON text of a one-element array holding the value) or, with
// encryption on, "*content" (Base64 of the encryptor's output over the entries' JSON text).
#include "sdk/core/VantaLog.h"

#include <json/value.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Zazi::Vanta {

class VantaEncryptor;

enum VantaPersistenceStorage : int32_t {
    kVantaStorageDocument = 0,
    kVantaStorageCache = 1,
    kVantaStorageTemp = 2,
    kVantaStorageKeychain = 3,
};

enum VantaPersistenceMergePolicy : int32_t {
    kVantaMergeReplace = 0,
    kVantaMergeOtherWins = 1,
    kVantaMergeThisWins = 2,
};

constexpr int32_t kVantaPersistenceVersion = 101;

// What component code sees of a store. A null value stands for "none".
class VantaPersistence {
public:
    virtual ~VantaPersistence() = default;
    // Stores, replaces or (a null value) removes one entry.
    virtual void setValue(const ::Json::Value& value, const std::string& key) = 0;
    // A fresh copy of the stored value; null when there is none.
    virtual ::Json::Value getValue(const std::string& key) = 0;
    // The stored value when it is a string; else null.
    virtual ::Json::Value getStringValue(const std::string& key) = 0;
    // Alternating values and keys; the walk ends at the first null or at the first key that is
    // not a non-empty string, keeping the pairs before it.
    virtual void addEntries(const std::vector<::Json::Value>& valuesAndKeys) = 0;
    virtual void addEntriesFromDictionary(const ::Json::Value& entries) = 0;
    // Removes every entry and the stored archive.
    virtual void clean() = 0;
    // Writes the archive now if anything changed.
    virtual void synchronize() = 0;
    virtual const std::string& identifier() const = 0;
    virtual int32_t storage() const = 0;
    virtual bool encryption() const = 0;
    virtual void setEncryption(bool encryption) = 0;
    virtual bool backUp() const = 0;
    virtual void setBackUp(bool backUp) = 0;
};

class VantaPersistenceImpl final : public VantaPersistence,
                                   public VantaLogSource,
                                   public std::enable_shared_from_this<VantaPersistenceImpl> {
public:
    static constexpr double kSynchronizeDelay = 0.5;  // seconds after the last change

    // An empty store; it reads nothing from storage.
    VantaPersistenceImpl(std::string identifier, int32_t storage, std::shared_ptr<VantaEncryptor> encryptor,
                         std::string accessGroup);
    // A store under another identifier holding a copy of the other's entries and settings,
    // marked changed.
    static std::shared_ptr<VantaPersistenceImpl> initWithPersistence(const VantaPersistenceImpl& other, std::string identifier);
    ~VantaPersistenceImpl() override;
    VantaPersistenceImpl(const VantaPersistenceImpl&) = delete;
    VantaPersistenceImpl& operator=(const VantaPersistenceImpl&) = delete;

    const char* getLogSourceTitle() const override { return "Persistence"; }

    void setValue(const ::Json::Value& value, const std::string& key) override;
    ::Json::Value getValue(const std::string& key) override;
    ::Json::Value getStringValue(const std::string& key) override;
    void addEntries(const std::vector<::Json::Value>& valuesAndKeys) override;
    void addEntriesFromDictionary(const ::Json::Value& entries) override;
    void clean() override;
    void synchronize() override;
    const std::string& identifier() const override { return m_identifier; }
    int32_t storage() const override { return m_storage; }
    bool encryption() const override;
    void setEncryption(bool encryption) override;
    bool backUp() const override;
    void setBackUp(bool backUp) override;

    // Loads the archive (an empty store when there is none or it cannot be read).
    void restore();
    void merge(const VantaPersistenceImpl& other, int32_t policy);
    bool isChanged() const;

    // The archive file of a file store; nothing for the secret store, another storage, or an
    // identifier that is not a plain file name.
    static std::optional<std::string> getPersistencePath(const std::string& identifier, int32_t storage);
    static bool existsWithIdentifier(const std::string& identifier, int32_t storage, const std::string& accessGroup);

private:
    using Entries = std::map<std::string, std::string>;

    void putLocked(const ::Json::Value& value, const std::string& key);
    void flagChangeLocked();
    void clearSynchronizeTimerLocked();
    bool savePersistenceDataLocked();
    void loadPersistenceDataLocked();
    // The archive's path, looked up once: the lookup goes through the core, which a store saved
    // from a worker thread must not reach.
    const std::optional<std::string>& pathLocked();
    Entries entriesCopy() const;

    Entries m_content;
    const std::string m_identifier;
    const int32_t m_storage;
    std::shared_ptr<VantaEncryptor> m_encryptor;
    bool m_encryption = false;
    bool m_backUp = false;
    bool m_changed = false;
    uint64_t m_synchronizeTimer = 0;
    std::string m_keychainAccessGroup;
    std::optional<std::string> m_path;
    mutable std::recursive_mutex m_lock;
};

} // namespace Zazi::Vanta
