#include "gui/Widget.h"
#include "screens/Banner.h"  // named
