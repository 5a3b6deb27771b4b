#pragma once

#include "foundation/GamePoint.h"
#include "gui/MouseButton.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

class Widget;

// The widgets of the top layer by name; every input broadcast visits them in name order. It refers to
// the widgets and never deletes them.
class InputWidgets {
public:
    // A name already present keeps its widget.
    void Add(Widget* widget);
    void Remove(const std::string& name);
    // Erases every entry that points at the widget (a widget being destroyed calls it).
    void Forget(const Widget* widget);
    void Clear() { _widgets.clear(); }

    bool Contains(const std::string& name) const { return _widgets.count(name) != 0; }
    Widget* Find(const std::string& name) const;
    std::size_t Size() const { return _widgets.size(); }

    // The entries as they are now. Broadcasts walk this copy and skip entries that have gone meanwhile,
    // so a widget may push or pop layers or remove widgets from its input handling.
    std::vector<std::pair<std::string, Widget*>> Snapshot() const;
    bool StillHolds(const std::string& name, const Widget* widget) const;

private:
    std::map<std::string, Widget*> _widgets;
};

extern InputWidgets g_InputWidgets;

void InputBroadcastMouseMove(const GamePoint& point);
void InputBroadcastMouseDown(const GamePoint& point, MouseButton button = MouseButton::Left);
void InputBroadcastMouseUp(const GamePoint& point);
void InputBroadcastDoubleClick(const GamePoint& point);
void InputBroadcastWheel(int step);
void InputBroadcastKeyPress(int keyCode);
void InputBroadcastCharInput(int character);
