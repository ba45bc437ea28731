/*
 * Brings a save's tree up to the layout that the tables below describe. Update hands the root to
 * one Declarer, whose methods walk down from Root: Group finds or adds a group, and Fields adds
 * the missing fields of one table to it. A failed add clears mOk and the walk goes on; a null
 * group passes through Group and Fields without effect, and Update reports the failure once at the
 * end. Since existing entries are left alone, a second run over a complete tree adds nothing.
 */
#include "profile/player/SaveFileUpdaterV1.h"

#include "data/savegame/SGEntry.h"
#include "runtime/ConvertToUtf8.h"
#include "runtime/Trace.h"

namespace Zazi::RivoriApp {
namespace {

using Zazi::SGSystem::SGEntryType;
using Zazi::SGSystem::SGField;
using Zazi::SGSystem::SGFieldGroup;

constexpr SGEntryType kInt = SGEntryType::Int;
constexpr SGEntryType kText = SGEntryType::WideString;
constexpr SGEntryType kBool = SGEntryType::Bool;
constexpr SGEntryType kBytes = SGEntryType::Bytes;

// One table row. The name is the key by which a field is found in an existing save, so its
// spelling must stay exactly as it is, odd ones included: a changed name would declare a new,
// empty field and leave the player's value under the old one.
struct FieldDecl {
    const char16_t* mName;
    SGEntryType mType;
};

constexpr FieldDecl kApplicationInfo[] = {{u"ApplicationVersion", kText}};

constexpr FieldDecl kUserProfile[] = {
    {u"Username", kText},
    {u"OptionsMasterVolume", kInt},
    {u"OptionsSFXVolume", kInt},
    {u"OptionsMusicSelectedID", kInt},
    {u"LastRankUpRealTimestamp", kInt},
    {u"LastRankUpIngameTimestamp", kInt},
    {u"OptionsLanguageSelectedID", kInt},
    {u"OptionsShowTutorialsID", kBool},
    {u"OptionsShowGhostPieceID", kBool},
    {u"ShareUsageEnabledID", kBool},
    {u"LastMarathonStartingLevelPlayed", kInt},
    {u"LastMarathonOneTouchStartingLevelPlayed", kInt},
    {u"LastNetworkProfileInUse", kInt},
    {u"SessionsPlayedInCurrentRatingCycle", kInt},
    {u"EligibleForRatingPrompt", kBool},
    {u"NumberOfPromptsForRating", kInt},
    {u"IsAiPlayPowerUpFree", kBool},
    {u"NumberOfGameSessionsPlayed", kInt},
};

// Declared under both NetworkUserProfile and NetworkAnonymusProfile, so a row added here appears
// in both accounts. "Username" also exists in kUserProfile; the groups differ, so the two are
// separate fields.
constexpr FieldDecl kAccount[] = {
    {u"OrbixId", kText},
    {u"Username", kText},
    {u"ZClubMember", kBool},
    {u"ZClubExpiration", kBytes},
    {u"NbOfCoins", kInt},
    {u"AnonymusPurchasedCoins", kInt},
    {u"PurchaseCount", kInt},
    {u"PurchaseList", kBytes},
    {u"ReceiptSize", kInt},
    {u"ReceiptList", kBytes},
    {u"HelperCount", kInt},
    {u"HelperList", kText},
    {u"RivoriId", kText},
    {u"RivoriAuthToken", kText},
    {u"FacebookId", kText},
};

constexpr FieldDecl kMarathonStats[] = {
    {u"MarathonHasBeenCompleted", kBool},
    {u"MarathonLastGameLevel", kInt},
    {u"MarathonLastGameClearedLines", kInt},
    {u"MarathonLastGameScore", kInt},
};

// The most widely shared table. Each account holds two marathon groups with two statistics groups
// each, which makes eight for the two accounts, and each of the two saved games adds one under
// Score: a row added here lands in ten places.
constexpr FieldDecl kGameStatistics[] = {
    {u"ClearedLines", kInt},
    {u"ClearedLinesZClubBonus", kInt},
    {u"BackToBackCount", kInt},
    {u"GameDuration", kInt},
    {u"SingleCount", kInt},
    {u"DoubleCount", kInt},
    {u"TripleCount", kInt},
    {u"RivoriCount", kInt},
    {u"MiniTSpinCount", kInt},
    {u"SingleMiniTSpinCount", kInt},
    {u"TSpinCount", kInt},
    {u"SingleTSpinCount", kInt},
    {u"DoubleTSpinCount", kInt},
    {u"TripleTSpinCount", kInt},
    {u"Points", kInt},
    {u"LevelReached", kInt},
    {u"IsInComboStreak", kBool},
    {u"StartingLevel", kInt},
    {u"ComboCount", kInt},
    {u"MaxComboStreak", kInt},
};

// "StartingLevel" also stands in kGameStatistics and kRivoriLevel. The three belong to different
// groups, so writing one does not change the others.
constexpr FieldDecl kSession[] = {
    {u"PlayerCount", kInt},
    {u"GravityType", kInt},
    {u"State", kInt},
    {u"StartingLevel", kInt},
    {u"IsUsingOneInput", kBool},
};

constexpr FieldDecl kMatrix[] = {{u"MatrixData", kBytes}};
constexpr FieldDecl kQueue[] = {{u"QueueCapacity", kInt}, {u"QueueData", kBytes}};
constexpr FieldDecl kQuadrelGen[] = {
    {u"Index", kInt},    {u"Quadrel1", kInt}, {u"Quadrel2", kInt}, {u"Quadrel3", kInt},
    {u"Quadrel4", kInt}, {u"Quadrel5", kInt}, {u"Quadrel6", kInt}, {u"Quadrel7", kInt},
};
constexpr FieldDecl kHold[] = {{u"HoldType", kInt}, {u"CanHold", kBool}};
constexpr FieldDecl kQuadrelMan[] = {{u"QuadrelType", kInt}};
constexpr FieldDecl kCurrentQuadrel[] = {
    {u"QuadrelCol", kInt},
    {u"QuadrelRow", kInt},
    {u"QuadrelColor", kInt},
    {u"QuadrelOrientation", kInt},
};
// The engine also saves the initial seed and whether the computer plays; without their
// declarations a resumed game would lose them.
constexpr FieldDecl kRivoriRand[] = {{u"Seed", kInt}, {u"InitialSeed", kInt}};
constexpr FieldDecl kGravity[] = {{u"AreMinoMarked", kBool}};
constexpr FieldDecl kScoreListener[] = {
    {u"LineClearedCount", kInt}, {u"RotationSpecialMove", kInt}, {u"HardDroppedLines", kInt},
    {u"SoftDroppedLines", kInt}, {u"HardDropped", kBool},        {u"OneTouchGhostPercentage", kInt},
};
constexpr FieldDecl kCalculator[] = {
    {u"BackToBack", kInt},
    {u"Combo", kInt},
    {u"ComboCount", kInt},
    {u"CascadeLevel", kInt},
};
constexpr FieldDecl kGoal[] = {{u"CompletionLevel", kInt}, {u"CurrentObjective", kInt}};
constexpr FieldDecl kRivoriLevel[] = {{u"StartingLevel", kInt}, {u"CurrentLevel", kInt}};
constexpr FieldDecl kQuadrelCountMan[] = {{u"QuadrelLockedDownCount", kInt}, {u"QuadrelDequeuedCount", kInt}};
constexpr FieldDecl kOneTouchFallingState[] = {
    {u"SelectedPosition", kInt},
    {u"TimeLeftForSelection", kInt},
    {u"AlertTriggered", kBool},
};
constexpr FieldDecl kTimer[] = {{u"TimeElapsed", kInt}, {u"TotalTimeElapsedMs", kInt}, {u"IsRunning", kBool}};
constexpr FieldDecl kCoinsManager[] = {{u"InGameNbOfCoins", kInt}};
// The engine group's own fields, which sit beside its child groups. "FallingState" is both an
// integer field here and a child group declared in Engine; the two are kept apart because fields
// are looked up with FindField and groups with FindGroup.
constexpr FieldDecl kEngine[] = {
    {u"CurrentGameState", kInt},
    {u"GameStateAfterUnserialize", kInt},
    {u"FallingState", kInt},
    {u"IsSoftDropping", kBool},
    {u"DeepestRowReached", kInt},
    {u"HasEnterLockState", kBool},
    {u"LockMoveReamining", kInt},
    {u"MsSinceLastMove", kInt},
    {u"GravitationTimer", kInt},
    {u"TimeRemaining", kInt},
    {u"IntroStateToDisplay", kInt},
    {u"IsAIPlaying", kBool},
    // What the game's engine adds to a game in progress (rain, frenzy, power-up bags and marks,
    // checkpoints); without it a resumed game would rain again and lose its power-ups.
    {u"FervoState", kBytes},
};

// Adds what a group lacks and keeps what it has. Groups are looked up before they are added:
// the tree's lookups find the last group of a name and the first field, so a second declaration
// of a group would hide everything a version-0 save holds in it.
class Declarer {
public:
    // Finds or adds one child group. A null parent gives null without touching mOk, because the
    // failure that made it null has already been recorded; this lets callers nest calls without
    // checking each result.
    SGFieldGroup* Group(SGFieldGroup* parent, const char16_t* name) {
        if (!parent) return nullptr;
        SGFieldGroup* group = parent->FindGroup(name);
        if (!group) group = parent->AddGroup(name);
        if (!group) mOk = false;
        return group;
    }

