/*
 * Reads and writes settings text made of bracketed sections and key = value lines, in UTF-8,
 * UTF-16 or UTF-32, over its own file or a stream handed in by the caller. Open gets enough access
 * and detects the encoding, and BuildIndex maps each lowered section name to the byte offset of
 * its header. Lookups seek to that offset and read lines from there. Writes splice encoded text
 * into the stream, or build a replacement for the own file. Offsets go stale when bytes move, so
 * edits that shift later sections must drop the index.
 */
#include "data/ini/IniFile.h"

#include "data/io/AtomicFile.h"
#include "data/io/FileUtil.h"
#include "data/io/IStream.h"
#include "data/io/IoAllocator.h"
#include "runtime/ICoreAllocator.h"
#include "runtime/Scanf.h"
#include "runtime/StringFunctions.h"
#include "runtime/TextConvert.h"
#include "runtime/Thread.h"
#include "runtime/ThreadTime.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace Zazi::IO {
namespace {

using Zazi::Allocator::ICoreAllocator;

constexpr const char* kAllocationTag = "ZaziIO/ZaziIniFile";

// New lines are written with CR and LF, but the reader accepts either character alone or in runs,
// so files with bare LF still load.
constexpr char16_t kLineEnd[] = u"\r\n";

// Block sizes of the line readers, by unit width.
constexpr uint32_t kUtf8BlockBytes = 64;
constexpr uint32_t kUtf16BlockBytes = 256;
// This is the largest block and sets the size of the reader's stack buffer, so a bigger block for
// any encoding needs this one raised too. The block sizes are multiples of their unit widths, so a
// full read ends on a unit boundary.
constexpr uint32_t kUtf32BlockBytes = 1024;

// Bytes copied per step when a file is rewritten.
constexpr uint32_t kCopyChunk = 4096;

inline bool IsBlank(char32_t c) { return c == u' ' || c == u'\t'; }
inline bool IsLineEnd(char32_t c) { return c == u'\r' || c == u'\n'; }
// Folds only A to Z. Accented and other letters keep their case, so two names that differ in the
// case of such a letter are different names.
inline char16_t LowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

// A null allocator means the stream library's own, here and in everything built on it.
ICoreAllocator* AllocatorOr(ICoreAllocator* allocator) { return allocator ? allocator : GetIoAllocator(); }

kelvstl::string16 Lowered(const char16_t* text, size_t length) {
    kelvstl::string16 result(text, length);
    for (char16_t& c : result) c = LowerAscii(c);
    return result;
}

kelvstl::string16 Lowered(const char16_t* text) { return Lowered(text, StdC::Strlen16(text)); }

size_t SkipBlanks(const kelvstl::string16& line, size_t from) {
    while (from < line.size() && IsBlank(line[from])) ++from;
    return from;
}

// An entry line split at its first '='; false when the line has none.
struct EntryParts {
    // Offsets into the line, with each end one past the last character. They are valid only for
    // the line they were taken from, so callers split again after every ReadLine.
    size_t mKeyBegin = 0;
    size_t mKeyEnd = 0;
    size_t mValueBegin = 0;
    size_t mValueEnd = 0;
};

bool SplitEntry(const kelvstl::string16& line, size_t begin, EntryParts& parts) {
    // Only the first '=' splits, so a value may contain more of them. In "  Name = a=b  " with
    // begin 2, the '=' is at 7, the key spans 2 to 6 and the value 9 to 12, giving "Name" and
    // "a=b".
    const size_t equals = line.find(u'=', begin);
    if (equals == kelvstl::string16::npos) return false;
    parts.mKeyBegin = begin;
    parts.mKeyEnd = equals;
    while (parts.mKeyEnd > begin && IsBlank(line[parts.mKeyEnd - 1])) --parts.mKeyEnd;
    parts.mValueBegin = SkipBlanks(line, equals + 1);
    parts.mValueEnd = line.size();
    while (parts.mValueEnd > parts.mValueBegin && IsBlank(line[parts.mValueEnd - 1])) --parts.mValueEnd;
    return true;
}

bool KeyMatches(const kelvstl::string16& line, const EntryParts& parts, const kelvstl::string16& loweredKey) {
    // Comparing lengths first keeps "Name" from matching "NameList" and keeps the loop inside the
    // key. The key argument must already be lowered; only the line's side is folded here.
    if (parts.mKeyEnd - parts.mKeyBegin != loweredKey.size()) return false;
    for (size_t i = 0; i < loweredKey.size(); ++i) {
        if (LowerAscii(line[parts.mKeyBegin + i]) != loweredKey[i]) return false;
    }
    return true;
}

// Reads one unit of unitBytes bytes in the given byte order.
inline uint32_t DecodeUnit(const uint8_t* p, uint32_t unitBytes, bool bigEndian) {
    switch (unitBytes) {
    case 1: return p[0];
    // The bytes 41 00 give 0x0041 in little-endian order and 0x4100 in big-endian order.
    case 2: return bigEndian ? (uint32_t(p[0]) << 8 | p[1]) : (uint32_t(p[1]) << 8 | p[0]);
    default:
        return bigEndian ? (uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3])
                         : (uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]);
    }
}

// The line reader shared by every encoding: appends the units before the next run of CR and LF
// to out (at most maxUnits of them), consumes the run and leaves the stream at the first unit
// after it. A partial unit at the end of the stream is never taken. Every call that returns true
// has consumed at least one unit, so loops over lines end with the stream.
template <typename Out, typename Narrow>
bool ReadUnitsLine(IStream& stream, uint32_t unitBytes, uint32_t blockBytes, bool bigEndian, Out& out,
                   Narrow narrow) {
    // The line is cleared before anything can fail, so a false return never leaves text of the
    // previous line behind.
    out.clear();
    const int32_t start = stream.GetPosition(PositionBegin);
    if (start < 0) return false;
    uint32_t position = static_cast<uint32_t>(start);
    uint8_t block[kUtf32BlockBytes];
    bool readAny = false;
    bool inLineEnd = false;
    for (;;) {
        const uint32_t got = stream.Read(block, blockBytes);
        // Nothing read, an error, or a count larger than asked for all end the loop. Lines
        // gathered so far still count, since readAny is what is returned.
        if (got == 0 || got == StreamErrorValue || got > blockBytes) break;
        const uint32_t units = got / unitBytes;
        if (units == 0) break;
        readAny = true;
        uint32_t i = 0;
        for (; i < units; ++i) {
            const uint32_t c = DecodeUnit(block + i * unitBytes, unitBytes, bigEndian);
            if (inLineEnd) {
                // The first unit that is not CR or LF belongs to the next line. Because the whole
                // run is consumed, blank lines between entries are swallowed with the line before
                // them.
                if (!IsLineEnd(c)) break;
                continue;
            }
            if (IsLineEnd(c)) {
                inLineEnd = true;
                continue;
            }
            // Units past the limit are dropped but still consumed, so a very long line is cut
            // short and the next line still starts in the right place.
            if (out.size() < IniFile::kMaxLineUnits) out.push_back(narrow(c));
        }
        // The position counts consumed units rather than bytes read. For "a=1", CR, LF, "b=2" in
        // one-byte units, the block holds 8 bytes, the loop stops at i = 5 and the stream is set
        // back to offset 5, the start of "b=2".
        position += i * unitBytes;
        if (i < units || units * unitBytes != got) {
            // Give back what lies after the line (or a trailing partial unit).
            if (!stream.SetPosition(static_cast<int32_t>(position), PositionBegin)) return readAny;
            if (i < units) return true;
        }
    }
    return readAny;
}

