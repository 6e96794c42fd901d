// The DOS run-time library as the game and the toolkit use it: files by DOS
// path inside the game folder, directory listings, the date, the keyboard
// buffer, delays and ticks, text-mode output, exit handlers and running the
// intro program.
//
// The game folder is two folders seen as one: the game data (read-only) and the
// user's folder. Reads fall through from the user's folder to the game data,
// every write goes to the user's folder, listings merge both. Paths are DOS
// paths (".\gfx\exit.mff", "data\cdf\*.cdf"), resolved case-insensitively like
// FAT; new names are created in capitals. A path that is absolute, has a drive
// letter or a ".." component is refused (the call fails as for a missing file).
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>

namespace dos {

// Files. The FILE* is an ordinary stdio stream: fread, fwrite, fseek, ftell,
// fgets, fputc, fclose and the rest work on it as usual.
FILE* fopen(const char* path, const char* mode);
int remove(const char* path);
// Replaces `to` by `from` in one step (both in the user's folder): the way to
// write a file without ever losing the old one.
int rename(const char* from, const char* to);
// Flushes a stream written for a replacement to the disk; 0 on success.
int fcommit(FILE* f);
int mkdir(const char* path);
// Creates a new file for binary writing in the user's folder, for a
// temporary that is nobody else's: fails (errno EEXIST) when any entry, a
// link included, has that name; a link is never followed.
FILE* fcreate(const char* path);
// Creates, the same way, a temporary beside `path` with a name no other write
// uses (eight hex digits and the extension ".$$$", in the folder of `path`);
// its DOS path goes to `temp`. Null when it cannot (errno says why).
FILE* fcreatetemp(const char* path, std::string& temp);
// Makes the renames done in the folder of `path` durable; 0 on success.
int fsyncdir(const char* path);
// Holds the user's folder for this program until it ends, so that a second
// game on the same folder can tell: 0 held, 1 held by another program, -1 no
// folder. `where` (when given) gets the folder's host path.
int lockfolder(std::string* where);
// Whether a path names an existing file or directory (either folder).
bool exists(const char* path);
// The host path a DOS path reads from ("" when refused or missing), and the one
// it would be written to ("" when refused). For tools and tests.
std::string HostPathForRead(const char* path);
std::string HostPathForWrite(const char* path);
// The host path a DOS path has in the game data folder, whether the file is
// there or not: for messages that name a missing game file.
std::string HostPathInData(const char* path);

// Directory listing, as the run-time's findfirst/findnext: names come back as
// capital 8.3 names; directories only when FA_DIREC is asked for.
constexpr int FA_RDONLY = 0x01, FA_HIDDEN = 0x02, FA_SYSTEM = 0x04,
              FA_LABEL = 0x08, FA_DIREC = 0x10, FA_ARCH = 0x20;
struct ffblk {
    char ff_reserved[21] = {};
    char ff_attrib = 0;
    uint16_t ff_ftime = 0, ff_fdate = 0;
    int32_t ff_fsize = 0;
    char ff_name[13] = {};
    int handle = -1;              // the listing in progress (private to the platform)
};
// 0 when a first (next) entry was found, -1 when there is none.
int findfirst(const char* pattern, ffblk* blk, int attrib);
int findnext(ffblk* blk);

// Today's date.
struct date {
    int16_t da_year;   // e.g. 2026
    char da_day;       // 1..31
    char da_mon;       // 1..12
};
void getdate(date* d);

// Time. delay waits milliseconds; clock counts BIOS ticks since start.
void delay(unsigned ms);
constexpr double CLK_TCK = 18.2;
long clock();

// Keyboard buffer. getch: a plain key gives its character, an extended key
// gives 0 and then its scan code on the next call. A poll that finds nothing
// yields briefly, so a polling loop does not burn the processor.
int kbhit();
int getch();

// Text mode (the terminal the program was started from).
void clrscr();
int printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
int vprintf(const char* fmt, va_list ap);

// Exit handlers and the end of the program.
int atexit(void (*fn)());
[[noreturn]] void exit(int status);

// Runs a command line such as "kinetor.exe ver.fli 100" and waits for it. Only
// the project's own programs can be run (kinetor.exe is the kinetor binary
// installed beside this one); no shell is involved. Returns the program's exit
// status, or -1 when it could not be run.
int system(const char* command);

}  // namespace dos
