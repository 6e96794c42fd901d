// Stand-ins for the screens that are not built yet: each does the least its
// callers rely on and returns at once.
#include <cstring>

#include "assets.h"
#include "player.h"
#include "screens.h"
