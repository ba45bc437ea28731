/*
 * Answers what the SDK asks about this install and machine: its folders, language, bundle data,
 * player id, device identifiers and the legal age for the player's region. One plain mutex guards
 * the language, player id, bundle id and last age error; it is released before a notification is
 * posted or a setter that takes it again is called. The language and player id are kept in the
 * document store and read back by restore(). The age answer lives in the cache store:
 * refreshAgeCompliance() writes it when the network replies, and getAgeCompliance() only reads it.
 */
#include "sdk/core/VantaApplicationEnvironmentImpl.h"

#include "sdk/core/VantaBaseCore.h"
#include "sdk/core/VantaEncryptor.h"
#include "sdk/core/VantaInfoDictionary.h"
#include "sdk/core/VantaIsoCodes.h"
#include "sdk/core/VantaKeychainWrapper.h"
#include "sdk/core/VantaMainRunLoop.h"
#include "sdk/core/VantaNetworkImpl.h"
#include "sdk/core/VantaPersistenceServiceImpl.h"
#include "sdk/core/VantaVentrixEnvironmentImpl.h"
#include "sdk/core/VantaVentrixNetworkImpl.h"

#include "data/io/AppFolders.h"
#include "data/json/OutsideAmount.h"
#include "platform/NotificationCenter.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <filesystem>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/utsname.h>

namespace Zazi::Vanta {

namespace {

// No legal age lies past this; a larger stored answer is damaged or forged.
constexpr int32_t kMaxAgeRequirement = 150;

VantaLogImpl& EnvironmentLog() { return VantaLog::getComponent(); }

// Plain ASCII ranges rather than the C library's tests, so a tag parses the same under every
// process locale.
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }

// The parts of a language tag: an optional language of two or three lower-case letters, an
// optional script (one upper-case and three lower-case letters), an optional region of two
// upper-case letters, then anything after further hyphens. False when the code has another
// shape; a part that does not end at a hyphen or the end belongs to the free tail instead.
bool ParseLanguageTag(const std::string& code, std::optional<std::string>& language, std::optional<std::string>& region) {
    // The index marks the end of what has been accepted so far. "zh-Hans-CN" moves it from 2 to 7
    // to 10 and yields language "zh" and region "CN". "en-USA" yields "en" with no region, because
    // "US" is followed by a letter, and "-USA" is then left as free tail.
    size_t at = 0;
    while (at < code.size() && IsLower(code[at])) ++at;
    if (at == 2 || at == 3) {
        language = code.substr(0, at);
    } else if (at != 0) {
        // A lower-case run of one letter, or of four or more such as "english", is no language. A
        // run of none is allowed, so "-US" parses with a region alone.
        return false;
    }
    auto endsPart = [&code](size_t end) { return end == code.size() || code[end] == '-'; };
    // The size test comes first, so the indexing after it stays inside the text. The script is
    // stepped over and not reported.
    if (at + 5 <= code.size() && code[at] == '-' && IsUpper(code[at + 1]) && IsLower(code[at + 2]) && IsLower(code[at + 3]) &&
        IsLower(code[at + 4]) && endsPart(at + 5)) {
        at += 5;
    }
    if (at + 3 <= code.size() && code[at] == '-' && IsUpper(code[at + 1]) && IsUpper(code[at + 2]) && endsPart(at + 3)) {
        region = code.substr(at + 1, 2);
        at += 3;
    }
    // Text stuck to the last accepted part fails here: "enUS" stops at 2 on a letter. The language
    // may already be filled in by then, so callers must not use the outputs after a false result.
    return endsPart(at);
}

// Keeps a lone "/" as it is, so a root path does not become empty.
std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// "7" at width 3 becomes "007"; text already that wide or wider comes back unchanged.
std::string LeftPad(std::string text, size_t width) {
    if (text.size() < width) text.insert(0, width - text.size(), '0');
    return text;
}

// High half first, always two digits: 0x0A gives "0A".
std::string Hex2(uint8_t value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return std::string{kDigits[value >> 4], kDigits[value & 15]};
}

// A random item of the secret store made once: the install's own address or identifier.
std::optional<std::vector<uint8_t>> InstallRandom(const char* item, size_t size) {
    // A stored item of the wrong size counts as missing and is replaced by a new one.
    std::optional<std::vector<uint8_t>> bytes = VantaKeychainWrapper::readData(item, "");
    if (bytes && bytes->size() == size) return bytes;
    bytes = VantaEncryptor::randomDataOfLength(size);
    // Bytes that could not be stored are not handed out: the next call would draw others, and the
    // identifier would change from call to call.
    if (!bytes || !VantaKeychainWrapper::writeData(*bytes, item, "")) return std::nullopt;
    return bytes;
}

// "en_US.UTF-8" or "de_DE@euro" as a language code, "en-US"; nothing for the C locale.
std::optional<std::string> LocaleLanguage(const char* value) {
    // Also takes the null that getenv returns for an unset variable.
    if (!value || !*value) return std::nullopt;
    std::string text(value);
    // The encoding and modifier are cut off before the comparison below, so "C.UTF-8" is
    // recognised as the C locale too.
    const size_t cut = text.find_first_of(".@:");
    if (cut != std::string::npos) text.resize(cut);
    if (text.empty() || text == "C" || text == "POSIX") return std::nullopt;
    for (char& c : text) {
        if (c == '_') c = '-';
    }
    return text;
}

} // namespace

