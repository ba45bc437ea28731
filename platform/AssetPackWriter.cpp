/*
 * Lays out an asset pack in memory and writes it to disk in one go. A first pass checks the names
 * and sizes the directory, so each entry's offset is known before any byte is emitted.
 */
#include "platform/AssetPackWriter.h"

#include "platform/ZipManager.h"
#include "data/io/AtomicFile.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace Zazi::RivoriApp {

namespace {

// Low byte first: 0x0102 becomes 02 01 00 00.
void PutInt32(std::vector<uint8_t>* out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out->push_back(static_cast<uint8_t>(value >> shift));
}

} // namespace

bool BuildAssetPack(const std::vector<AssetPackItem>& items, std::vector<uint8_t>* pack) {
    // Clearing first means a refused item list leaves the pack empty.
    pack->clear();
    uint64_t directoryEnd = 8;
    for (const AssetPackItem& item : items) {
        const size_t length = item.mName.size() + 1;
        if (item.mName.empty() || item.mName.find('\0') != std::string::npos ||
            length > static_cast<size_t>(ZipManager::kMaxNameLength))
            return false;
        // Length field, name with its closing zero, then offset and size. A single item "a.txt" of
        // 10 bytes gives 8 + 4 + 6 + 8 = 26, so its data starts at 26 and the pack ends at 36.
        directoryEnd += 4 + length + 8;
    }
    uint64_t end = directoryEnd;
    for (const AssetPackItem& item : items) end += item.mBytes.size();
    // Summed in 64 bits, so the total cannot wrap before this test; the 32-bit casts below rely on
    // it.
    if (end > 0x7FFFFFFFu || items.size() > 0x7FFFFFFFu) return false;

    pack->reserve(static_cast<size_t>(end));
    pack->insert(pack->end(), {'F', 'R', 'V', '!'});
    PutInt32(pack, static_cast<uint32_t>(items.size()));
    uint64_t offset = directoryEnd;
    for (const AssetPackItem& item : items) {
        PutInt32(pack, static_cast<uint32_t>(item.mName.size() + 1));
        pack->insert(pack->end(), item.mName.begin(), item.mName.end());
        pack->push_back(0);
        PutInt32(pack, static_cast<uint32_t>(offset));
        PutInt32(pack, static_cast<uint32_t>(item.mBytes.size()));
        offset += item.mBytes.size();
    }
    // The data must follow directory order, because the offsets were added up in that order.
    for (const AssetPackItem& item : items) pack->insert(pack->end(), item.mBytes.begin(), item.mBytes.end());
    return true;
}

bool WriteAssetPack(const char* path, const std::vector<AssetPackItem>& items) {
    std::vector<uint8_t> pack;
    if (!BuildAssetPack(items, &pack)) return false;
    return pack.size() <= 0xFFFFFFFFu && IO::WriteFileAtomically(path, pack.data(), static_cast<uint32_t>(pack.size()));
}

} // namespace Zazi::RivoriApp
