#pragma once

#include <memory>

class Widget;

// A widget held by a script or stored in a message's values: Get() gives null once the widget is destroyed,
// so a holder that outlives it can never reach freed memory.
class WidgetHandle {
public:
    WidgetHandle() = default;
    explicit WidgetHandle(Widget* widget);

    Widget* Get() const;
    bool operator==(const WidgetHandle& other) const { return Get() == other.Get(); }

private:
    std::weak_ptr<Widget*> _life;
};
