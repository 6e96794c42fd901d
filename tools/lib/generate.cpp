// Word list reader, pattern drawing and the backtracking filler behind
// "cdf generate".
#include "generate.h"

#include <algorithm>
#include <bit>
#include <random>
#include <set>

namespace cardsrc {

namespace {

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

std::string Lower(std::string s) {
    for (char& c : s) if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

// The unaccented lower-case letter of a CP850 byte, 0 for a non-letter.
char FoldByte(unsigned char c) {
    if (c >= 'a' && c <= 'z') return char(c);
    if (c >= 'A' && c <= 'Z') return char(c - 'A' + 'a');
    if (c < 0x80) return 0;
    static const struct { uint32_t cp; char plain; } kTable[] = {
        {0xE0, 'a'}, {0xE1, 'a'}, {0xE2, 'a'}, {0xE4, 'a'}, {0xC0, 'a'}, {0xC1, 'a'}, {0xC2, 'a'}, {0xC4, 'a'},
        {0xE8, 'e'}, {0xE9, 'e'}, {0xEA, 'e'}, {0xEB, 'e'}, {0xC8, 'e'}, {0xC9, 'e'}, {0xCA, 'e'}, {0xCB, 'e'},
        {0xEC, 'i'}, {0xED, 'i'}, {0xEE, 'i'}, {0xEF, 'i'}, {0xCC, 'i'}, {0xCD, 'i'}, {0xCE, 'i'}, {0xCF, 'i'},
        {0xF2, 'o'}, {0xF3, 'o'}, {0xF4, 'o'}, {0xF6, 'o'}, {0xD2, 'o'}, {0xD3, 'o'}, {0xD4, 'o'}, {0xD6, 'o'},
        {0xF9, 'u'}, {0xFA, 'u'}, {0xFB, 'u'}, {0xFC, 'u'}, {0xD9, 'u'}, {0xDA, 'u'}, {0xDB, 'u'}, {0xDC, 'u'},
        {0xE7, 'c'}, {0xC7, 'c'}, {0xF1, 'n'}, {0xD1, 'n'},
    };
    std::string u = Cp850ToUtf8(std::string(1, char(c)));
    uint32_t cp = u.size() == 2 ? ((uint32_t(u[0]) & 0x1F) << 6) | (uint32_t(u[1]) & 0x3F) : 0;
    for (const auto& e : kTable)
        if (e.cp == cp) return e.plain;
    return 0;
}

// A CP850 text folded for comparisons: lower case, accents dropped, letters
// only, other characters turned into spaces.
std::string Fold(const std::string& cp850) {
    std::string out;
    for (unsigned char c : cp850) {
        char plain = FoldByte(c);
        out += plain ? plain : ' ';
    }
    return out;
}

}  // namespace

bool ParseWordList(const std::string& text, WordList& list, std::vector<Diag>& diags) {
    size_t errorsBefore = std::count_if(diags.begin(), diags.end(), [](const Diag& d) { return d.error; });
    int lineNo = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (Trim(line).empty() || Trim(line)[0] == '#') continue;
        size_t tab = line.find('\t');
        if (tab == std::string::npos) {
            diags.push_back({lineNo, true, "expected \"word<TAB>definition\""});
            continue;
        }
        std::string word = Lower(Trim(line.substr(0, tab)));
        std::string def = line.substr(tab + 1);
        int level = 1;
        size_t tab2 = def.find('\t');
        if (tab2 != std::string::npos) {
            std::string lv = Trim(def.substr(tab2 + 1));
            def = def.substr(0, tab2);
            if (lv != "1" && lv != "2" && lv != "3") {
                diags.push_back({lineNo, true, "level \"" + lv + "\": 1, 2 or 3"});
                continue;
            }
            level = lv[0] - '0';
        }
        def = Trim(def);
        bool ok = word.size() >= 2;
        for (char c : word) ok = ok && c >= 'a' && c <= 'z';
        if (!ok) {
            diags.push_back({lineNo, true, "word \"" + word + "\": at least two letters a-z"});
            continue;
        }
        std::string cp, bad;
        if (def.empty()) {
            diags.push_back({lineNo, true, "word \"" + word + "\" has no definition"});
            continue;
        }
        if (!Utf8ToCp850(def, cp, &bad)) {
            diags.push_back({lineNo, true, "character \"" + bad + "\" has no code in CP850"});
            continue;
        }
        if (cp.size() > size_t(kMaxDefinition)) {
            diags.push_back({lineNo, true, "definition longer than " + std::to_string(kMaxDefinition) + " characters"});
            continue;
        }
        if (cp.size() > size_t(kPopUpChars))
            diags.push_back({lineNo, false, "definition longer than the " + std::to_string(kPopUpChars) + " characters of the pop-up"});
        auto it = list.byWord.find(word);
        if (it == list.byWord.end()) {
            list.byWord[word] = int(list.entries.size());
            list.entries.push_back({word, {cp}, {level}});
        } else {
            list.entries[it->second].definitions.push_back(cp);
            list.entries[it->second].levels.push_back(level);
        }
    }
    size_t errorsAfter = std::count_if(diags.begin(), diags.end(), [](const Diag& d) { return d.error; });
    return errorsAfter == errorsBefore;
}

namespace {

// Rng whose sequence depends only on the seed (mt19937 is fully specified).
struct Rng {
    std::mt19937 gen;
    explicit Rng(uint32_t seed) : gen(seed) {}
    uint32_t Below(uint32_t n) { return n ? uint32_t(gen() % n) : 0; }
    template <class T>
    void Shuffle(std::vector<T>& v) {
        for (size_t i = v.size(); i > 1; --i) std::swap(v[i - 1], v[Below(uint32_t(i))]);
    }
};

struct Slot {
    std::vector<int> cells;
    bool across = true;
};

std::vector<Slot> FindSlots(int larg, int alt, const std::string& pattern) {
    std::vector<Slot> slots;
    auto open = [&](int x, int y) { return x >= 0 && y >= 0 && x < larg && y < alt && pattern[size_t(y) * larg + x] != '#'; };
    for (int y = 0; y < alt; ++y)
        for (int x = 0; x < larg; ++x) {
            if (!open(x, y)) continue;
            if (!open(x - 1, y) && open(x + 1, y)) {
                Slot s;
                for (int k = x; open(k, y); ++k) s.cells.push_back(y * larg + k);
                slots.push_back(s);
            }
            if (!open(x, y - 1) && open(x, y + 1)) {
                Slot s;
                s.across = false;
                for (int k = y; open(x, k); ++k) s.cells.push_back(k * larg + x);
                slots.push_back(s);
            }
        }
    return slots;
}

// Words by length, with one bit set per (position, letter) for fast matching.
struct WordIndex {
    struct ByLength {
        std::vector<int> entries;
        std::vector<std::vector<uint64_t>> bits;  // [pos * 26 + letter] -> words
        size_t blocks = 0;
    };
    std::map<int, ByLength> lengths;