// The core is held weakly: this object does not keep it alive, and each use has to lock the
// pointer and cope with null.
VantaApplicationEnvironmentImpl::VantaApplicationEnvironmentImpl(const std::shared_ptr<VantaBaseCore>& core) : m_core(core) {}

std::shared_ptr<VantaApplicationEnvironmentImpl> VantaApplicationEnvironmentImpl::getComponent() {
    std::shared_ptr<VantaBaseCore> core = VantaBaseCore::getInstance();
    return core ? core->applicationEnvironment() : nullptr;
}

// A relative path that names the active configuration, so the files of different configurations
// lie apart. Once the core is gone the name for the unknown configuration is used, which leads to
// another folder.
std::string VantaApplicationEnvironmentImpl::configurationFolder() const {
    std::shared_ptr<VantaBaseCore> core = m_core.lock();
    return std::string("Vanta/") + VantaBase::configurationToName(core ? core->configuration() : kVantaConfigurationUnknown);
}

// The result has no trailing slash; code that adds to it must supply its own.
std::string VantaApplicationEnvironmentImpl::getDocumentPath() const {
    kelvstl::string documents;
    IO::GetDocumentsFolderPath(documents);
    return WithoutTrailingSlash(std::string(documents.c_str())) + "/" + configurationFolder();
}

std::string VantaApplicationEnvironmentImpl::getCachePath() const {
    kelvstl::string caches;
    IO::GetCachesFolderPath(caches);
    return WithoutTrailingSlash(std::string(caches.c_str())) + "/" + configurationFolder();
}

// Lies inside the cache folder, so creating it creates the cache folder as well.
std::string VantaApplicationEnvironmentImpl::getTempPath() const { return getCachePath() + "/temp"; }

// Creates the folders and then empties the temp folder of whatever an earlier run left there.
// Whatever is in the temp folder when this runs is lost.
void VantaApplicationEnvironmentImpl::setup() {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::create_directories(getDocumentPath(), error);
    // A folder that already exists is no error. The second call is skipped after a failure so that
    // its result does not overwrite the first error.
    if (!error) fs::create_directories(getTempPath(), error);
    if (error) {
        EnvironmentLog().write(kVantaLogFatal, this, "Cannot create necessary folder for error %s", error.message().c_str());
        return;
    }
    const fs::path temp = getTempPath();
    // The paths are gathered before anything is deleted, because removing entries while a
    // directory iterator is open leaves it unspecified what the iterator still shows.
    std::vector<fs::path> entries;
    for (fs::directory_iterator it(temp, error), end; !error && it != end; it.increment(error)) entries.push_back(it->path());
    for (const fs::path& entry : entries) {
        EnvironmentLog().write(kVantaLogVerbose, this, "Delete temp file %s", entry.lexically_relative(temp).c_str());
        // Each removal has its own error code, so one entry that cannot be deleted does not keep
        // the others from being tried.
        std::error_code ignored;
        fs::remove_all(entry, ignored);
    }
}