// Owns a block from the stream library's allocator; null when the allocation failed.
class ScratchBlock {
public:
    // A size of zero allocates nothing and also gives a null pointer, so callers must look at the
    // size before taking null for a failure.
    explicit ScratchBlock(uint32_t size)
        : mAllocator(GetIoAllocator()), mData(size ? mAllocator->Alloc(size, kAllocationTag, 0) : nullptr) {}
    ~ScratchBlock() {
        if (mData) mAllocator->Free(mData, 0);
    }
    ScratchBlock(const ScratchBlock&) = delete;
    ScratchBlock& operator=(const ScratchBlock&) = delete;
    uint8_t* Data() const { return static_cast<uint8_t*>(mData); }

private:
    ICoreAllocator* mAllocator;
    void* mData;
};

// Reads exactly count bytes; false when the stream ends early or fails.
bool ReadExactly(IStream& stream, uint8_t* buffer, uint32_t count) {
    uint32_t done = 0;
    while (done < count) {
        // A stream may return fewer bytes than asked, so reading goes on from where it stopped.
        // The check against the remaining count keeps done from running past the buffer.
        const uint32_t got = stream.Read(buffer + done, count - done);
        if (got == 0 || got == StreamErrorValue || got > count - done) return false;
        done += got;
    }
    return true;
}

// Copies count bytes from the source's position to the destination's.
bool CopyBytes(IStream& source, IStream& destination, uint32_t count) {
    uint8_t chunk[kCopyChunk];
    while (count > 0) {
        // A count of 10000 is copied in steps of 4096, 4096 and 1808. On failure the destination
        // holds a partial copy, so callers must discard it or report it.
        const uint32_t step = count < kCopyChunk ? count : kCopyChunk;
        if (!ReadExactly(source, chunk, step) || !destination.Write(chunk, step)) return false;
        count -= step;
    }
    return true;
}

bool ToUtf16(const char* text, kelvstl::string16& out) {
    // The first call only measures, and a negative result means the text is not valid UTF-8. The
    // second gets one unit more for the terminator, which the last resize cuts off again.
    const int32_t length = StdC::Utf8ToUtf16(nullptr, 0, text, -1);
    if (length < 0) return false;
    out.resize(static_cast<size_t>(length) + 1);
    StdC::Utf8ToUtf16(out.data(), length + 1, text, -1);
    out.resize(static_cast<size_t>(length));
    return true;
}

// Texts that would read back as something else are refused: a line break starts another
// line, ']' ends a section name early, '=' ends a key early, and a key with outer blanks or
// starting like a header or a comment is never found again (so every write would add a copy).
bool IsWritableSection(const char16_t* section) {
    for (const char16_t* p = section; *p; ++p) {
        if (IsLineEnd(*p) || *p == u']') return false;
    }
    return true;
}

bool IsWritableKey(const char16_t* key) {
    // The key must not be empty, because its last character is looked at. WriteEntry checks that
    // before calling.
    const size_t length = StdC::Strlen16(key);
    if (IsBlank(key[0]) || IsBlank(key[length - 1]) || key[0] == u'[' || key[0] == u';') return false;
    for (const char16_t* p = key; *p; ++p) {
        if (IsLineEnd(*p) || *p == u'=') return false;
    }
    return true;
}

bool IsWritableValue(const char16_t* value) {
    for (const char16_t* p = value; *p; ++p) {
        if (IsLineEnd(*p)) return false;
    }
    return true;
}

kelvstl::string16 EntryLine(const char16_t* key, const char16_t* value) {
    // For key "Volume" and value "5" this gives "Volume = 5" and a line end. The blanks around '='
    // are trimmed again by SplitEntry, so they never become part of the key or value.
    kelvstl::string16 line(key);
    line += u" = ";
    line += value;
    line += kLineEnd;
    return line;
}

kelvstl::string16 HeaderLine(const char16_t* section) {
    kelvstl::string16 line(u"[");
    line += section;
    line += u"]";
    line += kLineEnd;
    return line;
}

inline uint8_t HexValue(char16_t c) {
    if (c >= u'0' && c <= u'9') return static_cast<uint8_t>(c - u'0');
    if (c >= u'A' && c <= u'F') return static_cast<uint8_t>(c - u'A' + 10);
    if (c >= u'a' && c <= u'f') return static_cast<uint8_t>(c - u'a' + 10);
    // Characters that are not hex digits count as zero, so malformed binary text is decoded
    // without an error.
    return 0;
}


} // namespace

// The allocator serves the two index maps. The encoding starts as UTF-8 and is settled by the
// first Open, which applies to a stream given here as well.
IniFile::IniFile(IStream* stream, ICoreAllocator* allocator)
    : mPath{},
      mFileStream(),
      mpStream(stream),
      mEncoding(EncodingUtf8),
      mbWritable(stream != nullptr && (stream->GetAccess() & AccessWrite) != 0),
      mbKeepOpen(true),
      mbIndexBuilt(false),
      mLockTimeoutMs(0),
      mSectionPositions(SectionPositionMap::key_compare(),
                        SectionPositionMap::allocator_type(AllocatorOr(allocator), kAllocationTag)),
      mSectionNames(SectionNameMap::key_compare(),
                    SectionNameMap::allocator_type(AllocatorOr(allocator), kAllocationTag)) {}

IniFile::~IniFile() = default;

// Copies the text with the maps' own allocator, so strings stored in the index take their memory
// from the same place as the map nodes.
kelvstl::string16 IniFile::MakeIndexKey(const char16_t* text, size_t length) const {
    return kelvstl::string16(text, length,
                             kelvstl::allocator<char16_t>(mSectionPositions.get_allocator().get_allocator(),
                                                          kAllocationTag));
}