    explicit WordIndex(const WordList& list) {
        for (size_t e = 0; e < list.entries.size(); ++e) lengths[int(list.entries[e].word.size())].entries.push_back(int(e));
        for (auto& [len, bl] : lengths) {
            bl.blocks = (bl.entries.size() + 63) / 64;
            bl.bits.assign(size_t(len) * 26, std::vector<uint64_t>(bl.blocks, 0));
            for (size_t w = 0; w < bl.entries.size(); ++w) {
                const std::string& word = list.entries[bl.entries[w]].word;
                for (int p = 0; p < len; ++p) bl.bits[size_t(p) * 26 + (word[p] - 'a')][w / 64] |= uint64_t(1) << (w % 64);
            }
        }
    }
};

class Filler {
public:
    Filler(const WordList& list, const WordIndex& index, int larg, int alt, const std::string& pattern, Rng& rng, long maxSteps)
        : list_(list), index_(index), rng_(rng), maxSteps_(maxSteps) {
        slots_ = FindSlots(larg, alt, pattern);
        letters_.assign(pattern.size(), 0);
        assigned_.assign(slots_.size(), -1);
        cellSlots_.assign(pattern.size(), {});
        for (size_t s = 0; s < slots_.size(); ++s)
            for (int c : slots_[s].cells) cellSlots_[c].push_back(int(s));
        used_.assign(list.entries.size(), false);
    }

