#pragma once
// A fresh data root for one test: VUDUDA_HOME points at a new temporary folder (named after the
// prefix) from Enter until Leave, which puts the variable back as it was and removes the folder.
// The application folders follow the variable at once.
#include "runtime/StartupPaths.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace TestSupport {

class ScratchHome {
public:
    // False when no folder could be made (the variable then names an empty path).
    bool Enter(const char* prefix) {
        namespace fs = std::filesystem;
        const char* home = std::getenv("VUDUDA_HOME");
        mHadHome = home != nullptr;
        if (home) mOldHome = home;
        std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        mHome = mkdtemp(pattern.data()) ? pattern : std::string();
        setenv("VUDUDA_HOME", mHome.c_str(), 1);
        Zazi::StdC::InitStartupPaths();
        return !mHome.empty();
    }
    void Leave() {
        if (mHadHome)
            setenv("VUDUDA_HOME", mOldHome.c_str(), 1);
        else
            unsetenv("VUDUDA_HOME");
        Zazi::StdC::InitStartupPaths();
        std::error_code ignored;
        if (!mHome.empty()) std::filesystem::remove_all(mHome, ignored);
        mHome.clear();
    }
    const std::string& GetPath() const { return mHome; }

private:
    std::string mHome;
    std::string mOldHome;
    bool mHadHome = false;
};

} // namespace TestSupport
