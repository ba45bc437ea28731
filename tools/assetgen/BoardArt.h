#pragma once
// The board's pictures, drawn with the one palette and the helpers of Paint.h: the minos of
// every display kind, their glows, and every other picture the board's views ask the atlases
// and the Static folder for. Each picture is a pure function of its name.
#include "ImageAssets.h"
#include "Paint.h"

#include <string>

namespace AssetGen {

// A mino's tile inside its picture: the board draws the quad 1.2 cells wide from the cell's top
// left corner, so the tile fills the first 5/6 of the picture and the rest is clear.
constexpr uint32_t kMinoTile = 30;
constexpr uint32_t kMinoPicture = kMinoTile * 6 / 5;

// The colour a mino image is known by on the board (the piece colours by family; other kinds
// one of the palette's hues); the ghost is a faint white.
Paint::Colour MinoColourOf(const std::string& name);
// A mino: a rounded tile in its colour, lit from the top left (bevel, gloss), an inner shade;
// special kinds carry a white emblem, the ghost is only an outline.
Image DrawMinoPicture(const std::string& name);
// The same mino in the retro look: a flat square with a hard light and dark edge.
Image DrawRetroMinoPicture(const std::string& name);
// The glow strip of a display kind (added to what lies below: its colour fades with it).
Image DrawMinoGlow(const std::string& name);
// The digit fonts: "<font>_<character>.tga" for the digits, "_Comma", "_Decimil", "_Colon" and
// "_Space", rendered from the packaged display face with outline and shadow.
inline constexpr const char* kDigitFontNames[] = {"ScoreCore", "Score", "Time"};
// Any other picture of the board, chosen by its name.
Image DrawBoardPicture(const std::string& name);

} // namespace AssetGen
