// Word entry, helps, deletions, the single-letter correction and the test for
// a solved card.
#include "game/model/wordrules.h"

#include <cstring>

#include "game/model/card.h"
#include "game/model/settings.h"
#include "platform/dos.h"
#include "platform/keys.h"

// Edits the entered letters of the card at PntScheda directly in its GetInsBuf buffer and shows
// each change through the current RulesUi. The word operations start from a WordAt, which bundles
// card, screen and cells, and most of them consult the crossing word of a cell before changing it.
// UsaHelp counts the helps that InsWord carries out, and CheckFinish compares the result with the
// solution. Str1 to Str3 are shared scratch space, so their content does not last from one
// operation to the next.
uint8_t NumHelpTemp = 0;
char Str1[100];
char Str2[100];
char Str3[100];

namespace {

constexpr int kBackspace = bios::Code(bios::kBackspace);
constexpr int kEnter = bios::Code(bios::kEnter);
constexpr int kEscape = bios::Code(bios::kEsc);
constexpr int kYes = 's';
constexpr unsigned kStepPause = 100;
// Leaves room for the closing zero in the 100-byte strings.
constexpr int kMaxWord = 99;

// Without a board: nothing is drawn, keys come from the keyboard and ticks
// from the machine's clock.
class QuietUi : public RulesUi {
public:
    void DrawPedina(uint8_t, uint8_t, uint8_t) override {}
    void DrawTypeCar(uint8_t, uint8_t, char) override {}
    int MessageBox(uint8_t, int, const char* word) override {
        if (word)
            while (dos::kbhit()) bios::ReadCode();
        return bios::ReadCode();
    }
    int AskBox(int, int, int, int, const char*) override { return bios::ReadCode(); }
    void Pause(unsigned ms) override { dos::delay(ms); }
    bool KeyWaiting() override { return dos::kbhit() != 0; }
    int ReadKey() override { return bios::ReadCode(); }
    uint16_t Ticks() override { return uint16_t(dos::clock() - base_); }
    void ResetTicks() override { base_ = dos::clock(); }

private:
    long base_ = 0;
};

QuietUi quiet;
RulesUi* current = &quiet;

bool IsLetter(int c) { return c >= 'a' && c <= 'z'; }

// The cells of a word: start cell, step and their index into DatiIns.
struct Word {
    int x, y;
    uint8_t type;
    int larg;
    uint8_t CellX(int i) const { return uint8_t(type == 0 ? x + i : x); }
    uint8_t CellY(int i) const { return uint8_t(type == 0 ? y : y + i); }
    // The buffer is stored row by row. With larg 10 and a start at (3, 2), cell i = 2 is 2*10+3+2
    // = 25 when horizontal and (2+2)*10+3 = 43 when vertical.
    int Index(int i) const { return (type == 0 ? y * larg + x + i : (y + i) * larg + x); }
};

uint8_t WordLength(const ClasScheda& s, const Word& w) {
    uint8_t n = s.LenOfWord(uint8_t(w.x), uint8_t(w.y), w.type);
    return n > kMaxWord ? kMaxWord : n;
}

// What an operation on one word works with: the card, the board, the entered
// letters, the word and its length.
struct WordAt {
    // Members are initialised in the order declared, so s must stay before ins, w and L, which use
    // it. PntScheda must point to a card by then.
    ClasScheda& s = *PntScheda;
    RulesUi& ui = *current;
    char* const ins = s.GetInsBuf();
    const Word w;
    const int L;
    WordAt(int x, int y, uint8_t Type) : w{x, y, Type, s.Larg}, L(WordLength(s, w)) {}
};

}  // namespace

// A null pointer brings back the quiet seam, so current always points to a usable object.
void SetRulesUi(RulesUi* ui) { current = ui ? ui : &quiet; }

RulesUi& GetRulesUi() { return *current; }

uint8_t IsLocked(uint8_t x, uint8_t y, uint8_t Type) {
    const ClasScheda& s = *PntScheda;
    uint8_t cross = uint8_t(1 - Type);
    // The start cell comes packed, x in the low byte and y in the high one: 515 is (3, 2). 65535
    // means that no word crosses here.
    uint16_t start = s.WordStart(x, y, cross);
    if (start == 65535) return 0;
    return uint8_t(s.WordLen(uint8_t(start & 255), uint8_t(start >> 8), cross) >> 8);
}

