#pragma once
// An owned byte buffer: file contents, decoded images and archive entries travel in it. The
// block comes from malloc and goes back with free, so it can be handed to and taken from C
// code without a copy.
#include <sys/types.h>

namespace palo2d {

class Data {
public:
    // The shared empty buffer, for results that have nothing to give.
    static const Data Null;

    Data() = default;
    Data(const Data& other);
    Data(Data&& other) noexcept;
    ~Data();
    Data& operator=(const Data& other);
    Data& operator=(Data&& other) noexcept;

    unsigned char* getBytes() const { return mBytes; }
    ssize_t getSize() const { return mSize; }

    // Frees its own block, then copies size bytes (none when size is not positive).
    void copy(const unsigned char* bytes, ssize_t size);
    // Takes the block as it is: no copy, and the block held before is not freed (its previous
    // owner keeps it).
    void fastSet(unsigned char* bytes, ssize_t size);
    // Hands the block and its size to the caller, who frees it; the buffer is empty afterwards.
    unsigned char* takeBuffer(ssize_t* size);
    void clear();
    bool isNull() const { return mBytes == nullptr || mSize == 0; }

private:
    unsigned char* mBytes = nullptr;
    ssize_t mSize = 0;
};

} // namespace palo2d
