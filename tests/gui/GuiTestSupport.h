#pragma once

#include "gui/ControllerManager.h"
#include "gui/EffectObserver.h"
#include "gui/GUIManager.h"
#include "gui/GuiHost.h"
#include "gui/GuiPainter.h"
#include "gui/InputWidgets.h"
#include "gui/Layer.h"
#include "gui/MessageFunc.h"
#include "gui/MessageQueue.h"
#include "gui/ScreenImpl.h"
#include "gui/Widget.h"
#include "gui/WidgetFactory.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "log/HtmlLog.h"
#include "support/LogFolder.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace guitest {

// Every call a test widget or handler sees, in order, as "name:Event".
inline std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

inline std::string PointText(const GamePoint& p)
{
    return std::to_string(p.x) + "," + std::to_string(p.y);
}

// Attributes x, y (from the top), w and h place a test widget as a GUI file's "position" does.
template <class W>
void PlaceFromElement(W& widget, const TiXmlElement& element)
{
    int x = 0, y = 0, w = 0, h = 0;
    element.QueryIntAttribute("x", &x);
    element.QueryIntAttribute("y", &y);
    element.QueryIntAttribute("w", &w);
    element.QueryIntAttribute("h", &h);
    widget.SetRect(x, 600 - y, w, h);
    widget.SetPosition(GamePoint{x, y});
}

// A widget that records its drawing and the messages it gets; its element may give a position, a size
// and flags, so GUI files can describe it.
class ProbeWidget : public Widget {
public:
    explicit ProbeWidget(const std::string& name) : Widget(name) {}
    ProbeWidget(const std::string& name, const TiXmlElement& element) : Widget(name)
    {
        PlaceFromElement(*this, element);
        const char* flag = element.Attribute("static");
        _static = flag && std::string(flag) == "1";
        Calls().push_back(name + ":Created");
    }

    void Draw() override
    {
        ++draws;
        Calls().push_back(_name + ":Draw");
        if (clipInDraw)
            SetClipRect(1, 2, 3, 4);
    }
    void AcceptMessage(const Message& message) override
    {
        Calls().push_back(_name + ":" + message.getPublisher() + "=" + std::to_string(message.getIntegerParam()));
        if (onMessage)
            onMessage(message);
    }
    bool MouseDown(const GamePoint& point) override
    {
        Calls().push_back(_name + ":MouseDown");
        if (onMouseDown)
            onMouseDown();
        return Widget::MouseDown(point);
    }
    void MouseMove(const GamePoint& point) override
    {
        lastMove = point;
        ++moves;
        Widget::MouseMove(point);
    }
    void Update(float seconds) override
    {
        Calls().push_back(_name + ":Update");
        if (onUpdate)
            onUpdate(seconds);
    }

    int draws = 0;
    int moves = 0;
    bool clipInDraw = false;
    GamePoint lastMove{-1, -1};
    std::function<void(const Message&)> onMessage;
    std::function<void()> onMouseDown;
    std::function<void(float)> onUpdate;

    using Widget::_pressed;
    using Widget::_static;
    using Widget::_freeze;
    using Widget::_size;
    using Widget::_relativePosition;
};

// Posts "press" when a press that started on it ends on it, as the game's buttons do; draws its
// rectangle in the current colour.
class DemoButton : public ProbeWidget {
public:
    DemoButton(const std::string& name, const TiXmlElement& element) : ProbeWidget(name, element) { _freeze = true; }
    void MouseUp(const GamePoint& point) override
    {
        const bool clicked = _pressed && HitTest(point);
        Widget::MouseUp(point);
        if (clicked)
            g_MessageQueue.Post(Message(_name, "press"));
    }
    void Draw() override
    {
        ProbeWidget::Draw();
        Render::RenderDevice& device = Render::g_RenderDevice;
        if (device._device)
            device._device->SetTexture(0, nullptr);
        device.DrawQuad(_position.x, _position.y, _size.x, _size.y);
    }
};

// A layer handler that records the messages it receives.
class RecordingHandler : public MessageFunc {
public:
    explicit RecordingHandler(std::string function) : function(std::move(function)) {}
    void Call(const Message& message) override
    {
        Calls().push_back(function + "<-" + message.getPublisher() + "/" + message.getData());
        if (onCall)
            onCall(message);
    }
    std::string function;
    std::function<void(const Message&)> onCall;
};