// Brings back the player id and language of an earlier launch. The language falls back to the
// device's when there is no store or no stored value.
void VantaApplicationEnvironmentImpl::restore() {
    std::shared_ptr<VantaPersistenceImpl> persistence =
        VantaPersistenceService::getPersistenceForVantaComponent(kComponentId, kVantaStorageDocument);
    if (!persistence) {
        setApplicationLanguageCode(getDeviceLanguage(), true);
        EnvironmentLog().writeWithTitle(kVantaLogWarn, "ApplicationEnvironment",
                                        "Persistence is null - Couldn't read Game Specified Player ID or Language from Persistence");
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // A player id the game set before this ran wins over the stored one.
        if (!m_gameSpecifiedPlayerId) {
            const ::Json::Value stored = persistence->getStringValue(kPlayerIdKey);
            if (stored.isString()) m_gameSpecifiedPlayerId = stored.asString();
            EnvironmentLog().write(kVantaLogDebug, this, "Restored Game Player ID (%s) from persistence.",
                                   stored.isString() ? stored.asCString() : "(null)");
        }
    }
    // Read after the block above has released the mutex: the fallback below ends in
    // setApplicationLanguageCode, which locks it again, and a std::mutex locked twice by one
    // thread deadlocks.
    const ::Json::Value language = persistence->getStringValue(kLanguageKey);
    if (language.isString() && !language.asString().empty()) {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            // The stored code goes in as it is, with no validation, no change notification and no
            // new save.
            m_language = language.asString();
        }
        EnvironmentLog().write(kVantaLogDebug, this, "Restored language (%s) from persistence.", language.asCString());
        return;
    }
    EnvironmentLog().write(kVantaLogDebug, this, "Unable to restore language from persistence. Setting language to device language.");
    setApplicationLanguageCode(getDeviceLanguage(), true);
}

// The answer is never empty, so validatedLanguageCode does not reject it.
std::string VantaApplicationEnvironmentImpl::getDeviceLanguage() const {
    // LANGUAGE lists the user's languages in order of preference.
    if (const char* list = std::getenv("LANGUAGE"); list && *list) {
        // Only the first entry is tried: "de:en" gives "de". If that entry is the C locale, the
        // search moves on to the variables below and not to the second entry.
        std::string first(list);
        first.resize(first.find(':') == std::string::npos ? first.size() : first.find(':'));
        if (std::optional<std::string> language = LocaleLanguage(first.c_str())) return *language;
    }
    // The order in which POSIX ranks these variables for messages. One that is unset, empty or the
    // C locale is passed over.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (std::optional<std::string> language = LocaleLanguage(std::getenv(name))) return *language;
    }
    return "en-US";
}

// Brings a code to its hyphen form, so "en_GB" becomes "en-GB", and logs what looks wrong with it.
// Only an empty input is refused; a malformed or unknown code is still returned and used.
std::optional<std::string> VantaApplicationEnvironmentImpl::validatedLanguageCode(const std::string& input) {
    if (input.empty()) {
        EnvironmentLog().write(kVantaLogInfo, this, "Language parameter is nil or empty; keeping language at previous value.");
        return std::nullopt;
    }
    std::string code = input;
    for (char& c : code) {
        if (c == '_') c = '-';
    }
    std::optional<std::string> language;
    std::optional<std::string> region;
    if (!ParseLanguageTag(code, language, region)) {
        EnvironmentLog().write(kVantaLogError, this,
                               "Malformed language code %s cannot be validated; backend system will likely treat it as en-US.",
                               code.c_str());
        return code;
    }
    // The tag had the right shape; here its parts are looked up in the ISO lists. Either part may
    // be absent, and an absent part is not checked.
    if (language && !IsIsoLanguageCode(*language)) {
        EnvironmentLog().write(kVantaLogError, this,
                               "Unknown language field %s in language code %s; backend system will likely treat it as en-US.",
                               language->c_str(), code.c_str());
    }
    if (region && !IsIsoCountryCode(*region)) {
        EnvironmentLog().write(kVantaLogError, this,
                               "Unknown region field %s in language code %s; backend system will likely treat it as en-US.",
                               region->c_str(), code.c_str());
    }
    return code;
}

