#pragma once

// Lua 5.1 functions that game scripts call and Lua 5.2 dropped, restored in Lua itself.
extern const char* const kLua51Prelude;
