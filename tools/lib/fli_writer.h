// The project's FLI/FLC encoder: frames of palette indices with a palette on a
// 0-255 scale in, an Autodesk animation file out. Each frame's chunks are
// chosen automatically (the smallest encoding) or forced, so that every chunk
// type can be produced on purpose.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tool {

// How a frame's pixels are stored.
enum class FliPixels {
    Auto,       // the smallest; the first frame always a whole-frame chunk
    None,       // no pixel chunk: the frame equals the one before
    Black,      // BLACK: every pixel 0
    ByteRun,    // BYTE_RUN: the whole frame run-length coded
    Copy,       // FLI_COPY: the whole frame uncompressed
    DeltaFli,   // DELTA_FLI: byte-oriented changes against the frame before
    DeltaFlc,   // DELTA_FLC: word-oriented changes against the frame before
};

// How a frame's palette is stored.
enum class FliPalette {
    Auto,       // the file's kind (COLOR_64 in FLI, COLOR_256 in FLC), changed entries only
    None,       // no palette chunk: the player keeps the palette it has
    Color64,    // COLOR_64: components 0-63 (the 0-255 values divided by 4)
    Color256,   // COLOR_256: components 0-255
};

struct FliFrameOptions {
    FliPixels pixels = FliPixels::Auto;
    FliPalette palette = FliPalette::Auto;
    bool full_palette = false;    // all 256 entries in one packet, changed or not
    bool postage_stamp = false;   // a PSTAMP chunk first, as paint programs write
};

class FliWriter {
public:
    // An FLI (magic 0xAF11, speed in 1/70 s) or FLC (0xAF12, speed in ms) file
    // of frames width x height, both 1 to 32000.
    FliWriter(int width, int height, bool flc, uint16_t speed = 5);

    // Adds a frame: width x height indices and a 768-byte palette. False, with
    // Error() set and nothing added, when the forced choice cannot store it.
    bool AddFrame(const uint8_t* pixels, const uint8_t* palette, const FliFrameOptions& options = {});
    // Adds a chunk that is not a frame (such as the FLC prefix chunk 0xF100)
    // at this point of the file; players skip it by its size.
    void AddChunk(uint16_t magic, const std::vector<uint8_t>& body);
    // DELTA_FLC: at most this many lines per line-skip word (1 to 16384).
    void SetMaxLineSkip(int lines);

    // The whole file.
    std::vector<uint8_t> Bytes() const;
    bool Save(const std::string& path, std::string& error) const;

    // The palette a player holds after the frames so far (0-255 scale, as
    // read from the file: COLOR_64 values are multiples of 4).
    const std::vector<uint8_t>& DecodedPalette() const { return palette_; }
    // What the chunk types of the last frame added were, in file order.
    const std::vector<uint16_t>& LastChunkTypes() const { return last_types_; }
    const std::string& Error() const { return error_; }
    int Frames() const { return frames_; }

private:
    int width_, height_;
    bool flc_;
    uint16_t speed_;
    int max_skip_ = 16384;
    int frames_ = 0;
    std::vector<uint8_t> body_;                 // every chunk after the header
    std::vector<uint32_t> frame_offsets_;       // file offset of each frame
    std::vector<uint8_t> previous_, palette_;   // what a player holds now
    std::vector<uint16_t> last_types_;
    std::string error_;
};

}  // namespace tool
