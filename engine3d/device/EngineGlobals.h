#pragma once
// The engine port's process-wide interface globals: the GL interfaces the drivers issue every
// call through, the allocator of the port's own objects, the assets path and the file reader
// factory every engine read file opens through. They live from the loading manager's start to
// its shutdown; every read file must be gone before they are cleared.
namespace Zazi::Graphics {
class IOpenGLES11;
class IOpenGLES20;
}
namespace Zazi::Allocator {
class ICoreAllocator;
}

namespace Zazi::Engine3D {

class IFileReaderFactory;

extern Graphics::IOpenGLES11* g_GLES11Interface;
extern Graphics::IOpenGLES20* g_GLES20Interface;
extern Allocator::ICoreAllocator* g_Allocator;
// NUL-terminated UTF-8; never null between init and uninit (empty when no path was given).
extern char* g_strAssetsPath;
// Holds one reference.
extern IFileReaderFactory* g_FileReader;

// Any argument may be null: a null allocator means the default one, a null assets path an
// empty one (with a warning), a null factory a new default factory.
void IrrInitZaziBrasqInterface(Graphics::IOpenGLES11* gles11, Graphics::IOpenGLES20* gles20,
                               Allocator::ICoreAllocator* allocator, const char* assetsPath,
                               IFileReaderFactory* fileReader);
// Safe to call twice.
void IrrUninitZaziBrasqInterface();

} // namespace Zazi::Engine3D
