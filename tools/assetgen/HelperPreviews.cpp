/*
 * Paints one small preview picture per helper and finisher and writes it as a PNG. A table pairs
 * each icon name with a mark; WriteHelperPreviews takes the hue from the name, then lays down the
 * background, the board, the effect and the rim in that order. The mark acts twice: Board
 * recolours or leaves out blocks for some marks, and Effect paints over the result. Both work from
 * the same grid constants, so a change to the grid moves the blocks but not the effects placed at
 * fixed pixels.
 */
#include "HelperPreviews.h"

#include "FileOutput.h"
#include "ImageAssets.h"
#include "Paint.h"

#include <cmath>

namespace AssetGen {
namespace {

namespace Palette = Paint::Palette;

// What a helper does, drawn over the board's rows; helpers whose effects look alike share one.
enum class Mark { Beam, Burst, Bolt, Rain, Vortex, Shake, Clock, Sweep, Star, Gold, Ice, Walls, Rise };

// The icon name serves as the picture's file name and also selects its hue, so renaming an entry
// can change its colours too.
struct Preview {
    const char* mIconBase;
    Mark mMark;
};

// The table is the single source for both the files written and the names HelperPreviewNames
// returns, in this order.
constexpr Preview kPreviews[] = {
    {"helper_quake", Mark::Shake},           {"helper_time_alt", Mark::Clock},
    {"helper_allleft", Mark::Sweep},         {"helper_lasers", Mark::Beam},
    {"helper_bomb", Mark::Burst},            {"helper_meteor", Mark::Burst},
    {"helper_blockade", Mark::Walls},        {"helper_lucky7", Mark::Star},
    {"helper_triplei", Mark::Beam},          {"helper_multiplier", Mark::Star},
    {"helper_narrowmatrix", Mark::Walls},    {"helper_crusher8x8", Mark::Burst},
    {"helper_amplifier", Mark::Star},        {"helper_motavo", Mark::Rain},
    {"helper_piecemeal", Mark::Rain},        {"helper_colorshatter", Mark::Burst},
    {"helper_groundswell", Mark::Rise},      {"helper_nuke", Mark::Burst},
    {"helper_frenzy", Mark::Star},           {"helper_donira", Mark::Gold},
    {"helper_fervoin", Mark::Gold},          {"helper_flyingvuxo", Mark::Sweep},
    {"helper_wildcard", Mark::Star},         {"helper_frostbite", Mark::Ice},
    {"helper_linesavingstrevalle", Mark::Beam}, {"helper_chime", Mark::Vortex},
    {"helper_chargingrams", Mark::Sweep},    {"helper_minovortex", Mark::Vortex},
    {"helper_julyfourth", Mark::Burst},      {"helper_boxcleartrevalle", Mark::Burst},
    {"helper_christmas15", Mark::Rain},      {"helper_trevallevortex", Mark::Vortex},
    {"helper_goldenmino", Mark::Gold},       {"helper_pellin", Mark::Vortex},
    {"helper_rocket", Mark::Beam},           {"helper_bolt", Mark::Bolt},
    {"finisher_inversion", Mark::Shake},     {"finisher_minorain", Mark::Rain},
    {"finisher_rewind", Mark::Clock},        {"finisher_sponsored", Mark::Star},
    {"finisher_donira", Mark::Gold},         {"finisher_minotree", Mark::Rise},
    {"finisher_popcorn", Mark::Burst},       {"finisher_birthdaycake", Mark::Star},
    {"finisher_powershower", Mark::Rain},    {"finisher_supernova", Mark::Burst},
};

// The grid is 10 * 18 = 180 pixels wide, which leaves 10 on each side of the 200. Its five rows
// end at 22 + 90 = 112, and the space above is left for effects that come from the top.
constexpr int kWidth = 200;
constexpr int kHeight = 120;
constexpr int kColumns = 10;
constexpr int kRows = 5;
constexpr float kCell = 18.0f;
constexpr float kLeft = 10.0f;
constexpr float kTop = 22.0f;

// The board's bottom rows, as a game leaves them: the top ones sparse, the lower ones nearly full,
// each block in one of the pieces' colours (0 is an empty cell).
constexpr int kStack[kRows][kColumns] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 3, 0, 0, 0, 0, 6, 6, 0},
    {1, 0, 3, 3, 0, 5, 0, 6, 2, 2},
    {1, 4, 4, 3, 5, 5, 7, 7, 2, 0},
    {1, 4, 4, 0, 5, 7, 7, 1, 1, 1},
};

