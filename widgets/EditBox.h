#pragma once

#include "gui/IController.h"
#include "gui/Widget.h"

#include <string>

class TiXmlElement;

namespace GUI {

class EditBox;

// The pulse of the edit box's cursor: an opacity that eases up and down twice a second, handed to the
// box each frame. It runs as long as its edit box lives.
class CursorColorController : public IController {
public:
    explicit CursorColorController(EditBox* box);

    void Update(float seconds) override;
    bool IsFinished() override { return false; }
    void Stop() override {}

    int GetCursorAlpha() const { return _cursorAlpha; }

private:
    float _phase = 0.0f;
    bool _rising = false;
    int _cursorAlpha = 0;
    EditBox* _box;
};

// A one-line text field fed by "CharInput" messages (8 deletes, 13 posts "Ok" / "press"); it takes
// letters, digits and characters above 128 only.
class EditBox : public Widget {
public:
    EditBox(const std::string& name, const TiXmlElement& element);
    ~EditBox() override = default;

    void Draw() override;
    void AcceptMessage(const Message& message) override;
    Message QueryState(const Message& message) override;

    const std::string& GetInput() const { return _input; }
    int GetLimit() const { return _limit; }
    void SetCursorAlpha(int alpha) { _cursorAlpha = alpha; }
    int GetCursorAlpha() const { return _cursorAlpha; }

private:
    void Append(int codePoint);

    std::string _input;
    std::string _fontName = "text";
    int _limit = 20;
    int _maxWidth = -1;
    // Written by the pulse controller, which the controller manager owns; the box keeps no pointer to it,
    // as nothing guarantees when the manager deletes it.
    int _cursorAlpha = 0;
};

} // namespace GUI
