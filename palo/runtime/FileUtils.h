#pragma once
// The UI engine's file lookup: the search paths, in the order they are tried.
#include <string>
#include <vector>

namespace palo2d {

class FileUtils {
public:
    static FileUtils* getInstance();
    static void destroyInstance();

    void addSearchPath(const std::string& path) { mSearchPaths.push_back(path); }
    const std::vector<std::string>& getSearchPaths() const { return mSearchPaths; }

private:
    std::vector<std::string> mSearchPaths;
};

} // namespace palo2d
