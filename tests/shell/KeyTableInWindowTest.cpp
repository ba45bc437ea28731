// The player's guide's key table (docs/playing.md) says what each key of a game does: each of
// those keys, pressed in a running game of the window, does what its row says. A row is read for the keys it names alone
// (a row whose first cell adds a context, "on the age gate", "one-touch play", is another
// screen's or control's); what its second cell says, up to the first ";" or "(", must be an effect
// this check knows, and the key is pressed and that effect looked for on the board.
// shell.key_table runs this suite in a process of its own, beside its check that the table names
// every key the game answers. The one-touch control's digits and Space are pressed in a
// one-touch game of their own.
#include "ShellHostFixture.h"
#include "support/SourceTree.h"

#include "game/core/Matrix.h"
#include "game/core/Quadrel.h"
#include "game/core/QuadrelHold.h"
#include "game/core/QuadrelManager.h"
#include "game/fervo/FervoEngine.h"
#include "game/fervo/FervoGameSession.h"
#include "gameplay/GamePlayMessages.h"
#include "gameplay/views/CoClickableGhostView.h"
#include "gameplay/views/CoGhostChoicesView.h"
#include "palo/scene/Node.h"
#include "screens/framework/PaloView.h"
#include "screens/hud/PaloPauseMenuPopUp.h"
#include "shell/BaseGameFSM.h"
#include "shell/GameApplication.h"
#include "shell/GstGamePlayState.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using ShellTest::ShellHostFixture;
using Zazi::RivoriApp::GstGamePlayState;
using Zazi::RivoriCore::Quadrel;

// The effects a row may name.
enum class Effect { kShiftLeft, kShiftRight, kSoftDrop, kHardDrop, kRotateBack, kRotateOn, kHold, kPause };

const std::map<std::string, Effect>& KnownEffects() {
    static const std::map<std::string, Effect> effects = {
        {"shift the piece left", Effect::kShiftLeft}, {"shift the piece right", Effect::kShiftRight},
        {"soft drop while held", Effect::kSoftDrop},  {"hard drop", Effect::kHardDrop},
        {"rotate back", Effect::kRotateBack},         {"rotate on", Effect::kRotateOn},
        {"hold the piece", Effect::kHold},            {"pause", Effect::kPause},
    };
    return effects;
}

// The keys a game of the window answers with a move, by the key table's names.
const std::map<std::string, SDL_Keycode>& GameKeys() {
    static const std::map<std::string, SDL_Keycode> keys = {
        {"Left", SDLK_LEFT}, {"Right", SDLK_RIGHT}, {"Down", SDLK_DOWN}, {"Up", SDLK_UP},
        {"Z", SDLK_z},       {"X", SDLK_x},         {"Return", SDLK_RETURN}, {"C", SDLK_c},
        {"P", SDLK_p},       {"Escape", SDLK_ESCAPE}, {"#", SDLK_HASH},  {"*", SDLK_ASTERISK},
    };
    return keys;
}

std::string Trimmed(const std::string& text) {
    const size_t begin = text.find_first_not_of(' ');
    const size_t end = text.find_last_not_of(' ');
    return begin == std::string::npos ? std::string() : text.substr(begin, end - begin + 1);
}

// One key the table names alone, with what its row says it does.
struct Row {
    std::string key;
    std::string says;
};

