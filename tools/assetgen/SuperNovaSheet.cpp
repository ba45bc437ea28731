/*
 * Draws the finisher's and the countdown bar's pictures in code, without image files. Each drawing
 * function paints a canvas of fixed size from back to front and returns it as an image under the
 * frame name it is given. DrawnPictures pairs names with those functions, and Pictures puts the
 * folder before each name and runs them in list order. The two public functions differ only in
 * folder and list. No state is kept between calls, and packing the pictures into a sheet is left
 * to the caller.
 */
#include "SuperNovaSheet.h"

#include "ImageAssets.h"
#include "Paint.h"
#include "SpriteSheetWriter.h"

#include <cmath>
#include <functional>

namespace AssetGen {

namespace {

using namespace Paint;

// Ends in a slash because Pictures simply joins folder and name.
constexpr const char* kFolder = "Scene_SuperNova/";
constexpr const char* kCountDownBarFolder = "Scene_CountDownBar/";

// The burst at the heart of the finisher, turning a little from frame to frame.
Image Star(const std::string& name, int frame) {
    Canvas canvas(160, 160);
    // In radians, an eight-pointed star looks the same again after about 0.785, and 0.26 is about
    // a third of that. Frames 1 to 3 stand at 0.26, 0.52 and 0.78, so the loop closes without a
    // visible jump. Another number of points or frames needs another step.
    const float turn = 0.26f * static_cast<float>(frame);
    Glow(canvas, 80, 80, 78, Palette::kGold, 2.2f);
    FillStar(canvas, 80, 80, 74, 22, 8, turn, Solid(WithAlpha(Palette::kYellow, 0.85f)));
    // 0.39 is half the angle between two points, which sets the white points between the yellow
    // ones.
    FillStar(canvas, 80, 80, 52, 16, 8, turn + 0.39f, Solid(WithAlpha(Palette::kWhite, 0.9f)));
    Glow(canvas, 80, 80, 30, Palette::kWhite, 1.5f);
    return canvas.ToImage(name);
}

// A ray of lightning leaving from its left end, each frame with another path.
Image Ray(const std::string& name, int frame) {
    Canvas canvas(256, 48);
    // Both bolts take the same seed, so the thin white core follows the path of the wide cyan one.
    // The seeds are 11, 18, 25 and 32 for frames 0 to 3; changing one call alone would pull core
    // and halo apart.
    Bolt(canvas, 2, 24, 254, 24, 7, WithAlpha(Palette::kCyan, 0.8f), 11u + static_cast<uint32_t>(frame) * 7u);
    Bolt(canvas, 2, 24, 254, 24, 3, Palette::kWhite, 11u + static_cast<uint32_t>(frame) * 7u);
    return canvas.ToImage(name);
}

Image GlowPicture(const std::string& name) {
    Canvas canvas(96, 96);
    // Radius 46 around the centre 48 leaves 2 pixels free on each side, so the glow is not cut off
    // at the canvas edge.
    Glow(canvas, 48, 48, 46, Palette::kCyan, 1.8f);
    Glow(canvas, 48, 48, 20, Palette::kWhite, 1.4f);
    return canvas.ToImage(name);
}

// The machine's cabinet: navy glass in a gold frame, with a darker window band for the reels.
Image Body(const std::string& name) {
    Canvas canvas(560, 420);
    const Rect outer{6, 6, 548, 408};
    Shadow(canvas, outer, 36, 10, 0, 6, 0.5f);
    // The gradient's last two numbers are the top and bottom of the rectangle in canvas
    // coordinates: 6 and 6 + 408 = 414 here, 22 and 22 + 376 = 398 for the inner one. Resizing a
    // rectangle means changing them too.
    FillRoundedRect(canvas, outer, 36, VerticalGradient(Palette::kGold, Palette::kGoldDeep, 6, 414));
    const Rect inner{22, 22, 516, 376};
    FillRoundedRect(canvas, inner, 26, VerticalGradient(Palette::kPanel, Palette::kNightDeep, 22, 398));
    Bevel(canvas, outer, 36, 6, 0.35f, 0.35f);
    const Rect band{40, 100, 480, 234};
    FillRoundedRect(canvas, band, 14, Solid(Palette::kInk));
    StrokeRoundedRect(canvas, band, 14, 4, Palette::kGold);
    // Painted last, so that the sheen also lies over the window band.
    Gloss(canvas, inner, 26, 0.18f);
    return canvas.ToImage(name);
}

// One reel's window: a light face, darker to its top and bottom, as a drum looks.
Image ReelWindow(const std::string& name) {
    Canvas canvas(136, 216);
    const Rect face{0, 0, 136, 216};
    FillRoundedRect(canvas, face, 10, [](float, float y) {
        // t is 0 at the middle row and 1 at the top and bottom edges. Squaring it keeps the middle
        // bright for longer: halfway out, at y = 54, t is 0.5 and the grey share only 0.25.
        const float t = std::fabs(y - 108.0f) / 108.0f;
        return Mix(Palette::kWhite, Palette::kGrey, t * t);
    });
    StrokeRoundedRect(canvas, face, 10, 3, Palette::kGoldDeep);
    return canvas.ToImage(name);
}

// Both states share canvas size, plate and lettering position, so swapping the frames does not
// move the button. Pressed differs by a shorter shadow, a darker face and a weaker gloss.
Image StopButton(const std::string& name, bool pressed) {
    Canvas canvas(220, 84);
    const Rect plate{4, 4, 212, 76};
    Shadow(canvas, plate, 38, 6, 0, pressed ? 1.0f : 4.0f, 0.5f);
    const Colour face = pressed ? Darker(Palette::kRed, 0.25f) : Palette::kRed;
    FillRoundedRect(canvas, plate, 38, VerticalGradient(Lighter(face, 0.2f), Darker(face, 0.2f), 4, 80));
    StrokeRoundedRect(canvas, plate, 38, 4, Palette::kGold);
    Gloss(canvas, plate, 38, pressed ? 0.08f : 0.25f);
    Lettering letters(DisplayFontPath());
    // Without a usable font the button is still drawn, only without its word.
    if (letters.Ok()) {
        // 110 is half the canvas width, so the word is centred whatever the font measures: a width
        // of 100 starts it at x = 60.
        const float width = letters.Measure("STOP", 40);
        letters.Draw(canvas, "STOP", 40, 110 - width / 2, 58, Solid(Palette::kWhite), Palette::kInk, 3, WithAlpha(Palette::kInk, 0.6f), 2);
    }
    return canvas.ToImage(name);
}

Image Lever(const std::string& name) {
    Canvas canvas(48, 190);
    Line(canvas, 24, 40, 24, 186, 10, Palette::kGrey);
    Line(canvas, 22, 40, 22, 186, 3, Palette::kWhite);
    // The knob reaches from y = 4 to 48 and the rod starts at 40, so the knob, drawn later, covers
    // the rod's upper end.
    FillDisc(canvas, 24, 26, 22, VerticalGradient(Lighter(Palette::kRed, 0.3f), Palette::kRed, 4, 48));
    Glow(canvas, 18, 18, 8, Palette::kWhite, 1.5f);
    return canvas.ToImage(name);
}

// A round gold plate: the badge that carries a reward's number.
Image Badge(const std::string& name, const Colour& colour) {
    // Draws the plate alone, without a number. The gradient runs from 4 to 92, the disc's top and
    // bottom (48 minus and plus 44).
    Canvas canvas(96, 96);
    FillDisc(canvas, 48, 48, 44, VerticalGradient(Lighter(colour, 0.25f), Darker(colour, 0.25f), 4, 92));
    StrokeCircle(canvas, 48, 48, 44, 4, Palette::kGold);
    return canvas.ToImage(name);
}

// The string of lamps around the cabinet, lit or dim.
Image Lamps(const std::string& name, bool odd) {
    Canvas canvas(580, 440);
    int index = 0;
    auto lamp = [&](float x, float y) {
        // index runs on over all calls of the lambda. With odd false the even-numbered lamps are
        // lit, with odd true the others, so the two pictures are exact opposites and each lamp is
        // lit in one of them.
        const bool lit = (index++ % 2 == 0) != odd;
        FillDisc(canvas, x, y, 7, Solid(lit ? Palette::kYellow : Darker(Palette::kGoldDeep, 0.3f)));
        if (lit) Glow(canvas, x, y, 16, Palette::kGold, 2.0f);
    };
    // Each pass draws a top lamp and then a bottom one, so the top row takes the even numbers and
    // the bottom row the odd ones. The 14 columns use up 28 numbers, and the side loop goes on in
    // the same way with left even and right odd. Changing the order of the calls changes which
    // lamps light together.
    for (float x = 30; x <= 550; x += 40) {
        lamp(x, 14);
        lamp(x, 426);
    }
    for (float y = 54; y <= 386; y += 40) {
        lamp(14, y);
        lamp(566, y);
    }
    return canvas.ToImage(name);
}

Image BarBack(const std::string& name) {
    Canvas canvas(320, 28);
    // A radius of half the height, 14 of 28, makes the ends full half circles; BarFill does the
    // same with 9 of 18.
    FillRoundedRect(canvas, Rect{0, 0, 320, 28}, 14, Solid(Palette::kInk));
    StrokeRoundedRect(canvas, Rect{0, 0, 320, 28}, 14, 3, Palette::kGold);
    return canvas.ToImage(name);
}

Image BarFill(const std::string& name) {
    // 12 narrower and 10 lower than the track, so when centred it leaves 6 pixels at each end and
    // 5 above and below, clear of the track's 3 pixel border.
    Canvas canvas(308, 18);
    FillRoundedRect(canvas, Rect{0, 0, 308, 18}, 9, VerticalGradient(Lighter(Palette::kCyan, 0.3f), Palette::kCyan, 0, 18));
    return canvas.ToImage(name);
}

// A frame's name without its folder, and the function that draws it. std::function lets plain
// functions stand beside lambdas that carry a frame number or colour. The name is not owned, so it
// has to outlive the entry, as string literals do.
struct Drawn {
    const char* mName;
    std::function<Image(const std::string&)> mDraw;
};

std::vector<Drawn> DrawnPictures() {
    std::vector<Drawn> pictures;
    for (int i = 1; i <= 3; ++i) {
        // i is captured by value, since the drawing runs only after this loop has ended. The null
        // name is filled in by the next statement; it must not reach Pictures, which builds a
        // string from it.
        pictures.push_back({nullptr, [i](const std::string& n) { return Star(n, i); }});
        pictures.back().mName = i == 1 ? "FinisherEffect_1.png" : i == 2 ? "FinisherEffect_2.png" : "FinisherEffect_3.png";
    }
    const char* rays[] = {"LightingRays_1.png", "LightingRays_2.png", "LightingRays_3.png", "LightingRays_4.png"};
    // The ray frames count from 0 while their file names count from 1.
    for (int i = 0; i < 4; ++i) pictures.push_back({rays[i], [i](const std::string& n) { return Ray(n, i); }});
    pictures.push_back({"FinisherEffect_Glow.png", GlowPicture});
    pictures.push_back({"SlotMachine_Body.png", Body});
    pictures.push_back({"SlotMachine_Reel.png", ReelWindow});
    pictures.push_back({"SlotMachine_Stop.png", [](const std::string& n) { return StopButton(n, false); }});
    pictures.push_back({"SlotMachine_StopPressed.png", [](const std::string& n) { return StopButton(n, true); }});
    pictures.push_back({"SlotMachine_Lever.png", Lever});
    pictures.push_back({"SlotMachine_PowerUpBadge.png", [](const std::string& n) { return Badge(n, Palette::kPurple); }});
    pictures.push_back({"SlotMachine_MultiplierBadge.png", [](const std::string& n) { return Badge(n, Palette::kMagenta); }});
    pictures.push_back({"SlotFx_LampsA.png", [](const std::string& n) { return Lamps(n, false); }});
    pictures.push_back({"SlotFx_LampsB.png", [](const std::string& n) { return Lamps(n, true); }});
    return pictures;
}

std::vector<SheetPicture> Pictures(const char* folder, const std::vector<Drawn>& drawnPictures) {
    std::vector<SheetPicture> pictures;
    for (const Drawn& drawn : drawnPictures) {
        SheetPicture picture;
        // The drawing happens here, so this call carries the cost of every picture in the list.
        picture.mImage = drawn.mDraw(std::string(folder) + drawn.mName);
        pictures.push_back(std::move(picture));
    }
    return pictures;
}

} // namespace

std::vector<SheetPicture> SuperNovaPictures() { return Pictures(kFolder, DrawnPictures()); }

std::vector<SheetPicture> CountDownBarPictures() {
    // The names begin with "SlotMachine_" like the finisher's, but the folder before them keeps
    // the two sets apart.
    return Pictures(kCountDownBarFolder, {{"SlotMachine_BarBack.png", BarBack}, {"SlotMachine_BarFill.png", BarFill}});
}

} // namespace AssetGen
