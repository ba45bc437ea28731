/*
 * Draws the tiles, glow, line and digits pixel by pixel and puts each into the atlas that serves
 * its layer. AddBoardAnimationImages is the way in: it asks the descriptor table for a layer's
 * atlas index, draws the pictures and passes each to AddUnlessPresent, which drops one whose name
 * the atlas already holds. Pictures put into the map before the call therefore win over these. The
 * drawing helpers share no changing state, and each returns a new image.
 */
#include "BoardAnimationAssets.h"

#include "board/FervoAtlasDescContainer.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace AssetGen {

namespace {

// The layers that draw them (the views' own): cells and lines, the additive glow and the
// multiplier, the score digits.
constexpr int32_t kCellLayer = 74;
constexpr int32_t kGlowLayer = 75;
constexpr int32_t kScoreDigitLayer = 172;

// Scales red, green and blue by light and keeps the alpha of argb.
uint32_t Mix(uint32_t argb, float light) {
    auto channel = [&](int shift) {
        const float v = static_cast<float>((argb >> shift) & 0xFFu) * light;
        // The clamp must come before the shift, or a bright channel would spill into the one above
        // it: 0xF2 (242) at light 1.35 gives 326.7 and is held at 255.
        return static_cast<uint32_t>(std::clamp(v, 0.0f, 255.0f)) << shift;
    };
    return (argb & 0xFF000000u) | channel(16) | channel(8) | channel(0);
}

// A round-cornered tile lit from the top left.
Image DrawBevelledTile(const std::string& name, uint32_t size, uint32_t argb) {
    Image image = MakeImage(name, size, size, 0);
    const float radius = static_cast<float>(size) * 0.18f;
    for (uint32_t y = 0; y < size; ++y) {
        for (uint32_t x = 0; x < size; ++x) {
            const float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
            // (cx, cy) is the point nearest the pixel in the tile shrunk by radius on each side.
            // Along the straight edges the distance to it stays within radius, so only corners are
            // cut: at size 48 the radius is 8.64, and pixel (0, 0) lies about 11.5 away and keeps
            // the 0 it started with.
            const float cx = std::clamp(fx, radius, static_cast<float>(size) - radius);
            const float cy = std::clamp(fy, radius, static_cast<float>(size) - radius);
            if (std::hypot(fx - cx, fy - cy) > radius) continue;
            // Falls along the diagonal from about 1.35 at the top left to 0.65 at the bottom
            // right, passing 1.0 in the middle.
            const float light = 1.35f - 0.7f * (fx + fy) / (2.0f * static_cast<float>(size));
            image.At(x, y) = Mix(argb, light);
        }
    }
    return image;
}

// A soft round glow, white at its centre: its colour is what the additive layer adds.
Image DrawRoundGlow(const std::string& name, uint32_t size) {
    Image image = MakeImage(name, size, size, 0);
    const float half = static_cast<float>(size) * 0.5f;
    for (uint32_t y = 0; y < size; ++y) {
        for (uint32_t x = 0; x < size; ++x) {
            const float d = std::hypot(static_cast<float>(x) + 0.5f - half, static_cast<float>(y) + 0.5f - half) / half;
            // d passes 1 towards the corners, so the clamp keeps them black; without it, squaring
            // a negative value would light them again.
            const float v = std::clamp(1.0f - d, 0.0f, 1.0f);
            const uint32_t c = static_cast<uint32_t>(255.0f * v * v);
            // Alpha is full everywhere: the fade is in the colour, and black adds nothing on an
            // additive layer.
            image.At(x, y) = 0xFF000000u | (c << 16) | (c << 8) | c;
        }
    }
    return image;
}

// A line as wide as the matrix at the game's scale, brightest along its middle.
Image DrawRedLine(const std::string& name, uint32_t width, uint32_t height) {
    Image image = MakeImage(name, width, height, 0);
    for (uint32_t y = 0; y < height; ++y) {
        // t runs from near 0 at the top and bottom edges to near 1 in the middle. With height 8,
        // row 0 has t 0.125 and alpha 90, rows 3 and 4 have t 0.875 and alpha 238.
        const float t = 1.0f - std::fabs((static_cast<float>(y) + 0.5f) / static_cast<float>(height) * 2.0f - 1.0f);
        const uint32_t a = static_cast<uint32_t>(255.0f * std::sqrt(t));
        for (uint32_t x = 0; x < width; ++x) image.At(x, y) = (a << 24) | 0x00FF2828u;
    }
    return image;
}

// The seven segments of a digit: top, upper right, lower right, bottom, lower left, upper left,
// middle.
constexpr uint8_t kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// x1 and y1 are exclusive. The coordinates are signed and clipped to the image before the casts,
// so a rectangle partly outside is cut and an empty one draws nothing.
void FillRect(Image& image, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t argb) {
    for (int32_t y = std::max(0, y0); y < std::min<int32_t>(y1, static_cast<int32_t>(image.mHeight)); ++y)
        for (int32_t x = std::max(0, x0); x < std::min<int32_t>(x1, static_cast<int32_t>(image.mWidth)); ++x)
            image.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) = argb;
}

