// The layer stack, the GUI manager, layers, widgets, effects and the controller classes.
#include "script/wrap/Wrap.h"

#include "gui/ControllerManager.h"
#include "gui/EffectList.h"
#include "gui/EffectObserver.h"
#include "gui/GUIManager.h"
#include "gui/IController.h"
#include "gui/Layer.h"
#include "gui/ParticleEffectRunner.h"
#include "gui/ScreenImpl.h"
#include "gui/Widget.h"
#include "gui/WidgetFactory.h"
#include "gui/WidgetHandle.h"

#include <luabind/luabind.hpp>

namespace {

// An effect as a script keeps it: the one started, not whatever later takes its address.
struct ScriptEffect {
    EffectRef effect;
};

// The particle effect behind a script's reference, or null once the effect has finished and gone (or when
// it never had one): the reference then does nothing.
ParticleEffect* LiveEffect(const ScriptEffect& kept)
{
    auto* runner = dynamic_cast<ParticleEffectRunner*>(g_EffectObserver.Live(kept.effect));
    return runner ? &runner->Effect() : nullptr;
}

// posX and posY.
template <float ParticleEffect::*Coordinate>
float GetCoordinate(const ScriptEffect& kept)
{
    const ParticleEffect* live = LiveEffect(kept);
    return live ? live->*Coordinate : 0.0f;
}

template <float ParticleEffect::*Coordinate>
void SetCoordinate(ScriptEffect& kept, float value)
{
    if (ParticleEffect* live = LiveEffect(kept))
        live->*Coordinate = value;
}

void ResetEffect(const ScriptEffect& kept)
{
    if (ParticleEffect* live = LiveEffect(kept))
        live->Reset();
}

// Scripts hold widgets through handles: once the widget is gone, calls do nothing and queries give nil.
luabind::object LayerWidget(lua_State* state, Layer& layer, const std::string& name)
{
    Widget* widget = layer.getWidget(name);
    return widget ? luabind::object(state, WidgetHandle(widget)) : luabind::object();
}

void WidgetAcceptMessage(const WidgetHandle& handle, const Message& message)
{
    if (Widget* widget = handle.Get())
        widget->AcceptMessage(message);
}

luabind::object WidgetQueryState(lua_State* state, const WidgetHandle& handle, const Message& message)
{
    Widget* widget = handle.Get();
    return widget ? luabind::object(state, widget->QueryState(message)) : luabind::object();
}

luabind::object WidgetAddEffect(lua_State* state, const WidgetHandle& handle, const std::string& effect)
{
    Widget* widget = handle.Get();
    return widget ? luabind::object(state, ScriptEffect{widget->AddEffect(effect)}) : luabind::object();
}

void WidgetSetVisible(const WidgetHandle& handle, bool visible)
{
    if (Widget* widget = handle.Get())
        widget->setVisible(visible);
}

void WidgetSetColor(const WidgetHandle& handle, const Color& color)
{
    if (Widget* widget = handle.Get())
        widget->setColor(color);
}

} // namespace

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
            .def("LoadText", &Core::GUIManager::LoadText)
            .def("SetTextVariable", &Core::GUIManager::SetTextVariable),
        class_<Layer>("Layer")
            .def("getWidget", &LayerWidget),
        // Both message methods are virtual: the concrete widget class answers.
        class_<WidgetHandle>("Widget")
            .def("AcceptMessage", &WidgetAcceptMessage)
            .def("QueryState", &WidgetQueryState)
            .def("AddEffect", &WidgetAddEffect)
            .def("setVisible", &WidgetSetVisible)
            .def("setColor", &WidgetSetColor),
        class_<ScriptEffect>("Effect")
            .property("posX", &GetCoordinate<&ParticleEffect::posX>, &SetCoordinate<&ParticleEffect::posX>)
            .property("posY", &GetCoordinate<&ParticleEffect::posY>, &SetCoordinate<&ParticleEffect::posY>)
            .def("Reset", &ResetEffect),

        class_<Core::ControllerManager>("ControllerManager")
            .def("addController", &Core::ControllerManager::addController),
        // Create hands over a raw pointer without adopting it: the controller manager will own it.
        class_<ControllerFactory>("TControllerFactory")
            .def("Create", &ControllerFactory::Create),
        class_<IController>("IController")
    ];
}
