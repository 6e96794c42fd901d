// Drawing on the banked 8-bit screen: pixels, line copies, image blits in the
// byte-header and word-header formats (opaque, masked, stippled), screen saves,
// lines, rectangles, pattern fills and page clears. Coordinates are relative
// to the drawing origin Start; nothing clips.
#pragma once

#include <cstdint>

#include "svga.h"

// Shared cursors of the stippled blits and of RectFilImg.
extern const uint8_t* PntLbm;  // next source byte
extern uint8_t* PntVideo;      // window address of the cursor (A000h:WOffs)

void PutPixel(int16_t x, int16_t y, uint8_t col);
uint8_t GetPixel(int16_t x, int16_t y);
void PutLine(int16_t x, int16_t y, const uint8_t* lbm, int16_t dx);

// Byte-header images: width byte, height byte, pixels.
void InsImg(int16_t x, int16_t y, const uint8_t* lbm);
void InsImgMask(int16_t x, int16_t y, const uint8_t* lbm);
void GetImg(int16_t x, int16_t y, uint8_t dx, uint8_t dy, uint8_t* lbm);
// Word-header images: 16-bit width and height, pixels.
void InsImgs(int16_t x, int16_t y, const uint8_t* lbm);
void InsImgMasks(int16_t x, int16_t y, const uint8_t* lbm);
void GetImgs(int16_t x, int16_t y, int16_t dx, int16_t dy, uint8_t* lbm);

// Stippled blits; Type 0 = byte header, otherwise word header.
void InsImg51(int16_t x, int16_t y, const uint8_t* lbm, uint8_t Type, uint8_t Tag);
void InsImg52(int16_t x, int16_t y, const uint8_t* lbm, uint8_t Type, uint8_t Tag);
void InsImg53(int16_t x, int16_t y, const uint8_t* lbm, uint8_t Type, uint8_t Tag, uint8_t Col);
// Top-left dx x dy part of raw rows ImgDx bytes apart, colour 0 transparent.
void ImgMask(int16_t x, int16_t y, const uint8_t* lbm, int16_t dx, int16_t dy, int16_t ImgDx);

// Row routines of the stippled blits, from PntLbm to PntVideo at the cursor.
void DrawLine1(int16_t dx, uint8_t Tag);
void DrawLine2(int16_t dx);
void DrawLine3(int16_t dx, uint8_t Tag, uint8_t Col);

void O_Line(int16_t x1, int16_t y, int16_t x2, uint8_t col);
void V_Line(int16_t x, int16_t y1, int16_t y2, uint8_t Col1);
void VLine(int16_t x, int16_t y1, int16_t y2, uint8_t col);
void Line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t Col1);
void Rect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t col);
void RectFill(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t col);
// Rectangle tiled with a raw pattern of ldy rows of ldx bytes.
void RectFilImg(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const uint8_t* lbm, int16_t ldx,
                int16_t ldy);

// Clears Alt lines from an absolute video offset; the current page; all the
// video memory the program uses.
void ClearView(int32_t Offs, uint16_t Alt, uint8_t col);
void ClearVid(int32_t Offs, uint8_t col);
void ClearMemVid(uint8_t col);
