#include "ScreenAssets.h"

#include "BoardArt.h"
#include "FileOutput.h"
#include "SpriteSheetWriter.h"

#include <vector>

namespace AssetGen {

bool WriteScreenSheets(const std::string& root, std::string* messages) {
    // The same coin the board's golden minos drop, so that coins look alike wherever they fly.
    SheetPicture coin;
    coin.mImage = DrawBoardPicture("Coin_Big.png");
    coin.mImage.mName = "Common/Coin_Big.png";
    SheetOptions options;
    options.mTextureFileName = "CommonUI.png";
    options.mTextureWidth = 128;
    const SpriteSheet sheet = BuildSpriteSheet("CommonUI", {coin}, options);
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
