/*
 * Carries a two-string record between the game and a key-value store file. An upload seals one
 * string, writes it as hex inside a JSON object and synchronises the store; reading undoes those
 * steps in reverse. Changes by other writers and the availability answer are sent as game messages
 * only when iCloudValueChanged is called, so the owner has to keep calling it after initialize.
 */
#include "server/CloudSaveIOS.h"

#include "profile/player/PlayerRecordStore.h"
#include "sdk/core/VantaEncryptor.h"
#include "server/CloudSaveMessages.h"

#include <json/json.h>

#include <cstdint>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <sys/xattr.h>

namespace Zazi::RivoriApp::CloudSave {

namespace {

// High digit first and in lower case, the only case Unhex accepts: 0xA7 becomes "a7".
std::string Hex(const std::vector<uint8_t>& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (uint8_t byte : bytes) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text;
}

// Odd length fails before out is touched, but a bad digit leaves out partly filled. Empty text
// succeeds with no bytes.
bool Unhex(const std::string& text, std::vector<uint8_t>& out) {
    if (text.size() % 2) return false;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    out.clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        const int high = nibble(text[i]);
        const int low = nibble(text[i + 1]);
        if (high < 0 || low < 0) return false;
        // For "a7" this is 10 << 4 | 7, which is 167.
        out.push_back(static_cast<uint8_t>(high << 4 | low));
    }
    return true;
}

// Arrays and bare values are refused because the caller looks members up by name.
bool ParseObject(const std::string& text, ::Json::Value& out) {
    ::Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream in(text);
    return ::Json::parseFromStream(builder, in, &out, &errors) && out.isObject();
}

// The store's Load writes values in this same unindented form, and changes are found by comparing
// text, so an unchanged record compares equal.
std::string Compact(const ::Json::Value& value) {
    ::Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    return ::Json::writeString(writer, value);
}

} // namespace

CloudSaveIOS::CloudSaveIOS() : mSeal(std::make_unique<Vanta::VantaEncryptor>()) {}

CloudSaveIOS::~CloudSaveIOS() { finalize(); }

CloudData CloudSaveIOS::initialize() {
    mStore.StartWatching();
    onResume();
    // Values are JSON text, so the inner quotes are needed: Synchronize leaves out a value that
    // does not parse.
    mStore.Set("dummyKey", "\"dummyValue\"");
    mStore.Synchronize();
    return ReadRecord();
}

void CloudSaveIOS::finalize() { mStore.StopWatching(); }

CloudData CloudSaveIOS::ReadRecord() const {
    CloudData data;
    const std::optional<std::string> text = mStore.Get(kRecordKey);
    ::Json::Value record;
    // A missing or unreadable record gives empty data, not an error.
    if (!text || !ParseObject(*text, record)) return data;
    if (record["RivoriId"].isString()) data.RivoriId = record["RivoriId"].asCString();
    std::vector<uint8_t> sealed;
    if (record["StutsRub"].isString() && Unhex(record["StutsRub"].asString(), sealed)) {
        // If decryption fails, StutsRub stays empty while RivoriId is still returned.
        if (std::optional<std::vector<uint8_t>> plain = mSeal->decrypt(sealed))
            data.StutsRub.assign(reinterpret_cast<const char*>(plain->data()), plain->size());
    }
    return data;
}

void CloudSaveIOS::iCloudValueChanged() {
    // Comes before the early return, so a pending answer goes out even when no key changed.
    ReportAvailability();
    const std::vector<std::string> changed = mStore.PollExternalChanges();
    if (changed.empty()) return;
    for (const std::string& key : changed) {
        // Removed keys are listed as changed too; Get finds nothing for them.
        if (key == kRecordKey && mStore.Get(key)) {
            std::fprintf(stderr, "iCloud data found for key!\n");
            CloudData data = ReadRecord();
            // The payload is a local, so a receiver must copy whatever it keeps.
            SendGameMessage(kMsgCloudDataChanged, &data);
            return;
        }
    }
    std::fprintf(stderr, "iCloud data was found but empty\n");
    CloudData empty;
    SendGameMessage(kMsgCloudDataChanged, &empty);
}

bool CloudSaveIOS::requestUpload(const CloudData& data) {
    ::Json::Value record(::Json::objectValue);
    record["RivoriId"] = data.RivoriId.c_str();
    std::string sealedText;
    if (!data.StutsRub.empty()) {
        const std::vector<uint8_t> plain(data.StutsRub.begin(), data.StutsRub.end());
        if (std::optional<std::vector<uint8_t>> sealed = mSeal->encrypt(plain)) sealedText = Hex(*sealed);
    }
    record["StutsRub"] = sealedText;
    mStore.Set(kRecordKey, Compact(record));
    // On failure no message is sent, but the new record stays in memory and goes out with the next
    // successful Synchronize.
    if (!mStore.Synchronize()) return false;
    SendGameMessage(kMsgUploaded, nullptr);
    return true;
}

bool CloudSaveIOS::iCloudIsAvailable() const { return mStore.IsAvailable(); }

void CloudSaveIOS::cleariCloudData() {
    // GetKeys returns a copy, so removing entries does not disturb the loop.
    for (const std::string& key : mStore.GetKeys()) mStore.Remove(key);
    mStore.Synchronize();
}

// The check itself is a look at a local folder, but its answer arrives as it would from the
// platform's queue: after the caller's own step (Init sets its state after this call), at the
// next poll.
void CloudSaveIOS::onResume() { mAvailabilityAsked = true; }

void CloudSaveIOS::ReportAvailability() {
    if (!mAvailabilityAsked) return;
    // Cleared before sending, so an onResume made during the message counts for the next poll.
    // Several requests before one poll give one answer.
    mAvailabilityAsked = false;
    // The pointer itself is the answer, 1 or null, and must not be dereferenced.
    SendGameMessage(kMsgAvailability, iCloudIsAvailable() ? reinterpret_cast<void*>(static_cast<intptr_t>(1)) : nullptr);
}

bool CloudSaveIOS::excludeFileFromIcloud(const char* path) {
    static constexpr char kNoBackup[] = "false";
    // The size leaves out the closing null, so five bytes are stored.
    if (path && ::setxattr(path, "user.xdg.robots.backup", kNoBackup, sizeof kNoBackup - 1, 0) == 0) return true;
    const char* name = path ? std::strrchr(path, '/') : nullptr;
    std::fprintf(stderr, "Error excluding %s from backup %s\n", name ? name + 1 : (path ? path : ""), std::strerror(errno));
    return false;
}

} // namespace Zazi::RivoriApp::CloudSave
