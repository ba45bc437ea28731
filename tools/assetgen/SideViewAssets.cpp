#include "SideViewAssets.h"

#include "FileOutput.h"
#include "QuadMeshes.h"
#include "XMeshWriter.h"
#include "board/FervoAtlasDescContainer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace AssetGen {

namespace {

// The side views' look: a pale tab (its labels are dark) with a blue rim, and a dark well
// that the small pieces stand out on.
constexpr uint32_t kSideTabFill = 0xF2E6EEFAu;
constexpr uint32_t kSideRim = 0xFF4A6AA8u;
constexpr uint32_t kSideWell = 0xE8142038u;
constexpr uint32_t kSideClear = 0x00000000u;

// The layers that draw these pictures, and the atlas each takes them from.
constexpr int32_t kSidePanelLayer = 55;
constexpr int32_t kSideLuckySevenLayer = 78;
constexpr int32_t kSideThreeStrikesLayer = 79;
constexpr int32_t kSideSparkleLayer = 260;
constexpr const char* kSideSparkleImage = "circleParticle.tga";

void SideFill(Image& image, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t argb) {
    for (int32_t y = std::max(0, y0); y < std::min<int32_t>(y1, static_cast<int32_t>(image.mHeight)); ++y) {
        for (int32_t x = std::max(0, x0); x < std::min<int32_t>(x1, static_cast<int32_t>(image.mWidth)); ++x)
            image.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) = argb;
    }
}

// A box with a rim of the given width on the chosen sides and rounded corners where two rimmed
// sides meet.
Image SideBox(const std::string& name, uint32_t width, uint32_t height, uint32_t fill, bool left, bool top,
              bool right, bool bottom, int32_t rim = 2, int32_t radius = 6) {
    Image image = MakeImage(name, width, height, fill);
    const auto w = static_cast<int32_t>(width);
    const auto h = static_cast<int32_t>(height);
    if (left) SideFill(image, 0, 0, rim, h, kSideRim);
    if (right) SideFill(image, w - rim, 0, w, h, kSideRim);
    if (top) SideFill(image, 0, 0, w, rim, kSideRim);
    if (bottom) SideFill(image, 0, h - rim, w, h, kSideRim);
    // Round the corners: outside the arc is clear, on it the rim.
    auto corner = [&](bool on, int32_t cx, int32_t cy, int32_t sx, int32_t sy) {
        if (!on) return;
        for (int32_t dy = 0; dy < radius; ++dy) {
            for (int32_t dx = 0; dx < radius; ++dx) {
                const float ux = static_cast<float>(radius - dx) - 0.5f;
                const float uy = static_cast<float>(radius - dy) - 0.5f;
                const float d = std::sqrt(ux * ux + uy * uy);
                const int32_t x = cx + sx * dx;
                const int32_t y = cy + sy * dy;
                if (x < 0 || y < 0 || x >= w || y >= h) continue;
                uint32_t& pixel = image.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
                if (d > static_cast<float>(radius)) pixel = kSideClear;
                else if (d > static_cast<float>(radius - rim)) pixel = kSideRim;
            }
        }
    };
    corner(left && top, 0, 0, 1, 1);
    corner(right && top, w - 1, 0, -1, 1);
    corner(left && bottom, 0, h - 1, 1, -1);
    corner(right && bottom, w - 1, h - 1, -1, -1);
    return image;
}

uint32_t SideBlend(uint32_t argb, float alpha) {
    const auto a = static_cast<uint32_t>(std::clamp(alpha, 0.0f, 1.0f) * static_cast<float>(argb >> 24));
    return (a << 24) | (argb & 0x00FFFFFFu);
}

