/*
 * Draws the tournament screens' pictures in code and writes them as one texture with its plist.
 * The drawing functions return canvases, TournamentPictures names them, and WriteTournamentSheet
 * packs the list and writes both files. Shapes are painted from back to front, so the order of the
 * calls decides what covers what. The frame names, folders included, are what the plist offers to
 * the screens, so renaming one here breaks the lookup there.
 */
#include "TournamentSheet.h"

#include "FileOutput.h"
#include "Paint.h"
#include "SpriteSheetWriter.h"

#include <string>
#include <vector>

namespace AssetGen {

namespace {

// Sets the image alone; every other member of the picture keeps its default.
SheetPicture TournamentPicture(const Paint::Canvas& canvas, const std::string& name) {
    SheetPicture picture;
    picture.mImage = canvas.ToImage(name);
    return picture;
}

// A gold cup on a night disc: the tournaments' own icon.
Paint::Canvas CupIcon() {
    Paint::Canvas canvas(100, 100);
    Paint::FillDisc(canvas, 50, 50, 48, Paint::VerticalGradient(Paint::Palette::kNight, Paint::Palette::kNightDeep, 2, 98));
    Paint::StrokeCircle(canvas, 50, 50, 46, 3, Paint::Palette::kGold);
    // One gradient serves all parts of the cup. Its range, 22 to 80, is in canvas coordinates, so
    // bowl, stem and foot shade as a single piece instead of each starting afresh.
    const Paint::Fill gold = Paint::VerticalGradient(Paint::Lighter(Paint::Palette::kGold, 0.35f), Paint::Palette::kGoldDeep, 22, 80);
    Paint::FillRoundedRect(canvas, {28, 22, 44, 30}, 12, gold);
    // The parts overlap so that no seam shows: the bowl ends at y = 52, this ellipse spans 42 to
    // 62, the stem 58 to 70 and the foot 68 to 78.
    Paint::FillEllipse(canvas, 50, 52, 16, 10, gold);
    Paint::FillRect(canvas, {46, 58, 8, 12}, gold);
    Paint::FillRoundedRect(canvas, {34, 68, 32, 10}, 3, gold);
    // The handles are rings centred 23 to the left and right of the middle, about on the bowl's
    // edges at x = 28 and 72, so half of each ring stands out at the side.
    Paint::StrokeCircle(canvas, 27, 34, 8, 4, Paint::Palette::kGoldDeep);
    Paint::StrokeCircle(canvas, 73, 34, 8, 4, Paint::Palette::kGoldDeep);
    Paint::FillStar(canvas, 50, 36, 8, 3.5f, 5, 0, Paint::Solid(Paint::Lighter(Paint::Palette::kGold, 0.6f)));
    Paint::Glow(canvas, 42, 30, 12, Paint::WithAlpha(Paint::Palette::kWhite, 0.35f));
    return canvas;
}

// A trophy cup of a medal's metal, without the disc: the standings rows' small trophies and the
// claim popup's large one.
Paint::Canvas MedalCup(const Paint::Colour& metal, uint32_t size) {
    Paint::Canvas canvas(size, size);
    // All measures below are on a grid of 100 units, and k scales them to the wanted size. At 48 k
    // is 0.48 and the bowl's 56 units become about 27 pixels; at 160 k is 1.6 and they become
    // about 90. A measure without k would be right at size 100 only.
    const float k = static_cast<float>(size) / 100.0f;
    const Paint::Fill fill = Paint::VerticalGradient(Paint::Lighter(metal, 0.4f), Paint::Darker(metal, 0.35f), 10 * k, 90 * k);
    Paint::FillRoundedRect(canvas, {22 * k, 10 * k, 56 * k, 38 * k}, 14 * k, fill);
    Paint::FillEllipse(canvas, 50 * k, 46 * k, 22 * k, 14 * k, fill);
    Paint::FillRect(canvas, {44 * k, 56 * k, 12 * k, 18 * k}, fill);
    Paint::FillRoundedRect(canvas, {28 * k, 72 * k, 44 * k, 16 * k}, 4 * k, fill);
    Paint::StrokeCircle(canvas, 20 * k, 26 * k, 10 * k, 5 * k, Paint::Darker(metal, 0.2f));
    Paint::StrokeCircle(canvas, 80 * k, 26 * k, 10 * k, 5 * k, Paint::Darker(metal, 0.2f));
    Paint::FillStar(canvas, 50 * k, 28 * k, 10 * k, 4.5f * k, 5, 0, Paint::Solid(Paint::Lighter(metal, 0.7f)));
    Paint::Glow(canvas, 40 * k, 20 * k, 14 * k, Paint::WithAlpha(Paint::Palette::kWhite, 0.35f));
    return canvas;
}

// The icon a card shows when the server names a picture the game does not have: a tick.
Paint::Canvas CheckIcon() {
    Paint::Canvas canvas(100, 100);
    Paint::FillDisc(canvas, 50, 50, 48, Paint::VerticalGradient(Paint::Lighter(Paint::Palette::kPurple, 0.2f), Paint::Darker(Paint::Palette::kPurple, 0.35f), 2, 98));
    Paint::StrokeCircle(canvas, 50, 50, 46, 3, Paint::Palette::kPanelRim);
    // The two strokes share the point (45, 68), which joins them into one tick; move it in both
    // calls or in neither.
    Paint::Line(canvas, 30, 52, 45, 68, 9, Paint::Palette::kWhite);
    Paint::Line(canvas, 45, 68, 72, 34, 9, Paint::Palette::kWhite);
    return canvas;
}

// A card's background strip: a bevelled band of the colour with a lighter diagonal sweep.
Paint::Canvas Strip(const Paint::Colour& colour) {
    Paint::Canvas canvas(600, 230);
    const Paint::Rect band{4, 4, 592, 222};
    Paint::FillRoundedRect(canvas, band, 22, Paint::VerticalGradient(Paint::Lighter(colour, 0.15f), Paint::Darker(colour, 0.45f), 4, 226));
    for (int i = 0; i < 5; ++i) {
        // The strokes start at x = 120, 215, 310, 405 and 500 on the bottom edge and lean 110 to
        // the right on their way up. Spaced 95 apart and 26 wide they do not overlap, so the faint
        // white does not add up anywhere.
        const float x = 120.0f + i * 95.0f;
        Paint::Line(canvas, x, 226, x + 110, 4, 26, Paint::WithAlpha(Paint::Palette::kWhite, 0.05f));
    }
    // Bevel and rim come after the sweep, so that they cover the ends of its strokes.
    Paint::Bevel(canvas, band, 22, 6, 0.3f, 0.35f);
    Paint::StrokeRoundedRect(canvas, band, 22, 4, Paint::Palette::kPanelRim);
    return canvas;
}

std::vector<SheetPicture> TournamentPictures() {
    std::vector<SheetPicture> pictures;
    pictures.push_back(TournamentPicture(CupIcon(), "Common/Tournament_Cup.png"));
    pictures.push_back(TournamentPicture(CheckIcon(), "Common/Tournament_IconCheck.png"));
    pictures.push_back(TournamentPicture(Strip(Paint::Palette::kPurple), "Scene_Tournaments/Tournament_StripCheck.png"));
    pictures.push_back(TournamentPicture(Strip(Paint::Palette::kDarkBlue), "Scene_Tournaments/Tournament_Strip_Blue.png"));
    const Paint::Colour silver{0.78f, 0.8f, 0.86f, 1.0f};
    const Paint::Colour bronze{0.8f, 0.5f, 0.26f, 1.0f};
    // Each size is drawn afresh instead of scaling one picture, so the small trophies keep clean
    // edges. The large ones differ in name as well: "trophy-cup_" in place of "trophy_".
    pictures.push_back(TournamentPicture(MedalCup(Paint::Palette::kGold, 48), "Common/trophy_golden.png"));
    pictures.push_back(TournamentPicture(MedalCup(silver, 48), "Common/trophy_silver.png"));
    pictures.push_back(TournamentPicture(MedalCup(bronze, 48), "Common/trophy_bronze.png"));
    pictures.push_back(TournamentPicture(MedalCup(Paint::Palette::kGold, 160), "Common/trophy-cup_gold.png"));
    pictures.push_back(TournamentPicture(MedalCup(silver, 160), "Common/trophy-cup_silver.png"));
    pictures.push_back(TournamentPicture(MedalCup(bronze, 160), "Common/trophy-cup_bronze.png"));
    return pictures;
}

} // namespace

bool WriteTournamentSheet(const std::string& root, std::string* messages) {
    SheetOptions options;
    // The options go to both the packing and the plist, so this name has to match the texture file
    // written below.
    options.mTextureFileName = "TournamentsUI.png";
    options.mTextureWidth = 1024;
    const SpriteSheet sheet = BuildSpriteSheet("TournamentsUI", TournamentPictures(), options);
    // A sheet without frames is how a failed packing shows; nothing is written then.
    if (sheet.mFrames.empty()) {
        if (messages) *messages += "the tournaments' sheet does not fit\n";
        return false;
    }
    const std::string folder = root + "/PaloScenes/Scene_Tournaments/";
    bool ok = WriteFileIfChanged(folder + "TournamentsUI.png", WritePng(sheet.mTexture), messages);
    // The plist is tried even if the texture failed, so messages can report both; the result is
    // true only if both succeeded.
    return WriteFileIfChanged(folder + "TournamentsUI.plist", SpriteSheetPlist(sheet, options), messages) && ok;
}

} // namespace AssetGen
