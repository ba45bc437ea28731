#pragma once
// Removes the save files of the test home's documents folder before a launch. A game one launch
// leaves in play is written into them at exit and resumed by the next launch in the same home:
// tests that share a home and each expect a new game start without them. Nothing is removed
// outside a test home (VUDUDA_HOME unset).
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace TestSupport {

inline void ForgetSavedGame() {
    const char* home = std::getenv("VUDUDA_HOME");
    if (!home || !*home) return;
    std::error_code ignored;
    for (const char* name : {"RivoriSave.sav1", "RivoriSave.sav2"}) {
        std::filesystem::remove(std::filesystem::path(home) / "Documents" / name, ignored);
    }
}

} // namespace TestSupport
