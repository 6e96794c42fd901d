// Safe replacement of a file through a committed temporary.
#include "game/model/safewrite.h"

#include <cstring>

#include "platform/dos.h"

namespace safewrite {

std::string TempName(const char* path) {
    std::string t(path);
    size_t name = t.find_last_of("\\/");
    name = name == std::string::npos ? 0 : name + 1;
    size_t dot = t.find('.', name);
    // A leading dot (".opt") is the extension of a name with no base.
    if (dot != std::string::npos) t.erase(dot);
    return t + ".$$$";
}

FILE* Begin(const char* path, std::string& temp) {
    temp = TempName(path);
    return dos::fopen(temp.c_str(), "wb");
}

Result Commit(FILE* f, const std::string& temp, const char* path) {
    bool ok = dos::fcommit(f) == 0;
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        dos::remove(temp.c_str());
        return kNotCommitted;
    }
    if (dos::rename(temp.c_str(), path) != 0) {
        dos::remove(temp.c_str());
        return kNotReplaced;
    }
    return kDone;
}

void Abandon(FILE* f, const std::string& temp) {
    std::fclose(f);
    dos::remove(temp.c_str());
}

}  // namespace safewrite
