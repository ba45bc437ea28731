#include "LeaderboardSheet.h"

#include "FileOutput.h"
#include "Paint.h"
#include "SpriteSheetWriter.h"

#include <string>
#include <vector>

namespace AssetGen {

namespace {

SheetPicture LeaderboardPicture(const Paint::Canvas& canvas, const std::string& name) {
    SheetPicture picture;
    picture.mImage = canvas.ToImage(name);
    return picture;
}

// The medals' colours, the same family as the mystery boxes they win: bronze, silver, gold.
struct Medal {
    const char* name;
    Paint::Colour colour;
};

std::vector<Medal> Medals() {
    return {{"Gold", Paint::Palette::kGold}, {"Silver", Paint::Lighter(Paint::Palette::kGrey, 0.35f)}, {"Bronze", Paint::Palette::kBrown}};
}

// A round badge behind the rank's digits: a bevelled disc with a rim.
Paint::Canvas RankBadge(const Paint::Colour& colour) {
    Paint::Canvas canvas(56, 56);
    Paint::FillDisc(canvas, 28, 28, 26, Paint::VerticalGradient(Paint::Lighter(colour, 0.35f), Paint::Darker(colour, 0.35f), 2, 54));
    Paint::StrokeCircle(canvas, 28, 28, 24, 3, Paint::Lighter(colour, 0.5f));
    return canvas;
}

// A medal row's background, stretched over the row: a glossy strip of the medal's colour.
Paint::Canvas MedalBackground(const Paint::Colour& colour) {
    Paint::Canvas canvas(96, 48);
    const Paint::Rect strip{1, 1, 94, 46};
    Paint::FillRoundedRect(canvas, strip, 10, Paint::VerticalGradient(Paint::Darker(colour, 0.15f), Paint::Darker(colour, 0.55f), 1, 47));
    Paint::StrokeRoundedRect(canvas, strip, 10, 2, Paint::Lighter(colour, 0.4f));
    Paint::Gloss(canvas, strip, 10, 0.25f);
    return canvas;
}

// The small stars at both ends of a medal row.
Paint::Canvas Pattern() {
    Paint::Canvas canvas(40, 60);
    for (int i = 0; i < 3; ++i) {
        Paint::FillStar(canvas, 20, 10 + i * 20.0f, 7, 3, 4, 0, Paint::Solid(Paint::WithAlpha(Paint::Palette::kWhite, 0.6f - i * 0.15f)));
    }
    return canvas;
}

// A helper the game does not know: a plain tile with a question of a star (power-up) or a
// diamond (finisher).
Paint::Canvas UnknownHelper(bool finisher) {
    Paint::Canvas canvas(64, 64);
    const Paint::Colour colour = finisher ? Paint::Palette::kMagenta : Paint::Palette::kLightBlue;
    const Paint::Rect tile{4, 4, 56, 56};
    Paint::FillRoundedRect(canvas, tile, 12, Paint::VerticalGradient(Paint::Lighter(colour, 0.25f), Paint::Darker(colour, 0.4f), 4, 60));
    Paint::Bevel(canvas, tile, 12, 3, 0.4f, 0.3f);
    Paint::FillStar(canvas, 32, 32, 16, finisher ? 16.0f : 7.0f, finisher ? 4 : 5, 0, Paint::Solid(Paint::Palette::kWhite));
    return canvas;
}

std::vector<SheetPicture> LeaderboardPictures() {
    std::vector<SheetPicture> pictures;
    pictures.push_back(LeaderboardPicture(RankBadge(Paint::Palette::kPanelRim), "Scene_CoverFlow/RankBadge_Normal.png"));
    for (const Medal& medal : Medals()) {
        pictures.push_back(LeaderboardPicture(RankBadge(medal.colour), std::string("Scene_CoverFlow/RankBadge_") + medal.name + ".png"));
        pictures.push_back(LeaderboardPicture(MedalBackground(medal.colour), std::string("Scene_CoverFlow/PanelBG_") + medal.name + ".png"));
    }
    pictures.push_back(LeaderboardPicture(Pattern(), "Common/Leaderboard_Pattern.png"));
    pictures.push_back(LeaderboardPicture(UnknownHelper(false), "Common/Default_PowerUp.png"));
    pictures.push_back(LeaderboardPicture(UnknownHelper(true), "Common/Default_Finisher.png"));
    return pictures;
}

} // namespace

bool WriteLeaderboardSheet(const std::string& root, std::string* messages) {
    SheetOptions options;
    options.mTextureFileName = "LeaderboardUI.png";
    options.mTextureWidth = 256;
    const SpriteSheet sheet = BuildSpriteSheet("LeaderboardUI", LeaderboardPictures(), options);
    if (sheet.mFrames.empty()) {
        if (messages) *messages += "the leaderboard's sheet does not fit\n";
        return false;
    }
    const std::string folder = root + "/PaloScenes/Common/";
    bool ok = WriteFileIfChanged(folder + "LeaderboardUI.png", WritePng(sheet.mTexture), messages);
    return WriteFileIfChanged(folder + "LeaderboardUI.plist", SpriteSheetPlist(sheet, options), messages) && ok;
}

} // namespace AssetGen
