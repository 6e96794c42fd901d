// Safe replacement of a file through a committed temporary of its own.
#include "game/model/safewrite.h"

#include <cerrno>
#include <cstring>

#include "platform/dos.h"

namespace safewrite {

// Replaces a file in steps that can each fail. Begin hands out a stream on a temporary, the caller
// fills it, and then passes it to either Commit or Abandon, which both close it. Failures end in
// Fail, which keeps the latest one in g_last for LastFailure.
int (*StepHook)(int step) = nullptr;

namespace {

Failure g_last;

// 0, or the errno value the test seam makes this step fail with.
int Injected(int step) {
    int err = StepHook ? StepHook(step) : 0;
    // Sets errno as a real failure would, so Begin and the rename step read the reason the same
    // way.
    if (err) errno = err;
    return err;
}

}  // namespace

const Failure& LastFailure() { return g_last; }

void Fail(const char* path, int err) {
    g_last.file = path ? path : "";
    // A zero errno becomes EIO, so a recorded failure has a nonzero reason.
    g_last.err = err ? err : EIO;
    std::string host = dos::HostPathForWrite(path);
    std::fprintf(stderr, "tessella: salvataggio non riuscito: %s: %s\n", host.empty() ? g_last.file.c_str() : host.c_str(),
                 std::strerror(g_last.err));
}

FILE* Begin(const char* path, std::string& temp) {
    FILE* f = Injected(kCreate) ? nullptr : dos::fcreatetemp(path, temp);
    if (!f) Fail(path, errno);
    return f;
}

Result Commit(FILE* f, const std::string& temp, const char* path) {
    int err = Injected(kWriteOut);
    if (!err && std::fflush(f) != 0) err = errno;
    if (!err) err = Injected(kCommit);
    if (!err && dos::fcommit(f) != 0) err = errno;
    int close_err = Injected(kClose);
    // The stream is closed even after an earlier error; the earlier error is the one reported.
    if (std::fclose(f) != 0 && !close_err) close_err = errno;
    if (!err) err = close_err;
    if (err) {
        dos::remove(temp.c_str());
        Fail(path, err);
        return kNotCommitted;
    }
    err = Injected(kRename);
    if (err || dos::rename(temp.c_str(), path) != 0) {
        // Read before remove, which may change errno.
        err = errno;
        dos::remove(temp.c_str());
        Fail(path, err);
        return kNotReplaced;
    }
    // The new name is on the disk before the program goes on.
    if (!Injected(kSyncFolder)) dos::fsyncdir(path);
    return kDone;
}

void Abandon(FILE* f, const std::string& temp, const char* path) {
    // Saved first because fclose and remove may overwrite the reason of the failed write.
    int err = errno;
    std::fclose(f);
    dos::remove(temp.c_str());
    Fail(path, err);
}

int RemoveStrays(const char* dir) {
    std::string pattern = std::string(dir) + "*.$$$";
    int removed = 0;
    dos::ffblk blk;
    for (int r = dos::findfirst(pattern.c_str(), &blk, dos::FA_ARCH | dos::FA_RDONLY | dos::FA_HIDDEN | dos::FA_SYSTEM);
         r == 0; r = dos::findnext(&blk))
        if (dos::remove((std::string(dir) + blk.ff_name).c_str()) == 0) removed++;
    return removed;
}

}  // namespace safewrite
