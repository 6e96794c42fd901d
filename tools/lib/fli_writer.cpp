// FliWriter: the chunk encoders (palette packets, byte runs, byte and word
// deltas, black and copied frames), the automatic choice between them, and
// the file and frame headers.
#include "fli_writer.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <optional>

namespace tool {

namespace {

// These values go into the type word of each sub-chunk header, and LastChunkTypes() hands the same
// numbers back to callers.
constexpr uint16_t kColor256 = 4, kDeltaFlc = 7, kColor64 = 11, kDeltaFli = 12, kBlack = 13,
                   kByteRun = 15, kCopy = 16, kPstamp = 18;
constexpr int kMaxPacket = 127;   // longest run or literal; -128 is left alone

using ByteVec = std::vector<uint8_t>;

// Low byte first, so 0x1234 is stored as 34 12. Bits above the sixteenth are dropped, which lets
// callers pass wider sums and already masked words alike.
void Put16(ByteVec& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void Put32(ByteVec& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
// Overwrites two bytes already in place. The encoders reserve a zero count with Put16 and fill it
// in here once the number of packets or lines is known.
void Set16(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
void Set32(uint8_t* p, uint32_t v) {
    Set16(p, v & 0xFFFF);
    Set16(p + 2, v >> 16);
}

// A sub-chunk: size, type, data, padded to an even size.
void PutChunk(ByteVec& out, uint16_t type, const ByteVec& data) {
    // The stored size covers the 6-byte header and the pad byte, because a reader adds it to the
    // chunk's start to find the next one. Five data bytes give 6 + 5 + 1 = 12.
    size_t size = 6 + data.size() + (data.size() & 1);
    Put32(out, uint32_t(size));
    Put16(out, type);
    out.insert(out.end(), data.begin(), data.end());
    if (data.size() & 1) out.push_back(0);
}

// Length of the run of equal bytes at p, capped at both n and limit. The result is at least 1 even
// for n = 0, so callers must have a pixel left at p.
size_t SameRun(const uint8_t* p, size_t n, size_t limit) {
    size_t r = 1;
    while (r < n && r < limit && p[r] == p[0]) ++r;
    return r;
}

// One line of BYTE_RUN: a packet count byte, then runs (n > 0) and literals
// (n < 0) covering the line exactly. Runs shorter than min_run go into
// literals. Empty when the line needs more than 255 packets.
ByteVec ByteRunLine(const uint8_t* px, size_t w, size_t min_run) {
    // The first byte is reserved for the packet count, which is known only at the end. With
    // min_run 3, the pixels 5 5 5 5 1 2 become 2, 4, 5, 254, 1, 2: two packets, a run of four
    // fives, then a literal of two (254 is -2).
    ByteVec out{0};
    int packets = 0;
    size_t lit_start = 0, lit_len = 0;
    auto flush = [&] {
        // A pending literal may be longer than one packet can hold, so it leaves in pieces: 300
        // pixels go out as 127, 127 and 46.
        while (lit_len > 0) {
            size_t n = std::min<size_t>(lit_len, kMaxPacket);
            out.push_back(uint8_t(-int(n)));
            out.insert(out.end(), px + lit_start, px + lit_start + n);
            lit_start += n;
            lit_len -= n;
            ++packets;
        }
    };
    for (size_t i = 0; i < w;) {
        size_t run = SameRun(px + i, w - i, kMaxPacket);
        if (run >= min_run) {
            // The literal gathered so far comes before this run on the line, so it has to be
            // written first.
            flush();
            out.push_back(uint8_t(run));
            out.push_back(px[i]);
            ++packets;
            i += run;
            lit_start = i;
        } else {
            // A run that is too short joins the pending literal. The start is noted only when that
            // literal is empty, so neighbouring short runs merge into one packet.
            if (lit_len == 0) lit_start = i;
            lit_len += run;
            i += run;
        }
    }
    flush();
    if (packets > 255) return {};
    out[0] = uint8_t(packets);
    return out;
}

ByteVec EncodeByteRun(const uint8_t* px, int w, int h) {
    ByteVec out;
    for (int y = 0; y < h; ++y) {
        const uint8_t* line = px + size_t(y) * size_t(w);
        ByteVec enc;
        // A line that needs too many packets is tried again with a doubled minimum run, which
        // trades bytes for fewer packets. The loop ends because a minimum of w + 1 leaves only
        // literals, and the widest line allowed, 32000 pixels, then takes 252 packets, within the
        // 255 that fit the count byte.
        for (size_t min_run = 3; enc.empty(); min_run = min_run * 2)
            enc = ByteRunLine(line, size_t(w), min_run > size_t(w) ? size_t(w) + 1 : min_run);
        out.insert(out.end(), enc.begin(), enc.end());
    }
    return out;
}

// Spans [a, b) of a line where cur differs from prev; spans closer than `gap`
// pixels are joined.
std::vector<std::pair<int, int>> ChangedSpans(const uint8_t* cur, const uint8_t* prev, int w, int gap) {
    // The spans come out in order and do not overlap. With gap 3, changes at columns 2 and 5 give
    // one span [2, 6), since 5 - 3 = 2 unchanged pixels lie between them; changes at 2 and 6 stay
    // apart.
    std::vector<std::pair<int, int>> spans;
    for (int x = 0; x < w; ++x) {
        if (cur[x] == prev[x]) continue;
        int b = x + 1;
        while (b < w && cur[b] != prev[b]) ++b;
        if (!spans.empty() && x - spans.back().second < gap)
            spans.back().second = b;
        else
            spans.push_back({x, b});
        // Column b is unchanged or past the end, so the loop's own increment may step over it.
        x = b;
    }
    return spans;
}

// DELTA_FLI: lines to skip, lines coded, then per line a packet count byte and
// packets of a column skip byte and a size byte (n > 0 literal, n < 0 run).
std::optional<ByteVec> EncodeDeltaFli(const uint8_t* cur, const uint8_t* prev, int w, int h) {
    // Unchanged lines above the first change and below the last one are left out of the data.
    // Those in between are still coded, each as a packet count of 0.
    int first = -1, last = -1;
    for (int y = 0; y < h; ++y) {
        size_t o = size_t(y) * size_t(w);
        if (std::memcmp(cur + o, prev + o, size_t(w)) != 0) {
            if (first < 0) first = y;
            last = y;
        }
    }
    ByteVec out;
    // Equal frames still give a valid chunk body of zero lines, which a forced DELTA_FLI needs.
    if (first < 0) {
        Put16(out, 0);
        Put16(out, 0);
        return out;
    }
    Put16(out, uint32_t(first));
    Put16(out, uint32_t(last - first + 1));
    for (int y = first; y <= last; ++y) {
        const uint8_t* c = cur + size_t(y) * size_t(w);
        const uint8_t* p = prev + size_t(y) * size_t(w);
        // Kept as an index, not a pointer, because the vector may reallocate while the packets are
        // appended.
        size_t count_at = out.size();
        out.push_back(0);
        int packets = 0, x = 0;
        // A new packet costs a skip byte and a size byte, so repeating one or two unchanged pixels
        // in a literal is no dearer than ending the span; hence the gap of 3.
        for (auto [a, b] : ChangedSpans(c, p, w, 3)) {
            int skip = a - x;
            // A skip byte reaches 255 columns at most. Longer distances use packets of size 0 that
            // only move the column: 600 becomes 255, 255 and then 90 on the first real packet.
            // These fillers count as packets too.
            while (skip > 255) {
                out.insert(out.end(), {255, 0});
                ++packets;
                skip -= 255;
            }
            for (int i = a; i < b;) {
                size_t run = SameRun(c + i, size_t(b - i), kMaxPacket);
                out.push_back(uint8_t(skip));
                // Later packets of the same span start right where the last one ended.
                skip = 0;
                if (run >= 3) {
                    out.push_back(uint8_t(-int(run)));
                    out.push_back(c[i]);
                    i += int(run);
                } else {
                    // A literal up to the next run of three.
                    int j = i;
                    while (j < b && j - i < kMaxPacket && SameRun(c + j, size_t(b - j), 3) < 3) ++j;
                    if (j == i) j = i + int(run);
                    out.push_back(uint8_t(j - i));
                    out.insert(out.end(), c + i, c + j);
                    i = j;
                }
                ++packets;
            }
            x = b;
        }
        // The count is a single byte, so such a line cannot be stored. AddFrame reports this as an
        // error when DELTA_FLI was forced, and falls back to a whole-frame chunk under Auto.
        if (packets > 255) return std::nullopt;
        out[count_at] = uint8_t(packets);
    }
    return out;
}

// DELTA_FLC: a count of coded lines, then for each: line-skip words for the
// unchanged lines before it, the last-pixel word of an odd-width line when
// that pixel changed, a packet count word and packets of a column skip byte
// and a signed count of pixel pairs (n > 0 literal pairs, n < 0 one pair repeated).
ByteVec EncodeDeltaFlc(const uint8_t* cur, const uint8_t* prev, int w, int h, int max_skip) {
    ByteVec out;
    Put16(out, 0);
    // Packets carry pixel pairs, so they cover only the even part of the line. The last pixel of
    // an odd width travels in a word of its own.
    const int body = w & ~1;
    uint32_t coded = 0;
    int skipped = 0;
    for (int y = 0; y < h; ++y) {
        const uint8_t* c = cur + size_t(y) * size_t(w);
        const uint8_t* p = prev + size_t(y) * size_t(w);
        bool last_changed = (w & 1) && c[w - 1] != p[w - 1];
        auto spans = ChangedSpans(c, p, body, 4);
        if (spans.empty() && !last_changed) {
            // Skips are written only once a changed line follows, so unchanged lines at the bottom
            // cost nothing.
            ++skipped;
            continue;
        }
        while (skipped > 0) {
            int n = std::min(skipped, max_skip);
            // The negative count is stored as a 16-bit word: 3 lines give 0xFFFD. With n at most
            // 16384 the word is at least 0xC000, so both top bits are set and it cannot be taken
            // for a last-pixel word (0x8000) or a packet count.
            Put16(out, uint32_t(0x10000 - n));
            skipped -= n;
        }
        if (last_changed) Put16(out, 0x8000u | c[w - 1]);
        size_t count_at = out.size();
        Put16(out, 0);
        uint32_t packets = 0;
        int x = 0;
        for (auto [a, b] : spans) {
            // Makes the span a whole number of pairs by taking in one unchanged pixel, on the
            // right if there is room, else on the left. Spans lie at least 4 pixels apart, so the
            // wider one cannot reach its neighbour. At the right edge an odd span ends on the even
            // column body, so a is at least 1 and can step back.
            if ((b - a) & 1) {
                if (b < body) ++b;
                else --a;
            }
            // Skips count pixels, not pairs, so a span may start on an odd column.
            int skip = a - x;
            while (skip > 255) {
                out.insert(out.end(), {255, 0});
                ++packets;
                skip -= 255;
            }
            for (int i = a; i < b;) {
                int run = 1;
                // Counts equal pairs, so a full packet of 127 covers 254 pixels.
                while (i + 2 * run < b && run < kMaxPacket && c[i + 2 * run] == c[i] &&
                       c[i + 2 * run + 1] == c[i + 1])
                    ++run;
                out.push_back(uint8_t(skip));
                skip = 0;
                if (run >= 2) {
                    out.push_back(uint8_t(-run));
                    out.push_back(c[i]);
                    out.push_back(c[i + 1]);
                    i += 2 * run;
                } else {
                    int j = i;
                    // The literal grows by pairs and stops where the next two pairs are equal,
                    // leaving them to a run packet.
                    while (j < b && (j - i) / 2 < kMaxPacket &&
                           !(j + 3 < b && c[j + 2] == c[j] && c[j + 3] == c[j + 1]))
                        j += 2;
                    if (j == i) j = i + 2;
                    out.push_back(uint8_t((j - i) / 2));
                    out.insert(out.end(), c + i, c + j);
                    i = j;
                }
                ++packets;
            }
            x = b;
        }
        Set16(out.data() + count_at, packets);
        ++coded;
    }
    Set16(out.data(), coded);
    return out;
}

// Palette packets: a packet count word, then per packet an entry skip byte, a
// count byte (0 = 256) and the entries' components.
ByteVec EncodePalette(const uint8_t* want, const uint8_t* have, bool full, int shift) {
    ByteVec out;
    Put16(out, 0);
    uint32_t packets = 0;
    auto put = [&](int pos, int start, int end) {
        // The skip is relative to the end of the packet before, not to entry 0. A full palette has
        // 256 entries, which do not fit a byte, so its count is written as 0.
        out.push_back(uint8_t(start - pos));
        out.push_back(uint8_t(end - start == 256 ? 0 : end - start));
        for (int i = 3 * start; i < 3 * end; ++i) out.push_back(uint8_t(want[i] >> shift));
        ++packets;
    };
    if (full) {
        put(0, 0, 256);
    } else {
        int pos = 0;
        for (int i = 0; i < 256;) {
            if (std::memcmp(want + 3 * i, have + 3 * i, 3) == 0) {
                ++i;
                continue;
            }
            int end = i + 1;
            while (end < 256 && std::memcmp(want + 3 * end, have + 3 * end, 3) != 0) ++end;
            put(pos, i, end);
            pos = end;
            i = end;
        }
    }
    Set16(out.data(), packets);
    return out;
}

// A small postage stamp: its size, a translation type and a copy chunk.
ByteVec PostageStamp(const uint8_t* px, int w, int h) {
    // Takes every eighth pixel of every eighth row, so a 320 x 200 frame gives a stamp of 40 x 25;
    // sizes under 8 still give one pixel.
    const int sw = std::max(1, w / 8), sh = std::max(1, h / 8);
    ByteVec stamp;
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x) stamp.push_back(px[size_t(y * 8 % h) * size_t(w) + size_t(x * 8 % w)]);
    ByteVec out;
    Put16(out, uint32_t(sh));
    Put16(out, uint32_t(sw));
    Put16(out, 1);
    PutChunk(out, kCopy, stamp);
    return out;
}

}  // namespace

// The zeroed frame and palette are what the first frame is compared with. previous_ is sized from
// the clamped width and height, which must therefore stay declared before it in the class.
FliWriter::FliWriter(int width, int height, bool flc, uint16_t speed)
    : width_(std::clamp(width, 1, 32000)), height_(std::clamp(height, 1, 32000)), flc_(flc),
      speed_(speed), previous_(size_t(width_) * size_t(height_), 0), palette_(768, 0) {}

void FliWriter::SetMaxLineSkip(int lines) { max_skip_ = std::clamp(lines, 1, 16384); }

// The size counts the 16-byte header: 4 for the size, 2 for the magic and 10 zeros. The chunk adds
// nothing to the frame count or the recorded offsets, but it moves the frames added after it.
void FliWriter::AddChunk(uint16_t magic, const ByteVec& body) {
    Put32(body_, uint32_t(16 + body.size()));
    Put16(body_, magic);
    body_.resize(body_.size() + 10, 0);
    body_.insert(body_.end(), body.begin(), body.end());
}

// Chunks are first gathered in a local list, and the forced choices that can fail return before
// body_ or the player state changes, so a refused frame leaves the writer as it was. pixels must
// hold the clamped width times height.
bool FliWriter::AddFrame(const uint8_t* pixels, const uint8_t* palette, const FliFrameOptions& o) {
    const size_t n = previous_.size();
    const int w = width_, h = height_;
    error_.clear();
    std::vector<std::pair<uint16_t, ByteVec>> chunks;

    // The palette, as the player will hold it.
    FliPalette pk = o.palette;
    if (pk == FliPalette::Auto) pk = flc_ ? FliPalette::Color256 : FliPalette::Color64;
    std::vector<uint8_t> want(palette, palette + 768);
    // COLOR_64 loses the two low bits, so they are cleared before the comparison. Otherwise a
    // colour such as 201, held by the player as 200, would look changed in every frame.
    if (pk == FliPalette::Color64)
        for (uint8_t& c : want) c = uint8_t(c & ~3);
    // An explicitly chosen palette type gets its chunk even when no entry differs, with zero
    // packets if need be. The first frame writes all 256 entries.
    if (pk != FliPalette::None && (want != palette_ || o.full_palette || frames_ == 0 || o.palette != FliPalette::Auto)) {
        bool full = o.full_palette || frames_ == 0;
        int shift = pk == FliPalette::Color64 ? 2 : 0;
        chunks.push_back({pk == FliPalette::Color64 ? kColor64 : kColor256,
                          EncodePalette(want.data(), palette_.data(), full, shift)});
    }

    if (o.postage_stamp) chunks.push_back({kPstamp, PostageStamp(pixels, w, h)});

    const bool same = std::equal(pixels, pixels + n, previous_.begin());
    const bool zero = std::all_of(pixels, pixels + n, [](uint8_t v) { return v == 0; });
    std::optional<std::pair<uint16_t, ByteVec>> pix;
    switch (o.pixels) {
    case FliPixels::None:
        if (!same) {
            error_ = "the frame differs from the one before";
            return false;
        }
        break;
    case FliPixels::Black:
        if (!zero) {
            error_ = "a BLACK frame must be all colour 0";
            return false;
        }
        pix = {kBlack, {}};
        break;
    case FliPixels::ByteRun: pix = {kByteRun, EncodeByteRun(pixels, w, h)}; break;
    case FliPixels::Copy: pix = {kCopy, ByteVec(pixels, pixels + n)}; break;
    case FliPixels::DeltaFli: {
        auto d = EncodeDeltaFli(pixels, previous_.data(), w, h);
        if (!d) {
            error_ = "a line needs more than 255 DELTA_FLI packets";
            return false;
        }
        pix = {kDeltaFli, *d};
        break;
    }
    case FliPixels::DeltaFlc:
        pix = {kDeltaFlc, EncodeDeltaFlc(pixels, previous_.data(), w, h, max_skip_)};
        break;
    case FliPixels::Auto: {
        if (frames_ > 0 && same) break;
        if (zero) {
            pix = {kBlack, {}};
            break;
        }
        pix = {kByteRun, EncodeByteRun(pixels, w, h)};
        // Copy wins only when strictly smaller, as on noisy pictures where the packet bytes of
        // BYTE_RUN outweigh its savings.
        if (n < pix->second.size()) pix = {kCopy, ByteVec(pixels, pixels + n)};
        if (frames_ == 0) break;   // the first frame stands alone: the loop decodes it over the last
        std::optional<ByteVec> delta;
        if (flc_)
            delta = EncodeDeltaFlc(pixels, previous_.data(), w, h, max_skip_);
        else
            delta = EncodeDeltaFli(pixels, previous_.data(), w, h);
        // On equal size the delta is taken.
        if (delta && delta->size() <= pix->second.size()) pix = {flc_ ? kDeltaFlc : kDeltaFli, *delta};
        break;
    }
    }
    if (pix) chunks.push_back(*pix);

    // Measured before the frame is appended, with the 128 bytes of the file header that Bytes()
    // puts in front of body_.
    frame_offsets_.push_back(uint32_t(128 + body_.size()));
    ByteVec frame;
    for (auto& [type, data] : chunks) PutChunk(frame, type, data);
    Put32(body_, uint32_t(16 + frame.size()));
    Put16(body_, 0xF1FA);
    Put16(body_, uint32_t(chunks.size()));
    body_.resize(body_.size() + 8, 0);
    body_.insert(body_.end(), frame.begin(), frame.end());

    last_types_.clear();
    for (auto& c : chunks) last_types_.push_back(c.first);
    // From here on the stored frame and palette are those the player holds, the base of the next
    // delta. Without a palette chunk by choice, the old palette stays.
    previous_.assign(pixels, pixels + n);
    if (pk != FliPalette::None) palette_ = want;
    ++frames_;
    return true;
}

// The header is built from the current state on each call, so this may be called between frames
// and again after more are added.
std::vector<uint8_t> FliWriter::Bytes() const {
    std::vector<uint8_t> out(128, 0);
    uint8_t* h = out.data();
    Set32(h, uint32_t(128 + body_.size()));
    Set16(h + 4, flc_ ? 0xAF12 : 0xAF11);
    Set16(h + 6, uint32_t(frames_));
    Set16(h + 8, uint32_t(width_));
    Set16(h + 10, uint32_t(height_));
    Set16(h + 12, 8);
    // The two kinds keep the speed at different places and widths. Only FLC records the offsets of
    // the first two frames, as 0 while they do not exist.
    if (flc_) {
        Set16(h + 14, 3);
        Set32(h + 16, speed_);
        Set16(h + 38, 1);
        Set16(h + 40, 1);
        Set32(h + 80, frame_offsets_.size() > 0 ? frame_offsets_[0] : 0);
        Set32(h + 84, frame_offsets_.size() > 1 ? frame_offsets_[1] : 0);
    } else {
        Set16(h + 16, speed_);
    }
    out.insert(out.end(), body_.begin(), body_.end());
    return out;
}

bool FliWriter::Save(const std::string& path, std::string& error) const {
    std::vector<uint8_t> bytes = Bytes();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // Writing to a stream that failed to open fails too, so this one test covers both cases. The
    // flush brings out errors, such as a full disk, that buffering would hide until after the
    // return.
    if (!out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size())) || !out.flush()) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace tool
