/*
 * Draws the power-up pictures pixel by pixel from formulas, with no input files and no random
 * numbers, so the same arguments give the same pixels. Each helper makes an image of the requested
 * size, computes coverage and colour from the pixel's position, and packs them with ArtArgb. The
 * two public functions at the end choose names, sizes and tints: one returns pictures tagged with
 * a layer number, the other plain pictures. Colours are not multiplied by alpha, so faded edges
 * keep their full tint.
 */
#include "PowerUpViewArt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace AssetGen {

namespace {

// Clamping here lets the callers add highlights without checking for overflow: a red of 1.0 plus
// 0.3 still gives 255 and cannot spill into the alpha byte. The added 0.5 rounds to nearest, so
// 0.5 becomes 128.
uint32_t ArtArgb(double a, double r, double g, double b) {
    auto channel = [](double v) { return static_cast<uint32_t>(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5); };
    return (channel(a) << 24) | (channel(r) << 16) | (channel(g) << 8) | channel(b);
}

// A bar lit along its middle: bright core, soft edges above and below, rounded ends.
Image DrawArtBar(const std::string& name, uint32_t width, uint32_t height, double r, double g, double b) {
    Image image = MakeImage(name, width, height, 0);
    for (uint32_t y = 0; y < height; ++y) {
        // Distance from the middle row, 0 at the centre and near 1 at the top and bottom. Sampling
        // at pixel centres keeps both halves equal: in a bar 16 high, rows 0 and 15 both give
        // 0.9375.
        const double v = std::fabs((y + 0.5) / height * 2.0 - 1.0);
        for (uint32_t x = 0; x < width; ++x) {
            // Distance to the nearer end in units of half the height, so the ends fade over 8
            // pixels in a bar 16 high, whatever its width.
            const double u = std::min(x + 0.5, width - x - 0.5) / (height * 0.5);
            const double edge = std::clamp(u, 0.0, 1.0);
            const double alpha = (1.0 - v * v) * edge;
            const double shine = 1.0 - v * 0.6;
            image.At(x, y) = ArtArgb(alpha, r * shine + (1.0 - v) * 0.3, g * shine + (1.0 - v) * 0.3, b * shine);
        }
    }
    return image;
}

// A star-shaped burst: eight rays over a round glow, white-hot in the middle.
Image DrawArtBurst(const std::string& name, uint32_t size, double r, double g, double b) {
    Image image = MakeImage(name, size, size, 0);
    const double c = size * 0.5;
    for (uint32_t y = 0; y < size; ++y) {
        for (uint32_t x = 0; x < size; ++x) {
            const double dx = x + 0.5 - c;
            const double dy = y + 0.5 - c;
            const double d = std::sqrt(dx * dx + dy * dy) / c;
            const double angle = std::atan2(dy, dx);
            // The absolute cosine of four times the angle peaks eight times per turn, and the
            // sixth power narrows those peaks into rays. The result is the burst's reach in that
            // direction, from 0.55 between rays to 1.0 along them.
            const double rays = 0.55 + 0.45 * std::pow(std::fabs(std::cos(angle * 4.0)), 6.0);
            // Opacity drops from full to none over the last quarter radius before that reach:
            // between rays it is solid up to 0.3 and gone at 0.55. The corners lie beyond 1.0 and
            // stay transparent.
            const double alpha = std::clamp((rays - d) / 0.25, 0.0, 1.0);
            const double heat = std::clamp(1.0 - d * 1.6, 0.0, 1.0);
            image.At(x, y) = ArtArgb(alpha, r + heat, g + heat, b + heat);
        }
    }
    return image;
}

// A falling streak: transparent at the top, solid at the bottom where it meets its mino.
Image DrawArtTail(const std::string& name, uint32_t width, uint32_t height, double r, double g, double b) {
    Image image = MakeImage(name, width, height, 0);
    for (uint32_t y = 0; y < height; ++y) {
        const double t = (y + 0.5) / height;
        for (uint32_t x = 0; x < width; ++x) {
            const double u = std::fabs((x + 0.5) / width * 2.0 - 1.0);
            // Squaring t keeps the upper part faint: halfway down, the centre has only a quarter
            // of full opacity. The sides keep at least 30 percent of the centre's alpha, so the
            // streak has no hard gap next to its edge.
            const double alpha = t * t * (1.0 - u * u * 0.7);
            image.At(x, y) = ArtArgb(alpha, r + (1.0 - u) * 0.3, g + (1.0 - u) * 0.3, b);
        }
    }
    return image;
}

// One frame of the chime's winged comet: a glowing head with a wavy tail behind it, the wave
// shifted by the frame so that four frames beat its wings.
Image DrawArtComet(const std::string& name, uint32_t width, uint32_t height, int frame) {
    Image image = MakeImage(name, width, height, 0);
    const double headX = width * 0.8;
    const double midY = height * 0.5;
    // A quarter turn per frame, so four consecutive frames close the loop and frame 4 leads back
    // into frame 1.
    const double phase = frame * 1.5707963;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const double px = x + 0.5;
            const double py = y + 0.5;
            const double hx = (px - headX) / (height * 0.3);
            const double hy = (py - midY) / (height * 0.3);
            // Solid out to 0.2 units from the centre and gone at 1.2. At a height of 64 a unit is
            // 19.2 pixels, so the glow ends about 23 pixels out and still fits to the right of the
            // head in a picture 128 wide.
            const double head = std::clamp(1.2 - std::sqrt(hx * hx + hy * hy), 0.0, 1.0);
            double tail = 0.0;
            if (px < headX) {
                const double along = (headX - px) / headX;
                // Multiplying by along pins the tail to the head and lets it swing wider towards
                // its tip. Subtracting the phase makes the wave run away from the head from frame
                // to frame.
                const double wave = std::sin(along * 9.0 - phase) * height * 0.18 * along;
                // The extra pixel keeps the divisor below at one or more where the tail tapers
                // out.
                const double halfWidth = height * 0.22 * (1.0 - along) + 1.0;
                const double off = std::fabs(py - midY - wave) / halfWidth;
                tail = std::clamp(1.0 - off, 0.0, 1.0) * (1.0 - along);
            }
            // Wings: two lobes above and below the head that open and close with the frame.
            const double open = 0.5 + 0.5 * std::sin(phase);
            // The absolute value in wy mirrors one lobe into two. Frames 1 to 4 give open as 1,
            // 0.5, 0 and 0.5, which moves the lobe centres between 0.30 and 0.12 of the height
            // from the middle line.
            const double wx = (px - headX + height * 0.35) / (height * 0.45);
            const double wy = (std::fabs(py - midY) - height * (0.12 + 0.18 * open)) / (height * 0.16);
            const double wing = std::clamp(1.0 - std::sqrt(wx * wx + wy * wy), 0.0, 1.0) * 0.8;
            // The strongest part wins instead of the sum, so overlaps of head, tail and wings show
            // no brighter seams.
            const double alpha = std::max({head, tail, wing});
            image.At(x, y) = ArtArgb(alpha, 1.0, 0.75 + head * 0.25, 0.25 + head * 0.7 + wing * 0.3);
        }
    }
    return image;
}

