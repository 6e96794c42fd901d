// PCX pictures, version 5, 256 colours: the 128-byte header, the palette at
// the end of the file, and run-length decoding from a buffered file stream,
// row by row, or from memory as one pixel stream.
#pragma once

#include <cstdint>
#include <cstdio>

#pragma pack(push, 1)
struct pcx_header {
    uint8_t manufacturer;
    uint8_t version;
    uint8_t encoding;
    uint8_t bits_per_pixel;
    int16_t xmin, ymin, xmax, ymax;
    int16_t hres, vres;
    uint8_t palette16[48];
    uint8_t reserved;
    uint8_t color_planes;
    int16_t bytes_per_line;
    int16_t palette_type;
    uint8_t filler[58];
};
#pragma pack(pop)
static_assert(sizeof(pcx_header) == 128, "pcx_header is the 128-byte file header");

// Reads the last 768 bytes of the file into dac (when not null) as 6-bit DAC
// values, then, when tag is non-zero, loads them into the DAC. 1, or 0 when
// the file cannot be opened or is shorter than a palette.
int16_t LoadPal(const char* file, uint8_t* dac, char tag);

// Opens a picture for decoding and reads its header into p; when dim > 0 the
// stream reads through the caller's buffer of dim bytes. The caller closes the
// stream. Null when the file cannot be opened or the header is short.
FILE* IniDecFPcx(const char* file, char* buf, int32_t dim, pcx_header* p);

// Decodes the next row into Ram, writing at most `room` bytes. The row is
// bytes_per_line pixels when that is larger than the width (padded rows),
// else the width; a run past the row's end is kept as far as room allows, and
// the next row starts with the next byte of the stream. Bytes past the end of
// the file read as a run of 63 pixels of colour 255.
void DecFPcxLine(FILE* f, uint8_t* Ram, const pcx_header* p, uint32_t room);

// Decodes `size` bytes of run-length data as one pixel stream into Ram,
// writing at most `room` bytes. When p is given and its bytes_per_line is
// larger than the width, the padding at the end of each row is dropped, so Ram
// receives width x height pixels.
void Pcx_to_Ram(const uint8_t* pcx, uint8_t* Ram, const pcx_header* p, int32_t size, uint32_t room);
