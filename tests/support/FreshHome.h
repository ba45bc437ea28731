#pragma once
// A data root of its own for one test's launches, removed with it, and the root before it given
// back. A game one launch leaves in play is written into its save file at exit and resumed by the
// next launch in the same folder: tests that each expect a first start each need their own.
#include "runtime/StartupPaths.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace TestSupport {

class FreshHome {
public:
    FreshHome() {
        if (const char* old = std::getenv("VUDUDA_HOME")) {
            mHadHome = true;
            mOldHome = old;
        }
        std::string pattern = (std::filesystem::temp_directory_path() / "vududa-home-XXXXXX").string();
        if (mkdtemp(pattern.data())) mPath = pattern;
        if (!mPath.empty()) setenv("VUDUDA_HOME", mPath.c_str(), 1);
        Zazi::StdC::InitStartupPaths();
    }
    ~FreshHome() {
        if (mHadHome) setenv("VUDUDA_HOME", mOldHome.c_str(), 1);
        else unsetenv("VUDUDA_HOME");
        Zazi::StdC::InitStartupPaths();
        std::error_code ignored;
        if (!mPath.empty()) std::filesystem::remove_all(mPath, ignored);
    }
    FreshHome(const FreshHome&) = delete;
    FreshHome& operator=(const FreshHome&) = delete;

    const std::string& Path() const { return mPath; }

private:
    std::string mPath;
    std::string mOldHome;
    bool mHadHome = false;
};

} // namespace TestSupport