// Takes kinds from 1 up: 1 is yellow, 7 is red and 8 would be yellow again. An empty cell's 0
// would give the index -1, so Board skips it before calling.
Paint::Colour PieceColour(int kind) {
    const Paint::Colour colours[] = {Palette::kYellow, Palette::kLightBlue, Palette::kPurple, Palette::kOrange,
                                     Palette::kDarkBlue, Palette::kGreen, Palette::kRed};
    return colours[(kind - 1) % 7];
}

// Row 0 is the top one. Column 3 of row 2 starts at x = 10 + 54 = 64 and y = 22 + 36 = 58.
Paint::Rect CellBox(int column, int row) {
    return {kLeft + column * kCell, kTop + row * kCell, kCell, kCell};
}

void Block(Paint::Canvas& canvas, int column, int row, const Paint::Colour& colour) {
    const Paint::Rect box = CellBox(column, row);
    // One pixel is taken off each side, so neighbouring blocks stand two pixels apart.
    const Paint::Rect face{box.mX + 1, box.mY + 1, box.mWidth - 2, box.mHeight - 2};
    Paint::FillRoundedRect(canvas, face, 3, Paint::VerticalGradient(Paint::Lighter(colour, 0.3f), Paint::Darker(colour, 0.3f), face.mY, face.mY + face.mHeight));
    Paint::StrokeRoundedRect(canvas, face, 3, 1, Paint::Lighter(colour, 0.5f));
}

void Board(Paint::Canvas& canvas, Mark mark) {
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const Paint::Rect box = CellBox(column, row);
            // The empty cell is painted before any test, so it shows through in gaps and in the
            // crater of a burst.
            Paint::FillRect(canvas, {box.mX + 0.5f, box.mY + 0.5f, box.mWidth - 1, box.mHeight - 1}, Paint::Solid(Paint::WithAlpha(Palette::kPanel, 0.55f)));
            const int kind = kStack[row][column];
            if (kind == 0) continue;
            Paint::Colour colour = PieceColour(kind);
            // Marks that change the blocks themselves recolour them here.
            if (mark == Mark::Gold && row >= 3) colour = Palette::kGold;
            if (mark == Mark::Ice && row >= 2) colour = Palette::kIce;
            // A burst leaves a crater in the columns it strikes.
            if (mark == Mark::Burst && row >= 2 && column >= 3 && column <= 6) continue;
            Block(canvas, column, row, colour);
        }
    }
}

void Arrow(Paint::Canvas& canvas, float x0, float x1, float y, const Paint::Colour& colour) {
    // The head's tip at x1, pointing left, the shaft running right to x0.
    Paint::Line(canvas, x0, y, x1 + 8, y, 5, colour);
    // Twelve one-pixel columns grow from 2 to 24 pixels tall and form the head. The shaft ends 8
    // pixels behind the tip, inside the head, so no gap shows between them.
    for (int step = 0; step < 12; ++step) {
        const float half = 1.0f + step;
        Paint::FillRect(canvas, {x1 + step, y - half, 1.0f, half * 2.0f}, Paint::Solid(colour));
    }
}

