/*
 * Paints shapes, light effects and lettering onto a canvas of floating-point colours with straight
 * (not premultiplied) alpha. Most shapes follow one path: ForBox visits the pixels near the shape,
 * a signed distance from pixel centre to edge becomes a coverage, and Canvas::Blend or Canvas::Add
 * mixes the colour in by that amount. Later calls paint over earlier ones, so the order of calls
 * decides the picture. Irregular effects draw on a hash of position and seed, which makes them
 * repeat exactly from run to run. Canvas::ToImage turns the result into 8-bit ARGB words at the
 * end.
 */
#include "Paint.h"

#include "text/service/FreeTypeLibrary.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

namespace AssetGen::Paint {

namespace {

constexpr float kPi = 3.14159265358979f;

// std::clamp's comparisons written out: under the sanitizers its standard-library assertion kept
// it out of line, a call per channel of every pixel painted (a tenth of the generator's time).
float Clamp01(float value) { return value < 0.0f ? 0.0f : (1.0f < value ? 1.0f : value); }

uint32_t Channel(float value) { return static_cast<uint32_t>(std::lround(Clamp01(value) * 255.0f)); }

// Scatters a grid point and seed into 32 bits with no stored state. The arithmetic is unsigned, so
// overflow wraps and negative coordinates are fine.
uint32_t HashPoint(int32_t x, int32_t y, uint32_t seed) {
    uint32_t h = seed * 0x9E3779B9u ^ static_cast<uint32_t>(x) * 0x85EBCA6Bu ^ static_cast<uint32_t>(y) * 0xC2B2AE35u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

// Maps a hash to 0 up to but not including 1. The low 8 bits go because a float holds 24 bits
// exactly; more could round up to 1.
float Unit(uint32_t hash) { return static_cast<float>(hash >> 8) / static_cast<float>(1u << 24); }

// Projects the point onto the line and clamps to the ends. From (13,4) to the segment
// (0,0)-(10,0), t is 1.3, held at 1, and the distance is 5.
float SegmentDistance(float px, float py, float x0, float y0, float x1, float y1) {
    const float dx = x1 - x0, dy = y1 - y0;
    // The squared length, which the projection divides by; a segment of no length is treated as a
    // point.
    const float length = dx * dx + dy * dy;
    const float t = length > 0.0f ? Clamp01(((px - x0) * dx + (py - y0) * dy) / length) : 0.0f;
    const float ex = px - (x0 + t * dx), ey = py - (y0 + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

} // namespace

Colour FromArgb(uint32_t argb) {
    return {static_cast<float>((argb >> 16) & 0xFF) / 255.0f, static_cast<float>((argb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(argb & 0xFF) / 255.0f, static_cast<float>(argb >> 24) / 255.0f};
}

uint32_t ToArgb(const Colour& c) {
    return (Channel(c.mAlpha) << 24) | (Channel(c.mRed) << 16) | (Channel(c.mGreen) << 8) | Channel(c.mBlue);
}

// t is not clamped here: values outside 0 to 1 run past the two colours, so the gradients clamp it
// before calling.
Colour Mix(const Colour& a, const Colour& b, float t) {
    return {a.mRed + (b.mRed - a.mRed) * t, a.mGreen + (b.mGreen - a.mGreen) * t, a.mBlue + (b.mBlue - a.mBlue) * t,
            a.mAlpha + (b.mAlpha - a.mAlpha) * t};
}

// Mixing towards an opaque colour would also raise the alpha, so the original alpha is put back.
Colour Lighter(const Colour& c, float t) { return WithAlpha(Mix(c, {1, 1, 1, 1}, t), c.mAlpha); }
Colour Darker(const Colour& c, float t) { return WithAlpha(Mix(c, {0, 0, 0, 1}, t), c.mAlpha); }
Colour WithAlpha(const Colour& c, float alpha) { return {c.mRed, c.mGreen, c.mBlue, alpha}; }

namespace Palette {
// Words in ARGB order; the leading FF makes these colours opaque, and WithAlpha derives the
// translucent ones.
const Colour kYellow = FromArgb(0xFFFFD23Au);
const Colour kLightBlue = FromArgb(0xFF2FD6F2u);
const Colour kPurple = FromArgb(0xFFA64DF0u);
const Colour kOrange = FromArgb(0xFFFF8E24u);
const Colour kDarkBlue = FromArgb(0xFF2F5BF0u);
const Colour kGreen = FromArgb(0xFF4CD34Cu);
const Colour kRed = FromArgb(0xFFF03A46u);
const Colour kPink = FromArgb(0xFFFF6FC8u);
const Colour kWhite = FromArgb(0xFFF2F4FAu);
const Colour kBrown = FromArgb(0xFFA8703Au);
const Colour kDarkOrange = FromArgb(0xFFE0601Cu);
const Colour kGrey = FromArgb(0xFF8A93A8u);
const Colour kNight = FromArgb(0xFF141B44u);
const Colour kNightDeep = FromArgb(0xFF080C24u);
const Colour kPanel = FromArgb(0xFF1E2A66u);
const Colour kPanelRim = FromArgb(0xFF5D78E0u);
const Colour kPanelShade = FromArgb(0xFF0C1236u);
const Colour kGold = FromArgb(0xFFFFCB3Du);
const Colour kGoldDeep = FromArgb(0xFFC77A12u);
const Colour kCyan = FromArgb(0xFF3FE6FFu);
const Colour kMagenta = FromArgb(0xFFFF3C9Eu);
const Colour kFrenzyOrange = FromArgb(0xFFFF7A22u);
const Colour kInk = FromArgb(0xFF060818u);
const Colour kText = FromArgb(0xFFFFFFFFu);
const Colour kIce = FromArgb(0xFFBDEFFFu);

Colour ForName(const std::string& name) {
    // The table's order and length decide which hue a name gets, so adding or moving an entry
    // recolours existing names.
    static const Colour* const kHues[] = {&kYellow, &kLightBlue, &kPurple, &kOrange, &kDarkBlue,
                                          &kGreen,  &kRed,       &kPink,   &kGold,   &kCyan};
    // The FNV-1a hash, which gives a name the same hue on each run. The unsigned cast keeps bytes
    // above 127 from being sign-extended.
    uint32_t hash = 2166136261u;
    for (char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return *kHues[hash % (sizeof(kHues) / sizeof(kHues[0]))];
}
} // namespace Palette

// ---- Canvas -------------------------------------------------------------------------------------

Canvas::Canvas(uint32_t width, uint32_t height, Colour fill)
    : mWidth(width), mHeight(height), mPixels(static_cast<size_t>(width) * height, fill) {}

// Ordinary "over" blending. Positions off the canvas are ignored, so shapes may hang over its
// edges.
void Canvas::Blend(int x, int y, const Colour& c, float coverage) {
    if (x < 0 || y < 0 || x >= static_cast<int>(mWidth) || y >= static_cast<int>(mHeight)) return;
    const float a = Clamp01(c.mAlpha * coverage);
    if (a <= 0.0f) return;
    Colour& d = mPixels[static_cast<size_t>(y) * mWidth + static_cast<size_t>(x)];
    const float outAlpha = a + d.mAlpha * (1.0f - a);
    if (outAlpha <= 0.0f) return;
    // Dividing by the resulting alpha keeps the stored colour straight: red at 0.5 on a clear
    // pixel stays full red with alpha 0.5, and does not darken.
    auto mix = [&](float src, float dst) { return (src * a + dst * d.mAlpha * (1.0f - a)) / outAlpha; };
    d = {mix(c.mRed, d.mRed), mix(c.mGreen, d.mGreen), mix(c.mBlue, d.mBlue), outAlpha};
}

void Canvas::Add(int x, int y, const Colour& c, float coverage) {
    if (x < 0 || y < 0 || x >= static_cast<int>(mWidth) || y >= static_cast<int>(mHeight)) return;
    const float a = Clamp01(c.mAlpha * coverage);
    if (a <= 0.0f) return;
    Colour& d = mPixels[static_cast<size_t>(y) * mWidth + static_cast<size_t>(x)];
    // Light onto a clear pixel takes the light's colour; onto a coloured one it brightens it.
    const float outAlpha = a + d.mAlpha * (1.0f - a);
    // On an opaque pixel this is 1, so the light is simply added: 0.5 plus white at 0.3 gives 0.8.
    // On a clear pixel it is 0 and the light's colour stands alone.
    const float keep = d.mAlpha / outAlpha;
    d.mRed = Clamp01(d.mRed * keep + c.mRed * a / outAlpha);
    d.mGreen = Clamp01(d.mGreen * keep + c.mGreen * a / outAlpha);
    d.mBlue = Clamp01(d.mBlue * keep + c.mBlue * a / outAlpha);
    d.mAlpha = outAlpha;
}

// Changes brightness and leaves alpha alone, so clear pixels stay clear.
void Canvas::Scale(int x, int y, float factor) {
    if (x < 0 || y < 0 || x >= static_cast<int>(mWidth) || y >= static_cast<int>(mHeight)) return;
    Colour& d = mPixels[static_cast<size_t>(y) * mWidth + static_cast<size_t>(x)];
    d.mRed = Clamp01(d.mRed * factor);
    d.mGreen = Clamp01(d.mGreen * factor);
    d.mBlue = Clamp01(d.mBlue * factor);
}

// Colours are rounded to 8 bits just here, so many layers of blending do not pile up rounding
// errors.
Image Canvas::ToImage(const std::string& name) const {
    Image image = MakeImage(name, mWidth, mHeight, 0);
    for (size_t i = 0; i < mPixels.size(); ++i) image.mPixels[i] = ToArgb(mPixels[i]);
    return image;
}

// ---- Fills and shapes ---------------------------------------------------------------------------

Fill Solid(const Colour& colour) {
    // The colour is captured by value because the fill may outlive the argument it was made from.
    return [colour](float, float) { return colour; };
}

Fill VerticalGradient(const Colour& top, const Colour& bottom, float y0, float y1) {
    // Holds the end colours beyond the range. From 2 to 54, y = 28 is an even mix; an empty or
    // reversed range gives the top colour.
    return [=](float, float y) { return Mix(top, bottom, y1 > y0 ? Clamp01((y - y0) / (y1 - y0)) : 0.0f); };
}

Fill HorizontalGradient(const Colour& left, const Colour& right, float x0, float x1) {
    return [=](float x, float) { return Mix(left, right, x1 > x0 ? Clamp01((x - x0) / (x1 - x0)) : 0.0f); };
}

// Signed distance to the outline: negative inside, zero on the edge, positive outside.
float RoundedRectDistance(float x, float y, const Rect& r, float radius) {
    // Capped at half the shorter side, so too large a radius gives a pill shape and not corners
    // that overlap.
    radius = std::min({radius, r.mWidth / 2, r.mHeight / 2});
    const float cx = r.mX + r.mWidth / 2, cy = r.mY + r.mHeight / 2;
    // How far the point lies beyond the centres of the corner arcs on each axis; negative means
    // between them.
    const float qx = std::abs(x - cx) - (r.mWidth / 2 - radius);
    const float qy = std::abs(y - cy) - (r.mHeight / 2 - radius);
    const float outside = std::sqrt(std::max(qx, 0.0f) * std::max(qx, 0.0f) + std::max(qy, 0.0f) * std::max(qy, 0.0f));
    // For a 10 by 10 square at the origin with radius 0, the point (5,2) gives -2, the way to the
    // top edge, and (13,14) gives 5, the way to the corner.
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

float Coverage(float distance) { return Clamp01(0.5f - distance); }

namespace {

// Visits the pixels of a box (clipped to the canvas) with their centres.
template <typename Each>
void ForBox(const Canvas& canvas, float x0, float y0, float x1, float y1, Each each) {
    // Right and bottom are exclusive: a box from 1.2 to 3.5 visits pixels 1, 2 and 3. A box wholly
    // off the canvas leaves an empty range, so nothing is visited.
    const int left = std::max(0, static_cast<int>(std::floor(x0)));
    const int top = std::max(0, static_cast<int>(std::floor(y0)));
    const int right = std::min(static_cast<int>(canvas.Width()), static_cast<int>(std::ceil(x1)));
    const int bottom = std::min(static_cast<int>(canvas.Height()), static_cast<int>(std::ceil(y1)));
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) each(x, y, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
    }
}

} // namespace

// On whole-pixel bounds the edges stay crisp, as the centres beside them lie exactly half a pixel
// in or out; fractional bounds give soft edges.
void FillRect(Canvas& canvas, const Rect& r, const Fill& fill) { FillRoundedRect(canvas, r, 0.0f, fill); }

void FillRoundedRect(Canvas& canvas, const Rect& r, float radius, const Fill& fill) {
    // The extra pixel on each side leaves room for the soft edge, which reaches half a pixel
    // beyond the outline.
    ForBox(canvas, r.mX - 1, r.mY - 1, r.mX + r.mWidth + 1, r.mY + r.mHeight + 1, [&](int x, int y, float px, float py) {
        const float coverage = Coverage(RoundedRectDistance(px, py, r, radius));
        if (coverage > 0.0f) canvas.Blend(x, y, fill(px, py), coverage);
    });
}

void StrokeRoundedRect(Canvas& canvas, const Rect& r, float radius, float width, const Colour& colour) {
    ForBox(canvas, r.mX - 1, r.mY - 1, r.mX + r.mWidth + 1, r.mY + r.mHeight + 1, [&](int x, int y, float px, float py) {
        const float d = RoundedRectDistance(px, py, r, radius);
        // The smaller of two coverages leaves a band that lies inside the rectangle. With width 2,
        // d = -1 is fully covered, while d = -3 is past the inner edge and gets nothing.
        const float coverage = std::min(Coverage(d), Coverage(-d - width));
        if (coverage > 0.0f) canvas.Blend(x, y, colour, coverage);
    });
}

void FillDisc(Canvas& canvas, float cx, float cy, float radius, const Fill& fill) {
    ForBox(canvas, cx - radius - 1, cy - radius - 1, cx + radius + 1, cy + radius + 1, [&](int x, int y, float px, float py) {
        const float coverage = Coverage(std::hypot(px - cx, py - cy) - radius);
        if (coverage > 0.0f) canvas.Blend(x, y, fill(px, py), coverage);
    });
}

void FillEllipse(Canvas& canvas, float cx, float cy, float rx, float ry, const Fill& fill) {
    // Both radii have to be above zero, as the distance below divides by them.
    const float scale = std::min(rx, ry);
    ForBox(canvas, cx - rx - 1, cy - ry - 1, cx + rx + 1, cy + ry + 1, [&](int x, int y, float px, float py) {
        // The distance in the unit circle's terms, scaled back by the shorter radius: exact on
        // a circle, close enough on the gentle ellipses drawn here.
        const float coverage = Coverage((std::hypot((px - cx) / rx, (py - cy) / ry) - 1.0f) * scale);
        if (coverage > 0.0f) canvas.Blend(x, y, fill(px, py), coverage);
    });
}

void StrokeCircle(Canvas& canvas, float cx, float cy, float radius, float width, const Colour& colour) {
    ForBox(canvas, cx - radius - width, cy - radius - width, cx + radius + width, cy + radius + width,
           [&](int x, int y, float px, float py) {
               // The ring is centred on the radius, unlike the rectangle's stroke, which lies
               // inside: radius 24 and width 3 cover 22.5 to 25.5.
               const float coverage = Coverage(std::abs(std::hypot(px - cx, py - cy) - radius) - width / 2);
               if (coverage > 0.0f) canvas.Blend(x, y, colour, coverage);
           });
}

void Line(Canvas& canvas, float x0, float y0, float x1, float y1, float width, const Colour& colour, bool additive) {
    const float half = width / 2;
    ForBox(canvas, std::min(x0, x1) - half - 1, std::min(y0, y1) - half - 1, std::max(x0, x1) + half + 1,
           std::max(y0, y1) + half + 1, [&](int x, int y, float px, float py) {
               // Measuring to the nearest point of the segment gives the line round ends that
               // reach half its width past both points.
               const float coverage = Coverage(SegmentDistance(px, py, x0, y0, x1, y1) - half);
               if (coverage <= 0.0f) return;
               if (additive) canvas.Add(x, y, colour, coverage);
               else canvas.Blend(x, y, colour, coverage);
           });
}

void FillStar(Canvas& canvas, float cx, float cy, float outer, float inner, int points, float turn, const Fill& fill) {
    // Inside test by the polar form: the star's radius at the pixel's angle, linear between tip
    // and notch; the edge smoothed by the radial distance.
    ForBox(canvas, cx - outer - 1, cy - outer - 1, cx + outer + 1, cy + outer + 1, [&](int x, int y, float px, float py) {
        const float dx = px - cx, dy = py - cy;
        const float r = std::hypot(dx, dy);
        // Screen y runs downwards, so straight up is -pi/2; adding pi/2 puts the first tip at the
        // top when turn is 0.
        float angle = std::atan2(dy, dx) - turn + kPi / 2;
        const float sector = 2 * kPi / static_cast<float>(points);
        // Adding 8 pi, a whole number of sectors, keeps fmod's argument positive for ordinary
        // turns without moving the tips. points has to be above zero.
        angle = std::fmod(angle + 8 * kPi, sector) / sector; // 0 at a tip, 0.5 at a notch
        // With outer 7 and inner 3 the radius is 7 at a tip, 5 halfway and 3 at a notch.
        const float radiusAt = inner + (outer - inner) * std::abs(1.0f - 2.0f * angle);
        const float coverage = Coverage(r - radiusAt);
        if (coverage > 0.0f) canvas.Blend(x, y, fill(px, py), coverage);
    });
}

void FillPolygon(Canvas& canvas, const std::vector<std::pair<float, float>>& corners, const Fill& fill) {
    // Fewer than three corners enclose no area, and the bounds below read the first corner.
    if (corners.size() < 3) return;
    float x0 = corners[0].first, x1 = x0, y0 = corners[0].second, y1 = y0;
    for (const auto& [x, y] : corners) {
        x0 = std::min(x0, x); x1 = std::max(x1, x);
        y0 = std::min(y0, y); y1 = std::max(y1, y);
    }
    ForBox(canvas, x0 - 1, y0 - 1, x1 + 1, y1 + 1, [&](int x, int y, float px, float py) {
        bool inside = false;
        float nearest = 1e9f;
        // j trails i and starts at the last corner, so the outline closes itself and the first
        // corner need not be repeated.
        for (size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
            const auto& [ax, ay] = corners[i];
            const auto& [bx, by] = corners[j];
            // Even-odd test: each edge crossed to the right of the pixel flips the state, so
            // regions overlapped twice stay empty. The uneven comparison counts a shared corner
            // once and rules out level edges, which keeps the division from meeting zero.
            if ((ay > py) != (by > py) && px < (bx - ax) * (py - ay) / (by - ay) + ax) inside = !inside;
            nearest = std::min(nearest, SegmentDistance(px, py, ax, ay, bx, by));
        }
        // The distance to the nearest edge takes its sign from the test above, so Coverage smooths
        // both sides of the outline.
        const float coverage = Coverage(inside ? -nearest : nearest);
        if (coverage > 0.0f) canvas.Blend(x, y, fill(px, py), coverage);
    });
}

void Glow(Canvas& canvas, float cx, float cy, float radius, const Colour& colour, float power, bool additive) {
    ForBox(canvas, cx - radius, cy - radius, cx + radius, cy + radius, [&](int x, int y, float px, float py) {
        // 1 at the centre and 0 at the radius. A higher power draws the light inwards: halfway
        // out, power 2 leaves 0.25.
        const float t = 1.0f - std::hypot(px - cx, py - cy) / radius;
        if (t <= 0.0f) return;
        const float amount = std::pow(t, power);
        if (additive) canvas.Add(x, y, colour, amount);
        else canvas.Blend(x, y, colour, amount);
    });
}

void GlowBox(Canvas& canvas, const Rect& box, float margin, const Colour& colour, float power) {
    ForBox(canvas, box.mX - margin, box.mY - margin, box.mX + box.mWidth + margin, box.mY + box.mHeight + margin,
           [&](int x, int y, float px, float py) {
               // Points inside the box count as distance 0, so the whole box gets full light and
               // the fade begins at its edge.
               const float d = std::max(0.0f, RoundedRectDistance(px, py, box, 0.0f));
               const float t = 1.0f - d / margin;
               if (t > 0.0f) canvas.Add(x, y, colour, std::pow(t, power));
           });
}

float ValueNoise(float x, float y, float cell, uint32_t seed) {
    const float gx = x / cell, gy = y / cell;
    // floor and not a plain cast, so negative positions land in the right cell: -0.5 gives cell -1
    // and fraction 0.5.
    const int ix = static_cast<int>(std::floor(gx)), iy = static_cast<int>(std::floor(gy));
    float fx = gx - static_cast<float>(ix), fy = gy - static_cast<float>(iy);
    // Eases the fraction so that the slope is flat at the cell borders; a straight blend would
    // show the grid as creases.
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    const float a = Unit(HashPoint(ix, iy, seed)), b = Unit(HashPoint(ix + 1, iy, seed));
    const float c = Unit(HashPoint(ix, iy + 1, seed)), d = Unit(HashPoint(ix + 1, iy + 1, seed));
    // Blends the four corner values, first along x and then along y. Neighbouring cells hash the
    // same shared corners, so the noise joins without seams.
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

void Grain(Canvas& canvas, float amount, uint32_t seed) {
    for (uint32_t y = 0; y < canvas.Height(); ++y) {
        for (uint32_t x = 0; x < canvas.Width(); ++x) {
            // Spread from -1 to 1, so an amount of 0.1 scales a pixel by 0.9 to 1.1. One factor
            // serves all three channels, which keeps the hue until a channel clips.
            const float n = Unit(HashPoint(static_cast<int32_t>(x), static_cast<int32_t>(y), seed)) * 2.0f - 1.0f;
            canvas.Scale(static_cast<int>(x), static_cast<int>(y), 1.0f + n * amount);
        }
    }
}

void Bevel(Canvas& canvas, const Rect& r, float radius, float depth, float light, float shade) {
    ForBox(canvas, r.mX, r.mY, r.mX + r.mWidth, r.mY + r.mHeight, [&](int x, int y, float px, float py) {
        const float d = -RoundedRectDistance(px, py, r, radius); // depth inside the edge
        // Limits the work to the rim, and also keeps a depth of zero from reaching the division
        // below.
        if (d <= 0.0f || d >= depth) return;
        const float rim = 1.0f - d / depth;
        // Which side of the diagonal: the upper left catches the light.
        const float side = ((px - r.mX) / r.mWidth + (py - r.mY) / r.mHeight) - 1.0f;
        // The 0.35 keeps some light or shade right up to the diagonal; full strength is reached
        // where side is about 0.22 away from zero.
        if (side < 0.0f) canvas.Add(x, y, {1, 1, 1, 1}, light * rim * std::min(1.0f, -side * 3.0f + 0.35f));
        else canvas.Blend(x, y, {0, 0, 0, 1}, shade * rim * std::min(1.0f, side * 3.0f + 0.35f));
    });
}

void Gloss(Canvas& canvas, const Rect& r, float radius, float strength) {
    // The shine sits in the upper part: on a 100 by 100 rectangle it spans 12 to 88 across and 8
    // to 46 down, fading to nothing at its lower edge.
    const Rect band{r.mX + r.mWidth * 0.12f, r.mY + r.mHeight * 0.08f, r.mWidth * 0.76f, r.mHeight * 0.38f};
    ForBox(canvas, band.mX, band.mY, band.mX + band.mWidth, band.mY + band.mHeight, [&](int x, int y, float px, float py) {
        const float coverage = Coverage(RoundedRectDistance(px, py, band, radius * 0.8f));
        const float fade = 1.0f - Clamp01((py - band.mY) / band.mHeight);
        if (coverage > 0.0f) canvas.Add(x, y, {1, 1, 1, 1}, coverage * fade * strength);
    });
}

// To be drawn before the shape that casts it, since it darkens the area under the shape as well as
// around it.
void Shadow(Canvas& canvas, const Rect& r, float radius, float blur, float dx, float dy, float alpha) {
    const Rect moved{r.mX + dx, r.mY + dy, r.mWidth, r.mHeight};
    ForBox(canvas, moved.mX - blur, moved.mY - blur, moved.mX + moved.mWidth + blur, moved.mY + moved.mHeight + blur,
           [&](int x, int y, float px, float py) {
               const float d = RoundedRectDistance(px, py, moved, radius);
               // Half on the moved outline, full half a blur inside and zero half a blur outside.
               // Squaring it below softens the tail: the outline gets a quarter of alpha. The
               // lower bound of 1 prevents a division by zero.
               const float t = Clamp01(0.5f - d / std::max(blur, 1.0f));
               if (t > 0.0f) canvas.Blend(x, y, {0, 0, 0, 1}, alpha * t * t);
           });
}

void Bolt(Canvas& canvas, float x0, float y0, float x1, float y1, float width, const Colour& colour, uint32_t seed) {
    constexpr int kSteps = 9;
    const float dx = x1 - x0, dy = y1 - y0;
    const float length = std::hypot(dx, dy);
    // The unit normal, along which the bolt swings sideways; a bolt of no length gets none.
    const float nx = length > 0 ? -dy / length : 0, ny = length > 0 ? dx / length : 0;
    float px = x0, py = y0;
    for (int i = 1; i <= kSteps; ++i) {
        const float t = static_cast<float>(i) / kSteps;
        // Up to 11 percent of the length to either side, so at most 11 pixels for a bolt of 100.
        // The last step does not swing, which makes the bolt end exactly on its target.
        const float swing = i == kSteps ? 0.0f : (Unit(HashPoint(i, 0, seed)) - 0.5f) * length * 0.22f;
        const float qx = x0 + dx * t + nx * swing, qy = y0 + dy * t + ny * swing;
        // Three additive passes build each piece: a wide faint halo, the coloured body and a white
        // core at least one pixel wide.
        Line(canvas, px, py, qx, qy, width * 3.0f, WithAlpha(colour, 0.25f), true);
        Line(canvas, px, py, qx, qy, width, colour, true);
        Line(canvas, px, py, qx, qy, std::max(1.0f, width * 0.4f), {1, 1, 1, 1}, true);
        px = qx;
        py = qy;
    }
}

// ---- Lettering ----------------------------------------------------------------------------------

Lettering::Lettering(const std::string& fontPath) {
    // The other methods test mFace for null: without a face Measure gives 0, DigitHeight an
    // estimate, and Draw paints nothing.
    mFace = Zazi::Text::OpenFileFace(fontPath.c_str(), 0);
}

Lettering::~Lettering() { Zazi::Text::CloseFace(static_cast<FT_Face>(mFace)); }

float Lettering::Measure(const std::string& text, float size) {
    if (!mFace) return 0.0f;
    auto* face = static_cast<FT_Face>(mFace);
    // The size belongs to the face and stays set between calls, so each method sets its own before
    // loading glyphs. A width of 0 means the same as the height.
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(std::lround(size)));
    float width = 0.0f;
    // Each byte is taken as one character code from 0 to 255, here and in Draw; multi-byte
    // sequences are not joined.
    for (unsigned char c : text) {
        if (FT_Load_Char(face, c, FT_LOAD_DEFAULT) != 0) continue;
        // FreeType counts advances in 64ths of a pixel, so 640 is 10 pixels. Draw moves its pen by
        // the same sum, so this width matches the drawn text.
        width += static_cast<float>(face->glyph->advance.x) / 64.0f;
    }
    return width;
}

float Lettering::DigitHeight(float size) {
    // Without a face or a zero glyph the height is estimated at 0.7 of the size, so size 20 gives
    // 14.
    if (!mFace) return size * 0.7f;
    auto* face = static_cast<FT_Face>(mFace);
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(std::lround(size)));
    if (FT_Load_Char(face, '0', FT_LOAD_DEFAULT) != 0) return size * 0.7f;
    // The height of the digit's top above the baseline.
    return static_cast<float>(face->glyph->metrics.horiBearingY) / 64.0f;
}

void Lettering::Draw(Canvas& canvas, const std::string& text, float size, float x, float baseline, const Fill& fill,
                     const Colour& outline, float outlineWidth, const Colour& shadow, float shadowOffset) {
    if (!mFace) return;
    auto* face = static_cast<FT_Face>(mFace);
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(std::lround(size)));
    // The text's coverage in a mask of the canvas's size, then shadow, outline and face drawn
    // from it in three passes.
    const int w = static_cast<int>(canvas.Width()), h = static_cast<int>(canvas.Height());
    std::vector<float> mask(static_cast<size_t>(w) * h, 0.0f);
    float pen = x;
    for (unsigned char c : text) {
        // A glyph that cannot be loaded is skipped without moving the pen, just as Measure leaves
        // it out.
        if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot g = face->glyph;
        // The pen keeps its fraction and is rounded per glyph, so the error does not grow along
        // the text.
        const int left = static_cast<int>(std::lround(pen)) + g->bitmap_left;
        // bitmap_top counts upwards from the baseline and the canvas downwards, hence the
        // subtraction: baseline 40 and bitmap_top 15 start at row 25.
        const int top = static_cast<int>(std::lround(baseline)) - g->bitmap_top;
        for (unsigned row = 0; row < g->bitmap.rows; ++row) {
            for (unsigned col = 0; col < g->bitmap.width; ++col) {
                const int px = left + static_cast<int>(col), py = top + static_cast<int>(row);
                if (px < 0 || py < 0 || px >= w || py >= h) continue;
                // Rows are stepped by pitch, because a row in the bitmap may be longer than its
                // visible width.
                const float value = static_cast<float>(g->bitmap.buffer[row * static_cast<unsigned>(g->bitmap.pitch) + col]) / 255.0f;
                float& m = mask[static_cast<size_t>(py) * w + px];
                // Where neighbouring glyphs touch, the stronger coverage counts; adding them would
                // thicken the joint.
                m = std::max(m, value);
            }
        }
        pen += static_cast<float>(g->advance.x) / 64.0f;
    }
    // The outline: the mask dilated by a disc of the outline's width.
    const int reach = static_cast<int>(std::ceil(outlineWidth));
    // Starts as a copy of the mask, so the shadow still has a shape when there is no outline.
    std::vector<float> grown(mask);
    if (reach > 0) {
        for (int y = 0; y < h; ++y) {
            for (int xx = 0; xx < w; ++xx) {
                float best = 0.0f;
                // Stops once full coverage is found, as no further neighbour can raise it. The
                // search grows with the square of the outline's width.
                for (int oy = -reach; oy <= reach && best < 1.0f; ++oy) {
                    for (int ox = -reach; ox <= reach; ++ox) {
                        const int sx = xx + ox, sy = y + oy;
                        if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
                        // Softens the outline's rim: with width 2, a neighbour 1.5 away counts
                        // fully, 2 away by half and 2.5 away not at all.
                        const float fall = Clamp01(outlineWidth + 0.5f - std::hypot(static_cast<float>(ox), static_cast<float>(oy)));
                        best = std::max(best, mask[static_cast<size_t>(sy) * w + sx] * fall);
                    }
                }
                grown[static_cast<size_t>(y) * w + xx] = best;
            }
        }
    }
    const int offset = static_cast<int>(std::lround(shadowOffset));
    // The shadow is cast from the outlined shape and moved right and down by the same offset. It
    // comes first so that outline and face cover it.
    if (shadow.mAlpha > 0.0f) {
        for (int y = 0; y < h; ++y)
            for (int xx = 0; xx < w; ++xx) canvas.Blend(xx + offset, y + offset, shadow, grown[static_cast<size_t>(y) * w + xx]);
    }
    // Painted under the letters as well as around them, so the face has to follow or it would be
    // hidden.
    if (reach > 0) {
        for (int y = 0; y < h; ++y)
            for (int xx = 0; xx < w; ++xx) canvas.Blend(xx, y, outline, grown[static_cast<size_t>(y) * w + xx]);
    }
    for (int y = 0; y < h; ++y) {
        for (int xx = 0; xx < w; ++xx) {
            const float m = mask[static_cast<size_t>(y) * w + xx];
            // The fill receives canvas coordinates, so a gradient runs across the whole text and
            // does not restart at each letter.
            if (m > 0.0f) canvas.Blend(xx, y, fill(static_cast<float>(xx) + 0.5f, static_cast<float>(y) + 0.5f), m);
        }
    }
}

// An absolute path, so the font has to be installed at this place on the machine that draws the
// lettering.
std::string DisplayFontPath() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"; }

} // namespace AssetGen::Paint
