/*
 * Runs one FreeType library for the process, with its memory taken from the text library's
 * allocator. The first InitLibrary call, often made by opening a face, builds the memory record
 * and the library; ShutdownLibrary takes both down, and a later call can start again. The library
 * pointer, memory record and generation count are shared state, changed only under the futex.
 * Opening and closing faces takes the same lock.
 */
#include "text/service/FreeTypeLibrary.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H

#include <algorithm>
#include <cstring>

#include "runtime/Futex.h"
#include "runtime/ICoreAllocator.h"
#include "text/fonts/EffectBuffers.h"
#include "text/layout/StyleManager.h"
#include "text/service/TextLibrary.h"
#include "text/service/TextService.h"

namespace Zazi::Text {

namespace {

const char kFreeTypeTag[] = "ZaziText/FreeType";

FT_Library gLibrary = nullptr;
FT_Memory gMemory = nullptr;
unsigned gGeneration = 0;

// Ignores the memory record, which lets InitLibrary allocate that record itself before one exists.
void* FtAlloc(FT_Memory, long size) {
    if (size <= 0)
        return nullptr;
    void* p = GetLibraryAllocator()->Alloc(uint32_t(size), kFreeTypeTag, 0);
    if (p)
        std::memset(p, 0, size_t(size));
    return p;
}

void FtFree(FT_Memory, void* block) {
    if (block)
        GetLibraryAllocator()->Free(block);
}

void* FtRealloc(FT_Memory memory, long currentSize, long newSize, void* block) {
    if (!block)
        return FtAlloc(memory, newSize);
    if (newSize <= 0)
        return nullptr;
    void* p = FtAlloc(memory, newSize);  // zeroed, so the part beyond the old size is clear
    // The old block stays valid when the new one cannot be had, as with the standard realloc.
    if (!p)
        return nullptr;
    std::memcpy(p, block, size_t(std::min(currentSize, newSize)));
    FtFree(memory, block);
    return p;
}

}  // namespace

Thread::Futex& GetFreeTypeFutex() {
    static Thread::Futex futex;
    return futex;
}

bool InitLibrary() {
    Thread::Futex& futex = GetFreeTypeFutex();
    futex.Lock();
    if (!gLibrary) {
        auto* memory = static_cast<FT_Memory>(FtAlloc(nullptr, sizeof(FT_MemoryRec_)));
        if (memory) {
            memory->user = nullptr;
            memory->alloc = FtAlloc;
            memory->free = FtFree;
            memory->realloc = FtRealloc;
            // FT_New_Library registers no modules, so without the next call no font format could
            // be opened.
            if (FT_New_Library(memory, &gLibrary) == 0) {
                FT_Add_Default_Modules(gLibrary);
                gMemory = memory;
                ++gGeneration;
            } else {
                gLibrary = nullptr;
                memory->free(memory, memory);
            }
        }
    }
    const bool ok = gLibrary != nullptr;
    futex.Unlock();
    return ok;
}

int ShutdownLibrary() {
    // Its fonts close their faces, which needs the library still alive.
    FreeLibraryFontServer();
    EffectBuffers::Get().Free();
    Thread::Futex& futex = GetFreeTypeFutex();
    futex.Lock();
    if (gLibrary) {
        // Ends the faces still open and frees through gMemory, so the record must go last.
        FT_Done_Library(gLibrary);
        gLibrary = nullptr;
        gMemory->free(gMemory, gMemory);
        gMemory = nullptr;
    }
    futex.Unlock();
    ResetDefaultStyleManager();
    return 0;
}

FT_LibraryRec_* GetFreeTypeLibrary() { return gLibrary; }

unsigned GetFreeTypeGeneration() { return gGeneration; }

FT_FaceRec_* OpenMemoryFace(const void* bytes, size_t size, int faceIndex) {
    // The size must fit FT_Long, which is 32 bits wide on some platforms.
    if (!bytes || size == 0 || size > size_t(0x7FFFFFFF) || !InitLibrary())
        return nullptr;
    Thread::Futex& futex = GetFreeTypeFutex();
    futex.Lock();
    FT_Face face = nullptr;
    // Checked again because InitLibrary released the lock, and a shutdown may have come in
    // between.
    if (!gLibrary ||
        FT_New_Memory_Face(gLibrary, static_cast<const FT_Byte*>(bytes), FT_Long(size), faceIndex, &face) != 0)
        face = nullptr;
    futex.Unlock();
    return face;
}

FT_FaceRec_* OpenFileFace(const char* path, int faceIndex) {
    if (!path || !*path || !InitLibrary())
        return nullptr;
    Thread::Futex& futex = GetFreeTypeFutex();
    futex.Lock();
    FT_Face face = nullptr;
    if (!gLibrary || FT_New_Face(gLibrary, path, faceIndex, &face) != 0)
        face = nullptr;
    futex.Unlock();
    return face;
}

void CloseFace(FT_FaceRec_* face) {
    if (!face)
        return;
    Thread::Futex& futex = GetFreeTypeFutex();
    futex.Lock();
    // With no library running, the face has already ended with it.
    if (gLibrary)
        FT_Done_Face(face);
    futex.Unlock();
}

}  // namespace Zazi::Text
