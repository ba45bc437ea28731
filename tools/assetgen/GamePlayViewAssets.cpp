/*
 * Draws the pictures of the game scene's views pixel by pixel and sorts them into per-atlas lists,
 * then writes two small meshes. The Draw functions each return one finished ARGB image, while
 * AddSlices appends a set of border pieces to a list. AddGamePlayViewImages passes each picture
 * with a layer number to Add, which asks the table for that layer's atlas and stores the picture
 * there once per name. A failure is remembered in the result, but the remaining pictures and
 * meshes are still produced.
 */
#include "GamePlayViewAssets.h"

#include "FileOutput.h"
#include "QuadMeshes.h"
#include "XMeshWriter.h"
#include "board/FervoAtlasDescContainer.h"

#include <algorithm>
#include <cmath>

namespace AssetGen {

namespace {

// Each channel is capped at 255, since a larger value would spill into the bits of the channel
// above it.
uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return (std::min(a, 255u) << 24) | (std::min(r, 255u) << 16) | (std::min(g, 255u) << 8) | std::min(b, 255u);
}

uint32_t Scaled(uint32_t argb, float alpha) {
    const float a = std::clamp(static_cast<float>(argb >> 24) * alpha, 0.0f, 255.0f);
    return (static_cast<uint32_t>(a) << 24) | (argb & 0x00FFFFFFu);
}

// A soft round spot: full colour in the middle, fading to clear at the edge.
Image DrawSpot(const std::string& name, uint32_t width, uint32_t height, uint32_t argb, float hardness) {
    Image image = MakeImage(name, width, height, 0);
    const float cx = (static_cast<float>(width) - 1.0f) * 0.5f;
    const float cy = (static_cast<float>(height) - 1.0f) * 0.5f;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            // Offsets are divided by the half size, so d reaches 1 at the image's edge on both
            // axes and a picture that is not square gets an ellipse. The lower bound of 1 avoids
            // dividing by zero for a one-pixel side.
            const float dx = (static_cast<float>(x) - cx) / std::max(cx, 1.0f);
            const float dy = (static_cast<float>(y) - cy) / std::max(cy, 1.0f);
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d >= 1.0f) continue;
            // A higher hardness keeps the spot solid further out. Halfway to the edge, hardness 4
            // leaves 0.5^0.25, about 0.84 of the alpha, while hardness 0.5 leaves 0.5^2 = 0.25.
            image.At(x, y) = Scaled(argb, std::pow(1.0f - d, 1.0f / std::max(hardness, 0.1f)));
        }
    }
    return image;
}

// A filled rectangle with a border of another colour.
Image DrawFramed(const std::string& name, uint32_t width, uint32_t height, uint32_t fill, uint32_t border,
                 uint32_t thickness) {
    Image image = MakeImage(name, width, height, fill);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            // The far edges are tested by adding the thickness to x and y, because width -
            // thickness would wrap round in unsigned arithmetic for an image narrower than its
            // border.
            if (x < thickness || y < thickness || x + thickness >= width || y + thickness >= height)
                image.At(x, y) = border;
        }
    }
    return image;
}

// A vertical gradient from one colour to another.
Image DrawGradient(const std::string& name, uint32_t width, uint32_t height, uint32_t top, uint32_t bottom) {
    Image image = MakeImage(name, width, height, 0);
    for (uint32_t y = 0; y < height; ++y) {
        // The last row gets exactly the bottom colour, as t runs from 0 to 1 over height - 1
        // steps; a one-row image takes the top colour instead of dividing by zero.
        const float t = height > 1 ? static_cast<float>(y) / static_cast<float>(height - 1) : 0.0f;
        // Blends one byte of the two colours and puts it back in place. Alpha is blended like the
        // rest, so a bottom colour of 0 darkens towards black as well as fading out.
        auto mix = [&](int shift) {
            const float a = static_cast<float>((top >> shift) & 0xFFu);
            const float b = static_cast<float>((bottom >> shift) & 0xFFu);
            return static_cast<uint32_t>(a + (b - a) * t) << shift;
        };
        const uint32_t colour = mix(24) | mix(16) | mix(8) | mix(0);
        for (uint32_t x = 0; x < width; ++x) image.At(x, y) = colour;
    }
    return image;
}

