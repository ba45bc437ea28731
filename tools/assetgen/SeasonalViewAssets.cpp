#include "SeasonalViewAssets.h"

#include "FileOutput.h"
#include "ImageAssets.h"

#include <cmath>
#include <cstdint>
#include <functional>

namespace AssetGen {

namespace {

// A colour per pixel from coordinates normalised to 0..1 (0 outside every shape: transparent).
using Shader = std::function<uint32_t(float u, float v)>;

Image Shade(const std::string& name, uint32_t width, uint32_t height, const Shader& shader) {
    Image image = MakeImage(name, width, height, 0);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            image.At(x, y) = shader((static_cast<float>(x) + 0.5f) / static_cast<float>(width),
                                    (static_cast<float>(y) + 0.5f) / static_cast<float>(height));
        }
    }
    return image;
}

bool InEllipse(float u, float v, float cu, float cv, float ru, float rv) {
    const float du = (u - cu) / ru, dv = (v - cv) / rv;
    return du * du + dv * dv <= 1.0f;
}

bool InBox(float u, float v, float u0, float v0, float u1, float v1) { return u >= u0 && u <= u1 && v >= v0 && v <= v1; }

// Darker towards the bottom, as if lit from above.
uint32_t Lit(uint32_t argb, float v) {
    const float k = 1.1f - 0.35f * v;
    auto channel = [&](int shift) {
        const float c = static_cast<float>((argb >> shift) & 0xFFu) * k;
        return static_cast<uint32_t>(c > 255.0f ? 255.0f : c) << shift;
    };
    return (argb & 0xFF000000u) | channel(16) | channel(8) | channel(0);
}

Image DrawSleigh(const std::string& name) {
    return Shade(name, 192, 128, [](float u, float v) -> uint32_t {
        if (InEllipse(u, v, 0.62f, 0.22f, 0.10f, 0.14f)) return 0xFFF2E6D0u;               // the rider
        if (InBox(u, v, 0.55f, 0.18f, 0.70f, 0.22f)) return 0xFFC8283Cu;                  // the cap band
        if (InBox(u, v, 0.18f, 0.35f, 0.86f, 0.72f)) return Lit(0xFFC0303Cu, v);          // the body
        if (InEllipse(u, v, 0.18f, 0.54f, 0.10f, 0.19f)) return Lit(0xFFC0303Cu, v);      // the curled front
        if (InBox(u, v, 0.12f, 0.82f, 0.92f, 0.88f)) return 0xFFE0B040u;                  // the runner
        if (InBox(u, v, 0.30f, 0.72f, 0.34f, 0.84f) || InBox(u, v, 0.70f, 0.72f, 0.74f, 0.84f)) return 0xFFE0B040u;
        return 0;
    });
}

// Three frames of one flame: the tip flickers higher and lower.
Image DrawFlame(const std::string& name, int frame) {
    const float tip = 0.08f + 0.08f * static_cast<float>(frame);
    return Shade(name, 48, 96, [tip](float u, float v) -> uint32_t {
        if (v < tip) return 0;
        const float t = (v - tip) / (1.0f - tip);
        const float half = 0.45f * std::sqrt(t) * (1.0f - 0.4f * t * t);
        if (std::fabs(u - 0.5f) > half) return 0;
        const bool core = std::fabs(u - 0.5f) < half * 0.5f && t > 0.35f;
        return core ? 0xFFFFF0A0u : 0xE0FF8020u;
    });
}

Image DrawLight(const std::string& name, uint32_t argb) {
    return Shade(name, 32, 32, [argb](float u, float v) -> uint32_t {
        const float d = std::hypot(u - 0.5f, v - 0.5f);
        if (d > 0.5f) return 0;
        if (d < 0.18f) return 0xFFFFFFFFu;
        const auto alpha = static_cast<uint32_t>(255.0f * (1.0f - (d - 0.18f) / 0.32f));
        return (alpha << 24) | (argb & 0x00FFFFFFu);
    });
}

Image DrawElf(const std::string& name) {
    return Shade(name, 128, 160, [](float u, float v) -> uint32_t {
        if (InBox(u, v, 0.30f, 0.02f, 0.70f, 0.20f) && std::fabs(u - 0.5f) < 0.2f * (v - 0.02f) / 0.18f) return 0xFF2E9A48u;
        if (InEllipse(u, v, 0.5f, 0.30f, 0.17f, 0.13f)) return 0xFFF2D2B0u;                // the face
        if (InBox(u, v, 0.30f, 0.42f, 0.70f, 0.78f)) return Lit(0xFF2E9A48u, v);          // the coat
        if (InBox(u, v, 0.30f, 0.60f, 0.70f, 0.64f)) return 0xFF5A3A20u;                  // the belt
        if (InBox(u, v, 0.34f, 0.78f, 0.46f, 0.96f) || InBox(u, v, 0.54f, 0.78f, 0.66f, 0.96f)) return 0xFFC8283Cu;
        if (InBox(u, v, 0.10f, 0.45f, 0.30f, 0.75f)) return 0xFF8090A0u;                  // the pack, where the flames sit
        return 0;
    });
}

Image DrawGiftBox(const std::string& name, uint32_t box, uint32_t ribbon) {
    return Shade(name, 64, 64, [box, ribbon](float u, float v) -> uint32_t {
        if (InEllipse(u, v, 0.38f, 0.16f, 0.12f, 0.08f) || InEllipse(u, v, 0.62f, 0.16f, 0.12f, 0.08f)) return ribbon;
        if (!InBox(u, v, 0.08f, 0.24f, 0.92f, 0.96f)) return 0;
        if (std::fabs(u - 0.5f) < 0.07f || std::fabs(v - 0.5f) < 0.05f) return ribbon;
        return Lit(box, v);
    });
}

