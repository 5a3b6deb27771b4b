// Board-state files and the help window's demonstrations: a prepared board and a pointer that moves,
// clicks and fades as "help.xml" prescribes.
#include "game/field/GameField.h"

#include "game/board/BoardState.h"

namespace {

// What a loaded state ends before the board is replaced.
const char* const kStateKills[] = {"SquareMover", "BonusMover", "MusorDestroyer", "SquareTipper",
                                   "SquareDestroyer", "CheckMatchRunner", "FallingRunner", "LevelLighting",
                                   "SunBurner"};

} // namespace

// Ends the controllers named in kStateKills and resets the idle time before the board is replaced,
// so these steps have already run even when the load fails and false is returned.
bool GameField::LoadState(const std::string& path)
{
    for (const char* base : kStateKills)
        KillController(base);
    _clock.ResetIdle();

    BoardStateValues values;
    // The current artefact ids go in as starting values; the loaded ones are copied back only
    // after a successful load.
    values.artefactIds = _artefactIds;
    if (!LoadBoardState(path, _board, values, _helpView))
        return false;
    _clock.SetTimeUsed(values.timeUsed);
    _clock.SetLevelTime(values.levelTime);
    _clock.SetTipTime(values.tipTime);
    // Only entries 4 to 6 of the sixteen sun increments come from the state; the other entries
    // keep their current values.
    std::array<float, 16> inc = _sun.SunInc();
    for (int n = 4; n <= 6; ++n)
        inc[std::size_t(n)] = values.sunInc[n - 4];
    _sun.SetSunInc(inc);
    _artefactIndex = values.artefactIndex;
    _artefactIds = values.artefactIds;
    _hoverSquare = nullptr;
    _mouseSquare = nullptr;

    _framePieces.clear();
    // After the rebuild, RunFalling can plan a refill for any holes the state left; _playerMove is
    // cleared on both sides of it, and then every square and cell fade is set to 255.
    BuildField();
    _playerMove = false;
    RunFalling(-80.0f, 0.02f, 0.02f);
    _playerMove = false;
    for (const auto& square : _board.Squares())
        square->_alpha = 255.0f;
    for (auto& column : _cellFade)
        for (int& fade : column)
            fade = 255;
    return true;
}

// Writes the values LoadState reads back: the clock's three times, sun increments 4 to 6, and the
// artefact index and ids.
bool GameField::SaveState(const std::string& path)
{
    BoardStateValues values;
    values.timeUsed = _clock.TimeUsed();
    values.levelTime = _clock.LevelTime();
    values.tipTime = _clock.TipTime();
    for (int n = 4; n <= 6; ++n)
        values.sunInc[n - 4] = _sun.SunInc()[std::size_t(n)];
    values.artefactIndex = _artefactIndex;
    values.artefactIds = _artefactIds;
    return SaveBoardState(path, _board, values);
}

void GameField::RunHelp(const std::string& name)
{
    SetAcceptMouse(_canAcceptMouse, "GameField::RunHelp");
    _sun.Restart(0.3f);
    SetPlaying(true);
    FadeHelp(0.0f);
    _clock.StartTime();
    _hasSelection = false;
    _pressPending = false;
    SetBlocked(false, "GameField::RunHelp");
    // Until an entry is found the player stays idle: the pointer stands and nothing plays.
    _demoActions.Start(DemoEntry());
    _demoActions.SetHelpFade(0.0f);

    DemoEntry entry;
    if (!LoadDemoEntry("help.xml", name, entry))
        return;
    _demoPointerX = entry.mouseX;
    _demoPointerY = entry.mouseY;
    LoadState(entry.state);
    _demoActions.Start(entry);
    _helpRefillKinds = entry.refillKinds;
    // DropNew cycles through these kinds from index 0 while the help view is shown.
    _helpRefillIndex = 0;
}

void GameField::PlayDemoStep(float dt)
{
    _demoActions.SetHelpFade(_helpFade);
    // Each click the demo prescribes is a board-relative point, which is shifted by the board
    // origin and sent as a press followed by a release.
    _demoActions.Update(dt, [this](int x, int y) {
        const GamePoint at(_board._originX + x, _board._originY + y);
        MouseDown(at);
        MouseUp(at);
    });
    _demoPointerX = _demoActions.PointerX();
    _demoPointerY = _demoActions.PointerY();
    FadeHelp(_demoActions.HelpFade());
}
