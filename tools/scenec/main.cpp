// scenec: converts the scene design documents into binary scene files.
//
//   scenec <design folder> <output folder>
//
// Every "<Name>.xml" of the design folder becomes "<Name>.csb" in the output folder, at the same
// place below it (the effect scenes live in folders such as "Scene_Game/PowerUps/Bolt/"). The view
// registry's placeholder scenes are written from one template: each line "<view>|<title>|<kind>"
// of placeholders/Views.txt becomes "Placeholder_<view>.csb" from placeholders/Placeholder.xml.
// A file whose bytes did not change is left alone, so that what depends on it is not rebuilt.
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

void ReplaceAll(std::string& text, const std::string& token, const std::string& value) {
    for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size())) text.replace(at, token.size(), value);
}

// Escapes what XML attribute text cannot hold as it is.
std::string AttributeText(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        default: escaped += c; break;
        }
    }
    return escaped;
}

// The placeholder documents, by output stem; an empty map when the folder has none.
std::vector<std::pair<std::string, std::string>> PlaceholderDocuments(const std::filesystem::path& designs, bool* ok) {
    std::vector<std::pair<std::string, std::string>> documents;
    const std::filesystem::path folder = designs / "placeholders";
    std::error_code error;
    if (!std::filesystem::exists(folder / "Views.txt", error)) return documents;
    const std::string templateText = ReadWhole(folder / "Placeholder.xml");
    std::istringstream lines(ReadWhole(folder / "Views.txt"));
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#') continue;
        const size_t first = line.find('|');
        const size_t second = first == std::string::npos ? std::string::npos : line.find('|', first + 1);
        const std::string view = line.substr(0, first);
        if (second == std::string::npos || view.empty() || view.find_first_of("/\\.") != std::string::npos) {
            std::fprintf(stderr, "scenec: placeholders/Views.txt: bad line \"%s\"\n", line.c_str());
            *ok = false;
            continue;
        }
        const size_t third = line.find('|', second + 1);
        const bool popup = line.substr(second + 1, third == std::string::npos ? std::string::npos : third - second - 1) == "popup";
        const std::string screenClass = third == std::string::npos ? "PaloScenePlaceholder" : line.substr(third + 1);
        const int width = popup ? 520 : 600;
        // A scene leaves the top of the screen to the shared background's header.
        const int height = popup ? 400 : 800;
        std::string document = templateText;
        ReplaceAll(document, "@CLASS@", AttributeText(screenClass));
        ReplaceAll(document, "@TITLE@", AttributeText(line.substr(first + 1, second - first - 1)));
        ReplaceAll(document, "@W@", std::to_string(width));
        ReplaceAll(document, "@H@", std::to_string(height));
        ReplaceAll(document, "@HW@", std::to_string(width / 2));
        ReplaceAll(document, "@HH@", std::to_string(height / 2));
        ReplaceAll(document, "@TY@", std::to_string(height - 70));
        ReplaceAll(document, "@X@", "320");
        ReplaceAll(document, "@Y@", popup ? "480" : "420");
        documents.emplace_back("Placeholder_" + view, document);
    }
    return documents;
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
        // The placeholder template is no scene of its own.
        if (entry->is_directory() && entry->path().filename() == "placeholders") {
            entry.disable_recursion_pending();
            continue;
        }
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
    for (auto& placeholder : PlaceholderDocuments(designs, &ok)) sources.push_back(std::move(placeholder));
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
    return ok ? 0 : 1;
}
