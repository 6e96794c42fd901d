// The program-wide objects of the game, made in their order once the machine
// is there and destroyed in the reverse order.
#include "game/common/state.h"

#include <memory>

#include "platform/dos.h"

uint8_t Errore = 0;
uint8_t NoIntro = 0;
uint8_t MainEnab[6] = {1, 0, 1, 1, 1, 1};
uint8_t Col = 8;
int16_t Mode = 0;

namespace {

// The objects that own resources, in the order they are made. A canvas takes
// an EMS handle when it is made, so they are made once the machine is there,
// and the members are destroyed in the reverse order.
struct ShellObjects {
    MultiFile MffMenu;
    EmsCanvas EmsLego;
    EmsCanvas EmsSplit;
    EmsCanvas Sfondi;
    EmsCanvas EmsVarie;
    MultiFile MffExit;
    CFont Font;
    CFont16 Font3;
    ClasPlayer Player;
    ClasScheda NewScheda;
};

union Storage {
    constexpr Storage() : none() {}
    ~Storage() {}
    char none;
    ShellObjects objects;
};

Storage g_storage;
bool g_made = false;

}  // namespace

MultiFile& MffMenu = g_storage.objects.MffMenu;
EmsCanvas& EmsLego = g_storage.objects.EmsLego;
EmsCanvas& EmsSplit = g_storage.objects.EmsSplit;
EmsCanvas& Sfondi = g_storage.objects.Sfondi;
EmsCanvas& EmsVarie = g_storage.objects.EmsVarie;
MultiFile& MffExit = g_storage.objects.MffExit;
CFont& Font = g_storage.objects.Font;
CFont16& Font3 = g_storage.objects.Font3;
ClasPlayer& Player = g_storage.objects.Player;
ClasScheda& NewScheda = g_storage.objects.NewScheda;

void MakeShellObjects(bool AtExit) {
    if (g_made) return;
    std::construct_at(&g_storage.objects);
    g_made = true;
    if (AtExit) dos::atexit(DestroyShellObjects);
}

void DestroyShellObjects() {
    if (!g_made) return;
    g_made = false;
    std::destroy_at(&g_storage.objects);
}
