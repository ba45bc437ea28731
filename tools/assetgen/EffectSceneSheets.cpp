/*
 * Draws the pictures of five effect scenes, packs each scene into its own sheet and writes a PNG
 * and a plist into a folder named after the sheet. The drawing helpers each return one canvas,
 * Picture gives it its frame name, and EffectScenePictures chooses the list that belongs to a
 * sheet name. WriteEffectSceneSheets goes through the sheet names, then writes the six Pellin
 * particle definitions, which carry their own embedded pictures and do not depend on the sheets. A
 * failure in one sheet is recorded in the result and the remaining output is still attempted.
 */
#include "EffectSceneSheets.h"
#include "SuperNovaSheet.h"

#include "FileOutput.h"
#include "Paint.h"
#include "ParticleDefinitionWriter.h"
#include "SpriteSheetWriter.h"

#include <cmath>
#include <cstdio>

namespace AssetGen {

namespace {

using Paint::Canvas;
using Paint::Colour;
namespace Palette = Paint::Palette;

// The name given here is the frame's full name, folder part included, so it has to match what the
// layers ask for.
SheetPicture Picture(const Canvas& canvas, const std::string& name) {
    SheetPicture picture;
    picture.mImage = canvas.ToImage(name);
    return picture;
}

// A firework flare lying along x, its head on the right.
Canvas Flare() {
    Canvas canvas(72, 20);
    for (int i = 0; i < 8; ++i) {
        // Eight dabs run from x = 8 to x = 50, their radius growing from 3 to 8.6 and their alpha
        // from 0.25 to 0.81, so the tail thickens and brightens towards the head.
        const float x = 8.0f + static_cast<float>(i) * 6.0f;
        Paint::Glow(canvas, x, 10.0f, 3.0f + static_cast<float>(i) * 0.8f, Paint::WithAlpha(Palette::kFrenzyOrange, 0.25f + 0.08f * i));
    }
    // The head comes last, over the tail; its centre at 62 and radius of 10 just reach the
    // canvas's right edge at 72.
    Paint::Glow(canvas, 62.0f, 10.0f, 10.0f, Palette::kGold, 1.5f);
    Paint::FillDisc(canvas, 63.0f, 10.0f, 3.5f, Paint::Solid(Palette::kWhite));
    return canvas;
}

// One frame of the cell burst: a star opening and fading over the seven frames.
Canvas Burst(int frame) {
    Canvas canvas(64, 64);
    // Dividing by 6 maps frames 0 to 6 onto 0 to 1; with another number of frames this divisor and
    // the loop in EffectScenePictures must change together.
    const float t = static_cast<float>(frame) / 6.0f;
    // The last frame keeps an alpha of 0.2, so the burst is faint but still visible there.
    const float alpha = 1.0f - 0.8f * t;
    Paint::Glow(canvas, 32.0f, 32.0f, 10.0f + 20.0f * t, Paint::WithAlpha(Palette::kGold, alpha));
    // The star's outer radius goes from 8 to 30, which stays inside the canvas's half size of 32,
    // and each frame turns it a further 0.2.
    Paint::FillStar(canvas, 32.0f, 32.0f, 8.0f + 22.0f * t, 3.0f + 6.0f * t, 8, 0.2f * frame,
                    Paint::Solid(Paint::WithAlpha(Palette::kWhite, alpha)));
    Paint::StrokeCircle(canvas, 32.0f, 32.0f, 6.0f + 24.0f * t, 2.0f, Paint::WithAlpha(Palette::kFrenzyOrange, alpha));
    return canvas;
}

// The laser beam: bright core, soft edges; stretched sideways by the layer.
Canvas Laser() {
    Canvas canvas(32, 24);
    Paint::FillRect(canvas, {0.0f, 0.0f, 32.0f, 24.0f}, [](float, float y) {
        // The distance from the middle row is scaled to run from 0 at y = 12 to 1 at the edges. At
        // y = 6 it is 0.5, which gives a colour 80% of the way to magenta and an alpha of 0.75.
        // Full magenta is reached at 0.625, before the beam has faded out. The x coordinate is
        // ignored, so stretching the picture sideways does not change its look.
        const float d = std::fabs(y - 12.0f) / 12.0f;
        return Paint::WithAlpha(Paint::Mix(Palette::kWhite, Palette::kMagenta, std::min(1.0f, d * 1.6f)), std::max(0.0f, 1.0f - d * d));
    });
    return canvas;
}

// The small white glow is painted over the wide magenta one, giving the tip the same white core
// and magenta edge as the beam.
Canvas Tip() {
    Canvas canvas(32, 32);
    Paint::Glow(canvas, 16.0f, 16.0f, 16.0f, Palette::kMagenta);
    Paint::Glow(canvas, 16.0f, 16.0f, 7.0f, Palette::kWhite);
    return canvas;
}

// The launched rocket, nose up.
Canvas Rocket() {
    Canvas canvas(48, 112);
    // The exhaust glow is painted first so that the body, which ends at y = 88, covers its upper
    // part.
    Paint::Glow(canvas, 24.0f, 100.0f, 14.0f, Palette::kFrenzyOrange);
    Paint::FillRoundedRect(canvas, {14.0f, 22.0f, 20.0f, 66.0f}, 8.0f,
                           Paint::HorizontalGradient(Palette::kRed, Paint::Darker(Palette::kRed, 0.4f), 14.0f, 34.0f));
    // A three-pointed star with nearly equal radii, 12 and 10, makes a blunt nose that overlaps
    // the body's top edge at y = 22.
    Paint::FillStar(canvas, 24.0f, 20.0f, 12.0f, 10.0f, 3, 0.0f, Paint::Solid(Palette::kGold));
    // The bar is 32 wide against the body's 20, so 6 pixels stick out on each side as fins.
    Paint::FillRect(canvas, {8.0f, 74.0f, 32.0f, 10.0f}, Paint::Solid(Palette::kDarkBlue));
    Paint::FillDisc(canvas, 24.0f, 48.0f, 5.0f, Paint::Solid(Palette::kIce));
    return canvas;
}

// A plain opaque white block; it has no detail that could suffer from being stretched or tinted.
Canvas White() { return Canvas(8, 8, Palette::kWhite); }

// The lightning beam, top to bottom.
Canvas Beam() {
    Canvas canvas(64, 256);
    // The glow box and both bolts run the full 256 pixels of height, so the beam reaches the top
    // and bottom edges of its picture without a gap.
    Paint::GlowBox(canvas, {28.0f, 0.0f, 8.0f, 256.0f}, 20.0f, Paint::WithAlpha(Palette::kCyan, 0.5f));
    Paint::Bolt(canvas, 32.0f, 0.0f, 32.0f, 256.0f, 5.0f, Palette::kWhite, 39u);
    // The thin bolt leans from x = 30 to x = 34 while the thick one starts and ends at 32, so the
    // two cross instead of lying on each other.
    Paint::Bolt(canvas, 30.0f, 0.0f, 34.0f, 256.0f, 2.0f, Palette::kIce, 7u);
    return canvas;
}

// The order matters: the cyan halo lies under the star, and the white glow comes last to hide the
// star's centre.
Canvas Impact() {
    Canvas canvas(128, 128);
    Paint::Glow(canvas, 64.0f, 64.0f, 60.0f, Palette::kCyan);
    Paint::FillStar(canvas, 64.0f, 64.0f, 50.0f, 12.0f, 6, 0.3f, Paint::Solid(Paint::WithAlpha(Palette::kWhite, 0.9f)));
    Paint::Glow(canvas, 64.0f, 64.0f, 22.0f, Palette::kWhite);
    return canvas;
}

Canvas Flash() {
    Canvas canvas(32, 32);
    // The fill is opaque and even, white mixed with 30% ice, so any fading has to come from
    // whoever shows it.
    Paint::FillRect(canvas, {0.0f, 0.0f, 32.0f, 32.0f}, Paint::Solid(Paint::Mix(Palette::kWhite, Palette::kIce, 0.3f)));
    return canvas;
}

// The sponsored vortex: spiral arms of light around a bright eye.
Canvas Vortex() {
    Canvas canvas(256, 256);
    for (int arm = 0; arm < 5; ++arm) {
        for (int step = 0; step < 60; ++step) {
            const float t = static_cast<float>(step) / 60.0f;
            // 1.2566 is a fifth of a full turn in radians, which spaces the five arms evenly; t *
            // 5 then winds each arm by almost 5 radians from the eye to its end.
            const float angle = static_cast<float>(arm) * 1.2566f + t * 5.0f;
            const float radius = 12.0f + t * 110.0f;
            const float x = 128.0f + std::cos(angle) * radius;
            const float y = 128.0f + std::sin(angle) * radius;
            // Going outwards, the dabs grow from radius 6 to about 16 while their alpha drops from
            // 0.6 to about 0.11, so the arms widen and thin out. Sixty overlapping dabs make each
            // arm look continuous.
            Paint::Glow(canvas, x, y, 6.0f + 10.0f * t, Paint::WithAlpha(Paint::Mix(Palette::kMagenta, Palette::kPurple, t), 0.5f * (1.0f - t) + 0.1f));
        }
    }
    // The eye is drawn after the arms, so it covers their inner ends, which begin only 12 pixels
    // from the centre.
    Paint::Glow(canvas, 128.0f, 128.0f, 40.0f, Palette::kWhite);
    return canvas;
}

Canvas Ring() {
    Canvas canvas(128, 128);
    Paint::StrokeCircle(canvas, 64.0f, 64.0f, 56.0f, 6.0f, Paint::WithAlpha(Palette::kGold, 0.9f));
    // The glow's radius of 62 reaches past the ring's outer edge at 59 and stays inside the half
    // size of 64, so the halo is not cut off.
    Paint::Glow(canvas, 64.0f, 64.0f, 62.0f, Paint::WithAlpha(Palette::kGold, 0.3f));
    return canvas;
}

// The Pellin vortex's particle pictures: a soft spark and a four-pointed star, white so that the
// emitters' colours tint them.
Canvas PellinSpark() {
    Canvas canvas(32, 32);
    Paint::Glow(canvas, 16.0f, 16.0f, 15.0f, Palette::kWhite);
    return canvas;
}

// Outer radius 15 against inner radius 3 makes the four points thin, and the weaker glow behind
// them softens the centre.
Canvas PellinStar() {
    Canvas canvas(32, 32);
    Paint::Glow(canvas, 16.0f, 16.0f, 10.0f, Paint::WithAlpha(Palette::kWhite, 0.6f));
    Paint::FillStar(canvas, 16.0f, 16.0f, 15.0f, 3.0f, 4, 0.0f, Paint::Solid(Palette::kWhite));
    return canvas;
}

// Sets what the six emitters have in common; the caller adds the emitter type and its motion. The
// spreads and the final size follow from the arguments: a size of 18 gives a variance of 6 and a
// finish of 4.5, and a life of 1.2 gives a variance of 0.3. The colours' own alpha is not used,
// since every particle starts at alpha 1 and ends at 0.
ParticleDefinition PellinEmitter(int maxParticles, double duration, double life, double size, const Colour& start,
                                 const Colour& finish) {
    ParticleDefinition d;
    d.Number("maxParticles", maxParticles).Number("duration", duration).Number("angle", 90).Number("angleVariance", 180);
    d.Number("blendFuncSource", 770).Number("blendFuncDestination", 1);
    d.Number("startColorRed", start.mRed).Number("startColorGreen", start.mGreen).Number("startColorBlue", start.mBlue).Number("startColorAlpha", 1);
    d.Number("finishColorRed", finish.mRed).Number("finishColorGreen", finish.mGreen).Number("finishColorBlue", finish.mBlue).Number("finishColorAlpha", 0);
    d.Number("startParticleSize", size).Number("startParticleSizeVariance", size / 3).Number("finishParticleSize", size / 4);
    d.Number("particleLifespan", life).Number("particleLifespanVariance", life / 4);
    return d;
}

// The six emitters of the vortex's burst, by the names its layer looks them up by: two swirls
// turning opposite ways, a star burst, sparks drawn into the eye, a ring opening outwards and a
// slow glowing dust. Each runs a little less than the burst's three seconds.
std::vector<std::pair<std::string, ParticleDefinition>> PellinEmitters() {
    std::vector<std::pair<std::string, ParticleDefinition>> emitters;
    // Both pictures are made once and shared: the spark goes into four emitters, the star into the
    // burst and the ring.
    const Image spark = PellinSpark().ToImage("Pellin_spark");
    const Image star = PellinStar().ToImage("Pellin_star");
    ParticleDefinition swirl = PellinEmitter(60, 2.5, 1.2, 18, Palette::kMagenta, Palette::kPurple);
    // Emitter type 1 moves particles by radius and rotation, from maxRadius to minRadius over
    // their life. Here they spiral from about 150 into the centre, turning 200 degrees a second,
    // or 240 degrees in a life of 1.2 seconds.
    swirl.Number("emitterType", 1).Number("maxRadius", 150).Number("maxRadiusVariance", 20).Number("minRadius", 0);
    swirl.Number("rotatePerSecond", 200).Number("rotatePerSecondVariance", 30);
    emitters.emplace_back("pellin_PU_vfx1", swirl.EmbeddedTexture(spark));
    ParticleDefinition counter = PellinEmitter(50, 2.5, 1.4, 14, Palette::kPurple, Palette::kCyan);
    counter.Number("emitterType", 1).Number("maxRadius", 120).Number("maxRadiusVariance", 30).Number("minRadius", 10);
    // The negative rate is what makes this swirl turn against the first one.
    counter.Number("rotatePerSecond", -240).Number("rotatePerSecondVariance", 40);
    emitters.emplace_back("pellin_PU_vfx2", counter.EmbeddedTexture(spark));
    ParticleDefinition burst = PellinEmitter(40, 0.4, 0.9, 24, Palette::kWhite, Palette::kMagenta);
    // Emitter type 0 moves particles by speed and acceleration; gravity is set to zero so that the
    // burst spreads evenly. It emits for only 0.4 seconds, and at speed 260 a particle covers
    // about 234 in its life of 0.9.
    burst.Number("emitterType", 0).Number("speed", 260).Number("speedVariance", 60).Number("gravityx", 0).Number("gravityy", 0);
    burst.Number("rotationEnd", 180).Number("rotationEndVariance", 90);
    emitters.emplace_back("pellin_PU_vfx3", burst.EmbeddedTexture(star));
    ParticleDefinition pull = PellinEmitter(45, 2.5, 1.0, 10, Palette::kGold, Palette::kWhite);
    pull.Number("emitterType", 0).Number("speed", 20).Number("gravityx", 0).Number("gravityy", 0);
    // Particles start scattered up to 220 from the centre on both axes with little speed of their
    // own. The negative radial acceleration then draws them inwards, and the tangential one bends
    // their paths.
    pull.Number("sourcePositionVariancex", 220).Number("sourcePositionVariancey", 220);
    pull.Number("radialAcceleration", -260).Number("radialAccelVariance", 40).Number("tangentialAcceleration", 80);
    emitters.emplace_back("pellin_PU_vfx4", pull.EmbeddedTexture(spark));
    ParticleDefinition ring = PellinEmitter(36, 2.4, 1.1, 12, Palette::kGold, Palette::kMagenta);
    // The radii are deliberately the other way round: as particles go from maxRadius to minRadius,
    // 30 to 200 makes the ring open outwards. Swapping them to fit their names would make it close
    // instead.
    ring.Number("emitterType", 1).Number("maxRadius", 30).Number("minRadius", 200).Number("rotatePerSecond", 60);
    emitters.emplace_back("pellin_PU_vfx5", ring.EmbeddedTexture(star));
    ParticleDefinition dust = PellinEmitter(24, 2.6, 2.0, 48, Palette::kPurple, Palette::kNight);
    // Low speed, slight gravity and a life of 2 seconds keep the dust drifting; its particles
    // start at size 48, the largest of the six.
    dust.Number("emitterType", 0).Number("speed", 25).Number("speedVariance", 10).Number("gravityx", 0).Number("gravityy", 8);
    dust.Number("sourcePositionVariancex", 140).Number("sourcePositionVariancey", 140);
    emitters.emplace_back("pellin_PU_vfx6", dust.EmbeddedTexture(spark));
    return emitters;
}

} // namespace

// Sheet names are matched exactly, and a name that is not listed gives an empty list. A new sheet
// needs a branch here and an entry in the loop of WriteEffectSceneSheets.
std::vector<SheetPicture> EffectScenePictures(const std::string& sheet) {
    std::vector<SheetPicture> pictures;
    if (sheet == "Scene_Rocket") {
        pictures.push_back(Picture(White(), "Common/PureWhite.png"));
        pictures.push_back(Picture(Flare(), "Scene_Rocket/Rocket_firework_drop.png"));
        // The frame names count from 1 and Burst counts from 0, hence frame - 1. The name format
        // has a fixed 0 before the number, so it gives two digits only up to frame 9.
        for (int frame = 1; frame <= 7; ++frame) {
            char name[48];
            std::snprintf(name, sizeof(name), "Scene_Rocket/Rocket_mino_vfx_0%d.png", frame);
            pictures.push_back(Picture(Burst(frame - 1), name));
        }
        pictures.push_back(Picture(Laser(), "Scene_Rocket/Rocket_laser.png"));
        pictures.push_back(Picture(Tip(), "Scene_Rocket/Rocket_laser_tip.png"));
        pictures.push_back(Picture(Rocket(), "Scene_Rocket/Rocket_launcher.png"));
    } else if (sheet == "Scene_Bolt") {
        pictures.push_back(Picture(Beam(), "Scene_Bolt/Bolt_beam.png"));
        pictures.push_back(Picture(Impact(), "Scene_Bolt/Bolt_impact.png"));
        pictures.push_back(Picture(Flash(), "Scene_Bolt/Bolt_flash.png"));
    } else if (sheet == "Scene_SuperNova") {
        pictures = SuperNovaPictures();
    } else if (sheet == "Scene_CountDownBar") {
        pictures = CountDownBarPictures();
    } else if (sheet == "Scene_Pellan") {
        pictures.push_back(Picture(Vortex(), "Scene_Pellan/Pellin_vortex.png"));
        pictures.push_back(Picture(Ring(), "Scene_Pellan/Pellin_ring.png"));
    }
    // Whole pictures: the layers place them by their untrimmed size.
    return pictures;
}

bool WriteEffectSceneSheets(const std::string& root, std::string* messages) {
    bool ok = true;
    for (const char* sheet : {"Scene_Rocket", "Scene_Bolt", "Scene_Pellan", "Scene_SuperNova", "Scene_CountDownBar"}) {
        SheetOptions options;
        // Trimming is off because the layers place these pictures by their full size, transparent
        // margins included; with trimming they would shift.
        options.mTrim = false;
        // The slot machine's cabinet alone is wider than the other sheets.
        options.mTextureWidth = std::string(sheet) == "Scene_SuperNova" ? 1024 : 512;
        options.mTextureFileName = std::string(sheet) + ".png";
        const SpriteSheet built = BuildSpriteSheet(options.mTextureFileName, EffectScenePictures(sheet), options);
        // A sheet without frames is reported and skipped, and the loop goes on, so one failure
        // does not hold back the other sheets.
        if (built.mFrames.empty()) {
            if (messages) *messages += std::string("assetgen: the pictures of ") + sheet + " do not fit one texture\n";
            ok = false;
            continue;
        }
        const std::string folder = root + "/Palo2dxImages/" + sheet + "/";
        // Each write comes before "&& ok", so it runs even after a failure, and ok stays false
        // once anything has failed.
        ok = WriteFileIfChanged(folder + options.mTextureFileName, WritePng(built.mTexture), messages) && ok;
        ok = WriteFileIfChanged(folder + sheet + ".plist", SpriteSheetPlist(built, options), messages) && ok;
    }
    // The vortex's emitters beside its sheet, each carrying its picture.
    for (const auto& [name, definition] : PellinEmitters()) {
        // The definition's name is also its file name, which the layer uses to find it, so
        // renaming an emitter means changing the layer too.
        ok = WriteFileIfChanged(root + "/Palo2dxImages/Scene_Pellan/" + name + ".plist", ParticleDefinitionPlist(definition), messages) && ok;
    }
    return ok;
}

} // namespace AssetGen
