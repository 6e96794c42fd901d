// Parsing of headless input scripts, and the BIOS codes of keys and characters.
#include "platform/script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>

#include "platform/keys.h"

namespace pc {

namespace {

// Each repetition is stored as a step of its own, so this bounds what one key line can add.
constexpr int kMaxCount = 10000;
constexpr int kMaxCoord = 9999;
// 86,400,000 ms, which fits the uint32_t field of the step.
constexpr uint32_t kMaxWaitMs = 24u * 3600u * 1000u;

// Newline is absent because ParseScript splits on it. Carriage return counts as space, so files
// with CRLF line ends parse the same.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The cast matters: std::tolower is undefined for negative values, which bytes of 0x80 and up
// become where char is signed.
std::string Lower(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = char(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

// The line without its comment: "#" at the start or after a space opens one,
// so "type ab#c" still types the "#".
std::string_view StripComment(std::string_view line) {
    // The rule holds inside typed text too: "type a #b" types only the "a".
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || IsSpace(line[i - 1]))) return line.substr(0, i);
    return line;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// The words are views into the argument's text, so that text must outlive them. Runs of spaces
// count as one separator.
std::vector<std::string_view> Words(std::string_view s) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && IsSpace(s[i])) ++i;
        size_t start = i;
        while (i < s.size() && !IsSpace(s[i])) ++i;
        // Trailing spaces leave i equal to start, and this test keeps an empty word from being
        // added.
        if (i > start) words.push_back(s.substr(start, i - start));
    }
    return words;
}

// Accepts a decimal number that fills the whole word and lies in lo..hi. `out` is written only on
// success, so callers can preset a default.
bool ParseInt(std::string_view s, int64_t lo, int64_t hi, int64_t& out) {
    if (s.empty()) return false;
    int64_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The end check refuses "12x", and `ec` reports both a missing number and one too large for 64
    // bits. from_chars takes a leading minus but no plus.
    if (ec != std::errc() || end != s.data() + s.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

// The numbers are those ScriptStep::button uses. Case is ignored.
std::optional<int> ButtonByName(std::string_view name) {
    std::string n = Lower(name);
    if (n == "left") return 0;
    if (n == "right") return 1;
    if (n == "middle") return 2;
    return std::nullopt;
}

// A screenshot name becomes a file in the shots folder: plain characters only,
// so that no script can write elsewhere.
bool SafeShotName(std::string_view name) {
    // Refusing a leading dot rules out "." and "..", and the character test below leaves no room
    // for a path separator.
    if (name.empty() || name.size() > 64 || name.front() == '.') return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
    });
}

// Names are stored in lower case because KeyByName lowers its input before comparing.
struct NamedKey {
    const char* name;
    uint16_t code;
};
constexpr NamedKey kNamedKeys[] = {
    {"enter", bios::kEnter},  {"esc", bios::kEsc},   {"backspace", bios::kBackspace}, {"tab", bios::kTab},
    {"space", bios::kSpace},  {"up", bios::kUp},    {"down", bios::kDown},      {"left", bios::kLeft},
    {"right", bios::kRight},  {"pgup", bios::kPgUp},  {"pgdn", bios::kPgDn},      {"del", bios::kDel},
    {"shiftdel", bios::kShiftDel}, {"home", bios::kHome}, {"end", bios::kEnd},
};

// Scan codes of the US keyboard for printable ASCII, from 0x20.
constexpr uint8_t kAsciiScan[95] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,   // space ! " # $ % & '
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,   // ( ) * + , - . /
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,   // 0 - 7
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,   // 8 9 : ; < = > ?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,   // @ A B C D E F G
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,   // H I J K L M N O
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,   // P Q R S T U V W
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,   // X Y Z [ \ ] ^ _
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,   // ` a b c d e f g
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,   // h i j k l m n o
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,   // p q r s t u v w
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,         // x y z { | } ~
};

// The accented letters of the Italian keyboard: code point, code page 437
// character, scan code of the key that carries it.
struct Accented {
    uint32_t codepoint;
    uint8_t cp437, scan;
};
// è and é share scan code 0x1A, so only the character byte tells them apart.
constexpr Accented kAccented[] = {
    {0xE0, 0x85, 0x28},  // à
    {0xE8, 0x8A, 0x1A},  // è
    {0xE9, 0x82, 0x1A},  // é
    {0xEC, 0x8D, 0x0D},  // ì
    {0xF2, 0x95, 0x27},  // ò
    {0xF9, 0x97, 0x2B},  // ù
};

}  // namespace

