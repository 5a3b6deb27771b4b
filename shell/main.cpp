/*
 * Calls WinMain with null handles, an empty command line and show code 1.
 */
#include "shell/WinMain.h"

int main()
{
    char commandLine[] = "";
    return WinMain(nullptr, nullptr, commandLine, 1);
}
