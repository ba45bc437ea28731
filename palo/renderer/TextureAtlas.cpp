/*
 * Keeps an array of textured quads in memory and mirrors it in a GL vertex buffer, so that a range
 * of quads draws in one call. Edits change the array and set mNeedsUpload; the next draw that has
 * something to show sends the quads in use and clears the flag. The index buffer depends on the
 * capacity alone and is rebuilt when the atlas is initialised or resized. Quads from 0 up to
 * mTotalQuads are in use, within mCapacity slots.
 */
#include "palo/renderer/TextureAtlas.h"

#include "graphics/PaloGlEntryPoints.h"
#include "palo/renderer/GLStateFunctions.h"
#include "palo/renderer/PLTexture2D.h"
#include "palo/renderer/Renderer.h"
#include "palo/runtime/Configuration.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/VertexQuad.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace palo2d {

namespace {

constexpr size_t kQuadBytes = sizeof(V3F_C4B_T2F_Quad);
constexpr size_t kQuadIndexBytes = 6 * sizeof(unsigned short);
// The 24 bytes are three position floats, four colour bytes and two texture floats. Copies and
// uploads are sized by this, so padding in the struct would change them.
static_assert(kQuadBytes == 96, "a quad is four 24-byte vertices");

} // namespace

TextureAtlas* TextureAtlas::createWithTexture(Texture2D* texture, int32_t capacity) {
    auto* atlas = new (std::nothrow) TextureAtlas();
    if (!atlas) return nullptr;
    if (!atlas->initWithTexture(texture, capacity)) {
        // Deleted directly because it has not been autoreleased yet.
        delete atlas;
        return nullptr;
    }
    atlas->autorelease();
    return atlas;
}

TextureAtlas::~TextureAtlas() {
    freeArrays();
    if (mBuffers[0] || mBuffers[1]) Zazi::palo2dx::glDeleteBuffers(2, mBuffers);
    if (mTexture) mTexture->release();
}

void TextureAtlas::freeArrays() {
    std::free(mQuads);
    std::free(mIndices);
    mQuads = nullptr;
    mIndices = nullptr;
}

bool TextureAtlas::initWithTexture(Texture2D* texture, int32_t capacity) {
    if (capacity < 0) capacity = 0;
    mCapacity = capacity;
    mTotalQuads = 0;
    // Retained before the old one is released, so passing the texture already held cannot destroy
    // it in between.
    if (texture) texture->retain();
    if (mTexture) mTexture->release();
    mTexture = texture;
    freeArrays();
    mQuads = static_cast<V3F_C4B_T2F_Quad*>(std::calloc(static_cast<size_t>(capacity), kQuadBytes));
    mIndices = static_cast<unsigned short*>(std::calloc(static_cast<size_t>(capacity), kQuadIndexBytes));
    // calloc may return null for zero bytes, so null counts as a failure only when slots were
    // asked for.
    if (capacity > 0 && (!mQuads || !mIndices)) {
        freeArrays();
        mCapacity = 0;
        if (mTexture) mTexture->release();
        mTexture = nullptr;
        return false;
    }
    fillIndices();
    // Initialising again reuses the existing buffer names; uploadWholeBuffers gives them new
    // storage.
    if (!mBuffers[0] && !mBuffers[1]) Zazi::palo2dx::glGenBuffers(2, mBuffers);
    uploadWholeBuffers();
    mNeedsUpload = true;
    return true;
}

void TextureAtlas::fillIndices() {
    for (int32_t i = 0; i < mCapacity; ++i) {
        // Two triangles share the edge between the second and third vertex: quad 1 has base 4 and
        // gets the indices 4, 5, 6 and 7, 6, 5.
        const auto base = static_cast<unsigned short>(i * 4);
        unsigned short* quad = mIndices + static_cast<size_t>(i) * 6;
        quad[0] = base;
        quad[1] = static_cast<unsigned short>(base + 1);
        quad[2] = static_cast<unsigned short>(base + 2);
        quad[3] = static_cast<unsigned short>(base + 3);
        quad[4] = static_cast<unsigned short>(base + 2);
        quad[5] = static_cast<unsigned short>(base + 1);
    }
}