void Effect(Paint::Canvas& canvas, Mark mark, const Paint::Colour& hue) {
    // 22 + 63 = 85, the middle of row 3, which is the fourth from the top.
    const float middleY = kTop + 3.5f * kCell;
    switch (mark) {
    case Mark::Beam:
        // The glow goes down first and the white core over it; the core sticks out 4 pixels past
        // the board on both sides.
        Paint::GlowBox(canvas, {kLeft, middleY - 4, kColumns * kCell, 8}, 10, Paint::WithAlpha(hue, 0.8f));
        Paint::Line(canvas, kLeft - 4, middleY, kLeft + kColumns * kCell + 4, middleY, 4, Palette::kWhite, true);
        break;
    case Mark::Burst:
        // x = 100 is the middle of the crater Board leaves: columns 3 to 6 run from 64 to 136.
        Paint::Glow(canvas, 100, middleY, 44, Paint::WithAlpha(hue, 0.9f));
        Paint::FillStar(canvas, 100, middleY, 30, 12, 8, 0.1f, Paint::Solid(Paint::Lighter(hue, 0.5f)));
        Paint::FillStar(canvas, 100, middleY, 14, 6, 8, 0.3f, Paint::Solid(Palette::kWhite));
        break;
    case Mark::Bolt:
        Paint::Glow(canvas, 118, middleY, 26, Paint::WithAlpha(hue, 0.8f));
        // Both bolts end at the same point, the centre of the glow.
        Paint::Bolt(canvas, 70, 4, 118, middleY, 4, Palette::kWhite, 7);
        Paint::Bolt(canvas, 150, 6, 118, middleY, 3, Paint::Lighter(hue, 0.4f), 11);
        break;
    case Mark::Rain:
        for (int drop = 0; drop < 4; ++drop) {
            // Gives the columns 1, 4, 5 and 8. The blocks land in row 0, which is empty in kStack,
            // so they cover nothing.
            const int column = 1 + drop * 2 + drop % 2;
            const Paint::Rect box = CellBox(column, 0);
            Paint::Line(canvas, box.mX + kCell / 2, 2, box.mX + kCell / 2, box.mY - 2, 3, Paint::WithAlpha(hue, 0.6f));
            Block(canvas, column, 0, hue);
        }
        break;
    case Mark::Vortex:
        for (int ring = 0; ring < 4; ++ring) {
            // The rings have radii of 10, 20, 30 and 40 and grow lighter and fainter outwards,
            // from an alpha of 0.9 down to 0.45.
            Paint::StrokeCircle(canvas, 100, middleY - 6, 10.0f + ring * 10.0f, 3, Paint::WithAlpha(Paint::Lighter(hue, 0.2f * ring), 0.9f - 0.15f * ring));
        }
        Paint::FillDisc(canvas, 100, middleY - 6, 6, Paint::Solid(Palette::kWhite));
        break;
    case Mark::Shake:
        for (int wave = 0; wave < 2; ++wave) {
            const float y = kTop + kRows * kCell - 4 - wave * 10;
            // Eighteen steps of 10 pixels span the board's 180. Even steps rise and odd ones fall
            // between the same two heights, so the pieces join into one zigzag.
            for (int step = 0; step < 18; ++step) {
                const float x = kLeft + step * 10.0f;
                Paint::Line(canvas, x, y + (step % 2 ? -5 : 5), x + 10, y + (step % 2 ? 5 : -5), 3, Paint::WithAlpha(Paint::Lighter(hue, 0.4f), 0.9f));
            }
        }
        break;
    case Mark::Clock:
        Paint::Glow(canvas, 100, 52, 34, Paint::WithAlpha(hue, 0.6f));
        // The dark face hides the glow and blocks behind it, so it has to come before the rim and
        // the hands.
        Paint::FillDisc(canvas, 100, 52, 26, Paint::Solid(Palette::kNightDeep));
        Paint::StrokeCircle(canvas, 100, 52, 26, 4, Palette::kCyan);
        Paint::Line(canvas, 100, 52, 100, 34, 4, Palette::kWhite);
        Paint::Line(canvas, 100, 52, 114, 58, 4, Palette::kWhite);
        break;
    case Mark::Sweep:
        Arrow(canvas, 176, 24, middleY - 9, Palette::kWhite);
        Arrow(canvas, 176, 24, middleY + 13, Paint::Lighter(hue, 0.4f));
        break;
    case Mark::Star:
        // Only the glow takes the helper's hue; the star itself is gold for all of them.
        Paint::Glow(canvas, 100, 50, 40, Paint::WithAlpha(hue, 0.8f));
        Paint::FillStar(canvas, 100, 50, 30, 13, 5, 0, Paint::VerticalGradient(Paint::Lighter(Palette::kGold, 0.5f), Palette::kGoldDeep, 20, 80));
        break;
    case Mark::Gold:
        // Centred at y = 94, the line between the two bottom rows, which are the ones Board turns
        // gold. The hue is not used for this mark.
        Paint::Glow(canvas, 100, kTop + 4 * kCell, 60, Paint::WithAlpha(Palette::kGold, 0.5f));
        Paint::FillStar(canvas, 40, 30, 12, 5, 4, 0, Paint::Solid(Palette::kWhite));
        Paint::FillStar(canvas, 160, 36, 9, 4, 4, 0.2f, Paint::Solid(Palette::kWhite));
        break;
    case Mark::Ice:
        // Covers rows 2 to 4, the same rows Board paints in ice; change both together.
        Paint::GlowBox(canvas, {kLeft, kTop + 2 * kCell, kColumns * kCell, 3 * kCell}, 6, Paint::WithAlpha(Palette::kIce, 0.4f));
        Paint::FillStar(canvas, 100, 34, 14, 4, 6, 0, Paint::Solid(Palette::kWhite));
        break;
    case Mark::Walls:
        // The walls start at x = 12 and x = 182 and are 6 wide, so each stands 2 pixels inside its
        // edge of the board.
        for (const float x : {kLeft + 2, kLeft + kColumns * kCell - 8}) {
            Paint::FillRoundedRect(canvas, {x, kTop - 6, 6, kRows * kCell + 6}, 3, Paint::VerticalGradient(Paint::Lighter(hue, 0.4f), Paint::Darker(hue, 0.3f), kTop, kTop + kRows * kCell));
        }
        break;
    case Mark::Rise:
        for (int column = 0; column < kColumns; column += 3) {
            // Columns 0, 3, 6 and 9 give x = 28, 82, 136 and 190, the right edges of those cells.
            const float x = kLeft + column * kCell + kCell;
            Paint::Line(canvas, x, kTop + kRows * kCell - 4, x, 14, 4, Paint::WithAlpha(Paint::Lighter(hue, 0.4f), 0.9f));
            Paint::FillStar(canvas, x, 12, 7, 3, 3, -0.25f, Paint::Solid(Palette::kWhite));
        }
        break;
    }
}

} // namespace

