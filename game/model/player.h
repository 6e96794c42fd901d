// Players: one directory per player under ".\player\" with his description
// file, his options and his progress files; the player in memory with the list
// of his cards; the scans of the player directories and of the card library.
#pragma once

#include <cstdint>
#include <string>

class ClasScheda;

// A date as stored in "desc.txt": day, month, year (4 bytes).
struct DataStr {
    uint8_t Giorno;
    uint8_t Mese;
    uint16_t Anno;
};

// One card of a player's list.
struct ListPL {
    char Name[9];
    ClasScheda* PntScheda;
    uint8_t Full;            // 1 finished (".FUL"), 2 in progress (".SAV")
    ListPL* Next;
};

class ClasPlayer {
public:
    char Name[13];           // name of the player's directory; empty = no player
    char* Descr;             // owned; null when none
    uint8_t DescrLen;
    ListPL* Schede;          // owned
    DataStr DataCrea;
    DataStr DataMod;

    ClasPlayer();
    ~ClasPlayer();
    ClasPlayer(const ClasPlayer&) = delete;
    ClasPlayer& operator=(const ClasPlayer&) = delete;

    uint8_t IsPlayer() const { return uint8_t(Name[0]); }
    // Copies the name, cut to 12 characters.
    void SetName(const char* Names);
    char* GetName() { return Name; }
    // Rebuilds the card list from the player's directory and reads "desc.txt".
    void LoadData();
    // 128 + Full of the first node named Name exactly; 0 when none.
    uint8_t SearchScheda(const char* Name) const;
    uint8_t NumSchede(uint8_t Type) const;
    // Name of the Num-th node (from 1) whose Full shares a bit with Mask.
    char* NomeScheda(uint8_t Num, uint8_t Mask) const;
    ClasScheda* RefScheda(const char* Name) const;
    // ".\player\" + Name + "\" into Buf (at least 23 bytes), or into a new
    // block the caller releases with delete[] when Buf is null.
    char* GetPath(char* Buf) const;
    // The player's directory, ".\player\" + Name without a trailing "\";
    // "" without a player, whose progress stays in the card library.
    std::string Dir() const;
    void Alloca(uint8_t) {}
    void Dealloca(uint8_t) {}

    // Results of writing "desc.txt".
    enum DescCode : uint8_t {
        kDescOk = 0,
        kDescNoFile = 1,       // it cannot be created
        kDescNotWritten = 2,   // it could not be completely written or put in place
    };
    // Gives a new player today's date twice and the description "Nessuna
    // descrizione", and writes his "desc.txt" (safely replacing any old one).
    uint8_t NewDesc();
    // Writes "desc.txt" from the dates and the description.
    uint8_t SaveDesc() const;

private:
    void FreeList();
};

// Name returned by the player chooser; the scratch name of the player scan.
extern char FilePlayer[13];

uint8_t NumPlayers();
// The number of player directories, uncut.
int CountPlayers();
// Walks the player directories to the Num-th (from 1); with Names, appends
// each directory passed to the list of 9-byte slots (7 characters, lower case).
// FilePlayer then holds the Num-th name in full; null when there are fewer.
char* PlayerName(uint8_t Num, char* Names);
// 1 when a player directory named NamePL exists, ignoring case; then Pnt
// (when given) takes the name and loads his data.
uint8_t SerchPlayer(const char* NamePL, ClasPlayer* Pnt);
// At start: a player directory without "desc.txt" (a game ended while the
// player was made) gets a new one, and the temporaries of writes that never
// finished are removed. The number of players repaired.
int RepairPlayers();
// The library cards filtered by the player's list: Type bit 1 drops the cards
// in it, bit 2 those not in it. Nomi gets a pointer to each name, stored one
// after the other in Buf (9 bytes per name at most); at most 255 names.
uint8_t TrovaSchede(char** Nomi, char* Buf, uint8_t Type, const ClasPlayer* Pnt);
