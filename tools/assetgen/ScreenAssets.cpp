/*
 * Draws the pictures of the menus, popups and boot screens in memory and writes them under the
 * asset root as packed textures with their plists, single pictures and one particle definition.
 * WriteScreenSheets is the entry: it packs its own pictures and those of PopupPictures into
 * CommonUI, then calls the other writers in turn. A sheet's writer turns canvases into named
 * pictures, has them packed 512 wide, and writes texture and plist side by side. A sheet without
 * frames counts as a failure and ends its writer before a file is written.
 */
#include "ScreenAssets.h"

#include "BoardArt.h"
#include "FileOutput.h"
#include "Paint.h"
#include "ParticleDefinitionWriter.h"
#include "SpriteSheetWriter.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace AssetGen {

namespace {

// PopupPictures makes two pictures per card counted here. DrawLevelCrown has room for five cards:
// the fifth would carry five pips from x 12 to 68, which with their radius of 4 just reach both
// ends of the band, and a sixth card's pips would stand out beyond it.
constexpr int kLevelCrowns = 3;

// Turns a finished canvas into an entry for BuildSpriteSheet. The name is the full frame name,
// folder prefix and ending included, and travels inside the image.
SheetPicture Picture(const Paint::Canvas& canvas, const std::string& name) {
    SheetPicture picture;
    picture.mImage = canvas.ToImage(name);
    return picture;
}

// One mino of the board's look: a bevelled, glossy square.
void DrawMino(Paint::Canvas& canvas, float x, float y, float size, const Paint::Colour& colour) {
    // Corner, bevel and gloss are fractions of the size, so that a mino keeps its look from small
    // cells to large ones: a size of 36 gives a corner of about 5 and a bevel of 4.3, the tutorial
    // buddy's 100 gives 14 and 12.
    const Paint::Rect cell{x, y, size, size};
    // The gradient runs in canvas coordinates, so it has to start and end at this mino's own
    // edges; with fixed ends the shading would change with the mino's place on the canvas.
    Paint::FillRoundedRect(canvas, cell, size * 0.14f, Paint::VerticalGradient(Paint::Lighter(colour, 0.25f), Paint::Darker(colour, 0.2f), y, y + size));
    Paint::Bevel(canvas, cell, size * 0.14f, size * 0.12f, 0.35f, 0.3f);
    Paint::Gloss(canvas, cell, size * 0.14f, 0.25f);
}

// The crown of a card of the level ladder: a gold band with a point per card and one more, each
// point tipped with a gem, so that a later card wears a richer crown; a card not done yet wears it
// in dim silver with its gems dark.
void DrawLevelCrown(Paint::Canvas& canvas, int card, bool done) {
    namespace Palette = Paint::Palette;
    // Both states share the drawing below and differ in these two metals, in the gems and pips,
    // and in the glow and gloss, which are left out for a card not done.
    const Paint::Colour metal = done ? Palette::kGold : Paint::Mix(Palette::kGrey, Palette::kPanelRim, 0.35f);
    const Paint::Colour deep = done ? Palette::kGoldDeep : Paint::Darker(metal, 0.45f);
    const Paint::Colour gems[] = {Palette::kRed, Palette::kLightBlue, Palette::kGreen, Palette::kPurple, Palette::kPink};
    // The glow comes first, so that the points and the band cover it and only its outer part shows
    // around them.
    if (done) Paint::Glow(canvas, 40, 42, 40, Paint::WithAlpha(Palette::kGold, 0.45f));
    // Cards count from 0, so the first crown has two points and the third has four. The step below
    // divides by points - 1, so card must not be below 0: -1 would give one point and a division
    // by zero.
    const int points = card + 2;
    const float left = 12.0f;
    const float right = 68.0f;
    const float base = 56.0f;
    const float step = (right - left) / static_cast<float>(points - 1);
    for (int i = 0; i < points; ++i) {
        const float cx = left + step * static_cast<float>(i);
        // The middle points stand tallest.
        const float middle = std::abs(static_cast<float>(i) - static_cast<float>(points - 1) / 2.0f) / (static_cast<float>(points - 1) / 2.0f);
        // middle is 0 at the crown's centre and 1 at its outer points, and a smaller tip lies
        // higher. With four points the outer tips are at 22 and the inner ones at about 16.7; with
        // three the middle tip reaches 14; with two both are outer points, at 22.
        const float tip = 14.0f + 8.0f * middle;
        // Half of a point's width at the base: a little over half a step, so that crowded points
        // run into each other, but at most 12. Four points stand 18.7 apart and get 10.3, so
        // neighbours overlap; two points stand 56 apart and are held to 12.
        const float half = std::min(step * 0.55f, 12.0f);
        // A point, drawn row by row as a triangle from its tip to the band.
        for (float y = tip; y < base; y += 1.0f) {
            // Widens from 1 pixel at the tip towards 2 * half + 1 at the band. The added pixel
            // keeps the first row visible, where the rest of the sum is 0.
            const float width = 2.0f * half * (y - tip) / (base - tip) + 1.0f;
            Paint::FillRect(canvas, {cx - width / 2.0f, y, width, 1.0f}, Paint::VerticalGradient(Paint::Lighter(metal, 0.3f), deep, tip, base));
        }
        // The gem colours wrap after five, so they would repeat from a sixth point on, which takes
        // a fifth card.
        Paint::FillDisc(canvas, cx, tip, 4.5f, Paint::Solid(done ? gems[i % 5] : Paint::Darker(Palette::kNightDeep, 0.1f)));
        Paint::StrokeCircle(canvas, cx, tip, 4.5f, 1.5f, Paint::Lighter(metal, 0.2f));
    }
    // The band begins at y 52 while the points run down to 56, so it has to be drawn after them to
    // cover their feet.
    const Paint::Rect band{8, 52, 64, 18};
    Paint::FillRoundedRect(canvas, band, 5, Paint::VerticalGradient(Paint::Lighter(metal, 0.35f), deep, band.mY, band.mY + band.mHeight));
    Paint::Bevel(canvas, band, 5, 4, 0.4f, 0.35f);
    for (int i = 0; i <= card; ++i) {
        // Centres card + 1 pips on x 40, 14 apart: one pip at 40, two at 33 and 47, three at 26,
        // 40 and 54.
        const float cx = 40.0f + (static_cast<float>(i) - static_cast<float>(card) / 2.0f) * 14.0f;
        Paint::FillDisc(canvas, cx, 61, 4, Paint::Solid(done ? Palette::kWhite : Paint::Darker(metal, 0.2f)));
    }
    if (done) Paint::Gloss(canvas, band, 5, 0.3f);
}

// The popups' pictures: reward icons, the item slot and its lock, page dots, the level ladder's
// crowns, and the pieces of the burst and the falling shapes.
std::vector<SheetPicture> PopupPictures() {
    // The pictures go back unpacked, and WriteScreenSheets puts them behind its own in the
    // CommonUI sheet. A picture added here therefore takes room in that sheet, and its name must
    // differ from the names given there.
    std::vector<SheetPicture> pictures;
    Paint::Canvas coin(64, 64);
    // The gradient's ends match the disc: centre 32 and radius 30 span y 2 to 62, so the light end
    // falls on the top edge and the dark one on the bottom. A shape that is moved or resized needs
    // its gradient's ends changed along with it.
    Paint::FillDisc(coin, 32, 32, 30, Paint::VerticalGradient(Paint::Lighter(Paint::Palette::kGold, 0.3f), Paint::Palette::kGoldDeep, 2, 62));
    Paint::StrokeCircle(coin, 32, 32, 22, 4, Paint::Darker(Paint::Palette::kGoldDeep, 0.2f));
    Paint::FillStar(coin, 32, 32, 13, 6, 5, 0, Paint::Solid(Paint::Lighter(Paint::Palette::kGold, 0.5f)));
    pictures.push_back(Picture(coin, "Common/Coin_Medium.png"));
    Paint::Canvas spins(64, 64);
    Paint::FillDisc(spins, 32, 32, 30, Paint::VerticalGradient(Paint::Lighter(Paint::Palette::kPurple, 0.3f), Paint::Darker(Paint::Palette::kPurple, 0.3f), 2, 62));
    Paint::FillStar(spins, 32, 32, 24, 10, 6, 0.1f, Paint::Solid(Paint::Palette::kMagenta));
    Paint::FillDisc(spins, 32, 32, 7, Paint::Solid(Paint::Palette::kWhite));
    pictures.push_back(Picture(spins, "Common/Icon_BonusFervo.png"));
    Paint::Canvas energy(64, 64);
    Paint::FillDisc(energy, 32, 32, 30, Paint::VerticalGradient(Paint::Palette::kNight, Paint::Palette::kNightDeep, 2, 62));
    Paint::Bolt(energy, 38, 6, 26, 58, 7, Paint::Palette::kCyan, 7);
    // The glow is laid over the bolt and the disc here, so it tints both; most other pictures with
    // a glow put it underneath, where it shows only around the shape.
    Paint::Glow(energy, 32, 32, 26, Paint::WithAlpha(Paint::Palette::kCyan, 0.5f));
    pictures.push_back(Picture(energy, "Common/Icon_Energy.png"));
    Paint::Canvas gold(96, 96);
    Paint::FillRoundedRect(gold, {4, 4, 88, 88}, 16, Paint::VerticalGradient(Paint::Lighter(Paint::Palette::kGold, 0.35f), Paint::Palette::kGoldDeep, 4, 92));
    Paint::Bevel(gold, {4, 4, 88, 88}, 16, 8, 0.4f, 0.35f);
    // 30 + 36 + 30 makes up the canvas's 96, so the mino sits in the middle of the tile.
    DrawMino(gold, 30, 30, 36, Paint::Palette::kYellow);
    pictures.push_back(Picture(gold, "Common/BonusFervoItemGoldCover.png"));
    Paint::Canvas slot(110, 110);
    Paint::FillRoundedRect(slot, {3, 3, 104, 104}, 18, Paint::Solid(Paint::WithAlpha(Paint::Palette::kNightDeep, 0.8f)));
    Paint::StrokeRoundedRect(slot, {3, 3, 104, 104}, 18, 4, Paint::Palette::kPanelRim);
    pictures.push_back(Picture(slot, "Common/Item_Slot.png"));
    // The store's bundle: an open gift box with a coin, a spin and a mino of what it holds rising
    // out of it.
    Paint::Canvas bundle(110, 110);
    // Painted from back to front: glow, contents, box, lid, ribbon. The coin ends at 36 + 17 = 53,
    // below the lid's top at 50, so the lid hides its lower edge and the coin seems to rise out of
    // the box. With the box drawn earlier the coin would lie in front of it.
    Paint::Glow(bundle, 55, 40, 44, Paint::WithAlpha(Paint::Palette::kGold, 0.5f));
    Paint::FillDisc(bundle, 34, 36, 17, Paint::VerticalGradient(Paint::Lighter(Paint::Palette::kGold, 0.3f), Paint::Palette::kGoldDeep, 19, 53));
    Paint::FillStar(bundle, 34, 36, 9, 4, 5, 0, Paint::Solid(Paint::Lighter(Paint::Palette::kGold, 0.5f)));
    Paint::FillDisc(bundle, 78, 34, 15, Paint::VerticalGradient(Paint::Lighter(Paint::Palette::kPurple, 0.3f), Paint::Darker(Paint::Palette::kPurple, 0.3f), 19, 49));
    Paint::FillStar(bundle, 78, 34, 12, 5, 6, 0.1f, Paint::Solid(Paint::Palette::kMagenta));
    DrawMino(bundle, 45, 14, 22, Paint::Palette::kLightBlue);
    const Paint::Rect box{14, 56, 82, 48};
    Paint::FillRoundedRect(bundle, box, 8, Paint::VerticalGradient(Paint::Lighter(Paint::Palette::kRed, 0.2f), Paint::Darker(Paint::Palette::kRed, 0.35f), 56, 104));
    Paint::Bevel(bundle, box, 8, 5, 0.35f, 0.3f);
    // The lid runs from x 8 to 102 and the box from 14 to 96, so the lid stands out by 6 on both
    // sides.
    Paint::FillRoundedRect(bundle, {8, 50, 94, 16}, 5, Paint::VerticalGradient(Paint::Lighter(Paint::Palette::kRed, 0.35f), Paint::Darker(Paint::Palette::kRed, 0.15f), 50, 66));
    // Starts at the lid's top and ends at the box's bottom, 56 + 48 = 104. Drawn after both, it
    // crosses them without a break.
    Paint::FillRect(bundle, {49, 50, 12, 54}, Paint::VerticalGradient(Paint::Lighter(Paint::Palette::kGold, 0.3f), Paint::Palette::kGoldDeep, 50, 104));
    Paint::Gloss(bundle, box, 8, 0.25f);
    pictures.push_back(Picture(bundle, "Common/Store_Bundle.png"));
    // One crown per card of the shipped level table's skill stages, done and not done yet.
    for (int card = 0; card < kLevelCrowns; ++card) {
        for (bool done : {true, false}) {
            Paint::Canvas crown(80, 80);
            DrawLevelCrown(crown, card, done);
            // The file names count from 1 and the cards from 0: card 0 gives
            // "Common/LevelProgressionTrophy1_Complete.png" when done and
            // "Common/LevelProgressionTrophy1_Locked.png" when not.
            const std::string name = "Common/LevelProgressionTrophy" + std::to_string(card + 1) + (done ? "_Complete.png" : "_Locked.png");
            pictures.push_back(Picture(crown, name));
        }
    }
    Paint::Canvas lock(64, 72);
    // The shackle is a whole ring whose lower part is hidden by the body, which starts at y 28. In
    // the other order the ring would run across the front of the lock.
    Paint::StrokeCircle(lock, 32, 26, 15, 6, Paint::Palette::kGrey);
    Paint::FillRoundedRect(lock, {10, 28, 44, 40}, 8, Paint::VerticalGradient(Paint::Palette::kGold, Paint::Palette::kGoldDeep, 28, 68));
    Paint::FillDisc(lock, 32, 46, 5, Paint::Solid(Paint::Palette::kInk));
    pictures.push_back(Picture(lock, "Common/Icon_Lock.png"));
    // Both dots have the same canvas, centre and radius, so that one can take the other's place
    // without a shift. The lit dot's glow reaches 13, which still fits the 14 pixels between
    // centre and edge.
    Paint::Canvas dot(28, 28);
    Paint::FillDisc(dot, 14, 14, 11, Paint::Solid(Paint::WithAlpha(Paint::Palette::kWhite, 0.35f)));
    pictures.push_back(Picture(dot, "Common/PageDot.png"));
    Paint::Canvas dotOn(28, 28);
    Paint::FillDisc(dotOn, 14, 14, 11, Paint::Solid(Paint::Palette::kGold));
    Paint::Glow(dotOn, 14, 14, 13, Paint::WithAlpha(Paint::Palette::kGold, 0.6f));
    pictures.push_back(Picture(dotOn, "Common/PageDotOn.png"));
    Paint::Canvas ray(160, 160);
    Paint::Glow(ray, 80, 80, 78, Paint::WithAlpha(Paint::Palette::kGold, 0.8f));
    Paint::FillStar(ray, 80, 80, 76, 18, 8, 0, Paint::Solid(Paint::WithAlpha(Paint::Lighter(Paint::Palette::kGold, 0.5f), 0.9f)));
    pictures.push_back(Picture(ray, "Common/Burst_Rays.png"));
    const Paint::Colour minoColours[] = {Paint::Palette::kLightBlue, Paint::Palette::kPurple, Paint::Palette::kOrange, Paint::Palette::kGreen};
    const char* const minoNames[] = {"Common/Mino_Cyan.png", "Common/Mino_Purple.png", "Common/Mino_Orange.png", "Common/Mino_Green.png"};
    // Colours and names are matched by index, so both arrays and the count in this loop have to
    // change together.
    for (int i = 0; i < 4; ++i) {
        Paint::Canvas mino(40, 40);
        DrawMino(mino, 2, 2, 36, minoColours[i]);
        pictures.push_back(Picture(mino, minoNames[i]));
    }
    // The social prompts' pictures: a stack of coins beside two friends' heads (log in, like),
    // and the game's mark, a tower of four minos in a gold ring (notices, rating).
    Paint::Canvas friendsCoins(160, 112);
    for (int i = 0; i < 3; ++i) {
        // Coins are stacked from the bottom up, at y 88, 74 and 60, so that each one covers the
        // back of the coin below it. An ellipse reaches 12 above and below its centre, so
        // neighbours 14 apart overlap by 10 pixels.
        const float y = 88 - i * 14;
        Paint::FillEllipse(friendsCoins, 44, y, 34, 12, Paint::VerticalGradient(Paint::Lighter(Paint::Palette::kGold, 0.3f), Paint::Palette::kGoldDeep, y - 12, y + 12));
        Paint::FillEllipse(friendsCoins, 44, y - 3, 26, 7, Paint::Solid(Paint::Lighter(Paint::Palette::kGold, 0.45f)));
    }
    const Paint::Colour heads[] = {Paint::Palette::kLightBlue, Paint::Palette::kPink};
    for (int i = 0; i < 2; ++i) {
        // The figures stand at x 100 and 132, but a body is 44 wide, so they overlap and the
        // second one, drawn later, stands in front.
        const float cx = 100 + i * 32;
        Paint::FillEllipse(friendsCoins, cx, 92, 22, 18, Paint::VerticalGradient(Paint::Lighter(heads[i], 0.2f), Paint::Darker(heads[i], 0.35f), 74, 110));
        Paint::FillDisc(friendsCoins, cx, 52, 17, Paint::VerticalGradient(Paint::Lighter(heads[i], 0.35f), Paint::Darker(heads[i], 0.2f), 35, 69));
        Paint::StrokeCircle(friendsCoins, cx, 52, 17, 3, Paint::Palette::kWhite);
    }
    pictures.push_back(Picture(friendsCoins, "Common/facebook_coins.png"));
    Paint::Canvas logo(128, 128);
    Paint::FillDisc(logo, 64, 64, 60, Paint::VerticalGradient(Paint::Palette::kNight, Paint::Palette::kNightDeep, 4, 124));
    Paint::StrokeCircle(logo, 64, 64, 60, 5, Paint::Palette::kGold);
    const Paint::Colour logoColours[] = {Paint::Palette::kPurple, Paint::Palette::kLightBlue, Paint::Palette::kOrange, Paint::Palette::kGreen};
    // Centres of the cells: three in a row and one above the middle. They lie 30 apart and are 28
    // wide, which leaves a seam of 2 pixels; the 14 taken off below is half a cell, as DrawMino
    // wants the top left corner.
    const float logoCells[][2] = {{34, 66}, {64, 66}, {64, 36}, {94, 66}};
    for (int i = 0; i < 4; ++i) DrawMino(logo, logoCells[i][0] - 14, logoCells[i][1] - 14, 28, logoColours[i]);
    pictures.push_back(Picture(logo, "Common/Logo.png"));
    return pictures;
}

// The paged popup's own pictures: a still board and three frames of a piece dropping into a gap.
bool WritePagedInfoSheet(const std::string& root, std::string* messages) {
    std::vector<SheetPicture> pictures;
    // Draws one complete page picture; a negative dropRow leaves the falling piece out. As each
    // picture is drawn afresh by the same code, the still board and the frames differ in nothing
    // but the piece.
    auto board = [](int dropRow) {
        Paint::Canvas canvas(240, 200);
        Paint::FillRoundedRect(canvas, {0, 0, 240, 200}, 14, Paint::VerticalGradient(Paint::Palette::kNight, Paint::Palette::kNightDeep, 0, 200));
        Paint::StrokeRoundedRect(canvas, {0, 0, 240, 200}, 14, 3, Paint::Palette::kPanelRim);
        const Paint::Colour row[] = {Paint::Palette::kRed, Paint::Palette::kYellow, Paint::Palette::kGreen, Paint::Palette::kPurple,
                                     Paint::Palette::kOrange, Paint::Palette::kLightBlue};
        for (int x = 0; x < 8; ++x) {
            // Column 5 stays empty in both rows and forms the gap. The lower row, at y 152, fills
            // the other seven columns; the upper one, at 128, has only columns 0 to 3 and 7.
            if (x == 5) continue;
            DrawMino(canvas, 24 + x * 24.0f, 152, 24, row[x % 6]);
            // The colours are shifted by two places, so that a cell never rests on one of its own
            // colour: column 0 has red below and green above.
            if (x < 4 || x == 7) DrawMino(canvas, 24 + x * 24.0f, 128, 24, row[(x + 2) % 6]);
        }
        if (dropRow >= 0) {
            // Three cells stacked in the gap's column, 32 pixels lower with each frame. Row 0
            // covers y 24 to 96 and row 2 covers 88 to 160, so in the last frame the lowest cell
            // has passed the top of the lower row at 152.
            for (int y = 0; y < 3; ++y) DrawMino(canvas, 24 + 5 * 24.0f, 24.0f + dropRow * 32.0f + y * 24.0f, 24, Paint::Palette::kLightBlue);
        }
        return canvas;
    };
    pictures.push_back(Picture(board(-1), "Scene_PagedInfo/Page_Board.png"));
    // The drop counts from 0 and the file names from 1, so the frame named Page_Drop_1 shows the
    // piece at its highest.
    for (int frame = 0; frame < 3; ++frame) pictures.push_back(Picture(board(frame), "Scene_PagedInfo/Page_Drop_" + std::to_string(frame + 1) + ".png"));
    SheetOptions options;
    // The options go to the packer and to the plist, while the texture is written under a name of
    // its own below. The two names have to stay equal, as the plist and the texture belong
    // together.
    options.mTextureFileName = "Scene_PagedInfo0.png";
    options.mTextureWidth = 512;
    const SpriteSheet sheet = BuildSpriteSheet("Scene_PagedInfo0", pictures, options);
    // No frames is taken as the sign that the pictures do not fit. Returning before the first
    // write leaves the texture and plist of an earlier run as a matching pair. The caller may pass
    // no message string, hence the test before appending.
    if (sheet.mFrames.empty()) {
        if (messages) *messages += "the paged popup's sheet does not fit\n";
        return false;
    }
    const std::string folder = root + "/PaloScenes/Scene_PagedInfo/";
    bool ok = WriteFileIfChanged(folder + "Scene_PagedInfo0.png", WritePng(sheet.mTexture), messages);
    // The write stands to the left of &&, so the plist is written even when the texture failed.
    // With ok on the left, the short circuit would skip this write.
    ok = WriteFileIfChanged(folder + "Scene_PagedInfo0.plist", SpriteSheetPlist(sheet, options), messages) && ok;
    return ok;
}

// The boot screens' pictures (splash, age gate, loading, tutorial overlay): the loading bar and its
// glow, the age slider's track, fill and knob, and the tutorial buddy, a mino with a face.
bool WriteBootSheet(const std::string& root, std::string* messages) {
    std::vector<SheetPicture> pictures;
    Paint::Canvas bar(420, 28);
    Paint::FillRoundedRect(bar, {0, 0, 420, 28}, 14, Paint::VerticalGradient(Paint::Lighter(Paint::Palette::kGreen, 0.45f), Paint::Darker(Paint::Palette::kGreen, 0.2f), 0, 28));
    Paint::Gloss(bar, {0, 0, 420, 28}, 14, 0.35f);
    pictures.push_back(Picture(bar, "Common/Boot_LoadingBarFill.png"));
    Paint::Canvas track(420, 28);
    // The track has the same size and corner as the loading bar above and the slider fill below,
    // 420 by 28 with 14, so either one covers it exactly when laid at the same place.
    Paint::FillRoundedRect(track, {0, 0, 420, 28}, 14, Paint::Solid(Paint::WithAlpha(Paint::Palette::kNightDeep, 0.9f)));
    Paint::StrokeRoundedRect(track, {0, 0, 420, 28}, 14, 3, Paint::Palette::kPanelRim);
    pictures.push_back(Picture(track, "Common/Boot_BarTrack.png"));
    Paint::Canvas fill(420, 28);
    Paint::FillRoundedRect(fill, {0, 0, 420, 28}, 14, Paint::HorizontalGradient(Paint::Palette::kGold, Paint::Palette::kFrenzyOrange, 0, 420));
    Paint::Gloss(fill, {0, 0, 420, 28}, 14, 0.3f);
    pictures.push_back(Picture(fill, "Common/Boot_SliderFill.png"));
    Paint::Canvas glow(48, 48);
    Paint::Glow(glow, 24, 24, 22, Paint::WithAlpha(Paint::Palette::kWhite, 0.8f));
    pictures.push_back(Picture(glow, "Common/Boot_BarGlow.png"));
    Paint::Canvas knob(56, 56);
    Paint::FillDisc(knob, 28, 28, 25, Paint::VerticalGradient(Paint::Lighter(Paint::Palette::kGold, 0.4f), Paint::Palette::kGoldDeep, 3, 53));
    Paint::StrokeCircle(knob, 28, 28, 25, 3, Paint::Palette::kWhite);
    pictures.push_back(Picture(knob, "Common/Boot_SliderKnob.png"));
    Paint::Canvas buddy(120, 120);
    DrawMino(buddy, 10, 10, 100, Paint::Palette::kLightBlue);
    Paint::FillDisc(buddy, 42, 52, 11, Paint::Solid(Paint::Palette::kWhite));
    Paint::FillDisc(buddy, 78, 52, 11, Paint::Solid(Paint::Palette::kWhite));
    // The pupils sit 2 pixels to the right of and below the centres of the whites in both eyes, so
    // that the two eyes look the same way. They have to follow the whites, which would cover them.
    Paint::FillDisc(buddy, 44, 54, 5, Paint::Solid(Paint::Palette::kInk));
    Paint::FillDisc(buddy, 80, 54, 5, Paint::Solid(Paint::Palette::kInk));
    Paint::FillEllipse(buddy, 60, 82, 16, 8, Paint::Solid(Paint::Darker(Paint::Palette::kDarkBlue, 0.2f)));
    pictures.push_back(Picture(buddy, "Common/Boot_Buddy.png"));
    // The tutorial's tap-here hand: a gloved finger pointing down at what to tap.
    Paint::Canvas hand(96, 112);
    Paint::FillRoundedRect(hand, {14, 4, 68, 54}, 20, Paint::VerticalGradient(Paint::Palette::kWhite, Paint::Lighter(Paint::Palette::kGrey, 0.4f), 4, 58));
    Paint::FillRoundedRect(hand, {36, 30, 26, 78}, 13, Paint::VerticalGradient(Paint::Palette::kWhite, Paint::Lighter(Paint::Palette::kGrey, 0.55f), 30, 108));
    // Both shapes are filled before either is outlined. Finger and palm overlap between y 30 and
    // 58, and a finger filled after the palm's outline would wipe out part of it.
    Paint::StrokeRoundedRect(hand, {14, 4, 68, 54}, 20, 3, Paint::Palette::kInk);
    Paint::StrokeRoundedRect(hand, {36, 30, 26, 78}, 13, 3, Paint::Palette::kInk);
    Paint::Line(hand, 30, 16, 30, 36, 3, Paint::Darker(Paint::Palette::kGrey, 0.1f));
    Paint::Line(hand, 66, 16, 66, 36, 3, Paint::Darker(Paint::Palette::kGrey, 0.1f));
    // The glow marks the fingertip: 49 is the finger's middle, 36 + 26 / 2, and 100 lies just
    // above its end at 30 + 78 = 108. A moved finger needs its glow moved too.
    Paint::Glow(hand, 49, 100, 10, Paint::WithAlpha(Paint::Palette::kGold, 0.7f));
    pictures.push_back(Picture(hand, "Common/Ftue_TapHand.png"));
    const Paint::Colour logoColours[] = {Paint::Palette::kRed, Paint::Palette::kYellow, Paint::Palette::kGreen, Paint::Palette::kLightBlue,
                                         Paint::Palette::kPurple, Paint::Palette::kOrange};
    Paint::Canvas logo(288, 96);
    // The minos alternate between y 4 and y 48 to form a zigzag. The last starts at 4 + 5 * 47 =
    // 239 and ends at 283, inside the canvas's 288.
    for (int i = 0; i < 6; ++i) DrawMino(logo, 4 + i * 47.0f, i % 2 == 0 ? 4.0f : 48.0f, 44, logoColours[i]);
    pictures.push_back(Picture(logo, "Common/Boot_Logo.png"));
    SheetOptions options;
    options.mTextureFileName = "BootUI.png";
    options.mTextureWidth = 512;
    const SpriteSheet sheet = BuildSpriteSheet("BootUI", pictures, options);
    // Leaving here also skips the trail at the end of this function, although the trail is no part
    // of the sheet.
    if (sheet.mFrames.empty()) {
        if (messages) *messages += "the boot screens' sheet does not fit\n";
        return false;
    }
    const std::string folder = root + "/PaloScenes/Common/";
    bool ok = WriteFileIfChanged(folder + "BootUI.png", WritePng(sheet.mTexture), messages);
    ok = WriteFileIfChanged(folder + "BootUI.plist", SpriteSheetPlist(sheet, options), messages) && ok;
    // The mascot's glide trail, a texture of its own: a white band fading at both edges.
    Paint::Canvas trail(32, 64);
    for (int y = 0; y < 64; ++y) {
        // Distance from the middle, as 0 at the edge and 1 at the centre. The half pixel measures
        // from the row's middle, which makes the band symmetrical: rows 31 and 32 both get about
        // 0.98, rows 0 and 63 about 0.016.
        const float edge = 1.0f - std::abs((static_cast<float>(y) + 0.5f - 32.0f) / 32.0f);
        // Squaring the value makes the fade softer towards the edges: row 15, at 0.48, is drawn
        // with an alpha of about 0.23.
        Paint::FillRect(trail, {0, static_cast<float>(y), 32, 1}, Paint::Solid(Paint::WithAlpha(Paint::Palette::kWhite, edge * edge)));
    }
    ok = WriteFileIfChanged(root + "/PaloScenes/Ftue_trail.png", WritePng(trail.ToImage("Ftue_trail.png")), messages) && ok;
    return ok;
}

// The finishers' pictures, by the icon names their definitions give ("iconBasePath"): a badge in
// the finisher's own colour with a star of its own number of points, for the end-of-game offer
// and deploy.
struct FinisherIcon {
    // The bare icon name; the writer puts "Common/" before it and ".png" after it to make the
    // frame name.
    const char* mName;
    Paint::Colour mColour;
    // Points of the white star. Colour and points together tell the badges apart, as neither does
    // so alone: green comes with 3 and with 8 points, and 8 points come in green and in gold.
    int mPoints;
};

bool WriteFinisherIconSheet(const std::string& root, std::string* messages) {
    namespace Palette = Paint::Palette;
    const FinisherIcon icons[] = {
        {"finisher_inversion", Palette::kPurple, 4},    {"finisher_minorain", Palette::kLightBlue, 5},
        {"finisher_rewind", Palette::kGreen, 3},        {"finisher_sponsored", Palette::kOrange, 6},
        {"finisher_donira", Palette::kRed, 7},          {"finisher_minotree", Palette::kGreen, 8},
        {"finisher_popcorn", Palette::kYellow, 9},      {"finisher_birthdaycake", Palette::kPink, 6},
        {"finisher_powershower", Palette::kCyan, 5},    {"finisher_supernova", Palette::kGold, 8},
    };
    std::vector<SheetPicture> pictures;
    for (const FinisherIcon& icon : icons) {
        Paint::Canvas canvas(120, 120);
        // The glow reaches 60 from the centre and the disc drawn over it 50, which leaves a halo
        // of 10 pixels up to the canvas's edge.
        Paint::Glow(canvas, 60, 60, 60, Paint::WithAlpha(icon.mColour, 0.6f));
        Paint::FillDisc(canvas, 60, 60, 50, Paint::VerticalGradient(icon.mColour, Paint::Darker(icon.mColour, 0.5f), 10, 110));
        Paint::StrokeCircle(canvas, 60, 60, 50, 4, Palette::kGold);
        Paint::FillStar(canvas, 60, 60, 34, 14, icon.mPoints, 0.0f, Paint::Solid(Palette::kWhite));
        pictures.push_back(Picture(canvas, std::string("Common/") + icon.mName + ".png"));
    }
    SheetOptions options;
    options.mTextureFileName = "FinisherIcons.png";
    options.mTextureWidth = 512;
    const SpriteSheet sheet = BuildSpriteSheet("FinisherIcons", pictures, options);
    if (sheet.mFrames.empty()) {
        if (messages) *messages += "the finishers' sheet does not fit\n";
        return false;
    }
    const std::string folder = root + "/PaloScenes/Common/";
    bool ok = WriteFileIfChanged(folder + "FinisherIcons.png", WritePng(sheet.mTexture), messages);
    ok = WriteFileIfChanged(folder + "FinisherIcons.plist", SpriteSheetPlist(sheet, options), messages) && ok;
    return ok;
}

// The power-ups' pictures for the selection screen's slots and combo, by the icon names their
// definitions give: a rounded tile in a hue of the palette chosen by the name, with a star whose
// points and turn differ from one power-up to the next; the selection arrow of the console and
// the fill of the list's progress bars.
bool WritePowerUpSelectionSheet(const std::string& root, std::string* messages) {
    namespace Palette = Paint::Palette;
    // The place in this list decides the star of a tile, so a name put in the middle or taken out
    // changes the stars of those behind it. A name added at the end leaves the others' stars
    // alone.
    const char* const bases[] = {
        "helper_allleft", "helper_amplifier", "helper_blockade", "helper_bolt", "helper_bomb",
        "helper_boxcleartrevalle", "helper_chargingrams", "helper_chime", "helper_christmas15",
        "helper_colorshatter", "helper_crusher8x8", "helper_donira", "helper_fervoin", "helper_flyingvuxo",
        "helper_frenzy", "helper_frostbite", "helper_goldenmino", "helper_groundswell", "helper_julyfourth",
        "helper_lasers", "helper_linesavingstrevalle", "helper_lucky7", "helper_meteor", "helper_minovortex",
        "helper_motavo", "helper_multiplier", "helper_narrowmatrix", "helper_nuke", "helper_pellin",
        "helper_piecemeal", "helper_quake", "helper_rocket", "helper_time_alt", "helper_trevallevortex",
        "helper_triplei", "helper_wildcard"};
    std::vector<SheetPicture> pictures;
    int index = 0;
    for (const char* base : bases) {
        // The hue comes from the name alone and does not depend on the order of the list.
        const Paint::Colour hue = Palette::ForName(base);
        Paint::Canvas canvas(84, 84);
        Paint::FillRoundedRect(canvas, {4, 4, 76, 76}, 14, Paint::VerticalGradient(Paint::Lighter(hue, 0.3f), Paint::Darker(hue, 0.45f), 4, 80));
        Paint::StrokeRoundedRect(canvas, {4, 4, 76, 76}, 14, 3, Palette::kWhite);
        // The points run from 3 to 8 and the turn through 0, 0.2, 0.4 and 0.6; index 7, for one,
        // gets 4 points and a turn of 0.6. Both cycles meet again after 12 tiles, so index 2 and
        // index 14 have the same star and only their hues can differ.
        Paint::FillStar(canvas, 42, 42, 28, 12, 3 + index % 6, static_cast<float>(index % 4) * 0.2f, Paint::Solid(Palette::kWhite));
        Paint::FillDisc(canvas, 42, 42, 7, Paint::Solid(Paint::Darker(hue, 0.3f)));
        pictures.push_back(Picture(canvas, std::string("Common/") + base + ".png"));
        ++index;
    }
    Paint::Canvas arrow(60, 44);
    for (int row = 0; row < 30; ++row) {
        // A downward triangle, drawn row by row.
        const float half = 26.0f * (1.0f - static_cast<float>(row) / 30.0f);
        // Row 0 is 52 wide, from x 4 to 56, and row 29 is still about 1.7 wide at y 33. Dividing
        // by the 30 rows instead of 29 keeps that last row from shrinking to nothing.
        Paint::FillRect(arrow, {30.0f - half, 4.0f + row, half * 2.0f, 1.0f}, Paint::Solid(Palette::kGold));
    }
    // A bar right below the triangle, whose last row lies at y 33, centred on the same x of 30.
    Paint::FillRect(arrow, {22, 34, 16, 8}, Paint::Solid(Palette::kGoldDeep));
    pictures.push_back(Picture(arrow, "Scene_PowerUpSelection/SelectionArrow.png"));
    // The fill of the progress bars of the goals that unlock a helper.
    Paint::Canvas fill(112, 12);
    Paint::FillRoundedRect(fill, {0, 0, 112, 12}, 5, Paint::VerticalGradient(Paint::Lighter(Palette::kCyan, 0.3f), Paint::Darker(Palette::kCyan, 0.3f), 0, 12));
    pictures.push_back(Picture(fill, "Scene_PowerUpSelection/ProgressFill.png"));
    SheetOptions options;
    options.mTextureFileName = "PowerUpSelectionUI.png";
    options.mTextureWidth = 512;
    const SpriteSheet sheet = BuildSpriteSheet("PowerUpSelectionUI", pictures, options);
    if (sheet.mFrames.empty()) {
        if (messages) *messages += "the power-up selection's sheet does not fit\n";
        return false;
    }
    const std::string folder = root + "/PaloScenes/Scene_PowerUpSelection/";
    bool ok = WriteFileIfChanged(folder + "PowerUpSelectionUI.png", WritePng(sheet.mTexture), messages);
    ok = WriteFileIfChanged(folder + "PowerUpSelectionUI.plist", SpriteSheetPlist(sheet, options), messages) && ok;
    return ok;
}

// The main menu's pictures: the play icon, the gift and the opened reward of the energy button's
// badge, its no-Wi-Fi mark, the trophy, the plus marker of a power-up slot and the events button.
bool WriteCoverFlowSheet(const std::string& root, std::string* messages) {
    std::vector<SheetPicture> pictures;
    Paint::Canvas play(120, 120);
    Paint::Glow(play, 60, 60, 60, Paint::WithAlpha(Paint::Palette::kGreen, 0.55f));
    Paint::FillDisc(play, 60, 60, 48, Paint::VerticalGradient(Paint::Lighter(Paint::Palette::kGreen, 0.35f), Paint::Darker(Paint::Palette::kGreen, 0.3f), 12, 108));
    Paint::StrokeCircle(play, 60, 60, 48, 4, Paint::Palette::kWhite);
    for (int row = 0; row < 52; ++row) {
        // A right-pointing triangle, drawn row by row.
        const float y = 34.0f + row;
        // Grows to 26 at the middle row and shrinks again, so that the triangle's point lies at y
        // 60, the disc's centre. That row is 26 * 1.45 + 1 = 38.7 wide and ends near x 85; the
        // added pixel keeps row 0 from being empty.
        const float half = row < 26 ? row : 52 - row;
        Paint::FillRect(play, {46, y, half * 1.45f + 1.0f, 1.0f}, Paint::Solid(Paint::Palette::kWhite));
    }
    pictures.push_back(Picture(play, "Scene_CoverFlow/PlayIcon.png"));
    Paint::Canvas gift(72, 72);
    Paint::FillRoundedRect(gift, {8, 24, 56, 42}, 6, Paint::VerticalGradient(Paint::Lighter(Paint::Palette::kRed, 0.2f), Paint::Darker(Paint::Palette::kRed, 0.3f), 24, 66));
    Paint::FillRoundedRect(gift, {4, 16, 64, 14}, 4, Paint::Solid(Paint::Lighter(Paint::Palette::kRed, 0.3f)));
    // The ribbon spans lid and box, from y 16 to 66, so it is drawn after both. The two discs of
    // the bow lie 9 to the left and right of its middle at x 36.
    Paint::FillRect(gift, {31, 16, 10, 50}, Paint::Solid(Paint::Palette::kGold));
    Paint::FillDisc(gift, 27, 11, 8, Paint::Solid(Paint::Palette::kGold));
    Paint::FillDisc(gift, 45, 11, 8, Paint::Solid(Paint::Palette::kGold));
    pictures.push_back(Picture(gift, "Scene_CoverFlow/Gift.png"));
    Paint::Canvas reward(72, 72);
    Paint::Glow(reward, 36, 36, 36, Paint::WithAlpha(Paint::Palette::kGold, 0.7f));
    Paint::FillStar(reward, 36, 36, 30, 13, 5, 0, Paint::VerticalGradient(Paint::Lighter(Paint::Palette::kGold, 0.5f), Paint::Palette::kGoldDeep, 6, 66));
    pictures.push_back(Picture(reward, "Scene_CoverFlow/Reward.png"));
    Paint::Canvas wifi(72, 72);
    for (int arc = 0; arc < 3; ++arc) Paint::StrokeCircle(wifi, 36, 56, 12.0f + arc * 12.0f, 5, Paint::WithAlpha(Paint::Palette::kWhite, 0.85f));
    Paint::FillRect(wifi, {0, 56, 72, 16}, Paint::Solid(Paint::WithAlpha(Paint::Palette::kWhite, 0.0f)));
    Paint::Line(wifi, 10, 10, 62, 62, 7, Paint::Palette::kRed);
    pictures.push_back(Picture(wifi, "Scene_CoverFlow/NoWifi.png"));
    Paint::Canvas trophy(64, 64);
    Paint::FillEllipse(trophy, 32, 22, 20, 16, Paint::VerticalGradient(Paint::Lighter(Paint::Palette::kGold, 0.4f), Paint::Palette::kGoldDeep, 6, 38));
    // The stem starts at 36, above the cup's lower edge at 22 + 16 = 38, so that no gap opens
    // between them, and it ends at 50, where the foot begins.
    Paint::FillRect(trophy, {28, 36, 8, 14}, Paint::Solid(Paint::Palette::kGoldDeep));
    Paint::FillRoundedRect(trophy, {16, 50, 32, 10}, 3, Paint::Solid(Paint::Palette::kGold));
    Paint::StrokeCircle(trophy, 12, 20, 7, 3, Paint::Palette::kGold);
    Paint::StrokeCircle(trophy, 52, 20, 7, 3, Paint::Palette::kGold);
    pictures.push_back(Picture(trophy, "Scene_CoverFlow/Trophy.png"));
    Paint::Canvas plus(48, 48);
    Paint::FillDisc(plus, 24, 24, 22, Paint::Solid(Paint::WithAlpha(Paint::Palette::kNightDeep, 0.8f)));
    // Two bars of 8 by 32 cross at 24, 24, the centre of the disc: 20 is 24 less half the width, 8
    // is 24 less half the length.
    Paint::FillRoundedRect(plus, {20, 8, 8, 32}, 3, Paint::Solid(Paint::Palette::kGreen));
    Paint::FillRoundedRect(plus, {8, 20, 32, 8}, 3, Paint::Solid(Paint::Palette::kGreen));
    pictures.push_back(Picture(plus, "Scene_CoverFlow/Plus.png"));
    Paint::Canvas events(120, 96);
    Paint::FillRoundedRect(events, {2, 2, 116, 92}, 16, Paint::VerticalGradient(Paint::Lighter(Paint::Palette::kMagenta, 0.2f), Paint::Darker(Paint::Palette::kPurple, 0.3f), 2, 94));
    Paint::Bevel(events, {2, 2, 116, 92}, 16, 6, 0.35f, 0.3f);
    Paint::FillStar(events, 60, 48, 30, 12, 6, 0, Paint::Solid(Paint::Palette::kGold));
    // The prefix is only a part of the frame name and does not choose a file: this picture is
    // packed into CoverFlowUI with the others, although their names begin differently.
    pictures.push_back(Picture(events, "HolidayTournament_Menu/Button_CoverflowEvents.png"));
    SheetOptions options;
    options.mTextureFileName = "CoverFlowUI.png";
    options.mTextureWidth = 512;
    const SpriteSheet sheet = BuildSpriteSheet("CoverFlowUI", pictures, options);
    if (sheet.mFrames.empty()) {
        if (messages) *messages += "the main menu's sheet does not fit\n";
        return false;
    }
    const std::string folder = root + "/PaloScenes/Scene_CoverFlow/";
    bool ok = WriteFileIfChanged(folder + "CoverFlowUI.png", WritePng(sheet.mTexture), messages);
    ok = WriteFileIfChanged(folder + "CoverFlowUI.plist", SpriteSheetPlist(sheet, options), messages) && ok;
    return ok;
}

// The profile, achievement and inbox screens' pictures ("Scene_CoverFlow/ProfileUI.plist"): the
// achievement's trophy badge, its stars dim and lit, the progress bar's track and fill, and the
// inbox's envelope. The profile pictures the player chooses from are files of their own in
// Static/ ("ProfilePic_<n>.png"), as the catalogue names them: a face on a disc of one colour each.
bool WriteProfileScreensSheet(const std::string& root, std::string* messages) {
    std::vector<SheetPicture> pictures;
    Paint::Canvas badge(96, 96);
    Paint::FillDisc(badge, 48, 48, 44, Paint::VerticalGradient(Paint::Lighter(Paint::Palette::kPurple, 0.25f), Paint::Darker(Paint::Palette::kPurple, 0.35f), 4, 92));
    Paint::StrokeCircle(badge, 48, 48, 44, 4, Paint::Palette::kGold);
    Paint::FillEllipse(badge, 48, 38, 20, 16, Paint::VerticalGradient(Paint::Lighter(Paint::Palette::kGold, 0.4f), Paint::Palette::kGoldDeep, 22, 54));
    Paint::FillRect(badge, {44, 52, 8, 12}, Paint::Solid(Paint::Palette::kGoldDeep));
    Paint::FillRoundedRect(badge, {34, 62, 28, 9}, 3, Paint::Solid(Paint::Palette::kGold));
    pictures.push_back(Picture(badge, "Scene_CoverFlow/Achievement_Badge.png"));
    for (bool lit : {false, true}) {
        Paint::Canvas star(48, 48);
        // The dim star goes through the same drawing as the lit one with a darker colour. Canvas
        // and outline are therefore the same, and one can replace the other without a shift.
        const Paint::Colour colour = lit ? Paint::Palette::kGold : Paint::Darker(Paint::Palette::kPanelRim, 0.4f);
        if (lit) Paint::Glow(star, 24, 24, 24, Paint::WithAlpha(Paint::Palette::kGold, 0.5f));
        Paint::FillStar(star, 24, 25, 21, 9, 5, 0, Paint::VerticalGradient(Paint::Lighter(colour, 0.35f), Paint::Darker(colour, 0.25f), 4, 46));
        pictures.push_back(Picture(star, lit ? "Scene_CoverFlow/Achievement_StarLit.png" : "Scene_CoverFlow/Achievement_StarDim.png"));
    }
    Paint::Canvas track(200, 20);
    Paint::FillRoundedRect(track, {0, 0, 200, 20}, 10, Paint::Solid(Paint::Palette::kNightDeep));
    Paint::StrokeRoundedRect(track, {1, 1, 198, 18}, 9, 2, Paint::Palette::kPanelRim);
    pictures.push_back(Picture(track, "Scene_CoverFlow/ProgressBar_Track.png"));
    // The fill is 4 narrower and 6 lower than the track. Centred on it, the fill leaves 2 pixels
    // of the track at either end and 3 above and below.
    Paint::Canvas fill(196, 14);
    Paint::FillRoundedRect(fill, {0, 0, 196, 14}, 7, Paint::VerticalGradient(Paint::Lighter(Paint::Palette::kCyan, 0.35f), Paint::Darker(Paint::Palette::kCyan, 0.2f), 0, 14));
    pictures.push_back(Picture(fill, "Scene_CoverFlow/ProgressBar_Fill.png"));
    Paint::Canvas envelope(80, 64);
    Paint::FillRoundedRect(envelope, {4, 8, 72, 50}, 6, Paint::VerticalGradient(Paint::Palette::kWhite, Paint::Palette::kIce, 8, 58));
    // The two lines run from the upper corners to 40, 38, where they meet as the point of the
    // flap. The rim is stroked after them, so it lies on top near the corners.
    Paint::Line(envelope, 6, 12, 40, 38, 4, Paint::Palette::kPanelRim);
    Paint::Line(envelope, 74, 12, 40, 38, 4, Paint::Palette::kPanelRim);
    Paint::StrokeRoundedRect(envelope, {4, 8, 72, 50}, 6, 3, Paint::Palette::kGold);
    pictures.push_back(Picture(envelope, "Common/Inbox_Message.png"));
    SheetOptions options;
    options.mTextureFileName = "ProfileUI.png";
    options.mTextureWidth = 512;
    const SpriteSheet sheet = BuildSpriteSheet("ProfileUI", pictures, options);
    // Returning here skips the eight profile pictures below as well, although they are files of
    // their own.
    if (sheet.mFrames.empty()) {
        if (messages) *messages += "the profile screens' sheet does not fit\n";
        return false;
    }
    const std::string folder = root + "/PaloScenes/Scene_CoverFlow/";
    bool ok = WriteFileIfChanged(folder + "ProfileUI.png", WritePng(sheet.mTexture), messages);
    ok = WriteFileIfChanged(folder + "ProfileUI.plist", SpriteSheetPlist(sheet, options), messages) && ok;
    const Paint::Colour discs[] = {Paint::Palette::kRed,    Paint::Palette::kOrange, Paint::Palette::kYellow, Paint::Palette::kGreen,
                                   Paint::Palette::kLightBlue, Paint::Palette::kPurple, Paint::Palette::kPink, Paint::Palette::kCyan};
    for (int i = 0; i < 8; ++i) {
        Paint::Canvas face(104, 104);
        Paint::FillDisc(face, 52, 52, 50, Paint::VerticalGradient(Paint::Lighter(discs[i], 0.3f), Paint::Darker(discs[i], 0.3f), 2, 102));
        // The eyes' radius goes through 7, 8 and 9 and the mouth changes with every face, so the
        // features repeat after six faces. The first and the seventh have the same face and differ
        // in their colour, red and pink.
        Paint::FillDisc(face, 36, 44, 7 + (i % 3), Paint::Solid(Paint::Palette::kInk));
        Paint::FillDisc(face, 68, 44, 7 + (i % 3), Paint::Solid(Paint::Palette::kInk));
        Paint::FillDisc(face, 38, 46, 2.5f, Paint::Solid(Paint::Palette::kWhite));
        Paint::FillDisc(face, 70, 46, 2.5f, Paint::Solid(Paint::Palette::kWhite));
        // The mouth: a smile or an open "o", and every other face with cheeks.
        if (i % 2 == 0) {
            for (int step = 0; step < 12; ++step) {
                // The smile is made of 12 short strokes along the lower part of an ellipse, as y
                // grows downwards. It starts near 33, 68, dips to 76 in the middle and ends near
                // 70, 69. Each stroke begins at the angle where the one before it ended, so the
                // curve has no gaps.
                const float a = 0.35f + step * 0.2f;
                const float b = a + 0.2f;
                Paint::Line(face, 52 - 20 * std::cos(a), 64 + 12 * std::sin(a), 52 - 20 * std::cos(b), 64 + 12 * std::sin(b), 4, Paint::Palette::kInk);
            }
        } else {
            Paint::FillEllipse(face, 52, 72, 9, 11, Paint::Solid(Paint::Palette::kInk));
            Paint::FillDisc(face, 26, 64, 7, Paint::Solid(Paint::WithAlpha(Paint::Palette::kPink, 0.7f)));
            Paint::FillDisc(face, 78, 64, 7, Paint::Solid(Paint::WithAlpha(Paint::Palette::kPink, 0.7f)));
        }
        Paint::StrokeCircle(face, 52, 52, 50, 3, Paint::Palette::kWhite);
        const std::string name = "ProfilePic_" + std::to_string(i + 1) + ".png";
        // ok still holds the result of the sheet, so the function returns true only if the
        // texture, the plist and all eight faces were written.
        ok = WriteFileIfChanged(root + "/Static/" + name, WritePng(face.ToImage(name)), messages) && ok;
    }
    return ok;
}

// A lightning bolt's zigzag, centred on column cx of a 64-pixel icon, scale 1 about 36 pixels
// tall: a filled outline, which stays sharp at the icon's size where a stroked spark blurs.
void LightningBolt(Paint::Canvas& canvas, float cx, float scale, const Paint::Fill& fill) {
    // Corners as offsets from the bolt's centre, x to the right and y downwards, listed in the
    // order in which the outline runs. The polygon joins them in this order, so swapping two of
    // them would make the outline cross itself.
    const std::pair<float, float> shape[] = {{3, -19}, {-10, 3}, {-1, 3}, {-5, 19}, {10, -5}, {1, -5}, {8, -19}};
    std::vector<std::pair<float, float>> corners;
    // The bolt is always centred near row 32, which suits a 64-pixel icon only. With cx 23 and
    // scale 0.75 the corner {3, -19} lands at 24.9, 17.75.
    for (const auto& [x, y] : shape) corners.push_back({cx + (x - 0.5f) * scale, 32 + y * scale});
    Paint::FillPolygon(canvas, corners, fill);
}

// The achievements' icons, one per goal group, as files of their own in Static/
// ("Achievement_<group>.png", as the goal catalogue names them): a medallion of the group's colour
// in a gold rim, with the group's emblem in white.
bool WriteAchievementIcons(const std::string& root, std::string* messages) {
    const Paint::Colour emblem = Paint::Palette::kWhite;
    const Paint::Fill white = Paint::Solid(emblem);
    struct Group {
        const char* name;
        Paint::Colour colour;
        // A plain function pointer, which a lambda converts to only if it captures nothing; the
        // fill and the colour are therefore passed in. Both are the same white: the shapes take a
        // fill, but Line takes a colour, which only the heart needs.
        void (*draw)(Paint::Canvas&, const Paint::Fill&, const Paint::Colour&);
    };
    const Group groups[] = {
        // A T piece of four cells.
        {"games", Paint::Palette::kPurple, [](Paint::Canvas& c, const Paint::Fill& f, const Paint::Colour&) {
             // The pairs hold ints, and an int variable inside a braced Rect of floats would be a
             // narrowing error, hence the casts. Cells of 9 at a spacing of 11 leave seams of 2
             // pixels.
             for (const auto& [x, y] : {std::pair{17, 24}, std::pair{28, 24}, std::pair{39, 24}, std::pair{28, 35}}) Paint::FillRoundedRect(c, {static_cast<float>(x), static_cast<float>(y), 9, 9}, 2, f);
         }},
        // Three cleared lines.
        {"lines", Paint::Palette::kLightBlue, [](Paint::Canvas& c, const Paint::Fill& f, const Paint::Colour&) {
             // The bars start at y 20, 29 and 38 and are 6 high, so the group runs from 20 to 44
             // and is centred on the medallion's 32.
             for (int row = 0; row < 3; ++row) Paint::FillRoundedRect(c, {16, 20.0f + row * 9, 32, 6}, 3, f);
         }},
        // A star for the score.
        {"score", Paint::Palette::kOrange, [](Paint::Canvas& c, const Paint::Fill& f, const Paint::Colour&) { Paint::FillStar(c, 32, 33, 17, 7, 5, 0, f); }},
        // A bolt for a frenzy, two for a frenzy game.
        {"frenzies", Paint::Palette::kMagenta, [](Paint::Canvas& c, const Paint::Fill& f, const Paint::Colour&) { LightningBolt(c, 32, 1.0f, f); }},
        {"frenzygame", Paint::Palette::kFrenzyOrange, [](Paint::Canvas& c, const Paint::Fill& f, const Paint::Colour&) {
             // At three quarters of the size the two bolts fit side by side: the left one ends
             // near x 30.1 and the right one begins near 33.1.
             LightningBolt(c, 23, 0.75f, f);
             LightningBolt(c, 41, 0.75f, f);
         }},
        // A power-up's plus on a gem.
        {"powerups", Paint::Palette::kGreen, [](Paint::Canvas& c, const Paint::Fill& f, const Paint::Colour&) {
             Paint::FillRect(c, {28, 17, 8, 30}, f);
             Paint::FillRect(c, {17, 28, 30, 8}, f);
         }},
        // A heart for the player's own account.
        {"rivori", Paint::Palette::kPink, [](Paint::Canvas& c, const Paint::Fill& f, const Paint::Colour& e) {
             Paint::FillDisc(c, 26, 28, 7, f);
             Paint::FillDisc(c, 38, 28, 7, f);
             // Rows of lines form the heart's lower part, 25 wide at y 31 and 1 wide at y 46,
             // where they meet in the middle at x 32. The lines are 1.5 thick and 1 apart, so that
             // they overlap and leave no stripes.
             for (int row = 0; row < 16; ++row) Paint::Line(c, 19.5f + row * 0.8f, 31.0f + row, 44.5f - row * 0.8f, 31.0f + row, 1.5f, e);
         }},
    };
    bool ok = true;
    for (const Group& group : groups) {
        Paint::Canvas icon(64, 64);
        Paint::FillDisc(icon, 32, 32, 30, Paint::VerticalGradient(Paint::Lighter(group.colour, 0.3f), Paint::Darker(group.colour, 0.35f), 2, 62));
        Paint::StrokeCircle(icon, 32, 32, 29, 3, Paint::Palette::kGold);
        group.draw(icon, white, emblem);
        const std::string name = std::string("Achievement_") + group.name + ".png";
        // A failed icon does not end the loop: the others are still written and the failure stays
        // in ok.
        ok = WriteFileIfChanged(root + "/Static/" + name, WritePng(icon.ToImage(name)), messages) && ok;
    }
    return ok;
}

} // namespace