// A ring that grows with the frame: the banner's picture sequences.
Image DrawBurstFrame(const std::string& name, int32_t frame, int32_t frames, uint32_t argb) {
    const uint32_t width = 96;
    const uint32_t height = 48;
    Image image = MakeImage(name, width, height, 0);
    const float progress = static_cast<float>(frame) / static_cast<float>(std::max(frames, 1));
    // Frame 17 of 17 gives a radius of 44 and a fade of 0.2. With the 4 pixels of softness the
    // ring then reaches 48 from its centre, so it still fits the picture.
    const float radius = 4.0f + progress * 40.0f;
    const float fade = 1.0f - progress * 0.8f;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            // Centred on the right edge: the left picture ends there and the right one is its mirror.
            const float dx = static_cast<float>(x) - static_cast<float>(width);
            // Doubling the vertical distance flattens the ring to half its height: a reach of 48
            // takes up 24 rows, just the half height of the image.
            const float dy = (static_cast<float>(y) - static_cast<float>(height) * 0.5f) * 2.0f;
            const float d = std::fabs(std::sqrt(dx * dx + dy * dy) - radius);
            if (d < 4.0f) image.At(x, y) = Scaled(argb, fade * (1.0f - d / 4.0f));
        }
    }
    return image;
}

// A zig-zag bolt down the image; the frame moves its kinks.
Image DrawBolt(const std::string& name, int32_t frame, float strength) {
    const uint32_t width = 24;
    const uint32_t height = 160;
    Image image = MakeImage(name, width, height, 0);
    for (uint32_t y = 0; y < height; ++y) {
        const float phase = static_cast<float>(y) * 0.15f + static_cast<float>(frame) * 1.3f;
        // The two waves move the centre by at most 6 + 2 = 8 pixels, so it stays between 4 and 20.
        // With 3 pixels of glow on each side the bolt never touches the sides of the 24-pixel
        // image.
        const float centre = 12.0f + std::sin(phase) * 6.0f + std::sin(phase * 2.7f) * 2.0f;
        for (uint32_t x = 0; x < width; ++x) {
            const float d = std::fabs(static_cast<float>(x) - centre);
            if (d < 3.0f) image.At(x, y) = Argb(static_cast<uint32_t>(255.0f * strength * (1.0f - d / 3.0f)), 180, 220, 255);
        }
    }
    return image;
}

// The pieces "<base>_<part>.tga" of a sliced image, each a corner, edge or centre of one frame.
void AddSlices(std::vector<Image>& list, const std::string& base, const std::vector<const char*>& parts, uint32_t fill,
               uint32_t border) {
    for (const char* part : parts) {
        const std::string p = part;
        Image piece = MakeImage(base + "_" + p + ".tga", 8, 8, fill);
        for (uint32_t y = 0; y < 8; ++y) {
            for (uint32_t x = 0; x < 8; ++x) {
                // The part's name decides which sides get the two-pixel border: "topLeft" gets the
                // top and left ones, "topCenter" only the top, "center" none. The search is
                // case-sensitive, so the plain "left" and "right" need their own comparison.
                const bool edge = (p.find("top") == 0 && y < 2) || (p.find("bottom") == 0 && y > 5) ||
                                  ((p.find("Left") != std::string::npos || p == "left") && x < 2) ||
                                  ((p.find("Right") != std::string::npos || p == "right") && x > 5);
                if (edge) piece.At(x, y) = border;
            }
        }
        list.push_back(std::move(piece));
    }
}

// A small icon: a play triangle, pause bars, a skip-back or a fast-forward pair.
Image DrawPlaybackIcon(const std::string& name, int kind) {
    Image image = MakeImage(name, 24, 24, 0);
    const uint32_t white = 0xFFFFFFFFu;
    for (uint32_t y = 4; y < 20; ++y) {
        // Rises from 0 to 7/8 at rows 11 and 12 and falls back to 0, which makes the pointed
        // shapes symmetric about the middle. For the play triangle the widest rows are 14 * 7/8,
        // cut to 12 pixels.
        const float t = static_cast<float>(y < 12 ? y - 4 : 19 - y) / 8.0f;
        for (uint32_t x = 0; x < 24; ++x) {
            bool on = false;
            switch (kind) {
            case 0: on = (x >= 4 && x < 7) || (x >= 20 - static_cast<uint32_t>(t * 12.0f) && x < 20); break;
            case 1: on = (x >= 6 && x < 10) || (x >= 14 && x < 18); break;
            case 2: on = x >= 6 && x < 6 + static_cast<uint32_t>(t * 14.0f); break;
            default:
                on = (x >= 3 && x < 3 + static_cast<uint32_t>(t * 9.0f)) || (x >= 12 && x < 12 + static_cast<uint32_t>(t * 9.0f));
                break;
            }
            if (on) image.At(x, y) = white;
        }
    }
    return image;
}

