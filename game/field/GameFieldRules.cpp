// What the board does by itself (sand, ice, time bombs), the collection at the bottom of the board, the
// artefact flashes, the no-moves reaction and the field's small services.
#include "game/field/GameField.h"

#include <algorithm>
#include <cmath>

#include "foundation/MathConstants.h"
#include "foundation/MathHelpers.h"
#include "foundation/Random.h"
#include "foundation/TextEncoding.h"
#include "game/field/EndLevelManager.h"
#include "game/field/Falling_Runner.h"
#include "game/field/LetterText.h"
#include "game/field/Reshuffle.h"
#include "game/board/SquareKinds.h"
#include "gui/ControllerManager.h"
#include "gui/GUIManager.h"
#include "profile/Artefact.h"
#include "profile/GameInfo.h"
#include "render/RenderDevice.h"

// ---------------------------------------------------------------------------------------------------------
// Controllers by base name and small services

void GameField::PauseController(const std::string& base)
{
    // ControllerName turns the base name into the manager's name; LevelLighting brings its contour
    // controller along.
    g_ControllerManager.Pause(ControllerName(base));
    if (base == "LevelLighting")
        g_ControllerManager.Pause(ControllerName("LevelContourLighting"));
}

void GameField::ResumeController(const std::string& base)
{
    g_ControllerManager.Resume(ControllerName(base));
    if (base == "LevelLighting")
        g_ControllerManager.Resume(ControllerName("LevelContourLighting"));
}

void GameField::StopController(const std::string& base)
{
    g_ControllerManager.Stop(ControllerName(base));
}

// Returns what IsExist reports for the mapped name, which is true when the manager holds such a
// controller.
bool GameField::NoControllerRunning(const std::string& base) const
{
    return g_ControllerManager.IsExist(ControllerName(base));
}

// Chips sit six to a row in 40-px cells of a 256-px texture, with rows counted down from v = 1.
// Chip 7 is column 1, row 1, so u = 40/256 = 0.15625 and v = 1 - 80/256 = 0.6875.
void GameField::GetChipTexCoords(int n, float& u, float& v)
{
    u = float((n % 6) * 40) / 256.0f;
    v = 1.0f - float((n / 6 + 1) * 40) / 256.0f;
}

// The same layout with 42-px cells and v moved up by 2 px: chip 0 gives u = 0 and v = 1 - 42/256 +
// 2/256 = 0.84375.
void GameField::GetChipTexCoords42(int n, float& u, float& v)
{
    u = float((n % 6) * 42) / 256.0f;
    v = 1.0f - float((n / 6 + 1) * 42) / 256.0f + 1.0f / 128.0f;
}

void GameField::SetFieldOffset(int x, int y)
{
    _board._originX = x;
    _board._originY = y;
}

// The slot point is where collected artefact pieces fly; CollectAtBottom adds each piece's offset
// to it.
void GameField::SetHelpPointer(int x, int y)
{
    _slotX = x;
    _slotY = y;
}

void GameField::SetBackTexture(const std::string& name, int x, int y)
{
    _backTexture = name;
    _backX = x;
    _backY = y;
}

// Only cells with a positive cell code can be hovered; a pending press, a blocked board or a shown
// message clears the hover instead. Hovering the same square again does not relight it, while a
// new one lights at once and restarts the relight timer.
void GameField::HoverSquare(const GamePoint& point)
{
    int x = -100, y = -100;
    Square* square = nullptr;
    if (_board.CellFromPoint(int(point.x), int(point.y), x, y) && _board.OnBoard(x, y) &&
        _board.CellCode(x, y) > 0)
        square = _board.GetSquare(x, y);
    if (!square || _pressPending || _isBlocked || _isShowMessage) {
        _hoverSquare = nullptr;
        return;
    }
    if (square == _hoverSquare)
        return;
    _hoverSquare = square;
    _hoverTime = _clock.Now();
    square->StartLight();
    _hoverTimer = 0.0f;
}

