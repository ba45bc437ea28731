/*
 * Turns an asset server's reply into a list of entries whose names and addresses have passed the
 * checks, and decodes hex text into 16 bytes. Parse looks for zero bytes first, then reads the
 * JSON tree and the status, and reaches the asset list only on SUCCESS. A bad entry costs only
 * itself: it is counted and skipped while the loop goes on.
 */
#include "server/AssetIndex.h"

#include "data/json/JsonDomDocument.h"
#include "data/json/JsonDomNode.h"
#include "data/json/JsonUtil.h"
#include "data/json/OutsideAmount.h"
#include "server/DownloadedFilesRecord.h"

#include <cstring>

namespace Zazi::RivoriApp {

namespace JsonUtil = GameFoundation::JsonUtil;

namespace {

// Gives 0 to 15 for a hex digit and -1 for anything else, so a caller must test the sign before
// shifting the value.
int32_t HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

} // namespace

// Two digits make one byte, high half first: "1F" gives 1 and 15, so (1 << 4) | 15 = 31. A bad
// digit ends the loop after earlier bytes were written, so the array is complete only when this
// returns true.
bool HexToBytes(const char* text, uint8_t (&bytes)[16]) {
    if (!text || std::strlen(text) != 32) return false;
    for (size_t i = 0; i < 16; ++i) {
        const int32_t high = HexValue(text[2 * i]);
        const int32_t low = HexValue(text[2 * i + 1]);
        if (high < 0 || low < 0) return false;
        bytes[i] = static_cast<uint8_t>((high << 4) | low);
    }
    return true;
}

namespace {

// A zero byte, raw or escaped: the document reader ends a text at one, which would turn
// "PlayerData.json\u0000.Zip" into a name the checks pass.
bool HoldsZeroByte(const char* data, size_t length) {
    if (std::memchr(data, 0, length)) return true;
    // The escape is six characters long, so the bound i + 6 <= length keeps the reads inside the
    // data.
    for (size_t i = 0; i + 6 <= length; ++i) {
        if (data[i] == '\\' && (data[i + 1] == 'u' || data[i + 1] == 'U') && std::memcmp(data + i + 2, "0000", 4) == 0) return true;
    }
    return false;
}

} // namespace

AssetIndex AssetIndex::Parse(const char* data, size_t length, const char* servingOrigin) {
    AssetIndex index;
    // The index starts as kFailed with no entries, so the early returns need set nothing.
    if (!data || length == 0 || HoldsZeroByte(data, length)) return index;
    JsonUtil::JsonDocument document;
    JsonUtil::LoadDocumentFromBuffer(&document, data, length, true);
    Json::JsonDomObject* root = JsonUtil::GetRootObject(&document);
    if (!root) return index;
    kelvstl::string status;
    JsonUtil::GetString(JsonUtil::GetMember(root, "status"), status);
    if (status != "SUCCESS") {
        kelvstl::string message;
        JsonUtil::GetString(JsonUtil::GetMember(root, "message"), message);
        if (message == "DEVICE_SPECIFIC_ASSET_INDEX_NOT_AVAILABLE") index.mStatus = Status::kNotForDevice;
        else if (message == "SERVER_FAILED_TO_LOAD_ASSET_INDEX") index.mStatus = Status::kLoadFailed;
        return index;
    }
    index.mStatus = Status::kSuccess;
    Json::JsonDomArray* assets = JsonUtil::GetArrayMember(root, "assets");
    const int32_t count = JsonUtil::GetArraySize(assets);
    for (int32_t i = 0; i < count; ++i) {
        Json::JsonDomObject* element = JsonUtil::GetArrayObject(assets, i);
        AssetIndexEntry entry;
        if (element) {
            JsonUtil::GetString(JsonUtil::GetMember(element, "name"), entry.mName);
            // A size the rule refuses is none the index accepts.
            if (const Json::JsonDomNode* size = JsonUtil::GetMember(element, "size");
                size && !Zazi::Json::OutsideAmount::ReadField(size, int64_t{0}, int64_t{kMaxFileSize}, entry.mSize, "an asset's size"))
                entry.mSize = -1;
            // Version and checksum take no part in the test below: neither can get an entry
            // dropped.
            Zazi::Json::OutsideAmount::ReadGain(JsonUtil::GetMember(element, "version"), Zazi::Json::OutsideAmount::Kind::kId, entry.mVersion, "version");
            JsonUtil::GetString(JsonUtil::GetMember(element, "checksum"), entry.mChecksum);
            JsonUtil::GetString(JsonUtil::GetMember(element, "servingUrl"), entry.mServingUrl);
        }
        // The name becomes a path in the downloads folder and the address is fetched: neither
        // may lead anywhere else.
        const bool ownOrigin =
            !servingOrigin || DownloadedFilesRecord::OriginOf(entry.mServingUrl.c_str()) == servingOrigin;
        // A refused size arrives here as -1 and fails, while an absent one is still 0 and passes.
        // Once kMaxEntries are held, further entries count as dropped too.
        const bool usable = element && DownloadedFilesRecord::IsSafeFileName(entry.mName.c_str()) &&
                            !DownloadedFilesRecord::IsGameOwnFileName(entry.mName.c_str()) && ownOrigin &&
                            DownloadedFilesRecord::IsFetchableUrl(entry.mServingUrl.c_str()) && entry.mSize >= 0 &&
                            entry.mSize <= kMaxFileSize && index.mEntries.size() < kMaxEntries;
        if (!usable) {
            ++index.mDropped;
            continue;
        }
        index.mEntries.push_back(std::move(entry));
    }
    return index;
}

} // namespace Zazi::RivoriApp