// A heavy plated block: riveted corners, a darker frame and diagonal hatching.
Image DrawArtPlate(const std::string& name, uint32_t size, double r, double g, double b) {
    Image image = MakeImage(name, size, size, 0);
    for (uint32_t y = 0; y < size; ++y) {
        for (uint32_t x = 0; x < size; ++x) {
            // Distance to the nearest side; at size 64 the frame is the outer 6 pixels. Inside it,
            // diagonal bands 4 steps wide in x + y alternate between two shades.
            const uint32_t edge = std::min({x, y, size - 1 - x, size - 1 - y});
            double shade = edge < size / 10 ? 0.55 : ((x + y) / 4 % 2 == 0 ? 0.95 : 0.85);
            // Folding x and y onto the nearest corner makes one circle test draw all four rivets.
            // At size 64 they sit about 11.5 pixels in, with a radius of about 4.
            const double rx = std::min(x, size - 1 - x) - size * 0.18;
            const double ry = std::min(y, size - 1 - y) - size * 0.18;
            if (rx * rx + ry * ry < size * size * 0.004) shade = 1.2;
            image.At(x, y) = ArtArgb(1.0, r * shade, g * shade, b * shade);
        }
    }
    return image;
}

// The crane's beam and its clasp: a girder with cross braces; a hook-shaped clamp.
Image DrawArtGirder(const std::string& name, uint32_t width, uint32_t height) {
    Image image = MakeImage(name, width, height, 0);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const bool rail = y < height / 5 || y >= height - height / 5;
            // Square cells let the diagonals run from corner to corner. At 256 by 24 there are ten
            // whole cells, and the last one is cut off after 16 pixels.
            const uint32_t cell = height;
            const uint32_t local = x % cell;
            const bool brace = local == y || local == height - 1 - y || local + 1 == y || local == y + 1;
            if (rail || brace) image.At(x, y) = ArtArgb(1.0, 0.95, 0.72, 0.12);
        }
    }
    return image;
}

