#include "ScreenAssets.h"

#include "BoardArt.h"
#include "FileOutput.h"
#include "Paint.h"
#include "SpriteSheetWriter.h"

#include <vector>

namespace AssetGen {

bool WriteScreenSheets(const std::string& root, std::string* messages) {
    // The same coin the board's golden minos drop, so that coins look alike wherever they fly.
    SheetPicture coin;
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
    SheetOptions options;
    options.mTextureFileName = "CommonUI.png";
    options.mTextureWidth = 512;
    const SpriteSheet sheet = BuildSpriteSheet("CommonUI", {coin, ringPicture, trackPicture}, options);
    if (sheet.mFrames.empty()) {
        if (messages) *messages += "the screens' sheet does not fit\n";
        return false;
    }
    const std::string folder = root + "/PaloScenes/Common/";
    bool ok = WriteFileIfChanged(folder + "CommonUI.png", WritePng(sheet.mTexture), messages);
    ok = WriteFileIfChanged(folder + "CommonUI.plist", SpriteSheetPlist(sheet, options), messages) && ok;
    return ok;
}

} // namespace AssetGen
