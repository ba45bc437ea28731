// scenec: converts the scene design documents into binary scene files.
//
//   scenec <design folder> <output folder>
//
// Every "<Name>.xml" of the design folder becomes "<Name>.csb" in the output folder, at the same
// place below it (the effect scenes live in folders such as "Scene_Game/PowerUps/Bolt/").
// A file whose bytes did not change is left alone, so that what depends on it is not rebuilt; a
// scene file whose document is gone is removed.
#include "SceneDocument.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string ReadWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool WriteIfChanged(const std::filesystem::path& path, const std::string& bytes) {
    std::error_code error;
    if (std::filesystem::exists(path, error) && ReadWhole(path) == bytes) return true;
    std::filesystem::create_directories(path.parent_path(), error);
    const std::filesystem::path temporary = path.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) return false;
    }
    std::filesystem::rename(temporary, path, error);
    return !error;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: scenec <design folder> <output folder>\n", stderr);
        return 2;
    }
    const std::filesystem::path designs = argv[1];
    const std::filesystem::path output = argv[2];
    std::vector<std::filesystem::path> documents;
    std::error_code error;
    for (auto entry = std::filesystem::recursive_directory_iterator(designs, error);
         !error && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error)) {
        if (entry->is_regular_file() && entry->path().extension() == ".xml") documents.push_back(entry->path());
    }
    if (error) {
        std::fprintf(stderr, "scenec: %s cannot be read\n", designs.c_str());
        return 1;
    }
    std::sort(documents.begin(), documents.end());
    bool ok = true;
    std::vector<std::pair<std::string, std::string>> sources;
    for (const auto& document : documents) {
        const std::filesystem::path relative = document.lexically_relative(designs);
        sources.emplace_back((relative.parent_path() / relative.stem()).generic_string(), ReadWhole(document));
    }
    for (const auto& [stem, text] : sources) {
        std::string bytes;
        std::string message;
        if (!SceneTool::ConvertSceneDocument(text, &bytes, &message)) {
            std::fprintf(stderr, "scenec: %s: %s\n", stem.c_str(), message.c_str());
            ok = false;
            continue;
        }
        const std::filesystem::path target = output / (stem + ".csb");
        if (!WriteIfChanged(target, bytes)) {
            std::fprintf(stderr, "scenec: %s cannot be written\n", target.c_str());
            ok = false;
        }
    }
    // A scene file whose document is gone (renamed, removed) would still be there for the game to
    // load: the output folder's scene files are this tool's alone, and after a whole run it keeps
    // only those it made.
    if (ok) {
        std::vector<std::string> made;
        for (const auto& [stem, text] : sources) made.push_back(stem + ".csb");
        std::sort(made.begin(), made.end());
        std::vector<std::filesystem::path> stale;
        for (auto entry = std::filesystem::recursive_directory_iterator(output, error);
             !error && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error)) {
            if (!entry->is_regular_file() || entry->path().extension() != ".csb") continue;
            if (!std::binary_search(made.begin(), made.end(), entry->path().lexically_relative(output).generic_string()))
                stale.push_back(entry->path());
        }
        for (const auto& file : stale) {
            if (!std::filesystem::remove(file, error)) {
                std::fprintf(stderr, "scenec: %s, whose document is gone, cannot be removed\n", file.c_str());
                ok = false;
            }
        }
    }
    return ok ? 0 : 1;
}
