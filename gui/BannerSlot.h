#pragma once

#include "foundation/GamePoint.h"

// Where the main menu's advertisement banner stands (lower-left corner, y up). The main loop puts it in
// place every frame, the menu moves it off the screen while the calendar's stones go, and the banner takes
// it when told "InitBanner"; it lives below all three so that none of them includes another.
extern GamePoint g_MainBannerPos;
