#pragma once
// A save file: a CRC word over the rest of the file, a header and an encoded body. This class
// owns the file and the primitives; the header and the body's content belong to the concrete
// stream kinds.
//
// Reading opens the file itself. Writing never touches the file until it is complete: Open
// with write access goes to a temporary file beside it (the path followed by ".tmp"), and
// Close writes the CRC, commits the data to storage and renames the temporary file over the
// save, so a crash or a failed write leaves the previous save as it was. A write that failed
// anywhere makes Close discard the temporary file and return 0.
#include "data/savegame/DataTransformGroup.h"

#include "runtime/kelvstl/allocator.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>
#include <vector>

namespace Zazi::IO {
class AtomicFile;
class FileStream;
}

namespace Zazi::SGSystem {

class SGFieldGroup;

class SGFileStream {
public:
    static constexpr uint32_t kCrcSize = 4;
    static constexpr const char16_t* kTemporarySuffix = u".tmp";

    explicit SGFileStream(const char16_t* path);
    // An attached file is closed: a reader's plainly, a writer's uncommitted temporary file is
    // removed, so an abandoned save never replaces the old one. A borrowed file is left alone.
    virtual ~SGFileStream();

    SGFileStream(const SGFileStream&) = delete;
    SGFileStream& operator=(const SGFileStream&) = delete;

    // Access 1 reads the save and checks its CRC, leaving the position after the CRC word.
    // Access 2 or 3 starts a new temporary file holding the zero CRC placeholder. Returns 1
    // when the file opened, 0 otherwise (also when a file is attached already).
    virtual int32_t Open(int32_t access);
    // A new tree owned by the caller, read from the body at the current position; null when
    // the body cannot be read.
    virtual SGFieldGroup* ReadRoot() = 0;
    virtual uint32_t GetHeaderSize() const = 0;
    virtual bool IsHeaderValid() const = 0;
    virtual int32_t GetFormatVersion() const = 0;
    virtual int32_t GetFormatRevision() const = 0;
    virtual uint16_t GetFormatTag() const = 0;
    virtual int32_t GetStreamKind() const = 0;
    virtual const kelvstl::string16& GetSaveTime() const = 0;
    // Header and body of root into a stream opened for writing; 1 when every byte went out.
    virtual int32_t WriteRoot(SGFieldGroup* root, int16_t formatVersion, int16_t formatRevision, int16_t streamKind,
                              uint16_t formatTag) = 0;
    // Detaches the file. A writer first fills in the CRC and commits the save (see above).
    // Returns 1, or 0 when a writer's save could not be completed.
    virtual int32_t Close();
    virtual bool IsOpen() const;
    virtual bool IsReadable() const;
    virtual bool IsWritable() const;
    virtual bool IsCrcValid() const;
    virtual uint32_t GetSize() const;
    // count zero bytes, count - 4 with excludeCrc; 0 when that is negative or the write failed.
    virtual int32_t WriteZeros(int32_t count, bool excludeCrc);

    // CRC-32/BZIP2 of everything after the CRC word; false when the file cannot be read. Leaves
    // the position at 0.
    bool ComputeCrc(uint32_t& crc);

    // Little-endian primitives at the current position. Reads fail (false) when the file holds
    // too few bytes; a failed write is remembered and fails the save in Close.
    bool ReadInt32(int32_t& value);
    bool WriteInt32(int32_t value);
    bool ReadInt16(int16_t& value);
    bool WriteInt16(int16_t value);
    // A 16-bit count, then that many UTF-16LE code units.
    bool ReadWideString(kelvstl::string16& text);
    bool WriteWideString(const kelvstl::string16& text);

    // The text and a zero terminator, encoded by the transforms, behind a 32-bit length.
    bool WriteBody(const kelvstl::string16& text);
    // Decodes the body at the current position; text ends at the first zero code unit. False
    // when the length word points past the end of the file.
    bool ReadBody(kelvstl::string16& text);

    bool FileExists() const;
    uint32_t GetTransformFlags() const { return mTransforms.GetFlags(); }
    uint32_t GetCrcSize() const { return kCrcSize; }
    const kelvstl::string16& GetPath() const { return mPath; }
    DataTransformGroup& GetTransforms() { return mTransforms; }

    // Copies the save file byte for byte to destination, replacing it only once the copy is
    // complete. Closes an attached file first. False when the save is missing, the file system
    // lacks room for it, or the copy failed.
    bool CopyFileTo(const char16_t* destination);

    // Base64 of bytes, one code unit per character; empty when there is nothing to encode.
    static kelvstl::string16 EncodeBase64Text(const void* bytes, uint32_t count);
    // The low byte of each code unit, Base64-decoded. Empty text gives no bytes.
    static void DecodeBase64Text(const kelvstl::string16& text, std::vector<uint8_t, kelvstl::allocator<uint8_t>>& bytes);

protected:
    // For a stream that reads through another stream's open file; Close and the destructor
    // then only detach it.
    void BorrowFile(IO::FileStream* file);
    void ReturnFile();

    bool ReadExact(void* buffer, uint32_t count);
    bool WriteExact(const void* buffer, uint32_t count);
    // A save that went wrong part-way must not be committed by Close.
    void MarkWriteFailed() { mWriteFailed = true; }

    IO::FileStream* mFile = nullptr;
    kelvstl::string16 mPath;
    DataTransformGroup mTransforms;
    bool mCrcValid = false;

private:
    // Discards a writer's temporary file.
    void Abandon();
    bool Commit();

    // A writer's replacement of the save; mFile is its temporary file then.
    IO::AtomicFile* mAtomic = nullptr;
    int32_t mAccess = 0;
    bool mBorrowed = false;
    bool mWriteFailed = false;
};

} // namespace Zazi::SGSystem
