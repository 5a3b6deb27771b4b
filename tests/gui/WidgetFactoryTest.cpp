/*
 * Checks how GUI element tags become objects: the widget and controller factories that
 * RegisterGuiTypes fills, what LoadLayer builds for each tag, which elements it skips, and how
 * repeated or null registrations are refused. Each widget check loads a layer with the tested
 * element followed by a named Probe. That way a skipped element can be told apart from a load that
 * stopped early. Results are read back through the layer's widgets, the demangled class name and
 * counted log lines.
 */
#include "GuiTestSupport.h"
#include "shell/RegisterGuiTypes.h"

#include "gui/IController.h"

#include <cxxabi.h>
#include <cstdlib>
#include <set>
#include <typeinfo>

namespace guitest {
namespace {

class WidgetFactoryTest : public GuiTest {};

// Tags whose classes are not built yet: a GUI file's element of one is skipped with an error line. A tag
// leaves this list when its folder registers it.
const std::set<std::string> kNotBuiltYet = {
};

// Demangles the widget's dynamic type so it can be compared with the class name a tag entry lists.
// When demangling fails, the raw typeid name is used instead, and std::free on a null result does
// nothing.
std::string ClassName(const Widget& widget)
{
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(widget).name(), nullptr, nullptr, &status);
    std::string result = status == 0 && name != nullptr ? name : typeid(widget).name();
    std::free(name);
    return result;
}

TEST_F(WidgetFactoryTest, EveryTagMakesItsClassOrIsSkippedWithAnErrorLine)
{
    RegisterGuiTypes();
    const auto& tags = GuiWidgetTags();
    // Every tag must appear once; a duplicate would make the distinct set smaller than the list.
    EXPECT_EQ(tags.size(), 54u);
    std::set<std::string> distinct;
    for (const GuiWidgetTag& entry : tags)
        distinct.insert(entry.tag);
    EXPECT_EQ(distinct.size(), tags.size());
    for (const std::string& tag : kNotBuiltYet)
        EXPECT_EQ(distinct.count(tag), 1u) << tag;

    for (const GuiWidgetTag& entry : tags) {
        // Reopening the log with true starts it empty, so LogCount sees only the lines from this
        // tag's load.
        g_Log.Open(logPath, true);
        const std::string tag = entry.tag;
        const bool built = kNotBuiltYet.count(tag) == 0;
        EXPECT_EQ(g_WidgetFactory.IsRegistered(tag), built) << tag;
        // The trailing "rest" Probe shows that loading carries on past the tested element, whether
        // or not that element was built.
        Layer* layer = LoadLayer("<GUI><Layer name=\"" + tag + "\"><Controls><" + tag + " name=\"w\"/>"
                                 "<Probe name=\"rest\"/></Controls></Layer></GUI>", tag);
        ASSERT_NE(layer, nullptr) << tag;
        EXPECT_NE(layer->getWidget("rest"), nullptr) << tag;
        Widget* widget = layer->getWidget("w");
        if (built) {
            ASSERT_NE(widget, nullptr) << tag;
            EXPECT_EQ(ClassName(*widget), entry.className) << tag;
            EXPECT_EQ(LogCount("Unknown widget tag"), 0) << tag;
        } else {
            EXPECT_EQ(widget, nullptr) << tag;
            EXPECT_EQ(LogCount("Unknown widget tag \"" + tag + "\""), 1) << tag;
        }
    }
}

TEST_F(WidgetFactoryTest, EveryControllerTypeIsRegistered)
{
    RegisterGuiTypes();
    for (const char* type : {"Fader", "CrossFade", "WidgetMover"})
        EXPECT_TRUE(g_ControlFactory.IsRegistered(type)) << type;
}

TEST_F(WidgetFactoryTest, ElementsWithoutANameOrAnUnwantedLogoMakeNothing)
{
    struct Case {
        const char* element;
        bool freemium;
        bool made;
    };
    // An element without a name makes no widget, and neither do its named children. A widget named
    // FreemiumLogo is made only when host.freemium is set. That name match is case-sensitive, so
    // the lower-case name is kept.
    const Case cases[] = {
        {R"(<Probe x="1"><Controls><Probe name="inner"/></Controls></Probe>)", false, false},
        {R"(<Probe name="FreemiumLogo"/>)", false, false},
        {R"(<Probe name="FreemiumLogo"/>)", true, true},
        {R"(<Probe name="freemiumlogo"/>)", false, true},
    };
    for (const Case& c : cases) {
        g_GUIManager.DeleteLayers();
        host.freemium = c.freemium;
        Layer* layer = LoadLayer(std::string("<GUI><Layer name=\"L\"><Controls>") + c.element + "</Controls></Layer></GUI>", "L");
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->GetWidgets().size(), c.made ? 1u : 0u) << c.element;
    }
    EXPECT_EQ(LogText().find("ERROR"), std::string::npos);
}

