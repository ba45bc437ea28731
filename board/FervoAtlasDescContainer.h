#pragma once
// The game's own atlas table: the 34 atlases by name, which atlas each draw layer takes its
// images from, and the names of the description files. The retro look uses the same table
// with only nine atlases in play. Main thread only.
#include "app/Atlas.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class FervoAtlasDescContainer : public IAtlasDescriptionContainer {
public:
    static constexpr int32_t kAtlasCount = 34;
    // Layers outside this range take no atlas.
    static constexpr int32_t kFirstAtlasLayer = 1;
    static constexpr int32_t kLastAtlasLayer = 269;

    FervoAtlasDescContainer();
    ~FervoAtlasDescContainer() override = default;

    int32_t GetAtlasCount() const override { return kAtlasCount; }
    bool IsValidAtlasIndex(int32_t index) const override { return index >= 0 && index < kAtlasCount; }
    int32_t GetAtlasForLayer(int32_t layer) const override;
    kelvstl::string GetAtlasName(int32_t index) const override;
    bool IsAtlasUsed(int32_t index) const override;
    // Renames the used atlases that take a suffix; the others keep the plain name.
    void SetDescriptionSuffix(const kelvstl::string& suffix) override;

    // The name of the table, also for the constructor, which must not go through a virtual.
    static const char* AtlasName(int32_t index);
};

class FervoRetroAtlasDescContainer : public FervoAtlasDescContainer {
public:
    // Bit i set: atlas i is in play (4, 5, 6, 18, 19, 28, 29, 30 and 31).
    static constexpr uint32_t kUsedAtlasMask = 0xF00C0070u;

    bool IsAtlasUsed(int32_t index) const override;
};

} // namespace Zazi::RivoriApp