Square* GameField::HoveredSquare()
{
    // The board may have let the square go (a match, a reshuffle, a new board) since it was hovered.
    if (_hoverSquare && !_board.HoldsSquare(_hoverSquare))
        _hoverSquare = nullptr;
    return _hoverSquare;
}

// While the same square stays hovered, it lights again every 2.5 s.
void GameField::RelightHovered(float dt)
{
    constexpr float RELIGHT_TIME = 2.5f;
    if (Square* hovered = HoveredSquare()) {
        _hoverTimer += dt;
        if (_hoverTimer > RELIGHT_TIME) {
            _hoverTimer = 0.0f;
            hovered->StartLight();
        }
    }
}

// True only in challenge mode 2 with pieces still in flight and no moves left: limit 20 with 20
// made gives 0.
bool GameField::MoveLimitReached() const
{
    return _challengeMode == 2 && _artInFly > 0 && _movesLimit - float(_movesMade) <= 0.0f;
}

// The same steps the StopDemo message takes.
void GameField::ResetAndDeactivate()
{
    Reset();
    AcceptMessage(Message("SetActive", 0));
}

void GameField::ClearHelp()
{
    Restart();
    FadeHelp(0.0f);
    SetPlaying(false);
}

// Frame pieces come first because the ornaments are built from them.
void GameField::BuildField()
{
    _scopeTexture = "#scope_tex" + std::to_string(_stage);
    _framePieces = BuildFramePieces(_board);
    _ornaments = BuildOrnaments(_board, _stage, _framePieces);
}

// ---------------------------------------------------------------------------------------------------------
// Letters

void GameField::SpellCentred(const std::string& text, const std::string& font, int centreX, int y, float speed)
{
    // Letters go left to right, each advanced by its own width in the given font, so the whole
    // text is centred on centreX.
    Render::RenderDevice& device = Render::g_RenderDevice;
    const int length = Utf8Length(text);
    int x = centreX - device.GetTextWidth(text, font) / 2;
    for (int i = 0; i < length; ++i) {
        const std::string letter = Utf8Substr(text, i, 1);
        auto* effect = new LetterText(letter, x, y, 0, 0, this, 0.0f, speed, 0, false, false);
        effect->SetFont(font);
        g_ControllerManager.addController(effect);
        x += device.GetTextWidth(letter, font);
    }
}

void GameField::SpellTimeWarning()
{
    SpellCentred(_timeWarningText, "Kabel22", 533, 300, 0.2f);
}

// The level's title: the number in big letters that fly in from the middle, the stage's name below.
void GameField::StartLevel()
{
    PlaySample("LevelStart");
    const bool bonus = g_GameInfo.GetPlayBonusLevel();
    const std::string number = std::to_string(g_GameInfo.getCurrentLevelNumber());
    std::string first;
    std::string second;
    if (bonus) {
        first = GetTextResource("m3StartLvlNum") + " " + std::to_string(g_GameInfo.getBonusLevel() + 1);
    } else if (_challengePlay) {
        first = GetTextResource("m3StartChlMode");
        second = GetTextResource("ChHeadLevel") + " " + number;
    } else {
        first = GetTextResource("m3StartLvlNum") + " " + number;
        // Stage numbers are 1-based; a stage outside the list leaves the second line empty.
        if (_stage >= 1 && _stage <= int(g_GameInfo.Stages().size()))
            second = g_GameInfo.getStageInfo(_stage - 1).name;
    }
    Render::RenderDevice& device = Render::g_RenderDevice;
    const int n = Utf8Length(first);
    // The first line has 5 px between letters. The start moves left by 5 px per pair of gaps so
    // the line stays about centred: 7 letters add 30 px and move back 15.
    int x = 533 - device.GetTextWidth(first, "Kabel60") / 2 - 5 * ((n - 1) / 2);
    for (int k = 0; k < n; ++k) {
        const std::string letter = Utf8Substr(first, k, 1);
        // Letters left of the middle count down towards it and those right of it count up. With 6
        // letters, v is 2, 1, 0, 3, 4, 5, so the value -0.09 * v is smallest next to the middle.
        const int v = k < n / 2 ? n / 2 - 1 - k : k;
        auto* effect = new LetterText(letter, x, 348, 0, 0, this, -0.09f * float(v), 0.2f, 0, false, false);
        effect->SetFont("Kabel60");
        effect->SetPreset(5);
        g_ControllerManager.addController(effect);
        x += device.GetTextWidth(letter, "Kabel60") + 5;
    }
    const int m = Utf8Length(second);
    x = 533 - device.GetTextWidth(second, "Kabel36") / 2;
    for (int k = 0; k < m; ++k) {
        const std::string letter = Utf8Substr(second, k, 1);
        // The stage line uses different timing values for a bonus level than for a normal one.
        auto* effect = new LetterText(letter, x, 291, 0, 0, this, bonus ? -0.6f : -1.7f, bonus ? 0.3f : 0.4f, 0,
                                      false, false);
        effect->SetFont("Kabel36");
        effect->SetPreset(2);
        g_ControllerManager.addController(effect);
        x += device.GetTextWidth(letter, "Kabel36");
    }
}

