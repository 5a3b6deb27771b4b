/*
 * Runs a screen change as a one-second controller. The constructor pushes the "Cross" layer with
 * its black widget made transparent. Update darkens the widget during the first half and calls
 * Cross at progress 1, which rebuilds the layer stack under full black. It then brightens the
 * widget and pops the layer. Every layer and widget used is watched, so destroying one orphans the
 * controller.
 */
#include "gui/CrossFade.h"

#include "foundation/MathHelpers.h"
#include "gui/GUIManager.h"
#include "gui/GuiHost.h"
#include "gui/Layer.h"
#include "gui/ScreenImpl.h"
#include "gui/VariableSet.h"
#include "gui/Widget.h"
#include "log/HtmlLog.h"

namespace {

const char* const kCrossLayer = "Cross";
const char* const kBlackScreen = "BlackScreen";

constexpr Color kClear{0, 0, 0, 0};
constexpr Color kBlack{0, 0, 0, 255};

} // namespace

// A missing key gives null without a log line; only a name that matches no loaded layer is logged.
Layer* CrossFade::ReadLayer(VariableSet& variables, const char* key)
{
    if (!variables.Contains(key))
        return nullptr;
    const std::string name = variables.getString(key);
    Layer* layer = g_GUIManager.getLayer(name);
    if (!layer)
        LogError(std::string("CrossFade: ") + key + " names the layer \"" + name + "\", which is not loaded");
    return layer;
}

// Speed 2 makes progress run from 0 to 2 in one second, so the cross happens at progress 1, after
// half a second.
CrossFade::CrossFade(VariableSet& variables) : IController("noname", 2.0f)
{
    _layer1 = ReadLayer(variables, "Layer1");
    _layer2 = ReadLayer(variables, "Layer2");
    _layer3 = ReadLayer(variables, "Layer3");
    if (variables.Contains("EndHandler"))
        _endHandler = variables.getString("EndHandler");
    if (variables.Contains("CrossHandler"))
        _crossHandler = variables.getString("CrossHandler");
    for (const Layer* layer : {_layer1, _layer2, _layer3})
        if (layer)
            Watch(layer);

    // Without the black screen the change still happens, only unhidden.
    _cross = g_GUIManager.getLayer(kCrossLayer);
    if (!_cross) {
        LogError("CrossFade: no layer \"Cross\"; the screens change without the black screen");
        return;
    }
    Watch(_cross);
    g_Screen.pushLayer(_cross);
    _blackScreen = _cross->getWidget(kBlackScreen);
    if (!_blackScreen) {
        LogError("CrossFade: the layer \"Cross\" has no widget \"BlackScreen\"");
        return;
    }
    Watch(_blackScreen);
    // Starting transparent makes the darkening begin from the unchanged screen.
    _blackScreen->setColor(kClear);
}

void CrossFade::SetBlackScreen(unsigned char alpha)
{
    if (_blackScreen)
        _blackScreen->setColor(Color(0, 0, 0, alpha));
}

void CrossFade::Cross()
{
    _crossed = true;
    SetBlackScreen(255);
    Core::GuiHost& host = Core::GetGuiHost();
    host.SetScreenFadeAlpha(0.0f);
    g_Screen.ReleaseLayerGroups();
    g_Screen.Clear();
    if (_layer1)
        host.UploadResourceGroup(_layer1->GetName());
    else
        LogError("CrossFade: no first layer to show; the screen is left empty");
    if (!_crossHandler.empty())
        host.CallScriptFunction(_crossHandler);
    // The handler may have destroyed a watched layer, so nothing of the change is touched after
    // it; setting _finished makes Update return before RemoveCross.
    if (IsOrphaned()) {
        LogError("CrossFade: the cross handler destroyed a layer of the change; the screen stays as it left it");
        _finished = true;
        host.SetScreenFadeAlpha(255.0f);
        return;
    }
    g_Screen.SetCurrent(_layer1);
    g_Screen.OnLayerChanged();
    for (Layer* layer : {_layer2, _layer3}) {
        if (layer) {
            host.UploadResourceGroup(layer->GetName());
            g_Screen.pushLayer(layer);
        }
    }
    g_Screen.OnLayerChanged();
    // The black screen stays on top until the end.
    if (_cross)
        g_Screen.pushLayer(_cross);
}

void CrossFade::RemoveCross()
{
    if (!_cross)
        return;
    // With nothing below, a pop would leave the black screen on top for good.
    if (g_Screen.GetBelow().empty() && g_Screen.GetCurrent() == _cross) {
        g_Screen.SetCurrent(nullptr);
        g_Screen.OnLayerChanged();
    } else {
        g_Screen.popLayer();
    }
}

void CrossFade::Update(float seconds)
{
    if (_finished)
        return;
    _progress += _speed * seconds;
    // A frame long enough to pass 2 still runs Cross first, then the finish below in the same
    // call.
    if (_progress >= 1.0f && !_crossed)
        Cross();
    if (_finished)
        return;

    Core::GuiHost& host = Core::GetGuiHost();
    if (_progress >= 2.0f) {
        _finished = true;
        RemoveCross();
        host.SetScreenFadeAlpha(255.0f);
        return;
    }
    if (_progress < 1.0f) {
        // The factor 1.3 makes the black opaque early: at progress 0.5, t is 0.65; from about 0.77
        // on, t is clamped to 1.
        const float t = ClampFloat(0.0f, 1.0f, _progress * 1.3f);
        SetBlackScreen(LerpColor(kClear, kBlack, t).a);
        // The side art goes from its starting alpha down to 0 as progress reaches 1.
        host.SetScreenFadeAlpha(host.GetScreenFadeFrom() * (1.0f - _progress));
    } else {
        const float t = _progress - 1.0f;
        SetBlackScreen(LerpColor(kBlack, kClear, t).a);
        // For example, progress 1.5 gives t = 0.5 and a side art alpha of 127.5.
        host.SetScreenFadeAlpha(255.0f * t);
        host.SetScreenFadeFrom(255.0f);
    }
}

bool CrossFade::IsFinished()
{
    // The handler name is cleared only when the call succeeds, so a failed call is tried again at
    // each later query.
    if (_finished && !_endHandler.empty() && Core::GetGuiHost().CallScriptFunction(_endHandler))
        _endHandler.clear();
    return _finished;
}
