/*
 * Reads and writes a save file that starts with a CRC over everything after it. A reader checks
 * the CRC during Open and leaves the verdict to IsCrcValid. A writer reserves the word with a
 * zero, collects its output in a temporary file, and fills in the real CRC in Close, just before
 * the atomic file is committed. Bodies pass through mTransforms in memory on their way in and out.
 * A failed write sets mWriteFailed, which later successful writes do not clear, so Close then
 * gives up the new file.
 */
#include "data/savegame/SGFileStream.h"

#include "data/io/AtomicFile.h"
#include "data/io/FileStream.h"
#include "data/io/FileUtil.h"
#include "data/savegame/Base64.h"
#include "runtime/Crc32.h"
#include "runtime/TextConvert.h"
#include "runtime/Trace.h"

#include <new>

namespace Zazi::SGSystem {
namespace {

using ByteVector = std::vector<uint8_t, kelvstl::allocator<uint8_t>>;

constexpr uint32_t kCopyChunk = 64 * 1024;

// Low byte first whatever the machine's own order: 0x11223344 is stored as 44 33 22 11.
void PutLe32(uint8_t* out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

} // namespace

SGFileStream::SGFileStream(const char16_t* path) : mPath(path ? path : u"") {}

// A writer destroyed without Close is dropped, not committed. A borrowed file is only forgotten,
// since its lender still owns it, while the transforms belong to this stream and are deleted here.
SGFileStream::~SGFileStream() {
    if (mFile) {
        if (mBorrowed) {
            ReturnFile();
        } else if (mAtomic) {
            Abandon();
        } else {
            mFile->Close();
            delete mFile;
            mFile = nullptr;
        }
    }
    mTransforms.DeleteTransforms();
}

// A failed open can leave mFile set; further calls are then refused until Close has cleared it.
int32_t SGFileStream::Open(int32_t access) {
    if (mFile || access < IO::AccessRead || access > IO::AccessReadWrite) return 0;
    mAccess = access;
    mCrcValid = false;
    mWriteFailed = false;

    if (access == IO::AccessRead) {
        mFile = new (std::nothrow) IO::FileStream();
        if (!mFile) return 0;
        mFile->SetPath(mPath.c_str());
        if (!mFile->Open(IO::AccessRead, IO::DefaultDisposition, IO::ShareRead, 0)) return 0;
        uint32_t computed = 0;
        int32_t stored = 0;
        // The order matters: ComputeCrc leaves the position at 0, where ReadInt32 then finds the
        // stored word. A mismatch does not fail the open, so callers have to ask IsCrcValid.
        mCrcValid = ComputeCrc(computed) && ReadInt32(stored) && static_cast<uint32_t>(stored) == computed;
        // Set explicitly because a check that failed part way may have left the position
        // elsewhere.
        mFile->SetPosition(static_cast<int32_t>(kCrcSize));
        return 1;
    }

    // Writers build the whole file beside the save and read it back for the CRC.
    mAtomic = new (std::nothrow) IO::AtomicFile();
    if (!mAtomic) return 0;
    // This stream lives inside mAtomic, so it must never be deleted through mFile.
    mFile = &mAtomic->GetStream();
    if (!mAtomic->BeginPrivate(mPath.c_str(), kTemporarySuffix)) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "SGSystem", 0, "SGFileStream: cannot create a temporary save file");
        return 0;
    }
    // Reserves the CRC word so that the content starts right behind it; Commit overwrites it.
    mCrcValid = WriteInt32(0);
    return 1;
}

// The caller keeps ownership and has to keep the file alive until Close or destruction. Its CRC
// counts as valid without being computed here.
void SGFileStream::BorrowFile(IO::FileStream* file) {
    mFile = file;
    mBorrowed = true;
    mAccess = IO::AccessRead;
    mCrcValid = true;
}

void SGFileStream::ReturnFile() {
    mFile = nullptr;
    mBorrowed = false;
    mAccess = 0;
}

// Deleting mAtomic also ends the stream mFile points to, so both pointers are cleared together.
void SGFileStream::Abandon() {
    delete mAtomic;
    mAtomic = nullptr;
    mFile = nullptr;
}

