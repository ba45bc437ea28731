/*
 * Runs SHA-256 over contexts that the caller holds as plain pointers. CreateContext starts one,
 * Update feeds it, and Finish or FreeContext gives its memory back to the same allocator. A null
 * context is ignored throughout.
 */
#include "app/DataHasher.h"

#include "data/io/IStream.h"
#include "data/io/Sha256.h"
#include "runtime/ICoreAllocator.h"

#include <cstring>
#include <new>

namespace Zazi::RivoriApp {

// SaveContext and LoadContext copy the struct as raw bytes, so its size must match the constant.
static_assert(sizeof(Sha256Context) == DataHasher::kContextSize, "the saved context layout is 104 bytes");

void* DataHasher::CreateContext() {
    if (!mAllocator) return nullptr;
    void* block = mAllocator->Alloc(kContextSize, nullptr, 0, 4, 0);
    if (!block) return nullptr;
    auto* context = new (block) Sha256Context;
    Sha256Init(context);
    return context;
}

void DataHasher::Update(void* context, const void* bytes, uint32_t count) {
    if (!context) return;
    Sha256Update(static_cast<Sha256Context*>(context), bytes, count);
}

void DataHasher::Finish(void* context, uint8_t* digest) {
    if (!context) return;
    uint8_t out[kDigestSize];
    // The context is freed even when digest is null; it must not be used afterwards.
    Sha256Final(static_cast<Sha256Context*>(context), out);
    if (digest) std::memcpy(digest, out, kDigestSize);
    FreeContext(context);
}

void DataHasher::FreeContext(void* context) {
    if (!context || !mAllocator) return;
    mAllocator->Free(context, 0);
}

void DataHasher::SaveContext(void* context, IO::IStream* stream) {
    if (!context || !stream) return;
    stream->Write(context, kContextSize);
}

bool DataHasher::LoadContext(void* context, IO::IStream* stream) {
    if (!context || !stream) return false;
    // Read into a local buffer first, so a short read leaves the context unchanged.
    uint8_t bytes[kContextSize];
    if (stream->Read(bytes, kContextSize) != kContextSize) return false;
    std::memcpy(context, bytes, kContextSize);
    return true;
}

} // namespace Zazi::RivoriApp