void IniFile::SetAllocator(ICoreAllocator* allocator) {
    ICoreAllocator* core = AllocatorOr(allocator);
    const kelvstl::allocator<char16_t> textAllocator(core, kAllocationTag);
    SectionPositionMap positions(SectionPositionMap::key_compare(),
                                 SectionPositionMap::allocator_type(core, kAllocationTag));
    // The maps are rebuilt with strings on the new allocator before the members are replaced;
    // entries simply carried over would still own memory from the old one. The index stays usable
    // throughout.
    for (const auto& [name, position] : mSectionPositions) {
        positions.emplace(kelvstl::string16(name, textAllocator), position);
    }
    SectionNameMap names(SectionNameMap::key_compare(), SectionNameMap::allocator_type(core, kAllocationTag));
    for (const auto& [lowered, spelling] : mSectionNames) {
        names.emplace(kelvstl::string16(lowered, textAllocator), kelvstl::string16(spelling, textAllocator));
    }
    mSectionPositions = std::move(positions);
    mSectionNames = std::move(names);
}

int32_t IniFile::GetOption(int32_t option) const {
    if (option == OptionKeepOpen) return mbKeepOpen ? 1 : 0;
    if (option == OptionLockTimeout) return mLockTimeoutMs;
    // An unknown option reads as 0, the same as a switch that is off.
    return 0;
}

void IniFile::SetOption(int32_t option, int32_t value) {
    if (option == OptionLockTimeout) {
        mLockTimeoutMs = value;
    } else if (option == OptionKeepOpen) {
        mbKeepOpen = value != 0;
        // Turning the option off closes at once and drops the index. From then on each read or
        // write opens the file, indexes it again and closes it.
        if (!mbKeepOpen) Close();
    }
}

const char16_t* IniFile::GetPath() const { return mPath; }

bool IniFile::SetPath(const char* path) {
    if (!path || !*path) return false;
    // The conversion uses a local buffer, so a path that is refused leaves mPath and the current
    // stream as they were.
    char16_t units[kPathCapacity];
    const int32_t length = StdC::Utf8ToUtf16(units, static_cast<int32_t>(kPathCapacity), path, -1);
    // A path that is not text or does not fit would name some other file.
    if (length < 0 || length >= static_cast<int32_t>(kPathCapacity)) return false;
    return SetPath(units);
}

bool IniFile::SetPath(const char16_t* path) {
    if (!path || !*path) return false;
    // A source that has been indexed is in use and cannot be swapped. Calling Close first drops
    // the index and makes the change possible.
    if (mbIndexBuilt && mpStream) return false;
    if (StdC::Strlen16(path) >= kPathCapacity) return false;
    ForgetSource();
    StdC::Strlcpy16(mPath, path, kPathCapacity);
    // The file is only named here; it is opened by the first operation that needs it, so a path to
    // a file that does not exist yet is accepted.
    mFileStream.SetPath(mPath);
    mpStream = &mFileStream;
    return true;
}

IStream* IniFile::GetStream() const { return mpStream; }

bool IniFile::SetStream(IStream* stream) {
    // A current stream gives way only to another stream, and only while no index is built from it.
    // Otherwise the next check refuses the call, which includes passing null while a stream is
    // set.
    if (stream && !mbIndexBuilt && mpStream) ForgetSource();
    if (mpStream) return false;
    ForgetSource();
    mpStream = stream;
    // The old path no longer describes the source, so it is emptied along with the change to a
    // handed-in stream.
    mPath[0] = 0;
    mbWritable = stream != nullptr && (stream->GetAccess() & AccessWrite) != 0;
    return true;
}

// Drops the current stream before another takes its place. Only our own file is closed: a
// handed-in stream belongs to the caller, and closing a memory stream would discard its data.
// Section spellings belong to the file they came from.
void IniFile::ForgetSource() {
    if (mFileStream.IsOpen()) mFileStream.Close();
    mpStream = nullptr;
    mbWritable = false;
    mEncoding = EncodingUtf8;
    ForgetIndex();
    mSectionNames.clear();
}

void IniFile::ForgetIndex() {
    mSectionPositions.clear();
    mbIndexBuilt = false;
}

bool IniFile::Open(int32_t access) {
    if (!mpStream) return false;
    int32_t needed = access;
    // Writing an entry means reading the section first and copying the parts that stay, so write
    // access brings read access with it.
    if (needed & AccessWrite) needed |= AccessRead;

    bool writable;
    // A source that already has enough access is used as it is, without reopening and without
    // losing its index.
    if ((mpStream->GetAccess() & needed) == needed) {
        writable = (mpStream->GetAccess() & AccessWrite) != 0;
    } else {
        // A handed-in stream cannot be reopened with more access, so too little access is a plain
        // failure.
        if (!UsesOwnFile()) return false;
        // An open file stream ignores a second Open, so one with too little access is reopened.
        if (mFileStream.IsOpen()) {
            mFileStream.Close();
            // The file may change while it is closed, so offsets taken before are not carried over
            // to the reopened one.
            ForgetIndex();
        }
        const bool writing = (needed & AccessWrite) != 0;
        int64_t waitedMs = 0;
        int32_t waitMs = 40;
        // Writing creates a missing file and asks for no sharing, while reading needs an existing
        // file and lets other readers in.
        while (!mFileStream.Open(needed, writing ? OpenAlways : OpenExisting, writing ? 0 : ShareRead, 0)) {
            // Only an existing file is worth waiting for: another writer may hold it.
            if (mPath[0] == 0 || !File::ExistsWide(mPath)) return false;
            Thread::ThreadSleep(Thread::ThreadTime{waitMs / 1000, (waitMs % 1000) * 1000000});
            // Waits grow by 20 ms from 40. With a timeout of 150 the tries come at about 0, 40 and
            // 100 ms; after the third wait 180 ms have been counted and the call fails.
            waitedMs += waitMs;
            waitMs += 20;
            if (waitedMs >= mLockTimeoutMs) return false;
        }
        writable = (access & AccessWrite) != 0;
    }
    mbWritable = writable;
    // Detection runs on each successful Open, because the contents may have been replaced since
    // the last one and both reading and writing depend on this value.
    mEncoding = DetectEncoding();
    return true;
}

bool IniFile::Close() {
    if (!mpStream) return true;
    if (UsesOwnFile() && mFileStream.IsOpen()) {
        mFileStream.Close();
        mbWritable = false;
    }
    // A handed-in stream stays open and set, and only its index is dropped. Section spellings are
    // kept too; they go when the source changes.
    ForgetIndex();
    return true;
}