// The key table's rows whose first cell names game keys alone ("P or Escape", "Left"), each
// key with the text of its row up to the first ";" or "(".
std::vector<Row> GameKeyRows(const std::string& guide, std::string& fault) {
    std::vector<Row> rows;
    std::istringstream lines(guide);
    std::string line;
    bool inTable = false;
    while (std::getline(lines, line)) {
        if (line.rfind("| Key or mouse", 0) == 0) {
            inTable = true;
            continue;
        }
        if (!inTable || line.rfind("|-", 0) == 0) continue;
        if (line.rfind("| ", 0) != 0) break;
        const size_t second = line.find('|', 1);
        const size_t third = second == std::string::npos ? second : line.find('|', second + 1);
        if (third == std::string::npos) continue;
        const std::string keysCell = Trimmed(line.substr(1, second - 1));
        std::string says = line.substr(second + 1, third - second - 1);
        says = Trimmed(says.substr(0, std::min(says.find(';'), says.find('('))));
        std::vector<std::string> keys;
        std::string rest = keysCell;
        bool alone = true;
        while (!rest.empty()) {
            size_t cut = rest.find(" or ");
            size_t skip = 4;
            if (rest.find(", ") < cut) {
                cut = rest.find(", ");
                skip = 2;
            }
            const std::string key = Trimmed(rest.substr(0, cut));
            if (!GameKeys().count(key)) alone = false;
            keys.push_back(key);
            rest = cut == std::string::npos ? std::string() : rest.substr(cut + skip);
        }
        if (!alone) continue;
        for (const std::string& key : keys) rows.push_back({key, says});
    }
    if (!inTable) fault = "the player's guide has no key table (a row starting \"| Key or mouse\")";
    return rows;
}

// What the key table's row whose first cell is exactly KEYS says, up to its first ";" or "(";
// empty when the table has no such row.
std::string RowSaying(const std::string& guide, const std::string& keys) {
    std::istringstream lines(guide);
    std::string line;
    const std::string start = "| " + keys + " |";
    while (std::getline(lines, line)) {
        if (line.rfind(start, 0) != 0) continue;
        std::string says = line.substr(start.size());
        says = says.substr(0, std::min({says.find(';'), says.find('('), says.find('|')}));
        return Trimmed(says);
    }
    return std::string();
}

// The matrix's filled cells: four more after a piece locks, fewer when it completed a row.
int32_t FilledCells(const Zazi::RivoriCore::Matrix& matrix) {
    int32_t count = 0;
    for (int32_t c = 0; c < matrix.GetWidth(); ++c) {
        for (int32_t r = 0; r < matrix.GetHeight(); ++r) count += matrix.IsCellFree(c, r) ? 0 : 1;
    }
    return count;
}

std::string KeyTableText() {
    std::ifstream file(TestSupport::SourceDir() + "/docs/playing.md");
    std::stringstream guide;
    guide << file.rdbuf();
    return guide.str();
}

// Swipe play: every key of the table moves the piece itself.
class KeyTableInWindowTest : public ShellTest::SwipeControlsFixture<ShellHostFixture> {
protected:
    const Quadrel* Falling() {
        GstGamePlayState* play = Play();
        return play && play->IsEngineRunning() && !play->IsPaused() ? play->GetEngine()->GetQuadrelManager()->GetCurrent()
                                                                    : nullptr;
    }
    // A falling piece with room to move a cell either way and to turn.
    const Quadrel* WaitForRoomyPiece() {
        FramesUntil(
            [&] {
                const Quadrel* piece = Falling();
                if (!piece) return false;
                int32_t low = 100, high = -100;
                for (int32_t i = 0; i < 4; ++i) {
                    low = std::min(low, piece->GetCellColumn(i));
                    high = std::max(high, piece->GetCellColumn(i));
                }
                return low >= 2 && high <= 7;
            },
            30000);
        return Falling();
    }
    // The pause menu's panel has come in to its full size and opacity: a key now reaches it.
    bool MenuSettled() {
        Zazi::RivoriApp::PaloView* view =
            Zazi::RivoriApp::PaloSceneManager::GetInstance()->FindView(Zazi::RivoriApp::PaloPauseMenuPopUp::kViewName);
        auto* menu = view ? dynamic_cast<Zazi::RivoriApp::PaloPauseMenuPopUp*>(view->GetNode()) : nullptr;
        palo2d::Node* panel = menu ? menu->getChildByName("Panel_Menu") : nullptr;
        return panel && panel->isVisible() && panel->getScale() == 1.0f && panel->getOpacity() == 255;
    }
    void Key(SDL_Keycode key, bool down) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = key;
        event.key.windowID = SDL_GetWindowID(mDelegate->GetWindow());
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    // A press and its release; the host posts the key and the next frame's dispatch hands it on.
    void Tap(SDL_Keycode key) {
        Key(key, true);
        Pump(1);
        Key(key, false);
        Pump(2);
    }

