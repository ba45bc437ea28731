#include "BoardArt.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace AssetGen {

using namespace Paint;

namespace {

constexpr float kPi = 3.14159265358979f;
// The top-out lines are drawn at their picture's size from the matrix's corner (a unit in from its
// left edge): as wide as the matrix of the game's window less a unit at each side.
constexpr uint32_t kTopOutLineWidth = 396;
// The frenzy meter's bars: the view stands them 8.5 content pixels inside the matrix's edge, so
// the picture is twice that wide, its bar in the outer half.
constexpr uint32_t kMeterWidth = 34;
constexpr uint32_t kMeterHeight = 600;

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }
bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

uint32_t SeedOf(const std::string& name) {
    uint32_t hash = 2166136261u;
    for (char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash;
}

// The number a frame name ends with ("Thunder_Loop7.tga" 7, "Cascade_03.tga" 3), or 0.
int FrameNumber(const std::string& name) {
    const size_t dot = name.rfind('.');
    size_t end = dot == std::string::npos ? name.size() : dot;
    size_t start = end;
    while (start > 0 && std::isdigit(static_cast<unsigned char>(name[start - 1]))) --start;
    return start < end ? std::atoi(name.substr(start, end - start).c_str()) : 0;
}

// The palette colour a name speaks of, or fallback.
Colour ColourWord(const std::string& name, const Colour& fallback) {
    struct Word {
        const char* mWord;
        const Colour* mColour;
    };
    static const Word kWords[] = {
        {"LightBlue", &Palette::kLightBlue}, {"DarkBlue", &Palette::kDarkBlue}, {"Yellow", &Palette::kYellow},
        {"yellow", &Palette::kYellow},       {"Purple", &Palette::kPurple},     {"purple", &Palette::kPurple},
        {"Orange", &Palette::kOrange},       {"orange", &Palette::kOrange},     {"Green", &Palette::kGreen},
        {"green", &Palette::kGreen},         {"Red", &Palette::kRed},           {"red", &Palette::kRed},
        {"Pink", &Palette::kPink},           {"White", &Palette::kWhite},       {"cyan", &Palette::kLightBlue},
        {"blue", &Palette::kDarkBlue},       {"Blue", &Palette::kDarkBlue},     {"grey", &Palette::kGrey},
        {"Gray", &Palette::kGrey},           {"Gold", &Palette::kGold},         {"gold", &Palette::kGold},
        {"frost", &Palette::kIce},           {"Frost", &Palette::kIce},         {"Laser", &Palette::kRed},
        {"Lightning", &Palette::kCyan},      {"Rain", &Palette::kLightBlue},    {"Meteor", &Palette::kFrenzyOrange},
        {"Magnet", &Palette::kMagenta},      {"Frenzy", &Palette::kMagenta},    {"july", &Palette::kRed},
        {"Lucky", &Palette::kGold},          {"lucky", &Palette::kGold},        {"Three_Strikes", &Palette::kCyan},
    };
    for (const Word& word : kWords) {
        if (Contains(name, word.mWord)) return *word.mColour;
    }
    return fallback;
}

// ---- Minos --------------------------------------------------------------------------------------

struct MinoFamily {
    const char* mPrefix;
    const Colour* mColour;
};

const MinoFamily kMinoFamilies[] = {
    {"MinoYellow", &Palette::kYellow}, {"MinoLightBlue", &Palette::kLightBlue}, {"MinoPurple", &Palette::kPurple},
    {"MinoOrange", &Palette::kOrange}, {"MinoDarkBlue", &Palette::kDarkBlue},   {"MinoGreen", &Palette::kGreen},
    {"MinoRed", &Palette::kRed},       {"MinoWhite", &Palette::kWhite},         {"MinoPink", &Palette::kPink},
    {"MinoBrown", &Palette::kBrown},   {"MinoDkOrange", &Palette::kDarkOrange}, {"garbageStratas", &Palette::kGrey},
    {"MinoPopcorn", &Palette::kWhite}, {"MinoFrostBite", &Palette::kIce},       {"Gold_Mino", &Palette::kGold},
    {"MinoGoldenMino", &Palette::kGold},
};

// The family a name belongs to: its prefix followed by its variant ("MinoRed" is not
// "MinoRedX..."), or null.
const MinoFamily* FamilyOf(const std::string& name) {
    for (const MinoFamily& family : kMinoFamilies) {
        const std::string prefix = family.mPrefix;
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        if (name.size() == prefix.size()) return &family;
        const char next = name[prefix.size()];
        if (next == 'S' || next == 'F' || next == 'H' || next == '.' || std::isdigit(static_cast<unsigned char>(next)))
            return &family;
    }
    return nullptr;
}

// A special kind's letter: the digit its name holds ("Lucky7Full" 7), else the first letter
// after "Mino" ("MinoBombFull" B).
std::string EmblemOf(const std::string& name) {
    std::string core = StartsWith(name, "Mino") ? name.substr(4) : name;
    for (const char* variant : {"Full", "Single", "Hole", "Ghost", "White", "Blue", ".tga"}) {
        const size_t at = core.find(variant);
        if (at != std::string::npos && at > 0) core = core.substr(0, at);
    }
    for (char c : core) {
        if (std::isdigit(static_cast<unsigned char>(c))) return std::string(1, c);
    }
    return core.empty() ? std::string("?") : std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(core[0]))));
}

bool IsGhost(const std::string& name) { return StartsWith(name, "MinoGhost") || Contains(name, "Ghost."); }

// The tile of a mino in its colour, at (x, y) of the canvas.
Lettering& DisplayFont();

void PaintTile(Canvas& canvas, float x, float y, float size, const Colour& colour, const std::string& emblem, bool grain,
               uint32_t seed) {
    const Rect tile{x + 0.5f, y + 0.5f, size - 1.0f, size - 1.0f};
    const float radius = size * 0.12f;
    FillRoundedRect(canvas, tile, radius,
                    VerticalGradient(Lighter(colour, 0.22f), Darker(colour, 0.22f), tile.mY, tile.mY + tile.mHeight));
    Bevel(canvas, tile, radius, size * 0.16f, 0.55f, 0.45f);
    // The inner shade: a soft ring just inside the bevel, so the face reads as a pressed plate.
    const float inset = size * 0.2f;
    const Rect face{tile.mX + inset, tile.mY + inset, tile.mWidth - 2 * inset, tile.mHeight - 2 * inset};
    StrokeRoundedRect(canvas, face, radius * 0.6f, std::max(1.0f, size * 0.04f), WithAlpha(Darker(colour, 0.35f), 0.45f));
    Gloss(canvas, tile, radius, 0.38f);
    if (!emblem.empty()) {
        // The kind's letter, so that a power-up is told apart on the board at a glance.
        Lettering& font = DisplayFont();
        const float letterSize = size * 0.62f;
        const float baseline = tile.mY + tile.mHeight / 2 + font.DigitHeight(letterSize) / 2;
        font.Draw(canvas, emblem, letterSize, tile.mX + (tile.mWidth - font.Measure(emblem, letterSize)) / 2, baseline,
                  Solid(Palette::kText), WithAlpha(Darker(colour, 0.6f), 0.9f), 1.5f, {0, 0, 0, 0}, 0.0f);
    }
    if (grain) {
        for (uint32_t py = static_cast<uint32_t>(tile.mY); py < static_cast<uint32_t>(tile.mY + tile.mHeight); ++py) {
            for (uint32_t px = static_cast<uint32_t>(tile.mX); px < static_cast<uint32_t>(tile.mX + tile.mWidth); ++px) {
                canvas.Scale(static_cast<int>(px), static_cast<int>(py),
                             0.85f + 0.3f * ValueNoise(static_cast<float>(px), static_cast<float>(py), 4.0f, seed));
            }
        }
    }
    StrokeRoundedRect(canvas, tile, radius, 1.0f, WithAlpha(Darker(colour, 0.6f), 0.8f));
}

// ---- Interface pieces ---------------------------------------------------------------------------

// Navy glass: the panel body every interface piece shares.
Fill PanelFill(float top, float bottom) {
    return VerticalGradient(Lighter(Palette::kPanel, 0.08f), Palette::kPanelShade, top, bottom);
}

// A pill button or tab in three slices: the whole pill drawn wide, then its left end, a middle
// column and its right end cut out, so the slices join without a seam.
Image ThreeSlicePart(const std::string& name, const std::string& base, const std::string& part) {
    Colour body = Palette::kPanel;
    Colour rim = Palette::kPanelRim;
    if (Contains(base, "green")) body = Palette::kGreen, rim = Lighter(Palette::kGreen, 0.4f);
    else if (Contains(base, "gray")) body = Palette::kGrey, rim = Lighter(Palette::kGrey, 0.4f);
    else if (Contains(base, "golden")) body = Palette::kGoldDeep, rim = Palette::kGold;
    else if (Contains(base, "indented")) body = Palette::kPanelShade, rim = Palette::kPanel;
    const uint32_t height = 48, end = 24, middle = 8;
    Canvas wide(end * 2 + middle, height);
    const Rect pill{1, 1, static_cast<float>(end * 2 + middle) - 2, static_cast<float>(height) - 3};
    FillRoundedRect(wide, pill, 20.0f, VerticalGradient(Lighter(body, 0.15f), Darker(body, 0.3f), pill.mY, pill.mY + pill.mHeight));
    Bevel(wide, pill, 20.0f, 5.0f, 0.35f, 0.35f);
    StrokeRoundedRect(wide, pill, 20.0f, 2.0f, rim);
    Gloss(wide, pill, 20.0f, 0.25f);
    const uint32_t x0 = part == "left" ? 0 : part == "right" ? end + middle : end;
    const uint32_t width = part == "center" ? middle : end;
    Canvas slice(width, height);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) slice.Blend(static_cast<int>(x), static_cast<int>(y), wide.At(x0 + x, y), 1.0f);
    return slice.ToImage(name);
}

