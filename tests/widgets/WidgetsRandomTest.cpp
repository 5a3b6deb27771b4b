// GUI files of every widget of this folder with odd attribute values, then random input, messages,
// frames and removals: nothing may crash or read outside a buffer (run it under the sanitizers).
#include "ButtonFixture.h"

#include "gui/ControllerManager.h"
#include "gui/InputWidgets.h"
#include "gui/Layer.h"
#include "gui/ScreenImpl.h"
#include "widgets/BlinkButton.h"
#include "widgets/ToolTips.h"

#include <random>
#include <set>

namespace {

using buttontest::ButtonTest;

// These tags are picked at random for each widget of the generated layer.
const char* const kTags[] = {"GameButton", "CheckBox",    "Panel",         "SolidRect",     "EditBox",
                             "Slider",     "BlinkButton", "MenuBraxButton", "DynamicPanel", "MessageWindow",
                             "EffectsWidget", "Text",     "VariableText",  "ListBox"};

// The values mix the int limits, a huge float, "nan", an empty string, non-numbers, raw bytes,
// lists and colours. They also include shared ids both registered ("#Knob", "#Track") and not.
const char* const kValues[] = {"0",  "-1",   "1",     "90",       "2147483647", "-2147483648", "1e30", "nan",
                               "",   "abc",  "#Knob", "#Missing", "@Missing",   "fixed",       "text", "3.5",
                               "\xD0\xB6\xFF", "1 2 3", "255 0 0", "#Track"};

// Child element names picked at random for each widget, including a nested GameButton.
const char* const kChildren[] = {"position", "font", "state", "rectangle", "orient", "text", "textPosition",
                                 "textScale", "maxWidth", "manipulatorOffset", "texture", "input_mask", "string",
                                 "formatedText", "color", "size", "item", "GameButton", "rectPosition"};

const char* const kAttributes[] = {"x", "y", "width", "height", "name", "normal", "active", "pressed",
                                   "deactive", "inactive", "manipulator_n", "substrate", "scale", "angle",
                                   "pixels", "limit", "text", "id", "up", "down", "left", "right", "back",
                                   "formateWidth", "ignoreSpaces", "align", "font", "r", "g", "b", "a",
                                   "isResizeBack", "startupState", "alphaDeactive", "dsqueeze"};

// The message names sent to random widgets, including lower-case and unknown variants.
const char* const kMessages[] = {"Active", "Visible",  "SetText",  "SetPosX", "ShowToolTip", "SetState",
                                 "Switch", "SetPos",   "CharInput", "Clear",  "ScrollUp",    "ScrollDown",
                                 "UpdateButtons", "Add", "Set",    "Delete",  "SetString",   "setPos",
                                 "Open",   "Close",    "DrawStar", "Text",    "GetState",    "GetPos"};

class WidgetsRandomTest : public ButtonTest {
protected:
    // The fixed font and the "#Track" and "#Knob" textures are added so that the values naming
    // them resolve.
    void SetUp() override
    {
        ButtonTest::SetUp();
        AddFixedFont();
        AddTexture("#Track", 199, 20);
        AddMaskedTexture("#Knob", 16, 24, 4);
    }

