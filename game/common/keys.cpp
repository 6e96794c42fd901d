// Reading keys from the DOS keyboard buffer.
#include "game/common/keys.h"

#include "platform/dos.h"

uint16_t GetKey() { return uint16_t(bios::ReadCode()); }

void DropKey() {
    if (dos::kbhit()) GetKey();
}

void FlushKeys() {
    while (dos::kbhit()) GetKey();
}