// A box in nine slices: corners of the given size, edges and middle 8 pixels. The grey and green
// bases are raised buttons in the colours of the three-slice pills; every other is a sunk well.
Image NineSlicePart(const std::string& name, const std::string& base, const std::string& part, uint32_t corner) {
    const uint32_t middle = 8, whole = corner * 2 + middle;
    Canvas box(whole, whole);
    const Rect r{1, 1, whole - 2.0f, whole - 2.0f};
    const float radius = corner * 0.6f;
    const bool green = Contains(base, "green");
    if (green || Contains(base, "gray")) {
        const Colour body = green ? Palette::kGreen : Palette::kGrey;
        FillRoundedRect(box, r, radius, VerticalGradient(Lighter(body, 0.15f), Darker(body, 0.3f), r.mY, r.mY + r.mHeight));
        Bevel(box, r, radius, corner * 0.3f, 0.35f, 0.35f);
        StrokeRoundedRect(box, r, radius, 1.5f, Lighter(body, 0.4f));
    } else {
        FillRoundedRect(box, r, radius, Solid(WithAlpha(Palette::kPanelShade, 0.92f)));
        // Indented: shade along the top and left, light along the bottom and right.
        Bevel(box, r, radius, corner * 0.3f, 0.0f, 0.5f);
        StrokeRoundedRect(box, r, radius, 1.5f, Palette::kPanelRim);
    }
    const bool top = Contains(part, "top"), bottom = Contains(part, "bottom");
    const bool left = part == "left" || Contains(part, "Left"), right = part == "right" || Contains(part, "Right");
    const uint32_t x0 = left ? 0 : right ? corner + middle : corner;
    const uint32_t y0 = top ? 0 : bottom ? corner + middle : corner;
    const uint32_t w = (left || right) ? corner : middle, h = (top || bottom) ? corner : middle;
    Canvas slice(w, h);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) slice.Blend(static_cast<int>(x), static_cast<int>(y), box.At(x0 + x, y0 + y), 1.0f);
    return slice.ToImage(name);
}

// A horizontal bar piece: a track, a fill or a frame.
Image Bar(const std::string& name, uint32_t width, uint32_t height, const Colour& a, const Colour& b, bool frame,
          bool glow) {
    Canvas canvas(width, height);
    const Rect r{2, 2, width - 4.0f, height - 4.0f};
    const float radius = (height - 4.0f) / 2;
    if (glow) {
        GlowBox(canvas, {radius, height / 2.0f - 1, width - 2 * radius, 2}, height / 2.0f, a, 1.5f);
    } else if (frame) {
        StrokeRoundedRect(canvas, r, radius, 3.0f, a);
        StrokeRoundedRect(canvas, {r.mX + 3, r.mY + 3, r.mWidth - 6, r.mHeight - 6}, radius - 3, 1.0f, WithAlpha(b, 0.6f));
    } else {
        FillRoundedRect(canvas, r, radius, VerticalGradient(Lighter(a, 0.25f), b, r.mY, r.mY + r.mHeight));
        Gloss(canvas, r, radius, 0.35f);
    }
    return canvas.ToImage(name);
}

// A vertical bar piece of the frenzy meter, which stands beside the matrix and fills upwards: a
// track, a fill or a frame, shaded across its width. The view anchors the picture half its width
// inside the matrix's edge (mirrored on the left): the bar keeps to the outer half, beside the
// edge, clear of the minos of the outer columns.
Image VerticalBar(const std::string& name, uint32_t width, uint32_t height, const Colour& a, const Colour& b,
                  bool frame) {
    Canvas canvas(width, height);
    const Rect r{width / 2.0f + 2.0f, 2, width / 2.0f - 5.0f, height - 4.0f};
    const float radius = (width - 4.0f) / 2;
    if (frame) {
        StrokeRoundedRect(canvas, r, radius, 3.0f, a);
    } else {
        FillRoundedRect(canvas, r, radius, HorizontalGradient(Lighter(a, 0.25f), b, r.mX, r.mX + r.mWidth));
        Gloss(canvas, r, radius, 0.35f);
    }
    return canvas.ToImage(name);
}

// A round button with a glyph drawn by the caller.
template <typename Glyph>
Image RoundButton(const std::string& name, uint32_t size, const Colour& colour, Glyph glyph) {
    Canvas canvas(size, size);
    const float c = size / 2.0f, r = size / 2.0f - 3;
    Shadow(canvas, {c - r, c - r, 2 * r, 2 * r}, r, 4, 0, 2, 0.5f);
    FillDisc(canvas, c, c, r, VerticalGradient(Lighter(colour, 0.25f), Darker(colour, 0.35f), c - r, c + r));
    Bevel(canvas, {c - r, c - r, 2 * r, 2 * r}, r, r * 0.22f, 0.5f, 0.4f);
    StrokeCircle(canvas, c, c, r - 1, 2.0f, Lighter(colour, 0.5f));
    glyph(canvas, c, r);
    Gloss(canvas, {c - r, c - r, 2 * r, 2 * r}, r, 0.3f);
    return canvas.ToImage(name);
}

void Triangle(Canvas& canvas, float cx, float cy, float size, float direction, const Colour& colour) {
    // Drawn as a fan of lines: small, so simple is enough.
    for (float t = 0; t <= 1.0f; t += 0.05f) {
        const float half = size * (1.0f - t) * 0.55f;
        const float x = cx + direction * (t - 0.4f) * size;
        Line(canvas, x, cy - half, x, cy + half, 2.0f, colour);
    }
}

// ---- Light: sparkles, glows, bolts, streaks -----------------------------------------------------

Image Sparkle(const std::string& name, uint32_t size, const Colour& colour, int points, float turn) {
    Canvas canvas(size, size);
    const float c = size / 2.0f;
    Glow(canvas, c, c, c, WithAlpha(colour, 0.8f), 2.2f);
    FillStar(canvas, c, c, c * 0.95f, c * 0.14f, points, turn, [&](float x, float y) {
        const float t = std::hypot(x - c, y - c) / c;
        return Mix(Palette::kText, WithAlpha(colour, 0.0f), std::clamp(t * 1.1f, 0.0f, 1.0f));
    });
    Glow(canvas, c, c, c * 0.35f, Palette::kText, 1.5f);
    return canvas.ToImage(name);
}

Image SoftGlow(const std::string& name, uint32_t width, uint32_t height, const Colour& colour) {
    Canvas canvas(width, height);
    const float cx = width / 2.0f, cy = height / 2.0f;
    GlowBox(canvas, {cx, cy, 0, 0}, std::min(cx, cy), colour, 1.8f);
    if (width != height) GlowBox(canvas, {std::min(cx, cy), cy - 1, width - 2 * std::min(cx, cy), 2}, std::min(cx, cy), colour, 1.8f);
    return canvas.ToImage(name);
}

// A streak: light along the long axis, bright head at the bottom fading to nothing at the top.
Image Streak(const std::string& name, uint32_t width, uint32_t height, const Colour& colour) {
    Canvas canvas(width, height);
    const float cx = width / 2.0f;
    for (uint32_t y = 0; y < height; ++y) {
        const float along = static_cast<float>(y) / static_cast<float>(height);
        for (uint32_t x = 0; x < width; ++x) {
            const float across = 1.0f - std::abs(static_cast<float>(x) + 0.5f - cx) / cx;
            if (across <= 0) continue;
            canvas.Add(static_cast<int>(x), static_cast<int>(y), Mix(colour, Palette::kText, across * across * 0.7f),
                       along * along * std::pow(across, 1.5f));
        }
    }
    return canvas.ToImage(name);
}

// A beam along a board row, one cell tall: brightest along its middle line, fading to its top and
// bottom edges and a little at both ends. The lasers stretch it across the matrix on the row it
// burns; a streak standing upright would be three rows tall there, lit at its foot.
Image RowBeam(const std::string& name, uint32_t width, uint32_t height, const Colour& colour) {
    Canvas canvas(width, height);
    const float cy = height / 2.0f;
    for (uint32_t y = 0; y < height; ++y) {
        const float across = 1.0f - std::abs(static_cast<float>(y) + 0.5f - cy) / cy;
        if (across <= 0) continue;
        for (uint32_t x = 0; x < width; ++x) {
            const float along = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
            const float ends = std::clamp(std::min(along, 1.0f - along) / 0.1f, 0.0f, 1.0f);
            canvas.Add(static_cast<int>(x), static_cast<int>(y), Mix(colour, Palette::kText, across * across * 0.8f),
                       std::pow(across, 1.5f) * ends);
        }
    }
    return canvas.ToImage(name);
}

Image BoltFrame(const std::string& name, uint32_t width, uint32_t height, int frame, float strength) {
    Canvas canvas(width, height);
    const uint32_t seed = SeedOf(name) + static_cast<uint32_t>(frame) * 7919u;
    GlowBox(canvas, {width / 2.0f, 0, 1, static_cast<float>(height)}, width / 2.0f,
            WithAlpha(Palette::kMagenta, 0.25f * strength), 2.0f);
    Bolt(canvas, width * 0.5f, 0, width * 0.5f, static_cast<float>(height), 3.0f, WithAlpha(Palette::kCyan, strength), seed);
    Bolt(canvas, width * 0.5f, height * 0.3f, width * 0.15f, height * 0.6f, 1.5f, WithAlpha(Palette::kCyan, 0.7f * strength),
         seed + 1);
    Bolt(canvas, width * 0.5f, height * 0.55f, width * 0.85f, height * 0.85f, 1.5f,
         WithAlpha(Palette::kCyan, 0.7f * strength), seed + 2);
    return canvas.ToImage(name);
}

