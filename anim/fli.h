// FliFile: the reader of Autodesk FLI and FLC animations. It checks the file
// header, then decodes one frame at a time into a frame buffer that holds the
// previous frame. The file stays open from the first frame on; it is opened
// again by name only when the open one has been removed or replaced.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// File and chunk magics, and the sub-chunk types the decoder knows.
constexpr uint16_t kFliMagic = 0xAF11;
constexpr uint16_t kFlcMagic = 0xAF12;
constexpr uint16_t kFrameMagic = 0xF1FA;
constexpr uint16_t kPrefixMagic = 0xF100;
constexpr uint32_t kFliHeaderSize = 128;
constexpr uint32_t kFrameHeaderSize = 16;
constexpr uint32_t kChunkHeaderSize = 6;

enum FliChunkType : uint16_t {
    COLOR_256 = 4,
    DELTA_FLC = 7,
    COLOR_64 = 11,
    DELTA_FLI = 12,
    BLACK = 13,
    BYTE_RUN = 15,
    FLI_COPY = 16,
    PSTAMP = 18,
};

class FliFile {
public:
    FliFile() = default;
    ~FliFile();
    FliFile(const FliFile&) = delete;
    FliFile& operator=(const FliFile&) = delete;

    // 0 ok; 1 empty name; 2 the file cannot be opened; 3 not an FLI/FLC file.
    uint8_t Open(const char* Name);
    // Decodes the frame at Pos into Dest, which holds FrameSize() pixels.
    // 0 a frame was read; 1 the file cannot be opened; 2 a chunk that is not
    // a frame was skipped; 3 no frame there (the file ends, or the chunk
    // header is damaged).
    uint8_t ReadFrame(uint8_t* Dest);
    // Decodes frame Num (1 to NumFrames) into Dest: the next frame is read on,
    // any other starts again from the first. 0 ok; 1 Num is above NumFrames.
    uint8_t GotoFrame(uint32_t Num, uint8_t* Dest);
    // Colors for the 6-bit DAC: each component divided by 4.
    void CopyPal(uint8_t* Dac) const;

    uint32_t FrameSize() const { return uint32_t(uint16_t(Larg)) * uint16_t(Alt); }
    int16_t GetLarg() const { return Larg; }
    int16_t GetAlt() const { return Alt; }

    uint32_t Pos = 0;                // file offset of the next chunk
    FILE* Fp = nullptr;              // the open file, from the first frame read on
    std::string Name;                // the file name as given (a DOS path)
    uint32_t FileSize = 0;           // from the header, not used
    int16_t Larg = 0, Alt = 0;       // frame width and height
    uint8_t Depth = 0;
    uint8_t Colors[768] = {};        // current palette, components 0-255
    uint16_t CurFrame = 0;           // frame last decoded, 0 = none
    uint16_t NumFrames = 0;
    uint16_t Speed = 0;              // from the header; the delay comes from the command line
    uint8_t PalChanged = 0;          // the frame last read had a palette chunk

private:
    // The open file and its length; false when it cannot be opened.
    bool Reopen(uint64_t& length);
    void Close();
    // One frame's sub-chunks, read whole; reused from frame to frame.
    std::vector<uint8_t> data_;
};