    // Words of one root appear once in a card: no CANE beside CANI, no AMA
    // beside AMAVANO. A word of three letters or more and a word at most four
    // letters longer that starts with all its letters but the last share a root.
    static bool Related(const std::string& a, const std::string& b) {
        const std::string& s = a.size() <= b.size() ? a : b;
        const std::string& l = a.size() <= b.size() ? b : a;
        return s.size() >= 3 && l.size() - s.size() <= 4 && l.compare(0, s.size() - 1, s, 0, s.size() - 1) == 0;
    }

    bool Taken(int entry) const {
        if (used_[entry]) return true;
        const std::string& w = list_.entries[entry].word;
        for (int u : usedList_)
            if (Related(w, list_.entries[u].word)) return true;
        return false;
    }

    bool Run() { return Search(); }
    const std::vector<Slot>& Slots() const { return slots_; }
    int Assigned(size_t s) const { return assigned_[s]; }
    char Letter(size_t cell) const { return letters_[cell]; }

private:
    // Matching words of a slot as a bit set over the words of its length.
    bool Matches(size_t s, std::vector<uint64_t>& out) const {
        auto it = index_.lengths.find(int(slots_[s].cells.size()));
        if (it == index_.lengths.end()) return false;
        const auto& bl = it->second;
        out.assign(bl.blocks, ~uint64_t(0));
        if (bl.entries.size() % 64) out.back() = (uint64_t(1) << (bl.entries.size() % 64)) - 1;
        for (size_t p = 0; p < slots_[s].cells.size(); ++p) {
            char c = letters_[slots_[s].cells[p]];
            if (!c) continue;
            const auto& b = bl.bits[p * 26 + (c - 'a')];
            for (size_t k = 0; k < bl.blocks; ++k) out[k] &= b[k];
        }
        for (size_t k = 0; k < bl.blocks; ++k) {
            uint64_t bits = out[k];
            while (bits) {
                int i = std::countr_zero(bits);
                bits &= bits - 1;
                if (Taken(bl.entries[k * 64 + i])) out[k] &= ~(uint64_t(1) << i);
            }
        }
        return true;
    }

    // Matching words of a slot, used ones included: cheap enough to rank every
    // open slot at every step.
    int Count(size_t s) const {
        auto it = index_.lengths.find(int(slots_[s].cells.size()));
        if (it == index_.lengths.end()) return 0;
        const auto& bl = it->second;
        const uint64_t* fixed[32];
        int nfixed = 0;
        for (size_t p = 0; p < slots_[s].cells.size() && nfixed < 32; ++p) {
            char c = letters_[slots_[s].cells[p]];
            if (c) fixed[nfixed++] = bl.bits[p * 26 + (c - 'a')].data();
        }
        if (nfixed == 0) return int(bl.entries.size());
        int n = 0;
        for (size_t k = 0; k < bl.blocks; ++k) {
            uint64_t b = fixed[0][k];
            for (int f = 1; f < nfixed && b; ++f) b &= fixed[f][k];
            n += std::popcount(b);
        }
        return n;
    }

    void Place(size_t s, int entry, std::vector<int>& changed) {
        const std::string& w = list_.entries[entry].word;
        for (size_t p = 0; p < w.size(); ++p) {
            int c = slots_[s].cells[p];
            if (!letters_[c]) {
                letters_[c] = w[p];
                changed.push_back(c);
            }
        }
        assigned_[s] = entry;
        used_[entry] = true;
        usedList_.push_back(entry);
    }

