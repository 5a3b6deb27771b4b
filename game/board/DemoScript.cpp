/*
 * Loads help demonstrations from an XML file and plays them back one step at a time. LoadDemoEntry
 * finds an entry by its name attribute and reads the pointer start, the board-state path, the
 * actions and the refill kinds; it hands back an entry only on success. DemoPlayer copies the
 * actions into a queue. Each Update advances a 0..1 progress value, easing the pointer or the help
 * fade while a step runs. When progress reaches 1, Finish applies the step's end state and
 * TakeNext pulls the next step.
 */
#include "game/board/DemoScript.h"

#include <algorithm>
#include <tinyxml.h>

#include "foundation/MathHelpers.h"
#include "foundation/XmlReaders.h"
#include "game/board/SquareKinds.h"
#include "log/HtmlLog.h"

namespace {
// Linear scan of `first` and the siblings after it. The first element whose name attribute matches
// wins; elements without a name are passed over.
const TiXmlElement* FindEntry(const TiXmlElement* first, const std::string& name)
{
    for (const TiXmlElement* entry = first; entry; entry = entry->NextSiblingElement()) {
        const char* entryName = entry->Attribute("name");
        if (entryName && name == entryName)
            return entry;
    }
    return nullptr;
}

// Each action name decides which attributes are required. mousedown needs none, because the click
// happens wherever the pointer already is.
bool ReadAction(const TiXmlElement& element, DemoAction& action, std::string& error)
{
    const char* name = element.Attribute("name");
    const std::string kind = name ? name : "";
    bool ok = true;
    if (kind == "mousemove") {
        action.type = DemoAction::Move;
        ok = ReadAttributeFloat(&element, "duration", &action.duration) && ReadXmlInt(&element, "x", &action.x) &&
             ReadXmlInt(&element, "y", &action.y);
    } else if (kind == "mousedown") {
        action.type = DemoAction::Click;
    } else if (kind == "sleep") {
        action.type = DemoAction::Sleep;
        ok = ReadAttributeFloat(&element, "duration", &action.duration);
    } else if (kind == "fade") {
        action.type = DemoAction::Fade;
        ok = ReadAttributeFloat(&element, "duration", &action.duration) &&
             ReadAttributeFloat(&element, "alpha", &action.alpha);
    } else {
        error = "unknown action \"" + kind + "\"";
        return false;
    }
    // A recognised action that lacks an attribute still has its type set, but `error` is filled so
    // the caller skips it.
    if (!ok)
        error = "action \"" + kind + "\" lacks an attribute";
    return ok;
}
}

bool LoadDemoEntry(const std::string& path, const std::string& name, DemoEntry& entry)
{
    TiXmlDocument document;
    if (!LoadXmlFile(document, path) || !document.RootElement()) {
        const std::string reason = document.Error() ? document.ErrorDesc() : "the file cannot be opened";
        return LogErrorAndReturn("Demonstration \"" + name + "\": \"" + path + "\" cannot be read: " + reason, false);
    }
    // Two lookups are made: first among the help element's children, then among help itself and
    // the elements after it, so an entry beside help is still found.
    const TiXmlElement* help = document.RootElement()->FirstChildElement("help");
    const TiXmlElement* element = help ? FindEntry(help->FirstChildElement(), name) : nullptr;
    if (!element && help)
        element = FindEntry(help, name);
    if (!element)
        return LogErrorAndReturn("Demonstration \"" + name + "\" is not in \"" + path + "\"", false);

    DemoEntry read;
    const char* state = element->Attribute("state");
    // The three attributes are mandatory; without them no entry is produced.
    if (!ReadXmlInt(element, "mouse_x", &read.mouseX) || !ReadXmlInt(element, "mouse_y", &read.mouseY) || !state)
        return LogErrorAndReturn("Demonstration \"" + name + "\" of \"" + path + "\" lacks mouse_x, mouse_y or state",
                                 false);
    read.state = state;
    // Backslash separators are converted so the state path uses forward slashes only.
    std::replace(read.state.begin(), read.state.end(), '\\', '/');

    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const std::string tag = child->Value();
        if (tag == "action") {
            DemoAction action;
            std::string error;
            // A bad action is logged and dropped, and the rest of the entry still loads.
            if (ReadAction(*child, action, error))
                read.actions.push_back(action);
            else
                LogError("Demonstration \"" + name + "\": " + error + " skipped");
        } else if (tag == "rnd") {
            // Negative kinds stand for a random chip and 234 for a time bomb; any other kind must be one a
            // square can have, or the refill would put an unknown square on the board.
            int kind = 0;
            // An rnd element without an r attribute is ignored without a log line.
            if (!ReadXmlInt(child, "r", &kind))
                continue;
            if (kind < 0 || kind == CELL_TIME_BOMB || IsKnownKind(kind))
                read.refillKinds.push_back(kind);
            else
                LogError("Demonstration \"" + name + "\": refill kind " + std::to_string(kind) + " skipped");
        }
    }
    // This is the only assignment, so a refused entry leaves the caller's object unchanged.
    entry = read;
    return true;
}

