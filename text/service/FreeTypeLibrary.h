#pragma once
// The one FreeType library of the text library, created on the library allocator, and the
// lock that serialises every FreeType call.

struct FT_LibraryRec_;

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
// Recursive; taken by every FreeType call.
Thread::Futex& GetFreeTypeFutex();

}  // namespace Zazi::Text
