#pragma once
// The one FreeType library of the process, created on the library allocator, the lock that
// serialises every FreeType call, and the one way faces are opened on it. The text library's
// outline fonts, the UI engine's fonts and its system-font text all open their faces here, so a
// shutdown of the library ends every face it made.

#include <cstddef>

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace Zazi::Thread {
class Futex;
}

namespace Zazi::Text {

// Creates the FreeType library when there is none. Returns false when FreeType failed.
bool InitLibrary();
// Ends FreeType and restarts the process-wide style manager; returns 0.
int ShutdownLibrary();
// Null while FreeType is not started.
FT_LibraryRec_* GetFreeTypeLibrary();
// Counts the libraries started so far: a face or stroker made under one generation is ended with
// its library and must not be freed again under a later one.
unsigned GetFreeTypeGeneration();
// Recursive; taken by every FreeType call.
Thread::Futex& GetFreeTypeFutex();

// Opens face faceIndex of a font file held in memory (the bytes must outlive the face), or of a
// font file by path, starting the library when needed; null on any failure.
FT_FaceRec_* OpenMemoryFace(const void* bytes, size_t size, int faceIndex);
FT_FaceRec_* OpenFileFace(const char* path, int faceIndex);
// Closes a face made above while its library still runs; null is allowed.
void CloseFace(FT_FaceRec_* face);

}  // namespace Zazi::Text