// The path is relative to the image folder; WriteHelperPreviews puts the root and "Palo2dxImages"
// in front of it.
std::string HelperPreviewPath(const std::string& iconBase) {
    return "HelperPreviews/" + iconBase + ".png";
}

std::vector<std::string> HelperPreviewNames() {
    std::vector<std::string> names;
    for (const Preview& preview : kPreviews) names.emplace_back(preview.mIconBase);
    return names;
}

bool WriteHelperPreviews(const std::string& root, std::string* messages) {
    bool ok = true;
    for (const Preview& preview : kPreviews) {
        // Each helper's own hue, the one its icon is drawn in.
        const Paint::Colour hue = Palette::ForName(preview.mIconBase);
        Paint::Canvas canvas(kWidth, kHeight);
        Paint::FillRoundedRect(canvas, {1, 1, kWidth - 2.0f, kHeight - 2.0f}, 12, Paint::VerticalGradient(Palette::kNight, Palette::kNightDeep, 0, kHeight));
        Board(canvas, preview.mMark);
        Effect(canvas, preview.mMark, hue);
        // The rim comes last so that no effect paints over it.
        Paint::StrokeRoundedRect(canvas, {1, 1, kWidth - 2.0f, kHeight - 2.0f}, 12, 2, Palette::kPanelRim);
        // The write stands before "&& ok", so one failed picture does not keep the others from
        // being written.
        ok = WriteFileIfChanged(root + "/Palo2dxImages/" + HelperPreviewPath(preview.mIconBase),
                                WritePng(canvas.ToImage(preview.mIconBase)), messages) && ok;
    }
    return ok;
}

} // namespace AssetGen
