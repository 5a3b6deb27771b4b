#include "screens/Banner.h"
#include "menu/Random.h"  // named
