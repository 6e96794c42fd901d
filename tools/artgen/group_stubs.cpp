#include "groups.h"
namespace art {
void BuildShell(const Out&, const Sources&) {}
void BuildPlay(const Out&, const Sources&) {}
void BuildChoosers(const Out&, const Sources&) {}
void BuildSheet(const std::string&, const std::string&) {}
}