// ---- Words: banners and labels ------------------------------------------------------------------

Lettering& DisplayFont() {
    static Lettering font(DisplayFontPath());
    return font;
}

// A word centred in the picture, filled with a top-lit gradient of colour, white outline
// dark shadow; scale and alpha animate a banner's frames.
Image Word(const std::string& name, const std::string& text, uint32_t width, uint32_t height, const Colour& colour,
           float scale, float alpha) {
    Canvas canvas(width, height);
    Lettering& font = DisplayFont();
    float size = height * 0.62f * scale;
    const float fit = font.Measure(text, size);
    if (fit > width * 0.92f) size *= width * 0.92f / fit;
    const float textWidth = font.Measure(text, size);
    const float ascent = font.DigitHeight(size);
    const float baseline = height / 2.0f + ascent / 2.0f;
    const float top = baseline - ascent;
    font.Draw(canvas, text, size, (width - textWidth) / 2.0f, baseline,
              VerticalGradient(WithAlpha(Lighter(colour, 0.55f), alpha), WithAlpha(Darker(colour, 0.1f), alpha), top, baseline),
              WithAlpha(Palette::kInk, alpha), std::max(1.5f, size * 0.08f), WithAlpha(Palette::kInk, 0.55f * alpha),
              std::max(1.0f, size * 0.06f));
    return canvas.ToImage(name);
}

// A banner's frame: the word pops in (grows past its size, settles), holds, then fades.
// One half of a clear's banner: the banner view draws the picture left of the screen's centre
// and its mirror image right of it, so the picture holds no lettering (the banner's text lines
// name the clear). A glowing ribbon grows from the centre (the picture's right edge) outwards,
// with chevrons pointing at the text, and fades at the end of the series.
Image BannerFrame(const std::string& name, const Colour& colour, int frame, int frames) {
    const float t = frames > 1 ? static_cast<float>(frame - 1) / static_cast<float>(frames - 1) : 1.0f;
    float reach = 1.0f, alpha = 1.0f;
    if (t < 0.3f) reach = 0.2f + (t / 0.3f) * 0.8f;
    if (t > 0.75f) alpha = 1.0f - (t - 0.75f) / 0.25f * 0.85f;
    constexpr float kWidth = 256.0f, kHeight = 64.0f;
    Canvas canvas(static_cast<uint32_t>(kWidth), static_cast<uint32_t>(kHeight));
    const float left = kWidth * (1.0f - reach);
    GlowBox(canvas, {left + 8.0f, 27.0f, kWidth - left - 8.0f, 10.0f}, 14.0f, WithAlpha(colour, 0.75f * alpha), 1.6f);
    Line(canvas, left + 6.0f, 32.0f, kWidth, 32.0f, 4.0f, WithAlpha(Palette::kText, alpha), true);
    for (int i = 0; i < 3; ++i) {
        const float x = left + (kWidth - left) * (0.15f + 0.22f * static_cast<float>(i));
        Line(canvas, x, 16.0f, x + 12.0f, 32.0f, 3.0f, WithAlpha(colour, alpha));
        Line(canvas, x + 12.0f, 32.0f, x, 48.0f, 3.0f, WithAlpha(colour, alpha));
    }
    return canvas.ToImage(name);
}

// ---- Backgrounds --------------------------------------------------------------------------------

Image Backdrop(const std::string& name, const Colour& top, const Colour& bottom, const Colour& light) {
    constexpr uint32_t kWidth = 256, kHeight = 512;
    Canvas canvas(kWidth, kHeight);
    FillRect(canvas, {0, 0, kWidth, kHeight}, VerticalGradient(top, bottom, 0, kHeight));
    const uint32_t seed = SeedOf(name);
    // Clouds of light, then a scatter of soft bokeh discs.
    for (uint32_t y = 0; y < kHeight; ++y) {
        for (uint32_t x = 0; x < kWidth; ++x) {
            const float n = ValueNoise(static_cast<float>(x), static_cast<float>(y), 64.0f, seed) * 0.6f +
                            ValueNoise(static_cast<float>(x), static_cast<float>(y), 24.0f, seed + 1) * 0.4f;
            canvas.Add(static_cast<int>(x), static_cast<int>(y), light, std::max(0.0f, n - 0.45f) * 0.35f);
        }
    }
    for (int i = 0; i < 14; ++i) {
        const float x = ValueNoise(static_cast<float>(i) * 37.0f, 3.0f, 1.0f, seed + 2) * kWidth;
        const float y = ValueNoise(static_cast<float>(i) * 53.0f, 7.0f, 1.0f, seed + 3) * kHeight;
        const float r = 8.0f + ValueNoise(static_cast<float>(i) * 11.0f, 1.0f, 1.0f, seed + 4) * 26.0f;
        Glow(canvas, x, y, r, WithAlpha(Lighter(light, 0.3f), 0.22f), 1.2f);
    }
    Grain(canvas, 0.03f, seed + 5);
    return canvas.ToImage(name);
}

// A side piece of the background: light rays rising from the outer edge, clear towards the board.
Image SidePiece(const std::string& name, const Colour& colour, bool right) {
    constexpr uint32_t kWidth = 128, kHeight = 512;
    Canvas canvas(kWidth, kHeight);
    const uint32_t seed = SeedOf(name);
    for (int i = 0; i < 7; ++i) {
        const float y0 = kHeight * (0.1f + 0.13f * static_cast<float>(i));
        const float lean = (ValueNoise(static_cast<float>(i) * 9.0f, 0, 1.0f, seed) - 0.5f) * 120.0f;
        const float x0 = right ? kWidth : 0.0f, x1 = right ? 10.0f : kWidth - 10.0f;
        Line(canvas, x0, y0, x1, y0 + lean, 10.0f, WithAlpha(colour, 0.12f), true);
        Line(canvas, x0, y0, x1, y0 + lean, 3.0f, WithAlpha(Lighter(colour, 0.4f), 0.18f), true);
    }
    GlowBox(canvas, {right ? kWidth - 1.0f : 0.0f, 0, 1, kHeight}, kWidth * 0.8f, WithAlpha(colour, 0.35f), 2.0f);
    return canvas.ToImage(name);
}

Image Tree(const std::string& name, bool wide) {
    const uint32_t width = wide ? 256 : 96, height = 128;
    Canvas canvas(width, height);
    const int trees = wide ? 7 : 2;
    for (int i = 0; i < trees; ++i) {
        const float cx = width * (static_cast<float>(i) + 0.5f) / static_cast<float>(trees);
        const float h = height * (0.6f + 0.35f * ValueNoise(static_cast<float>(i) * 13.0f, 0, 1.0f, SeedOf(name)));
        for (int tier = 0; tier < 4; ++tier) {
            const float top = height - h + tier * h * 0.2f, base = top + h * 0.35f, half = h * (0.16f + 0.06f * tier);
            for (float y = top; y < base; y += 1.0f) {
                const float w = half * (y - top) / (base - top);
                Line(canvas, cx - w, y, cx + w, y, 1.2f, Darker(Palette::kGreen, 0.55f));
            }
            Line(canvas, cx - half, base, cx + half, base, 2.0f, WithAlpha(Palette::kWhite, 0.8f));
        }
    }
    return canvas.ToImage(name);
}

// ---- Objects and badges -------------------------------------------------------------------------

Image Coin(const std::string& name, uint32_t size) {
    Canvas canvas(size, size);
    const float c = size / 2.0f, r = size / 2.0f - 2;
    FillDisc(canvas, c, c, r, VerticalGradient(Lighter(Palette::kGold, 0.35f), Palette::kGoldDeep, c - r, c + r));
    StrokeCircle(canvas, c, c, r * 0.78f, std::max(1.5f, r * 0.08f), WithAlpha(Palette::kGoldDeep, 0.9f));
    FillStar(canvas, c, c, r * 0.5f, r * 0.22f, 5, 0.0f, Solid(Lighter(Palette::kGold, 0.5f)));
    Gloss(canvas, {c - r, c - r, 2 * r, 2 * r}, r, 0.35f);
    StrokeCircle(canvas, c, c, r, 1.5f, Darker(Palette::kGoldDeep, 0.3f));
    return canvas.ToImage(name);
}

// A sticker: a glossy rounded plate in the name's colour with a star emblem; what every
// picture without a drawing of its own looks like, so it still belongs to the set.
Image Badge(const std::string& name, uint32_t width, uint32_t height, const Colour& colour) {
    Canvas canvas(width, height);
    const Rect r{3, 3, width - 6.0f, height - 6.0f};
    const float radius = std::min(width, height) * 0.2f;
    Shadow(canvas, r, radius, 4, 0, 2, 0.45f);
    FillRoundedRect(canvas, r, radius, VerticalGradient(Lighter(colour, 0.25f), Darker(colour, 0.35f), r.mY, r.mY + r.mHeight));
    Bevel(canvas, r, radius, std::min(width, height) * 0.1f, 0.45f, 0.4f);
    const float s = std::min(width, height) * 0.3f;
    FillStar(canvas, width / 2.0f, height / 2.0f, s, s * 0.45f, 5, 0.0f, Solid(WithAlpha(Palette::kText, 0.9f)));
    Gloss(canvas, r, radius, 0.3f);
    StrokeRoundedRect(canvas, r, radius, 2.0f, Lighter(colour, 0.45f));
    return canvas.ToImage(name);
}

