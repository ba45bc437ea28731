/*
 * Keeps a map from attribute location to a retained vertex buffer and the layout inside it, and
 * turns that map into GL attribute state. setStream fills the map one location at a time; use then
 * enables the arrays and sets the pointers, and has to run before the draw that reads them.
 */
#include "palo/renderer/VertexData.h"

#include "graphics/PaloGlEntryPoints.h"
#include "palo/renderer/GLStateFunctions.h"
#include "palo/renderer/VertexBuffer.h"

#include <GLES2/gl2.h>

#include <new>

namespace palo2d {

VertexData* VertexData::create() {
    auto* data = new (std::nothrow) VertexData();
    if (data) data->autorelease();
    return data;
}

bool VertexData::setStream(VertexBuffer* buffer, const VertexStreamAttribute& stream) {
    if (!buffer) return false;
    // Retained before the old one goes, in case they are the same buffer.
    buffer->retain();
    // A new location gets an entry with a null buffer here, hence the check before the release.
    BufferAttribute& entry = mVertexStreams[stream.semantic];
    if (entry.buffer) entry.buffer->release();
    entry.buffer = buffer;
    entry.stream = stream;
    return true;
}

const VertexStreamAttribute* VertexData::getStreamAttribute(int32_t semantic) const {
    const auto found = mVertexStreams.find(semantic);
    return found == mVertexStreams.end() ? nullptr : &found->second.stream;
}

VertexBuffer* VertexData::getStreamBuffer(int32_t semantic) const {
    const auto found = mVertexStreams.find(semantic);
    return found == mVertexStreams.end() ? nullptr : found->second.buffer;
}

void VertexData::use() {
    uint32_t flags = 0;
    for (const auto& [semantic, entry] : mVertexStreams) {
        // Streams at locations 0 and 2 give 1 | 4 = 5.
        if (semantic >= 0 && semantic < 32) flags |= 1u << semantic;
    }
    GL::enableVertexAttribs(flags);

    // Wider than a buffer name, so -1 equals none of them and the first stream always binds.
    int64_t lastBound = -1;
    for (const auto& [semantic, entry] : mVertexStreams) {
        // A location GL cannot have would only raise a GL error.
        if (semantic < 0) continue;
        const uint32_t vbo = entry.buffer->getVBO();
        if (static_cast<int64_t>(vbo) != lastBound) {
            Zazi::palo2dx::glBindBuffer(GL_ARRAY_BUFFER, vbo);
            lastBound = vbo;
        }
        const VertexStreamAttribute& stream = entry.stream;
        // GL records the buffer bound right now along with the pointer, so the bind above must
        // come first. The last buffer is still bound when use returns.
        Zazi::palo2dx::glVertexAttribPointer(static_cast<GLuint>(semantic), stream.size, stream.type,
                                             stream.normalize ? GL_TRUE : GL_FALSE, entry.buffer->getSizePerVertex(),
                                             reinterpret_cast<const void*>(static_cast<intptr_t>(stream.offset)));
    }
}

VertexData::~VertexData() {
    for (auto& [semantic, entry] : mVertexStreams) entry.buffer->release();
}

} // namespace palo2d
