#pragma once

#include <string>

// A save that fails would fail alike at every later save (a data folder the game cannot write): the player is
// told once, in the log and on stderr, and told again only after a save of the same kind has succeeded.
class FailedSaveReport {
public:
    void Failed(const std::string& why);
    void Saved() { _told = false; }

private:
    bool _told = false;
};
