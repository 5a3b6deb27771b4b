#pragma once

#include <string>

// The script text that switches the display mode the way the options screen does: stores the option,
// switches the window and sets the options screen's check box. Run at start-up and on Alt+Enter.
std::string DisplayModeScript(bool fullscreen);
