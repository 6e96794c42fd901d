// The box that says a save failed, drawn over whatever screen asked for it.
#include "game/common/savebox.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "TOOL_SRC/input.h"
#include "TOOL_SRC/palette.h"
#include "TOOL_SRC/svga.h"
#include "TOOL_SRC/svgafun.h"
#include "game/common/assets.h"
#include "game/common/keys.h"
#include "game/common/state.h"
#include "game/model/safewrite.h"
#include "platform/dos.h"

namespace savebox {

const char* const kTitle = "Salvataggio non riuscito";
const char* const kPressKey = "Premi un tasto.";
const char* const kCard = "Si torna alla scheda: Esc per riprovare.";
const char* const kOptions = "Le opzioni valgono ora, ma non sono salvate.";
const char* const kNamedOptions = "Le opzioni non sono salvate con questo nome.";
const char* const kBackground = "Lo sfondo vale ora, ma non e' salvato.";
const char* const kNewPlayer = "Il nuovo giocatore non e' stato creato.";
const char* const kReasons[6] = {
    "disco pieno",
    "disco protetto dalla scrittura",
    "cartella non scrivibile",
    "al suo posto c'e' una cartella",
    "al suo posto c'e' un collegamento",
    "errore di scrittura sul disco",
};

// Several errno values share one text, and an unlisted one, 0 included, gets the general disk
// error.
const char* Reason(int err) {
    switch (err) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kReasons[0];
    case EROFS: return kReasons[1];
    case EACCES:
    case EPERM: return kReasons[2];
    case EISDIR: return kReasons[3];
    case EEXIST:
    case ELOOP: return kReasons[4];
    default: return kReasons[5];
    }
}

// Cuts at the last separator of either kind, so "a\b\desc.txt" with ENOSPC becomes "DESC.TXT:
// disco pieno". A name without a separator is used whole.
std::string Detail(const std::string& file, int err) {
    size_t cut = file.find_last_of("\\/");
    std::string name = cut == std::string::npos ? file : file.substr(cut + 1);
    // Shown as DOS shows file names: in capitals.
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return name + ": " + Reason(err);
}

}  // namespace savebox

// Blocks until a key or a click, then puts back the pixels, the drawing origin and the font
// settings it changed. Hint may be null, which leaves the middle line empty.
void SaveFailed(const char* Hint) {
    constexpr int16_t kW = 470, kH = 118;
    // Centred: on an 800 by 600 screen the corner is at 165, 241.
    const int16_t x = int16_t((FisLarg - kW) / 2), y = int16_t((FisAlt - kH) / 2);
    int32_t start = Start;
    // The box is saved, drawn and restored with origin 0, whatever page the caller was drawing on.
    Start = 0;
    // Four bytes for the size header of the image, then one byte per pixel: 4 + 470 * 118 = 55464.
    std::vector<uint8_t> under(4 + size_t(kW) * kH);
    GetImgs(x, y, kW, kH, under.data());

    // The nearest colours of the palette on show (6-bit components).
    uint8_t fill = Closest(61, 59, 54, dac, 0), light = Closest(63, 63, 63, dac, 0);
    uint8_t dark = Closest(16, 10, 4, dac, 0), ink = Closest(8, 6, 4, dac, 0);
    uint8_t red = Closest(44, 6, 4, dac, 0);
    RectFill(x, y, int16_t(x + kW - 1), int16_t(y + kH - 1), fill);
    Rect(x, y, int16_t(x + kW - 1), int16_t(y + kH - 1), dark);
    Rect(int16_t(x + 1), int16_t(y + 1), int16_t(x + kW - 2), int16_t(y + kH - 2), light);
    Rect(int16_t(x + 2), int16_t(y + 2), int16_t(x + kW - 3), int16_t(y + kH - 3), dark);

    uint8_t title_map[16];
    std::memset(title_map, red, sizeof title_map);
    title_map[0] = 0;
    // The fonts are shared by the whole program, so each setting changed here is kept and put back
    // after printing.
    uint8_t sep3 = Font3.SepCol;
    Font3.SepCol = 2;
    Font3.PrintString(int16_t(x + (kW - Font3.StrLarg(savebox::kTitle)) / 2), int16_t(y + 14), savebox::kTitle, title_map);
    Font3.SepCol = sep3;

    const safewrite::Failure& f = safewrite::LastFailure();
    // The string must outlive the loop below, because lines holds only a pointer into it.
    std::string detail = savebox::Detail(f.file, f.err);
    const char* lines[3] = {detail.c_str(), Hint ? Hint : "", savebox::kPressKey};
    uint8_t sep = Font.SepCol, col = Font.Col;
    Font.SepCol = 0;
    Font.SetColor(ink);
    for (int i = 0; i < 3; i++) {
        // Font has one width for all characters, so the length gives the line's width. The three
        // lines start 52, 70 and 88 pixels below the box's top.
        int16_t w = int16_t(std::strlen(lines[i]) * Font.Width);
        Font.PrintString(int16_t(x + (kW - w) / 2), int16_t(y + 52 + 18 * i), lines[i]);
    }
    Font.SepCol = sep;
    Font.SetColor(col);

    // Keys and clicks from before the box appeared must not close it unread.
    FlushKeys();
    MouseClicks();
    for (;;) {
        if (MouseClicks()) break;
        // GetKey waits for a key, so it is called only when one is ready; otherwise clicks would
        // go unnoticed.
        if (dos::kbhit()) {
            GetKey();
            break;
        }
    }
    FlushKeys();
    // Must come before Start is put back, as the pixels were taken with origin 0.
    InsImgs(x, y, under.data());
    Start = start;
}
