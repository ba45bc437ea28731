#pragma once
// Configuration files of sections holding "key = value" entries, read and written through a
// stream without parsing the whole file into memory: the object keeps only an index from
// section name to the byte position of its header line, and every request walks the lines of
// one section.
//
// Syntax: lines end at any run of CR and LF; leading spaces and tabs are ignored; ';' first on a
// line makes a comment; "[name]" starts a section (the name is kept exactly, blanks included);
// any other line with '=' is an entry (key without trailing blanks, value without leading and
// trailing blanks, quotes are ordinary text). Section names and keys match ignoring ASCII case;
// the first of two equal sections or keys wins. Text may be UTF-8, UTF-16 or UTF-32 in either
// byte order; in memory it is UTF-16.
//
// Writes to a file named by a path replace the file atomically (a temporary file beside it is
// written, committed and renamed over it), so a failed write leaves the old file whole. A
// stream handed in by the caller is edited in place.
#include "data/io/FileStream.h"
#include "runtime/kelvstl/containers.h"

#include <cstdint>

namespace Zazi::Allocator {
class ICoreAllocator;
}

namespace Zazi::IO {

class IStream;

class IniFile {
public:
    // Text encodings, by their code page numbers.
    static constexpr int32_t EncodingUtf8 = 8;
    static constexpr int32_t EncodingUtf16LE = 1200;
    static constexpr int32_t EncodingUtf16BE = 1201;
    static constexpr int32_t EncodingUtf32LE = 1202;
    static constexpr int32_t EncodingUtf32BE = 1203;

    // Keep the file open and the index built between operations (default on).
    static constexpr int32_t OptionKeepOpen = 1;
    // Milliseconds Open keeps retrying an existing file that cannot be opened (default 0).
    static constexpr int32_t OptionLockTimeout = 2;

    // Room for the path in UTF-16 units, terminator included.
    static constexpr uint32_t kPathCapacity = 1024;
    // A longer line is read up to this many units; the rest of it is skipped, so hostile input
    // cannot make one line take unbounded memory.
    static constexpr uint32_t kMaxLineUnits = 1u << 20;

    // Receives (name or key, value or empty text, context). EnumSections goes on while it
    // returns anything but 0, EnumEntries only while it returns 1.
    using EnumCallback = int32_t (*)(const char16_t* name, const char16_t* value, void* context);

    // A given stream is used as it is; the object takes no reference on it and never closes it
    // on destruction. A null allocator means the stream library's.
    explicit IniFile(IStream* stream = nullptr, Zazi::Allocator::ICoreAllocator* allocator = nullptr);
    virtual ~IniFile();

    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    virtual void SetAllocator(Zazi::Allocator::ICoreAllocator* allocator);
    virtual int32_t GetOption(int32_t option) const;
    // Turning OptionKeepOpen off closes the file at once.
    virtual void SetOption(int32_t option, int32_t value);

    virtual const char16_t* GetPath() const;
    // False for a null or empty path, or while the index of another stream is built.
    virtual bool SetPath(const char* path);
    virtual bool SetPath(const char16_t* path);
    virtual IStream* GetStream() const;
    // False while another stream with a built index is in use.
    virtual bool SetStream(IStream* stream);

    // Makes sure the stream is open with the access (read is added to write) and detects the
    // encoding.
    virtual bool Open(int32_t access);
    // Closes the object's own file stream (never a handed-in one) and drops the index.
    virtual bool Close();

    // The value's length in UTF-16 units, or -1 when the stream, the section or the key is
    // missing or the file cannot be opened.
    virtual int32_t ReadEntry(const char16_t* section, const char16_t* key, kelvstl::string16& out);
    // The value's length in UTF-8 bytes, or a negative result.
    virtual int32_t ReadEntry(const char* section, const char* key, kelvstl::string& out);
    // The number of fields the scan format converted from the value; 0 when the entry is missing.
    virtual int32_t ReadEntryFormatted(const char16_t* section, const char16_t* key, const char16_t* format, ...);
    virtual int32_t ReadEntryFormatted(const char* section, const char* key, const char* format, ...);