void InsertWord(uint8_t CellaX, uint8_t CellaY, uint8_t Type) {
    const auto& [s, ui, ins, w, L] = WordAt(CellaX, CellaY, Type);
    // Cells the entry never reached read as empty (the minimal mode then
    // waits for Enter after the last cell).
    char MemCar[100];
    std::memset(MemCar, ' ', sizeof MemCar);
    uint8_t StatoPedina = 0;

    for (int i = 0; i < L; i++) ui.DrawPedina(w.CellX(i), w.CellY(i), kCellHigh);
    if (InsMode != 0) {
        for (int i = 0; i < L; i++) {
            MemCar[i] = ins[w.Index(i)];
            // Until the typing ends, Str1 holds lock flags, not text. They are taken before the
            // first letter is changed.
            Str1[i] = char(IsLocked(w.CellX(i), w.CellY(i), Type));
        }
    }
    // A conflict later puts a 0 in its place, so strlen falls short of L: with L = 5 and a
    // conflict at index 2 it gives 2.
    std::memset(Str2, 1, size_t(L));
    Str2[L] = 0;

    int i = 0;
    bool repeat = false;
    int key = 0;
    do {
        if (repeat) {
            // In minimal mode one Backspace also steps back over letters that were already there.
            // In a word that began as " ab", Backspace after the last cell restores b, then a,
            // then the first cell, whose former content is a space, and stops.
            if (InsMode == 3 && IsLetter(MemCar[i]) && i > 0) {
                key = kBackspace;
            } else {
                key = 0;
                repeat = false;
            }
        } else if (InsMode == 3 && IsLetter(MemCar[i])) {
            // Minimal mode takes a letter already in the cell as if it had been typed, so the
            // player types only the missing ones.
            key = i >= L ? kEnter : uint8_t(ins[w.Index(i)]);
        } else {
            ui.ResetTicks();
            while (!ui.KeyWaiting()) {
                // StatoPedina alternates between 0 and 5 and is also part of the wait: the cell
                // stays highlighted until the count passes 8 ticks, and normal until it passes 3.
                if (i < L && ui.Ticks() > StatoPedina + 3) {
                    StatoPedina = uint8_t(5 - StatoPedina);
                    ui.DrawPedina(w.CellX(i), w.CellY(i), StatoPedina == 5 ? kCellHigh : kCellNormal);
                    ui.ResetTicks();
                }
            }
            if (i < L) ui.DrawPedina(w.CellX(i), w.CellY(i), kCellHigh);
            key = ui.ReadKey();
        }

        if (key == kBackspace) {
            if (i > 0) {
                repeat = true;
                i--;
                ins[w.Index(i)] = MemCar[i];
                // The cell holds its former letter again: no conflict there.
                Str2[i] = 1;
                ui.DrawPedina(w.CellX(i), w.CellY(i), kCellHigh);
            }
        } else if (key == kEnter) {
            // Enter counts only once the last cell has been passed; before that it is dropped and
            // the loop goes on.
            if (i < L) key = 0;
        } else if (key == kEscape) {
            while (i > 0) {
                i--;
                ins[w.Index(i)] = MemCar[i];
                Str2[i] = 1;
            }
            // Leaves the loop with i at 0, so the undo loops below have nothing left to restore.
            key = kEnter;
        } else if (IsLetter(key) && i < L) {
            char cur = ins[w.Index(i)];
            Str2[i] = 1;
            if (InsMode != 0 && Str1[i] == 1) {
                // In a locked cell, mode 1 keeps the old letter whatever was typed, while mode 2
                // takes the new one and marks the conflict for the question after the loop.
                if (InsMode == 1) key = uint8_t(cur);
                else if (InsMode == 2 && cur != key) Str2[i] = 0;
            }
            MemCar[i] = cur;
            // The cell is redrawn while it holds a space, before the typing picture of the new
            // letter goes over it.
            ins[w.Index(i)] = ' ';
            ui.DrawPedina(w.CellX(i), w.CellY(i), kCellHigh);
            ins[w.Index(i)] = char(key);
            ui.DrawTypeCar(w.CellX(i), w.CellY(i), char(key));
            i++;
        }
    } while (key != kEnter);

    // This check comes instead of the conflict question. Str1 now takes the solution, as its lock
    // flags are no longer needed.
    if (MustBeGood != 0) {
        s.GetWord(CellaX, CellaY, Type, Str1);
        s.GetInsWord(CellaX, CellaY, Type, Str3);
        if (std::strcmp(Str1, Str3) != 0) {
            ui.MessageBox(2, 105, nullptr);
            for (int j = i - 1; j >= 0; j--) ins[w.Index(j)] = MemCar[j];
        }
    } else if (int(std::strlen(Str2)) != L) {
        s.GetInsWord(CellaX, CellaY, Type, Str3);
        if (ui.MessageBox(1, 95, Str3) == kYes) {
            // Only the i cells the entry passed have a saved letter to go back to.
            for (int j = i - 1; j >= 0; j--) ins[w.Index(j)] = MemCar[j];
        } else {
            uint8_t cross = uint8_t(1 - Type);
            for (int j = 0; j < L; j++) {
                if (Str2[j] != 0) continue;
                uint16_t start = s.WordStart(w.CellX(j), w.CellY(j), cross);
                // With All at 0, the deletion spares cells locked by a complete word in direction
                // Type, so the word just entered keeps its letter at the crossing. DeleteWord
                // leaves Str2 alone, which this loop still reads.
                if (start != 65535) DeleteWord(start & 255, start >> 8, cross, 0);
            }
        }
    }

    for (int j = 0; j < L; j++) ui.DrawPedina(w.CellX(j), w.CellY(j), kCellNormal);
}

