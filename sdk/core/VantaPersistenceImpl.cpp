#include "sdk/core/VantaPersistenceImpl.h"
#include "data/json/OutsideAmount.h"

#include "sdk/core/VantaApplicationEnvironmentImpl.h"
#include "sdk/core/VantaEncryptor.h"
#include "sdk/core/VantaKeychainWrapper.h"
#include "sdk/core/VantaMainRunLoop.h"
#include "sdk/core/VantaPersistenceServiceImpl.h"
#include "sdk/core/VantaUtility.h"

#include "data/io/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace Zazi::Vanta {

namespace {

VantaLogImpl& StoreLog() { return VantaLog::getComponent(); }

const char* StorageName(int32_t storage) {
    const char* name = VantaPersistenceServiceImpl::persistenceStorageToName(storage);
    return name ? name : "(null)";
}

// The archived form of one value: the compact text of a one-element array, so that every value,
// a bare string or number too, reads back as it was written.
std::string ArchiveValue(const ::Json::Value& value) {
    ::Json::Value holder(::Json::arrayValue);
    holder.append(value);
    return VantaUtility::convertObjectToJSONString(holder).value_or(std::string());
}

::Json::Value UnarchiveValue(const std::string& bytes) {
    const ::Json::Value holder = VantaUtility::convertJSONStringToObject(bytes);
    return holder.isArray() && holder.size() == 1 ? holder[0u] : ::Json::Value();
}

std::optional<std::vector<uint8_t>> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return bytes;
}

bool FileExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

} // namespace

VantaPersistenceImpl::VantaPersistenceImpl(std::string identifier, int32_t storage, std::shared_ptr<VantaEncryptor> encryptor,
                                           std::string accessGroup)
    : m_identifier(std::move(identifier)), m_storage(storage), m_encryptor(std::move(encryptor)),
      m_keychainAccessGroup(std::move(accessGroup)) {}

std::shared_ptr<VantaPersistenceImpl> VantaPersistenceImpl::initWithPersistence(const VantaPersistenceImpl& other,
                                                                                std::string identifier) {
    std::lock_guard<std::recursive_mutex> lock(other.m_lock);
    auto copy = std::make_shared<VantaPersistenceImpl>(std::move(identifier), other.m_storage, other.m_encryptor,
                                                       other.m_keychainAccessGroup);
    std::lock_guard<std::recursive_mutex> copyLock(copy->m_lock);
    copy->m_content = other.m_content;
    copy->m_encryption = other.m_encryption;
    copy->m_backUp = other.m_backUp;
    copy->flagChangeLocked();
    return copy;
}

VantaPersistenceImpl::~VantaPersistenceImpl() {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    clearSynchronizeTimerLocked();
}

void VantaPersistenceImpl::setValue(const ::Json::Value& value, const std::string& key) {
    if (key.empty()) {
        StoreLog().write(kVantaLogFatal, this, "Cannot accept an invalid string %s as key", key.c_str());
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (value.isNull()) {
        if (m_content.erase(key) != 0) flagChangeLocked();
        return;
    }
    putLocked(value, key);
}

void VantaPersistenceImpl::putLocked(const ::Json::Value& value, const std::string& key) {
    std::string bytes = ArchiveValue(value);
    auto found = m_content.find(key);
    if (found != m_content.end() && found->second == bytes) return;
    m_content[key] = std::move(bytes);
    flagChangeLocked();
}

::Json::Value VantaPersistenceImpl::getValue(const std::string& key) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    auto found = m_content.find(key);
    return found == m_content.end() ? ::Json::Value() : UnarchiveValue(found->second);
}

::Json::Value VantaPersistenceImpl::getStringValue(const std::string& key) {
    const ::Json::Value value = getValue(key);
    if (value.isNull() || value.isString()) return value;
    StoreLog().write(kVantaLogFatal, this, "Invalid value type for getStringValue call, value is %s",
                     value.toStyledString().c_str());
    return ::Json::Value();
}

void VantaPersistenceImpl::addEntries(const std::vector<::Json::Value>& valuesAndKeys) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    for (size_t index = 0; index + 1 < valuesAndKeys.size(); index += 2) {
        const ::Json::Value& value = valuesAndKeys[index];
        const ::Json::Value& key = valuesAndKeys[index + 1];
        if (value.isNull() || key.isNull()) return;  // the list's end
        if (!VantaUtility::validString(key)) {
            StoreLog().write(kVantaLogFatal, this, "Invalid key in VantaPersistenceImpl::addEntries at index %d, not a valid string",
                             static_cast<int>(index + 1));
            return;
        }
        putLocked(value, key.asString());
    }
}

void VantaPersistenceImpl::addEntriesFromDictionary(const ::Json::Value& entries) {
    if (!entries.isObject()) return;
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    for (const std::string& key : entries.getMemberNames()) {
        if (key.empty()) {
            StoreLog().write(kVantaLogError, this,
                             "Invalid key %s in VantaPersistenceImpl::addEntriesInDictionary, not a string, skip it", key.c_str());
            continue;
        }
        const ::Json::Value& value = entries[key];
        if (value.isNull()) continue;
        putLocked(value, key);
    }
}

