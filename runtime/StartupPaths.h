#pragma once
// The application's temporary directory, data root and bundle name, recorded once at
// start-up as zero-terminated 16-bit text of at most 1023 characters.
#include <cstdint>

namespace Zazi::StdC {

constexpr int32_t kStartupPathCapacity = 1024;  // characters, terminator included

// $TMPDIR, or /tmp.
const char16_t* GetStartupTemporaryDirectory();
// The data root: $VUDUDA_HOME, else $XDG_DATA_HOME/vududa, else ~/.local/share/vududa.
// Documents lies inside it.
const char16_t* GetStartupHomeDirectory();
// "vududa".
const char16_t* GetStartupBundleName();

// Reads the environment into the three records again. Runs by itself before main; a later
// call is for tests that change the environment. A text read before stays as it was: a
// changed path gets a new record.
void InitStartupPaths();

} // namespace Zazi::StdC
