// The framework's globals in one translation unit, so they are built in this order and destroyed in
// the reverse one: later ones refer to earlier ones while they go.
#include "gui/BannerSlot.h"
#include "gui/ControllerManager.h"
#include "gui/EffectObserver.h"
#include "gui/GUIManager.h"
#include "gui/InputWidgets.h"
#include "gui/MessageQueue.h"
#include "gui/ScreenImpl.h"
#include "gui/TextBlock.h"
#include "gui/WidgetFactory.h"

WidgetFactory g_WidgetFactory;
ControllerFactory g_ControlFactory;
MessageQueue g_MessageQueue;
InputWidgets g_InputWidgets;
TextVariables g_TextVariables = {{"MaxCountry", ""}};
Core::ControllerManager g_ControllerManager;
// Owned by the controller manager once the main loop has added it; it never finishes.
Core::EffectObserver& g_EffectObserver = *new Core::EffectObserver();
Core::ScreenImpl g_Screen;
Core::GUIManager g_GUIManager;
GamePoint g_MainBannerPos{337, 5};
