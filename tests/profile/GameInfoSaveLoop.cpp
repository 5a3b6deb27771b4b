// The kill test's child: saves "GameInfo.xml" into the data folder given first, through the game's own
// save, alternating two sets of players ("B0".. first, then "A0"..) until it is killed. With "once" it
// saves the A set a single time and ends.

#include "foundation/ShellGlobals.h"
#include "profile/GameInfo.h"

#include <string>

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    g_DataFolder = argv[1];
    g_GameInfoVersion = 1;
    constexpr int kPlayers = 50;
    static GameInfo sets[2];
    for (int set = 0; set < 2; ++set)
        for (int i = 0; i < kPlayers; ++i)
            sets[set].AddNewPlayer(std::string(1, "AB"[set]) + std::to_string(i));
    if (std::string(argv[2]) == "once") {
        sets[0].SaveGameState();
        return 0;
    }
    for (unsigned n = 1;; ++n)
        sets[n % 2].SaveGameState();
}
