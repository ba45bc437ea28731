#include "palo/renderer/VertexBuffer.h"

#include "graphics/PaloGlEntryPoints.h"

#include <GLES2/gl2.h>

#include <cstdint>
#include <limits>
#include <new>

namespace palo2d {

namespace {

// The bytes of count elements, or -1 when either is not positive or the product does not fit
// the 32-bit size GL ES takes on every platform we draw on.
int64_t BufferBytes(int32_t elementSize, int32_t count) {
    if (elementSize <= 0 || count <= 0) return -1;
    const int64_t bytes = static_cast<int64_t>(elementSize) * count;
    return bytes > std::numeric_limits<int32_t>::max() ? -1 : bytes;
}

// The clamped range of an update, or false when nothing of it lies inside the buffer.
bool ClampUpdateRange(int32_t capacity, int32_t& count, int32_t& first) {
    if (first < 0) first = 0;
    if (first >= capacity) return false;
    if (static_cast<int64_t>(first) + count > capacity) count = capacity - first;
    return count > 0;
}

uint32_t MakeBuffer(GLenum target, int64_t bytes, uint32_t usage) {
    GLuint name = 0;
    Zazi::palo2dx::glGenBuffers(1, &name);
    Zazi::palo2dx::glBindBuffer(target, name);
    Zazi::palo2dx::glBufferData(target, static_cast<GLsizeiptr>(bytes), nullptr, usage);
    Zazi::palo2dx::glBindBuffer(target, 0);
    return name;
}

void DeleteBuffer(uint32_t& name) {
    // A buffer whose init failed never had a GL name to ask about.
    if (name != 0 && Zazi::palo2dx::glIsBuffer(name)) {
        Zazi::palo2dx::glDeleteBuffers(1, &name);
        name = 0;
    }
}

} // namespace

VertexBuffer* VertexBuffer::create(int32_t sizePerVertex, int32_t vertexNumber, uint32_t usage) {
    auto* buffer = new (std::nothrow) VertexBuffer();
    if (!buffer) return nullptr;
    if (!buffer->init(sizePerVertex, vertexNumber, usage)) {
        buffer->release();
        return nullptr;
    }
    buffer->autorelease();
    return buffer;
}

bool VertexBuffer::init(int32_t sizePerVertex, int32_t vertexNumber, uint32_t usage) {
    // Negative counts and sizes past GL's range would make a buffer of another size than asked.
    const int64_t bytes = BufferBytes(sizePerVertex, vertexNumber);
    if (bytes < 0) return false;
    mSizePerVertex = sizePerVertex;
    mVertexNumber = vertexNumber;
    mUsage = usage;
    mVbo = MakeBuffer(GL_ARRAY_BUFFER, bytes, usage);
    return true;
}

bool VertexBuffer::updateVertices(const void* verts, int32_t count, int32_t first) {
    if (!verts || count <= 0) return false;
    // A range wholly past the end would upload a negative size: reported, not passed to GL.
    if (!ClampUpdateRange(mVertexNumber, count, first)) return false;
    Zazi::palo2dx::glBindBuffer(GL_ARRAY_BUFFER, mVbo);
    Zazi::palo2dx::glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(first) * mSizePerVertex,
                                   static_cast<GLsizeiptr>(count) * mSizePerVertex, verts);
    Zazi::palo2dx::glBindBuffer(GL_ARRAY_BUFFER, 0);
    return true;
}

VertexBuffer::~VertexBuffer() { DeleteBuffer(mVbo); }

IndexBuffer* IndexBuffer::create(IndexType type, int32_t number, uint32_t usage) {
    auto* buffer = new (std::nothrow) IndexBuffer();
    if (!buffer) return nullptr;
    if (!buffer->init(type, number, usage)) {
        buffer->release();
        return nullptr;
    }
    buffer->autorelease();
    return buffer;
}

bool IndexBuffer::init(IndexType type, int32_t number, uint32_t usage) {
    mType = type;
    const int64_t bytes = BufferBytes(getSizePerIndex(), number);
    if (bytes < 0) return false;
    mIndexNumber = number;
    mUsage = usage;
    mVbo = MakeBuffer(GL_ELEMENT_ARRAY_BUFFER, bytes, usage);
    return true;
}

bool IndexBuffer::updateIndices(const void* indices, int32_t count, int32_t first) {
    if (!indices || count <= 0) return false;
    if (!ClampUpdateRange(mIndexNumber, count, first)) return false;
    Zazi::palo2dx::glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mVbo);
    Zazi::palo2dx::glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLintptr>(first) * getSizePerIndex(),
                                   static_cast<GLsizeiptr>(count) * getSizePerIndex(), indices);
    Zazi::palo2dx::glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    return true;
}

IndexBuffer::~IndexBuffer() { DeleteBuffer(mVbo); }

} // namespace palo2d