void VantaPersistenceImpl::flagChangeLocked() {
    m_changed = true;
    clearSynchronizeTimerLocked();
    std::weak_ptr<VantaPersistenceImpl> store = weak_from_this();
    m_synchronizeTimer = VantaMainRunLoop::scheduleTimer(kSynchronizeDelay, false, [store] {
        if (std::shared_ptr<VantaPersistenceImpl> alive = store.lock()) alive->synchronize();
    });
}

void VantaPersistenceImpl::clearSynchronizeTimerLocked() {
    if (m_synchronizeTimer) VantaMainRunLoop::invalidateTimer(m_synchronizeTimer);
    m_synchronizeTimer = 0;
}

bool VantaPersistenceImpl::isChanged() const {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_changed;
}

// This system keeps no device backup, so the backup flag is only kept with the archive.
void VantaPersistenceImpl::synchronize() {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (!m_changed) return;
    clearSynchronizeTimerLocked();
    savePersistenceDataLocked();
}

bool VantaPersistenceImpl::savePersistenceDataLocked() {
    ::Json::Value archive(::Json::objectValue);
    archive["version"] = kVantaPersistenceVersion;
    archive["ecryption"] = m_encryption;
    archive["backUp"] = m_backUp;
    ::Json::Value entries(::Json::objectValue);
    for (const auto& [key, bytes] : m_content) entries[key] = bytes;
    if (m_encryption) {
        const std::string inner = VantaUtility::convertObjectToJSONString(entries).value_or("{}");
        std::optional<std::vector<uint8_t>> sealed =
            m_encryptor ? m_encryptor->encrypt(std::vector<uint8_t>(inner.begin(), inner.end())) : std::nullopt;
        if (!sealed) {
            // The archive on storage keeps its content: a save that cannot encrypt is abandoned.
            StoreLog().write(kVantaLogError, this, "Cannot save persistence data for error %s", "encryption failed");
            return false;
        }
        archive["*content"] = VantaUtility::base64StringFromData(*sealed);
    } else {
        archive["content"] = entries;
    }
    const std::string bytes = VantaUtility::convertObjectToJSONString(archive).value_or(std::string());
    bool saved = false;
    if (m_storage == kVantaStorageKeychain) {
        saved = VantaKeychainWrapper::writeData(std::vector<uint8_t>(bytes.begin(), bytes.end()), m_identifier,
                                                m_keychainAccessGroup);
    } else if (const std::optional<std::string>& path = pathLocked()) {
        saved = IO::WritePrivateFileAtomically(path->c_str(), bytes.data(), static_cast<uint32_t>(bytes.size()));
    }
    if (!saved) {
        StoreLog().write(kVantaLogError, this, "Fail to save persistence file for id[%s] in storage %s", m_identifier.c_str(),
                         StorageName(m_storage));
        return false;
    }
    m_changed = false;
    StoreLog().write(kVantaLogDebug, this, "Synchronize persistence for id[%s] in storage %s", m_identifier.c_str(),
                     StorageName(m_storage));
    return true;
}

const std::optional<std::string>& VantaPersistenceImpl::pathLocked() {
    if (!m_path) m_path = getPersistencePath(m_identifier, m_storage);
    return m_path;
}

void VantaPersistenceImpl::restore() {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    loadPersistenceDataLocked();
}

void VantaPersistenceImpl::loadPersistenceDataLocked() {
    std::optional<std::vector<uint8_t>> bytes;
    if (m_storage == kVantaStorageKeychain) {
        bytes = VantaKeychainWrapper::readData(m_identifier, m_keychainAccessGroup);
    } else if (const std::optional<std::string>& path = pathLocked()) {
        bytes = ReadFile(*path);
    }
    m_content.clear();
    if (!bytes) {
        StoreLog().write(kVantaLogDebug, this, "No persistence file for id[%s] to restore from storage %s", m_identifier.c_str(),
                         StorageName(m_storage));
        return;
    }
    const ::Json::Value archive = VantaUtility::convertJSONStringToObject(std::string(bytes->begin(), bytes->end()));
    ::Json::Value entries;
    if (!archive.isObject()) {
        StoreLog().write(kVantaLogError, this, "Cannot read persistence data for error %s", "not an archive");
    } else if (int32_t version = 0; !Zazi::Json::OutsideAmount::ValueField(archive["version"], INT32_MIN, INT32_MAX, version, "a stored archive's version") ||
                                    version != kVantaPersistenceVersion) {
        StoreLog().write(kVantaLogInfo, this,
                         "Incompatible persistence data with version %d found for id[%s] from storage %s, expect version %d, skip it",
                         version, m_identifier.c_str(), StorageName(m_storage),
                         kVantaPersistenceVersion);
        return;
    } else {
        m_encryption = archive["ecryption"].isBool() && archive["ecryption"].asBool();
        m_backUp = archive["backUp"].isBool() && archive["backUp"].asBool();
        if (m_encryption) {
            const ::Json::Value& sealedText = archive["*content"];
            std::optional<std::vector<uint8_t>> plain;
            if (sealedText.isString() && m_encryptor) {
                plain = m_encryptor->decrypt(VantaUtility::base64DataFromString(sealedText.asCString()));
            }
            if (plain) entries = VantaUtility::convertJSONStringToObject(std::string(plain->begin(), plain->end()));
        } else {
            entries = archive["content"];
        }
    }
    bool valid = entries.isObject();
    if (valid) {
        for (const std::string& key : entries.getMemberNames()) valid = valid && !key.empty() && entries[key].isString();
    }
    if (!valid) {
        StoreLog().write(kVantaLogError, this, "Fail to load persistence file for id[%s] in storage %s, invalid content",
                         m_identifier.c_str(), StorageName(m_storage));
        return;
    }
    for (const std::string& key : entries.getMemberNames()) m_content[key] = entries[key].asString();
    StoreLog().write(kVantaLogDebug, this, "Persistence file for id[%s] restored from storage %s", m_identifier.c_str(),
                     StorageName(m_storage));
}