uint8_t InsWord(int x, int y, uint8_t Type) {
    const auto& [s, ui, ins, w, L] = WordAt(x, y, Type);
    s.GetWord(uint8_t(x), uint8_t(y), Type, Str1);

    uint8_t Ok = 1;
    if (InsMode != 0) {
        for (int i = 0; i < L; i++) {
            char cur = ins[w.Index(i)];
            // A locked letter that differs from the solution refuses the help. The whole word is
            // checked before anything is written, so a refusal changes no cell.
            if (IsLocked(w.CellX(i), w.CellY(i), Type) && cur != ' ' && cur != Str1[i]) Ok = 0;
        }
    }
    if (Ok) {
        for (int i = 0; i < L; i++) {
            ins[w.Index(i)] = Str1[i];
            ui.DrawPedina(w.CellX(i), w.CellY(i), kCellHigh);
            ui.Pause(kStepPause);
            ui.DrawPedina(w.CellX(i), w.CellY(i), kCellNormal);
        }
    }
    return Ok;
}

uint8_t UsaHelp(int x, int y, uint8_t Type) {
    if (NumHelpTemp == 0) return 0;
    uint8_t ok = InsWord(x, y, Type);
    // A refused help costs nothing. Unlimited must not be counted down, since 254 would be an
    // ordinary number.
    if (ok && NumHelpTemp != kUnlimitedHelps) NumHelpTemp--;
    return ok;
}

void DeleteWord(int x, int y, uint8_t Type, uint8_t All) {
    const auto& [s, ui, ins, w, L] = WordAt(x, y, Type);
    for (int i = 0; i < L; i++) {
        // With All at 0, letters shared with complete crossing words stay; any other value empties
        // the whole word.
        if (All != 0 || !IsLocked(w.CellX(i), w.CellY(i), Type)) ins[w.Index(i)] = ' ';
        ui.DrawPedina(w.CellX(i), w.CellY(i), kCellHigh);
        ui.Pause(kStepPause);
        ui.DrawPedina(w.CellX(i), w.CellY(i), kCellNormal);
    }
}

void DeleteAllW(int x, int y, uint8_t Type) {
    const auto& [s, ui, ins, w, L] = WordAt(x, y, Type);
    const uint8_t cross = uint8_t(1 - Type);
    for (int i = 0; i < L; i++) {
        uint16_t start = s.WordStart(w.CellX(i), w.CellY(i), cross);
        ui.DrawPedina(w.CellX(i), w.CellY(i), kCellHigh);
        bool clear = true;
        // Only a complete crossing word needs the player's consent. Without it, this cell keeps
        // its letter and the loop moves on to the next.
        if (start != 65535 && (s.WordLen(uint8_t(start & 255), uint8_t(start >> 8), cross) >> 8)) {
            if (ui.AskBox(300, 300, 240, 40, "elimino  sn") == kYes)
                DeleteWord(start & 255, start >> 8, cross, 0);
            else
                clear = false;
        }
        // Still needed after the crossing word was deleted, because that deletion keeps the shared
        // cell while the word being removed is complete.
        if (clear) ins[w.Index(i)] = ' ';
        ui.Pause(kStepPause);
        ui.DrawPedina(w.CellX(i), w.CellY(i), kCellNormal);
    }
}

uint8_t CorreggiLettera(uint8_t CellaX, uint8_t CellaY) {
    ClasScheda& s = *PntScheda;
    RulesUi& ui = *current;
    char* ins = s.GetInsBuf();
    int at = CellaY * s.Larg + CellaX;
    // A 0 in the solution marks a cell without a letter. Correction is also off when words must
    // match their solution, since a single letter would bypass that check.
    if (s.BlockLetter(CellaX, CellaY, 0) == 0 || MustBeGood != 0) return 0;
    // Outside free mode, only a cell that already holds a letter can be corrected.
    if (InsMode != 0 && ins[at] == ' ') return 0;
    ui.DrawPedina(CellaX, CellaY, kCellHigh);
    int key = ui.ReadKey();
    if (!IsLetter(key)) return 0;
    ins[at] = ' ';
    ui.DrawPedina(CellaX, CellaY, kCellHigh);
    ins[at] = char(key);
    ui.DrawTypeCar(CellaX, CellaY, char(key));
    ui.DrawPedina(CellaX, CellaY, kCellNormal);
    return 1;
}

uint8_t CheckFinish() {
    const ClasScheda& s = *PntScheda;
    uint8_t done = 1;
    for (int y = 0; y < s.Alt; y++)
        for (int x = 0; x < s.Larg; x++) {
            uint8_t sol = uint8_t(s.BlockLetter(uint8_t(x), uint8_t(y), 0));
            // Cells without a solution letter are skipped. An empty cell differs from its
            // solution, so it counts as unsolved just as a wrong letter does.
            if (sol != 0 && s.BlockLetter(uint8_t(x), uint8_t(y), 1) != sol) done = 0;
        }
    return done;
}
