/*
 * Draws each listed picture, encodes it as PNG and writes it under Static, going on past a failure
 * so that one run tries the whole list.
 */
#include "SeasonalViewAssets.h"

#include "BoardArt.h"
#include "FileOutput.h"
#include "ImageAssets.h"

namespace AssetGen {

std::vector<std::string> SeasonalViewImageNames() {
    return {"santa.png",          "flame0001.png",     "flame0002.png",
            "flame0003.png",      "lightBlue.png",     "lightGreen.png",
            "lightOrange.png",    "lightPurple.png",   "lightYellow.png",
            "christmas_elf.png",  "giftbox_01.png",    "giftbox_02.png",
            "trevalle_auto.png",  "trevalle_auto_stretch.png", "trevalle_auto_text_top.png",
            "trevalle_auto_stext_center.png", "trevalle_auto_text_logo.png", "Goat_smash_leftside.png",
            "Goat_smash_rightside.png"};
}

bool WriteSeasonalViewAssets(const std::string& root, std::string* messages) {
    bool ok = true;
    for (const std::string& name : SeasonalViewImageNames()) {
        const std::string png = WritePng(DrawBoardPicture(name));
        if (png.empty()) {
            if (messages) *messages += "cannot encode " + name + "\n";
            ok = false;
            continue;
        }
        // The write stands left of the && on purpose: with ok first, one earlier failure would
        // short-circuit the expression and leave the remaining pictures unwritten.
        ok = WriteFileIfChanged(root + "/Static/" + name, png, messages) && ok;
    }
    return ok;
}

} // namespace AssetGen
