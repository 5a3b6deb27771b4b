#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/SplinePath.h"
#include "gui/IController.h"
#include "gui/Widget.h"

class FormattedText;
class GameField;
class TiXmlElement;

namespace Help {

class HelpController;

// One rectangle of a help window in which the window's field is shown, moved and scaled.
struct HelpSubWindow {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    GameField* field = nullptr;
    int fieldX = 0;
    int fieldY = 0;
    float scale = 1.0f;
};

// One step of the help script: a caption, a demonstration's start, a move of a sub-window's field or a pause.
struct HelpAction {
    std::string name;
    int windowIndex = 0;
    float start = 0.0f;
    float progress = 0.0f;
    float speed = 1.0f;
    FormattedText* text = nullptr;
    float alpha = 0.0f;
    float alpha1 = 0.0f;
    float alpha2 = 0.0f;
    float tFade = 0.0f;
    int x = 0;
    int y = 0;
    bool started = false;
    bool finished = false;
    bool inSubWindow = false;
    int subWindowIndex = -1;
    SplinePath keysX;
    SplinePath keysY;
};

// The help screen: the windows of "help.xml" (MainHelp), each with a miniature field that plays a scripted
// demonstration, and captions that fade in and out beside them. The script repeats every `duration` seconds.
class Help : public Widget {
public:
    Help(const std::string& name, const TiXmlElement& element);
    explicit Help(const std::string& name);
    ~Help() override;

    void AcceptMessage(const Message& message) override;
    void Draw() override;

    // Clears the script's state and runs it from 0.
    void Restart();
    // One step of the script clock.
    void Advance(float dt);

    const std::vector<GameField*>& Fields() const { return _fields; }
    const std::vector<HelpAction>& Actions() const { return _actions; }
    const std::vector<HelpSubWindow>& SubWindows() const { return _subWindows; }
    float Duration() const { return _duration; }
    float Time() const;
    bool IsRunning() const;

private:
    void Load();
    void StopActions();

    std::vector<GameField*> _fields;
    std::vector<std::unique_ptr<GameField>> _ownedFields;
    std::vector<HelpAction> _actions;
    std::vector<HelpSubWindow> _subWindows;
    HelpController* _controller = nullptr;
    float _duration = 0.0f;
};

// Runs the help script's clock; lives until its help widget goes.
class HelpController : public IController {
public:
    explicit HelpController(Help& help);

    void Update(float dt) override;
    bool IsFinished() override { return false; }
    void Stop() override {}

    float Time() const { return _progress; }
    void SetTime(float time) { _progress = time; }
    bool running = false;

private:
    Help& _help;
};

} // namespace Help