// A full-height arm in the middle third, joined to a jaw across the bottom quarter. The jaw starts
// a sixth of the way in and runs to the right edge, which gives the lopsided hook shape.
Image DrawArtClasp(const std::string& name, uint32_t width, uint32_t height) {
    Image image = MakeImage(name, width, height, 0);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const bool arm = x >= width / 3 && x < width * 2 / 3;
            const bool jaw = y >= height * 3 / 4 && x >= width / 6;
            if (arm || jaw) image.At(x, y) = ArtArgb(1.0, 0.55, 0.58, 0.62);
        }
    }
    return image;
}

// Sparks: a few bright streaks fanning out from the left edge, one frame of four.
Image DrawArtSparks(const std::string& name, uint32_t size, int frame) {
    Image image = MakeImage(name, size, size, 0);
    for (int ray = 0; ray < 5; ++ray) {
        const double angle = -0.9 + ray * 0.45 + frame * 0.11;
        // Lengths step through 0.5 to 0.8 of the size, and adding the frame passes them from ray
        // to ray so the sparks flicker.
        const double length = size * (0.5 + 0.1 * ((ray + frame) % 4));
        // Half-pixel steps leave no gaps in a streak at any angle. Pixels are overwritten, not
        // blended, so where rays meet near the start the later ray wins.
        for (double t = 0.0; t < length; t += 0.5) {
            const int x = static_cast<int>(t * std::cos(angle));
            const int y = static_cast<int>(size * 0.5 + t * std::sin(angle));
            // Needed because steep, long rays leave the picture: in frame 4 the fourth ray would
            // end below the bottom row.
            if (x < 0 || y < 0 || x >= static_cast<int>(size) || y >= static_cast<int>(size)) continue;
            const double fade = 1.0 - t / length;
            image.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) = ArtArgb(fade, 1.0, 0.85, 0.3 + fade * 0.5);
        }
    }
    return image;
}

} // namespace

std::vector<LayerImage> DrawPowerUpViewAtlasArt() {
    std::vector<LayerImage> art;
    // The amplifier's bars (layer 15).
    art.push_back({15, DrawArtBar("Amplifier_Gold.tga", 128, 16, 1.0, 0.78, 0.2)});
    // The bomb's and amplifier's bursts (layer 40).
    art.push_back({40, DrawArtBurst("Bomb_Explosion_Begining.tga", 96, 1.0, 0.55, 0.1)});
    // The shape depends only on the size, so this grey burst has the same outline as the orange
    // one and differs in tint alone.
    art.push_back({40, DrawArtBurst("Bomb_Explosion_Begining_Gray.tga", 96, 0.75, 0.75, 0.78)});
    // The blockade's tails (layer 42).
    art.push_back({42, DrawArtTail("Blockade_Tail.tga", 16, 64, 0.55, 0.85, 1.0)});
    // The crusher's sparks (layer 44), one picture per frame.
    char name[32];
    for (int frame = 1; frame <= 4; ++frame) {
        std::snprintf(name, sizeof(name), "Sparks_Frame%02d.tga", frame);
        art.push_back({44, DrawArtSparks(name, 48, frame)});
    }
    return art;
}

// Frames count from 1 in both the file names and the drawing, so the first comet picture already
// has its wings fully open.
std::vector<Image> DrawPowerUpViewStaticArt() {
    std::vector<Image> art;
    char name[32];
    for (int frame = 1; frame <= 4; ++frame) {
        std::snprintf(name, sizeof(name), "dragon_trail_anim_0%d.png", frame);
        art.push_back(DrawArtComet(name, 128, 64, frame));
    }
    art.push_back(DrawArtPlate("MinoCrusherFull2.png", 64, 0.55, 0.6, 0.68));
    art.push_back(DrawArtGirder("dropcrane.png", 256, 24));
    art.push_back(DrawArtClasp("dropcrane_clasp.png", 32, 48));
    return art;
}

} // namespace AssetGen