// Two questions decide what happens: is the code new, and did the game choose it? A new code is
// announced, whoever set it. Only a code from the game is saved. If the device gave "de-DE" and
// the game then sets "de_DE", nothing is announced, but the code is saved and the next restore()
// finds it.
void VantaApplicationEnvironmentImpl::setApplicationLanguageCode(const std::string& input, bool fromDevice) {
    const std::optional<std::string> code = validatedLanguageCode(input);
    if (!code) return;
    bool same = false;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Compares the hyphen form, so "en_US" equals a current "en-US". Before any language is
        // set the member is empty and every code counts as new.
        same = m_language == code;
        if (!same) m_language = code;
    }
    if (same) {
        if (fromDevice) {
            EnvironmentLog().write(kVantaLogDebug, this, "Setting the same language code %s, skipping assignment.", code->c_str());
            return;
        }
    } else {
        EnvironmentLog().write(kVantaLogInfo, this, "Successfully set language code to %s.", code->c_str());
        // Posted with the mutex released, so an observer can call getApplicationLanguageCode
        // without deadlock. The new value is already in place by then.
        Brasq::NotificationCenter::Post(kVantaLanguageChange);
        // A device language is never kept: the next launch asks the device again.
        if (fromDevice) return;
    }
    std::shared_ptr<VantaPersistenceImpl> persistence =
        VantaPersistenceService::getPersistenceForVantaComponent(kComponentId, kVantaStorageDocument);
    if (!persistence) {
        EnvironmentLog().write(kVantaLogError, this, "Could not get application environment persistence object to save to.");
        return;
    }
    EnvironmentLog().write(kVantaLogDebug, this, "Saving language data to persistence.");
    persistence->setValue(::Json::Value(*code), kLanguageKey);
}

std::optional<std::string> VantaApplicationEnvironmentImpl::getApplicationLanguageCode() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_language;
}

// Cuts a copy, "en-US" to "en"; the full code stays in the member. Empty until a language has been
// set.
std::optional<std::string> VantaApplicationEnvironmentImpl::getShortApplicationLanguageCode() const {
    std::optional<std::string> code = getApplicationLanguageCode();
    if (code && code->size() > 2) code->resize(2);
    return code;
}

// Answers from the member when it is filled, so an id given to setApplicationBundleId wins over
// the info dictionary. A missing entry is not remembered: the next call looks, and logs, again.
std::optional<std::string> VantaApplicationEnvironmentImpl::getApplicationBundleId() {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_bundleId) return m_bundleId;
    }
    const char* value = VantaInfoDictionary::getString("BundleIdentifier");
    if (!value || !*value) {
        EnvironmentLog().write(kVantaLogFatal, this, "Expected non-empty string for plist property BundleIdentifier.");
        return std::nullopt;
    }
    std::lock_guard<std::mutex> lock(m_lock);
    m_bundleId = value;
    return m_bundleId;
}

void VantaApplicationEnvironmentImpl::setApplicationBundleId(const std::string& bundleId) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_bundleId = bundleId;
}

// Read from the info dictionary on every call, with no cached copy and so no lock. Missing and
// empty are treated alike.
std::optional<std::string> VantaApplicationEnvironmentImpl::getApplicationName() {
    const char* value = VantaInfoDictionary::getString("BundleDisplayName");
    if (!value || !*value) {
        EnvironmentLog().write(kVantaLogFatal, this, "Expected non-empty string for plist property BundleDisplayName.");
        return std::nullopt;
    }
    return std::string(value);
}

