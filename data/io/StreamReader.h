#pragma once
// Small readers over any IStream: 16- and 32-bit integers in a chosen byte order, arrays of
// 16-bit integers, and one text line.
#include <cstdint>

namespace Zazi::IO {

class IStream;

// Byte order of the data being read. Our own data holds big-endian integers.
constexpr int32_t EndianBig = 0;
constexpr int32_t EndianLittle = 1;

// ReadLine's answer when the stream was already at its end (or could not be read at all).
constexpr uint32_t ReadLineEndOfStream = 0xFFFFFFFEu;

// One Read of the value's width; false unless every byte arrived, and then value is untouched.
// Any byte order other than EndianBig reads the bytes as they lie.
bool ReadUint16(IStream* stream, uint16_t& value, int32_t byteOrder);
bool ReadInt16(IStream* stream, int16_t& value, int32_t byteOrder);
bool ReadUint32(IStream* stream, uint32_t& value, int32_t byteOrder);

// One Read of 2 x count bytes; false unless all arrived (the array's content is then
// unspecified). A count whose byte size a single Read cannot carry is refused without reading.
bool ReadUint16Array(IStream* stream, uint16_t* array, uint32_t count, int32_t byteOrder);

// Reads one line ended by CR, LF, CR LF or the end of the stream, and consumes its line end.
// Stores at most capacity - 1 bytes and a terminator (nothing at all with capacity 0) and returns
// the full length of the line, which may be larger. With a null buffer the line is only measured
// and the position is left where it was. ReadLineEndOfStream when no byte could be read.
// Reads byte by byte: use it over memory or asset streams, not raw files, in hot paths.
uint32_t ReadLine(IStream* stream, char* buffer, uint32_t capacity);

} // namespace Zazi::IO
