#pragma once
// Small helpers shared by the fuzz targets: a private scratch folder for readers that only
// read files, the shipped package for readers that need the game data beside the input, and
// the widening of input bytes into the UTF-16 text some readers take.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace FuzzSupport {

// A folder of this process, made on first use and removed at exit.
const std::string& ScratchFolder();
// Writes the bytes to ScratchFolder()/name and returns the path.
std::string WriteScratchFile(const std::string& name, const uint8_t* data, size_t size);
// The repository's assets folder (the application package).
const char* PackageFolder();
// Points the app folders at a fresh home under the scratch folder and the package at the
// repository's assets, once per process.
void UseScratchHome();
// UseScratchHome, and the game's message server made once, for readers that post their outcome.
void UseScratchHomeAndMessageServer();
// Pairs of bytes as UTF-16LE code units; a trailing odd byte is dropped.
std::u16string Utf16FromBytes(const uint8_t* data, size_t size);
// Each byte one code unit (Latin-1): shorter inputs for readers whose texts are ASCII.
std::u16string Latin1FromBytes(const uint8_t* data, size_t size);
// ASCII text widened unit by unit (for names made here, not for input).
std::u16string Wide(const std::string& text);

// The invariant of every grant from outside data: a balance after a grant is never below the one
// before, and one grant never adds more than the ceiling of its kind. Ends the run otherwise.
void CheckGrant(int64_t before, int64_t after, int64_t ceiling);
// Aborts, naming the text, when a text shown to the player holds more characters (UTF-8 sequences)
// than its bound.
void CheckShownText(const char* what, const std::string& text, size_t characters);

// An input read as a script of choices, one byte a choice; past its end every choice is 0.
struct FuzzScript {
    const uint8_t* mData;
    size_t mSize;
    size_t mAt = 0;
    bool More() const { return mAt < mSize; }
    uint8_t Next() { return mAt < mSize ? mData[mAt++] : 0; }
};

// Inputs that stand for several files (a mesh and its side file, ...) hold them one after the
// other with this line between them.
inline constexpr char kPartSeparator[] = "\n#--next-file--#\n";
// The parts of an input: at most maxParts, the last keeping any further separators.
std::vector<std::string> SplitParts(const uint8_t* data, size_t size, size_t maxParts);
// The input the seed writer makes of several files.
std::string JoinParts(const std::vector<std::string>& parts);

} // namespace FuzzSupport
