#include "foundation/Climb.h"
#include "gui/Widget.h"  // named
