/*
 * Keeps a name-keyed registry of the widgets that receive input, and sends each input event out to
 * them. Every broadcast walks a snapshot and checks each entry again with StillHolds before
 * calling it. A handler may therefore clear, refill or shrink the registry during a broadcast, and
 * the loop never calls an entry that was removed. Only mouse presses are routed from top-level
 * widgets to their children.
 */
#include "gui/InputWidgets.h"

#include "gui/Message.h"
#include "gui/Widget.h"

void InputWidgets::Add(Widget* widget)
{
    // A null widget is ignored. For a name already present, emplace leaves the existing entry in
    // place.
    if (widget)
        _widgets.emplace(widget->GetName(), widget);
}

void InputWidgets::Remove(const std::string& name)
{
    _widgets.erase(name);
}

void InputWidgets::Forget(const Widget* widget)
{
    // The same widget may sit under more than one name, so the whole map is scanned instead of
    // stopping at the first match.
    for (auto it = _widgets.begin(); it != _widgets.end();) {
        if (it->second == widget)
            it = _widgets.erase(it);
        else
            ++it;
    }
}

Widget* InputWidgets::Find(const std::string& name) const
{
    const auto it = _widgets.find(name);
    return it == _widgets.end() ? nullptr : it->second;
}

std::vector<std::pair<std::string, Widget*>> InputWidgets::Snapshot() const
{
    return {_widgets.begin(), _widgets.end()};
}

bool InputWidgets::StillHolds(const std::string& name, const Widget* widget) const
{
    const auto it = _widgets.find(name);
    return it != _widgets.end() && it->second == widget;
}

namespace {

template <class Call>
void Broadcast(Call call)
{
    for (const auto& [name, widget] : g_InputWidgets.Snapshot())
        if (g_InputWidgets.StillHolds(name, widget))
            call(*widget);
}

} // namespace

void InputBroadcastMouseMove(const GamePoint& point)
{
    Broadcast([&](Widget& widget) { widget.MouseMove(point); });
}

void InputBroadcastMouseDown(const GamePoint& point, MouseButton button)
{
    // Children are reached only through their top-level ancestors.
    Broadcast([&](Widget& widget) {
        // Widgets that have a parent are skipped here, because their parent reaches them below.
        if (widget.GetParent())
            return;
        bool taken = false;
        // Every child gets the press, even after one has taken it. "taken" only records whether
        // any child did: children returning false and then true give true.
        widget.ForEachChild([&](Widget& child) { taken = child.MouseDown(point, button) || taken; });
        // A child's handler may have removed the parent, so the parent is looked up again before
        // it gets the press itself.
        if (!taken && g_InputWidgets.StillHolds(widget.GetName(), &widget))
            widget.MouseDown(point, button);
    });
}

void InputBroadcastMouseUp(const GamePoint& point)
{
    Broadcast([&](Widget& widget) { widget.MouseUp(point); });
}

void InputBroadcastDoubleClick(const GamePoint& point)
{
    Broadcast([&](Widget& widget) { widget.DoubleClick(point); });
}

void InputBroadcastWheel(int step)
{
    Broadcast([&](Widget& widget) { widget.MouseWheel(step); });
}

void InputBroadcastKeyPress(int keyCode)
{
    Broadcast([&](Widget& widget) { widget.AcceptMessage(Message("KeyPress", keyCode)); });
}

void InputBroadcastCharInput(int character)
{
    Broadcast([&](Widget& widget) { widget.AcceptMessage(Message("CharInput", character)); });
}
