#pragma once
// The vertex streams of one draw: per attribute location, the buffer that holds it and where it
// sits inside a vertex. use points the attributes at their buffers before a draw. Main thread
// only.
#include "palo/runtime/Ref.h"

#include <cstdint>
#include <map>

namespace palo2d {

class VertexBuffer;

// Where one attribute sits inside a vertex of its buffer.
struct VertexStreamAttribute {
    bool normalize = false;
    // Byte offset inside a vertex.
    int32_t offset = 0;
    // The attribute location.
    int32_t semantic = 0;
    // GL component type.
    uint32_t type = 0;
    // Components.
    int32_t size = 0;
};

class VertexData : public Ref {
public:
    // An empty vertex data, autoreleased; null when memory is short.
    static VertexData* create();

    // Takes the buffer (retained) for the stream's location, replacing the buffer and stream
    // held there; false for no buffer.
    bool setStream(VertexBuffer* buffer, const VertexStreamAttribute& stream);
    // Null for a location without a stream.
    const VertexStreamAttribute* getStreamAttribute(int32_t semantic) const;
    VertexBuffer* getStreamBuffer(int32_t semantic) const;
    size_t getStreamCount() const { return mVertexStreams.size(); }

    // Enables the arrays of every stream's location (locations 32 and above have no flag bit)
    // and points each attribute at its buffer, binding each distinct buffer once in a row.
    void use();

protected:
    VertexData() = default;
    // Releases every stream's buffer.
    ~VertexData() override;

private:
    struct BufferAttribute {
        VertexBuffer* buffer = nullptr;
        VertexStreamAttribute stream;
    };
    // In ascending location order: use walks it so.
    std::map<int32_t, BufferAttribute> mVertexStreams;
};

} // namespace palo2d
