#pragma once
// A fresh application package and data root for one engine test: <root>/package is the
// resource folder (with Assets/Irrlicht inside), <root>/home the data root (its Documents
// folder made on first use). Both are put back afterwards.
#include "data/io/AppFolders.h"
#include "runtime/StartupPaths.h"
#include "support/SourceTree.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace TestSupport {

class EngineFolders {
public:
    EngineFolders() {
        namespace fs = std::filesystem;
        const char* home = std::getenv("VUDUDA_HOME");
        mHadHome = home != nullptr;
        if (home) mOldHome = home;
        std::string pattern = (fs::temp_directory_path() / "vududa-engine-XXXXXX").string();
        if (mkdtemp(pattern.data())) mRoot = fs::canonical(pattern).string();
        fs::create_directories(Package() + "/Assets/Irrlicht");
        fs::create_directories(Home() + "/Documents");
        setenv("VUDUDA_HOME", Home().c_str(), 1);
        Zazi::StdC::InitStartupPaths();
        Zazi::IO::SetResourceFolderPath((Package() + "/").c_str());
    }

    ~EngineFolders() {
        Zazi::IO::SetResourceFolderPath(nullptr);
        if (mHadHome) setenv("VUDUDA_HOME", mOldHome.c_str(), 1);
        else unsetenv("VUDUDA_HOME");
        Zazi::StdC::InitStartupPaths();
        std::error_code ignored;
        if (!mRoot.empty()) std::filesystem::remove_all(mRoot, ignored);
    }

    // The packing tool of the build folder the running test program belongs to.
    static std::string PackTool() { return BuildDir() + "/tools/vududa-pack/vududa-pack"; }

    EngineFolders(const EngineFolders&) = delete;
    EngineFolders& operator=(const EngineFolders&) = delete;

    const std::string& Root() const { return mRoot; }
    std::string Package() const { return mRoot + "/package"; }
    std::string AssetRoot() const { return Package() + "/Assets/"; }
    std::string EngineAssets() const { return Package() + "/Assets/Irrlicht"; }
    std::string Home() const { return mRoot + "/home"; }
    std::string Documents() const { return Home() + "/Documents"; }

    // Writes the bytes, making the folders on the way.
    static void Write(const std::string& path, const std::string& bytes) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    }

private:
    std::string mRoot;
    bool mHadHome = false;
    std::string mOldHome;
};

} // namespace TestSupport