    // Presses KEY in the running game and checks that it had EFFECT.
    void CheckPress(const std::string& name, SDL_Keycode key, Effect effect) {
        SCOPED_TRACE("the key table's row for " + name);
        const Quadrel* piece = WaitForRoomyPiece();
        ASSERT_NE(piece, nullptr) << "no falling piece with room to move";
        auto* engine = Play()->GetEngine();
        const int32_t column = piece->GetCellColumn(0);
        const int32_t row = piece->GetCellRow(0);
        const int32_t orientation = piece->GetOrientation();
        const int32_t kind = engine->GetQuadrelManager()->GetCurrentKind();
        switch (effect) {
        case Effect::kShiftLeft:
        case Effect::kShiftRight:
            Tap(key);
            ASSERT_NE(Falling(), nullptr);
            EXPECT_EQ(Falling()->GetCellColumn(0), column + (effect == Effect::kShiftLeft ? -1 : 1));
            break;
        case Effect::kRotateBack:
        case Effect::kRotateOn: {
            // The engine numbers a piece's orientations by its turns on (clockwise): a turn back
            // is one step down.
            Tap(key);
            ASSERT_NE(Falling(), nullptr);
            EXPECT_EQ(Falling()->GetOrientation(), (orientation + (effect == Effect::kRotateOn ? 1 : 3)) % 4);
            break;
        }
        case Effect::kHardDrop: {
            // The piece locks at once (the next one comes within the press's frames, where a
            // fall or a soft drop takes many), on the cells its drop lands on: they hold its four
            // minos, unless they completed a row that was cleared.
            int32_t landing[8];
            piece->GetDropCells(landing);
            Zazi::RivoriCore::Matrix* matrix = engine->GetQuadrelManager()->GetMatrix();
            const auto filled = [&] { return FilledCells(*matrix); };
            const int32_t before = filled();
            const int32_t pieces = engine->mPiecesGenerated;
            Tap(key);
            EXPECT_EQ(engine->mPiecesGenerated, pieces + 1) << "the piece did not lock at once";
            if (filled() == before + 4) {
                for (int32_t i = 0; i < 4; ++i) {
                    EXPECT_FALSE(matrix->IsCellFree(landing[i * 2], landing[i * 2 + 1]))
                        << "the piece did not land on its drop cell " << landing[i * 2] << "," << landing[i * 2 + 1];
                }
            } else {
                EXPECT_LT(filled(), before + 4) << "the drop filled more cells than a piece has";
            }
            break;
        }
        case Effect::kSoftDrop: {
            // Held for half a second of the game, the piece falls several rows, where the game's
            // own fall takes about a second a row at its start.
            Key(key, true);
            int32_t fallen = 0;
            for (int32_t frame = 0; frame < 15; ++frame) {
                Pump(1);
                const Quadrel* now = Falling();
                if (!now || engine->GetQuadrelManager()->GetCurrentKind() != kind) break;
                fallen = std::max(fallen, std::abs(now->GetCellRow(0) - row));
            }
            Key(key, false);
            Pump(2);
            EXPECT_GE(fallen, 3) << "the held key did not drop the piece faster than it falls";
            break;
        }
        case Effect::kHold: {
            Zazi::RivoriCore::QuadrelHold* hold = engine->GetHold(0);
            ASSERT_NE(hold, nullptr);
            const bool held = hold->HasHeld();
            Tap(key);
            if (held) {
                // A second hold in a game swaps: the piece held before comes out.
                EXPECT_EQ(hold->GetHeldKind(), kind);
            } else {
                EXPECT_TRUE(hold->HasHeld());
                EXPECT_EQ(hold->GetHeldKind(), kind);
            }
            break;
        }
        case Effect::kPause:
            Tap(key);
            ASSERT_TRUE(FramesUntil([&] { return Play()->IsPaused() && MenuSettled(); }, 5000))
                << "the game did not pause under its menu";
            // On the pause menu itself the same key resumes, as its row says.
            Tap(key);
            EXPECT_TRUE(FramesUntil(
                [&] {
                    return !Play()->IsPaused() &&
                           !Zazi::RivoriApp::PaloSceneManager::GetInstance()->IsViewOpen(Zazi::RivoriApp::PaloPauseMenuPopUp::kViewName);
                },
                10000))
                << "the key did not resume the paused game";
            break;
        }
    }
};