// "PiecesOfArtefact xN" over the last flying piece.
void GameField::ShowPiecesText()
{
    // Each call writes 40 px below the last, starting from the cell centre CollectAtBottom stored,
    // so repeated calls stack.
    _piecesTextY += 40;
    const std::string text = GetTextResource("PiecesOfArtefact") + " x" + std::to_string(_piecesThisMove);
    Render::RenderDevice& device = Render::g_RenderDevice;
    int x = _piecesTextX - device.GetTextWidth(text, "Kabel22") / 2;
    const int length = Utf8Length(text);
    for (int i = 0; i < length; ++i) {
        const std::string letter = Utf8Substr(text, i, 1);
        auto* effect = new LetterText(letter, x, _piecesTextY, 0, 0, this, 0.0f, 0.4f, 8, false, false);
        effect->SetFont("Kabel22");
        effect->SetPreset(8);
        g_ControllerManager.addController(effect);
        x += device.GetTextWidth(letter, "Kabel22");
    }
}

// ---------------------------------------------------------------------------------------------------------
// No moves

void GameField::RunReshuffleWave(ReshuffleWave& wave, float dt)
{
    // The wave works on the field's cell fade grid and the piece flash entries.
    wave.Update(dt, &_cellFade, _pieceFlash.data());
}

void GameField::CheckNoMoves(const std::string& text, int x, int y)
{
    // Nothing happens while a reshuffle is already running.
    if (_reshuffling)
        return;
    _bonusUsed = true;
    // The tipper is stopped before the message letters and the Reshuffle controller start.
    KillController("SquareTipper");
    Render::RenderDevice& device = Render::g_RenderDevice;
    const int length = Utf8Length(text);
    int lx = 533 - device.GetTextWidth(text, "Kabel27") / 2;
    for (int i = 0; i < length; ++i) {
        const std::string letter = Utf8Substr(text, i, 1);
        auto* effect = new LetterText(letter, lx, 291, 0, 0, this, 0.0f, 0.4f, 0, false, false);
        effect->SetFont("Kabel27");
        g_ControllerManager.addController(effect);
        lx += device.GetTextWidth(letter, "Kabel27");
    }
    PlaySample("NoMoves");
    g_ControllerManager.addController(new Reshuffle(*this, x, y));
}

// ---------------------------------------------------------------------------------------------------------
// Collection at the bottom of the board

