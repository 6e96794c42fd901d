// The game shell: the resource check with its six messages, the exit handler,
// the start-up sequence and the main menu loop with its six choices.
#include "game/shell/shell.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "TOOL_SRC/ems.h"
#include "TOOL_SRC/input.h"
#include "TOOL_SRC/palette.h"
#include "TOOL_SRC/svga.h"
#include "game/common/assets.h"
#include "game/common/pcxview.h"
#include "game/common/savebox.h"
#include "game/model/safewrite.h"
#include "game/model/settings.h"
#include "game/play/scheda.h"
#include "game/shell/mainmenu.h"
#include "game/shell/screens.h"
#include "platform/dos.h"
#include "platform/pc.h"

namespace {

constexpr uint16_t kNeedPages = 79;
constexpr uint8_t kNeedHandles = 8;
constexpr char kIntro[] = "kinetor.exe ver.fli 100";

}  // namespace

uint8_t Risorse() {
    if (!MouseCheck()) {
        dos::printf("Mouse Assente, Impossibile continuare\n\n");
        return 0;
    }
    if (!SearchMode(ResX, ResY, Col)) {
        dos::printf("Impossibile utilizzare la modalita' video richiesa [800x600x8]\n\n");
        return 0;
    }
    // Two full screens: the visible page and the picture store below it. A
    // BIOS that reports no line length cannot hold either.
    uint32_t lines = ModeInf.ByteXLine ? uint32_t(VesaInf.TotMem) * 65536u / ModeInf.ByteXLine : 0;
    if (lines < 2u * uint32_t(ResY)) {
        dos::printf("Quantita' di memoria video insufficente\n\n");
        return 0;
    }
    if (!CheckEms()) {
        dos::printf("Memoria EMS non disponibile\n\n");
        return 0;
    }
    uint16_t pages = FreeEmsPage();
    if (pages < kNeedPages) {
        dos::printf("Memoria EMS non sufficiente: [in pagine da 16K]\n");
        dos::printf("  Richiesta %d, Disponibile %d\n\n", kNeedPages, pages);
        return 0;
    }
    uint8_t handles = uint8_t(TotEmsHandle() - NumEmsHandle());
    if (handles < kNeedHandles) {
        dos::printf("Memoria EMS non sufficiente: [in blocchi]\n");
        dos::printf("  Richiesti %d, Disponibili %d \n\n", kNeedHandles, handles);
        return 0;
    }
    return 1;
}

void ExitFnt() {
    std::memset(pal, 0, sizeof pal);
    Fade(dac, pal, 35);
    SVgaSetMode(3, 1);
    FreeHeapCanvases();
    if (Errore) {
        dos::printf("\nErrore verificatosi : %d\n\n", Errore);
        FlushKeys();
        // A program that is being closed waits for nobody.
        if (!pc::Quitting()) GetKey();
    }
}

void TakePlayer() {
    if (!FilePlayer[0]) return;
    // The search reuses FilePlayer: the name is taken before it.
    ClasPlayer fresh;
    fresh.SetName(FilePlayer);
    char name[sizeof Player.Name];
    std::memcpy(name, fresh.GetName(), sizeof name);
    std::string dir = fresh.Dir();
    if (SerchPlayer(name, nullptr)) {
        Player.SetName(name);
        Player.LoadData();
        std::string opt = dir + "\\option.opt";
        if (!OpenOpt(opt.c_str())) DefOpt();
    } else {
        // A new player is taken only once his directory and "desc.txt" are
        // on the disk; otherwise the box says why and the previous player
        // stays, so that nothing is played that cannot be saved.
        std::string desc = dir + "\\desc.txt";
        int made = dos::mkdir(dir.c_str());
        int err = errno;
        if (made != 0 && !dos::exists(dir.c_str())) {
            safewrite::Fail(desc.c_str(), err);
            SaveFailed(savebox::kNewPlayer);
            return;
        }
        // An existing description is never written over.
        if (!dos::exists(desc.c_str()) && fresh.NewDesc() != 0) {
            SaveFailed(savebox::kNewPlayer);
            return;
        }
        Player.SetName(name);
        Player.LoadData();
    }
    MainEnab[1] = Player.NumSchede(3) != 0 ? 1 : 0;
}

