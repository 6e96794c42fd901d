// VESA modes and banked video memory: the VBE wrappers, the mode search and the
// interactive mode lister, mode set-up, the global video state, and the mapping
// of screen coordinates onto the 64 KB window at segment A000h.
#pragma once

#include <cstdint>

// VBE controller information block (VBE 2.0 layout, filled by the BIOS).
// Far pointers are stored as the BIOS stores them: offset, then segment.
#pragma pack(push, 1)
struct INF {
    char Sign[4];
    uint16_t Version;
    uint32_t OEMStrPnt;
    uint8_t Capability[4];
    uint32_t ModePtr;
    uint16_t TotMem;
    uint16_t OemSwRev;
    uint32_t OemVendorName;
    uint32_t OemProdName;
    uint32_t OemProdRev;
    uint8_t Other[222];
    uint8_t OemData[256];
};

// VBE mode information block (VBE 2.0 layout, filled by the BIOS).
struct MODE {
    uint16_t Attrib;
    uint8_t WinAAttr;
    uint8_t WinBAttr;
    uint16_t Gran;
    uint16_t WinSize;
    uint16_t WinASeg;
    uint16_t WinBSeg;
    uint32_t WinFntPnt;
    uint16_t ByteXLine;
    uint16_t XRes;
    uint16_t YRes;
    uint8_t XCarSize;
    uint8_t YCarSize;
    uint8_t Plane;
    uint8_t BitXPixel;
    uint8_t Bank;
    uint8_t MemModel;
    uint8_t BankSize;
    uint8_t ImgPage;
    uint8_t Res;
    uint8_t RedMaskSize;
    uint8_t RedPos;
    uint8_t GreenMaskSize;
    uint8_t GreenPos;
    uint8_t BluMaskSize;
    uint8_t BluPos;
    uint8_t MaskSize;
    uint8_t MaskPos;
    uint8_t DirColModeInf;
    uint32_t FlatPtr;
    uint32_t OffMemOff;
    uint16_t OffMemSize;
    uint8_t Other[206];
};
#pragma pack(pop)
static_assert(sizeof(INF) == 512, "INF is the 512-byte VBE block");
static_assert(sizeof(MODE) == 256, "MODE is the 256-byte VBE block");

// Answer of VBE function 4F06h (logical scan line length).
struct STRUCTSCAN {
    int16_t ByteXLine;
    int16_t PixXLine;
    int16_t MaxLine;
};

// Video state shared by every drawing routine.
extern int16_t ResX, ResY;         // requested size; the picked one after ListAllMode
extern int16_t FisLarg, FisAlt;    // visible size of the current mode
extern int16_t LogLarg;            // bytes per logical scan line
extern int16_t LogAlt;             // lines of video memory the program uses
extern int32_t Start;              // video offset of the drawing origin
extern int32_t WinSize;            // window size in bytes
extern int16_t WinWrite, WinRead;  // 0 = window A, 1 = window B
extern int16_t WinWR;              // window the next mapping positions
extern uint16_t WinPos[2];         // last position of each window; 0xFFFF = unknown
extern uint16_t Win;               // bank of the drawing cursor
extern uint16_t WOffs;             // offset of the drawing cursor in the window
extern MODE ModeInf;
extern INF VesaInf;
extern uint32_t PntSVGAFnt;  // BIOS window routine (segment:offset)
// Signature stored in VesaInf.Sign before the controller query: "VESA" for the
// game, "VBE2" for the intro player (set by the program before the search).
extern const char* VesaSign;

// VBE wrappers: each returns AX after the call (0x004F on success).
uint16_t SVgaInf(INF* Info);
uint16_t SVgaModeInf(int16_t Mode, MODE* ptr);
uint16_t SVgaSetMode(int16_t Mode, int16_t ClearMem);
uint16_t SVgaGetMode(int16_t* Mode);
uint16_t SVgaGetBufSize(int16_t State, uint16_t* BufSize);
uint16_t SVgaSaveState(int16_t State, void* Buf);
uint16_t SVgaResState(int16_t State, void* Buf);
uint16_t SVgaSetWinInt(int16_t NumWin, uint16_t PosWin);
uint16_t SVgaGetWinInt(int16_t NumWin, uint16_t* WinPos);
uint16_t SVgaSetWin(int16_t NumWin, uint16_t PosWin);
uint16_t SVgaGetWin(int16_t NumWin, uint16_t* WinPos);
uint16_t SVgaSetWidth(int16_t Width, STRUCTSCAN* ptr);
uint16_t SVgaGetWidth(STRUCTSCAN* ptr);
uint16_t SVgaSetStart(int16_t Pixel, int16_t ScanLine);
uint16_t SVgaGetStart(int16_t* Pixel, int16_t* ScanLine);
uint16_t SVgaSetDac(int16_t NumBits, int16_t* RealBits);
uint16_t SVgaGetDac(int16_t* NumBits);

// INT 10h function 00h; resets Start.
void SetMode(uint8_t mode);
// Returns at the beginning of the next vertical retrace.
void WaitVRetrace();

// First mode of the VBE list with this size and depth, or 0.
int16_t SearchMode(int16_t ResX, int16_t ResY, uint8_t Col);
// Interactive lister (argument "debug"): the chosen mode, or 0 on Esc.
int16_t ListAllMode();
// Sets the mode (clearing video memory) and the whole video state.
void SetModeData(int16_t Mode);

// Maps pixel (x, y) from the drawing origin, or an absolute video offset, onto
// Win and WOffs and positions window WinWR there.
void PntVids(int16_t x, int16_t y);
void PntVid(int32_t Offs);
