// The LIM EMS 4.0 driver calls through interrupt 67h: detection, page and
// handle counts, allocation, mapping into the four-page frame, handle names.
// Every call but CheckEms fails at once while no driver was detected.
#pragma once

#include <cstdint>

constexpr uint16_t kEmsPageSize = 16384;

// One entry of a multiple-mapping request.
struct LOG2FIS {
    uint16_t LogPage;   // logical page of the handle
    uint16_t FisPag;    // physical page 0-3, or its segment for MapEmsSPages
};

extern const char DevName[8];   // "EMMXXXX0"
extern uint8_t EmsCheck;        // 1 after a successful detection
extern uint8_t EmsErr;          // status byte (AH) of the last driver call

uint8_t CheckEms();
uint8_t EmsVer();
uint16_t FreeEmsPage();
uint16_t TotEmsPage();
uint16_t GetEmsPage(uint16_t n);
uint8_t PutEmsPage(uint16_t handle);
uint8_t MapEmsPage(uint8_t fis, uint16_t log, uint16_t handle);
uint8_t MapEmsPages(uint16_t handle, const LOG2FIS* map, uint8_t n);
uint8_t MapEmsSPages(uint16_t handle, const LOG2FIS* map, uint8_t n);
uint8_t ChangeEmsPage(uint16_t n, uint16_t handle);
uint8_t* EmsPageFrame();
uint8_t NumEmsHandle();
uint16_t NumEmsPage(uint16_t handle);
uint8_t TotEmsHandle();
uint8_t GetEmsName(uint16_t handle, char* name);
uint8_t SetEmsName(uint16_t handle, const char* name);
uint8_t GetEmsNames(void* dir);
uint16_t FindEmsName(const char* name);
