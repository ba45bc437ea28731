#include "data/io/IFileHasher.h"

#include "data/io/IStream.h"

#include <cstdint>

namespace Zazi::ContentManager {

int32_t IFileHasher::HashStream(void* context, IO::IStream* stream) {
    if (!context || !stream) return -1;
    uint8_t piece[kStreamPiece];
    int64_t total = 0;
    // A stream ends with an empty read; one that never does is cut off at the count's limit.
    while (total <= INT32_MAX) {
        const uint32_t read = stream->Read(piece, kStreamPiece);
        if (read == IO::StreamErrorValue) return -1;
        const uint32_t fed = read > kStreamPiece ? kStreamPiece : read;
        Update(context, piece, fed);
        total += fed;
        if (fed == 0) break;
    }
    return total > INT32_MAX ? INT32_MAX : static_cast<int32_t>(total);
}

int32_t IFileHasher::HashWholeStream(IO::IStream* stream, uint8_t* digest) {
    void* context = CreateContext();
    if (!context) return -1;
    const int32_t result = HashStream(context, stream);
    Finish(context, digest);
    return result;
}

} // namespace Zazi::ContentManager