void IniFile::CloseUnlessKeptOpen() {
    if (!mbKeepOpen) Close();
}

// An index that is already built is taken as it is, whatever access it was built with. Writers
// therefore call Open themselves before relying on it.
bool IniFile::EnsureIndex(int32_t access) { return mbIndexBuilt || BuildIndex(access); }

uint32_t IniFile::UnitBytes() const {
    switch (mEncoding) {
    case EncodingUtf16LE:
    case EncodingUtf16BE: return 2;
    case EncodingUtf32LE:
    case EncodingUtf32BE: return 4;
    default: return 1;
    }
}

int32_t IniFile::DetectEncoding() {
    if (!mpStream) return EncodingUtf8;
    // The encoding is a property of the start of the text, wherever a caller left the stream.
    const int32_t saved = mpStream->GetPosition(PositionBegin);
    uint8_t b[128];
    uint32_t n = 0;
    if (mpStream->SetPosition(0, PositionBegin)) {
        // Up to 128 bytes are sampled, and short reads are joined so that a stream handing out
        // small pieces is judged on the same sample.
        while (n < sizeof(b)) {
            const uint32_t got = mpStream->Read(b + n, static_cast<uint32_t>(sizeof(b)) - n);
            if (got == 0 || got == StreamErrorValue || got > sizeof(b) - n) break;
            n += got;
        }
    }
    // The caller's position is restored before the guess is made, so detection has no lasting
    // effect on the stream.
    if (saved >= 0) mpStream->SetPosition(saved, PositionBegin);

    if (n < 2) return EncodingUtf8;
    // The UTF-32 marks come first: FF FE alone would take a little-endian UTF-32 file for UTF-16.
    if (n >= 4 && b[0] == 0xFF && b[1] == 0xFE && b[2] == 0 && b[3] == 0) return EncodingUtf32LE;
    if (n >= 4 && b[0] == 0 && b[1] == 0 && b[2] == 0xFE && b[3] == 0xFF) return EncodingUtf32BE;
    if (b[0] == 0xFF && b[1] == 0xFE) return EncodingUtf16LE;
    if (b[0] == 0xFE && b[1] == 0xFF) return EncodingUtf16BE;
    if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) return EncodingUtf8;

    uint32_t ascii = 0;
    uint32_t zerosEven = 0;
    uint32_t zerosOdd = 0;
    uint32_t leads = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t c = b[i];
        if (c >= 1 && c <= 127) ++ascii;
        // Text in the Latin range has its zero bytes at odd offsets in little-endian UTF-16 and at
        // even offsets in big-endian, so the two are counted apart.
        if (c == 0) ++((i & 1) ? zerosOdd : zerosEven);
        // These values start two-byte and three-byte UTF-8 sequences. Many of them speak for UTF-8
        // even when some zeros are present.
        if (c >= 0xC2 && c <= 0xEF) ++leads;
    }
    if (ascii == n) return EncodingUtf8;
    if (zerosEven + zerosOdd > n / 4) {
        // UTF-32 puts zeros at both kinds of offset. "AB" in little-endian form has 8 bytes with 4
        // odd and 2 even zeros, both above 8 / 8, and starts with a nonzero byte. "ABCD" in
        // little-endian UTF-16 has 4 odd and no even zeros, so it goes on to the next line.
        if (zerosOdd > n / 8 && zerosEven > n / 8) return b[0] == 0 ? EncodingUtf32BE : EncodingUtf32LE;
        return zerosEven > zerosOdd ? EncodingUtf16BE : EncodingUtf16LE;
    }
    // Catches UTF-16 text with few zeros, such as mostly non-Latin text. Since a quarter of the
    // sample or less is zero here, more than 20 zeros needs a sample of at least 84 bytes.
    if (zerosEven + zerosOdd > 20 && leads < n / 4) return EncodingUtf16LE;
    return EncodingUtf8;
}

bool IniFile::ReadLineUtf8(kelvstl::string& out) {
    if (!mpStream) {
        out.clear();
        return false;
    }
    return ReadUnitsLine(*mpStream, 1, kUtf8BlockBytes, false, out,
                         [](uint32_t c) { return static_cast<char>(static_cast<uint8_t>(c)); });
}

bool IniFile::ReadLineUtf16(kelvstl::string16& out) {
    if (!mpStream) {
        out.clear();
        return false;
    }
    return ReadUnitsLine(*mpStream, 2, kUtf16BlockBytes, mEncoding == EncodingUtf16BE, out,
                         [](uint32_t c) { return static_cast<char16_t>(c); });
}

bool IniFile::ReadLineUtf32(kelvstl::string16& out) {
    if (!mpStream) {
        out.clear();
        return false;
    }
    // Our own files hold one unit per UTF-16 unit; a character beyond 16 bits, from a file
    // written elsewhere, has no single unit and becomes the replacement character.
    return ReadUnitsLine(*mpStream, 4, kUtf32BlockBytes, mEncoding == EncodingUtf32BE, out,
                         [](uint32_t c) { return static_cast<char16_t>(c > 0xFFFF ? 0xFFFD : c); });
}

bool IniFile::ReadLine(kelvstl::string16& out) {
    out.clear();
    switch (mEncoding) {
    case EncodingUtf16LE:
    case EncodingUtf16BE: return ReadLineUtf16(out);
    case EncodingUtf32LE:
    case EncodingUtf32BE: return ReadLineUtf32(out);
    default: break;
    }
    // The line is gathered as bytes and converted as a whole. A character's bytes may fall on both
    // sides of a 64-byte block, and converting block by block would break it.
    kelvstl::string bytes;
    if (!ReadLineUtf8(bytes)) return false;
    // Each byte gives at most one unit; an invalid sequence ends the text after what came
    // before it.
    out.resize(bytes.size() + 1);
    const int32_t length =
        StdC::Utf8ToUtf16(out.data(), static_cast<int32_t>(out.size()), bytes.data(), static_cast<int32_t>(bytes.size()));
    out.resize(length >= 0 ? static_cast<size_t>(length) : std::char_traits<char16_t>::length(out.data()));
    return true;
}