// A character of a bitmap font: a digit of bold segments with a dark outline, an "x", or the
// small marks between groups of digits.
Image DrawGlyph(const std::string& name, char character, uint32_t width, uint32_t height, uint32_t fill) {
    Image image = MakeImage(name, width, height, 0);
    const int32_t w = static_cast<int32_t>(width), h = static_cast<int32_t>(height);
    const int32_t t = std::max(3, w / 5);
    // The margin leaves room for the one-pixel outline that stroke adds around each bar.
    const int32_t m = 2;
    auto stroke = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        FillRect(image, x0 - 1, y0 - 1, x1 + 1, y1 + 1, 0xFF202020u);
    };
    auto paint = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) { FillRect(image, x0, y0, x1, y1, fill); };
    struct Bar {
        int32_t x0, y0, x1, y1;
    };
    std::vector<Bar> bars;
    if (character >= '0' && character <= '9') {
        // Bit s switches on all[s], so the bars below must stay in the order of the table's bits.
        // For '2', 0x5B sets bits 0, 1, 3, 4 and 6: top, upper right, bottom, lower left and
        // middle.
        const uint8_t on = kSegments[character - '0'];
        const int32_t mid = h / 2;
        const Bar all[7] = {
            {m, m, w - m, m + t},         {w - m - t, m, w - m, mid},     {w - m - t, mid, w - m, h - m},
            {m, h - m - t, w - m, h - m}, {m, mid, m + t, h - m},         {m, m, m + t, mid},
            {m, mid - t / 2, w - m, mid - t / 2 + t},
        };
        for (int32_t s = 0; s < 7; ++s)
            if (on & (1u << s)) bars.push_back(all[s]);
    } else if (character == 'x') {
        // Builds both diagonals from bars one row high, k being the shift from the side. At 28 by
        // 40, t is 5 and k grows from 0 in row 13 to 18 in row 37, so the strokes cross and swap
        // sides.
        for (int32_t i = h / 3; i < h - m; ++i) {
            const int32_t k = (i - h / 3) * (w - 2 * m - t) / std::max(1, h - m - h / 3);
            bars.push_back({m + k, i, m + k + t, i + 1});
            bars.push_back({w - m - t - k, i, w - m - k, i + 1});
        }
    } else if (character == ',' || character == '.') {
        bars.push_back({w / 2 - t / 2, h - m - t, w / 2 + t / 2 + 1, h - m});
    }
    // All outlines go down before any fill; outlining and filling bar by bar would draw dark lines
    // over neighbours already filled, above all in the one-row bars of the "x".
    for (const Bar& b : bars) stroke(b.x0, b.y0, b.x1, b.y1);
    for (const Bar& b : bars) paint(b.x0, b.y0, b.x1, b.y1);
    return image;
}

