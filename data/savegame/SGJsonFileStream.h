#pragma once
// The save file whose body is the JSON text of the field tree, and the mapping between the
// field tree and JSON values.
//
// After the CRC word: magic 0xBBAABBAA, format version, format revision, stream kind, format
// tag and transform flags (16 bits each), the save time as a counted UTF-16 string, the body
// length and the body. The stream kind names the transform chain of the body:
//   1  none: UTF-16LE text and terminator
//   2  one byte per character, zero padding to 32 bytes, AES-128 CBC (the shared data key)
//   3  one byte per character
#include "data/savegame/SGFileStream.h"

namespace Zazi::SGSystem {

class SGEntry;
class SGJsonObject;

class SGJsonFileStream : public SGFileStream {
public:
    static constexpr uint32_t kMagic = 0xBBAABBAAu;
    static constexpr uint32_t kHeaderSize = 45;
    // Room reserved for the JSON text of a tree before it is written.
    static constexpr uint32_t kTextReserve = 220160;

    SGJsonFileStream(const char16_t* path, bool encodeStringsAsBase64);
    ~SGJsonFileStream() override;

    // Opening for reading reads the header as well.
    int32_t Open(int32_t access) override;
    SGFieldGroup* ReadRoot() override;
    uint32_t GetHeaderSize() const override { return kHeaderSize; }
    bool IsHeaderValid() const override { return mHeaderValid; }
    int32_t GetFormatVersion() const override { return mFormatVersion; }
    int32_t GetFormatRevision() const override { return mFormatRevision; }
    uint16_t GetFormatTag() const override { return mFormatTag; }
    int32_t GetStreamKind() const override { return mStreamKind; }
    const kelvstl::string16& GetSaveTime() const override { return mSaveTime; }
    // Needs a stream opened for writing, and streamKind must name this stream's own chain (a
    // header naming another chain would make the body unreadable): 0 otherwise.
    int32_t WriteRoot(SGFieldGroup* root, int16_t formatVersion, int16_t formatRevision, int16_t streamKind,
                      uint16_t formatTag) override;

    // Reads the header after a CRC check; the header is valid only with a matching CRC, room
    // for the whole header, the magic word, a known stream kind and a save time that fits.
    void ReadHeader();
    bool WriteHeader(int16_t formatVersion, int16_t formatRevision, int16_t streamKind, uint16_t formatTag);

    // The tree of the body, decoded with the chain of the stream kind the header names (which
    // may differ from this stream's). Null when the header is not valid or the body is not a
    // well-formed tree.
    SGFieldGroup* ReadRootWithKind();

    // The JSON object of an entry and everything below it; the caller owns it.
    SGJsonObject* ToJson(SGEntry* entry) const;
    // The entry described by object, added to parent or, with no parent, a new root group (the
    // object must then describe a group). Null when the object lacks a well-typed "N", "T" or
    // "V", names an unknown type, or holds such an object below it; entries added to parent
    // before the fault stay there.
    SGEntry* FromJson(const SGJsonObject* object, SGFieldGroup* parent) const;

    bool GetEncodeStringsAsBase64() const { return mEncodeStringsAsBase64; }

private:
    bool mHeaderValid = false;
    int32_t mFormatVersion = -1;
    int32_t mFormatRevision = -1;
    int32_t mStreamKind = -1;
    uint16_t mFormatTag = 0;
    kelvstl::string16 mSaveTime;
    bool mEncodeStringsAsBase64;
};

// A stream on path with Base64 string values and the chain of kind; null for a kind other than
// 1, 2 or 3. The caller owns it.
SGJsonFileStream* CreateSaveStream(int32_t kind, const char16_t* path);

} // namespace Zazi::SGSystem