TEST_F(WidgetFactoryTest, TagsAreCaseSensitiveAndTheFirstCreatorStays)
{
    // Registration refuses a tag that already has a creator, and it refuses a null creator; both
    // calls return false.
    EXPECT_FALSE(RegisterWidgetType("Probe", &CreateWidgetFromName<ProbeWidget>));
    EXPECT_FALSE(RegisterWidgetType("Other", nullptr));
    Layer* layer = LoadLayer(R"(<GUI><Layer name="L"><Controls>
        <probe name="lower"/><Probe name="kept" x="3"/></Controls></Layer></GUI>)",
                             "L");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getWidget("lower"), nullptr);
    EXPECT_EQ(LogCount("Unknown widget tag \"probe\""), 1);
    // Still the element-reading creator.
    EXPECT_EQ(layer->getWidget("kept")->GetPosition().x, 3);
}

TEST_F(WidgetFactoryTest, NameOnlyCreatorIgnoresTheOtherAttributes)
{
    RegisterWidgetType("NameOnly", &CreateWidgetFromName<ProbeWidget>);
    Layer* layer = LoadLayer(R"(<GUI><Layer name="L"><Controls>
        <NameOnly name="plain"/><NameOnly name="rich" x="5" y="5" w="9" h="9" static="1"/>
      </Controls></Layer></GUI>)",
                             "L");
    ASSERT_NE(layer, nullptr);
    const Widget* plain = layer->getWidget("plain");
    const Widget* rich = layer->getWidget("rich");
    ASSERT_TRUE(plain && rich);
    // A name-only creator reads no position, size or static flag, so the widget with extra
    // attributes matches the plain one.
    EXPECT_EQ(rich->GetRect(), plain->GetRect());
    EXPECT_EQ(rich->IsStatic(), plain->IsStatic());
}

class Recorder : public IController {
public:
    // getInt throws boost::bad_get when the key is missing; the empty-set check below relies on
    // that.
    explicit Recorder(VariableSet& variables) : IController("recorder"), value(variables.getInt("Value")) {}
    int value;
};

IController* CreateRecorder(VariableSet& variables)
{
    return new Recorder(variables);
}

TEST_F(WidgetFactoryTest, ControllerFactoryBuildsFromAVariableSet)
{
    RegisterControllerType("Recorder", &CreateRecorder);
    // Registering the same controller name a second time returns false.
    EXPECT_FALSE(RegisterControllerType("Recorder", &CreateRecorder));
    VariableSet variables;
    variables.setInt("Value", 42);
    // A name one letter off yields a null result and, as the last check shows, no error line.
    EXPECT_EQ(g_ControlFactory.Create("Recordex", variables), nullptr);
    std::unique_ptr<IController> made(g_ControlFactory.Create("Recorder", variables));
    auto* recorder = dynamic_cast<Recorder*>(made.get());
    ASSERT_NE(recorder, nullptr);
    EXPECT_EQ(recorder->value, 42);
    // A missing required key leaves the constructor: no controller.
    VariableSet empty;
    EXPECT_THROW(g_ControlFactory.Create("Recorder", empty), boost::bad_get);
    EXPECT_EQ(LogText().find("ERROR"), std::string::npos);
}

TEST_F(WidgetFactoryTest, HandlerElementGivesAHandlerThatIgnoresMessages)
{
    // Whatever text it is given, CreateMessageFunc returns the plain MessageFunc base. The test
    // only checks that Call returns and that the dynamic type is that base.
    std::unique_ptr<MessageFunc> handler(CreateMessageFunc("anything at all"));
    ASSERT_NE(handler, nullptr);
    handler->Call(Message("x"));
    EXPECT_EQ(typeid(*handler), typeid(MessageFunc));
}

} // namespace
} // namespace guitest