bool GameField::CheckBonusOrArtefactDown(bool startFalling)
{
    // Kinds are rebuilt first so the scan sees the board as its squares now stand.
    if (!_board.HasValidSize())
        return false;
    _board.RebuildKindGrid();
    bool collected = false;
    const int size = _board._cellSize;
    for (int x = 0; x < _board._cols; ++x) {
        // Only the first cell of each column, counting y up from 0, whose cell code is not 0 is
        // looked at.
        int y = 0;
        while (y < _board._rows && _board.CellCode(x, y) == 0)
            ++y;
        if (y >= _board._rows)
            continue;
        const int kind = _board._kinds[x][y];
        if (!IsBonusKind(kind) && kind != KIND_DEBRIS && !IsArtefactKind(kind))
            continue;
        // Each collection blocks the board; a Falling_Runner is added once, after the scan, and
        // only if asked for.
        SetBlocked(true, "GameField::CheckBonusOrArtefactDown");
        collected = true;
        CollectAtBottom(kind, x, y, x * size + _board._originX, y * size + _board._originY);
    }
    if (collected && startFalling)
        g_ControllerManager.addController(new Falling_Runner(*this, 3.0f, -80.0f));
    return collected;
}

void GameField::CollectAtBottom(int kind, int x, int y, int screenX, int screenY)
{
    // The square goes and its cell kind becomes empty before the effect starts.
    RemoveSquare(x, y);
    _board._kinds[x][y] = KIND_NONE;
    if (IsBonusKind(kind)) {
        // Only bonus kinds whose low four bits are below 8 fly to a button, button kind & 3; the
        // rest just vanish.
        if ((kind & 15) < 8)
            _effects->BonusToButton(*this, kind, screenX, screenY, kind & 3);
    } else if (kind == KIND_DEBRIS) {
        _effects->DebrisAway(screenX, screenY);
    } else if (IsArtefactKind(kind)) {
        // The piece flies from its cell to its place in the artefact picture over the slot.
        int toX = _slotX;
        int toY = _slotY;
        const int piece = kind - KIND_ARTEFACT;
        // An artefact index or piece out of range leaves the target at the slot itself.
        if (_artefactIndex >= 0 && _artefactIndex < int(g_Artefacts.size())) {
            const Artefact& artefact = g_Artefacts[size_t(_artefactIndex)];
            if (piece < artefact.getElementCount()) {
                toX += artefact.getElement(piece).x;
                toY += artefact.getElement(piece).y;
            }
        }
        ++_piecesThisMove;
        // The player's total feeds the statistics page (the level's pieces are the rise since its start).
        if (!_helpView)
            g_GameInfo.getActivePlayer().pieces = SaturatingAdd(g_GameInfo.getActivePlayer().pieces, 1);
        _piecesTextX = screenX + _board._cellSize / 2;
        _piecesTextY = screenY + _board._cellSize / 2;
        _effects->ArtefactToSlot(*this, kind, screenX, screenY, toX, toY);
    }
}

void GameField::BonusArrived(int button)
{
    // Only buttons 0 to 3 update counts and the tutorial; the flight lands and the checks run for
    // any button.
    if (button >= 0 && button < 4) {
        g_GameInfo.getActivePlayer().bonusCounts[button] = _bonuses.AddBonus(button);
        _tutor->CheckTutorial(5, button);
    }
    FlightLanded();
    CheckCompleteLevel();
    RecheckMoves();
}

// Keeps _artefactIds ascending without duplicates: {1, 4} with 3 becomes {1, 3, 4}, and adding 4
// again changes nothing.
void GameField::KeepArtefactPiece(int piece)
{
    if (std::find(_artefactIds.begin(), _artefactIds.end(), piece) == _artefactIds.end())
        _artefactIds.insert(std::upper_bound(_artefactIds.begin(), _artefactIds.end(), piece), piece);
}

void GameField::ArtefactArrived(int piece)
{
    KeepArtefactPiece(piece);
    FlightLanded();
    // The flash starts only when _artInFly reads 0 after this landing.
    if (_artInFly == 0)
        CreateArtefactFlash();
    CheckCompleteLevel();
    // A blocked board gives the tutorial its chance when it settles.
    if (!_isBlocked)
        _tutor->CheckTutorial(2, 0);
    RecheckMoves();
}