// The CRC can be computed only when the content is complete, and it has to be in place before the
// atomic file is committed. Each step runs only if the previous one succeeded.
bool SGFileStream::Commit() {
    bool ok = mFile->IsOpen() && !mWriteFailed;
    uint32_t crc = 0;
    if (ok) ok = ComputeCrc(crc);
    if (ok) {
        uint8_t word[4];
        PutLe32(word, crc);
        ok = mFile->SetPosition(0) && WriteExact(word, 4);
    }
    if (ok) ok = mAtomic->Commit();
    if (!ok) {
        mAtomic->Abandon();
        ZAZI_TRACE(Trace::kTraceKindTrace, "SGSystem", 0, "SGFileStream: the save could not be written; the old file is kept");
    }
    return ok;
}

// For a writer this result is the only word on whether the save was stored, since earlier writes
// may have succeeded and the commit still fail. Closing with nothing open counts as success.
int32_t SGFileStream::Close() {
    if (!mFile) return 1;
    if (mBorrowed) {
        ReturnFile();
        return 1;
    }
    int32_t result = 1;
    if (mAtomic) {
        result = Commit() ? 1 : 0;
        Abandon();
    } else {
        mFile->Close();
        delete mFile;
        mFile = nullptr;
    }
    mAccess = 0;
    return result;
}

bool SGFileStream::IsOpen() const { return mFile && mFile->IsOpen() && !mWriteFailed; }

bool SGFileStream::IsReadable() const { return mFile && mAccess == IO::AccessRead; }

bool SGFileStream::IsWritable() const { return mFile && (mAccess & IO::AccessWrite) != 0; }

bool SGFileStream::IsCrcValid() const { return IsOpen() && mCrcValid; }

uint32_t SGFileStream::GetSize() const { return mFile ? mFile->GetSize() : IO::StreamErrorValue; }

// With excludeCrc, count can be a whole file size including the CRC word. The sum is done in 64
// bits so the subtraction cannot overflow. A total of 600 goes out as 256, 256 and 88 bytes.
int32_t SGFileStream::WriteZeros(int32_t count, bool excludeCrc) {
    const int64_t total = static_cast<int64_t>(count) - (excludeCrc ? static_cast<int64_t>(kCrcSize) : 0);
    if (total < 0) return 0;
    static const uint8_t kZeros[256] = {};
    for (int64_t left = total; left > 0;) {
        const uint32_t piece = left > 256 ? 256u : static_cast<uint32_t>(left);
        if (!WriteExact(kZeros, piece)) return 0;
        left -= piece;
    }
    return 1;
}

// Starts from all ones and inverts once at the end, so a file with nothing after the CRC word
// gives 0. It moves the file position and leaves it at 0 on success.
bool SGFileStream::ComputeCrc(uint32_t& crc) {
    if (!mFile) return false;
    const uint32_t size = mFile->GetSize();
    if (size == IO::StreamErrorValue) return false;
    uint32_t value = 0xFFFFFFFFu;
    if (size > kCrcSize) {
        if (!mFile->SetPosition(static_cast<int32_t>(kCrcSize))) return false;
        uint8_t chunk[8192];
        for (uint32_t left = size - kCrcSize; left > 0;) {
            const uint32_t want = left < sizeof(chunk) ? left : static_cast<uint32_t>(sizeof(chunk));
            const uint32_t got = mFile->Read(chunk, want);
            if (got == IO::StreamErrorValue || got == 0) return false;
            // Each chunk continues from the previous value, so the result does not depend on how
            // the reads split the file; 20000 bytes may come as 8192, 8192 and 3616.
            value = StdC::Crc32(chunk, got, value, false);
            left -= got;
        }
    }
    crc = ~value;
    return mFile->SetPosition(0);
}

// Read may deliver less than asked, so it is repeated until count is reached. A read of 0 bytes
// before that is a failure, and the buffer may then be partly filled.
bool SGFileStream::ReadExact(void* buffer, uint32_t count) {
    if (!mFile) return false;
    auto* bytes = static_cast<uint8_t*>(buffer);
    for (uint32_t done = 0; done < count;) {
        const uint32_t got = mFile->Read(bytes + done, count - done);
        if (got == IO::StreamErrorValue || got == 0) return false;
        done += got;
    }
    return true;
}

// The failure is remembered, so a caller may write many values in a row and check only the result
// of Close.
bool SGFileStream::WriteExact(const void* buffer, uint32_t count) {
    if (!mFile || !IsWritable() || !mFile->Write(buffer, count)) {
        mWriteFailed = true;
        return false;
    }
    return true;
}

bool SGFileStream::ReadInt32(int32_t& value) {
    uint8_t bytes[4];
    if (!ReadExact(bytes, 4)) return false;
    // Widened to unsigned before shifting, because a high byte of 0x80 or more shifted by 24 would
    // not fit a signed int.
    value = static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                                 static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
    return true;
}

