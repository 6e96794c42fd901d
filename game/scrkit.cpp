// Pieces shared by the chooser screens.
#include "scrkit.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "assets.h"
#include "input.h"
#include "mainmenu.h"
#include "multif.h"
#include "palette.h"
#include "platform/dos.h"
#include "safewrite.h"
#include "shell.h"
#include "svga.h"
#include "svgafun.h"

int ReadKey() {
    int c = dos::getch();
    // An extended key arrives as 0 followed by a second code; adding 1000 keeps it apart from
    // plain characters, so a second code of 72 becomes 1072.
    if (c == 0) return 1000 + dos::getch();
    return c;
}

void DropKey() {
    if (dos::kbhit()) ReadKey();
}

// The buffer behind name needs Max + 1 bytes, because the terminator is written after the last
// letter. Only lowercase letters are accepted; Backspace on an empty name and letters beyond Max
// are ignored.
NameKey EditName(char* name, size_t Max, int key) {
    size_t len = std::strlen(name);
    if (key == 13) return NameKey::Done;
    if (key == 8) {
        if (len == 0) return NameKey::Ignored;
        name[len - 1] = 0;
        return NameKey::Removed;
    }
    if (key >= 'a' && key <= 'z' && len < Max) {
        name[len] = char(key);
        name[len + 1] = 0;
        return NameKey::Added;
    }
    return NameKey::Ignored;
}

// The buttons are 0 to 3 and wrap. A negative h, with no button chosen, leads to the last one here
// and to the first in NextButton.
int8_t PrevButton(int8_t h) { return h <= 0 || h > 3 ? int8_t(3) : int8_t(h - 1); }

int8_t NextButton(int8_t h) { return h < 0 || h >= 3 ? int8_t(0) : int8_t(h + 1); }

const HOT* Spot(int n) {
    if (!HotPnt || n < 0 || n >= NumSpot) return nullptr;
    return &HotPnt[n];
}

// The far edge of each pair is the last row (column) of the screen, so every
// row is blackened once and nothing is drawn outside the visible page.
void WipeRows(unsigned ms) {
    for (int16_t i = 0; i < FisAlt / 2; i++) {
        O_Line(0, i, int16_t(FisLarg - 1), 0);
        O_Line(0, int16_t(FisAlt - 1 - i), int16_t(FisLarg - 1), 0);
        if (ms) dos::delay(ms);
    }
}

void WipeColumns(unsigned ms) {
    for (int16_t i = 0; i < FisLarg / 2; i++) {
        V_Line(i, 0, int16_t(FisAlt - 1), 0);
        V_Line(int16_t(FisLarg - 1 - i), 0, int16_t(FisAlt - 1), 0);
        if (ms) dos::delay(ms);
    }
}

// Img is cleared first, so a picture that is absent or fails the size check stays null. The result
// counts what was loaded, rejected pictures included and possibly more than n, so callers must
// test the Img entries themselves.
int LoadImages(const char* File, uint8_t* Area, uint32_t Dim, const char* Load, const uint8_t** Img, int n) {
    for (int i = 0; i < n; i++) Img[i] = nullptr;
    MultiFile mff;
    mff.InsName(File);
    uint8_t* pnt[MultiFile::kMaxFiles] = {Area};
    int got = LoadMffToRam(&mff, pnt, Load, Dim);
    for (int i = 0; i < got && i < n; i++) {
        const uint8_t* p = pnt[i];
        uint32_t size = mff.DimFile(uint8_t(i + 1));
        // The size must reach 2 before ImgRoom may read the two header bytes; a 10 x 12 picture
        // then needs 122 bytes.
        if (p && size >= 2 && ImgRoom(p) <= size) Img[i] = p;
    }
    return got;
}

size_t ImgRoom(const uint8_t* img) { return img ? size_t(img[0]) * img[1] + 2 : 0; }

// A request that does not fit returns null and leaves the remaining space untouched, so a smaller
// one can still succeed. The pieces are consecutive and not aligned.
uint8_t* Carve::Take(size_t n) {
    if (n > left) return nullptr;
    uint8_t* r = p;
    p += n;
    left -= n;
    return r;
}

