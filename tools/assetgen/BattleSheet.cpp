/*
 * Paints the battle screens' small pictures in code and writes them as one texture with a property
 * list describing its frames. WriteBattleSheet takes the list from BattlePictures, which calls a
 * painter for each family of pictures (emblems, boxes, bubbles, banners, unknown-item icons),
 * paints the single ones itself and gives each canvas its frame name. The painters share no state:
 * each fills a canvas of its own in fixed coordinates, back to front, so the order of the paint
 * calls decides what covers what.
 */
#include "BattleSheet.h"

#include "FileOutput.h"
#include "Paint.h"
#include "SpriteSheetWriter.h"

#include <string>
#include <vector>

namespace AssetGen {

namespace {

// Only the image is filled in, under the frame's name; whatever else a SheetPicture holds keeps
// its default.
SheetPicture BattlePicture(const Paint::Canvas& canvas, const std::string& name) {
    SheetPicture picture;
    picture.mImage = canvas.ToImage(name);
    return picture;
}

// One colour per tier index: none, bronze, silver, gold, crystal, champion.
Paint::Colour TierColour(int tier) {
    // Tier 0 and any number outside 1 to 5 reach the default, a darkened grey, so every input
    // yields a colour.
    switch (tier) {
    case 1: return Paint::Palette::kBrown;
    case 2: return Paint::Palette::kGrey;
    case 3: return Paint::Palette::kGold;
    case 4: return Paint::Palette::kCyan;
    case 5: return Paint::Palette::kMagenta;
    default: return Paint::Darker(Paint::Palette::kGrey, 0.45f);
    }
}

// A shield: a rounded plate narrowing to a point, bevelled, with the tier's star in the middle
// and one notch per tier along its top.
Paint::Canvas TierEmblem(int tier) {
    Paint::Canvas canvas(96, 96);
    const Paint::Colour colour = TierColour(tier);
    Paint::Shadow(canvas, {14, 8, 68, 60}, 16, 6, 0, 3, 0.5f);
    // The gradient's last two numbers are canvas rows, not offsets inside the shape: 8 is the
    // plate's top and 64 its bottom (8 + 56). If the rectangle moves, they have to move with it;
    // the same holds for the other painters with fixed rectangles.
    Paint::FillRoundedRect(canvas, {14, 8, 68, 56}, 16, Paint::VerticalGradient(Paint::Lighter(colour, 0.35f), Paint::Darker(colour, 0.25f), 8, 64));
    // The lower point is a four-pointed star centred just above the plate's bottom edge (row 62
    // against 64). It has the tone in which the plate's gradient ends, Darker by 0.25, so the two
    // join without a visible step. It goes on before the bevel and the rim, which would otherwise
    // be covered where they cross it.
    Paint::FillStar(canvas, 48, 62, 30, 30, 4, 0.125f, Paint::Solid(Paint::Darker(colour, 0.25f)));
    Paint::Bevel(canvas, {14, 8, 68, 56}, 16, 6, 0.4f, 0.35f);
    Paint::StrokeRoundedRect(canvas, {14, 8, 68, 56}, 16, 3, Paint::Lighter(colour, 0.55f));
    Paint::FillStar(canvas, 48, 40, 18, 8, 5, 0, Paint::Solid(tier == 0 ? Paint::Palette::kGrey : Paint::Palette::kWhite));
    for (int notch = 0; notch < tier; ++notch) {
        // The row of notches stays centred on column 48 for any tier, 10 apart: tier 2 gives 43
        // and 53, tier 3 gives 38, 48 and 58, tier 5 runs from 28 to 68. Tier 0 skips the loop and
        // has none.
        Paint::FillDisc(canvas, 48 + (notch - (tier - 1) * 0.5f) * 10, 16, 3, Paint::Solid(Paint::Palette::kWhite));
    }
    Paint::Gloss(canvas, {14, 8, 68, 56}, 16, 0.25f);
    return canvas;
}

// A chest: a body in the tier's colour, a darker lid band, a gold clasp; the generic box is
// purple with a question mark's dot and hook drawn as shapes.
Paint::Canvas MysteryBox(const Paint::Colour& colour, bool generic) {
    Paint::Canvas canvas(110, 110);
    Paint::Glow(canvas, 55, 60, 54, Paint::WithAlpha(Paint::Palette::kGold, 0.35f));
    Paint::Shadow(canvas, {14, 34, 82, 62}, 12, 6, 0, 4, 0.5f);
    Paint::FillRoundedRect(canvas, {14, 44, 82, 52}, 10, Paint::VerticalGradient(Paint::Lighter(colour, 0.2f), Paint::Darker(colour, 0.35f), 44, 96));
    // The lid spans rows 28 to 52 and the body starts at 44, so the lid, painted later, hides the
    // body's rounded top corners and leaves no gap between them.
    Paint::FillRoundedRect(canvas, {10, 28, 90, 24}, 12, Paint::VerticalGradient(Paint::Lighter(colour, 0.45f), Paint::Darker(colour, 0.15f), 28, 52));
    Paint::Bevel(canvas, {10, 28, 90, 24}, 12, 5, 0.45f, 0.3f);
    // The gold strip runs from the lid's top to the body's bottom (28 + 68 = 96), so it has to
    // follow both of them; the clasp plate then sits on it across the seam at row 52.
    Paint::FillRect(canvas, {49, 28, 12, 68}, Paint::VerticalGradient(Paint::Palette::kGold, Paint::Palette::kGoldDeep, 28, 96));
    Paint::FillRoundedRect(canvas, {44, 46, 22, 20}, 5, Paint::VerticalGradient(Paint::Lighter(Paint::Palette::kGold, 0.4f), Paint::Palette::kGoldDeep, 46, 66));
    if (generic) {
        Paint::StrokeCircle(canvas, 55, 14, 8, 4, Paint::Palette::kWhite);
        Paint::FillDisc(canvas, 55, 26, 2.5f, Paint::Solid(Paint::Palette::kWhite));
    }
    Paint::Gloss(canvas, {10, 28, 90, 24}, 12, 0.3f);
    return canvas;
}

// A white speech bubble with its tail at the lower left.
Paint::Canvas Bubble(int width, int height) {
    Paint::Canvas canvas(width, height);
    // The tail takes 28% of the height and the body ends where it begins: for height 44 the tail
    // is 12.32 and the body runs from row 2 to row 31.68. The same formula serves both bubble
    // sizes.
    const float tail = height * 0.28f;
    const Paint::Rect body{2, 2, static_cast<float>(width) - 4, static_cast<float>(height) - tail - 2};
    Paint::Shadow(canvas, body, 14, 4, 0, 2, 0.4f);
    // The three-pointed star is centred on the body's bottom edge and painted before the body,
    // which covers its upper part; only what hangs below remains as the tail. Its radius equals
    // the tail's height, so it cannot pass the canvas's bottom.
    Paint::FillStar(canvas, width * 0.2f, height - tail, tail, tail * 0.3f, 3, 0.25f, Paint::Solid(Paint::Palette::kWhite));
    Paint::FillRoundedRect(canvas, body, 14, Paint::VerticalGradient(Paint::Palette::kWhite, Paint::Palette::kIce, body.mY, body.mY + body.mHeight));
    Paint::StrokeRoundedRect(canvas, body, 14, 2, Paint::Palette::kPanelRim);
    return canvas;
}

// The battle end screen's outcome banner: a bevelled ribbon in the outcome's colour with a
// soft glow behind it (the screen writes the outcome over it).
Paint::Canvas OutcomeBanner(const Paint::Colour& colour) {
    Paint::Canvas canvas(480, 120);
    // The ribbon leaves 16 texels free on each side of the 480 by 120 canvas, room for the glow of
    // 14 around it. A wider glow needs a wider margin.
    const Paint::Rect ribbon{16, 16, 448, 88};
    Paint::GlowBox(canvas, ribbon, 14, Paint::WithAlpha(Paint::Lighter(colour, 0.4f), 0.55f));
    Paint::FillRoundedRect(canvas, ribbon, 26, Paint::VerticalGradient(Paint::Lighter(colour, 0.3f), Paint::Darker(colour, 0.35f), 16, 104));
    Paint::Bevel(canvas, ribbon, 26, 6, 0.45f, 0.35f);
    Paint::StrokeRoundedRect(canvas, ribbon, 26, 3, Paint::Palette::kGold);
    Paint::Gloss(canvas, ribbon, 26, 0.25f);
    return canvas;
}

// The end screen's stand-in icons for a power-up or finisher the player's data does not define: a
// dim slot with a question-mark hook and dot drawn as shapes (a finisher's is round).
Paint::Canvas UnknownItemIcon(bool round) {
    Paint::Canvas canvas(100, 100);
    const Paint::Colour colour = Paint::Darker(Paint::Palette::kPanelRim, 0.2f);
    // Disc and square both span 6 to 94 (50 - 44 and 50 + 44), so they share one gradient range
    // and the same question mark fits either.
    if (round) Paint::FillDisc(canvas, 50, 50, 44, Paint::VerticalGradient(Paint::Lighter(colour, 0.25f), Paint::Darker(colour, 0.4f), 6, 94));
    else Paint::FillRoundedRect(canvas, {6, 6, 88, 88}, 18, Paint::VerticalGradient(Paint::Lighter(colour, 0.25f), Paint::Darker(colour, 0.4f), 6, 94));
    Paint::StrokeCircle(canvas, 50, 40, 14, 6, Paint::Palette::kWhite);
    Paint::FillRect(canvas, {47, 50, 6, 12}, Paint::Solid(Paint::Palette::kWhite));
    Paint::FillDisc(canvas, 50, 74, 4.5f, Paint::Solid(Paint::Palette::kWhite));
    return canvas;
}

std::vector<SheetPicture> BattlePictures() {
    std::vector<SheetPicture> pictures;
    for (int tier = 0; tier <= 5; ++tier) pictures.push_back(BattlePicture(TierEmblem(tier), "Common/Tier_" + std::to_string(tier) + ".png"));
    for (int tier = 0; tier <= 5; ++tier) {
        // Tier 0 gets dark blue here instead of the dim grey that TierColour returns for it.
        pictures.push_back(BattlePicture(MysteryBox(tier == 0 ? Paint::Palette::kDarkBlue : TierColour(tier), false),
                                         "Common/MysteryBox_" + std::to_string(tier) + ".png"));
    }
    pictures.push_back(BattlePicture(MysteryBox(Paint::Palette::kPurple, true), "Common/icon_mystery_box.png"));
    Paint::Canvas star(24, 24);
    Paint::FillStar(star, 12, 12, 11, 5, 5, 0, Paint::VerticalGradient(Paint::Lighter(Paint::Palette::kGold, 0.4f), Paint::Palette::kGoldDeep, 1, 23));
    pictures.push_back(BattlePicture(star, "Common/Battle_Star.png"));
    Paint::Canvas starSlot(24, 24);
    // The slot has the lit star's canvas size, centre and radii, so a star drawn at the same
    // position covers it exactly. Change the two together.
    Paint::FillStar(starSlot, 12, 12, 11, 5, 5, 0, Paint::Solid(Paint::WithAlpha(Paint::Palette::kNightDeep, 0.7f)));
    pictures.push_back(BattlePicture(starSlot, "Common/Battle_StarSlot.png"));
    Paint::Canvas glow(64, 64);
    Paint::Glow(glow, 32, 32, 31, Paint::WithAlpha(Paint::Palette::kGold, 0.9f));
    Paint::FillStar(glow, 32, 32, 30, 6, 8, 0, Paint::Solid(Paint::WithAlpha(Paint::Lighter(Paint::Palette::kGold, 0.6f), 0.8f)));
    pictures.push_back(BattlePicture(glow, "Common/Battle_StarGlow.png"));
    pictures.push_back(BattlePicture(Bubble(60, 44), "Common/Taunt_BubbleSmall.png"));
    pictures.push_back(BattlePicture(Bubble(240, 96), "Common/Taunt_BubbleBig.png"));
    // The quest's shields: a dim plate for an opponent still to beat, a lit one with a star.
    for (bool lit : {false, true}) {
        Paint::Canvas shield(56, 64);
        const Paint::Colour colour = lit ? Paint::Palette::kGold : Paint::Darker(Paint::Palette::kPanelRim, 0.35f);
        Paint::FillRoundedRect(shield, {6, 4, 44, 36}, 10, Paint::VerticalGradient(Paint::Lighter(colour, 0.3f), Paint::Darker(colour, 0.3f), 4, 40));
        // As in TierEmblem, a four-pointed star in the gradient's end tone makes the lower point,
        // here centred on the plate's bottom edge at row 40.
        Paint::FillStar(shield, 28, 40, 22, 22, 4, 0.125f, Paint::Solid(Paint::Darker(colour, 0.3f)));
        Paint::Bevel(shield, {6, 4, 44, 36}, 10, 4, 0.4f, 0.3f);
        if (lit) Paint::FillStar(shield, 28, 26, 12, 5, 5, 0, Paint::Solid(Paint::Palette::kWhite));
        pictures.push_back(BattlePicture(shield, lit ? "Common/Quest_ShieldLit.png" : "Common/Quest_Shield.png"));
    }
    Paint::Canvas trophy(40, 40);
    Paint::FillRoundedRect(trophy, {9, 4, 22, 18}, 8, Paint::VerticalGradient(Paint::Lighter(Paint::Palette::kGold, 0.4f), Paint::Palette::kGoldDeep, 4, 22));
    // The handles are circles centred on the cup's left and right edges (columns 9 and 9 + 22 =
    // 31). The stem and the base below each overlap the part above by one row (21 against 22, 29
    // against 30), so no gap shows between them.
    Paint::StrokeCircle(trophy, 9, 11, 5, 3, Paint::Palette::kGold);
    Paint::StrokeCircle(trophy, 31, 11, 5, 3, Paint::Palette::kGold);
    Paint::FillRect(trophy, {17, 21, 6, 9}, Paint::Solid(Paint::Palette::kGoldDeep));
    Paint::FillRoundedRect(trophy, {10, 29, 20, 7}, 2, Paint::Solid(Paint::Palette::kGold));
    pictures.push_back(BattlePicture(trophy, "Common/Icon_Trophy.png"));
    // The trophy change arrows: a green head and shaft pointing up, a red one pointing down.
    for (bool up : {true, false}) {
        Paint::Canvas arrow(36, 36);
        const Paint::Fill fill = Paint::Solid(up ? Paint::Palette::kGreen : Paint::Palette::kRed);
        // The two arrows mirror each other about row 18: the head's centre moves from 16 to 20,
        // the shaft from rows 20 to 34 to rows 2 to 16, and the head turns by 0.5. A change to one
        // direction needs its mirror in the other.
        Paint::FillStar(arrow, 18, up ? 16.0f : 20.0f, 15, 7.5f, 3, up ? 0.0f : 0.5f, fill);
        Paint::FillRect(arrow, {12, up ? 20.0f : 2.0f, 12, 14}, fill);
        pictures.push_back(BattlePicture(arrow, up ? "Common/hud_up_arrow.png" : "Common/hud_down_arrow.png"));
    }
    Paint::Canvas blank(96, 96);
    Paint::FillRoundedRect(blank, {2, 2, 92, 92}, 18, Paint::VerticalGradient(Paint::Palette::kPanel, Paint::Palette::kNightDeep, 2, 94));
    Paint::FillDisc(blank, 48, 38, 17, Paint::Solid(Paint::Palette::kPanelRim));
    Paint::FillEllipse(blank, 48, 86, 32, 26, Paint::Solid(Paint::Palette::kPanelRim));
    // The rim comes last so that it stays whole where the shoulders' ellipse reaches the plate's
    // lower edge.
    Paint::StrokeRoundedRect(blank, {2, 2, 92, 92}, 18, 3, Paint::Palette::kGold);
    pictures.push_back(BattlePicture(blank, "facebook_friend_blank.png"));
    pictures.push_back(BattlePicture(OutcomeBanner(Paint::Palette::kGold), "Common/Battle_BG_Win.png"));
    pictures.push_back(BattlePicture(OutcomeBanner(Paint::Palette::kRed), "Common/Battle_BG_Lost.png"));
    pictures.push_back(BattlePicture(OutcomeBanner(Paint::Palette::kLightBlue), "Common/Battle_BG_Draw.png"));
    pictures.push_back(BattlePicture(UnknownItemIcon(false), "Common/Default_PowerUp.png"));
    pictures.push_back(BattlePicture(UnknownItemIcon(true), "Common/Default_Finisher.png"));
    // The trending header's finisher when the designers name none.
    pictures.push_back(BattlePicture(UnknownItemIcon(true), "helper_generic_sm.png"));
    return pictures;
}

} // namespace

bool WriteBattleSheet(const std::string& root, std::string* messages) {
    SheetOptions options;
    options.mTextureFileName = "BattlesUI.png";
    // The sheet's width has to hold the widest picture, the outcome banner with its 480 texels.
    options.mTextureWidth = 512;
    const SpriteSheet sheet = BuildSpriteSheet("BattlesUI", BattlePictures(), options);
    // BattlePictures never returns an empty list, so a sheet without frames means that the layout
    // failed. Nothing has been written at this point, and messages may be null.
    if (sheet.mFrames.empty()) {
        if (messages) *messages += "the battles' sheet does not fit\n";
        return false;
    }
    const std::string folder = root + "/PaloScenes/Common/";
    // This name must equal options.mTextureFileName, since the same options go into the property
    // list written next.
    bool ok = WriteFileIfChanged(folder + "BattlesUI.png", WritePng(sheet.mTexture), messages);
    // The call stands before "&& ok" so that the property list is written even when the texture
    // failed; the result is true only when both succeeded.
    return WriteFileIfChanged(folder + "BattlesUI.plist", SpriteSheetPlist(sheet, options), messages) && ok;
}

} // namespace AssetGen
