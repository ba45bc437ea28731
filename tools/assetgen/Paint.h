#pragma once
// The one palette and the one set of drawing helpers every generated picture is made with, so
// that the whole game reads as one design: soft rounded shapes, top-lit gradients, a bevel of
// light above and shade below, additive glows and a fine grain. A Canvas holds straight
// (not premultiplied) colours in floats and composites "over" with a coverage, which the shape
// helpers compute from signed distances: edges are smooth at any size. Everything is a pure
// function of its arguments (noise is hashed from coordinates and a seed), so a rerun gives the
// same bytes.
#include "ImageAssets.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace AssetGen::Paint {

struct Colour {
    float mRed = 0.0f;
    float mGreen = 0.0f;
    float mBlue = 0.0f;
    float mAlpha = 1.0f;
};

Colour FromArgb(uint32_t argb);
uint32_t ToArgb(const Colour& colour);
Colour Mix(const Colour& a, const Colour& b, float t);
// Towards white or black by t, alpha kept.
Colour Lighter(const Colour& colour, float t);
Colour Darker(const Colour& colour, float t);
Colour WithAlpha(const Colour& colour, float alpha);

// The game's palette. Piece colours are bright and saturated against a deep blue night; the
// interface is navy glass with a lighter rim, gold for rewards, cyan for time, magenta and
// orange for frenzy.
namespace Palette {
extern const Colour kYellow, kLightBlue, kPurple, kOrange, kDarkBlue, kGreen, kRed, kPink, kWhite, kBrown,
    kDarkOrange, kGrey;
extern const Colour kNight, kNightDeep, kPanel, kPanelRim, kPanelShade, kGold, kGoldDeep, kCyan, kMagenta,
    kFrenzyOrange, kInk, kText, kIce;
// A colour for a name outside the palette's families: one of the palette's own hues, chosen by
// a hash of the name, so that even special kinds stay in the set's colours.
Colour ForName(const std::string& name);
} // namespace Palette

class Canvas {
public:
    Canvas(uint32_t width, uint32_t height, Colour fill = {0, 0, 0, 0});

    uint32_t Width() const { return mWidth; }
    uint32_t Height() const { return mHeight; }
    const Colour& At(uint32_t x, uint32_t y) const { return mPixels[static_cast<size_t>(y) * mWidth + x]; }
    // "Over" with a coverage in 0..1; outside the canvas does nothing.
    void Blend(int x, int y, const Colour& colour, float coverage);
    // Adds light: colour times coverage and alpha onto the colour, alpha raised as over.
    void Add(int x, int y, const Colour& colour, float coverage);
    // The pixel's colour multiplied by factor (alpha kept).
    void Scale(int x, int y, float factor);
    Image ToImage(const std::string& name) const;

private:
    uint32_t mWidth;
    uint32_t mHeight;
    std::vector<Colour> mPixels;
};

// A colour per pixel centre (x, y in pixels): the fills of the shapes below.
using Fill = std::function<Colour(float x, float y)>;
Fill Solid(const Colour& colour);
// From top (y0) to bottom (y1).
Fill VerticalGradient(const Colour& top, const Colour& bottom, float y0, float y1);
Fill HorizontalGradient(const Colour& left, const Colour& right, float x0, float x1);

struct Rect {
    float mX = 0.0f;
    float mY = 0.0f;
    float mWidth = 0.0f;
    float mHeight = 0.0f;
};

// Signed distance from a point to a rounded rectangle's edge (negative inside).
float RoundedRectDistance(float x, float y, const Rect& rect, float radius);
// Coverage of a pixel whose centre lies at the distance from an edge (one pixel of smoothing).
float Coverage(float distance);

void FillRect(Canvas& canvas, const Rect& rect, const Fill& fill);
void FillRoundedRect(Canvas& canvas, const Rect& rect, float radius, const Fill& fill);
// A ring of the given width just inside the rounded rectangle's edge.
void StrokeRoundedRect(Canvas& canvas, const Rect& rect, float radius, float width, const Colour& colour);
void FillDisc(Canvas& canvas, float cx, float cy, float radius, const Fill& fill);
void FillEllipse(Canvas& canvas, float cx, float cy, float rx, float ry, const Fill& fill);
void StrokeCircle(Canvas& canvas, float cx, float cy, float radius, float width, const Colour& colour);
// A thick segment with round ends.
void Line(Canvas& canvas, float x0, float y0, float x1, float y1, float width, const Colour& colour, bool additive = false);
// A star of the given points; inner is the radius of its notches.
void FillStar(Canvas& canvas, float cx, float cy, float outer, float inner, int points, float turn, const Fill& fill);
// A closed polygon (corners as x, y pairs, in order), filled by the even-odd rule with its edges
// smoothed: a sharp emblem where a stroked path would blur at icon sizes.
void FillPolygon(Canvas& canvas, const std::vector<std::pair<float, float>>& corners, const Fill& fill);
// Light falling off from a centre: full at the centre, none at radius, shaped by power.
void Glow(Canvas& canvas, float cx, float cy, float radius, const Colour& colour, float power = 2.0f, bool additive = true);
// A glow stretched along an axis-aligned box: light on the box, falling off to margin outside it.
void GlowBox(Canvas& canvas, const Rect& box, float margin, const Colour& colour, float power = 2.0f);
// Fine grain: each pixel a little lighter or darker, by up to amount.
void Grain(Canvas& canvas, float amount, uint32_t seed);
// Smooth value noise in 0..1 at a point, with features about cell pixels apart.
float ValueNoise(float x, float y, float cell, uint32_t seed);
// The house bevel inside a rounded rectangle: light along the top and left, shade along the
// bottom and right, depth pixels deep.
void Bevel(Canvas& canvas, const Rect& rect, float radius, float depth, float light, float shade);
// A glossy highlight: a soft white band over the upper part of the rectangle.
void Gloss(Canvas& canvas, const Rect& rect, float radius, float strength);
// A drop shadow under a rounded rectangle (drawn first).
void Shadow(Canvas& canvas, const Rect& rect, float radius, float blur, float dx, float dy, float alpha);
// A jagged bolt from one point to another, its path hashed from the seed.
void Bolt(Canvas& canvas, float x0, float y0, float x1, float y1, float width, const Colour& colour, uint32_t seed);

// The glyph outlines of a TrueType font, rendered with FreeType, for the digit fonts and the
// printed words of the effect frames.
class Lettering {
public:
    // Null-safe: a font that cannot be opened draws nothing and Ok() is false.
    explicit Lettering(const std::string& fontPath);
    ~Lettering();
    Lettering(const Lettering&) = delete;
    Lettering& operator=(const Lettering&) = delete;
    bool Ok() const { return mFace != nullptr; }

    // The text's advance width in pixels at that pixel size.
    float Measure(const std::string& text, float size);
    // Draws the text with its left end at x and its baseline at y: a shadow offset by
    // shadowOffset, an outline of outlineWidth pixels, then the face's fill.
    void Draw(Canvas& canvas, const std::string& text, float size, float x, float baseline, const Fill& fill,
              const Colour& outline, float outlineWidth, const Colour& shadow, float shadowOffset);
    // Ascent of the font's digits at that size (pixels above the baseline).
    float DigitHeight(float size);

private:
    // Coverage of one glyph at (size) into a mask; the outline is the coverage dilated. The face
    // is opened on the process's one FreeType library, the text library's.
    void* mFace = nullptr;
};

// The display font the generator draws its numbers and words with: the packaged bold sans.
std::string DisplayFontPath();

} // namespace AssetGen::Paint
