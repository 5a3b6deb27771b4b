#pragma once

#include <string>

#include "foundation/GamePoint.h"

class GameField;

// The field explains itself: the tutorial windows shown the first time something is met (once per
// player), the pointer that goes with them, and the move shown to an idle player. Owned by its field,
// whose board and state it reads.
class FieldTutor {
public:
    explicit FieldTutor(GameField& field) : _field(field) {}
    virtual ~FieldTutor() = default;
    FieldTutor(const FieldTutor&) = delete;
    FieldTutor& operator=(const FieldTutor&) = delete;

    // A level begins: no window shown yet, no pointer, no second point, nothing to drop.
    void BeginLevel();
    // Opens the tutorial window of a text key near the point when tips may open now; true when it opened.
    bool ShowTipWindow(const std::string& key, const GamePoint& point, bool autoPlace, bool pointerStyle);
    // One tutorial trigger (1 .. 10); each tutorial shows once per player.
    virtual void CheckTutorial(int trigger, int value = 0);
    // The idle move hint.
    virtual void ShowHint();
    // The developer's forced display of one tutorial, without its conditions.
    void ShowTutorialMessage(int trigger, int index, int kind);
    // The same by the developer's key for it (tutorial test mode).
    void ShowTutorialKey(int key);

    // Tips may open once the level's first squares have landed, until the level ends or a new one loads.
    void AllowTips(bool allowed) { _tipsAllowed = allowed; }
    bool TipsAllowed() const { return _tipsAllowed; }
    bool TipWindowUsed() const { return _tipWindowUsed; }

    // The tutorial pointer: its point, a second point (x -1 when unused), shown, drawn as hint arrows.
    int TipX() const { return _tipX; }
    int TipY() const { return _tipY; }
    int TipX2() const { return _tipX2; }
    int TipY2() const { return _tipY2; }
    bool TipPointerShown() const { return _tipPointerShown; }
    bool TipPointerStyle() const { return _tipPointerStyle; }
    // The window closed: its pointer goes with it.
    void HidePointer();
    // How far the piece a tutorial points at has to fall, and the arrows' growth down that path.
    int TipDropRows() const { return _tipDropRows; }
    int TipDropStep() const { return _tipDropStep; }
    // One step of growth (ten a second), until the arrows reach the bottom.
    void GrowDrop();

    // A tutorial lit the artefact pieces and the bonus squares; any click or closed window ends it.
    bool TipArtefactHighlight() const { return _tipArtefactHighlight; }
    bool TipBonusHighlight() const { return _tipBonusHighlight; }
    void ClearHighlights();
    void ClearArtefactHighlight() { _tipArtefactHighlight = false; }

private:
    GameField& _field;
    int _tipX = 0;
    int _tipY = 0;
    int _tipX2 = -1;
    int _tipY2 = -1;
    bool _tipPointerShown = false;
    bool _tipPointerStyle = false;
    int _tipDropRows = 0;
    int _tipDropStep = 0;
    bool _tipWindowUsed = false;
    bool _tipsAllowed = false;
    bool _tipArtefactHighlight = false;
    bool _tipBonusHighlight = false;
};