    void Unplace(size_t s, const std::vector<int>& changed) {
        used_[assigned_[s]] = false;
        usedList_.erase(std::find(usedList_.begin(), usedList_.end(), assigned_[s]));
        assigned_[s] = -1;
        for (int c : changed) letters_[c] = 0;
    }

    // Depth-first: the open slot with the fewest matching words, its words in
    // seeded order, the ones that leave the crossing slots most choice first.
    bool Search() {
        if (++steps_ > maxSteps_) return false;
        int best = -1, bestCount = 1 << 30;
        for (size_t s = 0; s < slots_.size(); ++s) {
            if (assigned_[s] >= 0) continue;
            int n = Count(s);
            if (n == 0) return false;
            if (n < bestCount) {
                bestCount = n;
                best = int(s);
            }
        }
        if (best < 0) return true;
        std::vector<uint64_t> m;
        Matches(size_t(best), m);
        const auto& bl = index_.lengths.at(int(slots_[best].cells.size()));
        std::vector<int> cands;
        for (size_t k = 0; k < m.size(); ++k)
            for (uint64_t bits = m[k]; bits; bits &= bits - 1) cands.push_back(bl.entries[k * 64 + std::countr_zero(bits)]);
        rng_.Shuffle(cands);
        if (cands.size() > 40) cands.resize(40);
        // Words that leave the crossing slots the most choice come first.
        std::vector<std::pair<long, int>> scored;
        for (int e : cands) {
            std::vector<int> changed;
            Place(size_t(best), e, changed);
            long score = 1L << 30;
            for (int c : changed)
                for (int other : cellSlots_[c])
                    if (other != best && assigned_[other] < 0) score = std::min<long>(score, Count(size_t(other)));
            Unplace(size_t(best), changed);
            if (score > 0) scored.push_back({score, e});
        }
        std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (const auto& [score, e] : scored) {
            std::vector<int> changed;
            Place(size_t(best), e, changed);
            // Slots completed by this word must hold listed words too.
            std::vector<std::pair<int, std::vector<int>>> forced;
            bool ok = true;
            for (int c : changed)
                for (int other : cellSlots_[c]) {
                    if (other == best || assigned_[other] >= 0) continue;
                    bool full = true;
                    for (int oc : slots_[other].cells) full = full && letters_[oc];
                    if (!full) continue;
                    std::vector<uint64_t> om;
                    Matches(size_t(other), om);
                    int found = -1;
                    const auto& obl = index_.lengths.at(int(slots_[other].cells.size()));
                    for (size_t k = 0; k < om.size() && found < 0; ++k)
                        if (om[k]) found = obl.entries[k * 64 + std::countr_zero(om[k])];
                    if (found < 0) {
                        ok = false;
                        break;
                    }
                    std::vector<int> none;
                    Place(size_t(other), found, none);
                    forced.push_back({other, none});
                }
            if (ok && Search()) return true;
            for (auto it = forced.rbegin(); it != forced.rend(); ++it) Unplace(size_t(it->first), it->second);
            Unplace(size_t(best), changed);
            if (steps_ > maxSteps_) return false;
        }
        return false;
    }

