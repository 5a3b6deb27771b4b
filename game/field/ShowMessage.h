#pragma once

#include <string>

#include "foundation/GamePoint.h"
#include "game/field/FieldController.h"
#include "gui/WidgetHandle.h"

class MessageWindow;

// Owns one tutorial window on the field: opens it beside the point it explains, holds the board's moving
// parts while it is open and fades it out for a quarter second once the player has closed it.
class ShowMessage : public FieldController {
public:
    ShowMessage(const std::string& key, int x, int y, GameField& field, bool autoPlace);
    ~ShowMessage() override;

    void Update(float dt) override;
    bool IsFinished() override;

    // The window's lower-left corner for a window of w x h asked for at (x, y); tipX is the field's tip point.
    static GamePoint Place(int x, int y, int w, int h, bool autoPlace, int tipX);

    MessageWindow* Window() const;
    const std::string& Key() const { return _key; }

private:
    std::string _key;
    WidgetHandle _window;
    // Set when no layer took the window (a field outside any layer): then this controller deletes it.
    MessageWindow* _ownedWindow = nullptr;
    bool _opening = true;
};