// The results screen's experience burst: a short puff of cyan sparks out of the experience
// ring, in the ring's colour, carrying its own picture.
static bool WriteResultsParticles(const std::string& root, std::string* messages) {
    Paint::Canvas spark(32, 32);
    // The spark is white, so that the burst's colour comes from the numbers below and can be
    // changed without a new picture.
    Paint::Glow(spark, 16, 16, 16, Paint::WithAlpha(Paint::Palette::kWhite, 0.9f));
    ParticleDefinition burst;
    // An angle of 90 with a variance of 180 reaches from -90 to 270, a full turn, so the sparks
    // leave in all directions.
    burst.Number("maxParticles", 60).Number("duration", 0.35).Number("angle", 90).Number("angleVariance", 180);
    burst.Number("blendFuncSource", 770).Number("blendFuncDestination", 1);
    burst.Number("startColorRed", 0.45).Number("startColorGreen", 0.95).Number("startColorBlue", 1).Number("startColorAlpha", 1);
    // The sparks turn from light cyan to a darker teal while their alpha goes to 0 and their size
    // from about 22 to 4, so they fade out and do not vanish at once.
    burst.Number("finishColorRed", 0.07).Number("finishColorGreen", 0.78).Number("finishColorBlue", 0.79).Number("finishColorAlpha", 0);
    burst.Number("startParticleSize", 22).Number("startParticleSizeVariance", 8).Number("finishParticleSize", 4);
    burst.Number("emitterType", 0).Number("speed", 240).Number("speedVariance", 70).Number("gravityx", 0).Number("gravityy", -120);
    burst.Number("particleLifespan", 0.8).Number("particleLifespanVariance", 0.2);
    // The picture goes into the definition itself, so there is no texture file to write or keep
    // beside it.
    burst.EmbeddedTexture(spark.ToImage("Results_spark"));
    return WriteFileIfChanged(root + "/Palo2dxImages/Scene_WrapScreen/Particle_XPBurst.plist", ParticleDefinitionPlist(burst), messages);
}