bool IniFile::BuildIndex(int32_t access) {
    // Dropped first, so a failure below leaves no index rather than an old one.
    ForgetIndex();
    if (!mpStream) return false;
    // Always through Open, so a handed-in stream has its encoding detected too.
    if (!Open(access)) return false;
    if (!mpStream->SetPosition(0, PositionBegin)) return false;

    kelvstl::string16 line;
    for (;;) {
        // The offset is taken before the line is read, so it points at the header itself and is in
        // bytes, whatever the encoding.
        const int32_t lineStart = mpStream->GetPosition(PositionBegin);
        if (lineStart < 0 || !ReadLine(line)) break;
        size_t begin = 0;
        // A byte-order mark reads as one unit at the start of the first line. Stepping over it
        // lets a '[' right behind it be seen as a header.
        if (lineStart == 0 && !line.empty() && (line[0] == 0xFEFF || line[0] == 0xFFFE)) begin = 1;
        begin = SkipBlanks(line, begin);
        if (begin < line.size() && line[begin] == u'[') {
            const size_t close = line.find(u']', begin + 1);
            // Brackets with nothing between them, or without a closing one, do not start a
            // section. Blanks inside the brackets are kept as part of the name, and text after the
            // ']' is ignored.
            if (close != kelvstl::string16::npos && close > begin + 1) {
                const char16_t* name = line.data() + begin + 1;
                const size_t length = close - begin - 1;
                const kelvstl::string16 lowered = Lowered(name, length);
                const kelvstl::string16 key = MakeIndexKey(lowered.data(), lowered.size());
                // Emplace keeps the first offset, so when a section name appears twice, lookups
                // reach the entries under the first header only.
                mSectionPositions.emplace(key, static_cast<uint32_t>(lineStart));
                // The first spelling seen for a name stays, even when the index is rebuilt. A
                // section first read as "Video" is still listed so after its header changes to
                // "VIDEO".
                if (mSectionNames.find(key) == mSectionNames.end()) {
                    mSectionNames.emplace(key, MakeIndexKey(name, length));
                }
            }
        }
    }
    // An empty file, or one without sections, still counts as indexed. Lookups then fail because
    // the section is missing.
    mbIndexBuilt = true;
    return true;
}

// Leaves the stream after the section's header line.
bool IniFile::EnterSection(const kelvstl::string16& loweredSection) {
    const auto found = mSectionPositions.find(loweredSection);
    if (found == mSectionPositions.end()) return false;
    if (found->second > static_cast<uint32_t>(INT32_MAX)) return false;
    if (!mpStream->SetPosition(static_cast<int32_t>(found->second), PositionBegin)) return false;
    // Reading the header moves the stream to the first line of the section, which is where LookUp,
    // EnumEntries and WriteEntryInPlace start. The text itself is not checked against the name, so
    // the offsets must be current.
    kelvstl::string16 header;
    return ReadLine(header);
}

int32_t IniFile::LookUp(const char16_t* section, const char16_t* key, kelvstl::string16& out) {
    if (!EnsureIndex(AccessRead)) return -1;
    if (!EnterSection(Lowered(section))) return -1;
    const kelvstl::string16 loweredKey = Lowered(key);
    kelvstl::string16 line;
    EntryParts parts;
    while (ReadLine(line)) {
        const size_t begin = SkipBlanks(line, 0);
        if (begin == line.size() || line[begin] == u';') continue;
        // The next '[' ends the section even if it is no proper header, since only the first
        // character is looked at here.
        if (line[begin] == u'[') break;
        // Lines without '=' are skipped. When a key appears twice in the section the first one is
        // used, and it is also the one WriteEntryInPlace replaces.
        if (!SplitEntry(line, begin, parts) || !KeyMatches(line, parts, loweredKey)) continue;
        out.assign(line, parts.mValueBegin, parts.mValueEnd - parts.mValueBegin);
        // The result is the value's length in UTF-16 units, so 0 means the key exists with an
        // empty value and -1 that it was not found.
        return static_cast<int32_t>(out.size());
    }
    return -1;
}

int32_t IniFile::ReadEntry(const char16_t* section, const char16_t* key, kelvstl::string16& out) {
    if (!section || !*section || !key || !*key || !mpStream) return -1;
    const int32_t result = LookUp(section, key, out);
    // Closing may drop the index and the file, which is fine here because the value has already
    // been copied into out.
    CloseUnlessKeptOpen();
    return result;
}

int32_t IniFile::ReadEntry(const char* section, const char* key, kelvstl::string& out) {
    if (!section || !key) return -1;
    kelvstl::string16 section16;
    kelvstl::string16 key16;
    if (!ToUtf16(section, section16) || !ToUtf16(key, key16)) return -1;
    kelvstl::string16 value;
    const int32_t result = ReadEntry(section16.c_str(), key16.c_str(), value);
    if (result < 0) return result;
    // The result counts UTF-8 bytes, not characters. The string passed in is left unchanged when
    // the entry is missing or cannot be converted.
    const int32_t bytes = StdC::Utf16ToUtf8(nullptr, 0, value.data(), static_cast<int32_t>(value.size()));
    if (bytes < 0) return bytes;
    out.resize(static_cast<size_t>(bytes) + 1);
    StdC::Utf16ToUtf8(out.data(), bytes + 1, value.data(), static_cast<int32_t>(value.size()));
    out.resize(static_cast<size_t>(bytes));
    return bytes;
}

int32_t IniFile::ReadEntry(const char16_t* section, const char16_t* key, char16_t* buffer, uint32_t capacity) {
    kelvstl::string16 value;
    const int32_t result = ReadEntry(section, key, value);
    if (result < 0) return -1;
    // The full length is returned even if the buffer is too small. A buffer of 4 for the value
    // "abcdef" receives "abc" and the result is 6, which tells the caller that it was cut.
    if (buffer && capacity > 0) StdC::Strlcpy16(buffer, value.c_str(), capacity);
    return result;
}

int32_t IniFile::ReadEntryFormatted(const char16_t* section, const char16_t* key, const char16_t* format, ...) {
    kelvstl::string16 value;
    // A missing entry gives 0, the same as a value in which no field matched, so callers cannot
    // tell the two apart. The arguments are then left as they were, which lets callers preset
    // defaults.
    if (!format || ReadEntry(section, key, value) < 0) return 0;
    va_list args;
    va_start(args, format);
    const int32_t result = StdC::Vsscanf16(value.c_str(), format, args);
    va_end(args);
    return result;
}

int32_t IniFile::ReadEntryFormatted(const char* section, const char* key, const char* format, ...) {
    kelvstl::string value;
    if (!format || ReadEntry(section, key, value) < 0) return 0;
    va_list args;
    va_start(args, format);
    const int32_t result = StdC::Vsscanf(value.c_str(), format, args);
    va_end(args);
    return result;
}

