/*
 * Puts prepared boards and pieces into a running game: mino patterns from a character grid, and
 * the tutorial's minos and bag from the settings store. Tutorial minos are built on checkpoint B's
 * board and then copied to the game's, so that both hold the same layout and restoring B returns
 * to it. A pattern takes that route only on request; otherwise its minos are added to the game's
 * board as it stands.
 */
#include "game/fervo/FervoBoardLayouts.h"

#include "data/json/JsonDomNode.h"
#include "game/core/GameTypes.h"
#include "game/core/Mino.h"
#include "game/core/QuadrelBag.h"
#include "game/core/QuadrelQueue.h"
#include "game/fervo/FervoEngine.h"
#include "game/core/FervoMatrix.h"
#include "profile/store/JsonSettingsStore.h"

#include <cstring>

namespace Zazi::VududaDezor {

using RivoriCore::Mino;
using RivoriCore::QuadrelBag;
using RivoriCore::QuadrelDescription;
using RivoriCore::stateGravitation;

namespace {

constexpr int32_t kPatternColumns = 10;
constexpr int32_t kPatternRows = 40;
constexpr int32_t kTutorialRowOffset = 16;

// Letters without a case of their own give colour 6.
int32_t PatternColour(char letter) {
    switch (letter) {
    case 'y': return 0;
    case 'l': return 1;
    case 'p': return 2;
    case 'o': return 3;
    case 'b': return 4;
    case 'g': return 5;
    case 'w': return 8;
    case 'm': return 42;
    case 'n': return 43;
    case 'x': return 44;
    default: return 6;
    }
}

// The position in the list is the colour, in the same 0 to 5 numbering that PatternColour uses for
// y, l, p, o, b and g. An unlisted or empty name gives 6.
int32_t TutorialColour(const kelvstl::string& name) {
    static const char* const kNames[] = {"yellow", "lightBlue", "purple", "orange", "darkBlue", "green"};
    for (int32_t i = 0; i < 6; ++i) {
        if (name == kNames[i]) return i;
    }
    return 6;
}

// The position in the list is the kind, so "T" gives 2. Other input, such as "Z", an empty string
// or a longer one, gives 6.
int32_t TutorialKind(const kelvstl::string& letter) {
    static const char kLetters[] = {'O', 'I', 'T', 'L', 'J', 'S'};
    if (letter.size() != 1) return 6;
    for (int32_t i = 0; i < 6; ++i) {
        if (letter[0] == kLetters[i]) return i;
    }
    return 6;
}

} // namespace

void FervoBoardLayouts::LoadMinoPattern(const char* grid, bool intoCheckpoint) {
    FervoMatrix* matrix = mEngine.GetFervoMatrix();
    if (!grid || !matrix) return;
    // A pattern is a fixed-size record; a shorter one is not read past its end.
    const size_t length = strnlen(grid, kPatternColumns * kPatternRows * 2);
    FervoMatrix* checkpoint = mEngine.GetCheckpoints().GetBoardB();
    FervoMatrix* target = intoCheckpoint ? checkpoint : matrix;
    // Minos left from the checkpoint's earlier board would otherwise mix with the pattern.
    if (intoCheckpoint) target->Clear();
    for (int32_t column = 0; column < kPatternColumns; ++column) {
        for (int32_t row = 0; row < kPatternRows; ++row) {
            // The grid is stored column by column: column 2, row 3 has its colour letter at 2 * 80
            // + 3 * 2 = 166 and its group character at 167.
            const size_t at = static_cast<size_t>(column) * kPatternRows * 2 + static_cast<size_t>(row) * 2;
            // A cell needs both of its characters. The break leaves only this column, but later
            // columns start further on and stop at once as well.
            if (at + 1 >= length) break;
            const char letter = grid[at];
            const char groupChar = grid[at + 1];
            if (letter == '.') continue;
            if (!target->IsInside(column, row)) continue;
            // A dot asks for a free group, looked up anew for this mino; other characters are used
            // by their code, so cells sharing '1' all go into group 49.
            const int32_t group = groupChar == '.' ? target->FindFreeGroup() : static_cast<unsigned char>(groupChar);
            Mino* mino = target->CreateInGroup(Mino::kKindNormal, column, row, group);
            if (mino) mino->mColour = PatternColour(letter);
        }
    }
    if (intoCheckpoint) checkpoint->CopyInto(matrix);
}

void FervoBoardLayouts::LoadTutorial() {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    FervoMatrix* checkpoint = mEngine.GetCheckpoints().GetBoardB();
    checkpoint->Clear();
    if (Json::JsonDomArray* minos = store->GetArray(u"Tutorial.minos")) {
        for (Json::JsonDomNode* element : minos->mElements) {
            // Declared inside the loop, so that no value carries over from one element to the
            // next.
            int32_t column = 0;
            int32_t row = 0;
            int32_t group = 0;
            kelvstl::string colour;
            store->ReadField("col", INT32_MIN, INT32_MAX, column, element);
            store->ReadField("row", INT32_MIN, INT32_MAX, row, element);
            store->ReadField("group", INT32_MIN, INT32_MAX, group, element);
            store->TryGetString("color", colour, element);
            // Stored rows count from row 16 of the board, so a stored 3 lands on row 19.
            row += kTutorialRowOffset;
            if (!checkpoint->IsInside(column, row)) continue;
            if (Mino* mino = checkpoint->CreateInGroup(Mino::kKindNormal, column, row, group))
                mino->mColour = TutorialColour(colour);
        }
    }
    if (Json::JsonDomArray* pieces = store->GetArray(u"Tutorial.pieces")) {
        int32_t kinds[QuadrelBag::kSize];
        for (int32_t i = 0; i < QuadrelBag::kSize; ++i) {
            // A missing or non-string entry leaves the letter empty and so becomes kind 6; the
            // array is filled completely however short the list is.
            kelvstl::string letter;
            if (i < static_cast<int32_t>(pieces->mElements.size()) &&
                pieces->mElements[static_cast<size_t>(i)]->mKind == Json::JsonDomNode::kKindString)
                letter = static_cast<Json::JsonDomString*>(pieces->mElements[static_cast<size_t>(i)])->mValue;
            kinds[i] = TutorialKind(letter);
        }
        // A generator that is not a bag is left as it is.
        if (QuadrelBag* bag = dynamic_cast<QuadrelBag*>(mEngine.mGenerator)) bag->SetEntries(kinds);
    }
    if (FervoMatrix* matrix = mEngine.GetFervoMatrix()) checkpoint->CopyInto(matrix);
    mEngine.SetState(stateGravitation, false);
    mEngine.mGameStateAfterUnserialize = stateGravitation;
}

void FervoBoardLayouts::ForceTutorialQueue(int32_t kind) {
    if (!mEngine.mQueue) return;
    QuadrelDescription dropped;
    // The count is read once, before the first pop changes it. What is popped is thrown away,
    // which clears the way for the forced kind before Fill runs.
    for (int32_t left = mEngine.mQueue->GetCount(); left > 0; --left) mEngine.mQueue->Pop(dropped);
    mEngine.mQueue->Pop(dropped);
    mEngine.mQueue->Pop(dropped);
    mEngine.mQueue->Push(5, 9999, kind, -1, false);
    mEngine.mQueue->Fill();
}

} // namespace Zazi::VududaDezor