    // Adds the rows of one table that the group lacks. The array reference carries the table's
    // length, so a row can be added to a table without changing a count anywhere.
    template <size_t N>
    void Fields(SGFieldGroup* group, const FieldDecl (&decls)[N]) {
        if (!group) return;
        for (const FieldDecl& decl : decls) {
            if (SGField* field = group->FindField(decl.mName)) {
                // A field of another type is traced and kept, and mOk stays true: if a save held
                // "NbOfCoins" as text, the update would still succeed, and whoever reads that
                // field must cope with the type.
                if (field->GetType() != decl.mType) {
                    kelvstl::string name;
                    // The trace format takes a char string, while the table names are UTF-16.
                    Zazi::StdC::ConvertToUtf8(name, decl.mName);
                    ZAZI_TRACE(Zazi::Trace::kTraceKindTrace, "SaveFileUpdaterV1", 0,
                               "Save field %s has type %u, not %u; kept as it is", name.c_str(),
                               static_cast<unsigned>(field->GetType()), static_cast<unsigned>(decl.mType));
                }
                continue;
            }
            // The loop goes on after a failure, so the remaining rows are still tried; only the
            // final result shows that something is absent.
            if (!group->AddField(decl.mName, decl.mType)) mOk = false;
        }
    }

    void GameStatistics(SGFieldGroup* group) { Fields(group, kGameStatistics); }