Image Debris(const std::string& name, uint32_t size, const Colour& colour) {
    Canvas canvas(size, size);
    const uint32_t seed = SeedOf(name);
    for (int i = 0; i < 3; ++i) {
        const float s = size * (0.25f + 0.15f * ValueNoise(static_cast<float>(i), 1, 1, seed));
        const float x = size * (0.15f + 0.5f * ValueNoise(static_cast<float>(i) * 3, 2, 1, seed));
        const float y = size * (0.15f + 0.5f * ValueNoise(static_cast<float>(i) * 5, 3, 1, seed));
        const Rect r{x, y, s, s * 0.8f};
        FillRoundedRect(canvas, r, s * 0.2f, VerticalGradient(Lighter(colour, 0.2f), Darker(colour, 0.4f), r.mY, r.mY + r.mHeight));
        Bevel(canvas, r, s * 0.2f, s * 0.2f, 0.4f, 0.4f);
    }
    return canvas.ToImage(name);
}

Image Burst(const std::string& name, uint32_t size, const Colour& colour, int rays) {
    Canvas canvas(size, size);
    const float c = size / 2.0f;
    Glow(canvas, c, c, c, WithAlpha(colour, 0.9f), 1.6f);
    for (int i = 0; i < rays; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(rays);
        Line(canvas, c, c, c + std::cos(a) * c * 0.95f, c + std::sin(a) * c * 0.95f, 2.0f, WithAlpha(Lighter(colour, 0.5f), 0.6f), true);
    }
    Glow(canvas, c, c, c * 0.4f, Palette::kText, 1.4f);
    return canvas.ToImage(name);
}

Image Ring(const std::string& name, uint32_t size, const Colour& colour, float width) {
    Canvas canvas(size, size);
    const float c = size / 2.0f;
    for (float w = width * 3; w > 0; w -= width) StrokeCircle(canvas, c, c, c - width * 2, w, WithAlpha(colour, 0.25f));
    StrokeCircle(canvas, c, c, c - width * 2, width * 0.5f, Lighter(colour, 0.4f));
    return canvas.ToImage(name);
}

Image Flame(const std::string& name, uint32_t width, uint32_t height, int frame) {
    Canvas canvas(width, height);
    const float cx = width / 2.0f;
    for (uint32_t y = 0; y < height; ++y) {
        const float t = static_cast<float>(y) / static_cast<float>(height);
        const float wobble = std::sin(t * 9.0f + static_cast<float>(frame) * 2.1f) * width * 0.06f;
        const float half = width * 0.42f * std::sqrt(t);
        for (uint32_t x = 0; x < width; ++x) {
            const float d = std::abs(static_cast<float>(x) + 0.5f - cx - wobble * (1 - t)) / std::max(half, 0.5f);
            if (d >= 1.0f) continue;
            const Colour c = Mix(Palette::kYellow, Palette::kRed, d * 0.8f + (1 - t) * 0.2f);
            canvas.Add(static_cast<int>(x), static_cast<int>(y), c, (1 - d * d) * std::min(1.0f, t * 3.0f));
        }
    }
    return canvas.ToImage(name);
}

Image Gift(const std::string& name, uint32_t size, const Colour& colour) {
    Canvas canvas(size, size);
    const Rect box{size * 0.12f, size * 0.3f, size * 0.76f, size * 0.62f};
    Shadow(canvas, box, 4, 4, 0, 2, 0.5f);
    FillRoundedRect(canvas, box, 4, VerticalGradient(Lighter(colour, 0.2f), Darker(colour, 0.3f), box.mY, box.mY + box.mHeight));
    FillRect(canvas, {size * 0.44f, box.mY, size * 0.12f, box.mHeight}, Solid(Palette::kGold));
    FillRect(canvas, {box.mX, size * 0.5f, box.mWidth, size * 0.1f}, Solid(Palette::kGold));
    FillDisc(canvas, size * 0.4f, size * 0.24f, size * 0.1f, Solid(Palette::kGold));
    FillDisc(canvas, size * 0.6f, size * 0.24f, size * 0.1f, Solid(Palette::kGold));
    Gloss(canvas, box, 4, 0.25f);
    return canvas.ToImage(name);
}

Image Bulb(const std::string& name, uint32_t size, const Colour& colour) {
    Canvas canvas(size, size);
    const float c = size / 2.0f;
    Glow(canvas, c, c, c, WithAlpha(colour, 0.7f), 1.8f);
    FillDisc(canvas, c, c, size * 0.18f, Solid(Lighter(colour, 0.5f)));
    return canvas.ToImage(name);
}

// A grid cell's line: a thin line along the cell's top and left edges.
Image GridLine(const std::string& name, const Colour& colour) {
    // One matrix cell: the frenzy view lays the grid out by the picture's size.
    const float cell = static_cast<float>(kMinoTile);
    Canvas canvas(kMinoTile, kMinoTile);
    FillRect(canvas, {0, 0, cell, 1}, Solid(colour));
    FillRect(canvas, {0, 1, 1, cell - 1}, Solid(colour));
    return canvas.ToImage(name);
}

// A digit font's character: its glyph at the font's height, the picture as wide as the glyph's
// advance so that the row of pictures spaces like text. Score: white; ScoreCore: gold; Time:
// ice blue; each with a dark outline and a drop shadow. The multiplier's digits are white on the
// additive glow layer, where the outline and shadow add nothing and the light is the figure.
Image DigitPicture(const std::string& name, const std::string& prefix, const std::string& key) {
    // Made whole from one pointer: assigning a one-letter literal draws a false overlap
    // warning from the optimiser.
    const char* glyph = key == "Comma"     ? ","
                        : key == "Decimil" ? "."
                        : key == "Colon"   ? ":"
                        : key == "Space"   ? " "
                                           : key.c_str();
    const std::string text = glyph;
    const float size = prefix == "Time" ? 34.0f : 40.0f;
    Lettering& font = DisplayFont();
    const uint32_t height = static_cast<uint32_t>(size * 1.05f);
    const uint32_t pad = 4;
    const uint32_t width = std::max<uint32_t>(4, static_cast<uint32_t>(std::ceil(font.Measure(text, size))) + pad);
    Canvas canvas(width, height);
    const Colour colour = prefix == "ScoreCore"                ? Palette::kGold
                          : prefix == "Time"                   ? Palette::kIce
                          : prefix == "Multiplier_Font_Style" ? Palette::kWhite
                                                               : Palette::kText;
    const float baseline = size * 0.86f;
    const float top = baseline - font.DigitHeight(size);
    font.Draw(canvas, text, size, pad / 2.0f, baseline, VerticalGradient(Lighter(colour, 0.4f), Darker(colour, 0.12f), top, baseline),
              Palette::kInk, 2.5f, WithAlpha(Palette::kInk, 0.6f), 2.0f);
    return canvas.ToImage(name);
}

// ---- Figures of the seasonal and sponsored views ------------------------------------------------
// Plain shapes in the palette's colours, lit from above like every other picture; the sponsor's
// pictures carry no lettering and no maker's look (its words come with its own downloads).

// Shapes placed in fractions of the picture.
struct Figure {
    Canvas mCanvas;
    float mWidth;
    float mHeight;

    Figure(uint32_t width, uint32_t height)
        : mCanvas(width, height), mWidth(static_cast<float>(width)), mHeight(static_cast<float>(height)) {}
    Fill Lit(const Colour& colour, float v0, float v1) const {
        return VerticalGradient(Lighter(colour, 0.15f), Darker(colour, 0.3f), v0 * mHeight, v1 * mHeight);
    }
    void Box(float u0, float v0, float u1, float v1, const Colour& colour, float radius = 3.0f) {
        const Rect r{u0 * mWidth, v0 * mHeight, (u1 - u0) * mWidth, (v1 - v0) * mHeight};
        FillRoundedRect(mCanvas, r, radius, Lit(colour, v0, v1));
    }
    void Oval(float cu, float cv, float ru, float rv, const Colour& colour) {
        FillEllipse(mCanvas, cu * mWidth, cv * mHeight, ru * mWidth, rv * mHeight, Lit(colour, cv - rv, cv + rv));
    }
    Image Done(const std::string& name) {
        Grain(mCanvas, 0.02f, SeedOf(name));
        return mCanvas.ToImage(name);
    }
};

Image Sleigh(const std::string& name) {
    Figure f(192, 128);
    f.Box(0.12f, 0.82f, 0.92f, 0.88f, Palette::kGold, 2);
    f.Box(0.30f, 0.72f, 0.34f, 0.84f, Palette::kGold, 1);
    f.Box(0.70f, 0.72f, 0.74f, 0.84f, Palette::kGold, 1);
    f.Oval(0.18f, 0.54f, 0.10f, 0.19f, Palette::kRed);
    f.Box(0.18f, 0.35f, 0.86f, 0.72f, Palette::kRed, 8);
    Gloss(f.mCanvas, {0.18f * 192, 0.35f * 128, 0.68f * 192, 0.37f * 128}, 8, 0.25f);
    f.Oval(0.62f, 0.22f, 0.10f, 0.14f, Palette::kWhite);
    f.Box(0.55f, 0.16f, 0.70f, 0.22f, Palette::kRed, 2);
    return f.Done(name);
}

Image Elf(const std::string& name) {
    Figure f(128, 160);
    f.Box(0.10f, 0.45f, 0.30f, 0.75f, Palette::kGrey, 4);
    f.Box(0.34f, 0.78f, 0.46f, 0.96f, Palette::kRed, 3);
    f.Box(0.54f, 0.78f, 0.66f, 0.96f, Palette::kRed, 3);
    f.Box(0.30f, 0.42f, 0.70f, 0.78f, Palette::kGreen, 8);
    f.Box(0.30f, 0.60f, 0.70f, 0.64f, Palette::kBrown, 1);
    f.Oval(0.5f, 0.30f, 0.17f, 0.13f, FromArgb(0xFFF2D2B0u));
    FillStar(f.mCanvas, 0.5f * 128, 0.10f * 160, 0.16f * 128, 0.05f * 128, 3, 0.0f, Solid(Palette::kGreen));
    return f.Done(name);
}