int32_t IniFile::ReadBinary(const char16_t* section, const char16_t* key, uint8_t* buffer, uint32_t size) {
    kelvstl::string16 text;
    const int32_t length = ReadEntry(section, key, text);
    if (length < 0) return length;
    if (!buffer || size == 0) return 0;
    uint32_t stored = 0;
    for (size_t i = 0; i < text.size() && stored < size; i += 2) {
        const uint8_t high = HexValue(text[i]);
        // Two digits make a byte, high half first. With an odd number of digits the last byte gets
        // a zero low half, so "4F2" gives 0x4F and 0x20.
        const uint8_t low = i + 1 < text.size() ? HexValue(text[i + 1]) : 0;
        buffer[stored++] = static_cast<uint8_t>(high << 4 | low);
    }
    const uint32_t decoded = (static_cast<uint32_t>(length) + 1) / 2;
    return decoded <= size ? length : static_cast<int32_t>(size > INT32_MAX ? INT32_MAX : size);
}

int32_t IniFile::EnumSections(EnumCallback callback, void* context) {
    if (!EnsureIndex(AccessRead)) {
        CloseUnlessKeptOpen();
        return -1;
    }
    // A snapshot: the callback may read entries, and with the file not kept open that drops
    // the index under a live iteration.
    kelvstl::vector<kelvstl::string16> names;
    names.reserve(mSectionPositions.size());
    for (const auto& entry : mSectionPositions) {
        const auto spelling = mSectionNames.find(entry.first);
        // The index key is lowered, so the spelling from the file is preferred for display and the
        // key serves only if none was recorded.
        names.push_back(spelling != mSectionNames.end() ? spelling->second : entry.first);
    }
    CloseUnlessKeptOpen();
    if (callback) {
        for (const kelvstl::string16& name : names) {
            // The second argument is an empty text, as sections have no value. A result of 0 stops
            // the listing, but the number returned below is the count of sections, not of calls
            // made.
            if (callback(name.c_str(), u"", context) == 0) break;
        }
    }
    return static_cast<int32_t>(names.size() > INT32_MAX ? INT32_MAX : names.size());
}

int32_t IniFile::EnumEntries(const char16_t* section, EnumCallback callback, void* context) {
    if (!EnsureIndex(AccessRead)) {
        CloseUnlessKeptOpen();
        return -1;
    }
    // Entries are copied out before the callback runs, for the same reason as in EnumSections: a
    // callback that reads from this object moves the stream.
    kelvstl::vector<std::pair<kelvstl::string16, kelvstl::string16>> entries;
    // A section that is missing or not named gives an empty list and a result of 0. The -1 above
    // is only for an index that could not be built.
    if (section && *section && EnterSection(Lowered(section))) {
        kelvstl::string16 line;
        EntryParts parts;
        while (ReadLine(line)) {
            const size_t begin = SkipBlanks(line, 0);
            if (begin == line.size() || line[begin] == u';') continue;
            if (line[begin] == u'[') break;
            // A line such as "=5" has no key and is left out. Repeated keys are all listed, though
            // a lookup finds only the first.
            if (!SplitEntry(line, begin, parts) || parts.mKeyEnd == parts.mKeyBegin) continue;
            entries.emplace_back(line.substr(parts.mKeyBegin, parts.mKeyEnd - parts.mKeyBegin),
                                 line.substr(parts.mValueBegin, parts.mValueEnd - parts.mValueBegin));
        }
    }
    CloseUnlessKeptOpen();
    if (callback) {
        for (const auto& [key, value] : entries) {
            // Listing goes on only while the callback returns exactly 1, unlike EnumSections,
            // where any result but 0 continues.
            if (callback(key.c_str(), value.c_str(), context) != 1) break;
        }
    }
    return static_cast<int32_t>(entries.size() > INT32_MAX ? INT32_MAX : entries.size());
}

bool IniFile::SectionExists(const char16_t* section) {
    if (!section || !*section) return false;
    if (!EnsureIndex(AccessRead)) {
        CloseUnlessKeptOpen();
        return false;
    }
    // Only the index is asked, so the answer needs no further reading once it is built.
    const bool exists = mSectionPositions.find(Lowered(section)) != mSectionPositions.end();
    CloseUnlessKeptOpen();
    return exists;
}

// ---------------------------------------------------------------------------------------------
// Writing

bool IniFile::EncodeText(const char16_t* text, uint32_t count, kelvstl::vector<uint8_t>& out) const {
    out.clear();
    // A UTF-16 unit takes at most 4 bytes in the encodings below, so this bound keeps byte counts
    // well inside the signed 32-bit range that streams and converters use.
    if (count > static_cast<uint32_t>(INT32_MAX) / 8) return false;
    switch (mEncoding) {
    case EncodingUtf8: {
        const int32_t bytes = StdC::Utf16ToUtf8(nullptr, 0, text, static_cast<int32_t>(count));
        if (bytes < 0) return false;
        out.resize(static_cast<size_t>(bytes) + 1);
        StdC::Utf16ToUtf8(reinterpret_cast<char*>(out.data()), bytes + 1, text, static_cast<int32_t>(count));
        out.resize(static_cast<size_t>(bytes));
        return true;
    }
    case EncodingUtf16LE:
    case EncodingUtf16BE: {
        const bool big = mEncoding == EncodingUtf16BE;
        out.resize(static_cast<size_t>(count) * 2);
        for (uint32_t i = 0; i < count; ++i) {
            const uint16_t u = text[i];
            // The low byte goes first in little-endian order and second in big-endian. The unit
            // 0x0041 is stored as 41 00 or as 00 41.
            out[2 * i + (big ? 1 : 0)] = static_cast<uint8_t>(u);
            out[2 * i + (big ? 0 : 1)] = static_cast<uint8_t>(u >> 8);
        }
        return true;
    }
    case EncodingUtf32LE:
    case EncodingUtf32BE: {
        const bool big = mEncoding == EncodingUtf32BE;
        out.reserve(static_cast<size_t>(count) * 4);
        // One 32-bit unit per 16-bit unit, pairs not combined; widening stops at a zero unit.
        for (uint32_t i = 0; i < count && text[i] != 0; ++i) {
            const uint32_t u = text[i];
            const uint8_t bytes[4] = {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8),
                                      static_cast<uint8_t>(u >> 16), static_cast<uint8_t>(u >> 24)};
            for (int32_t k = 0; k < 4; ++k) out.push_back(bytes[big ? 3 - k : k]);
        }
        return true;
    }
    default: return false;
    }
}

int32_t IniFile::WriteText(const char16_t* text, uint32_t count) {
    if (!text || count == 0 || !mpStream) return 0;
    kelvstl::vector<uint8_t> bytes{kelvstl::allocator<uint8_t>(GetIoAllocator(), kAllocationTag)};
    if (!EncodeText(text, count, bytes)) return 0;
    // The text goes wherever the stream stands, in the encoding found by the last Open. The result
    // is 1 or 0, and empty text counts as 0.
    return mpStream->Write(bytes.data(), static_cast<uint32_t>(bytes.size())) ? 1 : 0;
}