void DemoPlayer::Start(const DemoEntry& entry)
{
    _actions.assign(entry.actions.begin(), entry.actions.end());
    _pointerX = entry.mouseX;
    _pointerY = entry.mouseY;
    _helpFade = 0.0f;
    _running = false;
    _idle = false;
    // With _t at 1 and _running false, the next Update finishes a step that does nothing and takes
    // the first real action.
    _t = 1.0f;
    _speed = 0.0f;
}

void DemoPlayer::Update(float dt, const Click& click)
{
    // Once the queue runs out, the player stays idle until Start is called again.
    if (_idle)
        return;
    // Progress grows by dt / duration each frame, e.g. a 0.5 s sleep with 0.1 s frames reaches 1
    // after five Updates.
    _t += _speed * dt;
    if (_t < 1.0f) {
        if (_running && _current.type == DemoAction::Move) {
            const float e = ease(_t, 0.5f, 0.5f);
            // Targets come from "help.xml" and may lie anywhere in int's range: the way there is taken in double.
            _pointerX = SaturatingAdd(_fromX, SaturateToInt((double(_current.x) - _fromX) * e));
            _pointerY = SaturatingAdd(_fromY, SaturateToInt((double(_current.y) - _fromY) * e));
        } else if (_running && _current.type == DemoAction::Fade) {
            // The fade is linear in progress, from the value at the step's start towards the
            // target alpha.
            _helpFade = _fromFade + (_current.alpha - _fromFade) * _t;
        }
        return;
    }
    // Reaching 1 ends the step. Its end state is applied exactly, so the eased path never leaves
    // the pointer short of its target.
    _t = 0.0f;
    Finish(click);
    TakeNext();
}

void DemoPlayer::Finish(const Click& click)
{
    if (!_running)
        return;
    switch (_current.type) {
    case DemoAction::Move:
        _pointerX = _current.x;
        _pointerY = _current.y;
        break;
    case DemoAction::Click:
        // The click fires at the pointer's current position, and only when the caller supplied a
        // handler.
        if (click)
            click(_pointerX, _pointerY);
        break;
    case DemoAction::Fade:
        _helpFade = _current.alpha;
        break;
    case DemoAction::Sleep:
        break;
    }
}

void DemoPlayer::TakeNext()
{
    if (_actions.empty()) {
        _running = false;
        _idle = true;
        return;
    }
    _current = _actions.front();
    _actions.pop_front();
    _running = true;
    // A click has no duration. With _t forced to 1, the next Update (for any non-negative dt)
    // performs it, whatever _speed still holds.
    if (_current.type == DemoAction::Click) {
        _t = 1.0f;  // fires with the next frame
        return;
    }
    // The start values are captured so the interpolation runs from where the previous step left
    // off.
    _fromX = _pointerX;
    _fromY = _pointerY;
    _fromFade = _helpFade;
    // A step of no duration finishes in its first frame.
    if (_current.duration <= 0.0f) {
        _t = 1.0f;
        return;
    }
    // Duration is positive here, so the division is defined.
    _speed = 1.0f / _current.duration;
}
