// The per-frame paths of the GUI: the mouse move every frame sends through the top layer, a layer's
// update and draw, message dispatch and the controller pass.
#include "gui/ControllerManager.h"
#include "gui/InputWidgets.h"
#include "gui/Layer.h"
#include "gui/MessageFunc.h"
#include "gui/MessageQueue.h"
#include "gui/Widget.h"
#include "gui/WidgetFactory.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <memory>
#include <string>

namespace {

class BenchWidget : public Widget {
public:
    // A missing x or y attribute leaves its value at 0, and y is flipped against 600: y = 300
    // gives a rect at 300, 40 x 20 in size.
    BenchWidget(const std::string& name, const TiXmlElement& element) : Widget(name)
    {
        int x = 0, y = 0;
        element.QueryIntAttribute("x", &x);
        element.QueryIntAttribute("y", &y);
        SetRect(x, 600 - y, 40, 20);
    }
};

// 500 widgets three levels deep: 20 top-level widgets, each with 4 children of 5 children each.
std::unique_ptr<Layer> MakeLayer()
{
    // The static local makes the registration run only once, however many benchmarks build a
    // layer.
    static const bool registered = RegisterWidgetType("BenchWidget", &CreateWidget<BenchWidget>);
    (void)registered;
    std::string xml = "<Layer name=\"bench\"><Controls>";
    int id = 0;
    for (int top = 0; top < 20; ++top) {
        // The 20 top-level widgets sit 40 apart, from x 0 to 760, all at y 300.
        xml += "<BenchWidget name=\"w" + std::to_string(id++) + "\" x=\"" + std::to_string(top * 40) + "\" y=\"300\"><Controls>";
        for (int child = 0; child < 4; ++child) {
            xml += "<BenchWidget name=\"w" + std::to_string(id++) + "\" y=\"" + std::to_string(child * 5) + "\"><Controls>";
            // id goes up after each grandchild, so the names run w0 to w499 with no repeats.
            for (int grand = 0; grand < 5; ++grand, ++id)
                xml += "<BenchWidget name=\"w" + std::to_string(id) + "\" x=\"" + std::to_string(grand) + "\"/>";
            xml += "</Controls></BenchWidget>";
        }
        xml += "</Controls></BenchWidget>";
    }
    xml += "</Controls></Layer>";
    TiXmlDocument document;
    document.Parse(xml.c_str());
    return std::make_unique<Layer>(document.RootElement());
}

void BM_BroadcastMouseMove(benchmark::State& state)
{
    auto layer = MakeLayer();
    // The global input list is cleared first, so only this layer's widgets receive the moves, and
    // cleared again at the end so later benchmarks start empty.
    g_InputWidgets.Clear();
    layer->RegisterInput();
    int x = 0;
    for (auto _ : state)
        InputBroadcastMouseMove(GamePoint{x++ % 800, 300});
    state.counters["widgets"] = static_cast<double>(g_InputWidgets.Size());
    g_InputWidgets.Clear();
}
BENCHMARK(BM_BroadcastMouseMove);

void BM_LayerUpdateDrawAndClearHover(benchmark::State& state)
{
    auto layer = MakeLayer();
    for (auto _ : state) {
        layer->Update(0.016f);
        layer->Draw();
        layer->ClearHover();
    }
}
BENCHMARK(BM_LayerUpdateDrawAndClearHover);

void BM_Dispatch100Messages(benchmark::State& state)
{
    Layer layer("bench");
    layer.SetHandler(std::unique_ptr<MessageFunc>(CreateMessageFunc("ignore")));
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i)
            g_MessageQueue.Post(Message("button", "UnderMouse"));
        layer.DispatchMessages();
    }
}
BENCHMARK(BM_Dispatch100Messages);

void BM_ControllerPass(benchmark::State& state)
{
    class Endless : public IController {
    public:
        // Never finishing, each controller stays in the manager, so every pass updates range(0)
        // controllers.
        bool IsFinished() override { return false; }
    };
    Core::ControllerManager manager;
    for (int i = 0; i < state.range(0); ++i)
        manager.addController(new Endless);
    manager.AcceptNew();
    for (auto _ : state)
        manager.Update(0.016f);
    manager.DeleteAll();
}
BENCHMARK(BM_ControllerPass)->Arg(100)->Arg(1000);

} // namespace

BENCHMARK_MAIN();