bool IniFile::EndsWithLineEnd() {
    const uint32_t unit = UnitBytes();
    const uint32_t size = mpStream->GetSize();
    // An empty stream answers false, so callers test the size first; otherwise a new file would
    // begin with a blank line.
    if (size == StreamErrorValue || size < unit || size - unit > static_cast<uint32_t>(INT32_MAX)) return false;
    uint8_t last[4];
    // This moves the stream and does not put it back. The callers go on to SpliceText, which sets
    // its own positions.
    if (!mpStream->SetPosition(static_cast<int32_t>(size - unit), PositionBegin) ||
        !ReadExactly(*mpStream, last, unit)) {
        return false;
    }
    const bool big = mEncoding == EncodingUtf16BE || mEncoding == EncodingUtf32BE;
    return IsLineEnd(DecodeUnit(last, unit, big));
}

// The file becomes its bytes before start, then text, then its bytes from resume on.
bool IniFile::SpliceText(uint32_t start, uint32_t resume, const kelvstl::string16& text) {
    kelvstl::vector<uint8_t> bytes{kelvstl::allocator<uint8_t>(GetIoAllocator(), kAllocationTag)};
    if (!EncodeText(text.data(), static_cast<uint32_t>(text.size()), bytes)) return false;
    // The own file is replaced as a whole, which also closes it and drops the index. A handed-in
    // stream keeps its index after a success, so a caller that moved later sections must drop it.
    if (UsesOwnFile()) return ReplaceFileAtomically(start, resume, bytes, true);
    if (SpliceInPlace(start, resume, bytes)) return true;
    // Part of the text may have moved before the failure.
    ForgetIndex();
    return false;
}

// A handed-in stream is the caller's to keep safe; it is edited where it stands, but every
// step is checked so that a failure is reported.
bool IniFile::SpliceInPlace(uint32_t start, uint32_t resume, const kelvstl::vector<uint8_t>& bytes) {
    const uint32_t size = mpStream->GetSize();
    if (size == StreamErrorValue || start > resume || resume > size) return false;
    // The sum is made in 64 bits so that it cannot wrap. Replacing bytes 10 to 25 of a 100-byte
    // stream with 8 new bytes gives 10 + 8 + 75 = 93.
    const uint64_t newEnd = uint64_t(start) + bytes.size() + (size - resume);
    if (newEnd > static_cast<uint64_t>(INT32_MAX)) return false;

    // The tail is read before anything is written, so a failed read leaves the stream as it was.
    const uint32_t tailBytes = size - resume;
    ScratchBlock tail(tailBytes);
    if (tailBytes > 0) {
        if (!tail.Data() || !mpStream->SetPosition(static_cast<int32_t>(resume), PositionBegin) ||
            !ReadExactly(*mpStream, tail.Data(), tailBytes)) {
            return false;
        }
    }
    if (!mpStream->SetPosition(static_cast<int32_t>(start), PositionBegin)) return false;
    bool ok = bytes.empty() || mpStream->Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    if (ok && tailBytes > 0) ok = mpStream->Write(tail.Data(), tailBytes);
    // Writing can only extend a stream, so after a shorter replacement the leftover end must be
    // cut off. In the example above, bytes 93 to 99 would otherwise remain as repeated text.
    if (ok && newEnd < size) ok = mpStream->SetSize(static_cast<uint32_t>(newEnd));
    if (ok) ok = mpStream->Flush();
    return ok;
}

// Settings files are never edited where they stand: the new contents go to a fresh file
// beside the old one, reach storage, and are renamed over it, so a crash or a full disk at any
// point leaves either the old file or the new one, whole.
bool IniFile::ReplaceFileAtomically(uint32_t start, uint32_t resume, const kelvstl::vector<uint8_t>& bytes,
                                    bool fileExists) {
    uint32_t size = 0;
    if (fileExists) {
        size = mpStream->GetSize();
        if (size == StreamErrorValue || start > resume || resume > size) return false;
    }

    AtomicFile temp;
    // The source is opened and measured before this point, and the target is untouched until
    // Commit, so the early returns here leave the old file as it was.
    if (!temp.Begin(mPath)) return false;
    bool ok = true;
    // With nothing before start there is nothing to copy, and for a new file the stream is not
    // even open, so fileExists guards every use of it.
    if (fileExists && start > 0) {
        ok = mpStream->SetPosition(0, PositionBegin) && CopyBytes(*mpStream, temp.GetStream(), start);
    }
    if (ok && !bytes.empty()) ok = temp.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    if (ok && fileExists && resume < size) {
        ok = mpStream->SetPosition(static_cast<int32_t>(resume), PositionBegin) &&
             CopyBytes(*mpStream, temp.GetStream(), size - resume);
    }
    if (!ok || !temp.Commit()) return false;

    // Our descriptor still reads the replaced file; the next operation opens the new one.
    mFileStream.Close();
    // With the descriptor closed, neither write access nor the index holds any more. WriteEntry
    // opens the new file again if it is to be kept open.
    mbWritable = false;
    ForgetIndex();
    return true;
}

bool IniFile::WriteNewFile(const char16_t* section, const char16_t* key, const char16_t* value) {
    if (mFileStream.IsOpen()) mFileStream.Close();
    ForgetIndex();
    // New files are UTF-8 without a byte-order mark.
    mEncoding = EncodingUtf8;
    // For section "Sound", key "Volume" and value "5" the whole file is the line "[Sound]"
    // followed by the line "Volume = 5".
    const kelvstl::string16 text = HeaderLine(section) + EntryLine(key, value);
    kelvstl::vector<uint8_t> bytes{kelvstl::allocator<uint8_t>(GetIoAllocator(), kAllocationTag)};
    if (!EncodeText(text.data(), static_cast<uint32_t>(text.size()), bytes)) return false;
    return ReplaceFileAtomically(0, 0, bytes, false);
}

