#pragma once

// Stand-ins for the entry point's handle types; nothing on this platform reads them.
using ModuleHandle = void*;

// The game's entry point: start-up, the application's life, the exit launches. Always returns 0.
int WinMain(ModuleHandle instance, ModuleHandle previousInstance, char* commandLine, int showCode);
