/*
 * Puts the shared engine behind the 16-bit entry points by way of two writers that store into
 * memory. The variadic forms build an argument list and the formatting itself runs in
 * VprintfCore16, which works on a copy of the list it is given. The writers only advance a
 * position in the buffer; the entry point that owns the buffer adds the terminator after a
 * successful run.
 */
#include <cstring>

#include "runtime/Printf.h"
#include "runtime/PrintfEngine.h"

namespace Zazi::StdC {
namespace {

struct BoundedBuffer16 {
    char16_t* mDest;
    size_t mCapacity;  // room before the terminator
    size_t mUsed;
};

// 16-bit text holds one unit per character, so any unit boundary is a character boundary.
int32_t WriteBounded16(const char16_t* text, size_t length, void* context, int32_t state) {
    auto* buffer = static_cast<BoundedBuffer16*>(context);
    if (state != kPrintfWrite) return 0;
    // mUsed never passes mCapacity, so this cannot wrap. With capacity 0 nothing is stored and a
    // null mDest stays untouched.
    const size_t room = buffer->mCapacity - buffer->mUsed;
    const size_t n = length < room ? length : room;
    if (n > 0) std::memcpy(buffer->mDest + buffer->mUsed, text, n * sizeof(char16_t));
    buffer->mUsed += n;
    // A cut piece is not a failure: the run goes on, so the result still counts the whole text.
    return static_cast<int32_t>(n);
}

struct UnboundedBuffer16 {
    char16_t* mDest;
    size_t mUsed;
};

int32_t WriteUnbounded16(const char16_t* text, size_t length, void* context, int32_t state) {
    auto* buffer = static_cast<UnboundedBuffer16*>(context);
    if (state != kPrintfWrite) return 0;
    std::memcpy(buffer->mDest + buffer->mUsed, text, length * sizeof(char16_t));
    buffer->mUsed += length;
    return static_cast<int32_t>(length);
}

} // namespace

int32_t VprintfCore16(PrintfWriter16 writer, void* context, const char16_t* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    PrintfDetail::CallbackSink<char16_t> sink(writer, context);
    PrintfDetail::Engine<char16_t> engine(sink);
    const int32_t result = engine.Run(format, &copy);
    va_end(copy);
    return result;
}

int32_t Vsnprintf16(char16_t* buffer, size_t size, const char16_t* format, va_list args) {
    const bool store = buffer != nullptr && size > 0;
    // A size of 8 leaves room for 7 units and the terminator.
    BoundedBuffer16 bounded{buffer, store ? size - 1 : 0, 0};
    const int32_t result = VprintfCore16(WriteBounded16, &bounded, format, args);
    if (result >= 0 && store) buffer[bounded.mUsed] = 0;
    return result;
}

int32_t Snprintf16(char16_t* buffer, size_t size, const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    const int32_t result = Vsnprintf16(buffer, size, format, args);
    va_end(args);
    return result;
}

int32_t Sprintf16(char16_t* buffer, const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    UnboundedBuffer16 unbounded{buffer, 0};
    const int32_t result = VprintfCore16(WriteUnbounded16, &unbounded, format, args);
    va_end(args);
    if (result >= 0) buffer[unbounded.mUsed] = 0;
    return result;
}

} // namespace Zazi::StdC