// Appends without looking for names already present, so callers collect a font in a list of their
// own and pass it on through AddUnlessPresent. The marks and the space are half as wide as a
// digit.
void AddFont(std::vector<Image>& images, const std::string& prefix, uint32_t width, uint32_t height, uint32_t fill,
             bool withX) {
    for (char c = '0'; c <= '9'; ++c) images.push_back(DrawGlyph(prefix + "_" + c + ".tga", c, width, height, fill));
    images.push_back(DrawGlyph(prefix + "_Comma.tga", ',', width / 2, height, fill));
    images.push_back(DrawGlyph(prefix + "_Decimil.tga", '.', width / 2, height, fill));
    images.push_back(MakeImage(prefix + "_Space.tga", width / 2, height, 0));
    if (withX) images.push_back(DrawGlyph(prefix + "_x.tga", 'x', width, height, fill));
}

void AddUnlessPresent(std::vector<Image>& atlas, Image image) {
    for (const Image& present : atlas)
        if (present.mName == image.mName) return;
    atlas.push_back(std::move(image));
}

} // namespace

void AddBoardAnimationImages(std::map<int32_t, std::vector<Image>>& atlases) {
    Zazi::RivoriApp::FervoAtlasDescContainer table;
    // Indexing the map creates an atlas that is not there yet. References to its elements stay
    // valid when later lookups insert more, and two layers may share one atlas.
    std::vector<Image>& cells = atlases[table.GetAtlasForLayer(kCellLayer)];
    AddUnlessPresent(cells, DrawBevelledTile("Gold_Mino.tga", 48, 0xFFF2C230u));
    struct Named {
        const char* mName;
        uint32_t mArgb;
    };
    // The copies a cleared cell shrinks with, and the single minos of the last hurrah, in the
    // piece colours.
    const Named copies[] = {
        {"MinoYellowFull.tga", 0xFFF2D23Cu}, {"MinoLightBlueFull.tga", 0xFF38D4EEu}, {"MinoPurpleFull.tga", 0xFFA24EDCu},
        {"MinoOrangeFull.tga", 0xFFF08A24u}, {"MinoDarkBlueFull.tga", 0xFF3058DCu},  {"MinoGreenFull.tga", 0xFF48C248u},
        {"MinoRedFull.tga", 0xFFDE3838u},    {"MinoPopcorn1Full.tga", 0xFFFFF4C8u},  {"MinoPopcorn2Full.tga", 0xFFF8E08Cu},
        {"MinoYellowSingle.tga", 0xFFF2D23Cu}, {"MinoLightBlueSingle.tga", 0xFF38D4EEu},
        {"MinoPurpleSingle.tga", 0xFFA24EDCu}, {"MinoOrangeSingle.tga", 0xFFF08A24u},
        {"MinoDarkBlueSingle.tga", 0xFF3058DCu}, {"MinoGreenSingle.tga", 0xFF48C248u},
        {"MinoRedSingle.tga", 0xFFDE3838u},    {"MinoPinkSingle.tga", 0xFFF278C8u},
    };
    // Full and Single entries of the same colour give the same picture under two names.
    for (const Named& copy : copies) AddUnlessPresent(cells, DrawBevelledTile(copy.mName, 30, copy.mArgb));
    AddUnlessPresent(cells, DrawRedLine("MatrixLine_Red.tga", 200, 8));

    std::vector<Image>& glow = atlases[table.GetAtlasForLayer(kGlowLayer)];
    AddUnlessPresent(glow, DrawRoundGlow("lineClearMinoGlow.tga", 64));
    std::vector<Image> multiplier;
    AddFont(multiplier, "Multiplier_Font_Style", 28, 40, 0xFFFFFFFFu, true);
    for (Image& image : multiplier) AddUnlessPresent(glow, std::move(image));

    std::vector<Image>& digits = atlases[table.GetAtlasForLayer(kScoreDigitLayer)];
    std::vector<Image> score;
    AddFont(score, "Score", 22, 32, 0xFFF0F0F0u, false);
    AddFont(score, "ScoreCore", 22, 32, 0xFFFFFFFFu, false);
    for (Image& image : score) AddUnlessPresent(digits, std::move(image));
}

} // namespace AssetGen