// `pos` moves only on success; at the end of the text or on a malformed sequence it stays where it
// was.
std::optional<uint32_t> NextUtf8(std::string_view text, size_t& pos) {
    if (pos >= text.size()) return std::nullopt;
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char c = byte(pos);
    // The leading bits give the number of bytes that follow. A stray continuation byte, or one
    // from 0xF8 up, matches no pattern and gives -1.
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    // This must come before the loop, which would otherwise read past the end of a sequence cut
    // short.
    if (extra < 0 || pos + size_t(extra) >= text.size()) return std::nullopt;
    // Drops the length bits of the first byte; each later byte adds six bits. 0xC3 0xA0 gives 3,
    // then 3 << 6 | 0x20 = 0xE0, the letter à.
    uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    for (int i = 1; i <= extra; ++i) {
        unsigned char cc = byte(pos + size_t(i));
        if ((cc >> 6) != 0x2) return std::nullopt;
        cp = (cp << 6) | (cc & 0x3F);
    }
    // The smallest code point each length may carry. 0xC0 0x80 would decode to 0, which is below
    // 0x80 and so refused as an overlong form. Surrogates and values past 0x10FFFF are refused as
    // well.
    static constexpr uint32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    pos += size_t(extra) + 1;
    return cp;
}

// The scan code goes in the high byte and the character in the low one: "A" is table entry 33,
// scan 0x1E, giving 0x1E41, and à gives 0x2885.
std::optional<uint16_t> KeyForChar(uint32_t cp) {
    if (cp >= 0x20 && cp <= 0x7E) return uint16_t(kAsciiScan[cp - 0x20] << 8 | cp);
    for (const Accented& a : kAccented)
        if (a.codepoint == cp) return uint16_t(a.scan << 8 | a.cp437);
    return std::nullopt;
}

std::optional<uint16_t> KeyByName(std::string_view name) {
    size_t pos = 0;
    // A single character is tried before the name is lowered, because case counts there: "A" is
    // 0x1E41 and "a" is 0x1E61. It also makes "f" the letter and not an unfinished function key.
    if (auto cp = NextUtf8(name, pos); cp && pos == name.size()) return KeyForChar(*cp);
    std::string n = Lower(name);
    for (const NamedKey& k : kNamedKeys)
        if (n == k.name) return k.code;
    bool shift = n.starts_with("shiftf");
    // Skips "shiftf" or "f", so "shiftf10" leaves "10".
    std::string_view digits = std::string_view(n).substr(shift ? 6 : 1);
    int64_t f = 0;
    // ParseInt refuses an empty view, so front() is reached only when there is a digit to look at.
    // The last test refuses forms such as "f01".
    if ((shift || n.starts_with("f")) && ParseInt(digits, 1, 10, f) && digits.front() != '0')
        return shift ? bios::ShiftF(int(f)) : bios::F(int(f));
    return std::nullopt;
}

