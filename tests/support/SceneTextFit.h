#pragma once
// The scene files' text labels and the string tables as the texts' fit checks read them from the
// source tree, and the measure of one text in one label with its own font and size on the
// packaged faces, in the scene's design units.
#include "palo/runtime/StringUtils.h"
#include "palo/runtime/SystemFontText.h"
#include "support/SourceTree.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace TestSupport::SceneTextFit {

namespace fs = std::filesystem;

// A label may run this far past its box: the faces' side bearings and rounding.
inline constexpr float kFitSlack = 2.0f;

struct SceneLabel {
    std::string scene;
    std::string name;
    std::string key;
    std::string font;
    int size = 0;
    int designSize = 0;
    float width = 0.0f;
    float height = 0.0f;
    bool wraps = false;
};

inline std::string FitFileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The value of the first attribute of that name (name="value", the name starting a word). Looked
// up without a regular expression: one compiled for each of the suite's tens of thousands of
// lookups took a quarter of the suite's time.
inline std::string FitAttribute(const std::string& attributes, const std::string& name) {
    const std::string opening = name + "=\"";
    for (size_t at = attributes.find(opening); at != std::string::npos; at = attributes.find(opening, at + 1)) {
        const unsigned char before = at == 0 ? ' ' : static_cast<unsigned char>(attributes[at - 1]);
        if (std::isalnum(before) || before == '_') continue;
        const size_t start = at + opening.size();
        const size_t end = attributes.find('"', start);
        if (end == std::string::npos) return std::string();
        return attributes.substr(start, end - start);
    }
    return std::string();
}

// The text labels of one scene file that show a text of the string tables (with every label,
// whatever its text, when keyless is set).
inline std::vector<SceneLabel> LabelsOf(const fs::path& scene, bool keyless = false) {
    const std::string xml = FitFileText(scene);
    const std::regex node("<AbstractNodeData ctype=\"TextObjectData\"([^>]*)>\\s*<Size X=\"([0-9.]+)\" Y=\"([0-9.]+)\"/>");
    std::vector<SceneLabel> labels;
    for (auto match = std::sregex_iterator(xml.begin(), xml.end(), node); match != std::sregex_iterator(); ++match) {
        const std::string attributes = (*match)[1].str();
        SceneLabel label;
        label.scene = scene.filename().string();
        label.name = FitAttribute(attributes, "Name");
        label.key = FitAttribute(attributes, "LabelText");
        label.font = FitAttribute(attributes, "FontName");
        label.size = std::atoi(FitAttribute(attributes, "FontSize").c_str());
        const std::string design = FitAttribute(attributes, "DesignFontSize");
        label.designSize = design.empty() ? label.size : std::atoi(design.c_str());
        label.width = std::stof((*match)[2].str());
        label.height = std::stof((*match)[3].str());
        label.wraps = FitAttribute(attributes, "IsCustomSize") == "True";
        if ((keyless || label.key.rfind("STRID_", 0) == 0) && label.size > 0) labels.push_back(label);
    }
    return labels;
}

// The pieces of a text that a wrapped line never splits: the runs between breaking spaces and
// line ends, each ideograph standing alone (the label breaks on either side of one).
inline std::vector<std::string> UnbreakablePieces(const std::string& text) {
    std::vector<std::string> pieces;
    kelvstl::string16 units;
    if (!palo2d::StringUtils::UTF8ToUTF16(kelvstl::string(text.c_str()), units)) return {text};
    std::string piece;
    size_t byte = 0;
    for (const char16_t unit : units) {
        // The UTF-8 bytes of this unit (a surrogate half takes its pair's four bytes once).
        const size_t length = unit < 0x80 ? 1 : unit < 0x800 ? 2 : unit >= 0xD800 && unit < 0xDC00 ? 4 : unit >= 0xDC00 && unit < 0xE000 ? 0 : 3;
        const std::string bytes = text.substr(byte, length);
        byte += length;
        const bool space = unit == '\n' || (unit != 0xA0 && palo2d::StringUtils::isUnicodeSpace(unit));
        const bool ideograph = palo2d::StringUtils::isCJKUnicode(unit);
        if (space || ideograph) {
            if (!piece.empty()) pieces.push_back(piece);
            piece.clear();
            if (ideograph) pieces.push_back(bytes);
            continue;
        }
        piece += bytes;
    }
    if (!piece.empty()) pieces.push_back(piece);
    return pieces;
}

using FitTable = std::map<std::string, std::string>;

inline FitTable FitReadTable(const fs::path& path) {
    FitTable table;
    std::istringstream lines(FitFileText(path));
    std::string line;
    while (std::getline(lines, line)) {
        const size_t equals = line.find(" = ");
        if (line.empty() || line[0] == '#' || equals == std::string::npos) continue;
        std::string text = line.substr(equals + 3);
        for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1)) text.replace(at, 2, "\n");
        // What the code fills in stands as a wide number; "%%" is shown as "%".
        for (const auto& [conversion, filler] : {std::pair<std::string, std::string>{"%d", "888"}, {"%s", "88,888"}, {"%%", "%"}}) {
            for (size_t at = text.find(conversion); at != std::string::npos; at = text.find(conversion, at)) text.replace(at, 2, filler);
        }
        table[line.substr(0, equals)] = text;
    }
    return table;
}

// Why the text does not fit the label drawn at size (wrapped at the box's width when wraps is
// set); empty when it fits.
inline std::string Overflow(const SceneLabel& label, int size, bool wraps, const std::string& text) {
    palo2d::SystemFontText font;
    if (!font.open(label.font, size)) return "its font " + label.font + " does not open";
    const std::string box = std::to_string(static_cast<int>(label.width)) + " x " + std::to_string(static_cast<int>(label.height)) + " box";
    if (!wraps) {
        const palo2d::Size line = font.measure(text.c_str(), 0.0f, 0.0f);
        return line.width <= label.width + kFitSlack ? std::string() : "is wider than its " + box;
    }
    const palo2d::Size wrapped = font.measure(text.c_str(), label.width, 0.0f);
    if (wrapped.height > label.height + kFitSlack) return "runs below its " + box;
    // A word wider than the box would be cut where it meets the edge.
    for (const std::string& piece : UnbreakablePieces(text)) {
        if (font.measure(piece.c_str(), 0.0f, 0.0f).width > label.width + kFitSlack) return "breaks \"" + piece + "\" inside, wider than its " + box;
    }
    return std::string();
}

// Every string table of the source tree by its file's stem ("StringDefines_ENG_US", ...).
inline std::map<std::string, FitTable> SourceTables() {
    std::map<std::string, FitTable> tables;
    for (const auto& entry : fs::directory_iterator(fs::path(TestSupport::SourceDir()) / "tools/assetgen/strings")) {
        if (entry.path().extension() == ".txt") tables[entry.path().stem().string()] = FitReadTable(entry.path());
    }
    return tables;
}

} // namespace TestSupport::SceneTextFit