Image Car(const std::string& name) {
    Figure f(160, 128);
    const Colour body = FromArgb(0xFF5A7890u);
    f.Box(0.10f, 0.80f, 0.26f, 0.96f, Palette::kInk, 3);
    f.Box(0.74f, 0.80f, 0.90f, 0.96f, Palette::kInk, 3);
    f.Box(0.26f, 0.10f, 0.74f, 0.45f, body, 10);
    f.Box(0.32f, 0.16f, 0.68f, 0.40f, Palette::kIce, 6);
    f.Box(0.06f, 0.45f, 0.94f, 0.80f, body, 10);
    f.Oval(0.17f, 0.56f, 0.06f, 0.04f, Palette::kRed);
    f.Oval(0.83f, 0.56f, 0.06f, 0.04f, Palette::kRed);
    Gloss(f.mCanvas, {0.06f * 160, 0.45f * 128, 0.88f * 160, 0.35f * 128}, 10, 0.2f);
    return f.Done(name);
}

// ---- The small power-up views' own pictures: the sponsor's mascot, and the ice sheet and its
// cracks, as wide as the matrix and five rows high. ----

Image SmallViewMascot(const std::string& name, uint32_t width, uint32_t height) {
    Figure f(width, height);
    const Colour fur = Palette::kPurple;
    f.Oval(0.16f, 0.48f, 0.14f, 0.10f, Lighter(fur, 0.2f));  // wings
    f.Oval(0.84f, 0.48f, 0.14f, 0.10f, Lighter(fur, 0.2f));
    f.Oval(0.5f, 0.58f, 0.34f, 0.34f, fur);                  // body
    f.Oval(0.5f, 0.68f, 0.20f, 0.20f, Lighter(fur, 0.55f));  // belly
    for (float eye : {0.38f, 0.62f}) {
        f.Oval(eye, 0.44f, 0.09f, 0.09f, Palette::kWhite);
        f.Oval(eye + 0.015f, 0.45f, 0.04f, 0.045f, Palette::kInk);
    }
    FillStar(f.mCanvas, 0.5f * static_cast<float>(width), 0.17f * static_cast<float>(height), 0.13f * static_cast<float>(width),
             0.05f * static_cast<float>(width), 5, 0.0f, Solid(Palette::kGold));
    f.Box(0.44f, 0.53f, 0.56f, 0.58f, Palette::kOrange, 2);   // beak
    Gloss(f.mCanvas, {0.2f * static_cast<float>(width), 0.26f * static_cast<float>(height), 0.6f * static_cast<float>(width),
                      0.3f * static_cast<float>(height)}, 30, 0.2f);
    return f.Done(name);
}

Image SmallViewIceSheet(const std::string& name, bool crack, int level) {
    Canvas canvas(400, 200);
    const uint32_t seed = SeedOf(name);
    if (!crack) {
        FillRoundedRect(canvas, {0, 0, 400, 200}, 6,
                        VerticalGradient(WithAlpha(Lighter(Palette::kIce, 0.4f), 0.55f), WithAlpha(Palette::kIce, 0.7f), 0, 200));
        for (int i = 0; i < 9; ++i) {
            const float x = 20.0f + 45.0f * static_cast<float>(i);
            Line(canvas, x, 8, x + 30, 40, 3.0f, WithAlpha(Palette::kWhite, 0.35f));
        }
        return canvas.ToImage(name);
    }
    // Cracks run from a few points of impact; the second image holds more of them.
    const int starts = level == 1 ? 3 : 6;
    for (int s = 0; s < starts; ++s) {
        float x = 40.0f + 320.0f * ValueNoise(static_cast<float>(s), 1, 1, seed);
        float y = 30.0f + 140.0f * ValueNoise(static_cast<float>(s), 2, 1, seed);
        for (int step = 0; step < 7; ++step) {
            const float a = 6.283f * ValueNoise(static_cast<float>(s * 7 + step), 3, 1, seed);
            const float nx = x + std::cos(a) * 34.0f;
            const float ny = y + std::sin(a) * 24.0f;
            Line(canvas, x, y, nx, ny, 2.5f, WithAlpha(Palette::kWhite, 0.9f));
            x = nx;
            y = ny;
        }
    }
    return canvas.ToImage(name);
}

Image SponsorBanner(const std::string& name, uint32_t width, uint32_t height, const Colour& colour) {
    Figure f(width, height);
    f.Box(0.0f, 0.1f, 1.0f, 0.9f, colour, height * 0.3f);
    f.Box(0.08f, 0.44f, 0.92f, 0.56f, Palette::kWhite, 2);
    return f.Done(name);
}

Image Ram(const std::string& name, bool facingRight) {
    Figure f(160, 128);
    auto u = [facingRight](float x) { return facingRight ? x : 1.0f - x; };
    f.Box(u(facingRight ? 0.20f : 0.27f), 0.66f, u(facingRight ? 0.27f : 0.20f), 0.96f, Palette::kInk, 2);
    f.Box(u(facingRight ? 0.62f : 0.69f), 0.66f, u(facingRight ? 0.69f : 0.62f), 0.96f, Palette::kInk, 2);
    f.Oval(u(0.46f), 0.50f, 0.36f, 0.24f, Palette::kWhite);
    f.Oval(u(0.84f), 0.42f, 0.12f, 0.12f, FromArgb(0xFFE8E0D0u));
    StrokeCircle(f.mCanvas, u(0.80f) * 160, 0.30f * 128, 0.075f * 160, 0.05f * 160, Palette::kGoldDeep);
    return f.Done(name);
}

} // namespace

// ---- Public -------------------------------------------------------------------------------------

Colour MinoColourOf(const std::string& name) {
    if (IsGhost(name)) return WithAlpha(Palette::kWhite, 0.35f);
    if (const MinoFamily* family = FamilyOf(name)) return *family->mColour;
    return Palette::ForName(name);
}

Image DrawMinoPicture(const std::string& name) {
    Canvas canvas(kMinoPicture, kMinoPicture);
    const Colour colour = MinoColourOf(name);
    if (IsGhost(name)) {
        const Rect tile{1.5f, 1.5f, kMinoTile - 3.0f, kMinoTile - 3.0f};
        FillRoundedRect(canvas, tile, 4.0f, Solid(WithAlpha(Palette::kWhite, 0.16f)));
        StrokeRoundedRect(canvas, tile, 4.0f, 2.0f, WithAlpha(Palette::kWhite, 0.7f));
        return canvas.ToImage(name);
    }
    // The board draws a mino's quad as two triangles, each from the Single, Hole or Full image by
    // how the mino links to its upper and left neighbours: the three are drawn alike, so that the
    // halves of a linked mino always meet without a seam.
    const bool grain = StartsWith(name, "garbage");
    PaintTile(canvas, 0, 0, static_cast<float>(kMinoTile), colour, FamilyOf(name) ? std::string() : EmblemOf(name), grain,
              SeedOf(name));
    return canvas.ToImage(name);
}

Image DrawRetroMinoPicture(const std::string& name) {
    Canvas canvas(kMinoPicture, kMinoPicture);
    const Colour colour = MinoColourOf(name);
    const float size = static_cast<float>(kMinoTile);
    if (IsGhost(name)) {
        StrokeRoundedRect(canvas, {1, 1, size - 2, size - 2}, 0.0f, 2.0f, WithAlpha(Palette::kWhite, 0.7f));
        return canvas.ToImage(name);
    }
    FillRect(canvas, {0, 0, size, size}, Solid(colour));
    FillRect(canvas, {0, 0, size, 3}, Solid(Lighter(colour, 0.5f)));
    FillRect(canvas, {0, 3, 3, size - 3}, Solid(Lighter(colour, 0.5f)));
    FillRect(canvas, {3, size - 3, size - 3, 3}, Solid(Darker(colour, 0.45f)));
    FillRect(canvas, {size - 3, 3, 3, size - 6}, Solid(Darker(colour, 0.45f)));
    return canvas.ToImage(name);
}

namespace {

// For a picture drawn on an additive layer, which adds its colours to what lies below without
// reading alpha: the colour itself fades with the alpha, so that the picture's soft edges fade
// instead of adding their full colour.
Image FadeColourWithAlpha(Image image) {
    for (uint32_t& pixel : image.mPixels) {
        const uint32_t a = pixel >> 24;
        auto channel = [&](int shift) { return (((pixel >> shift) & 0xFFu) * a / 255u) << shift; };
        pixel = (a << 24) | channel(16) | channel(8) | channel(0);
    }
    return image;
}

} // namespace

Image DrawMinoGlow(const std::string& name) {
    Colour colour = Palette::kCyan;
    float alpha = 0.45f;
    if (name == "GlowInvisible.tga") alpha = 0.0f;
    else if (Contains(name, "Red")) colour = Palette::kRed;
    else if (Contains(name, "TripleI")) colour = Palette::kGold;
    else if (Contains(name, "SemiTrans")) colour = Palette::kWhite, alpha = 0.4f;
    else if (StartsWith(name, "mini")) colour = Palette::kWhite, alpha = 0.5f;
    // The glow layer adds its colours to what lies below (its alpha is not read): the colour
    // itself fades, so that a glow fades out and the invisible glow adds nothing.
    return FadeColourWithAlpha(DrawGlow(name, 8, 32, ToArgb(WithAlpha(colour, alpha))));
}