void OpenCard(uint8_t Type) {
    NewScheda.UnLoad();
    char** list = reinterpret_cast<char**>(TmpBuf2);
    uint8_t count = TrovaSchede(list, reinterpret_cast<char*>(TmpBuf2) + 10000, Type, &Player);
    char* chosen = NuovaScheda(list, count);
    if (!chosen || !chosen[0]) return;
    NewScheda.SetName(chosen);
    if (NewScheda.Load() != 0) {
        DataFault(NewScheda.FilePath(nullptr, ".cdf").c_str());
        return;
    }
    uint8_t sav = NewScheda.LoadSAV(Player.Dir().c_str());
    // A progress file that is there but cannot be taken in full: the card
    // starts without it, and a save on leaving writes over it.
    if (sav != cardcode::kOk && sav != cardcode::kCannotOpen) {
        std::string file = NewScheda.FilePath(Player.Dir().c_str(), ".sav");
        std::string host = dos::HostPathForRead(file.c_str());
        std::fprintf(stderr, "tessella: progress file damaged or of another grid: %s\n",
                     host.empty() ? file.c_str() : host.c_str());
    }
    MakeScheda(NewScheda);
    // A save may have given the player his first card: the menu shows it.
    if (Player.IsPlayer()) {
        Player.LoadData();
        MainEnab[1] = Player.NumSchede(3) != 0 ? 1 : 0;
    }
}

void MenuLoop(uint8_t Ris) {
    while (Ris != 0) {
        DrawMainScr();
        Ris = ScegliOpzione(Ris);
        switch (Ris) {
        case 1:
            ScegliPlayer();
            TakePlayer();
            break;
        case 2: OpenCard(2); break;
        case 3: OpenCard(1); break;
        case 4: Opzioni(); break;
        case 5: Credits(); break;
        case 6:
            if (WantExit()) Ris = 0;
            break;
        default: break;
        }
    }
}

int GameMain(int argc, char** argv) {
    dos::clrscr();
    ResX = 800;
    ResY = 600;
    Col = 8;
    WordEna = WordSel = WordDen = EmsExit = nullptr;
    if (!Risorse()) return 1;
    // One game at a time on a user's folder: a second one would write over
    // the first one's saves.
    std::string where;
    if (dos::lockfolder(&where) == 1) {
        dos::printf("La cartella dei giocatori e' gia' in uso da un'altra partita:\n  %s\n"
                    "Impossibile continuare\n\n",
                    where.c_str());
        // The text screen is stdout; a game started from a desktop menu
        // must still say why it ends.
        std::fprintf(stderr, "tessella: the players' folder is in use by another game: %s\n", where.c_str());
        return 1;
    }
    RepairPlayers();

    Errore = 0;
    dos::atexit(ExitFnt);
    const char* first = argc > 1 ? argv[1] : nullptr;
    bool fast = first && !std::strcmp(first, "fast");
    NoIntro = fast && argc == 2 ? 1 : 0;
    if (!fast) dos::system(kIntro);

    Mode = 0;
    if (argc == 2 && !std::strcmp(first, "debug")) Mode = ListAllMode();
    // Leaving the lister without a choice falls back on the search.
    if (!Mode) {
        ResX = 800;
        ResY = 600;
        Mode = SearchMode(ResX, ResY, Col);
    }

    Errore = Init();
    if (Errore) return 1;

    Start = 0;
    ViewPcx("share.pcx");
    Fade(pal, dac, 10);
    dos::delay(10000);
    Fade(dac, pal, 10);

    FilePlayer[0] = 0;
    DrawLogo();
    DefOpt();
    MenuLoop(1);
    return 0;
}