std::optional<std::string> VantaApplicationEnvironmentImpl::getApplicationVersion() {
    const char* value = VantaInfoDictionary::getString("BundleVersion");
    if (!value || !*value) {
        EnvironmentLog().write(kVantaLogFatal, this, "Expected non-empty string for plist property BundleVersion.");
        return std::nullopt;
    }
    return std::string(value);
}

// A desktop has no cellular provider: both codes are missing.
std::string VantaApplicationEnvironmentImpl::getCarrier() {
    // Both codes missing: "000" each.
    const std::string carrier = LeftPad("", 3) + LeftPad("", 3);
    EnvironmentLog().write(kVantaLogDebug, this, "Carrier identifier [mccCode][mncCode]: %s", carrier.c_str());
    return carrier;
}

// The machine's hardware name, such as "x86_64"; empty when uname fails.
std::string VantaApplicationEnvironmentImpl::getDeviceString() const {
    struct utsname name {};
    return ::uname(&name) == 0 ? std::string(name.machine) : std::string();
}

// Made from six stored random bytes, not read from a network card, so it stays the same while the
// store keeps them. Empty when they can be neither read nor stored.
std::string VantaApplicationEnvironmentImpl::getMACAddress() {
    std::optional<std::vector<uint8_t>> bytes = InstallRandom(kInstallAddressItem, 6);
    if (!bytes) return std::string();
    // Locally administered and unicast: no maker's address has these bits.
    (*bytes)[0] = static_cast<uint8_t>(((*bytes)[0] | 0x02) & ~0x01);
    // Only the copy in memory had its bits changed; the store keeps the raw bytes. The change
    // gives the same result each time: a first byte of 0x05 becomes 0x07, then 0x06, and the text
    // starts with "06-".
    std::string text;
    for (size_t i = 0; i < bytes->size(); ++i) {
        if (i) text += '-';
        text += Hex2((*bytes)[i]);
    }
    return text;
}

// Finds an IPv4 address of this machine, with the loopback address as the answer when there is
// none or the list cannot be read.
std::string VantaApplicationEnvironmentImpl::getIPAddress() const {
    struct ifaddrs* interfaces = nullptr;
    if (::getifaddrs(&interfaces) != 0) return "127.0.0.1";
    std::string found;
    for (struct ifaddrs* entry = interfaces; entry; entry = entry->ifa_next) {
        // An interface without an address has a null pointer here, so that test must come before
        // the family is read.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET) continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        if (!::inet_ntop(AF_INET, &address->sin_addr, text, sizeof text)) continue;
        const std::string value(text);
        if (value == "0.0.0.0" || value == "127.0.0.1") continue;
        // Later interfaces replace earlier ones, so the last usable address wins: with eth0 before
        // wlan0 the result is wlan0's. An interface named "en0" ends the search. Leaving by break
        // still reaches the call that frees the list.
        found = value;
        if (entry->ifa_name && std::string(entry->ifa_name) == "en0") break;
    }
    ::freeifaddrs(interfaces);
    return found.empty() ? "127.0.0.1" : found;
}

// Built from sixteen stored random bytes in the same way as the MAC address, so it lasts as long
// as they do. Empty when they can be neither read nor stored.
std::optional<std::string> VantaApplicationEnvironmentImpl::getIdentifierForVendor() {
    std::optional<std::vector<uint8_t>> bytes = InstallRandom(kVendorIdItem, 16);
    if (!bytes) return std::nullopt;
    // A version-4 UUID.
    (*bytes)[6] = static_cast<uint8_t>(((*bytes)[6] & 0x0F) | 0x40);
    (*bytes)[8] = static_cast<uint8_t>(((*bytes)[8] & 0x3F) | 0x80);
    // The version and variant bits are now set: a byte 6 of 0xAB has become 0x4B, and a byte 8 of
    // 0xFF has become 0xBF.
    std::string text;
    for (size_t i = 0; i < bytes->size(); ++i) {
        // Hyphens before these bytes give the usual 8-4-4-4-12 grouping of digits.
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += Hex2((*bytes)[i]);
    }
    return text;
}

std::optional<std::string> VantaApplicationEnvironmentImpl::getGameSpecifiedPlayerId() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_gameSpecifiedPlayerId;
}