// A ring with two arrow heads a half turn apart: the cycle sign.
Image SideRecycleIcon(const std::string& name, uint32_t size, uint32_t argb) {
    Image image = MakeImage(name, size, size, kSideClear);
    const float c = static_cast<float>(size) / 2.0f;
    const float outer = c - 2.0f;
    const float inner = outer - static_cast<float>(size) / 8.0f;
    for (uint32_t y = 0; y < size; ++y) {
        for (uint32_t x = 0; x < size; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - c;
            const float dy = static_cast<float>(y) + 0.5f - c;
            const float d = std::sqrt(dx * dx + dy * dy);
            const float angle = std::atan2(dy, dx);
            // Two gaps, one after each arrow head, so the ring reads as two chasing arrows.
            const bool gap = (angle > 0.2f && angle < 0.7f) || (angle > -2.94f && angle < -2.44f);
            if (d >= inner && d <= outer && !gap) image.At(x, y) = argb;
        }
    }
    // The heads: small triangles pointing along the ring at the gaps' start.
    const float thickness = outer - inner;
    for (int head = 0; head < 2; ++head) {
        const float angle = head == 0 ? 0.2f : -2.94f;
        const float mid = (inner + outer) / 2.0f;
        const float hx = c + mid * std::cos(angle);
        const float hy = c + mid * std::sin(angle);
        // Tangent (clockwise on screen) and normal.
        const float tx = -std::sin(angle);
        const float ty = std::cos(angle);
        for (uint32_t y = 0; y < size; ++y) {
            for (uint32_t x = 0; x < size; ++x) {
                const float px = static_cast<float>(x) + 0.5f - hx;
                const float py = static_cast<float>(y) + 0.5f - hy;
                const float along = px * tx + py * ty;
                const float across = std::fabs(px * std::cos(angle) + py * std::sin(angle));
                if (along >= 0.0f && along <= thickness * 1.6f && across <= thickness * 1.3f - along * 0.8f)
                    image.At(x, y) = argb;
            }
        }
    }
    return image;
}

Image SideCircle(const std::string& name, uint32_t size) {
    Image image = MakeImage(name, size, size, kSideClear);
    const float c = static_cast<float>(size) / 2.0f;
    for (uint32_t y = 0; y < size; ++y) {
        for (uint32_t x = 0; x < size; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - c;
            const float dy = static_cast<float>(y) + 0.5f - c;
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d <= c - 1.0f) image.At(x, y) = d >= c - 4.0f ? kSideRim : kSideWell;
        }
    }
    return image;
}

// The Lucky Seven badge: a gold plate with a seven, its glow pulsing over the four frames.
Image SideLuckySeven(int frame) {
    char name[48];
    std::snprintf(name, sizeof(name), "Lucky_Seven_Hold_%02d.tga", frame);
    const float glow = 0.7f + 0.1f * static_cast<float>(frame);
    Image image = SideBox(name, 42, 80, SideBlend(0xFFC89A1Eu, glow), true, true, true, true, 2, 6);
    // The seven: a bar and a slanted stroke.
    SideFill(image, 10, 20, 32, 26, 0xFFFFF4C0u);
    for (int32_t y = 26; y < 60; ++y) {
        const int32_t x = 30 - (y - 26) * 14 / 34;
        SideFill(image, x - 3, y, x + 3, y + 1, 0xFFFFF4C0u);
    }
    // A sparkle that moves round the plate with the frames.
    const int32_t sx = frame % 2 == 0 ? 8 : 33;
    const int32_t sy = frame < 2 ? 10 : 68;
    SideFill(image, sx - 1, sy - 3, sx + 1, sy + 3, 0xFFFFFFFFu);
    SideFill(image, sx - 3, sy - 1, sx + 3, sy + 1, 0xFFFFFFFFu);
    return image;
}

// The Three Strikes badge: three upright I pieces, lit one after another.
Image SideThreeStrikes(int frame) {
    char name[48];
    std::snprintf(name, sizeof(name), "Three_Strikes_Hold_%02d.tga", frame);
    Image image = SideBox(name, 42, 60, kSideWell, true, true, true, true, 2, 6);
    for (int bar = 0; bar < 3; ++bar) {
        const bool lit = bar == frame % 3 || frame == 3;
        const uint32_t colour = lit ? 0xFF7CF0FFu : 0xFF2C8FA8u;
        const int32_t x = 7 + bar * 10;
        for (int cell = 0; cell < 4; ++cell) SideFill(image, x, 8 + cell * 11, x + 8, 8 + cell * 11 + 10, colour);
    }
    return image;
}

// A soft white dot, brightest in the middle; the particles tint and fade it.
Image SideSparkle(uint32_t size) {
    Image image = MakeImage(kSideSparkleImage, size, size, kSideClear);
    const float c = static_cast<float>(size) / 2.0f;
    for (uint32_t y = 0; y < size; ++y) {
        for (uint32_t x = 0; x < size; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - c;
            const float dy = static_cast<float>(y) + 0.5f - c;
            const float d = std::sqrt(dx * dx + dy * dy) / c;
            if (d < 1.0f) image.At(x, y) = SideBlend(0xFFFFFFFFu, (1.0f - d) * (1.0f - d) * 1.5f);
        }
    }
    return image;
}

} // namespace