void CopyRect(int16_t x, int16_t y, int16_t w, int16_t h, int16_t ty, uint8_t* Buf, size_t Room) {
    if (w <= 0 || h <= 0 || Room < size_t(w) + 4) return;
    // Each strip holds as many whole rows as fit after the 4-byte header. With w = 100, h = 50 and
    // Room = 2004 that is 20, so the strips are 20, 20 and 10 rows. The check above ensures at
    // least one row, without which the loop would not advance.
    int16_t strip = int16_t((Room - 4) / size_t(w) < size_t(h) ? (Room - 4) / size_t(w) : size_t(h));
    for (int16_t r = 0; r < h; r = int16_t(r + strip)) {
        int16_t n = int16_t(h - r < strip ? h - r : strip);
        GetImgs(x, int16_t(y + r), w, n, Buf);
        InsImgs(x, int16_t(ty + r), Buf);
    }
}

// Without a save buffer the picture is dropped too, which turns Draw into a no-op. The first byte
// of Save is the saved picture's width and doubles as the flag that the pointer is on screen.
SoftPointer::SoftPointer(const uint8_t* Img, uint8_t* Save, int16_t dx, int16_t dy)
    : Img(Save ? Img : nullptr), Save(Save), dx(dx), dy(dy) {
    if (Save) Save[0] = 0;
}

bool SoftPointer::Erase() {
    if (!Save || !Save[0]) return false;
    // Uses the position kept by Draw, since MouseX and MouseY may have changed since.
    InsImg(px, py, Save);
    Save[0] = 0;
    return true;
}

void SoftPointer::Draw() {
    if (!Img || !Img[0] || !Img[1]) return;
    px = int16_t(MouseX - dx);
    py = int16_t(MouseY - dy);
    // The background must be saved before the pointer covers it. Draw does not erase, so an
    // earlier pointer has to be removed first or it would be saved as background.
    GetImg(px, py, Img[0], Img[1], Save);
    InsImgMask(px, py, Img);
}

void SoftPointer::Follow() {
    MouseAdj();
    if (MouseX == OldMX && MouseY == OldMY) return;
    // An unmoved pointer has already returned, so the wait for the retrace is spent only when
    // there is something to redraw.
    WaitVRetrace();
    Erase();
    Draw();
    OldMX = MouseX;
    OldMY = MouseY;
}

void SoftPointer::Park(int16_t x, int16_t y) {
    Erase();
    // Setting the old position as well keeps Follow from redrawing until the mouse reports a
    // different place.
    MouseX = OldMX = x;
    MouseY = OldMY = y;
}

// The background under the pointer takes as much room as its picture; without one, 2 bytes are
// still asked for.
size_t SoftPointer::Room() const { return Img ? size_t(Img[0]) * Img[1] + 2 : 2; }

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

std::string Detail(const std::string& file, int err) {
    size_t cut = file.find_last_of("\\/");
    // Only the part after the last slash of either kind is shown: a path ending in \option.opt
    // with ENOSPC gives "option.opt: disco pieno".
    std::string name = cut == std::string::npos ? file : file.substr(cut + 1);
    return name + ": " + Reason(err);
}

}  // namespace savebox

void SaveFailed(const char* Hint) {
    constexpr int16_t kW = 470, kH = 118;
    const int16_t x = int16_t((FisLarg - kW) / 2), y = int16_t((FisAlt - kH) / 2);
    int32_t start = Start;
    // Start stays 0 while the box is up and gets its old value back as the last step.
    Start = 0;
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
    // Entry 0 is left at 0 while the other fifteen become red.
    title_map[0] = 0;
    uint8_t sep3 = Font3.SepCol;
    Font3.SepCol = 2;
    Font3.PrintString(int16_t(x + (kW - Font3.StrLarg(savebox::kTitle)) / 2), int16_t(y + 14), savebox::kTitle, title_map);
    Font3.SepCol = sep3;

    // Shows the most recent failure, so the box must be opened before another failed save replaces
    // it.
    const safewrite::Failure& f = safewrite::LastFailure();
    std::string detail = savebox::Detail(f.file, f.err);
    const char* lines[3] = {detail.c_str(), Hint ? Hint : "", savebox::kPressKey};
    uint8_t sep = Font.SepCol, col = Font.Col;
    Font.SepCol = 0;
    Font.SetColor(ink);
    for (int i = 0; i < 3; i++) {
        // With SepCol at 0 the width is simply characters times Width, which centres the line.
        int16_t w = int16_t(std::strlen(lines[i]) * Font.Width);
        Font.PrintString(int16_t(x + (kW - w) / 2), int16_t(y + 52 + 18 * i), lines[i]);
    }
    Font.SepCol = sep;
    Font.SetColor(col);

    // Keys and clicks made before the box appeared are dropped, or they would close it unread. The
    // second flush keeps the closing key from the caller.
    FlushKeys();
    MouseClicks();
    WaitInp();
    FlushKeys();
    InsImgs(x, y, under.data());
    Start = start;
}