    // Replaces the first entry of the key in the section, or adds it (a new section is added at
    // the end). True only when the file or stream holds the new entry. Texts that would change
    // the file's structure are refused: line breaks anywhere, ']' in a section name, '=' in a
    // key, a key that starts like a header or a comment. A null value writes an empty one.
    virtual bool WriteEntry(const char16_t* section, const char16_t* key, const char16_t* value);
    virtual bool WriteEntry(const char* section, const char* key, const char* value);
    // The value is formatted from the caller's print format; false when formatting fails.
    virtual bool WriteEntryFormatted(const char16_t* section, const char16_t* key, const char16_t* format, ...);
    virtual bool WriteEntryFormatted(const char* section, const char* key, const char* format, ...);

    // Decodes a value of hexadecimal digit pairs into at most size bytes. Negative when the entry
    // is missing; else the value's length in characters when every decoded byte fit, size when
    // only size bytes were stored, 0 without a buffer.
    virtual int32_t ReadBinary(const char16_t* section, const char16_t* key, uint8_t* buffer, uint32_t size);
    // Writes the bytes as upper-case hexadecimal digit pairs; a count of 0 or less writes an empty
    // value.
    virtual bool WriteBinary(const char16_t* section, const char16_t* key, const uint8_t* bytes, int32_t count);

    // Calls back once per section, in the order of their lower-cased names, each under its first
    // spelling. Returns the number of sections, or -1 when the file cannot be read.
    virtual int32_t EnumSections(EnumCallback callback, void* context);
    // Calls back for every entry of the section in file order, duplicates included. Returns the
    // number of entries, 0 for a missing section, -1 when the file cannot be read.
    virtual int32_t EnumEntries(const char16_t* section, EnumCallback callback, void* context);
    virtual bool SectionExists(const char16_t* section);

    // Guesses the encoding from the first 128 bytes; the stream's position is kept.
    virtual int32_t DetectEncoding();
    // Records the position of every section header; opens the stream with the access if needed.
    virtual bool BuildIndex(int32_t access);
    // Each reads the next line from the stream's position and leaves it at the start of the
    // next non-empty line; false at the end of the stream.
    virtual bool ReadLineUtf8(kelvstl::string& out);
    virtual bool ReadLineUtf16(kelvstl::string16& out);
    virtual bool ReadLineUtf32(kelvstl::string16& out);
    // The line in the file's encoding, as UTF-16; UTF-8 conversion stops at an invalid sequence.
    virtual bool ReadLine(kelvstl::string16& out);
    // Encodes count units in the file's encoding and writes them at the stream's position.
    // Returns the stream's write result (1 written, 0 not), 0 without text or stream.
    virtual int32_t WriteText(const char16_t* text, uint32_t count);
    // Copies the value into the buffer (at most capacity - 1 units and a terminator); returns
    // the full length of the value, or -1.
    virtual int32_t ReadEntry(const char16_t* section, const char16_t* key, char16_t* buffer, uint32_t capacity);

private:
    using SectionPositionMap = kelvstl::map<kelvstl::string16, uint32_t>;
    using SectionNameMap = kelvstl::map<kelvstl::string16, kelvstl::string16>;

    bool UsesOwnFile() const { return mpStream == &mFileStream; }
    bool EnsureIndex(int32_t access);
    void CloseUnlessKeptOpen();
    void ForgetIndex();
    void ForgetSource();
    uint32_t UnitBytes() const;
    bool EnterSection(const kelvstl::string16& loweredSection);
    int32_t LookUp(const char16_t* section, const char16_t* key, kelvstl::string16& out);
    kelvstl::string16 MakeIndexKey(const char16_t* text, size_t length) const;
    bool EncodeText(const char16_t* text, uint32_t count, kelvstl::vector<uint8_t>& out) const;
    bool EndsWithLineEnd();
    bool SpliceText(uint32_t start, uint32_t resume, const kelvstl::string16& text);
    bool SpliceInPlace(uint32_t start, uint32_t resume, const kelvstl::vector<uint8_t>& bytes);
    bool ReplaceFileAtomically(uint32_t start, uint32_t resume, const kelvstl::vector<uint8_t>& bytes,
                               bool fileExists);
    bool WriteEntryInPlace(const char16_t* section, const char16_t* key, const char16_t* value);
    bool WriteNewFile(const char16_t* section, const char16_t* key, const char16_t* value);

    char16_t mPath[kPathCapacity];
    FileStream mFileStream;
    IStream* mpStream;
    int32_t mEncoding;
    bool mbWritable;
    bool mbKeepOpen;
    bool mbIndexBuilt;
    int32_t mLockTimeoutMs;
    SectionPositionMap mSectionPositions;
    SectionNameMap mSectionNames;
};

} // namespace Zazi::IO