Image DrawBoardPicture(const std::string& name) {
    const int frame = FrameNumber(name);
    const Colour named = ColourWord(name, Palette::ForName(name));

    // Minos outside the display kinds' lists (effects name them directly).
    if (FamilyOf(name) || (StartsWith(name, "Mino") && (Contains(name, "Full") || Contains(name, "Single")))) {
        return DrawMinoPicture(name);
    }
    for (const char* prefix : kDigitFontNames) {
        const std::string start = std::string(prefix) + "_";
        if (StartsWith(name, start.c_str()) && name.size() > start.size() + 4 &&
            name.compare(name.size() - 4, 4, ".tga") == 0) {
            const std::string key = name.substr(start.size(), name.size() - start.size() - 4);
            if (key.size() == 1 || key == "Comma" || key == "Decimil" || key == "Colon" || key == "Space") {
                // The multiplier's digits are drawn on the additive glow layer only.
                if (std::string(prefix) == "Multiplier_Font_Style") return FadeColourWithAlpha(DigitPicture(name, prefix, key));
                return DigitPicture(name, prefix, key);
            }
        }
    }
    // The power-up row: a slot's frame, a dark well the icon sits in, and the beam a slot fires
    // at a piece, a crackling bolt of four frames.
    if (name == "Ingame_PU_Slot.tga") {
        Canvas canvas(64, 64);
        const Rect r{4, 4, 56, 56};
        Shadow(canvas, r, 12, 3, 0, 2, 0.4f);
        FillRoundedRect(canvas, r, 12, VerticalGradient(WithAlpha(Palette::kPanelShade, 0.85f), WithAlpha(Palette::kInk, 0.85f), r.mY, r.mY + r.mHeight));
        Bevel(canvas, r, 12, 5, 0.35f, 0.45f);
        StrokeRoundedRect(canvas, r, 12, 3.0f, Palette::kPanelRim);
        Gloss(canvas, r, 12, 0.2f);
        return canvas.ToImage(name);
    }
    // Drawn on additive layers only: their colours fade with their alpha (FadeColourWithAlpha).
    if (StartsWith(name, "powerup_charge")) return FadeColourWithAlpha(BoltFrame(name, 32, 128, frame, 1.0f));
    // Banners: the picture series of the clears.
    struct Banner {
        const char* mPrefix;
        const Colour* mColour;
        int mFrames;
    };
    static const Banner kBanners[] = {
        {"rivori_plus_", &Palette::kMagenta, 16}, {"rivori_", &Palette::kCyan, 17},
        {"MegaCascade_", &Palette::kFrenzyOrange, 17}, {"UltraCascade_", &Palette::kMagenta, 20},
        {"Cascade_", &Palette::kGold, 17},
    };
    for (const Banner& banner : kBanners) {
        if (StartsWith(name, banner.mPrefix)) return BannerFrame(name, *banner.mColour, frame, banner.mFrames);
    }
    if (StartsWith(name, "hardDrop")) return Streak(name, 32, 128, ColourWord(name.substr(8), Palette::kWhite));
    // The effect meshes' pictures.
    if (name == "particleSmall.tga") return Sparkle(name, 16, Palette::kText, 4, 0.0f);
    if (name == "circleParticle.tga") return SoftGlow(name, 32, 32, Palette::kText);
    if (name == "destroyerStarParticle.tga") {
        Canvas canvas(32, 32);
        FillStar(canvas, 16, 16, 15, 6.5f, 5, 0.0f, VerticalGradient(Palette::kText, Palette::kGold, 2, 30));
        return canvas.ToImage(name);
    }
    if (StartsWith(name, "Snowflake_particle")) {
        Canvas canvas(32, 32);
        const bool retro = Contains(name, "Retro");
        for (int i = 0; i < 6; ++i) {
            const float a = static_cast<float>(i) * kPi / 3.0f;
            Line(canvas, 16, 16, 16 + std::cos(a) * 13, 16 + std::sin(a) * 13, retro ? 3.0f : 2.0f, Palette::kText);
        }
        if (!retro) Glow(canvas, 16, 16, 16, WithAlpha(Palette::kIce, 0.6f), 2.0f);
        return canvas.ToImage(name);
    }
    // The clear line, its shine and the countdown's star are drawn on the additive layer.
    if (name == "clearline.tga") {
        Canvas canvas(256, 32);
        GlowBox(canvas, {16, 14, 224, 4}, 14, Palette::kText, 1.6f);
        GlowBox(canvas, {16, 15, 224, 2}, 6, Palette::kCyan, 1.0f);
        return FadeColourWithAlpha(canvas.ToImage(name));
    }
    if (name == "clearlineShine.tga") {
        Canvas canvas(128, 32);
        for (int i = 0; i < 3; ++i)
            Line(canvas, 40.0f + i * 18.0f, 32, 56.0f + i * 18.0f, 0, 10.0f - 3.0f * i, WithAlpha(Palette::kText, 0.5f), true);
        return FadeColourWithAlpha(canvas.ToImage(name));
    }
    if (name == "combosFx.tga") {
        Canvas canvas(256, 64);
        const Rect r{4, 8, 248, 48};
        GlowBox(canvas, r, 8, WithAlpha(Palette::kCyan, 0.6f), 2.0f);
        FillRoundedRect(canvas, r, 22, VerticalGradient(WithAlpha(Palette::kPanel, 0.9f), WithAlpha(Palette::kPanelShade, 0.9f), 8, 56));
        StrokeRoundedRect(canvas, r, 22, 2.0f, Palette::kCyan);
        Gloss(canvas, r, 22, 0.2f);
        return canvas.ToImage(name);
    }
    if (StartsWith(name, "countdownNo")) return Word(name, std::to_string(frame), 128, 128, Palette::kGold, 1.3f, 1.0f);
    if (name == "countdownStar.tga") return FadeColourWithAlpha(Burst(name, 128, Palette::kGold, 16));
    // The frenzy's thunder is drawn on the additive layer.
    if (StartsWith(name, "Thunder_InOut"))
        return FadeColourWithAlpha(BoltFrame(name, 64, 256, frame, 0.3f + 0.1f * static_cast<float>(std::min(frame, 7))));
    if (StartsWith(name, "Thunder_Loop")) return FadeColourWithAlpha(BoltFrame(name, 64, 256, frame, 1.0f));
    if (StartsWith(name, "Lightning")) return BoltFrame(name, 64, 256, Contains(name, "Middle") ? 2 : 1, 1.0f);

    // Backgrounds.
    if (name == "Standard_Background_Center.tga") return Backdrop(name, FromArgb(0xFF1B2A6Eu), Palette::kNightDeep, Palette::kDarkBlue);
    if (name == "Frenzy_Background_Center.tga") return Backdrop(name, FromArgb(0xFF5A1460u), FromArgb(0xFF12041Eu), Palette::kMagenta);
    if (name == "Tournaments_Background_Center.tga") return Backdrop(name, FromArgb(0xFF0E4A5Cu), Palette::kNightDeep, Palette::kCyan);
    if (name == "Battles_Background_Center.tga") return Backdrop(name, FromArgb(0xFF5C1424u), Palette::kNightDeep, Palette::kRed);
    if (name == "GoldRush_Background_Center.tga") return Backdrop(name, FromArgb(0xFF5C3A0Cu), Palette::kNightDeep, Palette::kGold);
    if (name == "Background_Left.tga") return SidePiece(name, Palette::kCyan, false);
    if (name == "Background_Right.tga") return SidePiece(name, Palette::kCyan, true);
    if (name == "Frenzy_Background_Left.tga") return SidePiece(name, Palette::kMagenta, false);
    if (name == "Tree.tga" || name == "Tree_Mid.tga") return Tree(name, name == "Tree_Mid.tga");

    // The board's frame and lines.
    if (name == "MatrixLine.tga") return GridLine(name, WithAlpha(Palette::kPanelRim, 0.28f));
    if (name == "MatrixFrenzyLine.tga") return GridLine(name, WithAlpha(Palette::kMagenta, 0.4f));
    if (name == "MatrixLine_Red.tga") return Bar(name, kTopOutLineWidth, 8, Palette::kRed, Darker(Palette::kRed, 0.3f), false, false);
    if (name == "board_border.tga") return Bar(name, 256, 16, Palette::kPanelRim, Palette::kPanel, false, false);
    if (name == "brickline.tga") return Bar(name, 256, 16, Palette::kOrange, Darker(Palette::kBrown, 0.2f), false, false);
    if (StartsWith(name, "MatrixBorderGlow_Vertical")) return SoftGlow(name, 32, 256, WithAlpha(Palette::kMagenta, 0.8f));
    if (StartsWith(name, "MatrixBorderGlow_Horizontal")) return SoftGlow(name, 256, 32, WithAlpha(Palette::kMagenta, 0.8f));
    if (StartsWith(name, "MatrixFullGlow_")) {
        // The frenzy's frame round the matrix: strips above and below it, and a middle that the
        // frenzy view stretches over the whole matrix, so light only along its two sides.
        const Colour glow = WithAlpha(Palette::kMagenta, 0.7f);
        if (!Contains(name, "center")) return SoftGlow(name, 256, 24, glow);
        Canvas canvas(64, 16);
        GlowBox(canvas, {0, -2, 3, 20}, 10.0f, glow, 1.8f);
        GlowBox(canvas, {61, -2, 3, 20}, 10.0f, glow, 1.8f);
        return canvas.ToImage(name);
    }
    if (StartsWith(name, "timer_panel_")) {
        const bool bottom = Contains(name, "bottom");
        Canvas canvas(64, bottom ? 32 : 32);
        const Rect r{0, bottom ? -16.0f : -8.0f, 64, bottom ? 46.0f : 48.0f};
        FillRoundedRect(canvas, r, bottom ? 12.0f : 0.0f, PanelFill(0, 32));
        FillRect(canvas, {0, 0, 2, 32}, Solid(Palette::kPanelRim));
        FillRect(canvas, {62, 0, 2, 32}, Solid(Palette::kPanelRim));
        if (bottom) StrokeRoundedRect(canvas, r, 12.0f, 2.0f, Palette::kPanelRim);
        return canvas.ToImage(name);
    }
    if (name == "nextTab_Top.tga" || name == "nextTab_Bottom.tga" || name == "nextTab_Center.tga" ||
        name == "queuetab_center.tga") {
        const bool top = Contains(name, "Top"), bottom = Contains(name, "Bottom");
        Canvas canvas(128, top || bottom ? 32 : 64);
        const float h = static_cast<float>(canvas.Height());
        const Rect r{2, top ? 2.0f : -20.0f, 124, top || bottom ? h + 18.0f : h + 40.0f};
        const Rect shifted = bottom ? Rect{2, -20.0f, 124, h + 18.0f - 2.0f} : r;
        FillRoundedRect(canvas, shifted, 14.0f, PanelFill(0, h));
        StrokeRoundedRect(canvas, shifted, 14.0f, 2.0f, Palette::kPanelRim);
        if (top) Gloss(canvas, shifted, 14.0f, 0.15f);
        return canvas.ToImage(name);
    }

    // Bars.
    // The frenzy meter's two bars stand upright beside the matrix, most of its height.
    if (name == "Timer_Bar_BG.tga")
        return VerticalBar(name, kMeterWidth, kMeterHeight, Palette::kPanelShade, Palette::kInk, false);
    if (name == "Timer_Bar_Fill.tga")
        return VerticalBar(name, kMeterWidth, kMeterHeight, Palette::kCyan, Darker(Palette::kCyan, 0.4f), false);
    if (name == "Timer_Bar.tga") return VerticalBar(name, kMeterWidth, kMeterHeight, Palette::kPanelRim, Palette::kCyan, true);
    if (name == "Timer_Bar_Arrow_Fill.tga") {
        Canvas canvas(24, 24);
        Triangle(canvas, 12, 12, 16, 1.0f, Palette::kCyan);
        return canvas.ToImage(name);
    }
    if (name == "Frenzy_Bar_Border.tga") return Bar(name, 256, 24, Palette::kPanelRim, Palette::kMagenta, true, false);
    if (name == "Frenzy_Bar_Fill.tga") {
        Canvas canvas(256, 24);
        const Rect r{2, 2, 252, 20};
        FillRoundedRect(canvas, r, 10, HorizontalGradient(Palette::kMagenta, Palette::kFrenzyOrange, 0, 256));
        Gloss(canvas, r, 10, 0.4f);
        return canvas.ToImage(name);
    }
    if (name == "Frenzy_Bar_Fill_Glow.tga") return Bar(name, 256, 32, Palette::kFrenzyOrange, Palette::kMagenta, false, true);
    if (name == "DC_Pro_Fill.tga") return Bar(name, 256, 24, Palette::kGreen, Darker(Palette::kGreen, 0.4f), false, false);

    // The side views' pieces, at the sizes their layout is made for: the hold and cycle tab open
    // to the screen's left edge, the "next" tab open to its right edge.
    if (StartsWith(name, "cycletab_")) {
        const bool left = Contains(name, "left"), right = Contains(name, "right");
        Canvas canvas(left || right ? 10 : 8, 64);
        const float w = static_cast<float>(canvas.Width());
        const Rect r{left ? 0.0f : right ? -20.0f : -10.0f, 2, left ? w + 10.0f : right ? w + 18.0f : w + 20.0f, 60};
        // Light, because the hold and cycle labels on it are drawn in black (their text layer).
        FillRoundedRect(canvas, r, 8, VerticalGradient(Palette::kWhite, Palette::kIce, 2, 62));
        StrokeRoundedRect(canvas, r, 8, 2.0f, Palette::kPanelRim);
        return canvas.ToImage(name);
    }
    if (StartsWith(name, "nextTab_") || name == "queuetab_center.tga") {
        const bool top = Contains(name, "Top"), bottom = Contains(name, "Bottom"), well = StartsWith(name, "queuetab");
        Canvas canvas(well ? 42 : 43, well ? 16 : top || bottom ? 12 : 8);
        const float h = static_cast<float>(canvas.Height());
        const Rect r{well ? 3.0f : 1.0f, top ? 1.0f : -20.0f, 60.0f, top || bottom ? h + 18.0f : h + 40.0f};
        FillRoundedRect(canvas, r, 7, well ? Solid(WithAlpha(Palette::kPanelShade, 0.9f)) : PanelFill(r.mY, r.mY + r.mHeight));
        StrokeRoundedRect(canvas, r, 7, 2.0f, well ? Palette::kPanel : Palette::kPanelRim);
        if (top) Gloss(canvas, r, 7, 0.15f);
        return canvas.ToImage(name);
    }
    if (StartsWith(name, "dividertab_")) {
        Canvas canvas(Contains(name, "center") ? 8 : 2, 4);
        FillRect(canvas, {0, 1, static_cast<float>(canvas.Width()), 2}, Solid(Palette::kPanelRim));
        return canvas.ToImage(name);
    }
    if (StartsWith(name, "holdbtnbg_")) return NineSlicePart(name, "holdbtnbg", name.substr(10, name.size() - 14), 8);
    if (StartsWith(name, "Lucky_Seven_Hold") || StartsWith(name, "Three_Strikes_Hold")) {
        const bool lucky = StartsWith(name, "Lucky");
        Canvas canvas(42, lucky ? 80 : 60);
        const Rect r{2, 2, 38, canvas.Height() - 4.0f};
        const Colour colour = lucky ? Palette::kGold : Palette::kCyan;
        FillRoundedRect(canvas, r, 7, VerticalGradient(Lighter(colour, 0.2f), Darker(colour, 0.45f), r.mY, r.mY + r.mHeight));
        Bevel(canvas, r, 7, 4, 0.4f, 0.4f);
        if (lucky) {
            Lettering& font = DisplayFont();
            const float size = 44;
            font.Draw(canvas, "7", size, 21 - font.Measure("7", size) / 2, 56, Solid(Palette::kText), Palette::kGoldDeep, 2.0f,
                      WithAlpha(Palette::kInk, 0.5f), 2.0f);
        } else {
            for (int bar = 0; bar < 3; ++bar) {
                const bool lit = bar == frame % 3 || frame == 3;
                FillRoundedRect(canvas, {8.0f + bar * 10, 8, 8, 44}, 2,
                                Solid(lit ? Lighter(Palette::kCyan, 0.5f) : Darker(Palette::kCyan, 0.4f)));
            }
        }
        Glow(canvas, frame % 2 == 0 ? 8.0f : 33.0f, frame < 2 ? 10.0f : canvas.Height() - 12.0f, 10, Palette::kText, 2.0f);
        Gloss(canvas, r, 7, 0.25f);
        return canvas.ToImage(name);
    }

    // Slices.
    const size_t underscore = name.rfind('_');
    if (underscore != std::string::npos) {
        const std::string base = name.substr(0, underscore);
        const std::string part = name.substr(underscore + 1, name.size() - underscore - 5);
        if (base == "indentedBox") return NineSlicePart(name, base, part, 16);
        // The playback buttons stretch both ways.
        if (base == "grayButton2" || base == "greenButton") return NineSlicePart(name, base, part, 10);
        // The developer overlay's panel, tinted faint by the overlay itself.
        if (base == "popup") return NineSlicePart(name, base, part, 16);
        if ((part == "left" || part == "center" || part == "right") &&
            (Contains(base, "tab") || Contains(base, "Button") || Contains(base, "btn") || base == "PU_HUD" ||
             base == "indentedBoxThree"))
            return ThreeSlicePart(name, base, part);
    }

    // Buttons.
    if (StartsWith(name, "Recycle_Btn")) {
        const Colour colour = Contains(name, "Frenzy") ? Palette::kMagenta : Palette::kPanelRim;
        return RoundButton(name, 36, colour, [](Canvas& canvas, float c, float r) {
            StrokeCircle(canvas, c, c, r * 0.5f, r * 0.14f, Palette::kText);
            Triangle(canvas, c + r * 0.5f, c - r * 0.05f, r * 0.32f, 1.0f, Palette::kText);
        });
    }
    if (StartsWith(name, "watch_")) {
        return RoundButton(name, 64, Palette::kPanelRim, [&](Canvas& canvas, float c, float r) {
            if (Contains(name, "pause")) {
                FillRoundedRect(canvas, {c - r * 0.35f, c - r * 0.4f, r * 0.24f, r * 0.8f}, 2, Solid(Palette::kText));
                FillRoundedRect(canvas, {c + r * 0.11f, c - r * 0.4f, r * 0.24f, r * 0.8f}, 2, Solid(Palette::kText));
            } else if (Contains(name, "forward")) {
                Triangle(canvas, c - r * 0.2f, c, r * 0.5f, 1.0f, Palette::kText);
                Triangle(canvas, c + r * 0.25f, c, r * 0.5f, 1.0f, Palette::kText);
            } else if (Contains(name, "skipback")) {
                Triangle(canvas, c + r * 0.1f, c, r * 0.55f, -1.0f, Palette::kText);
                FillRect(canvas, {c - r * 0.45f, c - r * 0.3f, r * 0.12f, r * 0.6f}, Solid(Palette::kText));
            } else {
                Triangle(canvas, c + r * 0.05f, c, r * 0.7f, 1.0f, Palette::kText);
            }
        });
    }
    // The developer overlay's close button and the bevel strips under its tab row.
    if (name == "btn_close.tga") {
        return RoundButton(name, 48, Palette::kPanelRim, [](Canvas& canvas, float c, float r) {
            Line(canvas, c - r * 0.38f, c - r * 0.38f, c + r * 0.38f, c + r * 0.38f, r * 0.16f, Palette::kText);
            Line(canvas, c - r * 0.38f, c + r * 0.38f, c + r * 0.38f, c - r * 0.38f, r * 0.16f, Palette::kText);
        });
    }
    if (name == "bevel_hilight.tga" || name == "bevel_shadow.tga") {
        const bool light = name == "bevel_hilight.tga";
        Canvas canvas(16, 6);
        const Colour edge = light ? Palette::kText : Palette::kInk;
        FillRect(canvas, {0, light ? 0.0f : 3.0f, 16, 3}, Solid(WithAlpha(edge, light ? 0.7f : 0.6f)));
        return canvas.ToImage(name);
    }
    if (name == "multiplier_circle.tga") {
        // Drawn at 0.8 of its size in the multiplier's tab: wide enough inside for a two-digit
        // multiplier ("x10") in the tab's font, and still inside the tab.
        Canvas canvas(96, 96);
        FillDisc(canvas, 48, 48, 45, Solid(WithAlpha(Palette::kPanelShade, 0.9f)));
        StrokeCircle(canvas, 48, 48, 43, 4.0f, Palette::kGold);
        Gloss(canvas, {3, 3, 90, 90}, 45, 0.2f);
        return canvas.ToImage(name);
    }
    if (name == "Shockwave_Watercolor.tga") return Ring(name, 128, Palette::kIce, 6.0f);

    // Coins and gold.
    if (name == "golden_hudcoin.tga" || name == "Coin_Big.png") return Coin(name, name == "Coin_Big.png" ? 96 : 48);
    if (name == "Amplifier_Gold.tga") return Bar(name, 128, 16, Palette::kGold, Palette::kGoldDeep, false, false);
    // Drawn on an additive layer.
    if (name == "Blockade_Tail.tga") return FadeColourWithAlpha(Streak(name, 16, 64, Palette::kLightBlue));

    // Light.
    if (Contains(name, "parkle") || Contains(name, "Star_Glow") || name == "followmylead.tga" ||
        StartsWith(name, "Three_Strikes_Particle") || StartsWith(name, "lucky_seven_trail_")) {
        const float turn = static_cast<float>(frame % 12) * kPi / 24.0f;
        // The instant frenzy's sparkles are drawn on an additive layer.
        if (StartsWith(name, "InstantFrenzySparkle")) return FadeColourWithAlpha(Sparkle(name, 64, named, 4, turn));
        return Sparkle(name, 64, named, 4, turn);
    }
    // The aurora lies along the matrix's lower edge: a wide, low band of light.
    if (name == "aurora.tga") {
        Canvas canvas(256, 48);
        GlowBox(canvas, {24, 24, 208, 0}, 22, WithAlpha(Palette::kGreen, 0.85f), 1.8f);
        return canvas.ToImage(name);
    }
    // A meteor's tip is the glow at the head of its flame, not a second flame.
    if (name == "Meteor_Tip.tga") {
        Canvas canvas(32, 32);
        Glow(canvas, 16, 8, 14, Palette::kFrenzyOrange, 1.8f, false);
        return canvas.ToImage(name);
    }
    // The time warning's glow along each side of the matrix (and, turned, along its ends): light
    // on the edge it is anchored at, fading outwards and towards both ends, so that the quad's
    // own edges never show. It is drawn on the additive layers only.
    if (name == "RedGlow.tga") {
        Canvas canvas(64, 64);
        for (int y = 0; y < 64; ++y) {
            const float along = (static_cast<float>(y) + 0.5f) / 64.0f;
            const float ends = std::clamp(std::min(along, 1.0f - along) / 0.2f, 0.0f, 1.0f);
            for (int x = 0; x < 64; ++x) {
                const float across = (static_cast<float>(x) + 0.5f) / 64.0f;
                canvas.Add(x, y, WithAlpha(Palette::kRed, 0.85f), across * across * ends * ends * (3.0f - 2.0f * ends));
            }
        }
        return FadeColourWithAlpha(canvas.ToImage(name));
    }
    if (StartsWith(name, "vortex_flare") || name == "aurora.tga" || name == "PU_CountGlow.tga" ||
        name == "lineClearMinoGlow.tga" || name == "Glow_Edge.tga" || StartsWith(name, "collision")) {
        const Colour colour = name == "lineClearMinoGlow.tga" ? Palette::kWhite : named;
        if (StartsWith(name, "collision")) return Burst(name, 64, Palette::kGold, 6 + frame);
        // The line clear's and the pop-ups' glow is drawn on the additive glow layer.
        if (name == "lineClearMinoGlow.tga") return FadeColourWithAlpha(SoftGlow(name, 64, 64, WithAlpha(colour, 0.85f)));
        return SoftGlow(name, 64, 64, WithAlpha(colour, 0.85f));
    }
    if (StartsWith(name, "Bomb_Explosion")) return Burst(name, 128, Contains(name, "Gray") ? Palette::kGrey : Palette::kFrenzyOrange, 12);
    if (name == "FireworkTexture.tga" || StartsWith(name, "frostbite_burst") || StartsWith(name, "Meteor_Hit") ||
        StartsWith(name, "Rain_Finisher") || StartsWith(name, "Magnet_")) {
        return Burst(name, 96, named, 10);
    }
    // As tall as the board's cell (the matrix is 400 pixels wide at the reference size).
    if (StartsWith(name, "Laser_Line")) return RowBeam(name, 128, 40, named);
    if (StartsWith(name, "minoTrail_") || name == "luckySevenTrail.tga" || name == "Blockade_Tail.tga" ||
        StartsWith(name, "Meteor_") || StartsWith(name, "Rain_") ||
        StartsWith(name, "boost") || StartsWith(name, "laser") || StartsWith(name, "finisher_shootstr") ||
        name == "frostbite_wind.png") {
        return Streak(name, 32, 128, named);
    }
    if (name == "pureWhite.tga") {
        Canvas canvas(8, 8, Palette::kText);
        return canvas.ToImage(name);
    }
    // The small power-up views' block.
    if (name == "frostbite_ice.tga") return SmallViewIceSheet(name, false, 0);
    if (name == "frostbite_crack1.tga" || name == "frostbite_crack2.tga")
        return SmallViewIceSheet(name, true, name == "frostbite_crack1.tga" ? 1 : 2);
    if (name == "Vuxo_Toon.tga") return SmallViewMascot(name, 200, 240);
    if (name == "flyingvuxo.tga") return SmallViewMascot(name, 96, 96);
    if (StartsWith(name, "frostbite_")) {
        Canvas canvas(128, 128);
        const uint32_t seed = SeedOf(name);
        FillRoundedRect(canvas, {4, 4, 120, 120}, 18, Solid(WithAlpha(Palette::kIce, 0.35f)));
        for (int i = 0; i < 6; ++i) {
            const float a = static_cast<float>(i) * 1.05f + ValueNoise(static_cast<float>(i), 0, 1, seed);
            Line(canvas, 64, 64, 64 + std::cos(a) * 58, 64 + std::sin(a) * 58, 2.0f, WithAlpha(Palette::kText, 0.8f));
        }
        return canvas.ToImage(name);
    }
    if (StartsWith(name, "Crusher_Crumble")) return Debris(name, 48, ColourWord(name, Palette::kBrown));
    if (StartsWith(name, "popcorn_")) {
        Canvas canvas(48, 48);
        for (int i = 0; i < 5; ++i) {
            const float a = static_cast<float>(i) * 1.3f + static_cast<float>(frame);
            FillDisc(canvas, 24 + std::cos(a) * 9, 24 + std::sin(a) * 9, 10, VerticalGradient(Palette::kText, Lighter(Palette::kYellow, 0.5f), 8, 40));
        }
        return canvas.ToImage(name);
    }
    if (name == "santa.png") return Sleigh(name);
    if (name == "christmas_elf.png") return Elf(name);
    if (name == "trevalle_auto.png") return Car(name);
    if (name == "trevalle_auto_stretch.png") {
        Canvas canvas(160, 64);
        FillRect(canvas, {13, 0, 134, 64}, VerticalGradient(WithAlpha(Palette::kIce, 0.5f), WithAlpha(Palette::kIce, 0.0f), 0, 64));
        return canvas.ToImage(name);
    }
    if (name == "trevalle_auto_text_top.png") return SponsorBanner(name, 256, 48, Palette::kDarkBlue);
    if (name == "trevalle_auto_stext_center.png") return SponsorBanner(name, 192, 32, Palette::kLightBlue);
    if (name == "trevalle_auto_text_logo.png") return SponsorBanner(name, 256, 48, Palette::kMagenta);
    if (StartsWith(name, "Goat_smash_")) return Ram(name, Contains(name, "left"));
    if (StartsWith(name, "flame")) return Flame(name, 48, 96, frame);
    if (StartsWith(name, "giftbox")) return Gift(name, 64, frame == 2 ? Palette::kDarkBlue : Palette::kRed);
    if (StartsWith(name, "light") && Contains(name, ".png")) return Bulb(name, 32, named);
    // The sparks are drawn on an additive layer.
    if (StartsWith(name, "Sparks_Frame")) return FadeColourWithAlpha(Burst(name, 64, Palette::kGold, 6 + frame % 6));
    if (StartsWith(name, "dragon_trail_anim")) return Streak(name, 32, 128, Palette::kGold);
    if (StartsWith(name, "InstantFrenzy")) return Sparkle(name, 64, Palette::kMagenta, 4, static_cast<float>(frame) * kPi / 24.0f);
    // Everything else is a sticker in its colour: wide names get a wide plate.
    const bool wide = Contains(name, "text") || Contains(name, "Text") || Contains(name, "stretch") || Contains(name, "Tag") ||
                      Contains(name, "Logo") || Contains(name, "logo");
    return Badge(name, wide ? 128 : 64, 64, named);
}

} // namespace AssetGen