// Steps are appended to what `steps` already holds, and `error` is written only on failure. Lines
// before the bad one have already added theirs.
bool ParseScript(std::string_view text, std::vector<ScriptStep>& steps, ScriptError& error) {
    int line_no = 0;
    size_t start = 0;
    // Records the current line and returns false, so that a branch can report and leave in one
    // statement.
    auto fail = [&](std::string message) {
        error = {line_no, std::move(message)};
        return false;
    };
    // With <=, a start equal to the size still gets one pass over an empty last line. The loop
    // then ends because start becomes size + 1.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(start, end - start);
        start = end + 1;
        ++line_no;

        std::string_view line = Trim(StripComment(raw));
        // Blank and comment lines are skipped after being counted, so reported numbers match the
        // file. Past this point w[0] exists.
        if (line.empty()) continue;
        std::vector<std::string_view> w = Words(line);
        std::string cmd = Lower(w[0]);
        // A fresh step for each line: the branches fill in their fields, and all steps of a line
        // share its number and text.
        ScriptStep step;
        step.line = line_no;
        step.command = std::string(line);
        // The step is taken by value, so a branch can change `step` and add it again without
        // touching those already stored.
        auto add = [&](ScriptStep s) { steps.push_back(std::move(s)); };
        // Counts the arguments without the command word. w has at least one entry, so the
        // subtraction cannot wrap.
        auto arity = [&](size_t lo, size_t hi) { return w.size() - 1 >= lo && w.size() - 1 <= hi; };

        if (cmd == "key") {
            if (!arity(1, 2)) return fail("key takes a key name and an optional count");
            auto key = KeyByName(w[1]);
            if (!key) return fail("unknown key \"" + std::string(w[1]) + "\"");
            int64_t count = 1;
            if (w.size() == 3 && !ParseInt(w[2], 1, kMaxCount, count))
                return fail("the count must be a whole number from 1 to " + std::to_string(kMaxCount));
            step.kind = ScriptStep::Kind::Key;
            step.key = *key;
            // "key up 3" becomes three identical steps.
            for (int64_t i = 0; i < count; ++i) add(step);
        } else if (cmd == "type") {
            // The text is cut from the line and not rebuilt from the words, so inner runs of
            // spaces are typed as written. Only those at the two ends are lost.
            std::string_view chars = Trim(line.substr(w[0].size()));
            if (chars.empty()) return fail("type needs the text to type");
            // The keys are gathered before any step is added, so a bad character late in the text
            // leaves no half-typed line in `steps`.
            std::vector<uint16_t> keys;
            for (size_t pos = 0; pos < chars.size();) {
                auto cp = NextUtf8(chars, pos);
                if (!cp) return fail("the text is not valid UTF-8");
                auto key = KeyForChar(*cp);
                if (!key) return fail("a character that no key types");
                keys.push_back(*key);
            }
            step.kind = ScriptStep::Kind::Key;
            for (uint16_t k : keys) {
                step.key = k;
                add(step);
            }
        } else if (cmd == "move" || cmd == "click") {
            bool click = cmd == "click";
            if (click ? !(arity(1, 1) || arity(3, 3)) : !arity(2, 2))
                return fail(click ? "click takes a button and an optional X Y"
                                  : "move takes X and Y");
            std::optional<int> button;
            // The button is looked up only for a click; for a move, `button` stays empty and is
            // not read.
            if (click && !(button = ButtonByName(w[1])))
                return fail("unknown button \"" + std::string(w[1]) + "\" (left, right or middle)");
            size_t xy = click ? 2 : 1;
            // Always true for a move, and true for a click only when X and Y are given. The arity
            // check above ensures that both words exist.
            if (w.size() > xy) {
                int64_t x = 0, y = 0;
                if (!ParseInt(w[xy], 0, kMaxCoord, x) || !ParseInt(w[xy + 1], 0, kMaxCoord, y))
                    return fail("X and Y must be whole numbers from 0 to " + std::to_string(kMaxCoord));
                step.kind = ScriptStep::Kind::Move;
                step.x = int(x);
                step.y = int(y);
                add(step);
            }
            // "click left 10 20" gives Move, Press, Release in that order, so the pointer is in
            // place before the button goes down. "click left" gives the last two and leaves the
            // pointer alone.
            if (click) {
                step.button = *button;
                step.kind = ScriptStep::Kind::Press;
                add(step);
                step.kind = ScriptStep::Kind::Release;
                add(step);
            }
        } else if (cmd == "press" || cmd == "release") {
            if (!arity(1, 1)) return fail(cmd + " takes a button");
            auto button = ButtonByName(w[1]);
            if (!button) return fail("unknown button \"" + std::string(w[1]) + "\" (left, right or middle)");
            // Press and release are separate steps, so move lines placed between them make a drag.
            step.kind = cmd == "press" ? ScriptStep::Kind::Press : ScriptStep::Kind::Release;
            step.button = *button;
            add(step);
        } else if (cmd == "wheel") {
            int64_t n = 0;
            // Zero lies inside the range given to ParseInt, so it needs its own test.
            if (!arity(1, 1) || !ParseInt(w[1], -100, 100, n) || n == 0)
                return fail("wheel takes the notches to turn, 1 to 100 down or -1 to -100 up");
            step.kind = ScriptStep::Kind::Wheel;
            step.notches = int(n);
            add(step);
        } else if (cmd == "wait") {
            int64_t ms = 0;
            // Zero is accepted here and still adds a step.
            if (!arity(1, 1) || !ParseInt(w[1], 0, kMaxWaitMs, ms))
                return fail("wait takes the milliseconds to wait, a whole number");
            step.kind = ScriptStep::Kind::Wait;
            step.ms = uint32_t(ms);
            add(step);
        } else if (cmd == "shot") {
            if (!arity(1, 1) || !SafeShotName(w[1]))
                return fail("shot takes a name of letters, digits, \"_\", \"-\" and \".\"");
            step.kind = ScriptStep::Kind::Shot;
            step.name = std::string(w[1]);
            add(step);
        } else {
            // Quotes the word as written, not the lowered copy.
            return fail("unknown command \"" + std::string(w[0]) + "\"");
        }
    }
    return true;
}

bool LoadScript(const std::string& path, std::vector<ScriptStep>& steps, std::string& message) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        message = path + ": cannot read the script";
        return false;
    }
    std::ostringstream text;
    // An empty file inserts nothing, and the resulting empty text parses as a script without
    // steps.
    text << in.rdbuf();
    ScriptError error;
    // The temporary string lives until the call returns. Steps keep their own copies of the name
    // and command, so none of them points into it afterwards.
    if (!ParseScript(text.str(), steps, error)) {
        message = path + ":" + std::to_string(error.line) + ": " + error.message;
        return false;
    }
    return true;
}

}  // namespace pc