void GameField::CreateArtefactFlash()
{
    // Any older flash is stopped first. Each artefact square then gets one flash that shares the
    // _pieceFlash entry of its piece number.
    KillController("ArtefactFlash");
    for (const auto& square : _board.Squares()) {
        const int piece = square->_kind - KIND_ARTEFACT;
        if (piece >= 0 && piece < MAX_ARTEFACT_PIECES)
            g_ControllerManager.addController(new ArtefactFlash(*this, &_pieceFlash[size_t(piece)]));
    }
    const PlayerInfo& player = g_GameInfo.getActivePlayer();
    // The flash timer is a fifth of the level time left, but at least 30: 200 s left gives 40, and
    // 100 s gives 30.
    _artefactFlashTimer = std::max((player.timeToLevel - player.levelTime) / 5.0f, 30.0f);
}

// ---------------------------------------------------------------------------------------------------------
// Sand, ice and time bombs

namespace {

// One wobble step: each coordinate moves by amplitude * dt * its speed and turns back at -1 and 1.
void Wobble(Square& square, float amplitude, float dt)
{
    square.Wobble(amplitude, dt);
}

} // namespace

// Public entry to the wobble step, used by the observer and the time bombs.
void GameField::WobbleSquare(Square& square, float amplitude, float dt)
{
    Wobble(square, amplitude, dt);
}

void GameField::GrowSand()
{
    if (!_board.HasValidSize())
        return;
    const auto isSand = [this](int x, int y) {
        return _board.OnBoard(x, y) && IsSandKind(_board._kinds[x][y]);
    };
    std::vector<GamePoint> candidates;
    for (int x = 0; x < _board._cols; ++x) {
        for (int y = 0; y < _board._rows; ++y) {
            const int kind = _board._kinds[x][y];
            // A cell can take sand if it holds a plain chip or is an empty cell with a positive
            // code, and one of its four neighbours is sand.
            const bool open = (kind >= 0 && kind <= 15) || (kind == KIND_NONE && _board.CellCode(x, y) > 0);
            if (open && (isSand(x, y + 1) || isSand(x - 1, y) || isSand(x, y - 1) || isSand(x + 1, y)))
                candidates.push_back(GamePoint(x, y));
        }
    }
    if (candidates.empty())
        return;
    // The random value is scaled to the candidate count and clamped to the last index: with 4
    // candidates, 32767 gives 3.999, so index 3.
    const auto index = std::size_t(float(GameRand()) / 32767.0f * (float(candidates.size()) - 0.001f));
    const GamePoint cell = candidates[std::min(index, candidates.size() - 1)];
    // The kind grid says sand at once; an existing square keeps its own kind until its sand has
    // grown in UpdateSquares.
    _board._kinds[cell.x][cell.y] = KIND_SAND;
    Square* square = _board.GetSquare(cell.x, cell.y);
    // An empty cell gets a new, fully opaque square.
    if (!square) {
        square = _board.AddSquare(cell.x, cell.y, KIND_SAND);
        square->_alpha = 255.0f;
        _cellFade[cell.x][cell.y] = 255;
    }
    square->_isSand = true;
    _board.SetCellCode(cell.x, cell.y, KIND_SAND);
    square->_sandGrowing = true;
    square->_sandLevel = 0.0f;
    // Sand removes any time bomb and stops its fuse effect.
    square->_hasTimeBomb = false;
    square->_isSandstorm = false;
    PlaySample("SandInc");
    Square::StopFuse(square->_effect);
    square->_effect = nullptr;
    _effects->Particle("SandAppear", cell.x * _board._cellSize + _board._originX + 20,
                       cell.y * _board._cellSize + _board._originY + 20);
}