// A small hatchback in plain grey-blue, seen from behind, drawn inside the matrix.
Image DrawCar(const std::string& name) {
    return Shade(name, 160, 128, [](float u, float v) -> uint32_t {
        if (InBox(u, v, 0.26f, 0.10f, 0.74f, 0.45f)) {
            return InBox(u, v, 0.32f, 0.16f, 0.68f, 0.40f) ? 0xFF9CC8E0u : Lit(0xFF5A7890u, v);
        }
        if (InBox(u, v, 0.06f, 0.45f, 0.94f, 0.80f)) {
            if (InEllipse(u, v, 0.17f, 0.56f, 0.06f, 0.04f) || InEllipse(u, v, 0.83f, 0.56f, 0.06f, 0.04f)) return 0xFFE84030u;
            return Lit(0xFF5A7890u, v);
        }
        if (InBox(u, v, 0.10f, 0.80f, 0.26f, 0.96f) || InBox(u, v, 0.74f, 0.80f, 0.90f, 0.96f)) return 0xFF202428u;
        return 0;
    });
}

// The banners are bands of colour with a lighter stripe: the sponsor's words come with its
// own downloaded pictures, not from us.
Image DrawBanner(const std::string& name, uint32_t width, uint32_t height, uint32_t argb) {
    return Shade(name, width, height, [argb](float u, float v) -> uint32_t {
        if (!InBox(u, v, 0.0f, 0.1f, 1.0f, 0.9f)) return 0;
        if (std::fabs(v - 0.5f) < 0.08f && u > 0.08f && u < 0.92f) return 0xFFF4F4F4u;
        return Lit(argb, v);
    });
}

// The car's motion streak below it.
Image DrawStretch(const std::string& name) {
    return Shade(name, 160, 64, [](float u, float v) -> uint32_t {
        const float fade = 1.0f - v;
        if (std::fabs(u - 0.5f) > 0.42f) return 0;
        return (static_cast<uint32_t>(120.0f * fade) << 24) | 0x00B0C8D8u;
    });
}

Image DrawRam(const std::string& name, bool facingRight) {
    return Shade(name, 160, 128, [facingRight](float u, float v) -> uint32_t {
        const float x = facingRight ? u : 1.0f - u;
        if (InEllipse(x, v, 0.80f, 0.30f, 0.10f, 0.10f) && !InEllipse(x, v, 0.80f, 0.30f, 0.05f, 0.05f)) return 0xFFC8A870u;
        if (InEllipse(x, v, 0.84f, 0.42f, 0.12f, 0.12f)) return 0xFFE8E0D0u;             // the head
        if (InEllipse(x, v, 0.46f, 0.50f, 0.36f, 0.24f)) return Lit(0xFFF0ECE4u, v);      // the fleece
        if (InBox(x, v, 0.20f, 0.66f, 0.27f, 0.96f) || InBox(x, v, 0.62f, 0.66f, 0.69f, 0.96f)) return 0xFF403830u;
        return 0;
    });
}

std::vector<Image> DrawAll() {
    std::vector<Image> images;
    images.push_back(DrawSleigh("santa.png"));
    for (int frame = 0; frame < 3; ++frame) images.push_back(DrawFlame("flame000" + std::to_string(frame + 1) + ".png", frame));
    images.push_back(DrawLight("lightBlue.png", 0xFF3C78FFu));
    images.push_back(DrawLight("lightGreen.png", 0xFF3CD25Au));
    images.push_back(DrawLight("lightOrange.png", 0xFFFF9628u));
    images.push_back(DrawLight("lightPurple.png", 0xFFB450FFu));
    images.push_back(DrawLight("lightYellow.png", 0xFFFFE03Cu));
    images.push_back(DrawElf("christmas_elf.png"));
    images.push_back(DrawGiftBox("giftbox_01.png", 0xFFC8283Cu, 0xFFF0D050u));
    images.push_back(DrawGiftBox("giftbox_02.png", 0xFF2870C8u, 0xFFF4F4F4u));
    images.push_back(DrawCar("trevalle_auto.png"));
    images.push_back(DrawStretch("trevalle_auto_stretch.png"));
    images.push_back(DrawBanner("trevalle_auto_text_top.png", 256, 48, 0xFF2A4A8Au));
    images.push_back(DrawBanner("trevalle_auto_stext_center.png", 192, 32, 0xFF3A6AB0u));
    images.push_back(DrawBanner("trevalle_auto_text_logo.png", 256, 48, 0xFF8A2A4Au));
    images.push_back(DrawRam("Goat_smash_leftside.png", true));
    images.push_back(DrawRam("Goat_smash_rightside.png", false));
    return images;
}

} // namespace

std::vector<std::string> SeasonalViewImageNames() {
    std::vector<std::string> names;
    for (const Image& image : DrawAll()) names.push_back(image.mName);
    return names;
}

bool WriteSeasonalViewAssets(const std::string& root, std::string* messages) {
    bool ok = true;
    for (const Image& image : DrawAll()) {
        const std::string png = WritePng(image);
        if (png.empty()) {
            if (messages) *messages += "cannot encode " + image.mName + "\n";
            ok = false;
            continue;
        }
        ok = WriteFileIfChanged(root + "/Static/" + image.mName, png, messages) && ok;
    }
    return ok;
}

} // namespace AssetGen