void VantaPersistenceImpl::clean() {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_content.clear();
    if (m_storage == kVantaStorageKeychain) {
        VantaKeychainWrapper::clean(m_identifier, m_keychainAccessGroup);
        return;
    }
    std::optional<std::string> path = getPersistencePath(m_identifier, m_storage);
    if (path && FileExists(*path) && ::unlink(path->c_str()) != 0) {
        StoreLog().write(kVantaLogError, this, "Fail to clean persistence file for id[%s] in storage %s", m_identifier.c_str(),
                         StorageName(m_storage));
    }
}

bool VantaPersistenceImpl::encryption() const {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_encryption;
}

void VantaPersistenceImpl::setEncryption(bool encryption) {
    if (m_storage == kVantaStorageKeychain) {
        StoreLog().write(kVantaLogFatal, this, "Error: Encryption flag not supported for storage: %s", StorageName(m_storage));
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (encryption == m_encryption) return;
    m_encryption = encryption;
    flagChangeLocked();
}

bool VantaPersistenceImpl::backUp() const {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_backUp;
}

void VantaPersistenceImpl::setBackUp(bool backUp) {
    if (m_storage != kVantaStorageDocument) {
        StoreLog().write(kVantaLogFatal, this, "Error: Backup flag not supported for storage: %s", StorageName(m_storage));
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_backUp = backUp;
}

void VantaPersistenceImpl::merge(const VantaPersistenceImpl& other, int32_t policy) {
    if (&other == this) return;
    const Entries theirs = other.entriesCopy();
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    switch (policy) {
    case kVantaMergeReplace: m_content = theirs; break;
    case kVantaMergeOtherWins:
        for (const auto& [key, bytes] : theirs) m_content[key] = bytes;
        break;
    case kVantaMergeThisWins:
        for (const auto& [key, bytes] : theirs) m_content.emplace(key, bytes);
        break;
    default: break;
    }
}

VantaPersistenceImpl::Entries VantaPersistenceImpl::entriesCopy() const {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_content;
}

std::optional<std::string> VantaPersistenceImpl::getPersistencePath(const std::string& identifier, int32_t storage) {
    if (identifier.empty()) return std::nullopt;
    if (storage != kVantaStorageDocument && storage != kVantaStorageCache && storage != kVantaStorageTemp) {
        StoreLog().writeWithTitle(kVantaLogFatal, "Persistence", "Error: Can't get persistence path for storage: %s",
                                  StorageName(storage));
        return std::nullopt;
    }
    // The identifier becomes a file name: one that could leave the folder names no file.
    if (!VantaUtility::isPlainFileName(identifier)) return std::nullopt;
    std::shared_ptr<VantaApplicationEnvironmentImpl> environment = VantaApplicationEnvironmentImpl::getComponent();
    if (!environment) return std::nullopt;
    const std::string base = storage == kVantaStorageDocument ? environment->getDocumentPath()
                              : storage == kVantaStorageCache ? environment->getCachePath()
                                                              : environment->getTempPath();
    const std::string folder = base + "/persistence";
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        StoreLog().writeWithTitle(kVantaLogError, "Persistence",
                                  "Cannot create persistence folder for id[%s] in storage %s on path %s for error %s",
                                  identifier.c_str(), StorageName(storage), folder.c_str(), std::strerror(errno));
        return std::nullopt;
    }
    return folder + "/" + identifier + ".dat";
}

bool VantaPersistenceImpl::existsWithIdentifier(const std::string& identifier, int32_t storage, const std::string& accessGroup) {
    if (storage == kVantaStorageKeychain) return VantaKeychainWrapper::exists(identifier, accessGroup);
    std::optional<std::string> path = getPersistencePath(identifier, storage);
    return path && FileExists(*path);
}

} // namespace Zazi::Vanta
