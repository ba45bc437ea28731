/*
 * Draws the bonus board's interface pictures in code and packs them into one sprite sheet, written
 * as a PNG texture and a plist. Small helpers each paint one canvas from scratch in fixed pixel
 * coordinates. BonusPictures turns the canvases into named sheet pictures, and
 * WriteBonusBoardSheet passes that list to the packer and saves both results. The helpers share no
 * state beyond the palette, so they can run in any order, but inside a helper the order of calls
 * matters because later shapes paint over earlier ones.
 */
#include "BonusBoardSheet.h"

#include "FileOutput.h"
#include "Paint.h"
#include "SpriteSheetWriter.h"

#include <string>
#include <vector>

namespace AssetGen {

namespace {

using Paint::Palette::kGold;
using Paint::Palette::kGoldDeep;
using Paint::Palette::kPurple;
using Paint::Palette::kWhite;

// The premium look is gold over a warm dusk; the normal look purple over the night.
Paint::Colour BoardColour(bool premium) { return premium ? kGold : kPurple; }

// The scene folder is put in front of each name here, so callers pass only the bare file name:
// "BF_Ticket.png" is stored as "Scene_BonusFervo/BF_Ticket.png", extension included. Changing the
// prefix renames every picture of the sheet at once.
SheetPicture BonusPicture(const Paint::Canvas& canvas, const std::string& name) {
    SheetPicture picture;
    picture.mImage = canvas.ToImage("Scene_BonusFervo/" + name);
    return picture;
}

// A bar of the board's frame: a bevelled, glossy strip in the look's colour with gold studs.
Paint::Canvas BoardBar(bool premium, bool top) {
    Paint::Canvas canvas(300, 24);
    const Paint::Colour colour = BoardColour(premium);
    const Paint::Rect bar{2, 2, 296, 20};
    // The gradient's last two numbers are the bar's own top and bottom, 2 and 2 + 20 = 22, and
    // must move with the rectangle. The top bar starts lighter (0.35 against 0.1), while both end
    // in the same dark shade.
    Paint::FillRoundedRect(canvas, bar, 9, Paint::VerticalGradient(Paint::Lighter(colour, top ? 0.35f : 0.1f), Paint::Darker(colour, 0.35f), 2, 22));
    Paint::Bevel(canvas, bar, 9, 3, 0.45f, 0.35f);
    // Studs sit at x = 30, 90, 150, 210 and 270, symmetric in the 300 pixel width. The premium bar
    // is itself gold, so its studs are white to stay visible. They come before the gloss so that
    // the shine also runs over them.
    for (int stud = 0; stud < 5; ++stud) Paint::FillDisc(canvas, 30 + stud * 60, 12, 3.5f, Paint::Solid(premium ? kWhite : kGold));
    Paint::Gloss(canvas, bar, 9, 0.3f);
    return canvas;
}

// The board's middle: a deep panel with a soft glow and a rim in the look's colour.
Paint::Canvas BoardMiddle(bool premium) {
    Paint::Canvas canvas(150, 150);
    const Paint::Colour colour = BoardColour(premium);
    const Paint::Rect plate{2, 2, 146, 146};
    Paint::FillRoundedRect(canvas, plate, 14, Paint::VerticalGradient(Paint::Darker(colour, 0.45f), Paint::Darker(colour, 0.75f), 2, 148));
    // The glow reaches from 5 to 145, inside the plate's 2 to 148, so it does not spill past the
    // panel. The rim follows it and stays crisp on top.
    Paint::Glow(canvas, 75, 75, 70, Paint::WithAlpha(Paint::Lighter(colour, 0.3f), 0.45f));
    Paint::StrokeRoundedRect(canvas, plate, 14, 4, Paint::Lighter(colour, 0.4f));
    return canvas;
}

// A square's background: a bevelled tile.
Paint::Canvas ItemBackground(const Paint::Colour& colour) {
    Paint::Canvas canvas(48, 48);
    const Paint::Rect tile{2, 2, 44, 44};
    Paint::FillRoundedRect(canvas, tile, 8, Paint::VerticalGradient(Paint::Lighter(colour, 0.25f), Paint::Darker(colour, 0.3f), 2, 46));
    Paint::Bevel(canvas, tile, 8, 3, 0.4f, 0.35f);
    Paint::Gloss(canvas, tile, 8, 0.2f);
    return canvas;
}

// An empty rounded frame with a halo, its middle left for the square behind it. The outline's box
// is size - 8 wide: size 56 gives 48, the full width of an ItemBackground picture, and size 52
// gives 44, the width of the tile inside it.
Paint::Canvas Ring(const Paint::Colour& colour, int size, float width) {
    Paint::Canvas canvas(size, size);
    // The float literals matter: an int computed at run time inside the braces would be a
    // narrowing conversion to the rectangle's float fields, which does not compile.
    Paint::GlowBox(canvas, {6, 6, size - 12.0f, size - 12.0f}, 6, Paint::WithAlpha(colour, 0.6f));
    Paint::StrokeRoundedRect(canvas, {4, 4, size - 8.0f, size - 8.0f}, 9, width, colour);
    return canvas;
}

// The normal look takes green here instead of the purple of BoardColour, so the tag stands out
// from the board it lies on.
Paint::Canvas Tag(bool premium) {
    Paint::Canvas canvas(44, 24);
    const Paint::Colour colour = premium ? kGold : Paint::Palette::kGreen;
    Paint::FillRoundedRect(canvas, {1, 1, 42, 22}, 8, Paint::VerticalGradient(Paint::Lighter(colour, 0.3f), Paint::Darker(colour, 0.3f), 1, 23));
    // An upward arrow: the square was upgraded.
    Paint::FillStar(canvas, 22, 11, 8, 8, 3, 0.25f, Paint::Solid(kWhite));
    return canvas;
}

// Three overlapping coins climbing to the right, with centres (22, 40), (32, 31) and (42, 22).
// Each is finished before the next, so the upper right coin lies in front.
Paint::Canvas Coins() {
    Paint::Canvas canvas(64, 64);
    for (int i = 0; i < 3; ++i) {
        const float x = 22 + i * 10.0f;
        const float y = 40 - i * 9.0f;
        // The gradient's ends follow the coin's own y, which gives all three the same shading
        // whatever their height.
        Paint::FillDisc(canvas, x, y, 16, Paint::VerticalGradient(Paint::Lighter(kGold, 0.4f), kGoldDeep, y - 16, y + 16));
        Paint::StrokeCircle(canvas, x, y, 16, 2, kGoldDeep);
        Paint::FillStar(canvas, x, y, 7, 3, 5, 0, Paint::Solid(Paint::Lighter(kGold, 0.6f)));
    }
    return canvas;
}

Paint::Canvas Ticket(int size) {
    Paint::Canvas canvas(size, size);
    // The shape is laid out on a 48 pixel grid and scaled from there. At size 64 the factor is
    // 4/3, so the body starts at y = 16 and is 32 high, still centred in the picture.
    const float s = size / 48.0f;
    const Paint::Rect body{4 * s, 12 * s, 40 * s, 24 * s};
    Paint::FillRoundedRect(canvas, body, 5 * s, Paint::VerticalGradient(Paint::Lighter(Paint::Palette::kPink, 0.2f), Paint::Darker(Paint::Palette::kMagenta, 0.2f), body.mY, body.mY + body.mHeight));
    Paint::FillDisc(canvas, 4 * s, 24 * s, 5 * s, Paint::Solid({0, 0, 0, 0}));
    Paint::FillStar(canvas, 24 * s, 24 * s, 8 * s, 3.5f * s, 5, 0, Paint::Solid(kWhite));
    return canvas;
}

Paint::Canvas Clock() {
    Paint::Canvas canvas(64, 64);
    Paint::FillDisc(canvas, 32, 32, 26, Paint::VerticalGradient(Paint::Lighter(Paint::Palette::kCyan, 0.4f), Paint::Darker(Paint::Palette::kCyan, 0.3f), 6, 58));
    // The smaller pale disc covers the middle of the first one and leaves a coloured rim 6 pixels
    // wide.
    Paint::FillDisc(canvas, 32, 32, 20, Paint::Solid(Paint::Palette::kIce));
    Paint::Line(canvas, 32, 32, 32, 18, 4, Paint::Palette::kInk);
    Paint::Line(canvas, 32, 32, 42, 36, 4, Paint::Palette::kInk);
    return canvas;
}

Paint::Canvas Bolt() {
    Paint::Canvas canvas(64, 64);
    Paint::FillRoundedRect(canvas, {8, 8, 48, 48}, 12, Paint::VerticalGradient(Paint::Lighter(Paint::Palette::kOrange, 0.3f), Paint::Palette::kDarkOrange, 8, 56));
    // The Paint:: qualifier is required, since the plain name would find this function, which
    // takes no arguments.
    Paint::Bolt(canvas, 38, 12, 26, 52, 6, kWhite, 7);
    return canvas;
}

// The board of the information popup: a small five-by-five grid.
Paint::Canvas BoardPicture(bool premium) {
    Paint::Canvas canvas(120, 120);
    const Paint::Colour colour = BoardColour(premium);
    Paint::FillRoundedRect(canvas, {2, 2, 116, 116}, 12, Paint::Solid(Paint::Darker(colour, 0.5f)));
    for (int row = 0; row < 5; ++row) {
        for (int col = 0; col < 5; ++col) {
            const Paint::Colour tile = (row == 2 && col == 2) ? kGold : Paint::Lighter(colour, 0.15f);
            // Tiles are 18 wide at a pitch of 21.6, leaving gaps of 3.6. The last one starts at 8
            // + 4 * 21.6 = 94.4 and ends at 112.4, so the margins on both sides are nearly equal.
            Paint::FillRoundedRect(canvas, {8 + col * 21.6f, 8 + row * 21.6f, 18, 18}, 4, Paint::Solid(tile));
        }
    }
    Paint::StrokeRoundedRect(canvas, {2, 2, 116, 116}, 12, 3, Paint::Lighter(colour, 0.5f));
    return canvas;
}

// The names given here identify the pictures in the sheet, so a renamed entry must be renamed
// wherever it is looked up.
std::vector<SheetPicture> BonusPictures() {
    std::vector<SheetPicture> pictures;
    // Only these five pictures differ between the looks; those after the loop are drawn once. The
    // suffix carries the extension too, giving "BF_BoardMid.png" and "BF_BoardMid_Premium.png".
    for (bool premium : {false, true}) {
        const std::string suffix = premium ? "_Premium.png" : ".png";
        pictures.push_back(BonusPicture(BoardBar(premium, true), "BF_BoardTop" + suffix));
        pictures.push_back(BonusPicture(BoardBar(premium, false), "BF_BoardBottom" + suffix));
        pictures.push_back(BonusPicture(BoardMiddle(premium), "BF_BoardMid" + suffix));
        pictures.push_back(BonusPicture(Tag(premium), "BF_BoardGameBGUpgradeTag" + suffix));
        pictures.push_back(BonusPicture(BoardPicture(premium), "BonusFervo_Board" + suffix));
    }
    pictures.push_back(BonusPicture(ItemBackground(Paint::Palette::kPanel), "BF_ItemBG.png"));
    pictures.push_back(BonusPicture(ItemBackground(Paint::Darker(kGold, 0.2f)), "BF_ItemBG_Gold.png"));
    pictures.push_back(BonusPicture(ItemBackground(Paint::Palette::kMagenta), "BF_ItemBG_Magenta.png"));
    pictures.push_back(BonusPicture(Ring(Paint::Lighter(Paint::Palette::kCyan, 0.3f), 56, 4), "BF_Highlight.png"));
    pictures.push_back(BonusPicture(Ring(kGold, 52, 5), "BF_UpgradeFrame.png"));
    Paint::Canvas claimed(48, 48);
    // Same rectangle and corner radius as the tile in ItemBackground, so the translucent shade
    // covers exactly that tile and lets it show through. The two strokes of the tick meet at (20,
    // 34).
    Paint::FillRoundedRect(claimed, {2, 2, 44, 44}, 8, Paint::Solid(Paint::WithAlpha(Paint::Palette::kNightDeep, 0.55f)));
    Paint::Line(claimed, 12, 25, 20, 34, 5, Paint::Palette::kGreen);
    Paint::Line(claimed, 20, 34, 36, 14, 5, Paint::Palette::kGreen);
    pictures.push_back(BonusPicture(claimed, "BF_Claimed.png"));
    pictures.push_back(BonusPicture(Coins(), "BF_Prize_Coins.png"));
    pictures.push_back(BonusPicture(Ticket(64), "BF_Prize_Spins.png"));
    pictures.push_back(BonusPicture(Clock(), "BF_Prize_Time.png"));
    pictures.push_back(BonusPicture(Bolt(), "BF_Prize_PowerUp.png"));
    pictures.push_back(BonusPicture(Ticket(48), "BF_Ticket.png"));
    Paint::Canvas track(64, 16);
    Paint::FillRoundedRect(track, {1, 1, 62, 14}, 7, Paint::Solid(Paint::Palette::kNightDeep));
    Paint::StrokeRoundedRect(track, {1, 1, 62, 14}, 7, 2, Paint::Palette::kPanelRim);
    pictures.push_back(BonusPicture(track, "BF_MeterTrack.png"));
    Paint::Canvas fill(64, 12);
    Paint::FillRoundedRect(fill, {0, 0, 64, 12}, 6, Paint::VerticalGradient(Paint::Lighter(kGold, 0.4f), kGoldDeep, 0, 12));
    pictures.push_back(BonusPicture(fill, "BF_MeterFill.png"));
    Paint::Canvas star(40, 40);
    Paint::Glow(star, 20, 20, 19, Paint::WithAlpha(kGold, 0.7f));
    Paint::FillStar(star, 20, 20, 16, 7, 5, 0, Paint::VerticalGradient(Paint::Lighter(kGold, 0.5f), kGoldDeep, 4, 36));
    pictures.push_back(BonusPicture(star, "BF_MeterStar.png"));
    Paint::Canvas info(56, 56);
    Paint::FillDisc(info, 28, 28, 25, Paint::VerticalGradient(Paint::Lighter(Paint::Palette::kLightBlue, 0.2f), Paint::Palette::kDarkBlue, 3, 53));
    Paint::StrokeCircle(info, 28, 28, 25, 3, kGold);
    Paint::FillDisc(info, 28, 16, 4, Paint::Solid(kWhite));
    Paint::Line(info, 28, 26, 28, 42, 6, kWhite);
    pictures.push_back(BonusPicture(info, "BF_InfoButton.png"));
    Paint::Canvas glow(128, 128);
    Paint::Glow(glow, 64, 64, 63, Paint::WithAlpha(kWhite, 0.9f));
    // The two stars share centre, radii and twelve points, and differ only in the offset: 0, then
    // 0.5 / 12, half of one twelfth.
    for (int ray = 0; ray < 2; ++ray) Paint::FillStar(glow, 64, 64, 62, 10, 12, ray * 0.5f / 12.0f, Paint::Solid(Paint::WithAlpha(kWhite, 0.25f)));
    pictures.push_back(BonusPicture(glow, "BF_Glow.png"));
    Paint::Canvas sparkle(40, 40);
    Paint::Glow(sparkle, 20, 20, 18, Paint::WithAlpha(kGold, 0.8f));
    Paint::FillStar(sparkle, 20, 20, 18, 3, 4, 0, Paint::Solid(Paint::Lighter(kGold, 0.7f)));
    pictures.push_back(BonusPicture(sparkle, "BF_Sparkle.png"));
    return pictures;
}

} // namespace

// Returns false before writing anything when the sheet cannot be built. The picture list is never
// empty, so a sheet without frames means that packing failed. The messages pointer may be null for
// that report.
bool WriteBonusBoardSheet(const std::string& root, std::string* messages) {
    SheetOptions options;
    // This must stay equal to the PNG's name written below, because the options also go into the
    // plist.
    options.mTextureFileName = "BonusFervoUI.png";
    options.mTextureWidth = 1024;
    const SpriteSheet sheet = BuildSpriteSheet("BonusFervoUI", BonusPictures(), options);
    if (sheet.mFrames.empty()) {
        if (messages) *messages += "the bonus board's sheet does not fit\n";
        return false;
    }
    const std::string folder = root + "/PaloScenes/Scene_BonusFervo/";
    bool ok = WriteFileIfChanged(folder + "BonusFervoUI.png", WritePng(sheet.mTexture), messages);
    // The write stands before "&& ok" so that the plist is still attempted when the texture
    // failed; with the operands swapped, a failure would skip it. The result is true only if both
    // writes succeed.
    return WriteFileIfChanged(folder + "BonusFervoUI.plist", SpriteSheetPlist(sheet, options), messages) && ok;
}

} // namespace AssetGen
