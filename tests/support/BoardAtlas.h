#pragma once
// A small atlas table for board kit tests: each atlas is a list of image records parsed
// through the real description reader, and each draw layer named is mapped to one atlas. The
// atlas singleton takes the table for the scope's life.
#include "app/Atlas.h"
#include "support/AtlasDescriptionBytes.h"

#include <cctype>
#include <map>
#include <string>
#include <vector>

namespace TestSupport {

class BoardAtlasContainer : public Zazi::RivoriApp::IAtlasDescriptionContainer {
public:
    BoardAtlasContainer(const std::vector<std::vector<AtlasRecord>>& atlases, std::map<int32_t, int32_t> layers)
        : IAtlasDescriptionContainer(static_cast<int32_t>(atlases.size())), mLayers(std::move(layers)) {
        for (size_t i = 0; i < atlases.size(); ++i) {
            // Description files hold their image names lower-case, as lookups make them.
            std::vector<AtlasRecord> records = atlases[i];
            for (AtlasRecord& r : records) {
                for (char& c : r.mName) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
            const std::string bytes = AtlasDescriptionBytes(records);
            Zazi::RivoriApp::Atlas::ParseDescription(*GetDescription(static_cast<int32_t>(i)), bytes.data(), bytes.size());
        }
    }
    int32_t GetAtlasCount() const override { return mCount; }
    bool IsValidAtlasIndex(int32_t index) const override { return index >= 0 && index < mCount; }
    int32_t GetAtlasForLayer(int32_t layer) const override {
        const auto it = mLayers.find(layer);
        return it == mLayers.end() ? -1 : it->second;
    }
    kelvstl::string GetAtlasName(int32_t index) const override {
        return kelvstl::string(("atlas" + std::to_string(index)).c_str());
    }
    bool IsAtlasUsed(int32_t) const override { return true; }
    void SetDescriptionSuffix(const kelvstl::string&) override {}

private:
    std::map<int32_t, int32_t> mLayers;
};

class BoardAtlasScope {
public:
    BoardAtlasScope(const std::vector<std::vector<AtlasRecord>>& atlases, std::map<int32_t, int32_t> layers) {
        Zazi::RivoriApp::Atlas::GetInstance()->Init(new BoardAtlasContainer(atlases, std::move(layers)));
    }
    ~BoardAtlasScope() { Zazi::RivoriApp::Atlas::DestroyInstance(); }
    BoardAtlasScope(const BoardAtlasScope&) = delete;
    BoardAtlasScope& operator=(const BoardAtlasScope&) = delete;
};

} // namespace TestSupport
