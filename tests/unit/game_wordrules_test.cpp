// The word rules: scripted keys over small cards under the four entry modes,
// the exactness check, helps, deletions, the single-letter correction and the
// test for a solved card.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "card_fixture.h"
#include "game/model/card.h"
#include "game/model/settings.h"
#include "game/model/wordrules.h"

namespace {

constexpr int BS = 8, ENTER = 13, ESC = 27;
// A key entry of -n lets n ticks pass with no key waiting.
constexpr int Idle(int n) { return -n; }

std::string Flat(const ClasScheda& s) {
    std::string out;
    for (const std::string& r : fixture::Entered(s)) out += r + "/";
    return out;
}

// Plays keys to the rules and records what they asked of the board.
class FakeUi : public RulesUi {
public:
    // One script answers both key reads and boxes, in the order the rules ask: {ENTER, 's'} ends a
    // word and then answers the box that follows.
    std::deque<int> keys;
    const ClasScheda* card = nullptr;
    std::vector<std::string> boxes;        // "msg1:word", "msg2", "ask:text"
    std::vector<std::string> seen;         // entered letters at each key read
    std::vector<std::string> draws;        // "x,y:state" of DrawPedina
    std::string typed;                     // letters drawn as typing pictures
    int pauses = 0;
    bool ran_out = false;
    uint16_t ticks = 0;

