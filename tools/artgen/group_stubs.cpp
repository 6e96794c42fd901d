/*
 * Gives the choosers group an empty builder that produces no pictures.
 */
#include "groups.h"
namespace art {
void BuildChoosers(const Out&, const Sources&) {}
}
