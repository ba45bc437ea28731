#include "app/DataHasher.h"

#include "data/io/IStream.h"
#include "data/io/Sha256.h"
#include "runtime/ICoreAllocator.h"

#include <cstring>
#include <new>

namespace Zazi::RivoriApp {

static_assert(sizeof(Sha256Context) == DataHasher::kContextSize, "the saved context layout is 104 bytes");

namespace {
constexpr uint32_t kStreamPiece = 128;
}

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

int32_t DataHasher::HashStream(void* context, IO::IStream* stream) {
    if (!context || !stream) return -1;
    uint8_t piece[kStreamPiece];
    int64_t total = 0;
    for (;;) {
        const uint32_t read = stream->Read(piece, kStreamPiece);
        if (read == IO::StreamErrorValue) return -1;
        if (read == 0) break;
        Update(context, piece, read);
        total += read;
    }
    return total > INT32_MAX ? INT32_MAX : static_cast<int32_t>(total);
}

void DataHasher::Finish(void* context, uint8_t* digest) {
    if (!context) return;
    uint8_t out[kDigestSize];
    Sha256Final(static_cast<Sha256Context*>(context), out);
    if (digest) std::memcpy(digest, out, kDigestSize);
    FreeContext(context);
}

void DataHasher::FreeContext(void* context) {
    if (!context || !mAllocator) return;
    mAllocator->Free(context, 0);
}

int32_t DataHasher::HashWholeStream(IO::IStream* stream, uint8_t* digest) {
    void* context = CreateContext();
    if (!context) return -1;
    const int32_t result = HashStream(context, stream);
    Finish(context, digest);
    return result;
}

void DataHasher::SaveContext(void* context, IO::IStream* stream) {
    if (!context || !stream) return;
    stream->Write(context, kContextSize);
}

bool DataHasher::LoadContext(void* context, IO::IStream* stream) {
    if (!context || !stream) return false;
    uint8_t bytes[kContextSize];
    if (stream->Read(bytes, kContextSize) != kContextSize) return false;
    std::memcpy(context, bytes, kContextSize);
    return true;
}

} // namespace Zazi::RivoriApp