bool SGFileStream::WriteInt32(int32_t value) {
    uint8_t bytes[4];
    PutLe32(bytes, static_cast<uint32_t>(value));
    return WriteExact(bytes, 4);
}

bool SGFileStream::ReadInt16(int16_t& value) {
    uint8_t bytes[2];
    if (!ReadExact(bytes, 2)) return false;
    value = static_cast<int16_t>(static_cast<uint16_t>(bytes[0] | bytes[1] << 8));
    return true;
}

bool SGFileStream::WriteInt16(int16_t value) {
    const auto word = static_cast<uint16_t>(value);
    const uint8_t bytes[2] = {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8)};
    return WriteExact(bytes, 2);
}

bool SGFileStream::ReadWideString(kelvstl::string16& text) {
    int16_t count = 0;
    if (!ReadInt16(count)) return false;
    // The count is unsigned in the file: a stored 0xFFFE is read as -2 and becomes 65534 units
    // here.
    const uint32_t units = static_cast<uint16_t>(count);
    const uint32_t remaining = mFile->GetRemaining();
    // Checked before allocating, so a damaged count cannot ask for more than the file still holds.
    if (remaining == IO::StreamErrorValue || remaining / 2 < units) return false;
    ByteVector bytes(kelvstl::allocator<uint8_t>("SGSystem/SGFileStream/string"));
    bytes.resize(2 * units);
    if (!ReadExact(bytes.data(), 2 * units)) return false;
    text.resize(units);
    for (uint32_t i = 0; i < units; ++i) text[i] = static_cast<char16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return true;
}

