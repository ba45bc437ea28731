#include "data/io/StreamReader.h"

#include "data/io/IStream.h"

namespace Zazi::IO {

bool ReadUint16(IStream* stream, uint16_t& value, int32_t byteOrder) {
    uint8_t bytes[2];
    if (!stream || stream->Read(bytes, sizeof(bytes)) != sizeof(bytes)) return false;
    value = byteOrder == EndianBig ? static_cast<uint16_t>(bytes[0] << 8 | bytes[1])
                                   : static_cast<uint16_t>(bytes[1] << 8 | bytes[0]);
    return true;
}

bool ReadInt16(IStream* stream, int16_t& value, int32_t byteOrder) {
    uint16_t raw;
    if (!ReadUint16(stream, raw, byteOrder)) return false;
    value = static_cast<int16_t>(raw);
    return true;
}

bool ReadUint32(IStream* stream, uint32_t& value, int32_t byteOrder) {
    uint8_t b[4];
    if (!stream || stream->Read(b, sizeof(b)) != sizeof(b)) return false;
    value = byteOrder == EndianBig ? uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3]
                                   : uint32_t(b[3]) << 24 | uint32_t(b[2]) << 16 | uint32_t(b[1]) << 8 | b[0];
    return true;
}

bool ReadUint16Array(IStream* stream, uint16_t* array, uint32_t count, int32_t byteOrder) {
    // 2 x count must not wrap: a wrapped byte count would read less than asked and still match.
    if (!stream || count > 0x7FFFFFFFu || (count && !array)) return false;
    const uint32_t bytes = count * 2u;
    if (stream->Read(array, bytes) != bytes) return false;
    uint8_t* raw = reinterpret_cast<uint8_t*>(array);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t first = raw[2 * i];
        const uint8_t second = raw[2 * i + 1];
        array[i] = byteOrder == EndianBig ? static_cast<uint16_t>(first << 8 | second)
                                          : static_cast<uint16_t>(second << 8 | first);
    }
    return true;
}

uint32_t ReadLine(IStream* stream, char* buffer, uint32_t capacity) {
    if (!stream) return ReadLineEndOfStream;
    // Measuring leaves the stream where it was, so the caller can size a buffer and read again.
    const int32_t start = buffer ? 0 : stream->GetPosition(PositionBegin);

    char byte;
    if (stream->Read(&byte, 1) != 1) return ReadLineEndOfStream;

    uint32_t count = 0;
    uint32_t stored = 0;
    // Room for the terminator comes off the top; a zero capacity stores nothing at all.
    const uint32_t room = capacity ? capacity - 1 : 0;
    for (;;) {
        if (byte == '\r' || byte == '\n') {
            if (byte == '\r') {
                char next;
                if (stream->Read(&next, 1) == 1 && next != '\n') stream->SetPosition(-1, PositionCurrent);
            }
            break;
        }
        if (buffer && stored < room) buffer[stored++] = byte;
        // Kept below the end-of-stream answer, so a huge line never reads as the end.
        if (count < ReadLineEndOfStream - 1) ++count;
        if (stream->Read(&byte, 1) != 1) break;
    }

    if (buffer) {
        if (capacity) buffer[stored] = '\0';
    } else {
        stream->SetPosition(start, PositionBegin);
    }
    return count;
}

} // namespace Zazi::IO