bool GameField::SpreadIce()
{
    // False means the spread could not run, and the observer keeps it pending.
    if (_isBlocked || _isShowMessage || !_board.HasValidSize())
        return false;
    _board.RebuildKindGrid();
    std::vector<GamePoint> candidates;
    const auto consider = [&](int x, int y) {
        if (!_board.OnBoard(x, y))
            return;
        const Square* square = _board.GetSquare(x, y);
        if (!square || square->_kind < 0 || square->_kind >= 16)
            return;
        if (std::find(candidates.begin(), candidates.end(), GamePoint(x, y)) == candidates.end())
            candidates.push_back(GamePoint(x, y));
    };
    for (int x = 0; x < _board._cols; ++x)
        for (int y = 0; y < _board._rows; ++y)
            if (_board._kinds[x][y] >= 160 && _board._kinds[x][y] <= 175) {
                consider(x - 1, y);
                consider(x + 1, y);
                consider(x, y - 1);
                consider(x, y + 1);
            }
    if (!candidates.empty()) {
        const GamePoint cell = candidates[std::size_t(GameRand()) % candidates.size()];
        if (Square* square = _board.GetSquare(cell.x, cell.y)) {
            // Adding KIND_ICE keeps the chip's colour in the kind.
            square->_kind += KIND_ICE;
            _board._kinds[cell.x][cell.y] = square->_kind;
            square->SetupAnim();
        }
    }
    // True even when nothing could freeze, so the pending spread ends.
    return true;
}

void GameField::UpdateTimeBomb(Square& square, float dt)
{
    if (!square._hasTimeBomb)
        return;
    // The bomb's time counts down only once the first move has been made.
    if (_movesMade > 0)
        square._timeBombTime -= dt;
    bool shaking = false;
    const float amplitude = float(g_GameInfo.timeBombShakeFrequency);
    for (const auto& window : g_GameInfo.timeBombShakes) {
        const float start = window.start;
        const float duration = window.duration;
        // Inside a window the amplitude follows a sine arch: 0 at start, full in the middle, 0 at
        // the end. Start 10, duration 2 and time 9 give sin(π/2) = 1.
        if (duration > 0.0f && square._timeBombTime > start - duration && square._timeBombTime < start) {
            WobbleSquare(square, std::sin((start - square._timeBombTime) * kPi / duration) * amplitude, dt);
            shaking = true;
        }
    }
    if (!shaking) {
        const auto back = [dt](float& value) {
            // Outside the windows, the wobble goes back to 0 by at least 1 per frame.
            const float step = std::max(1.0f, float(int(5.0f * dt)));
            value = value > 0.0f ? std::max(0.0f, value - step) : std::min(0.0f, value + step);
        };
        back(square._wobble.x);
        back(square._wobble.y);
    }
    // The time is clamped at 0 and the bomb is marked expired.
    if (square._timeBombTime < 0.0f) {
        square._timeBombTime = 0.0f;
        square._timeBombExpired = true;
    }
}

void GameField::UpdateBombSound()
{
    bool bomb = false;
    for (const auto& square : _board.Squares())
        bomb = bomb || square->_hasTimeBomb;
    // The track starts only on an unblocked board, but it stops only when no bomb is left.
    if (bomb && !_isBlocked && !_bombSoundOn) {
        _effects->PlayTrack("TimeBombBurn");
        _bombSoundOn = true;
    } else if (!bomb && _bombSoundOn) {
        _effects->StopTrack("TimeBombBurn");
        _bombSoundOn = false;
    }
}

void GameField::SetBombSoundDistance(const GamePoint& point)
{
    if (!_bombSoundOn)
        return;
    // Distances are capped at 200 px, and the volume falls linearly with the nearest bomb's
    // distance from its square centre: 0 px gives full volume, 100 px half, and 200 px or more
    // silence.
    int nearest = 200;
    const int half = _board._cellSize / 2;
    for (const auto& square : _board.Squares()) {
        if (!square->_hasTimeBomb)
            continue;
        const float dx = float(point.x) - (float(_board._originX) + square->_posX + float(half));
        const float dy = float(point.y) - (float(_board._originY) + square->_posY + float(half));
        nearest = std::min(nearest, int(std::sqrt(dx * dx + dy * dy)));
    }
    const int volume = _effects->SoundVolume();
    _effects->SetTrackVolume("TimeBombBurn", volume - int(float(nearest) / 200.0f * float(volume)));
}