bool WriteSideViewMeshes(const std::string& meshFolder, std::string* messages) {
    constexpr int kCentrePivot = 0;
    XMesh mesh = MakePivotQuad(kCentrePivot, 0);
    mesh.mName = "circleParticle";
    mesh.mTexture = kSideSparkleImage;
    return WriteFileIfChanged(meshFolder + "/circleParticle.x", WriteXMesh(mesh), messages);
}

bool AddSideViewImages(std::map<int32_t, std::vector<Image>>& atlases, std::string* messages) {
    const Zazi::RivoriApp::FervoAtlasDescContainer table;
    const int32_t panelAtlas = table.GetAtlasForLayer(kSidePanelLayer);
    const int32_t luckyAtlas = table.GetAtlasForLayer(kSideLuckySevenLayer);
    const int32_t strikesAtlas = table.GetAtlasForLayer(kSideThreeStrikesLayer);
    const int32_t sparkleAtlas = table.GetAtlasForLayer(kSideSparkleLayer);
    if (panelAtlas < 0 || luckyAtlas < 0 || strikesAtlas < 0 || sparkleAtlas < 0) {
        if (messages) *messages += "a side view's layer has no atlas\n";
        return false;
    }
    std::vector<Image>& panel = atlases[panelAtlas];
    // The hold and cycle tab: open to the screen's left edge.
    panel.push_back(SideBox("cycletab_left.tga", 10, 64, kSideTabFill, false, true, false, true));
    panel.push_back(SideBox("cycletab_center.tga", 8, 64, kSideTabFill, false, true, false, true));
    panel.push_back(SideBox("cycletab_right.tga", 10, 64, kSideTabFill, false, true, true, true));
    // The hold box: a well with a rounded rim, sliced in nine.
    panel.push_back(SideBox("holdbtnbg_topLeft.tga", 8, 8, kSideWell, true, true, false, false, 2, 6));
    panel.push_back(SideBox("holdbtnbg_topCenter.tga", 8, 8, kSideWell, false, true, false, false));
    panel.push_back(SideBox("holdbtnbg_topRight.tga", 8, 8, kSideWell, false, true, true, false, 2, 6));
    panel.push_back(SideBox("holdbtnbg_left.tga", 8, 8, kSideWell, true, false, false, false));
    panel.push_back(SideBox("holdbtnbg_right.tga", 8, 8, kSideWell, false, false, true, false));
    panel.push_back(SideBox("holdbtnbg_bottomLeft.tga", 8, 8, kSideWell, true, false, false, true, 2, 6));
    panel.push_back(SideBox("holdbtnbg_bottomCenter.tga", 8, 8, kSideWell, false, false, false, true));
    panel.push_back(SideBox("holdbtnbg_bottomRight.tga", 8, 8, kSideWell, false, false, true, true, 2, 6));
    panel.push_back(MakeImage("holdbtnbg_center.tga", 8, 8, kSideWell));
    // The "next" tab, open to the screen's right edge, and the well its pieces sit in.
    panel.push_back(SideBox("nextTab_Top.tga", 43, 12, kSideTabFill, true, true, false, false));
    panel.push_back(SideBox("nextTab_Center.tga", 43, 8, kSideTabFill, true, false, false, false));
    panel.push_back(SideBox("nextTab_Bottom.tga", 43, 12, kSideTabFill, true, false, false, true));
    panel.push_back(SideBox("queuetab_center.tga", 42, 16, kSideWell, true, false, false, false));
    panel.push_back(MakeImage("dividertab_left.tga", 2, 4, kSideRim));
    panel.push_back(MakeImage("dividertab_center.tga", 8, 4, kSideRim));
    panel.push_back(MakeImage("dividertab_right.tga", 2, 4, kSideRim));
    panel.push_back(SideRecycleIcon("Recycle_Btn_Standard.tga", 36, 0xFFE6F4FFu));
    panel.push_back(SideRecycleIcon("Recycle_Btn_Frenzy.tga", 36, 0xFFFFA830u));
    panel.push_back(SideCircle("multiplier_circle.tga", 48));
    atlases[sparkleAtlas].push_back(SideSparkle(16));
    for (int frame = 0; frame < 4; ++frame) {
        atlases[luckyAtlas].push_back(SideLuckySeven(frame));
        atlases[strikesAtlas].push_back(SideThreeStrikes(frame));
    }
    return true;
}

} // namespace AssetGen