    const WordList& list_;
    const WordIndex& index_;
    Rng& rng_;
    long maxSteps_;
    long steps_ = 0;
    std::vector<Slot> slots_;
    std::vector<char> letters_;
    std::vector<int> assigned_;
    std::vector<std::vector<int>> cellSlots_;
    std::vector<bool> used_;
    std::vector<int> usedList_;
};

bool PatternOk(int larg, int alt, const std::string& p, int maxRun) {
    auto open = [&](int x, int y) { return x >= 0 && y >= 0 && x < larg && y < alt && p[size_t(y) * larg + x] != '#'; };
    int cells = 0, first = -1;
    for (int y = 0; y < alt; ++y)
        for (int x = 0; x < larg; ++x) {
            if (!open(x, y)) continue;
            ++cells;
            if (first < 0) first = y * larg + x;
            if (!open(x - 1, y) && !open(x + 1, y) && !open(x, y - 1) && !open(x, y + 1)) return false;
            if (!open(x - 1, y)) {
                int k = x;
                while (open(k, y)) ++k;
                if (k - x > maxRun) return false;
            }
            if (!open(x, y - 1)) {
                int k = y;
                while (open(x, k)) ++k;
                if (k - y > maxRun) return false;
            }
        }
    if (first < 0) return false;
    // Letters connected.
    std::vector<bool> seen(p.size(), false);
    std::vector<int> stack{first};
    seen[first] = true;
    int reached = 0;
    while (!stack.empty()) {
        int c = stack.back();
        stack.pop_back();
        ++reached;
        int x = c % larg, y = c / larg;
        const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
        for (int d = 0; d < 4; ++d) {
            int nx = x + dx[d], ny = y + dy[d];
            if (open(nx, ny) && !seen[ny * larg + nx]) {
                seen[ny * larg + nx] = true;
                stack.push_back(ny * larg + nx);
            }
        }
    }
    if (reached != cells) return false;
    std::string grid(p.size(), 'a');
    for (size_t i = 0; i < p.size(); ++i)
        if (p[i] == '#') grid[i] = 0;
    return NumberGrid(larg, alt, grid).count <= kMaxNumbers;
}

}  // namespace

std::string DrawPattern(int larg, int alt, int blackPercent, uint32_t seed, int maxRun) {
    Rng rng(seed * 2654435761u + 12345u);
    size_t cells = size_t(larg) * alt;
    for (int attempt = 0; attempt < 200; ++attempt) {
        std::string p(cells, '.');
        int target = int(cells * blackPercent / 100);
        int blacks = 0;
        // Blacks go in symmetric pairs; a placement that breaks the rules is undone.
        std::vector<int> order(cells);
        for (size_t i = 0; i < cells; ++i) order[i] = int(i);
        rng.Shuffle(order);
        auto place = [&](int c, char v) {
            p[c] = v;
            p[cells - 1 - c] = v;
        };
        auto runsOk = [&]() {
            auto open = [&](int x, int y) { return x >= 0 && y >= 0 && x < larg && y < alt && p[size_t(y) * larg + x] != '#'; };
            for (int y = 0; y < alt; ++y)
                for (int x = 0; x < larg; ++x)
                    if (open(x, y) && !open(x - 1, y) && !open(x + 1, y) && !open(x, y - 1) && !open(x, y + 1)) return false;
            return true;
        };
        // First break the runs longer than maxRun, then add blacks up to the share.
        for (int pass = 0; pass < 2; ++pass) {
            for (int c : order) {
                if (p[c] == '#') continue;
                if (pass == 1 && blacks >= target) break;
                int x = c % larg, y = c / larg;
                if (pass == 0) {
                    // Is the cell inside a run too long?
                    auto runLen = [&](bool across) {
                        int a = across ? x : y, lo = a, hi = a;
                        auto open = [&](int k) { return across ? (k >= 0 && k < larg && p[size_t(y) * larg + k] != '#') : (k >= 0 && k < alt && p[size_t(k) * larg + x] != '#'); };
                        while (open(lo - 1)) --lo;
                        while (open(hi + 1)) ++hi;
                        return hi - lo + 1;
                    };
                    if (runLen(true) <= maxRun && runLen(false) <= maxRun) continue;
                }
                // Black cells do not touch each other side by side.
                bool touches = false;
                const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
                for (int d = 0; d < 4; ++d) {
                    int nx = x + dx[d], ny = y + dy[d];
                    if (nx >= 0 && ny >= 0 && nx < larg && ny < alt && p[size_t(ny) * larg + nx] == '#') touches = true;
                }
                if (touches && rng.Below(10) != 0) continue;
                place(c, '#');
                if (!runsOk()) {
                    place(c, '.');
                    continue;
                }
                blacks += (size_t(c) == cells - 1 - c) ? 1 : 2;
            }
        }
        if (PatternOk(larg, alt, p, maxRun)) return p;
    }
    return "";
}

bool Generate(const WordList& fullList, const GenerateOptions& o, Card& card, std::string& error) {
    // Only the definitions the level allows, and the words that keep one.
    WordList list;
    for (const Entry& e : fullList.entries) {
        Entry kept{e.word, {}, {}};
        for (size_t d = 0; d < e.definitions.size(); ++d)
            if (d >= e.levels.size() || e.levels[d] <= o.level) {
                kept.definitions.push_back(e.definitions[d]);
                kept.levels.push_back(d < e.levels.size() ? e.levels[d] : 1);
            }
        if (kept.definitions.empty()) continue;
        list.byWord[e.word] = int(list.entries.size());
        list.entries.push_back(kept);
    }
    if (list.entries.empty()) {
        error = "the word list is empty";
        return false;
    }
    int maxLen = 0;
    for (const Entry& e : list.entries) maxLen = std::max(maxLen, int(e.word.size()));
    WordIndex index(list);
    Rng rng(o.seed);
    int attempts = o.attempts;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        std::string pattern = o.pattern;
        if (pattern.empty()) pattern = DrawPattern(o.larg, o.alt, o.blackPercent, o.seed * 1000u + uint32_t(attempt), o.maxRun > 0 ? std::min(maxLen, o.maxRun) : std::min(maxLen, std::max(o.larg, o.alt)));
        if (pattern.size() != size_t(o.larg) * o.alt) {
            error = pattern.empty() ? "no pattern could be drawn" : "the pattern does not match the size";
            continue;
        }
        if (!PatternOk(o.larg, o.alt, pattern, 255)) {
            error = "the pattern leaves a letter outside every word, is not connected or has more than 100 numbers";
            return false;
        }
        Filler filler(list, index, o.larg, o.alt, pattern, rng, o.maxSteps);
        if (!filler.Run()) {
            error = "no fill found";
            continue;
        }
        card = Card{};
        card.name = o.name;
        card.descr = o.descr;
        card.help = o.help;
        card.larg = o.larg;
        card.alt = o.alt;
        card.grid.assign(pattern.size(), 0);
        for (size_t i = 0; i < pattern.size(); ++i) card.grid[i] = pattern[i] == '#' ? 0 : filler.Letter(i);
        Numbering n = NumberGrid(card.larg, card.alt, card.grid);
        // One definition per word, drawn from its list; a text already used in
        // the card, or one naming another answer, gives way to the next one.
        std::set<std::string> given;
        auto namesAnswer = [&](const std::string& def, const std::string& self) {
            std::string folded = " " + Fold(def) + " ";
            for (size_t t = 0; t < filler.Slots().size(); ++t) {
                const std::string& other = list.entries[filler.Assigned(t)].word;
                if (other != self && other.size() >= 4 && folded.find(" " + other + " ") != std::string::npos) return true;
            }
            return false;
        };
        for (size_t s = 0; s < filler.Slots().size(); ++s) {
            const Slot& slot = filler.Slots()[s];
            const Entry& e = list.entries[filler.Assigned(s)];
            size_t pick = rng.Below(uint32_t(e.definitions.size()));
            for (size_t k = 0; k < e.definitions.size() &&
                               (given.count(e.definitions[pick]) || namesAnswer(e.definitions[pick], e.word));
                 ++k)
                pick = (pick + 1) % e.definitions.size();
            given.insert(e.definitions[pick]);
            (slot.across ? card.across : card.down)[n.number[slot.cells[0]]] = e.definitions[pick];
        }
        return true;
    }
    return false;
}

}  // namespace cardsrc
