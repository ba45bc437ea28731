#pragma once
// Character properties of UTF-16 code units, from the generated tables of UnicodeTables.cpp.
#include <cstdint>

namespace Zazi::Text {

// Script codes of an alphabetical script list; the typesetter tells only these apart.
enum ScriptCode : int8_t {
    kScriptCommon = 0,
    kScriptInherited = 1,
    kScriptArabic = 2,
    kScriptCyrillic = 12,
    kScriptDevanagari = 14,
    kScriptGreek = 18,
    kScriptHan = 21,
    kScriptHangul = 22,
    kScriptHebrew = 24,
    kScriptHiragana = 25,
    kScriptKatakana = 27,
    kScriptLatin = 30,
    kScriptThai = 50,
};

enum BidiClass : uint8_t {
    kBidiON = 0, kBidiL, kBidiR, kBidiAN, kBidiEN, kBidiAL, kBidiNSM, kBidiCS, kBidiES, kBidiET,
    kBidiBN, kBidiS, kBidiWS, kBidiB, kBidiRLO, kBidiRLE, kBidiLRO, kBidiLRE, kBidiPDF,
};

enum LineBreakClass : uint8_t {
    kLineOP = 0, kLineCL, kLineQU, kLineGL, kLineNS, kLineEX, kLineSY, kLineIS, kLinePR, kLinePO,
    kLineNU, kLineAL, kLineID, kLineIN, kLineHY, kLineBA, kLineBB, kLineB2, kLineZW, kLineCM,
    kLineWJ, kLineH2, kLineH3, kLineJL, kLineJV, kLineJT, kLineSA, kLineSP, kLinePS, kLineBK,
    kLineCR, kLineLF, kLineNL, kLineCB, kLineSG, kLineAI, kLineXX,
};

enum GeneralCategory : uint8_t {
    kCatCn = 0, kCatCc, kCatCf, kCatCo, kCatCs, kCatLu, kCatLl, kCatLt, kCatLm, kCatLo, kCatMn,
    kCatMe, kCatMc, kCatNd, kCatNl, kCatNo, kCatZs, kCatZl, kCatZp, kCatPd, kCatPs, kCatPe,
    kCatPc, kCatPo, kCatPi, kCatPf, kCatSm, kCatSc, kCatSk, kCatSo,
};

// Arabic, Devanagari, Hangul, Hebrew and Thai need bidirectional and script-run processing.
bool IsComplexScript(int script);

int GetScript(char16_t c);
BidiClass GetBidiClass(char16_t c);
LineBreakClass GetLineBreakClass(char16_t c);
GeneralCategory GetGeneralCategory(char16_t c);
// The mirrored counterpart, or 0 when the character has none.
char16_t GetMirrorChar(char16_t c);
// 1 for an opening bracket the resolver pairs, 2 for a closing one, 0 otherwise; the partner
// is stored when the result is not 0.
int GetBracketKind(char16_t c, char16_t* partner);

}  // namespace Zazi::Text