TEST_F(KeyTableInWindowTest, EachGameKeyOfTheTableDoesWhatItsRowSays) {
    const std::string guide = KeyTableText();
    ASSERT_FALSE(guide.empty()) << "no docs/playing.md in " << TestSupport::SourceDir();
    std::string fault;
    const std::vector<Row> rows = GameKeyRows(guide, fault);
    ASSERT_TRUE(fault.empty()) << fault;
    ASSERT_FALSE(rows.empty()) << "the key table names no key of a game alone";
    for (const Row& row : rows) {
        const auto known = KnownEffects().find(row.says);
        ASSERT_NE(known, KnownEffects().end())
            << "the key table says " << row.key << " does \"" << row.says << "\", which this check does not know how to look for";
        CheckPress(row.key, GameKeys().at(row.key), known->second);
        if (HasFatalFailure()) return;
    }
}

// The one-touch control's keys: a digit places the piece on the ghost that shows it, Space on the
// ghost with the highest digit, a digit no ghost shows does nothing.
class KeyTableOneTouchInWindowTest : public ShellHostFixture {
protected:
    void SetUp() override {
        Zazi::RivoriApp::GameApplication::SetFirstGameSetUp(
            [](Zazi::VududaDezor::FervoGameSession& session) { session.SetUsingOneInput(true); });
        ShellHostFixture::SetUp();
    }
    void TearDown() override {
        ShellHostFixture::TearDown();
        Zazi::RivoriApp::GameApplication::SetFirstGameSetUp(nullptr);
    }
    Zazi::RivoriApp::CoGhostChoicesView* Ghosts() {
        GstGamePlayState* play = Play();
        return play ? dynamic_cast<Zazi::RivoriApp::CoGhostChoicesView*>(play->GetViewById(Zazi::RivoriApp::kViewGhostChoices))
                    : nullptr;
    }
    // The ghosts on offer, by the digit drawn on each (0 counting as ten); empty until the
    // first is shown with its digit.
    std::map<int32_t, Zazi::RivoriApp::CoClickableGhostView*> Shown() {
        std::map<int32_t, Zazi::RivoriApp::CoClickableGhostView*> shown;
        Zazi::RivoriApp::CoGhostChoicesView* ghosts = Ghosts();
        GstGamePlayState* play = Play();
        if (!ghosts || !play->IsEngineRunning() || play->IsPaused()) return shown;
        for (int32_t i = 0; i < ghosts->GetGhostCount(); ++i) {
            Zazi::RivoriApp::CoClickableGhostView* ghost = ghosts->GetGhost(i);
            if (!ghost || !ghost->IsChoiceShown()) continue;
            const kelvstl::string16 digit = ghost->GetShownKeyDigit();
            if (digit.size() == 1 && digit[0] >= u'0' && digit[0] <= u'9') shown[digit[0] == u'0' ? 10 : digit[0] - u'0'] = ghost;
        }
        return shown;
    }
    void Tap(SDL_Keycode key) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.keysym.sym = key;
        event.key.windowID = SDL_GetWindowID(mDelegate->GetWindow());
        ASSERT_EQ(SDL_PushEvent(&event), 1);
        Pump(1);
        event.type = SDL_KEYUP;
        event.key.state = SDL_RELEASED;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
        Pump(2);
    }
    // Presses KEY once the ghosts are on offer and checks that the piece went onto the cells of
    // the ghost that shows DIGIT: the next piece comes, and those cells hold its minos unless a
    // row they completed was cleared.
    void CheckPlaces(SDL_Keycode key, int32_t digit, const char* what) {
        SCOPED_TRACE(what);
        // The ghosts of a piece come in over a few frames: the offer is read once it has stood
        // for five frames, on a piece that offers the digit wanted (the pieces that offer fewer
        // place themselves when their time runs out).
        size_t last = 0;
        int32_t standing = 0;
        ASSERT_TRUE(FramesUntil(
            [&] {
                const auto now = Shown();
                standing = now.size() == last ? standing + 1 : 0;
                last = now.size();
                return standing >= 5 && !now.empty() && (digit == 0 || now.count(digit));
            },
            60000))
            << "no piece offered a ghost showing " << digit;
        const auto shown = Shown();
        const int32_t wanted = digit > 0 ? digit : shown.rbegin()->first;
        ASSERT_TRUE(shown.count(wanted)) << "no ghost shows " << wanted;
        const Zazi::RivoriApp::CoClickableGhostView* ghost = shown.at(wanted);
        Zazi::RivoriApp::CoClickableGhostView::Cell cells[4];
        for (int32_t i = 0; i < 4; ++i) cells[i] = ghost->GetCell(i);
        auto* engine = Play()->GetEngine();
        Zazi::RivoriCore::Matrix* matrix = engine->GetQuadrelManager()->GetMatrix();
        const int32_t filled = FilledCells(*matrix);
        const int32_t pieces = engine->mPiecesGenerated;
        Tap(key);
        ASSERT_TRUE(FramesUntil([&] { return engine->mPiecesGenerated > pieces; }, 5000)) << "the piece was not placed";
        if (FilledCells(*matrix) == filled + 4) {
            for (const auto& cell : cells) {
                EXPECT_FALSE(matrix->IsCellFree(cell.mColumn, cell.mRow))
                    << "the piece is not on the ghost's cell " << cell.mColumn << "," << cell.mRow;
            }
        }
    }
};