class RecordingHost : public Core::GuiHost {
public:
    GamePoint GetMousePoint() override { return mouse; }
    bool IsApplicationInactive() override { return inactive; }
    void ShowCursorPressed() override { ++cursorPressed; }
    void ShowCursorActive() override { ++cursorActive; }
    bool IsDevMode() override { return devMode; }
    bool NeedFreemiumLogo() override { return freemium; }
    long GetWorkingSetKilobytes() override { return workingSet += 100; }
    RectangleTexture* GetTexture(const std::string& name) override
    {
        Calls().push_back("texture:" + name);
        return nullptr;
    }
    void ReleaseResourceGroup(const std::string& group) override { released.push_back(group); }
    std::vector<std::string> GetLoadedResourceGroups() override { return groups; }
    void RunScriptFile(const std::string& file) override { Calls().push_back("run:" + file); }
    MessageFunc* CreateScriptHandler(const std::string& function) override { return new RecordingHandler(function); }

    GamePoint mouse{0, 0};
    bool inactive = false;
    bool devMode = false;
    bool freemium = false;
    long workingSet = 1000;
    int cursorPressed = 0;
    int cursorActive = 0;
    std::vector<std::string> released;
    std::vector<std::string> groups;
};

// A recording host that serves the pictures a test put into `textures` by name.
class PictureHost : public RecordingHost {
public:
    RectangleTexture* GetTexture(const std::string& name) override
    {
        const auto it = textures.find(name);
        return it == textures.end() ? nullptr : it->second.get();
    }
    std::map<std::string, std::unique_ptr<RectangleTexture>> textures;
};

class RecordingPainter : public Core::GuiPainter {
public:
    void BeginChildClip(const IntRect& r) override
    {
        calls.push_back("clip " + std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.w) + "," +
                        std::to_string(r.h));
    }
    void EndChildClip() override { calls.push_back("unclip"); }
    void BeginEffects(const GamePoint& origin) override { calls.push_back("effects at " + PointText(origin)); }
    void EndEffects() override { calls.push_back("effects end"); }
    void DrawPausePicture(const std::string& text) override { calls.push_back("pause " + text); }
    void DrawDebugOverlay(const Core::DebugOverlayInfo& info) override
    {
        std::string text = "debug";
        for (const auto& layer : info.layers)
            text += " L:" + layer;
        for (const auto& group : info.resourceGroups)
            text += " G:" + group;
        calls.push_back(text);
    }
    std::vector<std::string> calls;
};

// Resets every global of the framework around a test, installs the recording host and painter, and
// sends the log to a file of its own.
class GuiTest : public ::testing::Test, protected LogFolder {
protected:
    void SetUp() override
    {
        static bool registered = false;
        if (!registered) {
            RegisterWidgetType("Probe", &CreateWidget<ProbeWidget>);
            RegisterWidgetType("DemoButton", &CreateWidget<DemoButton>);
            registered = true;
        }
        OpenLogFolder("guitest");
        Core::SetGuiHost(&host);
        Core::SetGuiPainter(&painter);
        ResetGlobals();
    }
    void TearDown() override
    {
        ResetGlobals();
        Core::SetGuiHost(nullptr);
        Core::SetGuiPainter(nullptr);
        CloseLogFolder();
    }
    static void ResetGlobals()
    {
        // As the game ends a run: the controllers go while what they point at still exists; the effect
        // observer, a global, only leaves the list and drops its effects.
        g_ControllerManager.Release(&g_EffectObserver);
        g_ControllerManager.DeleteAll();
        g_EffectObserver.Clear();
        g_Screen.Clear();
        if (g_Screen.IsDebugShown())
            g_Screen.ShowDebug();
        g_InputWidgets.Clear();
        g_MessageQueue.Clear();
        g_GUIManager.DeleteLayers();
        g_GUIManager.ClearTextResources();
        Calls().clear();
    }

    // Loads GUI-file text and returns the named layer.
    Layer* LoadLayer(const std::string& xml, const std::string& name)
    {
        g_GUIManager.LoadLayers(WriteFile("gui.xml", xml));
        return g_GUIManager.getLayer(name);
    }
    template <class W = ProbeWidget>
    static W* Find(Layer* layer, const std::string& name)
    {
        return dynamic_cast<W*>(layer->getWidget(name));
    }

    RecordingHost host;
    RecordingPainter painter;
};

} // namespace guitest