bool SGFileStream::WriteWideString(const kelvstl::string16& text) {
    // The count has 16 bits. A longer text fails the whole save instead of being cut short.
    if (text.size() > 0xFFFF) {
        mWriteFailed = true;
        return false;
    }
    if (!WriteInt16(static_cast<int16_t>(static_cast<uint16_t>(text.size())))) return false;
    ByteVector bytes(kelvstl::allocator<uint8_t>("SGSystem/SGFileStream/string"));
    bytes.resize(2 * text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        bytes[2 * i] = static_cast<uint8_t>(text[i]);
        bytes[2 * i + 1] = static_cast<uint8_t>(text[i] >> 8);
    }
    return WriteExact(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

bool SGFileStream::WriteBody(const kelvstl::string16& text) {
    // Text, terminator and the 32 bytes of room the padding may need must fit 32 bits.
    if (text.size() > (0xFFFFFFFFu - 64) / 2) {
        mWriteFailed = true;
        return false;
    }
    // Two bytes per unit plus a two-byte terminator: "AB" gives length 6 and capacity 38.
    const uint32_t length = static_cast<uint32_t>(2 * text.size() + 2);
    const uint32_t capacity = length + 32;
    ByteVector buffer(kelvstl::allocator<uint8_t>("SGSystem/SGFileStream/body"));
    buffer.resize(capacity);
    for (size_t i = 0; i < text.size(); ++i) {
        buffer[2 * i] = static_cast<uint8_t>(text[i]);
        buffer[2 * i + 1] = static_cast<uint8_t>(text[i] >> 8);
    }
    uint32_t encoded = length;
    // A body that only some of the transforms handled could not be decoded by the full chain, so a
    // single failure refuses it before anything is written.
    if (mTransforms.Encode(buffer.data(), length, &encoded, capacity) != 1 || encoded > capacity) {
        mWriteFailed = true;
        return false;
    }
    // The prefix is the encoded length, which may exceed the text's own because of padding;
    // ReadBody relies on it.
    return WriteInt32(static_cast<int32_t>(encoded)) && WriteExact(buffer.data(), encoded);
}

bool SGFileStream::ReadBody(kelvstl::string16& text) {
    int32_t word = 0;
    if (!ReadInt32(word)) return false;
    const auto length = static_cast<uint32_t>(word);
    const uint32_t remaining = mFile->GetRemaining();
    // The decoded text may take twice the stored bytes.
    if (remaining == IO::StreamErrorValue || length > remaining || length > 0x7FFFFFFFu) return false;
    text.clear();
    // An empty body is a valid empty text and skips the transforms.
    if (length == 0) return true;
    ByteVector buffer(kelvstl::allocator<uint8_t>("SGSystem/SGFileStream/body"));
    buffer.resize(2 * static_cast<size_t>(length));
    if (!ReadExact(buffer.data(), length)) return false;
    uint32_t decoded = length;
    mTransforms.Decode(buffer.data(), length, &decoded, 2 * length);
    // The buffer was zero-filled, so the scan stops inside it whatever the chain left there.
    const size_t units = buffer.size() / 2;
    // The text ends at the first zero unit, so the terminator and any padding behind it are
    // dropped. Without a zero unit it runs to the end of the buffer.
    size_t end = 0;
    while (end < units && (buffer[2 * end] | buffer[2 * end + 1]) != 0) ++end;
    text.resize(end);
    for (size_t i = 0; i < end; ++i) text[i] = static_cast<char16_t>(buffer[2 * i] | buffer[2 * i + 1] << 8);
    return true;
}

bool SGFileStream::FileExists() const { return IO::File::ExistsWide(mPath.c_str()); }

bool SGFileStream::CopyFileTo(const char16_t* destination) {
    if (!destination || !*destination || !FileExists()) return false;
    // Closing commits a pending writer first, so the copy is taken from the finished save. An open
    // reader or a borrowed file is let go as well.
    if (mFile) Close();

    IO::FileStream source(mPath.c_str());
    if (!source.Open(IO::AccessRead, IO::DefaultDisposition, IO::ShareRead, 0)) return false;
    const uint32_t size = source.GetSize();

    // The copy is built beside the destination, so an earlier backup survives a failed copy.
    IO::AtomicFile copy;
    bool ok = size != IO::StreamErrorValue && copy.BeginPrivate(destination, kTemporarySuffix);
    if (ok) ok = IO::GetFreeSpace(mPath.c_str()) > size;
    if (ok) {
        ByteVector chunk(kelvstl::allocator<uint8_t>("SGSystem/SGFileStream/copy"));
        // An empty source still gets a one-byte buffer, though the loop does not run. A
        // 100000-byte file is copied as 65536 and 34464 bytes when the reads come back full.
        chunk.resize(size < kCopyChunk ? (size > 0 ? size : 1) : kCopyChunk);
        for (uint32_t left = size; ok && left > 0;) {
            const uint32_t want = left < chunk.size() ? left : static_cast<uint32_t>(chunk.size());
            const uint32_t got = source.Read(chunk.data(), want);
            ok = got != IO::StreamErrorValue && got != 0 && copy.Write(chunk.data(), got);
            if (ok) left -= got;
        }
    }
    // Commits only after every byte was copied.
    ok = ok && copy.Commit();
    source.Close();
    return ok;
}

// Null, empty input and a failed encoding all give an empty text, so a caller cannot tell them
// apart.
kelvstl::string16 SGFileStream::EncodeBase64Text(const void* bytes, uint32_t count) {
    kelvstl::string16 text;
    if (!bytes || count == 0) return text;
    const uint32_t capacity = Base64EncodedSize(count);
    if (capacity == 0xFFFFFFFFu) return text;
    std::vector<char, kelvstl::allocator<char>> buffer(capacity, '\0', kelvstl::allocator<char>("SGSystem/Base64"));
    const int32_t written = Base64Encode(bytes, count, buffer.data(), capacity);
    if (written <= 0) return text;
    text.resize(static_cast<size_t>(written));
    for (int32_t i = 0; i < written; ++i) text[static_cast<size_t>(i)] = static_cast<unsigned char>(buffer[static_cast<size_t>(i)]);
    return text;
}

// Whatever bytes held before is lost, and it ends up empty when the text is empty or does not
// decode.
void SGFileStream::DecodeBase64Text(const kelvstl::string16& text, ByteVector& bytes) {
    bytes.clear();
    if (text.empty() || text.size() > 0xFFFFFFFFu) return;
    const auto length = static_cast<uint32_t>(text.size());
    std::vector<char, kelvstl::allocator<char>> narrow(length, '\0', kelvstl::allocator<char>("SGSystem/Base64"));
    for (uint32_t i = 0; i < length; ++i) narrow[i] = static_cast<char>(static_cast<uint8_t>(text[i]));
    const uint32_t capacity = Base64DecodedSize(length);
    // At least one byte, so that data() points at real storage; the decoder is still told the true
    // capacity.
    bytes.resize(capacity > 0 ? capacity : 1);
    const int32_t written = Base64Decode(narrow.data(), length, bytes.data(), capacity);
    bytes.resize(written > 0 ? static_cast<size_t>(written) : 0);
}

} // namespace Zazi::SGSystem
