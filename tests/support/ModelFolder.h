#pragma once
// A temporary folder for the model files of one test, removed afterwards.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace TestSupport {

class ModelFolder {
public:
    ModelFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vududa-models-XXXXXX").string();
        if (mkdtemp(pattern.data())) mRoot = pattern;
    }
    ~ModelFolder() {
        std::error_code ignored;
        if (!mRoot.empty()) std::filesystem::remove_all(mRoot, ignored);
    }
    ModelFolder(const ModelFolder&) = delete;
    ModelFolder& operator=(const ModelFolder&) = delete;

    // The file's full path.
    std::string Write(const std::string& name, const std::string& bytes) const {
        const std::string path = mRoot + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    const std::string& Root() const { return mRoot; }

private:
    std::string mRoot;
};

} // namespace TestSupport