    // Lifetime and best results share one table but live in two groups, so their equal field names
    // do not collide.
    void MarathonStats(SGFieldGroup* group) {
        GameStatistics(Group(group, u"LifeTimeMarathonStats"));
        GameStatistics(Group(group, u"BestIndividualStats"));
        Fields(group, kMarathonStats);
    }

    void Account(SGFieldGroup* group) {
        Fields(group, kAccount);
        MarathonStats(Group(group, u"OneTouchMarathonStats"));
        MarathonStats(Group(group, u"RegularMarathonStats"));
    }

    // Groups that have children of their own, such as Queue, QuadrelMan, Score and Goal, are held
    // in locals, because the parent passed to Group fixes the place in the tree. QuadrelGen, for
    // example, belongs under Queue, and a lookup directly under the engine would miss one saved
    // there.
    void Engine(SGFieldGroup* engine, bool oneTouch) {
        Fields(Group(engine, u"Matrix"), kMatrix);
        SGFieldGroup* queue = Group(engine, u"Queue");
        Fields(queue, kQueue);
        Fields(Group(queue, u"QuadrelGen"), kQuadrelGen);
        Fields(Group(engine, u"Hold"), kHold);
        SGFieldGroup* quadrelMan = Group(engine, u"QuadrelMan");
        Fields(quadrelMan, kQuadrelMan);
        Fields(Group(quadrelMan, u"CurrentQuadrel"), kCurrentQuadrel);
        Fields(Group(engine, u"RivoriRand"), kRivoriRand);
        Fields(Group(engine, u"Gravity"), kGravity);
        SGFieldGroup* score = Group(engine, u"Score");
        Fields(Group(score, u"ScoreListener"), kScoreListener);
        GameStatistics(Group(score, u"GameStatistics"));
        Fields(Group(score, u"Calculator"), kCalculator);
        SGFieldGroup* goal = Group(score, u"Goal");
        Fields(goal, kGoal);
        Fields(Group(goal, u"RivoriLevel"), kRivoriLevel);
        Fields(Group(engine, u"QuadrelCountMan"), kQuadrelCountMan);
        SGFieldGroup* fallingState = Group(engine, u"FallingState");
        // The game keeps one-touch and gesture games in the same slot, so every slot keeps the
        // one-touch selection; without it a resumed one-touch game would lose its choice.
        (void)oneTouch;
        Fields(fallingState, kOneTouchFallingState);
        Fields(Group(engine, u"Timer"), kTimer);
        Fields(Group(engine, u"CoinsManager"), kCoinsManager);
        Fields(engine, kEngine);
    }

    // One saved-game slot: the engine state and the session settings are sibling groups below the
    // slot's name.
    void SavedGame(SGFieldGroup* savedGames, const char16_t* name, bool oneTouch) {
        SGFieldGroup* game = Group(savedGames, name);
        Engine(Group(game, u"Engine"), oneTouch);
        Fields(Group(game, u"GameSession"), kSession);
    }

    // Sets the order in which new entries are added: application info, then the profile with its
    // accounts, then the saved games. Parents come before children, since Group needs the parent's
    // pointer.
    void Root(SGFieldGroup* root) {
        Fields(Group(root, u"ApplicationInfo"), kApplicationInfo);
        SGFieldGroup* userProfile = Group(root, u"UserProfile");
        Fields(userProfile, kUserProfile);
        Account(Group(userProfile, u"NetworkUserProfile"));
        Account(Group(userProfile, u"NetworkAnonymusProfile"));
        SGFieldGroup* savedGames = Group(root, u"SavedGames");
        SavedGame(savedGames, u"Marathon", false);
        SavedGame(savedGames, u"MarathonOneTouch", true);
    }

    bool IsOk() const { return mOk; }

private:
    // Goes from true to false and is not set back, so one failed add anywhere decides the result
    // of the whole walk.
    bool mOk = true;
};

} // namespace

int32_t SaveFileUpdaterV1::Update(Zazi::SGSystem::SGFieldGroup* root) {
    if (!root) return 0;
    // A new Declarer for each call, so an earlier failure does not carry over. Nothing is rolled
    // back on a 0: what was added before the failure stays in root, and a later call adds only
    // what is still absent.
    Declarer declarer;
    declarer.Root(root);
    return declarer.IsOk() ? 1 : 0;
}

} // namespace Zazi::RivoriApp
