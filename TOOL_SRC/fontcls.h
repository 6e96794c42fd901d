// Bitmap fonts read from ".fnt" files: the abstract FontClas, the monochrome
// CFont (fixed-size glyphs, one bit per pixel, one colour) and the 16-colour
// CFont16 (glyphs of their own size and vertical offset, four bits per pixel
// through a colour map). A glyph is drawn into banked SVGA memory or a RAM
// bitmap according to the display type.
#pragma once

#include <cstdint>

// Results of LoadFont.
constexpr uint8_t FONT_LOADED = 0;
constexpr uint8_t FONT_NOFILE = 1;     // the file cannot be opened
constexpr uint8_t FONT_NOMEM = 2;      // no memory for the glyph data
constexpr uint8_t FONT_DAMAGED = 3;    // short file, or a glyph outside the glyph data

// Display types.
constexpr uint8_t FONT_VIDEO = 1;      // reserved: draws nothing
constexpr uint8_t FONT_SVGA = 2;       // banked video memory from the drawing origin
constexpr uint8_t FONT_RAM = 3;        // the bitmap set with SetRamExt

class FontClas {
public:
    FontClas();
    ~FontClas();
    FontClas(const FontClas&) = delete;
    FontClas& operator=(const FontClas&) = delete;

    virtual uint8_t CarAlt(uint8_t Car) = 0;
    virtual uint8_t CarLarg(uint8_t Car) = 0;
    virtual uint8_t LoadFont(const char* file) = 0;
    virtual void NewCaracter(char* Lbm, uint8_t Car, uint8_t Replace, char* NewBuf) = 0;
    virtual void DrawCar(int16_t x, int16_t y, uint8_t Car) = 0;

    void SetCarType(uint8_t Type);
    void SetRamExt(uint8_t* Adr, int16_t Larg);
    uint8_t MaxAlt();
    uint8_t MaxLarg();
    // Advance of a string: every character's width plus SepCol, the last included.
    int16_t StrLarg(const char* str);
    uint8_t StrAlt(const char* str);
    void PrintStr(int16_t x, int16_t y, const char* str);
    void FontBufLen();

    uint8_t* FontDat;            // glyph data, owned; null before the first load
    uint16_t FontOffs[256];      // 1 + offset of each code's glyph in FontDat; 0 = none
    uint8_t DisplayType;
    uint8_t* Addres;             // RAM target: pixel (0, 0)
    int16_t DestDx;              // RAM target: bytes per row
    uint8_t SepCol;              // pixels added after every character
    uint8_t SepRig;
    int16_t NumCar;
    uint8_t CarType;
};

class CFont : public FontClas {
public:
    CFont();
    uint8_t CarAlt(uint8_t Car) override;
    uint8_t CarLarg(uint8_t Car) override;
    uint8_t LoadFont(const char* file) override;
    void NewCaracter(char* Lbm, uint8_t Car, uint8_t Replace, char* NewBuf) override;
    void DrawCar(int16_t x, int16_t y, uint8_t Car) override;

    void SetColor(uint8_t NewCol);
    // PrintStr with the fixed advance Width + SepCol (8-bit sum).
    void PrintString(int16_t x, int16_t y, const char* str);
    void DrawVidCar(int16_t x, int16_t y, uint8_t Car);
    void DrawSVgaCar(int16_t x, int16_t y, uint8_t Car);
    void DrawRamCar(int16_t x, int16_t y, uint8_t Car);

    uint8_t Height;
    uint8_t Width;
    uint8_t Col;                 // palette index of the ink
};

// Glyph record of a 16-colour font as it lies in FontDat; the pixel rows of
// ceil(Larghezza / 2) bytes each follow the three bytes.
struct FontStr {
    uint8_t Altezza;
    uint8_t Larghezza;
    uint8_t DeltaCar;            // rows below the requested y where the glyph starts
    uint8_t Dati[1];
};

class CFont16 : public FontClas {
public:
    CFont16();
    uint8_t CarAlt(uint8_t Car) override;
    uint8_t CarLarg(uint8_t Car) override;
    uint8_t LoadFont(const char* file) override;
    void NewCaracter(char* Lbm, uint8_t Car, uint8_t Replace, char* NewBuf) override;
    void DrawCar(int16_t x, int16_t y, uint8_t Car) override;

    // The colour map in force, used in place; null selects DefCol.
    void SetColor(const uint8_t* Pnt);
    void PrintString(int16_t x, int16_t y, const char* str, const uint8_t* Col);
    void DefaultCol(char* Palette);
    void DrawVidCar(int16_t x, int16_t y, uint8_t Car);
    void DrawSVgaCar(int16_t x, int16_t y, uint8_t Car);
    void DrawRamCar(int16_t x, int16_t y, uint8_t Car);

    uint8_t DefPals[48];         // the file's 16 palette entries, kept as stored
    uint8_t DefCol[16];          // the font's own map: all 0 after a load
    const uint8_t* UsedCol;      // entry n: palette index of pixel value n; 0 = transparent
};
