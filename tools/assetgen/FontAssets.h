#pragma once
// The game's fonts in the asset folder: the free faces from Debian packages that stand for the
// game's font families, each with its licence beside it.

namespace Zazi::AssetGen {

// Copies every free face and its licence into "<assetRoot>/Fonts/". False (with a message on
// stderr) when a source is missing or a copy cannot be written; files already equal are kept.
bool WriteFontAssets(const char* assetRoot);

} // namespace Zazi::AssetGen
