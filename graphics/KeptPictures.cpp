/*
 * A process-wide store of decoded pictures, searched by decoder name and the full file contents. A
 * decoder asks FindKeptPicture first and, on a miss, decodes and hands the result to KeepPicture.
 * Entries are only ever added, which is why a found picture can be used after the lock is
 * released.
 */
#include "graphics/KeptPictures.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace Zazi::Graphics {

namespace {

// The kept pictures hold at most this many bytes of pixels.
constexpr size_t kKeptPixelBytes = size_t(256) << 20;

struct Entry {
    std::string mDecoder;
    std::vector<unsigned char> mFile;
    KeptPicture mPicture;
};

struct Kept {
    std::atomic<bool> mOn{false};
    std::mutex mMutex;
    // Held by pointer so that an entry's address survives the vector's growth; callers keep
    // pointers into entries.
    std::vector<std::unique_ptr<Entry>> mEntries;
    size_t mPixelBytes = 0;

    // With the mutex held.
    const Entry* find(const char* decoder, const unsigned char* file, size_t size) const {
        for (const auto& entry : mEntries) {
            // Size is compared first, so memcmp never reads beyond either buffer.
            if (entry->mFile.size() == size && entry->mDecoder == decoder &&
                std::memcmp(entry->mFile.data(), file, size) == 0) {
                return entry.get();
            }
        }
        return nullptr;
    }
};

Kept& TheKept() {
    static Kept kept;
    return kept;
}

} // namespace

// Switching off stops lookups and additions but drops nothing; pointers already handed out stay
// valid.
void SetKeepsDecodedPictures(bool keep) { TheKept().mOn = keep; }

bool KeepsDecodedPictures() { return TheKept().mOn; }

const KeptPicture* FindKeptPicture(const char* decoder, const unsigned char* file, size_t size) {
    Kept& kept = TheKept();
    if (!kept.mOn || !decoder || !file) return nullptr;
    std::lock_guard<std::mutex> lock(kept.mMutex);
    const Entry* entry = kept.find(decoder, file, size);
    return entry ? &entry->mPicture : nullptr;
}

void KeepPicture(const char* decoder, const unsigned char* file, size_t size, KeptPicture&& picture) {
    Kept& kept = TheKept();
    if (!kept.mOn || !decoder || !file) return;
    std::lock_guard<std::mutex> lock(kept.mMutex);
    // A refused picture is not moved from, so the caller still has it. With 200 MiB kept, one of
    // 60 MiB is refused, yet a later one of 40 MiB still fits. File bytes are not counted.
    if (kept.mPixelBytes + picture.mPixels.size() > kKeptPixelBytes || kept.find(decoder, file, size)) return;
    auto entry = std::make_unique<Entry>();
    entry->mDecoder = decoder;
    entry->mFile.assign(file, file + size);
    entry->mPicture = std::move(picture);
    // Counted from the entry: the picture handed in is empty once moved.
    kept.mPixelBytes += entry->mPicture.mPixels.size();
    kept.mEntries.push_back(std::move(entry));
}

size_t KeptPixelBytes() {
    Kept& kept = TheKept();
    std::lock_guard<std::mutex> lock(kept.mMutex);
    return kept.mPixelBytes;
}

// Works with keeping switched off too, as lent pixels may still be in use. Only the address of a
// picture's first pixel byte matches, not one further in.
bool IsKeptPixels(const void* pixels) {
    Kept& kept = TheKept();
    if (!pixels) return false;
    std::lock_guard<std::mutex> lock(kept.mMutex);
    for (const auto& entry : kept.mEntries)
        if (!entry->mPicture.mPixels.empty() && entry->mPicture.mPixels.data() == pixels) return true;
    return false;
}

} // namespace Zazi::Graphics