bool WriteScreenSheets(const std::string& root, std::string* messages) {
    // The same coin the board's golden minos drop, so that coins look alike wherever they fly.
    SheetPicture coin;
    // The picture comes under the board's name for it. That name is replaced on the next line,
    // before packing, by the one with this sheet's "Common/" prefix.
    coin.mImage = DrawBoardPicture("Coin_Big.png");
    coin.mImage.mName = "Common/Coin_Big.png";
    // The progress ring is white, so that the widget colours it; its track is a dim ring under it.
    Paint::Canvas ring(200, 200);
    Paint::StrokeCircle(ring, 100, 100, 86, 22, Paint::Palette::kWhite);
    SheetPicture ringPicture;
    ringPicture.mImage = ring.ToImage("Common/ProgressRing.png");
    Paint::Canvas track(220, 220);
    Paint::FillDisc(track, 110, 110, 108, Paint::Solid(Paint::WithAlpha(Paint::Palette::kNightDeep, 0.85f)));
    Paint::StrokeCircle(track, 110, 110, 96, 28, Paint::Darker(Paint::Palette::kPurple, 0.55f));
    Paint::StrokeCircle(track, 110, 110, 108, 3, Paint::Palette::kGold);
    SheetPicture trackPicture;
    trackPicture.mImage = track.ToImage("Common/ProgressRingTrack.png");
    // The switches' check box: a dark box with a gold rim, and the tick drawn over it when on.
    Paint::Canvas box(48, 48);
    Paint::FillRoundedRect(box, Paint::Rect{2, 2, 44, 44}, 8, Paint::Solid(Paint::Palette::kNightDeep));
    Paint::StrokeRoundedRect(box, Paint::Rect{2, 2, 44, 44}, 8, 3, Paint::Palette::kGold);
    SheetPicture boxPicture;
    boxPicture.mImage = box.ToImage("Common/CheckBox_Box.png");
    // The tick has the same canvas size as the box, so it falls into place when both pictures are
    // laid on the same spot.
    Paint::Canvas tick(48, 48);
    Paint::Line(tick, 12, 25, 21, 34, 6, Paint::Palette::kGold);
    // Starts at 21, 34, where the first stroke ended, so that the two join into one tick.
    Paint::Line(tick, 21, 34, 37, 14, 6, Paint::Palette::kGold);
    SheetPicture tickPicture;
    tickPicture.mImage = tick.ToImage("Common/CheckBox_Tick.png");
    // The experience that flies into the level purse's ring: a plus on a disc of the ring's teal.
    Paint::Canvas xp(48, 48);
    Paint::FillDisc(xp, 24, 24, 22, Paint::VerticalGradient(Paint::Lighter(Paint::Palette::kCyan, 0.3f), Paint::Darker(Paint::Palette::kCyan, 0.3f), 2, 46));
    Paint::FillRoundedRect(xp, Paint::Rect{20, 10, 8, 28}, 3, Paint::Solid(Paint::Palette::kWhite));
    Paint::FillRoundedRect(xp, Paint::Rect{10, 20, 28, 8}, 3, Paint::Solid(Paint::Palette::kWhite));
    SheetPicture xpPicture;
    xpPicture.mImage = xp.ToImage("Common/Plus_xp.png");
    SheetOptions options;
    options.mTextureFileName = "CommonUI.png";
    options.mTextureWidth = 512;
    std::vector<SheetPicture> pictures = {coin, ringPicture, trackPicture, boxPicture, tickPicture, xpPicture};
    // The list returned by PopupPictures lives until the loop ends and is used by nobody else, so
    // its pictures can be moved out of it without copying their pixels.
    for (SheetPicture& picture : PopupPictures()) pictures.push_back(std::move(picture));
    const SpriteSheet sheet = BuildSpriteSheet("CommonUI", pictures, options);
    // A failure here ends the whole run: none of the writers below is called, so their files stay
    // as they were too. A failure in one of those writers does not stop the ones after it.
    if (sheet.mFrames.empty()) {
        if (messages) *messages += "the screens' sheet does not fit\n";
        return false;
    }
    const std::string folder = root + "/PaloScenes/Common/";
    bool ok = WriteFileIfChanged(folder + "CommonUI.png", WritePng(sheet.mTexture), messages);
    ok = WriteFileIfChanged(folder + "CommonUI.plist", SpriteSheetPlist(sheet, options), messages) && ok;
    // Each call stands to the left of ok, so that it runs whatever failed before it. One run thus
    // tries all the parts, and the result is true only if every one succeeded; the last line keeps
    // to the same order.
    ok = WriteBootSheet(root, messages) && ok;
    ok = WriteFinisherIconSheet(root, messages) && ok;
    ok = WritePowerUpSelectionSheet(root, messages) && ok;
    ok = WriteCoverFlowSheet(root, messages) && ok;
    ok = WriteProfileScreensSheet(root, messages) && ok;
    ok = WriteAchievementIcons(root, messages) && ok;
    ok = WriteResultsParticles(root, messages) && ok;
    return WritePagedInfoSheet(root, messages) && ok;
}

} // namespace AssetGen