    void DrawPedina(uint8_t x, uint8_t y, uint8_t state) override {
        draws.push_back(std::to_string(x) + "," + std::to_string(y) + ":" + std::to_string(state));
    }
    void DrawTypeCar(uint8_t, uint8_t, char c) override { typed += c; }
    int MessageBox(uint8_t k, int mx, const char* word) override {
        EXPECT_EQ(mx, k == 1 ? 95 : 105);
        boxes.push_back("msg" + std::to_string(k) + (word ? ":" + std::string(word) : ""));
        return Next();
    }
    int AskBox(int x, int y, int dx, int dy, const char* text) override {
        EXPECT_EQ(x, 300);
        EXPECT_EQ(y, 300);
        EXPECT_EQ(dx, 240);
        EXPECT_EQ(dy, 40);
        boxes.push_back("ask:" + std::string(text));
        return Next();
    }
    void Pause(unsigned ms) override {
        EXPECT_EQ(ms, 100u);
        pauses++;
    }
    // Each call during an idle entry is one tick: Idle(2) answers false twice and is then dropped.
    // With the script empty it answers true, so the rules go on to ReadKey and get ESC instead of
    // waiting without end.
    bool KeyWaiting() override {
        if (!keys.empty() && keys.front() < 0) {
            ticks++;
            if (++keys.front() == 0) keys.pop_front();
            return false;
        }
        return true;
    }
    int ReadKey() override {
        // Recorded before the key is taken, so seen[n] is the card after n keys.
        if (card) seen.push_back(Flat(*card));
        return Next();
    }
    // Ticks pass only in KeyWaiting, so the blinking does not depend on real time.
    uint16_t Ticks() override { return ticks; }
    void ResetTicks() override { ticks = 0; }

private:
    // Serves ReadKey and the boxes, which may ask without polling first, so waits left at the
    // front are discarded. An empty script is noted in ran_out for TearDown to report.
    int Next() {
        while (!keys.empty() && keys.front() < 0) keys.pop_front();
        if (keys.empty()) {
            // Leaves any entry so that a wrong script cannot hang the test.
            ran_out = true;
            return ESC;
        }
        int k = keys.front();
        keys.pop_front();
        return k;
    }
};

// A braced list cannot be an operand of +, so Keys turns it into a vector that can be joined to
// Type.
std::vector<int> Keys(std::initializer_list<int> ks) { return ks; }
std::vector<int> Type(const std::string& s) { return std::vector<int>(s.begin(), s.end()); }
std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// a b c
// d # e      across: 1 "abc" (0,0), 3 "fgh" (0,2)
// f g h      down:   1 "adf" (0,0), 2 "ceh" (2,0)
const std::vector<std::string> kRing = {"abc", "d#e", "fgh"};

// a b c d e
const std::vector<std::string> kLong = {"abcde", "f####"};

// The rules reach the card through the global PntScheda and the board through SetRulesUi. Use must
// therefore run before a rule is called, and TearDown clears both because card_ and ui_ die with
// the fixture.
class Rules : public testing::Test {
protected:
    // Loads the solution, then lays the entered letters over it. It can be called again in a loop
    // to start from a new card, but it does not clear what ui_ has recorded.
    void Use(const std::vector<std::string>& rows, const std::vector<std::string>& entered) {
        ASSERT_EQ(fixture::LoadCard(card_, fixture::CardSpec{rows}), 0);
        fixture::Enter(card_, entered);
        PntScheda = &card_;
        ui_.card = &card_;
        SetRulesUi(&ui_);
    }
    void Settings(uint8_t mode, uint8_t good) {
        DefOpt();
        InsMode = mode;
        MustBeGood = good;
    }
    void Script(const std::vector<int>& keys) { ui_.keys.assign(keys.begin(), keys.end()); }
    std::vector<std::string> Rows() const { return fixture::Entered(card_); }
    void TearDown() override {
        // A script has to be used up exactly: running out means that the rules asked for more keys
        // than expected, leftover keys that they stopped early.
        EXPECT_FALSE(ui_.ran_out) << "the rules wanted more keys than the script had";
        EXPECT_TRUE(ui_.keys.empty()) << "keys left unread: " << ui_.keys.size();
        SetRulesUi(nullptr);
        PntScheda = nullptr;
        DefOpt();
    }
    ClasScheda card_;
    FakeUi ui_;
};

// rows is the solution, while before and after are the entered letters. A type of 0 is an across
// word and 1 a down word; boxes lists the expected messages in order.
struct EntryCase {
    const char* what;
    uint8_t mode, good;
    std::vector<std::string> rows, before;
    uint8_t x, y, type;
    std::vector<int> keys;
    std::vector<std::string> after;
    std::vector<std::string> boxes;
};

class Entry : public Rules, public testing::WithParamInterface<EntryCase> {};

TEST_P(Entry, TypesTheWordAsTheModeSays) {
    const EntryCase& c = GetParam();
    Use(c.rows, c.before);
    Settings(c.mode, c.good);
    Script(c.keys);
    InsertWord(c.x, c.y, c.type);
    EXPECT_EQ(Rows(), c.after);
    EXPECT_EQ(ui_.boxes, c.boxes);
}

const std::vector<std::string> kEmpty = {"...", ".#.", "..."};
// A letter of a complete crossing word is locked, whether that word is right or not: here "adf"
// locks the a of "abc".
const std::vector<std::string> kDownDone = {"a..", "d#.", "f.."};     // "adf" complete
const std::vector<std::string> kDownWrong = {"x..", "d#.", "f.."};    // complete, not the solution

// Over a locked "a", typing "xbc" gives "xbc" in mode 0, "abc" in mode 1 and a question in mode 2;
// mode 3 stops only on cells that were empty at the start. When the question is answered 'n', the
// crossing word "adf" loses its d, but its f stays because "fgh" is complete. With the exactness
// check a wrong word is put back as it was before the entry, the check runs even after Escape, and
// its box takes one key.
INSTANTIATE_TEST_SUITE_P(
    Cases, Entry,
    testing::Values(
        EntryCase{"free", 0, 0, kRing, kEmpty, 0, 0, 0, Type("abc") + Keys({ENTER}),
                  {"abc", ".#.", "..."}, {}},
        EntryCase{"down", 0, 0, kRing, kEmpty, 2, 0, 1, Type("xyz") + Keys({ENTER}),
                  {"..x", ".#y", "..z"}, {}},
        EntryCase{"enter_before_the_end_does_nothing", 0, 0, kRing, kEmpty, 0, 0, 0,
                  Keys({'a', ENTER, 'b', ENTER, 'c', ENTER}), {"abc", ".#.", "..."}, {}},
        EntryCase{"letters_after_the_end_and_capitals_do_nothing", 0, 0, kRing, kEmpty, 0, 0, 0,
                  Keys({'a', 'B', 1072, 'b', 'c', 'q', ENTER}), {"abc", ".#.", "..."}, {}},
        EntryCase{"backspace_on_the_first_cell", 0, 0, kRing, {"x..", ".#.", "..."}, 0, 0, 0,
                  Keys({BS, BS, 'a', 'b', 'c', ENTER}), {"abc", ".#.", "..."}, {}},
        EntryCase{"escape_restores_the_typed_cells", 0, 0, kLong, {"q.z..", "....."}, 0, 0, 0,
                  Type("abc") + Keys({ESC}), {"q.z..", ".####"}, {}},
        EntryCase{"free_mode_ignores_locks", 0, 0, kRing, kDownDone, 0, 0, 0,
                  Type("xbc") + Keys({ENTER}), {"xbc", "d#.", "f.."}, {}},
        EntryCase{"bound_keeps_the_locked_letter", 1, 0, kRing, kDownDone, 0, 0, 0,
                  Type("xbc") + Keys({ENTER}), {"abc", "d#.", "f.."}, {}},
        EntryCase{"checked_conflict_undone_with_s", 2, 0, kRing, kDownDone, 0, 0, 0,
                  Type("xbc") + Keys({ENTER, 's'}), {"a..", "d#.", "f.."}, {"msg1:xbc"}},
        EntryCase{"checked_conflict_kept_deletes_the_crossing_word", 2, 0, kRing,
                  {"a..", "d#.", "fgh"}, 0, 0, 0, Type("xbc") + Keys({ENTER, 'n'}),
                  {"xbc", ".#.", "fgh"}, {"msg1:xbc"}},
        EntryCase{"checked_same_letter_is_no_conflict", 2, 0, kRing, kDownDone, 0, 0, 0,
                  Type("abc") + Keys({ENTER}), {"abc", "d#.", "f.."}, {}},
        EntryCase{"checked_conflict_taken_back", 2, 0, kRing, kDownDone, 0, 0, 0,
                  Keys({'x', BS, 'a', 'b', 'c', ENTER}), {"abc", "d#.", "f.."}, {}},
        EntryCase{"minimal_skips_filled_cells", 3, 0, kRing, {".b.", ".#.", "..."}, 0, 0, 0,
                  Type("ac") + Keys({ENTER}), {"abc", ".#.", "..."}, {}},
        EntryCase{"minimal_backspace_steps_over_filled_cells", 3, 0, kRing, {".b.", ".#.", "..."},
                  0, 0, 0, Keys({'a', BS, 'x', 'c', ENTER}), {"xbc", ".#.", "..."}, {}},
        EntryCase{"minimal_backspace_back_to_the_first_empty_cell", 3, 0, kRing,
                  {"ab.", ".#.", "..."}, 0, 0, 0, Keys({BS, 'c', ENTER}), {"abc", ".#.", "..."}, {}},
        EntryCase{"minimal_waits_for_enter_after_the_last_cell", 3, 0, kRing, {"abc", ".#.", "..."},
                  0, 0, 0, Keys({'z', ENTER}), {"abc", ".#.", "..."}, {}},
        EntryCase{"exact_refuses_and_restores", 0, 1, kRing, {"q..", ".#.", "..."}, 0, 0, 0,
                  Type("xyz") + Keys({ENTER, ' '}), {"q..", ".#.", "..."}, {"msg2"}},
        EntryCase{"exact_keeps_the_solution", 0, 1, kRing, {"q..", ".#.", "..."}, 0, 0, 0,
                  Type("abc") + Keys({ENTER}), {"abc", ".#.", "..."}, {}},
        EntryCase{"exact_after_escape_complains_about_the_old_word", 0, 1, kRing, kEmpty, 0, 0, 0,
                  Type("ab") + Keys({ESC, ' '}), kEmpty, {"msg2"}},
        EntryCase{"exact_solution_over_a_wrong_locked_letter", 2, 1, kRing, kDownWrong, 0, 0, 0,
                  Type("abc") + Keys({ENTER}), {"abc", "d#.", "f.."}, {}},
        EntryCase{"exact_bound_mode_cannot_fix_a_locked_letter", 1, 1, kRing, kDownWrong, 0, 0, 0,
                  Type("abc") + Keys({ENTER, ' '}), kDownWrong, {"msg2"}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(Rules, BackspaceGivesBackTheFormerLetterNotASpace) {
    // The dots of the second row also fall on black cells, which the card itself marks, so it
    // reads back as ".####".
    Use(kLong, {"qrs..", "....."});
    Settings(0, 0);
    Script(Type("ab") + Keys({BS}) + Type("xcde") + Keys({ENTER}));
    InsertWord(0, 0, 0);
    // seen[0] is the card before the first key, so index 3 shows it after a, b and Backspace.
    ASSERT_GE(ui_.seen.size(), 4u);
    EXPECT_EQ(ui_.seen[3], "ars../.####/");   // after Backspace, cell 1 holds "r" again
    EXPECT_EQ(Rows()[0], "axcde");
}

TEST_F(Rules, CursorBlinksFourTicksNormalNineHighlighted) {
    Use(kRing, kEmpty);
    Settings(0, 0);
    // 20 ticks hold 4 + 9 + 4 = 17, enough for three changes, while a fourth would need 26.
    Script(Keys({Idle(20), ESC}));
    InsertWord(0, 0, 0);
    // Three cells highlighted, three blink changes on the cursor cell, the
    // cursor cell highlighted for the key, then the word drawn normal.
    std::vector<std::string> want = {"0,0:112", "1,0:112", "2,0:112", "0,0:112", "0,0:111",
                                     "0,0:112", "0,0:112", "0,0:111", "1,0:111", "2,0:111"};
    EXPECT_EQ(ui_.draws, want);
}

TEST_F(Rules, TypedLettersAreDrawnAsTypingPictures) {
    Use(kRing, {"...", ".#.", "..."});
    Settings(1, 0);
    // Replaces the empty letters, so that the first cell is locked by "adf".
    fixture::Enter(card_, kDownDone);
    Script(Type("xbc") + Keys({ENTER}));
    InsertWord(0, 0, 0);
    EXPECT_EQ(ui_.typed, "abc");   // the locked cell shows its own letter
}

struct HelpCase {
    const char* what;
    uint8_t mode;
    std::vector<std::string> before, after;
    uint8_t result;
};

class Help : public Rules, public testing::WithParamInterface<HelpCase> {};

TEST_P(Help, FillsTheSolutionUnlessALockedLetterDisagrees) {
    const HelpCase& c = GetParam();
    Use(kRing, c.before);
    Settings(c.mode, 0);
    // The helps left are counted apart from the NumHelp setting; the 3 becomes 2 only if the help
    // is given.
    NumHelpTemp = 3;
    EXPECT_EQ(UsaHelp(0, 0, 0), c.result);
    EXPECT_EQ(Rows(), c.after);
    EXPECT_EQ(NumHelpTemp, c.result ? 2 : 3);
    // A given help makes three pauses for this three-letter word, even where a letter was already
    // right; a refused one makes none.
    EXPECT_EQ(ui_.pauses, c.result ? 3 : 0);
    EXPECT_TRUE(ui_.boxes.empty());
}

// What refuses a help outside mode 0 is a wrong letter in a locked cell. A wrong letter in an
// unfinished crossing word, as the q here, is overwritten.
INSTANTIATE_TEST_SUITE_P(
    Cases, Help,
    testing::Values(HelpCase{"free_overwrites", 0, {"xyz", "d#.", "f.."}, {"abc", "d#.", "f.."}, 1},
                    HelpCase{"free_over_a_wrong_lock", 0, kDownWrong, {"abc", "d#.", "f.."}, 1},
                    HelpCase{"bound_refused", 1, kDownWrong, kDownWrong, 0},
                    HelpCase{"checked_refused", 2, kDownWrong, kDownWrong, 0},
                    HelpCase{"minimal_refused", 3, kDownWrong, kDownWrong, 0},
                    HelpCase{"bound_agreeing_lock", 1, kDownDone, {"abc", "d#.", "f.."}, 1},
                    HelpCase{"bound_wrong_unlocked_letter", 1, {"..q", ".#.", "..."},
                             {"abc", ".#.", "..."}, 1}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(Rules, HelpsCountDownExceptWhenUnlimited) {
    Use(kRing, kEmpty);
    Settings(0, 0);
    NumHelpTemp = kUnlimitedHelps;
    for (int i = 0; i < 3; i++) EXPECT_EQ(UsaHelp(0, 0, 0), 1);
    EXPECT_EQ(NumHelpTemp, kUnlimitedHelps);
    NumHelpTemp = 0;
    // Emptied first, so that a refused help that still wrote letters would show.
    fixture::Enter(card_, kEmpty);
    EXPECT_EQ(UsaHelp(0, 0, 0), 0);
    EXPECT_EQ(Rows(), kEmpty);
}

TEST_F(Rules, DeleteKeepsLockedLettersUnlessAll) {
    const std::vector<std::string> full = {"abc", "d#e", "fgh"};
    Use(kRing, full);
    // The last argument of 1 takes locked letters too: a and c go although "adf" and "ceh" are
    // complete.
    DeleteWord(0, 0, 0, 1);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"...", "d#e", "fgh"}));
    EXPECT_EQ(ui_.pauses, 3);

    fixture::Enter(card_, {"abc", "d#.", "fgh"});
    DeleteWord(0, 0, 0, 0);   // "adf" is complete, "ceh" is not
    EXPECT_EQ(Rows(), (std::vector<std::string>{"a..", "d#.", "fgh"}));
    // This result depends on the order of the calls: the one before left "abc" incomplete, so it
    // no longer locks the a.
    DeleteWord(0, 0, 1, 0);   // "fgh" locks f; a is free now
    EXPECT_EQ(Rows(), (std::vector<std::string>{"...", ".#.", "fgh"}));
}

TEST_F(Rules, DeleteAllAsksOncePerCompletedCrossingWord) {
    // Each answer concerns one crossing word, "adf" first and then "ceh". 's' removes all its
    // letters; the other answers keep it whole, with its letter in the deleted word. Capital S
    // counts as a refusal here. The b is in no down word and goes in all four cases.
    struct { std::vector<int> answers; std::vector<std::string> after; } cases[] = {
        {{'s', 's'}, {"...", ".#.", "..."}},
        {{'s', 'n'}, {"..c", ".#e", "..h"}},
        {{0, 's'}, {"a..", "d#.", "f.."}},     // a mouse click keeps the cell
        {{'S', 0}, {"a.c", "d#e", "f.h"}},
    };
    for (auto& c : cases) {
        Use(kRing, {"abc", "d#e", "f.h"});
        Script(c.answers);
        DeleteAllW(0, 0, 0);
        EXPECT_EQ(Rows(), c.after);
        EXPECT_EQ(ui_.boxes, (std::vector<std::string>{"ask:elimino  sn", "ask:elimino  sn"}));
        // ui_ lives through the whole loop, so its record is emptied for the next case.
        ui_.boxes.clear();
    }
}

TEST_F(Rules, CheckFinishIgnoresBlackCells) {
    Use(kRing, {"abc", "d#e", "fgh"});
    EXPECT_EQ(CheckFinish(), 1);
    // DatiIns runs row by row: index 4 is the black centre and index 8 the h in the last corner.
    card_.DatiIns[4] = 'z';
    EXPECT_EQ(CheckFinish(), 1);
    card_.DatiIns[8] = ' ';
    EXPECT_EQ(CheckFinish(), 0);
    card_.DatiIns[8] = 'x';
    EXPECT_EQ(CheckFinish(), 0);
}

TEST_F(Rules, SingleLetterCorrection) {
    // asked tells whether a key is read at all. A forbidden correction returns before reading, so
    // its script stays empty; the Left arrow and the capital A are read and then ignored.
    struct { uint8_t mode, good; char before; int key; char after; bool asked; } cases[] = {
        {0, 0, ' ', 'q', 'q', true},
        {0, 0, 'a', 'q', 'q', true},
        {1, 0, ' ', 'q', ' ', false},    // an empty cell cannot be filled outside the free mode
        {2, 0, 'a', 'q', 'q', true},
        {0, 1, 'a', 'q', 'a', false},    // not with the exactness check
        {0, 0, 'a', 1075, 'a', true},    // Left arrow
        {3, 0, 'a', 'A', 'a', true},
    };
    for (auto& c : cases) {
        Use(kRing, kEmpty);
        Settings(c.mode, c.good);
        card_.DatiIns[0] = c.before;
        Script(c.asked ? std::vector<int>{c.key} : std::vector<int>{});
        size_t seen = ui_.seen.size();
        CorreggiLettera(0, 0);
        EXPECT_EQ(card_.DatiIns[0], c.after);
        EXPECT_EQ(ui_.seen.size() - seen, c.asked ? 1u : 0u);
    }
    size_t seen = ui_.seen.size();
    // The script is empty here, so a read would also set ran_out and fail in TearDown.
    CorreggiLettera(1, 1);   // black cell
    EXPECT_EQ(ui_.seen.size(), seen);
}

}  // namespace
