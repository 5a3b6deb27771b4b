// Spline, GamePoint, Color, Message and VariableSet: the values scripts build and pass on.
#include "script/wrap/Wrap.h"

#include "foundation/GamePoint.h"
#include "foundation/SplinePath.h"
#include "foundation/Color.h"
#include "gui/Message.h"
#include "gui/VariableSet.h"
#include "gui/Widget.h"
#include "gui/WidgetHandle.h"

#include <luabind/luabind.hpp>
#include <luabind/dependency_policy.hpp>

namespace {

// Bound as a method without a result.
void CalculateGradient(SplinePath& spline, bool looped)
{
    // The member is called with looped passed straight through, and anything it returns is dropped
    // here.
    spline.CalculateGradient(looped);
}

// A widget value reaches scripts as a handle (nil once the widget is gone); anything else stored as a
// widget is no widget.
luabind::object GetWidgetValue(lua_State* state, VariableSet& values, const std::string& name)
{
    Widget* widget = values.getWidget(name);
    // An empty luabind::object reaches Lua as nil, so a name with no widget gives nil rather than
    // an error.
    return widget ? luabind::object(state, WidgetHandle(widget)) : luabind::object();
}

// Accepts any Lua value. Anything that is not a Widget handle, nil included, stores a null widget
// under the name instead of raising an error.
void SetWidgetValue(VariableSet& values, const std::string& name, const luabind::object& widget)
{
    // object_cast_nothrow yields an empty optional instead of throwing when the value is no
    // WidgetHandle.
    const boost::optional<WidgetHandle> handle = luabind::object_cast_nothrow<WidgetHandle>(widget);
    // A handle whose widget is gone yields null from Get(), so the same null is stored.
    values.setWidget(name, handle ? handle->Get() : nullptr);
}

} // namespace

// Runs first in ScriptBindingsRegister, before the classes whose methods take these values as
// arguments.
void Wrap::Values(lua_State* state)
{
    using namespace luabind;
    using Byte = std::uint8_t;
    // Overloaded constructors are told apart at call time from the Lua arguments: Color(255, 0, 0)
    // takes the three-byte form and Color(255, 0, 0, 128) the four-byte form. Message::is has two
    // signatures, so each binding casts to pick one and luabind chooses between them by argument
    // count.
    module(state)[
        class_<SplinePath>("Spline")
            .def(constructor<>())
            .def("addKey", &SplinePath::addKey)
            .def("getFrame", &SplinePath::getFrame)
            .def("getGlobalFrame", &SplinePath::getGlobalFrame)
            .def("getGradient", &SplinePath::getGradient)
            .def("getSectors", &SplinePath::getSectors)
            .def("Clear", &SplinePath::Clear)
            .def("CalculateGradient", &CalculateGradient),
        class_<GamePoint>("GamePoint")
            .def(constructor<std::int32_t, std::int32_t>()),
        class_<Color>("Color")
            .def(constructor<Byte, Byte, Byte, Byte>())
            .def(constructor<Byte, Byte, Byte>()),

        class_<Message>("Message")
            .def(constructor<const std::string&>())
            .def(constructor<const std::string&, const std::string&>())
            .def(constructor<const std::string&, int>())
            .def(constructor<const std::string&, const std::string&, int>())
            .def("is", static_cast<bool (Message::*)(const std::string&, const std::string&) const>(&Message::is))
            .def("is", static_cast<bool (Message::*)(const std::string&) const>(&Message::is))
            .def("getPublisher", &Message::getPublisher)
            .def("getData", &Message::getData)
            .def("getIntegerParam", &Message::getIntegerParam)
            // The set lives in the message: a script holding the set keeps its message alive.
            .def("getVariables", static_cast<VariableSet& (Message::*)()>(&Message::getVariables),
                 dependency(result, _1)),
        class_<VariableSet>("VariableSet")
            .def(constructor<>())
            .def("getBool", &VariableSet::getBool)
            .def("getInt", &VariableSet::getInt)
            .def("getFloat", &VariableSet::getFloat)
            .def("getString", &VariableSet::getString)
            .def("getColor", &VariableSet::getColor)
            .def("getPoint", &VariableSet::getPoint)
            .def("getWidget", &GetWidgetValue)
            .def("setBool", &VariableSet::setBool)
            .def("setInt", &VariableSet::setInt)
            .def("setFloat", &VariableSet::setFloat)
            .def("setString", &VariableSet::setString)
            .def("setColor", &VariableSet::setColor)
            .def("setPoint", &VariableSet::setPoint)
            .def("setWidget", &SetWidgetValue)
    ];
}