    template <class T, std::size_t N>
    const T& Pick(const T (&table)[N])
    {
        // Every pick draws from the one engine, so a given seed always builds the same file and
        // the same run of steps.
        return table[std::uniform_int_distribution<std::size_t>(0, N - 1)(random)];
    }
    int Number(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

    // Distinct names, as XML wants them; "name" is left to the widget's own.
    std::string Attributes(int count, std::set<std::string> used = {})
    {
        std::string text;
        for (int i = 0; i < count; ++i) {
            const std::string attribute = Pick(kAttributes);
            if (used.insert(attribute).second)
                text += " " + attribute + "=\"" + Pick(kValues) + "\"";
        }
        return text;
    }

    std::string GuiFile(int widgets)
    {
        std::string xml = R"(<GUI><Layer name="Random"><Controls>)";
        for (int i = 0; i < widgets; ++i) {
            const std::string tag = Pick(kTags);
            // Widgets are named w0, w1 and so on, so every name in the layer is distinct.
            xml += "<" + tag + " name=\"w" + std::to_string(i) + "\"" + Attributes(Number(0, 3), {"name"}) + ">";
            for (int c = Number(0, 5); c > 0; --c) {
                const std::string child = Pick(kChildren);
                xml += "<" + child + Attributes(Number(0, 4)) + ">";
                if (Number(0, 2) == 0)
                    xml += "<point" + Attributes(2) + "/>";
                xml += "</" + child + ">";
            }
            xml += "</" + tag + ">";
        }
        return xml + "</Controls></Layer></GUI>";
    }

    Message RandomMessage()
    {
        const std::string name = Pick(kMessages);
        // Half the messages carry an int beyond the 16-bit range. The rest carry a string, and one
        // in ten of those is replaced by up to 5000 copies of a single nonzero byte.
        if (Number(0, 1) == 0)
            return Message(name, Number(-70000, 70000));
        std::string data = Pick(kValues);
        if (Number(0, 9) == 0)
            data.assign(std::size_t(Number(0, 5000)), char(Number(1, 255)));
        return Message(name, data);
    }

    // The engine is reseeded per run in the test, from 1 to 200.
    std::mt19937 random;
};

TEST_F(WidgetsRandomTest, OddFilesInputAndMessagesDoNotCrash)
{
    std::size_t made = 0;
    for (unsigned seed = 1; seed <= 200; ++seed) {
        random.seed(seed);
        // The previous seed's layers and screen are cleared before the next file is loaded.
        g_GUIManager.DeleteLayers();
        g_Screen.Clear();
        Layer* layer = LoadLayer(GuiFile(Number(1, 8)), "Random");
        ASSERT_NE(layer, nullptr) << seed;
        g_Screen.pushLayer(layer);
        made += layer->GetWidgets().size();
        for (int step = 0; step < 80; ++step) {
            const GamePoint p{Number(-50, 850), Number(-50, 650)};
            // The widgets are listed again each step because a removal changes the layer's map.
            std::vector<Widget*> widgets;
            for (const auto& entry : layer->GetWidgets())
                widgets.push_back(entry.second);
            // Ten outcomes, with 8 and 9 both taking the default, so one step in five updates and
            // draws.
            switch (Number(0, 9)) {
            case 0: InputBroadcastMouseMove(p); break;
            case 1: InputBroadcastMouseDown(p); break;
            case 2: InputBroadcastMouseUp(p); break;
            case 3: InputBroadcastDoubleClick(p); break;
            case 4: InputBroadcastWheel(Number(-3, 3)); break;
            // The character codes run from -2 up past the largest Unicode code point, 0x10FFFF.
            case 5: InputBroadcastCharInput(Number(-2, 0x120000)); break;
            case 6:
                if (!widgets.empty()) {
                    Widget* widget = widgets[std::size_t(Number(0, int(widgets.size()) - 1))];
                    const Message message = RandomMessage();
                    widget->AcceptMessage(message);
                    // The same random message is also used as a state query.
                    widget->QueryState(message);
                }
                break;
            case 7:
                // Only one in four of these steps removes a widget.
                if (!widgets.empty() && Number(0, 3) == 0)
                    layer->RemoveWidget(widgets[std::size_t(Number(0, int(widgets.size()) - 1))]->GetName());
                break;
            default:
                g_Screen.Update(float(Number(0, 400)) / 1000.0f);
                g_ControllerManager.Update(float(Number(0, 400)) / 1000.0f);
                g_Screen.Draw();
                break;
            }
            // The messages a step queued are dropped before the next step.
            g_MessageQueue.Clear();
        }
        // After the screen, the input widgets and the layers are cleared, two controller updates
        // let controllers tied to deleted widgets run and finish.
        g_Screen.Clear();
        g_InputWidgets.Clear();
        g_GUIManager.DeleteLayers();
        // What the widgets left behind must not point at them any more.
        g_ControllerManager.Update(0.1f);
        g_ControllerManager.Update(0.1f);
        // The global menu button pointer must not survive its widget.
        EXPECT_EQ(GetMenuBraxButton(), nullptr) << seed;
    }
    // ShowToolTip messages can leave tooltip state set, so it is reset after the runs.
    ResetToolTips();
    // Across 200 seeds of one to eight widgets, more than 500 must have been built despite the odd
    // values.
    EXPECT_GT(made, 500u) << "most odd files still make their widgets";
}

} // namespace