// Files the picture under its layer's atlas. When the atlas already holds that name, the first
// picture stays and the new one is dropped with a true result, so two different pictures must not
// share a name within an atlas.
bool Add(const Zazi::RivoriApp::FervoAtlasDescContainer& table, std::map<int32_t, std::vector<Image>>& atlases,
         int32_t layer, Image image, std::string* messages) {
    const int32_t atlas = table.GetAtlasForLayer(layer);
    if (atlas < 0) {
        if (messages) *messages += "layer " + std::to_string(layer) + " has no atlas for " + image.mName + "\n";
        return false;
    }
    std::vector<Image>& list = atlases[atlas];
    // One picture per name in an atlas: a second layer of the same atlas needs it once.
    for (const Image& held : list)
        if (held.mName == image.mName) return true;
    list.push_back(std::move(image));
    return true;
}

} // namespace

bool AddGamePlayViewImages(const Zazi::RivoriApp::FervoAtlasDescContainer& table,
                           std::map<int32_t, std::vector<Image>>& atlases, std::string* messages) {
    bool ok = true;
    // Add stands before "&& ok", so it is still called after an earlier failure and each layer
    // without an atlas gets its own message.
    auto add = [&](int32_t layer, Image image) { ok = Add(table, atlases, layer, std::move(image), messages) && ok; };

    // Score line: the glow behind the digits and the daily challenge's progress bar.
    add(75, DrawSpot("lineClearMinoGlow.tga", 64, 32, 0xFFFFF4C0u, 0.6f));
    // The two-pixel border leaves 200 - 4 by 14 - 4 pixels inside, which is exactly the 196 by 10
    // of the fill picture below.
    add(55, DrawFramed("Frenzy_Bar_Border.tga", 200, 14, 0x40000000u, 0xFFE0E0E0u, 2));
    add(55, MakeImage("DC_Pro_Fill.tga", 196, 10, 0xFF48C248u));
    // Coins.
    add(73, DrawSpot("golden_hudcoin.tga", 28, 28, 0xFFF2C230u, 4.0f));
    add(73, DrawSpot("golden_sparkle.tga", 48, 48, 0xC0FFF8D0u, 0.5f));
    {
        std::vector<Image> tab;
        AddSlices(tab, "goldentab", {"left", "right", "center"}, 0xC0302000u, 0xFFF2C230u);
        for (Image& piece : tab) add(55, std::move(piece));
    }

    // Banner pictures: a ring that grows, coloured by the move.
    struct Sequence {
        const char* mPrefix;
        int32_t mFrames;
        uint32_t mArgb;
    };
    const Sequence sequences[] = {{"rivori_", 17, 0xFF40E0FFu},
                                  {"rivori_plus_", 16, 0xFFFF60E0u},
                                  {"Cascade_", 17, 0xFF80FF80u},
                                  {"MegaCascade_", 17, 0xFFFFD040u},
                                  {"UltraCascade_", 20, 0xFFFF7040u}};
    for (const Sequence& sequence : sequences) {
        for (int32_t frame = 1; frame <= sequence.mFrames; ++frame) {
            // Numbers have two digits, so the names run from "rivori_01.tga" to "rivori_17.tga".
            const std::string number = (frame < 10 ? "0" : "") + std::to_string(frame);
            add(49, DrawBurstFrame(sequence.mPrefix + number + ".tga", frame, sequence.mFrames, sequence.mArgb));
        }
    }

    // The backdrop by game mode, the side pieces and the frenzy look.
    add(3, DrawGradient("Standard_Background_Center.tga", 32, 64, 0xFF101830u, 0xFF283860u));
    add(3, DrawGradient("Tournaments_Background_Center.tga", 32, 64, 0xFF201030u, 0xFF483068u));
    add(3, DrawGradient("Battles_Background_Center.tga", 32, 64, 0xFF301010u, 0xFF603028u));
    add(3, DrawGradient("GoldRush_Background_Center.tga", 32, 64, 0xFF302808u, 0xFF685820u));
    add(3, DrawGradient("Frenzy_Background_Center.tga", 32, 64, 0xFF300828u, 0xFF801860u));
    // The side pieces end in a fully clear colour, so they fade out towards the bottom.
    add(3, DrawGradient("Background_Left.tga", 48, 256, 0xFF2850A0u, 0x00000000u));
    add(3, DrawGradient("Background_Right.tga", 48, 256, 0xFF2850A0u, 0x00000000u));
    add(3, DrawGradient("Frenzy_Background_Left.tga", 48, 256, 0xFFE040C0u, 0x00000000u));
    add(3, DrawSpot("Tree.tga", 64, 128, 0xFF208040u, 1.5f));
    add(3, DrawGradient("Tree_Mid.tga", 64, 32, 0x00208040u, 0xFF186030u));
    {
        std::vector<Image> hud;
        AddSlices(hud, "PU_HUD", {"left", "right", "center"}, 0xA0101828u, 0xFF506080u);
        for (Image& piece : hud) add(3, std::move(piece));
    }
    add(30, DrawFramed("timer_panel_center.tga", 64, 8, 0xE0182030u, 0xFF405070u, 1));
    // Starts in the fill colour of the centre piece and loses only its alpha.
    add(30, DrawGradient("timer_panel_bottom.tga", 64, 8, 0xE0182030u, 0x00182030u));
    add(52, DrawGradient("board_border.tga", 64, 8, 0xFF8090B0u, 0xFF405070u));
    add(52, DrawGlow("MatrixFullGlow_top.tga", 240, 24, 0xFFFF60E0u));
    add(52, DrawGlow("MatrixFullGlow_bottom.tga", 240, 24, 0xFFFF60E0u));
    add(52, DrawFramed("MatrixFullGlow_center.tga", 240, 16, 0x00000000u, 0xC0FF60E0u, 6));
    // Equal end colours make this one flat, while the horizontal strip fades out downwards.
    add(30, DrawGradient("MatrixBorderGlow_Vertical.tga", 12, 128, 0xC0FF80F0u, 0xC0FF80F0u));
    add(30, DrawGradient("MatrixBorderGlow_Horizontal.tga", 128, 12, 0xC0FF80F0u, 0x00FF80F0u));
    // The fill is clear, so only the one-pixel outline of the cell shows; the frenzy variant has
    // twice the alpha.
    add(10, DrawFramed("MatrixLine.tga", 30, 30, 0x00000000u, 0x30FFFFFFu, 1));
    add(10, DrawFramed("MatrixFrenzyLine.tga", 30, 30, 0x00000000u, 0x60FF80F0u, 1));
    // The strength grows from 1/7 to 1 over the seven frames.
    for (int32_t frame = 1; frame <= 7; ++frame)
        add(31, DrawBolt("Thunder_InOut" + std::to_string(frame) + ".tga", frame, static_cast<float>(frame) / 7.0f));
    // Adding 7 carries the kinks on from where the last Thunder_InOut frame left them, at full
    // strength.
    for (int32_t frame = 1; frame <= 10; ++frame) add(31, DrawBolt("Thunder_Loop" + std::to_string(frame) + ".tga", frame + 7, 1.0f));

    // Playback buttons.
    {
        std::vector<Image> slices;
        const std::vector<const char*> nine = {"topLeft", "topCenter", "topRight", "left", "right",
                                               "bottomLeft", "bottomCenter", "bottomRight", "center"};
        AddSlices(slices, "grayButton2", nine, 0xFF505860u, 0xFF90A0B0u);
        AddSlices(slices, "greenButton", nine, 0xFF30A040u, 0xFF80E090u);
        for (Image& piece : slices) add(144, std::move(piece));
    }
    // The order must match the kinds of DrawPlaybackIcon, since the index is passed as the kind: 0
    // skips back, 1 pauses, 2 plays and 3 goes forward.
    const char* const icons[] = {"watch_skipback.tga", "watch_pause.tga", "watch_play.tga", "watch_forward.tga"};
    for (int kind = 0; kind < 4; ++kind) add(144, DrawPlaybackIcon(icons[kind], kind));

    // Fireworks and the sparks of every layer that draws them.
    add(36, DrawSpot("FireworkTexture.tga", 96, 96, 0xFFFFD090u, 0.7f));
    // The spark is offered once per layer; where layers share an atlas, Add keeps a single copy.
    for (int32_t layer : {260, 3, 6}) add(layer, DrawSpot("circleParticle.tga", 8, 8, 0xFFFFFFFFu, 1.0f));
    return ok;
}

// Both meshes start from the same quad. Only the spark is given a texture name here, and it must
// stay the name of the picture that AddGamePlayViewImages draws. The second file is tried even
// when the first fails.
bool WriteGamePlayViewMeshes(const std::string& folder, std::string* messages) {
    XMesh plate = MakePivotQuad(0, 0);
    plate.mName = "combosFx";
    XMesh spark = MakePivotQuad(0, 0);
    spark.mName = "circleParticle";
    spark.mTexture = "circleParticle.tga";
    bool ok = WriteFileIfChanged(folder + "/combosFx.x", WriteXMesh(plate), messages);
    ok = WriteFileIfChanged(folder + "/circleParticle.x", WriteXMesh(spark), messages) && ok;
    return ok;
}

} // namespace AssetGen
