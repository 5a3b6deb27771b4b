#include "ScreensFixture.h"
#include "shell/RegisterGuiTypes.h"

#include "screens/Credits.h"

namespace {

using ScreenLifetimeTest = screenstest::ScreensTest;

// Every small screen widget hands the controller manager a controller that works on it; leaving and
// deleting the layer must take those controllers along before they run again.
TEST_F(ScreenLifetimeTest, DeletedLayerTakesItsControllersAlong)
{
    RegisterGuiTypes();
    g_GUIManager.LoadLayers(WriteFile("gui.xml", R"(<GUI><Layer name="Small"><Controls>
        <Water name="A_Water"/>
        <ParticleTest name="B_Particles"/>
        <Credits name="C_Roll" width="10" height="10" time="5" from="0" to="10"/>
        <TestWidget name="D_Test"/>
        <SplashWait name="E_Wait"/>
      </Controls></Layer></GUI>)"));
    Layer* layer = g_GUIManager.getLayer("Small");
    ASSERT_NE(layer, nullptr);
    for (const char* name : {"A_Water", "B_Particles", "C_Roll", "D_Test", "E_Wait"})
        EXPECT_NE(layer->getWidget(name), nullptr) << name;
    layer->getWidget("E_Wait")->AcceptMessage(Message("View"));
    Run(5, 0.1f);
    EXPECT_EQ(g_ControllerManager.ActiveCount(), 5u);
    EXPECT_NE(g_CreditsController, nullptr);

    g_GUIManager.DeleteLayers();
    Run(10, 1.0f);
    EXPECT_EQ(g_ControllerManager.ActiveCount(), 0u);
    EXPECT_EQ(g_CreditsController, nullptr);
    EXPECT_TRUE(Posted().empty()) << "the splash controller of a deleted page posts nothing";
}

} // namespace
