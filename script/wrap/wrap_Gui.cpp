// The layer stack, the GUI manager, layers, widgets, effects and the controller classes.
#include "script/wrap/Wrap.h"

#include "gui/ControllerManager.h"
#include "gui/EffectList.h"
#include "gui/GUIManager.h"
#include "gui/IController.h"
#include "gui/Layer.h"
#include "gui/ScreenImpl.h"
#include "gui/Widget.h"
#include "gui/WidgetFactory.h"

#include <luabind/luabind.hpp>

void Wrap::Gui(lua_State* state)
{
    using namespace luabind;
    module(state)[
        class_<Core::ScreenImpl>("ScreenImpl")
            .def("pushLayer", &Core::ScreenImpl::pushLayer)
            .def("popLayer", &Core::ScreenImpl::popLayer)
            .def("ShowDebug", &Core::ScreenImpl::ShowDebug),
        class_<Core::GUIManager>("GUIManager")
            .def("getLayer", &Core::GUIManager::getLayer)
            .def("LoadLayers", &Core::GUIManager::LoadLayers)
            .def("LoadText", &Core::GUIManager::LoadText),
        class_<Layer>("Layer")
            .def("getWidget", &Layer::getWidget),
        // Both message methods are virtual: the concrete widget class answers.
        class_<Widget>("Widget")
            .def("AcceptMessage", &Widget::AcceptMessage)
            .def("QueryState", &Widget::QueryState)
            .def("AddEffect", &Widget::AddEffect)
            .def("setVisible", &Widget::setVisible)
            .def("setColor", &Widget::setColor),
        class_<IEffect>("Effect"),

        class_<Core::ControllerManager>("ControllerManager")
            .def("addController", &Core::ControllerManager::addController),
        // Create hands over a raw pointer without adopting it: the controller manager will own it.
        class_<ControllerFactory>("TControllerFactory")
            .def("Create", &ControllerFactory::Create),
        class_<IController>("IController")
    ];
}