// Gives both GL buffers storage for the full capacity. The partial upload in drawNumberOfQuads
// cannot enlarge a buffer, so this has to run after each change of capacity.
void TextureAtlas::uploadWholeBuffers() {
    Zazi::palo2dx::glBindBuffer(GL_ARRAY_BUFFER, mBuffers[0]);
    Zazi::palo2dx::glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(static_cast<size_t>(mCapacity) * kQuadBytes),
                                mQuads, GL_DYNAMIC_DRAW);
    Zazi::palo2dx::glBindBuffer(GL_ARRAY_BUFFER, 0);
    Zazi::palo2dx::glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mBuffers[1]);
    Zazi::palo2dx::glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                                static_cast<GLsizeiptr>(static_cast<size_t>(mCapacity) * kQuadIndexBytes), mIndices,
                                GL_STATIC_DRAW);
    Zazi::palo2dx::glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void TextureAtlas::setTexture(Texture2D* texture) {
    if (texture) texture->retain();
    if (mTexture) mTexture->release();
    mTexture = texture;
}

V3F_C4B_T2F_Quad* TextureAtlas::getQuads() {
    // The caller may write through the pointer, so the quads count as changed. The flag is set by
    // this call and not by the write: after a draw, call it again before writing more. Resizing
    // can move the array and leave an old pointer dangling.
    mNeedsUpload = true;
    return mQuads;
}

void TextureAtlas::updateQuad(const V3F_C4B_T2F_Quad* quad, int32_t index) {
    if (!quad || index < 0 || index >= mCapacity) {
        log("TextureAtlas: no quad slot %d in a capacity of %d", static_cast<int>(index), static_cast<int>(mCapacity));
        return;
    }
    mQuads[index] = *quad;
    // Writing past the quads in use extends them: with 2 in use, slot 5 makes the total 6, and
    // slots 2 to 4 count as used with whatever they hold.
    mTotalQuads = std::max(mTotalQuads, index + 1);
    mNeedsUpload = true;
}

void TextureAtlas::insertQuad(const V3F_C4B_T2F_Quad* quad, int32_t index) {
    if (!quad || index < 0 || index > mTotalQuads || mTotalQuads >= mCapacity) {
        log("TextureAtlas: cannot insert at %d with %d of %d quads in use", static_cast<int>(index),
            static_cast<int>(mTotalQuads), static_cast<int>(mCapacity));
        return;
    }
    // Inserting at the end moves nothing. With 3 quads in use, inserting at 1 shifts two of them
    // up; memmove is needed because the ranges overlap.
    const int32_t moved = mTotalQuads - index;
    if (moved > 0) std::memmove(mQuads + index + 1, mQuads + index, static_cast<size_t>(moved) * kQuadBytes);
    mQuads[index] = *quad;
    ++mTotalQuads;
    mNeedsUpload = true;
}

void TextureAtlas::removeQuadAtIndex(int32_t index) {
    if (index < 0 || index >= mTotalQuads) {
        log("TextureAtlas: no quad %d among %d in use", static_cast<int>(index), static_cast<int>(mTotalQuads));
        return;
    }
    const int32_t moved = mTotalQuads - index - 1;
    // Closes the gap so the quads in use stay contiguous and in order; removing the last one needs
    // no move.
    if (moved > 0) std::memmove(mQuads + index, mQuads + index + 1, static_cast<size_t>(moved) * kQuadBytes);
    --mTotalQuads;
    mNeedsUpload = true;
}

void TextureAtlas::increaseTotalQuadsWith(int32_t amount) {
    // Changes the count and no quad data. A negative amount lowers it, and the result stays
    // between 0 and the capacity.
    mTotalQuads = std::clamp(mTotalQuads + amount, 0, mCapacity);
}

