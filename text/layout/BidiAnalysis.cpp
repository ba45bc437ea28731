/*
 * Works out bidirectional embedding levels for a paragraph and puts its runs in visual order.
 * BidiResolveLevels classifies the characters, then rewrites classes and levels in the
 * CharAnalysis records pass by pass: explicit codes, weak types, brackets, neutrals and implicit
 * levels. Each pass reads what the one before left in those records, so their order is fixed. Text
 * without embeddings or boundary neutrals takes a shorter path through the same rules.
 * BidiOrderRuns is a separate step that works from the levels stored in finished runs.
 */
#include "text/layout/BidiAnalysis.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "text/layout/CharAnalysis.h"
#include "text/layout/UnicodeProperties.h"

namespace Zazi::Text {

namespace {

// Inline room for the common case; grows on the heap only for unusual text.
template <typename T, int N>
class InlineList {
public:
    InlineList() = default;
    // A member-wise copy would point at the other list's inline array or share its heap block.
    InlineList(const InlineList&) = delete;
    InlineList& operator=(const InlineList&) = delete;
    ~InlineList() {
        if (mData != mInline)
            delete[] mData;
    }
    void Push(const T& v) {
        if (mSize == mCapacity) {
            // Capacity doubles, so with N = 16 the 17th push moves the list to a heap block of 32.
            // Elements are moved by memcpy, so T has to be trivially copyable.
            T* grown = new T[size_t(mCapacity) * 2];
            std::memcpy(static_cast<void*>(grown), mData, sizeof(T) * size_t(mSize));
            if (mData != mInline)
                delete[] mData;
            mData = grown;
            mCapacity *= 2;
        }
        mData[mSize++] = v;
    }
    // Sets the count alone, with no check against the capacity; it is used here to shrink the
    // list.
    void Resize(int n) { mSize = n; }
    int Size() const { return mSize; }
    T& operator[](int i) { return mData[i]; }
    T* begin() { return mData; }
    T* end() { return mData + mSize; }

private:
    T mInline[N];
    T* mData = mInline;
    int mSize = 0;
    int mCapacity = N;
};

// Even levels run left to right, odd ones right to left.
inline int DirectionOf(int level) { return (level & 1) ? kBidiR : kBidiL; }

// The strong direction a resolved class stands for in the neutral and bracket rules.
inline int StrongOf(int cls) {
    if (cls == kBidiL)
        return kBidiL;
    // Numbers count as R here although their digits are laid out left to right. Classes with no
    // direction give -1.
    if (cls == kBidiR || cls == kBidiAL || cls == kBidiEN || cls == kBidiAN)
        return kBidiR;
    return -1;
}

// Indices of the characters the weak and neutral rules see within one level run.
struct LevelRun {
    int mFirst;  // index into the non-BN list
    // One past the last entry, so the run holds mEnd - mFirst characters.
    int mEnd;
    int mLevel;
};

// The weak and neutral rules read a level run through idx(k), the index of its k-th character.
template <typename Index>
void ResolveWeak(CharAnalysis* rec, Index idx, int n, int sor) {
    // W1: non-spacing marks take the class of what precedes them.
    int prev = sor;
    for (int k = 0; k < n; ++k) {
        CharAnalysis& r = rec[idx(k)];
        if (r.GetBidiClass() == kBidiNSM)
            r.SetBidiClass(prev);
        // Read after the rewrite, so a chain of marks inherits along its length: R NSM NSM becomes
        // R R R. A mark that opens the run takes sor.
        prev = r.GetBidiClass();
    }
    // W2, W3: European digits after Arabic letters are Arabic digits; Arabic letters are R.
    int lastStrong = sor;
    // AL, EN becomes AL, AN, while R, EN keeps its EN.
    for (int k = 0; k < n; ++k) {
        CharAnalysis& r = rec[idx(k)];
        const int c = r.GetBidiClass();
        if (c == kBidiL || c == kBidiR || c == kBidiAL)
            lastStrong = c;
        else if (c == kBidiEN && lastStrong == kBidiAL)
            r.SetBidiClass(kBidiAN);
    }
    // This waits for the loop above, which has to tell AL from R.
    for (int k = 0; k < n; ++k)
        if (rec[idx(k)].GetBidiClass() == kBidiAL)
            rec[idx(k)].SetBidiClass(kBidiR);
    // W4: one separator between two numbers of the same kind joins them.
    for (int k = 1; k + 1 < n; ++k) {
        CharAnalysis& r = rec[idx(k)];
        const int c = r.GetBidiClass();
        // The left neighbour may have been rewritten a step earlier, so EN CS EN CS EN becomes EN
        // throughout. Two separators in a row, EN CS CS EN, stay as they are.
        const int before = rec[idx(k - 1)].GetBidiClass();
        const int after = rec[idx(k + 1)].GetBidiClass();
        if (c == kBidiES && before == kBidiEN && after == kBidiEN)
            r.SetBidiClass(kBidiEN);
        else if (c == kBidiCS && before == after && (before == kBidiEN || before == kBidiAN))
            r.SetBidiClass(before);
    }
    // W5: terminators next to European digits become digits.
    for (int k = 0; k < n;) {
        if (rec[idx(k)].GetBidiClass() != kBidiET) {
            ++k;
            continue;
        }
        int end = k;
        while (end < n && rec[idx(end)].GetBidiClass() == kBidiET)
            ++end;
        // The whole stretch of terminators is judged at once, and one digit at either end is
        // enough: ET ET EN becomes EN EN EN.
        const bool touches = (k > 0 && rec[idx(k - 1)].GetBidiClass() == kBidiEN) ||
                             (end < n && rec[idx(end)].GetBidiClass() == kBidiEN);
        if (touches)
            for (int j = k; j < end; ++j)
                rec[idx(j)].SetBidiClass(kBidiEN);
        k = end;
    }
    // W6: the separators and terminators left over are neutral.
    for (int k = 0; k < n; ++k) {
        const int c = rec[idx(k)].GetBidiClass();
        if (c == kBidiES || c == kBidiET || c == kBidiCS)
            rec[idx(k)].SetBidiClass(kBidiON);
    }
    // W7: European digits in left-to-right context are L.
    lastStrong = sor;
    // This has to follow W4 and W5, which look for EN and would miss digits already turned into L.
    for (int k = 0; k < n; ++k) {
        CharAnalysis& r = rec[idx(k)];
        const int c = r.GetBidiClass();
        if (c == kBidiL || c == kBidiR)
            lastStrong = c;
        else if (c == kBidiEN && lastStrong == kBidiL)
            r.SetBidiClass(kBidiL);
    }
}

template <typename Index>
void ResolveNeutral(CharAnalysis* rec, Index idx, int n, int sor, int eor, int level) {
    for (int k = 0; k < n;) {
        if (rec[idx(k)].GetBidiClass() != kBidiON) {
            ++k;
            continue;
        }
        int end = k;
        while (end < n && rec[idx(end)].GetBidiClass() == kBidiON)
            ++end;
        // At the ends of the run, sor and eor stand in for the missing neighbours.
        const int before = k > 0 ? StrongOf(rec[idx(k - 1)].GetBidiClass()) : sor;
        const int after = end < n ? StrongOf(rec[idx(end)].GetBidiClass()) : eor;
        // N1 when both sides agree, N2 (the embedding direction) otherwise.
        const int dir = (before == after && before != -1) ? before : DirectionOf(level);
        for (int j = k; j < end; ++j)
            rec[idx(j)].SetBidiClass(dir);
        k = end;
    }
}

// Both are positions in the text, not in the list of non-BN characters.
struct BracketPairPos {
    int mOpen;
    int mClose;
};

// An opening bracket still waiting for its partner, which is the closing character to look for.
struct OpenBracket {
    char16_t mPartner;
    int mPos;
};

// Pairs up brackets and gives both ends of a pair one direction. It goes over the whole text
// rather than one level run, and measures against baseLevel. It belongs between the weak rules,
// whose results it reads, and the neutral rules, which settle the brackets it leaves as ON.
void ResolveBrackets(int baseLevel, const char16_t* chars, CharAnalysis* rec, int count) {
    InlineList<OpenBracket, 16> stack;
    InlineList<BracketPairPos, 16> pairs;
    for (int i = 0; i < count; ++i) {
        if (rec[i].GetBidiClass() != kBidiON)
            continue;
        char16_t partner = 0;
        const int kind = GetBracketKind(chars[i], &partner);
        if (kind == 1) {
            stack.Push({partner, i});
        } else if (kind == 2) {
            // The search starts at the innermost open bracket. A match also drops the openers
            // above it: in "( [ )" the round pair is formed and the square bracket stays unpaired.
            // A closer without a match leaves the stack alone.
            for (int s = stack.Size() - 1; s >= 0; --s) {
                if (stack[s].mPartner == chars[i]) {
                    pairs.Push({stack[s].mPos, i});
                    stack.Resize(s);
                    break;
                }
            }
        }
    }
    // Pairs are found in the order they close, inner before outer. Sorting by the opening position
    // settles the outer pair first, and its direction can then be the context for a pair inside
    // it.
    std::sort(pairs.begin(), pairs.end(),
              [](const BracketPairPos& a, const BracketPairPos& b) { return a.mOpen < b.mOpen; });
    const int e = DirectionOf(baseLevel);
    const int opposite = e == kBidiL ? kBidiR : kBidiL;
    for (int p = 0; p < pairs.Size(); ++p) {
        const BracketPairPos pair = pairs[p];
        bool sameInside = false;
        bool oppositeInside = false;
        for (int i = pair.mOpen + 1; i < pair.mClose; ++i) {
            const int s = StrongOf(rec[i].GetBidiClass());
            sameInside |= s == e;
            oppositeInside |= s == opposite;
        }
        int dir = -1;
        // One strong character of the base direction inside decides the matter, whatever else is
        // there.
        if (sameInside) {
            dir = e;
        } else if (oppositeInside) {
            int before = -1;
            // Looks back for the nearest strong character. If there is none, before stays -1 and
            // the pair takes the base direction.
            for (int i = pair.mOpen - 1; i >= 0 && before == -1; --i)
                before = StrongOf(rec[i].GetBidiClass());
            // With base level 1, "L ( L )" has only L inside and L before it, so both brackets
            // become L.
            dir = before == opposite ? opposite : e;
        } else if (pair.mOpen == 0 || pair.mClose == count - 1) {
            dir = e;
        }
        // A pair with nothing strong inside and away from both ends of the text remains ON.
        if (dir != -1) {
            rec[pair.mOpen].SetBidiClass(dir);
            rec[pair.mClose].SetBidiClass(dir);
        }
    }
}

// The implicit levels, from each character's resolved class.
void ResolveImplicit(CharAnalysis* rec, int count);

}  // namespace

// Returns false when the text has no R or AL character; the levels are then 0 throughout, whatever
// baseLevel is, and none of the rules has run. On true, each record holds its final level.
bool BidiResolveLevels(int baseLevel, const char16_t* chars, CharAnalysis* rec, int count) {
    bool rightToLeft = false;
    bool explicitOrBoundary = false;
    for (int i = 0; i < count; ++i) {
        int c = GetBidiClass(chars[i]);
        // Separators and white space are handled as plain neutrals from here on.
        if (c == kBidiS || c == kBidiWS || c == kBidiB)
            c = kBidiON;
        rightToLeft |= c == kBidiR || c == kBidiAL;
        explicitOrBoundary |= c == kBidiRLE || c == kBidiRLO || c == kBidiLRE || c == kBidiLRO || c == kBidiPDF ||
                              c == kBidiBN;
        rec[i].SetBidiClass(c);
        rec[i].SetLevel(0);
    }
    if (!rightToLeft)
        return false;

    if (!explicitOrBoundary) {
        // Without embeddings and boundary neutrals every character is at the paragraph's level,
        // in one level run of them all: the rules below, without the lists they would build.
        for (int i = 0; i < count; ++i)
            rec[i].SetLevel(baseLevel);
        // The whole text is one run, so the k-th character is simply character k.
        const auto all = [](int k) { return k; };
        const int dir = DirectionOf(baseLevel);
        ResolveWeak(rec, all, count, dir);
        ResolveBrackets(baseLevel, chars, rec, count);
        ResolveNeutral(rec, all, count, dir, dir, baseLevel);
        ResolveImplicit(rec, count);
        return true;
    }

    // Explicit embeddings and overrides. Codes past the highest level are dropped together
    // with the PDF that would close them.
    struct Embedding {
        int mLevel;
        int mOverride;  // -1 none, else L or R
    };
    // Each push raises the level by at least 1 and stops at kMaxBidiLevel, so from a base level of
    // 0 or more the depth cannot pass kMaxBidiLevel.
    Embedding stack[kMaxBidiLevel + 2];
    int depth = 0;
    stack[0] = {baseLevel, -1};
    int overflow = 0;
    for (int i = 0; i < count; ++i) {
        const int c = rec[i].GetBidiClass();
        if (c == kBidiRLE || c == kBidiRLO || c == kBidiLRE || c == kBidiLRO) {
            const int cur = stack[depth].mLevel;
            const bool odd = c == kBidiRLE || c == kBidiRLO;
            // The next higher odd or even level: from 0, RLE gives 1 and LRE gives 2; from 1, RLE
            // gives 3 and LRE gives 2.
            const int next = odd ? ((cur + 1) | 1) : ((cur + 2) & ~1);
            // Once one code has been dropped, those nested in it are dropped too, even if their
            // level would fit; otherwise a PDF would close the wrong embedding.
            if (next <= kMaxBidiLevel && overflow == 0)
                stack[++depth] = {next, c == kBidiRLO ? kBidiR : c == kBidiLRO ? kBidiL : -1};
            else
                ++overflow;
            rec[i].SetBidiClass(kBidiBN);
            rec[i].SetLevel(stack[depth].mLevel);
        } else if (c == kBidiPDF) {
            // A PDF first pays off dropped codes, then closes a real embedding. One with nothing
            // to close changes no level.
            if (overflow > 0)
                --overflow;
            else if (depth > 0)
                --depth;
            rec[i].SetBidiClass(kBidiBN);
            rec[i].SetLevel(stack[depth].mLevel);
        } else {
            rec[i].SetLevel(stack[depth].mLevel);
            // An override replaces the character's own class, so digits and neutrals inside it
            // also become L or R.
            if (c != kBidiBN && stack[depth].mOverride != -1)
                rec[i].SetBidiClass(stack[depth].mOverride);
        }
    }

    // Boundary neutrals follow the level before them; the last one before a change of level
    // takes the higher level and its direction.
    for (int i = 0; i < count; ++i) {
        if (rec[i].GetBidiClass() != kBidiBN)
            continue;
        int end = i;
        while (end < count && rec[end].GetBidiClass() == kBidiBN)
            ++end;
        // A stretch of BN at the start of the text has nothing before it and uses the paragraph's
        // level.
        const int before = i > 0 ? rec[i - 1].GetLevel() : baseLevel;
        for (int j = i; j < end; ++j)
            rec[j].SetLevel(before);
        if (end < count && rec[end].GetLevel() != before) {
            // For levels 0, BN, BN, 1 the first BN gets 0 and the second gets 1 with class R. No
            // longer BN, it takes part in the rules below as a strong character at the boundary.
            const int high = std::max(before, rec[end].GetLevel());
            rec[end - 1].SetLevel(high);
            rec[end - 1].SetBidiClass(DirectionOf(high));
        }
        // The loop's own increment then moves on to the first character after the stretch.
        i = end - 1;
    }

    // The weak and neutral rules see level runs of the characters that are not BN.
    InlineList<int, 64> idx;
    for (int i = 0; i < count; ++i)
        if (rec[i].GetBidiClass() != kBidiBN)
            idx.Push(i);
    InlineList<LevelRun, 16> runs;
    for (int k = 0; k < idx.Size();) {
        // Leaving out BN lets characters on both sides of it meet as neighbours, in one run if
        // their levels are equal.
        const int level = rec[idx[k]].GetLevel();
        int end = k;
        while (end < idx.Size() && rec[idx[end]].GetLevel() == level)
            ++end;
        runs.Push({k, end, level});
        k = end;
    }
    for (int r = 0; r < runs.Size(); ++r) {
        const int dir = DirectionOf(runs[r].mLevel);
        // The run's positions count into idx, and the lambda turns them into text positions.
        const int* first = &idx[0] + runs[r].mFirst;
        ResolveWeak(rec, [first](int k) { return first[k]; }, runs[r].mEnd - runs[r].mFirst, dir);
    }
    // Brackets look across the whole text, so the weak rules must have finished in all runs first;
    // hence two loops over the runs.
    ResolveBrackets(baseLevel, chars, rec, count);
    for (int r = 0; r < runs.Size(); ++r) {
        const int dir = DirectionOf(runs[r].mLevel);
        const int* first = &idx[0] + runs[r].mFirst;
        ResolveNeutral(rec, [first](int k) { return first[k]; }, runs[r].mEnd - runs[r].mFirst, dir, dir,
                       runs[r].mLevel);
    }
    ResolveImplicit(rec, count);
    return true;
}

namespace {

void ResolveImplicit(CharAnalysis* rec, int count) {
    for (int i = 0; i < count; ++i) {
        const int c = rec[i].GetBidiClass();
        // BN characters keep the level they were given from their surroundings.
        if (c == kBidiBN)
            continue;
        const int level = rec[i].GetLevel();
        // From level 0, R goes to 1 and numbers to 2. From level 1, L and numbers go to 2 and R
        // stays. Numbers thus end on an even level and read left to right.
        if ((level & 1) == 0) {
            if (c == kBidiR)
                rec[i].SetLevel(level + 1);
            else if (c == kBidiAN || c == kBidiEN)
                rec[i].SetLevel(level + 2);
        } else if (c == kBidiL || c == kBidiAN || c == kBidiEN) {
            rec[i].SetLevel(level + 1);
        }
    }
}

}  // namespace

// Fills out with the runs in visual order. With more than one run, out must be a different array
// from runs, which is still being read while out is written. The characters within a run are not
// touched; its level tells their direction.
void BidiOrderRuns(const RunRecord* runs, int count, RunRecord* out) {
    if (count <= 0)
        return;
    if (count == 1 && (runs[0].mLevel & 1) == 0) {
        out[0] = runs[0];
        return;
    }
    InlineList<int, 16> order;
    int highest = 0;
    // 1000 stands for no odd level found.
    int lowestOdd = 1000;
    for (int i = 0; i < count; ++i) {
        order.Push(i);
        highest = std::max(highest, int(runs[i].mLevel));
        if (runs[i].mLevel & 1)
            lowestOdd = std::min(lowestOdd, int(runs[i].mLevel));
    }
    // With even levels alone the loop still goes down to 1. Levels 0, 2, 2 are reversed at 2 and
    // again at 1, which restores their order.
    if (lowestOdd == 1000)
        lowestOdd = 1;
    // From the highest level down, each stretch of runs at that level or above is turned round.
    // Levels 0, 1, 2, 1 give the order 0, 3, 2, 1; the run at level 2 is alone in its stretch, so
    // its own pass changes nothing.
    for (int level = highest; level >= lowestOdd; --level) {
        for (int i = 0; i < count;) {
            if (runs[order[i]].mLevel < level) {
                ++i;
                continue;
            }
            int end = i;
            while (end < count && runs[order[end]].mLevel >= level)
                ++end;
            // Indices are reversed rather than records, so the level tests keep reading the runs
            // through order.
            std::reverse(&order[0] + i, &order[0] + end);
            i = end;
        }
    }
    for (int i = 0; i < count; ++i)
        out[i] = runs[order[i]];
}

}  // namespace Zazi::Text