TEST_F(KeyTableOneTouchInWindowTest, TheDigitsAndSpaceDoWhatTheirRowsSay) {
    const std::string guide = KeyTableText();
    ASSERT_EQ(RowSaying(guide, "1 to 9, 0"), "one-touch play: place the piece on the ghost that shows that digit")
        << "the key table's row for the digits says something this check does not know how to look for";
    ASSERT_EQ(RowSaying(guide, "Space, one-touch play"), "place the piece on the ghost with the highest digit")
        << "the key table's row for Space says something this check does not know how to look for";
    ASSERT_TRUE(FramesUntil([&] { return !Shown().empty(); }, 30000)) << "no ghost was offered";
    const int32_t offered = static_cast<int32_t>(Shown().size());
    for (int32_t digit = 1; digit <= offered; ++digit) {
        ASSERT_NO_FATAL_FAILURE(CheckPlaces(SDLK_0 + digit, digit, ("the digit " + std::to_string(digit)).c_str()));
    }
    ASSERT_NO_FATAL_FAILURE(CheckPlaces(SDLK_SPACE, 0, "Space"));
    // A digit no ghost shows leaves the piece where it is.
    ASSERT_TRUE(FramesUntil([&] { return !Shown().empty(); }, 30000));
    ASSERT_LT(Shown().rbegin()->first, 9);
    const int32_t pieces = Play()->GetEngine()->mPiecesGenerated;
    Tap(SDLK_9);
    EXPECT_EQ(Play()->GetEngine()->mPiecesGenerated, pieces) << "9, which no ghost shows, placed the piece";
}

// The reading of the table itself: a row that names its keys alone is read key by key, a row with
// a context is left to its own screen's tests.
TEST(KeyTableRows, RowsNamingGameKeysAloneAreReadKeyByKey) {
    const std::string table = "# Title\n\n| Key or mouse | What it does |\n|---|---|\n"
                              "| Left | shift the piece left; held, again |\n"
                              "| X or Return | rotate on |\n"
                              "| P or Escape | pause (the pause menu opens); while paused, resume |\n"
                              "| Left, Right; Down, Up, on the age gate | move the age |\n"
                              "| Space, one-touch play | place the piece |\n"
                              "\nAfter the table.\n| Up | not a row of the table |\n";
    std::string fault;
    const std::vector<Row> rows = GameKeyRows(table, fault);
    EXPECT_TRUE(fault.empty());
    std::vector<std::string> read;
    for (const Row& row : rows) read.push_back(row.key + "=" + row.says);
    EXPECT_EQ(read, (std::vector<std::string>{"Left=shift the piece left", "X=rotate on", "Return=rotate on", "P=pause",
                                               "Escape=pause"}));
    GameKeyRows("no table here", fault);
    EXPECT_FALSE(fault.empty());
}

} // namespace