bool TextureAtlas::resizeCapacity(int32_t capacity) {
    if (capacity < 0) capacity = 0;
    if (capacity == mCapacity) return true;
    const int32_t oldCapacity = mCapacity;
    mTotalQuads = std::min(mTotalQuads, capacity);
    mCapacity = capacity;
    // At least one byte is requested, since realloc with size zero may return null and look like a
    // failure.
    void* quads = std::realloc(mQuads, std::max<size_t>(1, static_cast<size_t>(capacity) * kQuadBytes));
    if (quads) mQuads = static_cast<V3F_C4B_T2F_Quad*>(quads);
    void* indices = quads ? std::realloc(mIndices, std::max<size_t>(1, static_cast<size_t>(capacity) * kQuadIndexBytes))
                          : nullptr;
    if (indices) mIndices = static_cast<unsigned short*>(indices);
    if (!quads || !indices) {
        // A failed realloc leaves the old block allocated and still held by its member, so it is
        // freed here. The atlas ends up empty but keeps its texture.
        freeArrays();
        mCapacity = 0;
        mTotalQuads = 0;
        return false;
    }
    if (capacity > oldCapacity) {
        // realloc leaves the added bytes undefined. Growing from 10 to 16 quads clears 6 of them,
        // 576 bytes, so unused slots hold zeros as they do after calloc.
        std::memset(static_cast<void*>(mQuads + oldCapacity), 0, static_cast<size_t>(capacity - oldCapacity) * kQuadBytes);
    }
    fillIndices();
    if (!mBuffers[0] && !mBuffers[1]) Zazi::palo2dx::glGenBuffers(2, mBuffers);
    uploadWholeBuffers();
    mNeedsUpload = true;
    return true;
}

void TextureAtlas::drawNumberOfQuads(int32_t count, int32_t first) {
    // The GL buffer holds capacity quads; a range past it would read outside.
    if (first < 0) first = 0;
    // With a capacity of 10, asking for 5 quads from 8 draws 2. A start at or past the capacity
    // gives zero or less, and the draw ends before GL is touched.
    count = std::min(count, mCapacity - first);
    if (count <= 0) return;
    if (mTexture) mTexture->prepareToDraw();
    GL::bindTexture2D(mTexture ? mTexture->getName() : 0u);
    Zazi::palo2dx::glBindBuffer(GL_ARRAY_BUFFER, mBuffers[0]);
    if (mNeedsUpload) {
        // Every quad in use from the first, whatever range is drawn.
        Zazi::palo2dx::glBufferSubData(GL_ARRAY_BUFFER, 0,
                                       static_cast<GLsizeiptr>(static_cast<size_t>(mTotalQuads) * kQuadBytes), mQuads);
        mNeedsUpload = false;
    }
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    const auto stride = static_cast<GLsizei>(sizeof(V3F_C4B_T2F));
    Zazi::palo2dx::glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                                         reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, vertices)));
    Zazi::palo2dx::glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                                         reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, colors)));
    Zazi::palo2dx::glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                                         reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, texCoords)));
    Zazi::palo2dx::glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mBuffers[1]);
    // Each quad takes 6 indices of 2 bytes, so a start at quad 2 is byte 24 of the index buffer.
    Zazi::palo2dx::glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_SHORT,
                                  reinterpret_cast<const void*>(static_cast<uintptr_t>(first) * kQuadIndexBytes));
    Zazi::palo2dx::glBindBuffer(GL_ARRAY_BUFFER, 0);
    Zazi::palo2dx::glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    DisplayLinkDirector* director = DisplayLinkDirector::peekInstance();
    // These draws bypass the renderer's own batching, so they are added to its counters here, with
    // 6 indices for each quad; without a director or renderer they go uncounted.
    if (Renderer* renderer = director ? director->getRenderer() : nullptr) {
        renderer->addDrawnBatches(1);
        renderer->addDrawnVertices(static_cast<size_t>(count) * 6);
    }
}

kelvstl::string TextureAtlas::getDescription() const {
    char text[64];
    std::snprintf(text, sizeof(text), "<TextureAtlas | totalQuads = %d>", static_cast<int>(mTotalQuads));
    return text;
}

} // namespace palo2d
