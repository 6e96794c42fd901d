// Reading keys from the DOS keyboard buffer.
#include "game/common/keys.h"

#include "platform/dos.h"

uint16_t GetKey() { return uint16_t(bios::ReadCode()); }

uint8_t TakeKey() {
    int c = dos::getch();
    if (c == 0) dos::getch();
    return uint8_t(c);
}

void DropKey() {
    if (dos::kbhit()) GetKey();
}

void FlushKeys() {
    while (dos::kbhit()) GetKey();
}