// Memory is updated first, so the getter answers with the new id even when there is no store to
// save it in. The mutex is not held during the save.
void VantaApplicationEnvironmentImpl::setGameSpecifiedPlayerId(const std::string& playerId) {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_gameSpecifiedPlayerId = playerId;
    }
    std::shared_ptr<VantaPersistenceImpl> persistence =
        VantaPersistenceService::getPersistenceForVantaComponent(kComponentId, kVantaStorageDocument);
    if (!persistence) {
        EnvironmentLog().writeWithTitle(kVantaLogWarn, "ApplicationEnvironment",
                                        "Persistence is null - Couldn't save Game Specified Player ID to Persistence");
        return;
    }
    persistence->setValue(::Json::Value(playerId), kPlayerIdKey);
}

// Returns the stored minimum age, from 0 to 150, or -1 when there is no usable answer. It never
// asks the network; callers have to call refreshAgeCompliance and wait for its notification.
int32_t VantaApplicationEnvironmentImpl::getAgeCompliance() {
    std::shared_ptr<VantaPersistenceImpl> store = VantaPersistenceService::getPersistenceForVantaComponent(kComponentId, kVantaStorageCache);
    // Without a store this is a null value, which is not numeric, so the function returns below
    // and the later use of the store cannot meet a null pointer.
    const ::Json::Value retrieved = store ? store->getValue("timeRetrieved") : ::Json::Value();
    if (!retrieved.isNumeric()) {
        VantaLog::getComponent().write(kVantaLogInfo, this,
                                       "Application Environment: getAgeCompliance- No stored value in persistance. Call refreshAgeCompliance and listen "
                                       "for 'NOTIFICATION_AGE_COMPLIANCE_REFRESHED' to retrieve minAgeCompliance.");
        return -1;
    }
    double retrievedAt = 0.0;
    // The check must run before the subtraction, because it fills in the date. A date it refuses
    // is handled like one that is too old.
    if (!Json::OutsideAmount::ValueFraction(retrieved, Json::OutsideAmount::Kind::kSeconds, retrievedAt, "the stored age answer's date") ||
        VantaMainRunLoop::dateNow() - retrievedAt >= kAgeComplianceLifetime) {
        VantaLog::getComponent().write(kVantaLogInfo, this,
                                       "Application Environment: getAgeCompliance- Stored value is older than 24 hours. Call refreshAgeCompliance and "
                                       "listen for 'NOTIFICATION_AGE_COMPLIANCE_REFRESHED' to retrieve minAgeCompliance.");
        return -1;
    }
    // The stored answer is text in the cache folder: an age past any real one (or one whose low
    // bits would read as a small age) is no answer, so the under-age lock stays where it was.
    const ::Json::Value age = store->getValue("ageRequirement");
    // The age is expected as text, the form in which refreshAgeCompliance saves it: "18" is read
    // as 18, while a stored JSON number gives -1.
    int32_t years = -1;
    if (!age.isString() || !Json::OutsideAmount::TextField(age.asString(), 0, kMaxAgeRequirement, years, "the stored age requirement"))
        return -1;
    return years;
}

// Null after a refresh that succeeded, so an observer of the notification can tell success from
// failure here.
std::shared_ptr<const VantaError> VantaApplicationEnvironmentImpl::lastAgeComplianceError() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_ageComplianceError;
}

// The common end of a refresh, for success (null) and failure alike. The error is stored before
// the post, so observers read this refresh's result, and the mutex is released first because
// lastAgeComplianceError takes it too.
void VantaApplicationEnvironmentImpl::finishAgeCompliance(std::shared_ptr<const VantaError> error) {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_ageComplianceError = std::move(error);
    }
    Brasq::NotificationCenter::Post(kVantaAgeComplianceRefreshed);
}

