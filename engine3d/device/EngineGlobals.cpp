/*
 * Fills and clears the process-wide pointers that the rest of the engine layer reads. The
 * allocator is settled first, because the assets path copy is both freed and allocated through it,
 * and the reader factory comes last. The GL interfaces and the allocator are stored without taking
 * a reference; the path copy and one factory reference are held here and given back on uninit.
 */
#include "engine3d/device/EngineGlobals.h"

#include "engine3d/io/FileReaderFactory.h"
#include "runtime/ICoreAllocator.h"

#include <cstdio>
#include <cstring>

namespace Zazi::Engine3D {

Graphics::IOpenGLES11* g_GLES11Interface = nullptr;
Graphics::IOpenGLES20* g_GLES20Interface = nullptr;
Allocator::ICoreAllocator* g_Allocator = nullptr;
char* g_strAssetsPath = nullptr;
IFileReaderFactory* g_FileReader = nullptr;

namespace {
constexpr const char* kAssetsPathName = "irr::IrrInitZaziBrasqInterface::g_strAssetsPath";
}

void IrrInitZaziBrasqInterface(Graphics::IOpenGLES11* gles11, Graphics::IOpenGLES20* gles20,
                               Allocator::ICoreAllocator* allocator, const char* assetsPath,
                               IFileReaderFactory* fileReader) {
    g_GLES11Interface = gles11;
    g_GLES20Interface = gles20;
    g_Allocator = allocator ? allocator : Allocator::GetDefaultAllocator();
    // A second init without uninit would otherwise leak the previous copy and reference.
    if (g_strAssetsPath) g_Allocator->Free(g_strAssetsPath);
    g_strAssetsPath = nullptr;
    if (g_FileReader) g_FileReader->drop();
    g_FileReader = nullptr;

    const char* path = assetsPath;
    if (!path) {
        std::fputs("Warning: IrrInitZaziBrasqInterface - assets path is null.\n", stderr);
        path = "";
    }
    // The extra byte holds the terminating NUL: "assets" takes 7 bytes, and a null path, replaced
    // by "", takes 1.
    const size_t length = std::strlen(path);
    g_strAssetsPath = static_cast<char*>(g_Allocator->Alloc(static_cast<uint32_t>(length + 1), kAssetsPathName, 1));
    if (g_strAssetsPath) std::memcpy(g_strAssetsPath, path, length + 1);

    // A factory from the caller is grabbed, while a new default one is stored as it is, so
    // uninit's single drop fits both.
    if (fileReader) {
        fileReader->grab();
        g_FileReader = fileReader;
    } else {
        g_FileReader = new DefaultFileReaderFactory();
    }
}

void IrrUninitZaziBrasqInterface() {
    // The path goes before g_Allocator is cleared, since freeing it needs the allocator.
    if (g_strAssetsPath) {
        if (g_Allocator) g_Allocator->Free(g_strAssetsPath);
        else std::fputs("Error - IrrUninitZaziBrasqInterface : g_strAssetsPath is not null but allocator is.\n", stderr);
        g_strAssetsPath = nullptr;
    }
    g_GLES11Interface = nullptr;
    g_Allocator = nullptr;
    g_GLES20Interface = nullptr;
    if (g_FileReader) {
        g_FileReader->drop();
        g_FileReader = nullptr;
    }
}

} // namespace Zazi::Engine3D
