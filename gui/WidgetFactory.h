#pragma once

#include <tinyxml.h>

#include <map>
#include <string>
#include <vector>

class IController;
class VariableSet;
class Widget;

// Makes one widget from a GUI-file element, or null when no widget is made. The caller owns it.
using WidgetCreator = Widget* (*)(const TiXmlElement& element);

// Tag of a GUI-file element to the creator of its widget class.
class WidgetFactory {
public:
    // The first creator of a name stays: false when the name was taken.
    bool Register(const std::string& typeName, WidgetCreator creator);
    // Null for a tag without a creator (with an error line) or when the creator makes nothing.
    Widget* Create(const TiXmlElement& element) const;
    bool IsRegistered(const std::string& typeName) const { return _creators.count(typeName) != 0; }

private:
    std::map<std::string, WidgetCreator> _creators;
};

// Type name to an object built from a variable set; the controller factory of the scripts.
template <class Object, class Key>
class VarlistObjectFactory {
public:
    using Creator = Object* (*)(VariableSet& variables);

    bool Register(const Key& typeName, Creator creator) { return _creators.emplace(typeName, creator).second; }
    // Null, silently, for a type that is not registered.
    Object* Create(Key typeName, VariableSet& variables) const
    {
        const auto it = _creators.find(typeName);
        return it == _creators.end() ? nullptr : it->second(variables);
    }
    bool IsRegistered(const Key& typeName) const { return _creators.count(typeName) != 0; }

private:
    std::map<Key, Creator> _creators;
};

using ControllerCreator = IController* (*)(VariableSet& variables);
using ControllerFactory = VarlistObjectFactory<IController, std::string>;

extern WidgetFactory g_WidgetFactory;
extern ControllerFactory g_ControlFactory;

bool RegisterWidgetType(const std::string& typeName, WidgetCreator creator);
bool RegisterControllerType(const std::string& typeName, ControllerCreator creator);

// The widget's name from its element; false (no widget) without one, and for "FreemiumLogo" unless the
// publisher's logos are wanted.
bool ReadWidgetName(const TiXmlElement& element, std::string& name);

// The creator every widget class shares: the class reads its own attributes from (name, element).
template <class W>
Widget* CreateWidget(const TiXmlElement& element)
{
    std::string name;
    return ReadWidgetName(element, name) ? new W(name, element) : nullptr;
}

// For a class made from its name alone.
template <class W>
Widget* CreateWidgetFromName(const TiXmlElement& element)
{
    std::string name;
    return ReadWidgetName(element, name) ? new W(name) : nullptr;
}

// The creator every controller class shares.
template <class C>
IController* CreateController(VariableSet& variables)
{
    return new C(variables);
}

// Every tag a GUI file may use, in registration order, with the class it makes.
struct GuiWidgetTag {
    const char* tag;
    const char* className;
};
const std::vector<GuiWidgetTag>& GuiWidgetTags();