// Asks the service for the minimum age at the caller's network location and caches a usable
// answer. On failure the cached age and its date are left untouched, so an earlier answer stays
// valid until it expires.
void VantaApplicationEnvironmentImpl::refreshAgeCompliance() {
    std::shared_ptr<VantaNetworkImpl> network = VantaNetworkImpl::getComponent();
    std::shared_ptr<VantaVentrixNetworkImpl> backend = VantaVentrixNetworkImpl::getComponent();
    if (!network || network->getNetworkStatus() != kVantaNetworkOk || !backend) {
        // This path finishes inside the call, so the notification can be posted before
        // refreshAgeCompliance returns. Observers should be registered beforehand.
        finishAgeCompliance(VantaError::errorWithErrorCode(kVantaErrorNoConnection, "No network connection. Min age cannot update"));
        return;
    }
    // The lambda supplies the base address and then has to send the request itself. Without an
    // environment, or without an address for this key, the base is left empty and the request is
    // still sent.
    auto request = std::make_shared<VantaVentrixRequest>("/rest/agerequirements/ip", kVantaHttpGet, [](VantaVentrixRequest& prepared) {
        std::shared_ptr<VantaVentrixEnvironmentImpl> environment = VantaVentrixEnvironmentImpl::getComponent();
        prepared.setBaseUrl(environment ? environment->getServerUrlWithKey(kVantaServerUrlGeoIp).value_or("") : std::string());
        prepared.send();
    });
    backend->sendRequest(std::move(request), [](VantaVentrixNetworkConnection& connection) {
        // Looked up again rather than captured, so the reply does not depend on the object that
        // asked still being alive. If there is none now, the reply is dropped and no notification
        // is posted.
        std::shared_ptr<VantaApplicationEnvironmentImpl> application = VantaApplicationEnvironmentImpl::getComponent();
        if (!application) return;
        if (std::shared_ptr<const VantaError> error = connection.response().error()) {
            VantaLog::getComponent().write(kVantaLogError, application.get(), "Application Environment: refreshAgeCompliance- Error during refresh: %s",
                                           error->description().c_str());
            application->finishAgeCompliance(error);
            return;
        }
        const ::Json::Value body = connection.response().jsonData().value_or(::Json::Value());
        // An exchange that worked can still carry a refusal: a "code" member in the body marks
        // one, whatever its value.
        if (body.isObject() && body.isMember("code")) {
            const std::string message = body["message"].isString() ? body["message"].asString() : std::string();
            VantaLog::getComponent().write(kVantaLogError, application.get(), "Application Environment: refreshAgeCompliance- Error during refresh: %s",
                                           message.c_str());
            // The service's message is text, never a format.
            application->finishAgeCompliance(std::make_shared<VantaError>(nullptr, VantaError::kDomain, kVantaErrorBackendRefused, message.c_str()));
            return;
        }
        // Each level is checked to be an object before it is indexed, because JsonCpp does not
        // accept a member lookup by name on text, numbers or arrays.
        const ::Json::Value requirements = body.isObject() ? body["agerequirements"] : ::Json::Value();
        const ::Json::Value age = requirements.isObject() ? requirements["minLegalRegAge"] : ::Json::Value();
        // An age past any real one is no answer: the stored one, and the lock it sets, stay.
        int64_t minimum = 0;
        // A numeric 16 passes and is kept, while 200 is refused. An age that is missing or not a
        // number skips this check and leaves the minimum at 0.
        if (age.isNumeric() && !Json::OutsideAmount::ValueField(age, int64_t{0}, int64_t{kMaxAgeRequirement}, minimum, "the age requirement answer")) {
            application->finishAgeCompliance(std::make_shared<VantaError>(nullptr, VantaError::kDomain, kVantaErrorBackendRefused, "age requirement out of range"));
            return;
        }
        if (std::shared_ptr<VantaPersistenceImpl> store = VantaPersistenceService::getPersistenceForVantaComponent(kComponentId, kVantaStorageCache)) {
            // The date is stored as a number and the age as text, the types getAgeCompliance tests
            // for. Changing either here without changing it there would make every stored answer
            // read as -1.
            store->setValue(VantaMainRunLoop::dateNow(), "timeRetrieved");
            store->setValue(std::to_string(minimum), "ageRequirement");
        }
        application->finishAgeCompliance(nullptr);
    });
}

} // namespace Zazi::Vanta
