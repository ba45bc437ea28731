// The bundle reader's cursor over a bundle of any bytes. The input is read through the reader
// itself, as a loader walks a bundle: a one-byte operation code (TestSupport::BundleScript),
// then the values that operation reads (a string, a matrix, a counted run of floats, a seek, or
// a run of items of any size). Whatever the bytes, no read may copy from outside the buffer, the
// cursor never goes before the start, a string is never longer than the bundle and no answer
// counts more items than were asked for.
#include "palo/scene/BundleReader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    // A copy of exactly the input's size, so the sanitizers see any byte read past its end.
    std::vector<char> bytes(data, data + size);
    palo2d::BundleReader reader;
    reader.init(bytes.data(), static_cast<int32_t>(bytes.size()));
    const auto length = static_cast<int32_t>(size);
    for (int step = 0; step < 512; ++step) {
        uint8_t op = 0;
        if (reader.read(&op, 1, 1) != 1 || op == 0) break;
        switch (op & 7) {
        case 1: {
            const kelvstl::string text = reader.readString();
            Check(text.size() <= size);
            break;
        }
        case 2: {
            float matrix[16];
            const int32_t before = reader.tell();
            if (reader.readMatrix(matrix)) Check(reader.tell() == before + 64);
            break;
        }
        case 3: {
            uint32_t count = 0;
            if (reader.read(&count, 4, 1) != 1) break;
            float values[64];
            const auto asked = static_cast<int32_t>(count % 65);
            const int32_t answer = reader.read(values, 4, asked);
            Check(answer >= 0 && answer <= asked);
            break;
        }
        case 4: {
            int32_t offset = 0;
            if (reader.read(&offset, 4, 1) != 1) break;
            const int32_t before = reader.tell();
            if (!reader.seek(offset, (op >> 3) & 3)) Check(reader.tell() == before);
            break;
        }
        case 5: {
            uint16_t shape[2] = {};
            if (reader.read(shape, 2, 2) != 2) break;
            // The destination holds what was asked for, but never more than the bytes left: the
            // reader copies no more than are there, so it must fit (and a huge ask stays small).
            const size_t asked = static_cast<size_t>(shape[0]) * shape[1];
            const size_t left = reader.eof() ? 0 : static_cast<size_t>(length - reader.tell());
            std::vector<uint8_t> destination(std::max<size_t>(std::min(asked, left), 1));
            const int32_t answer = reader.read(destination.data(), shape[0], shape[1]);
            Check(answer >= 0 && answer <= shape[1]);
            break;
        }
        default:
            break;
        }
        Check(reader.tell() >= 0);
        // A cursor past the end got there by a seek; every read leaves it at most at the end.
        if ((op & 7) != 4) Check(reader.tell() <= length || reader.eof());
    }
    return 0;
}