bool IniFile::WriteEntryInPlace(const char16_t* section, const char16_t* key, const char16_t* value) {
    // Opening first: reopening a file held with too little access drops the index.
    if (!Open(AccessReadWrite)) return false;
    // The index may have survived from an earlier read and is then used as it stands; otherwise it
    // is built with the access just obtained.
    if (!mbIndexBuilt && !BuildIndex(AccessReadWrite)) return false;

    const uint32_t size = mpStream->GetSize();
    if (size == StreamErrorValue || size > static_cast<uint32_t>(INT32_MAX)) return false;
    const kelvstl::string16 loweredSection = Lowered(section);
    const kelvstl::string16 entry = EntryLine(key, value);

    const auto found = mSectionPositions.find(loweredSection);
    if (found == mSectionPositions.end()) {
        // A new section goes at the end; nothing before it moves, so the index stays valid.
        kelvstl::string16 text;
        // Without this the header would be joined to an unfinished last line and would not be
        // recognised as a section.
        if (size > 0 && !EndsWithLineEnd()) text = kLineEnd;
        // The header starts after the line end that was put in front of it, counted in encoded
        // bytes. In a 50-byte UTF-16 file lacking a final line end, the two added units take 4
        // bytes and the header is at 54.
        const uint32_t headerAt = size + static_cast<uint32_t>(text.size()) * UnitBytes();
        text += HeaderLine(section);
        text += entry;
        if (!SpliceText(size, size, text)) return false;
        const kelvstl::string16 indexKey = MakeIndexKey(loweredSection.data(), loweredSection.size());
        // Replacing the own file has already dropped the index, and adding one entry to the
        // emptied map would gain nothing. Only an edited handed-in stream still has an index to
        // extend.
        if (mbIndexBuilt) mSectionPositions.emplace(indexKey, headerAt);
        if (mSectionNames.find(indexKey) == mSectionNames.end()) {
            mSectionNames.emplace(indexKey, MakeIndexKey(section, StdC::Strlen16(section)));
        }
        return true;
    }

    // An offset at or past the end means the stream has shrunk since it was indexed, so the write
    // is refused rather than placed at a stale position.
    if (found->second >= size || !EnterSection(loweredSection)) return false;
    const kelvstl::string16 loweredKey = Lowered(key);
    kelvstl::string16 line;
    EntryParts parts;
    for (;;) {
        // Taken before each read because it becomes the splice point, either in front of the next
        // header or at the start of the line to be replaced.
        const int32_t lineStart = mpStream->GetPosition(PositionBegin);
        if (lineStart < 0) return false;
        if (!ReadLine(line)) {
            // The section runs to the end of the file and lacks the key.
            kelvstl::string16 text;
            if (size > 0 && !EndsWithLineEnd()) text = kLineEnd;
            text += entry;
            // Added text at the very end moves no header, so for a handed-in stream the index
            // remains right.
            return SpliceText(size, size, text);
        }
        const size_t begin = SkipBlanks(line, 0);
        if (begin == line.size() || line[begin] == u';') continue;
        const uint32_t at = static_cast<uint32_t>(lineStart);
        if (line[begin] == u'[') {
            // Directly before the next section's header, after any comments above it.
            if (!SpliceText(at, at, entry)) return false;
            // Every later header has moved by the length of the new entry, so their offsets no
            // longer hold.
            ForgetIndex();
            return true;
        }
        if (SplitEntry(line, begin, parts) && KeyMatches(line, parts, loweredKey)) {
            // ReadLine has consumed the line end and the blank lines after it, so this is the
            // start of the next line with text. Writing the same key again therefore replaces the
            // blank line from last time instead of adding another.
            const int32_t next = mpStream->GetPosition(PositionBegin);
            if (next < lineStart) return false;
            // The replaced line and the blank lines after it become the entry and one blank line.
            if (!SpliceText(at, static_cast<uint32_t>(next), entry + kLineEnd)) return false;
            ForgetIndex();
            return true;
        }
    }
}

bool IniFile::WriteEntry(const char16_t* section, const char16_t* key, const char16_t* value) {
    if (!section || !*section || !key || !*key || !mpStream) return false;
    if (!value) value = u"";
    // Checked before the file is opened or created, so a refused text leaves no trace on disk.
    if (!IsWritableSection(section) || !IsWritableKey(key) || !IsWritableValue(value)) return false;

    bool written;
    // A source that can be written, or an own file that exists, is edited. An own file that does
    // not exist is created, and a read-only stream from the caller is refused.
    if ((mpStream->GetAccess() & AccessWrite) != 0 || (UsesOwnFile() && File::ExistsWide(mPath))) {
        written = WriteEntryInPlace(section, key, value);
    } else if (UsesOwnFile()) {
        written = WriteNewFile(section, key, value);
    } else {
        return false;
    }
    if (mbKeepOpen) {
        // The file stays open for reading and writing; after a rewrite this opens the new file.
        if (UsesOwnFile() && !mFileStream.IsOpen()) Open(AccessReadWrite);
    } else {
        Close();
    }
    return written;
}

bool IniFile::WriteEntry(const char* section, const char* key, const char* value) {
    if (!section || !key) return false;
    kelvstl::string16 section16;
    kelvstl::string16 key16;
    kelvstl::string16 value16;
    // A null value is written as an empty one, as in the UTF-16 version. Text that is not valid
    // UTF-8 fails here, before any file is touched.
    if (!ToUtf16(section, section16) || !ToUtf16(key, key16) || !ToUtf16(value ? value : "", value16)) return false;
    return WriteEntry(section16.c_str(), key16.c_str(), value16.c_str());
}

bool IniFile::WriteEntryFormatted(const char16_t* section, const char16_t* key, const char16_t* format, ...) {
    if (!format) return false;
    kelvstl::string16 value;
    va_list args;
    va_start(args, format);
    const int result = value.append_vsprintf(format, args);
    va_end(args);
    if (result < 0) return false;
    // The formatted text passes the same checks as a plain value, so a format that produces a line
    // break makes the write fail.
    return WriteEntry(section, key, value.c_str());
}

bool IniFile::WriteEntryFormatted(const char* section, const char* key, const char* format, ...) {
    if (!format) return false;
    kelvstl::string value;
    va_list args;
    va_start(args, format);
    const int result = value.append_vsprintf(format, args);
    va_end(args);
    if (result < 0) return false;
    // Formatting is done in UTF-8 and the result converted afterwards, so an argument that is not
    // valid UTF-8 makes the whole write fail.
    return WriteEntry(section, key, value.c_str());
}

bool IniFile::WriteBinary(const char16_t* section, const char16_t* key, const uint8_t* bytes, int32_t count) {
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    kelvstl::string16 text;
    if (bytes && count > 0) {
        text.reserve(static_cast<size_t>(count) * 2);
        for (int32_t i = 0; i < count; ++i) {
            // High half first, as ReadBinary expects: the bytes 4F 02 become "4F02". Each byte
            // always takes two digits, which is what lets the reader cut the text into pairs.
            text.push_back(kDigits[bytes[i] >> 4]);
            text.push_back(kDigits[bytes[i] & 0x0F]);
        }
    }
    // Null bytes or a count of zero or less still write the key, with an empty value, replacing
    // any earlier one.
    return WriteEntry(section, key, text.c_str());
}

} // namespace Zazi::IO
