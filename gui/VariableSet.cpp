/*
 * Every setter goes through At, so a missing name is added and a value of any other kind under the
 * name is replaced.
 */
#include "gui/VariableSet.h"

// Out of line: inlined into callers, the variant's assignment sets off GCC's maybe-uninitialized
// false positive.

void VariableSet::setBool(const std::string& name, bool value)
{
    At(name) = Value(value);
}

void VariableSet::setInt(const std::string& name, int value)
{
    At(name) = Value(value);
}

void VariableSet::setFloat(const std::string& name, float value)
{
    At(name) = Value(value);
}

void VariableSet::setString(const std::string& name, const std::string& value)
{
    At(name) = Value(value);
}

void VariableSet::setColor(const std::string& name, const Color& value)
{
    At(name) = Value(value);
}

void VariableSet::setPoint(const std::string& name, const GamePoint& value)
{
    At(name) = Value(value);
}

void VariableSet::setWidget(const std::string& name, Widget* value)
{
    // The handle, not the raw pointer, is stored, so a later getWidget reads null once the widget
    // is destroyed.
    At(name) = Value(WidgetHandle(value));
}
