#pragma once

#include "foundation/GamePoint.h"
#include "foundation/Color.h"
#include "gui/WidgetHandle.h"

#include <boost/variant/get.hpp>

#include <map>
#include <string>
#include <variant>

class Widget;

// Named values of seven kinds: the parameters of a controller and the extra data of a message.
class VariableSet {
public:
    // The order of the alternatives is part of the interface (scripts and readers rely on it).
    // A widget is held through a handle: a destroyed widget reads as null.
    using Value = std::variant<bool, int, float, std::string, Color, GamePoint, WidgetHandle>;

    // The value under the name; a missing name is first inserted as false.
    Value& At(const std::string& name) { return _values[name]; }
    bool Contains(const std::string& name) const { return _values.count(name) != 0; }

    // Getters never convert: a value of another kind raises boost::bad_get, whose text scripts see in
    // their error lines.
    bool getBool(const std::string& name) { return Get<bool>(name); }
    int getInt(const std::string& name) { return Get<int>(name); }
    float getFloat(const std::string& name) { return Get<float>(name); }
    std::string getString(const std::string& name) { return Get<std::string>(name); }
    Color getColor(const std::string& name) { return Get<Color>(name); }
    GamePoint getPoint(const std::string& name) { return Get<GamePoint>(name); }
    Widget* getWidget(const std::string& name) { return Get<WidgetHandle>(name).Get(); }

    void setBool(const std::string& name, bool value);
    void setInt(const std::string& name, int value);
    void setFloat(const std::string& name, float value);
    void setString(const std::string& name, const std::string& value);
    void setColor(const std::string& name, const Color& value);
    void setPoint(const std::string& name, const GamePoint& value);
    void setWidget(const std::string& name, Widget* value);

    std::size_t Size() const { return _values.size(); }

private:
    template <class T>
    T Get(const std::string& name)
    {
        if (const T* value = std::get_if<T>(&At(name)))
            return *value;
        throw boost::bad_get();
    }

    std::map<std::string, Value> _values;
};
