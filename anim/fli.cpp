// FliFile: header check, frame reading and the chunk decoders of FLI and FLC
// animations (palettes, byte and word deltas, runs, copies, black frames).
// Every chunk is decoded from memory with its size as the limit, and no
// decoder writes outside the frame: a write that would leave it stops the
// decoding of that frame.
#include "fli.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos.h"

namespace {

uint16_t Word(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t Dword(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// The data of one chunk. Each read lowers what is left; a read past the end
// fails and reads nothing.
class ChunkData {
public:
    ChunkData(const uint8_t* p, size_t n) : p_(p), end_(p + n) {}
    bool Empty() const { return p_ == end_; }
    bool Byte(uint8_t& v) {
        if (p_ == end_) return false;
        v = *p_++;
        return true;
    }
    bool Signed(int& v) {
        uint8_t b;
        if (!Byte(b)) return false;
        v = int8_t(b);
        return true;
    }
    bool Word16(uint16_t& v) {
        if (end_ - p_ < 2) return false;
        v = Word(p_);
        p_ += 2;
        return true;
    }
    const uint8_t* Take(size_t n) {
        if (size_t(end_ - p_) < n) return nullptr;
        const uint8_t* at = p_;
        p_ += n;
        return at;
    }

private:
    const uint8_t* p_;
    const uint8_t* end_;
};

// The frame buffer seen by a pixel chunk: positions are offsets from its first
// pixel, and a run that does not fit whole is refused.
class Frame {
public:
    Frame(uint8_t* px, uint32_t size, uint32_t width) : px_(px), size_(size), width_(width) {}
    uint32_t Width() const { return width_; }
    bool Fill(int64_t at, uint32_t n, uint8_t v) {
        if (!Fits(at, n)) return false;
        std::memset(px_ + at, v, n);
        return true;
    }
    bool Copy(int64_t at, const uint8_t* src, uint32_t n) {
        if (!Fits(at, n)) return false;
        std::memcpy(px_ + at, src, n);
        return true;
    }
    bool Pairs(int64_t at, uint8_t a, uint8_t b, uint32_t count) {
        if (!Fits(at, 2 * count)) return false;
        uint8_t* d = px_ + at;
        for (uint32_t i = 0; i < count; ++i) {
            d[2 * i] = a;
            d[2 * i + 1] = b;
        }
        return true;
    }

private:
    bool Fits(int64_t at, uint32_t n) const { return at >= 0 && uint64_t(at) + n <= size_; }
    uint8_t* px_;
    uint32_t size_, width_;
};

// Each decoder returns false when the frame must not be decoded further (a
// write would leave the frame buffer); data that ends early only ends the chunk.

void DecodePalette(ChunkData d, uint8_t* colors, int shift) {
    uint16_t packets;
    if (!d.Word16(packets)) return;
    uint32_t entry = 0;
    for (uint32_t p = 0; p < packets; ++p) {
        uint8_t skip, count;
        if (!d.Byte(skip)) return;
        entry += skip;
        if (!d.Byte(count)) return;
        uint32_t n = count ? count : 256;
        const uint8_t* rgb = d.Take(3 * size_t(n));
        if (!rgb) return;
        for (uint32_t i = 0; i < n; ++i, ++entry) {
            uint8_t* c = colors + 3 * (entry & 0xFF);
            c[0] = uint8_t(rgb[3 * i] << shift);
            c[1] = uint8_t(rgb[3 * i + 1] << shift);
            c[2] = uint8_t(rgb[3 * i + 2] << shift);
        }
        if (d.Empty()) return;
    }
}

bool DecodeDeltaFli(ChunkData d, Frame& f) {
    uint16_t skip, lines;
    if (!d.Word16(skip) || !d.Word16(lines)) return true;
    int64_t line = int64_t(skip) * f.Width();
    for (uint32_t l = 0; l < lines; ++l, line += f.Width()) {
        uint8_t packets;
        if (!d.Byte(packets)) return true;
        int64_t at = line;
        for (uint32_t p = 0; p < packets; ++p) {
            uint8_t k;
            int n;
            if (!d.Byte(k) || !d.Signed(n)) return true;
            at += k;
            if (n >= 0) {
                const uint8_t* src = d.Take(size_t(n));
                if (!src) return true;
                if (!f.Copy(at, src, uint32_t(n))) return false;
                at += n;
            } else {
                uint8_t v;
                if (!d.Byte(v)) return true;
                if (!f.Fill(at, uint32_t(-n), v)) return false;
                at += -n;
            }
        }
        if (d.Empty()) return true;
    }
    return true;
}

// The FLC word delta. The line count counts the lines that carry packets;
// before each such line come any number of line-skip words (top bits 11) and
// the word that gives the last pixel of an odd-width line (top bits 10).
bool DecodeDeltaFlc(ChunkData d, Frame& f) {
    uint16_t lines;
    if (!d.Word16(lines)) return true;
    int64_t line = 0;
    while (lines > 0) {
        uint16_t w;
        if (!d.Word16(w)) return true;
        switch (w & 0xC000) {
        case 0xC000:
            line += int64_t(0x10000 - w) * f.Width();
            continue;
        case 0x8000:
            if (f.Width() == 0) continue;
            if (!f.Fill(line + f.Width() - 1, 1, uint8_t(w))) return false;
            continue;
        case 0x4000:
            return true;   // no such opcode: the rest of the chunk means nothing
        default:
            break;
        }
        int64_t at = line;
        for (uint32_t p = 0; p < w; ++p) {
            uint8_t k;
            int n;
            if (!d.Byte(k) || !d.Signed(n)) return true;
            at += k;
            if (n >= 0) {
                const uint8_t* src = d.Take(2 * size_t(n));
                if (!src) return true;
                if (!f.Copy(at, src, 2 * uint32_t(n))) return false;
                at += 2 * n;
            } else {
                const uint8_t* pair = d.Take(2);
                if (!pair) return true;
                if (!f.Pairs(at, pair[0], pair[1], uint32_t(-n))) return false;
                at += 2 * -n;
            }
        }
        line += f.Width();
        --lines;
    }
    return true;
}

// Each line begins with a packet count byte, which lines of more than 255
// packets store modulo 256: the count is skipped and a line ends when its
// width is full. The cursor runs on from line to line.
bool DecodeByteRun(ChunkData d, Frame& f) {
    int64_t at = 0, line_end = 0;
    while (!d.Empty()) {
        uint8_t packets;
        d.Byte(packets);
        line_end += f.Width();
        while (at < line_end) {
            int n;
            if (!d.Signed(n)) return true;
            if (n >= 0) {
                uint8_t v;
                if (!d.Byte(v)) return true;
                if (!f.Fill(at, uint32_t(n), v)) return false;
                at += n;
            } else {
                const uint8_t* src = d.Take(size_t(-n));
                if (!src) return true;
                if (!f.Copy(at, src, uint32_t(-n))) return false;
                at += -n;
            }
        }
    }
    return true;
}

bool DecodeCopy(ChunkData d, Frame& f, uint16_t height) {
    int64_t at = 0;
    for (uint32_t y = 0; y < height; ++y, at += f.Width()) {
        const uint8_t* src = d.Take(f.Width());
        if (!src) return true;
        if (!f.Copy(at, src, f.Width())) return false;
    }
    return true;
}

}  // namespace

FliFile::~FliFile() { Close(); }

void FliFile::Close() {
    if (Fp) std::fclose(Fp);
    Fp = nullptr;
}

uint8_t FliFile::Open(const char* name) {
    Close();
    if (!name || !*name) return 1;
    Name = name;
    FILE* f = dos::fopen(name, "rb");
    if (!f) return 2;
    uint8_t h[kFliHeaderSize];
    size_t got = std::fread(h, 1, sizeof h, f);
    std::fclose(f);
    uint16_t magic = got == sizeof h ? Word(h + 4) : 0;
    if (magic != kFliMagic && magic != kFlcMagic) return 3;
    FileSize = Dword(h);
    NumFrames = Word(h + 6);
    Larg = int16_t(Word(h + 8));
    Alt = int16_t(Word(h + 10));
    Depth = h[12];
    Speed = Word(h + 16);
    Pos = kFliHeaderSize;
    CurFrame = 0;
    return 0;
}

// Opening the file through the game folder costs more than decoding a frame,
// so it is kept open; a file removed or replaced during play (no link left
// to the open one) is looked up again by its name, as a reopen would.
bool FliFile::Reopen(uint64_t& length) {
    struct stat st;
    if (Fp && (fstat(fileno(Fp), &st) != 0 || st.st_nlink == 0)) Close();
    if (!Fp) {
        Fp = dos::fopen(Name.c_str(), "rb");
        if (!Fp || fstat(fileno(Fp), &st) != 0) {
            Close();
            return false;
        }
    }
    length = st.st_size > 0 ? uint64_t(st.st_size) : 0;
    return true;
}

namespace {

// Reads n bytes at an offset, short only at the end of the file.
size_t ReadAt(int fd, uint8_t* to, size_t n, uint64_t at) {
    size_t done = 0;
    while (done < n) {
        ssize_t got = pread(fd, to + done, n - done, off_t(at + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += size_t(got);
    }
    return done;
}

}  // namespace

uint8_t FliFile::ReadFrame(uint8_t* Dest) {
    uint64_t length = 0;
    if (!Reopen(length)) return 1;
    const int fd = fileno(Fp);
    uint8_t h[kFrameHeaderSize];
    if (Pos + uint64_t(kFrameHeaderSize) > length || ReadAt(fd, h, sizeof h, Pos) != sizeof h) return 3;
    uint32_t size = Dword(h);
    if (size < kFrameHeaderSize) return 3;
    // The next chunk follows this one as its size gives it; past the end of
    // the file there is nothing more to read.
    const uint64_t here = uint64_t(Pos) + kFrameHeaderSize;
    const uint64_t next = std::min<uint64_t>(uint64_t(Pos) + size, length);
    Pos = uint32_t(next);
    if (Word(h + 4) != kFrameMagic) return 2;
    PalChanged = 0;

    data_.resize(size_t(next - here));
    const size_t avail = ReadAt(fd, data_.data(), data_.size(), here);

    Frame frame(Dest, FrameSize(), uint16_t(Larg));
    const uint8_t* p = data_.data();
    const uint8_t* stop = p + avail;
    for (uint32_t i = 0, n = Word(h + 6); i < n; ++i) {
        if (stop - p < std::ptrdiff_t(kChunkHeaderSize)) break;
        uint32_t csize = Dword(p);
        if (csize < kChunkHeaderSize || csize > uint64_t(stop - p)) break;
        ChunkData d(p + kChunkHeaderSize, csize - kChunkHeaderSize);
        bool go_on = true;
        switch (Word(p + 4)) {
        case COLOR_256:
            PalChanged = 1;
            DecodePalette(d, Colors, 0);
            break;
        case COLOR_64:
            PalChanged = 1;
            DecodePalette(d, Colors, 2);
            break;
        case DELTA_FLI: go_on = DecodeDeltaFli(d, frame); break;
        case DELTA_FLC: go_on = DecodeDeltaFlc(d, frame); break;
        case BLACK: go_on = frame.Fill(0, FrameSize(), 0); break;
        case BYTE_RUN: go_on = DecodeByteRun(d, frame); break;
        case FLI_COPY: go_on = DecodeCopy(d, frame, uint16_t(Alt)); break;
        default: break;   // postage stamps and the rest: skipped whole
        }
        if (!go_on) break;
        p += csize;
    }
    return 0;
}

uint8_t FliFile::GotoFrame(uint32_t Num, uint8_t* Dest) {
    if (Num > NumFrames) return 1;
    if (Num == uint32_t(CurFrame) + 1) {
        while (ReadFrame(Dest) == 2) {
        }
    } else {
        Pos = kFliHeaderSize;
        for (uint32_t read = 0; read < Num;)
            if (ReadFrame(Dest) != 2) ++read;
    }
    CurFrame = uint16_t(Num);
    return 0;
}

void FliFile::CopyPal(uint8_t* Dac) const {
    for (int i = 0; i < 768; ++i) Dac[i] = uint8_t(Colors[i] >> 2);
}
