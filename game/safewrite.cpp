// Safe replacement of a file through a committed temporary of its own.
#include "safewrite.h"

#include <cerrno>
#include <cstring>

#include "platform/dos.h"

namespace safewrite {

// When set, it is called with 0 from Begin and with 1 to 5 from Commit, before or between the
// stages.
void (*StepHook)(int step) = nullptr;

namespace {

Failure g_last;

void Step(int n) {
    if (StepHook) StepHook(n);
}

}  // namespace

const Failure& LastFailure() { return g_last; }

void Fail(const char* path, int err) {
    g_last.file = path ? path : "";
    // An error of 0 is stored as EIO, so a recorded failure never looks like success.
    g_last.err = err ? err : EIO;
    std::string host = dos::HostPathForWrite(path);
    std::fprintf(stderr, "tessella: salvataggio non riuscito: %s: %s\n", host.empty() ? g_last.file.c_str() : host.c_str(),
                 std::strerror(g_last.err));
}

FILE* Begin(const char* path, std::string& temp) {
    Step(0);
    FILE* f = dos::fcreatetemp(path, temp);
    if (!f) Fail(path, errno);
    return f;
}

// The rename comes last, so path keeps its old contents until the new data are flushed, committed
// and closed. The stream is closed on every path, and a failure removes the temporary: 1 means it
// could not be completed, 2 that the rename failed.
int Commit(FILE* f, const std::string& temp, const char* path) {
    Step(1);
    bool ok = std::fflush(f) == 0;
    int err = ok ? 0 : errno;
    Step(2);
    if (ok && dos::fcommit(f) != 0) {
        ok = false;
        err = errno;
    }
    Step(3);
    // The close always runs, but its error counts only if no earlier one was kept.
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        dos::remove(temp.c_str());
        Fail(path, err);
        return 1;
    }
    Step(4);
    if (dos::rename(temp.c_str(), path) != 0) {
        err = errno;
        dos::remove(temp.c_str());
        Fail(path, err);
        return 2;
    }
    Step(5);
    // The new name is on the disk before the program goes on.
    dos::fsyncdir(path);
    return 0;
}

void Abandon(FILE* f, const std::string& temp, const char* path) {
    // Read first, because the close and the removal can overwrite errno.
    int err = errno;
    std::fclose(f);
    dos::remove(temp.c_str());
    Fail(path, err);
}

int RemoveStrays(const char* dir) {
    // dir must end with its separator, since names are appended directly.
    std::string pattern = std::string(dir) + "*.$$$";
    int removed = 0;
    dos::ffblk blk;
    for (int r = dos::findfirst(pattern.c_str(), &blk, dos::FA_ARCH | dos::FA_RDONLY | dos::FA_HIDDEN | dos::FA_SYSTEM);
         r == 0; r = dos::findnext(&blk))
        if (dos::remove((std::string(dir) + blk.ff_name).c_str()) == 0) removed++;
    return removed;
}

}  // namespace safewrite
