/*
 * Draws the daily-challenge art with Paint, packs it into one 512-wide sheet and writes that sheet
 * as a PNG with a matching plist, followed by a separate particle plist for the completed star.
 * The small helpers each return a finished canvas, and ChallengePicture turns it into a named
 * sheet entry. WriteDailyChallengeSheet collects these entries in one list, which has to be
 * complete before BuildSpriteSheet runs. A sheet that cannot be built ends the work before any
 * file is written, while a failed write only turns the result false.
 */
#include "DailyChallengeSheet.h"

#include "FileOutput.h"
#include "Paint.h"
#include "ParticleDefinitionWriter.h"
#include "SpriteSheetWriter.h"

#include <string>
#include <vector>

namespace AssetGen {

namespace {

// The name becomes the image's name, so callers pass the full frame name, folder prefix included.
SheetPicture ChallengePicture(const Paint::Canvas& canvas, const std::string& name) {
    SheetPicture picture;
    picture.mImage = canvas.ToImage(name);
    return picture;
}

// Each theme has its own hue: the normal look purple and gold, the retro look green, the holiday
// look red.
Paint::Colour ThemeHue(const std::string& theme) {
    // The match is exact; the empty theme and any other text fall through to purple.
    if (theme == "Retro") return Paint::Palette::kGreen;
    if (theme == "Holiday") return Paint::Palette::kRed;
    return Paint::Palette::kPurple;
}

// A star's round background: dim when locked, the theme's hue when it is the one to play, gold
// when complete.
Paint::Canvas StarBackground(const Paint::Colour& colour, bool lit) {
    Paint::Canvas canvas(88, 88);
    if (lit) Paint::Glow(canvas, 44, 44, 44, Paint::WithAlpha(colour, 0.55f));
    // The gradient runs from 8 to 80 because the disc spans 44 - 36 to 44 + 36; a new radius needs
    // new gradient ends.
    Paint::FillDisc(canvas, 44, 44, 36, Paint::VerticalGradient(Paint::Lighter(colour, 0.3f), Paint::Darker(colour, 0.35f), 8, 80));
    Paint::StrokeCircle(canvas, 44, 44, 36, 3, Paint::Lighter(colour, 0.5f));
    return canvas;
}

// The gradient's ends, 4 and 60, are the star's top and bottom: centre 32, outer radius 28.
Paint::Canvas StarPicture(const Paint::Colour& colour) {
    Paint::Canvas canvas(64, 64);
    Paint::FillStar(canvas, 32, 32, 28, 12, 5, 0, Paint::VerticalGradient(Paint::Lighter(colour, 0.45f), Paint::Darker(colour, 0.2f), 4, 60));
    return canvas;
}

Paint::Canvas Ribbon(const Paint::Colour& colour) {
    Paint::Canvas canvas(96, 48);
    Paint::FillRoundedRect(canvas, {2, 4, 92, 40}, 12, Paint::VerticalGradient(Paint::Lighter(colour, 0.25f), Paint::Darker(colour, 0.3f), 4, 44));
    // The bevel repeats the fill's rectangle and corner radius so that its edges follow the
    // ribbon's outline; change them together.
    Paint::Bevel(canvas, {2, 4, 92, 40}, 12, 4, 0.35f, 0.3f);
    return canvas;
}

} // namespace

bool WriteDailyChallengeSheet(const std::string& root, std::string* messages) {
    std::vector<SheetPicture> pictures;
    // The theme goes between the folder and the picture's name, so "Retro" gives
    // "Scene_CoverFlow/RetroDailyChallengeLocked_BG.png" and the empty theme gives the plain name.
    // Each pass adds six pictures, 18 in all.
    for (const std::string theme : {"", "Retro", "Holiday"}) {
        const Paint::Colour hue = ThemeHue(theme);
        const std::string prefix = "Scene_CoverFlow/" + theme;
        // Only the unlocked background and the ribbon take the theme's hue. The other four look
        // the same in each theme but are still stored under each prefix, so every themed name
        // exists in the sheet.
        pictures.push_back(ChallengePicture(StarBackground(Paint::Darker(Paint::Palette::kGrey, 0.45f), false), prefix + "DailyChallengeLocked_BG.png"));
        pictures.push_back(ChallengePicture(StarBackground(hue, true), prefix + "DailyChallengeUnlocked_BG.png"));
        pictures.push_back(ChallengePicture(StarBackground(Paint::Palette::kGoldDeep, true), prefix + "DailyChallengeCompleted_BG.png"));
        pictures.push_back(ChallengePicture(StarPicture(Paint::Palette::kGrey), prefix + "DailyChallengeLocked_Star.png"));
        pictures.push_back(ChallengePicture(StarPicture(Paint::Palette::kGold), prefix + "DailyChallengeCompleted_Star.png"));
        pictures.push_back(ChallengePicture(Ribbon(hue), prefix + "DailyChallenge_ScorePoint_Ribbon.png"));
    }
    Paint::Canvas arrow(48, 48);
    for (int row = 0; row < 24; ++row) {
        // A right-pointing triangle, drawn row by row; the panel turns it to point up or down.
        const float half = row < 12 ? row : 24 - row;
        // The width grows from 1 pixel at row 0 to 12 * 1.6 + 1 = 20.2 at row 12, then shrinks to
        // 2.6 at row 23. Each strip starts at x = 14, which keeps the left side straight and puts
        // the point on the right.
        Paint::FillRect(arrow, {14, 12.0f + row, half * 1.6f + 1.0f, 1.0f}, Paint::Solid(Paint::Palette::kWhite));
    }
    pictures.push_back(ChallengePicture(arrow, "Scene_CoverFlow/DailyChallengeArrow.png"));
    Paint::Canvas info(48, 48);
    Paint::FillDisc(info, 24, 24, 21, Paint::Solid(Paint::Palette::kLightBlue));
    Paint::StrokeCircle(info, 24, 24, 21, 3, Paint::Palette::kWhite);
    // The dot and the stem are painted after the disc, since later shapes cover earlier ones; both
    // are centred on x = 24.
    Paint::FillDisc(info, 24, 14, 3.5f, Paint::Solid(Paint::Palette::kWhite));
    Paint::FillRoundedRect(info, {21, 21, 6, 16}, 2, Paint::Solid(Paint::Palette::kWhite));
    pictures.push_back(ChallengePicture(info, "Scene_CoverFlow/DailyChallengeInfo.png"));
    Paint::Canvas tick(72, 72);
    Paint::FillDisc(tick, 36, 36, 32, Paint::Solid(Paint::Palette::kGreen));
    // The two strokes share the point (31, 50), which joins them into one tick.
    Paint::Line(tick, 20, 38, 31, 50, 8, Paint::Palette::kWhite);
    Paint::Line(tick, 31, 50, 53, 24, 8, Paint::Palette::kWhite);
    pictures.push_back(ChallengePicture(tick, "Scene_CoverFlow/DailyChallengeTick.png"));
    Paint::Canvas cross(72, 72);
    Paint::FillDisc(cross, 36, 36, 32, Paint::Solid(Paint::Palette::kRed));
    Paint::Line(cross, 22, 22, 50, 50, 8, Paint::Palette::kWhite);
    Paint::Line(cross, 50, 22, 22, 50, 8, Paint::Palette::kWhite);
    pictures.push_back(ChallengePicture(cross, "Scene_CoverFlow/DailyChallengeRedCross.png"));
    SheetOptions options;
    // The same options go to the packer and to the plist, so this name has to stay equal to the
    // PNG's file name written below.
    options.mTextureFileName = "DailyChallengeUI.png";
    options.mTextureWidth = 512;
    const SpriteSheet sheet = BuildSpriteSheet("DailyChallengeUI", pictures, options);
    // No frames means the packing failed; returning here leaves both sheet files and the burst
    // unwritten.
    if (sheet.mFrames.empty()) {
        if (messages) *messages += "the daily challenges' sheet does not fit\n";
        return false;
    }
    const std::string folder = root + "/PaloScenes/Scene_CoverFlow/";
    bool ok = WriteFileIfChanged(folder + "DailyChallengeUI.png", WritePng(sheet.mTexture), messages);
    // The write stands before "&& ok" so that it still runs after an earlier failure; the other
    // way round, short-circuiting would skip it.
    ok = WriteFileIfChanged(folder + "DailyChallengeUI.plist", SpriteSheetPlist(sheet, options), messages) && ok;
    // A completed star bursts into golden sparks.
    Paint::Canvas spark(16, 16);
    // The spark is white so that the gold and orange set below give it its colour.
    Paint::Glow(spark, 8, 8, 8, Paint::Palette::kWhite);
    ParticleDefinition burst;
    // An angle of 90 with a variance of 180 spans -90 to 270, a full turn, so the sparks fly out
    // in all directions.
    burst.Number("maxParticles", 30).Number("duration", 0.3).Number("angle", 90).Number("angleVariance", 180);
    burst.Number("blendFuncSource", 770).Number("blendFuncDestination", 1).Number("emitterType", 0).Number("speed", 160).Number("speedVariance", 40);
    burst.Number("gravityx", 0).Number("gravityy", 0).Number("particleLifespan", 0.7).Number("particleLifespanVariance", 0.2);
    burst.Number("startColorRed", 1).Number("startColorGreen", 0.85).Number("startColorBlue", 0.3).Number("startColorAlpha", 1);
    burst.Number("finishColorRed", 1).Number("finishColorGreen", 0.6).Number("finishColorBlue", 0.1).Number("finishColorAlpha", 0);
    burst.Number("startParticleSize", 14).Number("startParticleSizeVariance", 4).Number("finishParticleSize", 4);
    ok = WriteFileIfChanged(root + "/PaloScenes/Scene_CoverFlow/DailyChallenge_StarBurst.plist",
                            ParticleDefinitionPlist(burst.EmbeddedTexture(spark.ToImage("DailyChallenge_spark"))), messages) && ok;
    return ok;
}

} // namespace AssetGen
