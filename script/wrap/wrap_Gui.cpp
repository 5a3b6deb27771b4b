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

#include <luabind/luabind.hpp>

namespace {

// The particle effect behind a script's reference, or null once the effect has finished and gone (or when
// it never had one): the reference then does nothing.
ParticleEffect* LiveEffect(IEffect& effect)
{
    if (!g_EffectObserver.IsRunning(&effect))
        return nullptr;
    auto* runner = dynamic_cast<ParticleEffectRunner*>(&effect);
    return runner ? &runner->Effect() : nullptr;
}

// posX and posY.
template <float ParticleEffect::*Coordinate>
float GetCoordinate(IEffect& effect)
{
    const ParticleEffect* live = LiveEffect(effect);
    return live ? live->*Coordinate : 0.0f;
}

template <float ParticleEffect::*Coordinate>
void SetCoordinate(IEffect& effect, float value)
{
    if (ParticleEffect* live = LiveEffect(effect))
        live->*Coordinate = value;
}

void ResetEffect(IEffect& effect)
{
    if (ParticleEffect* live = LiveEffect(effect))
        live->Reset();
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
        class_<IEffect>("Effect")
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
