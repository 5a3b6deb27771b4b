/*
 * Drives the Animation widget through the widget factory, the global resource manager and the
 * global controller manager. A test registers texture sequences by name, builds the widget from
 * GUI-file text and sends it "Play" messages. Play then accepts the player the message queued and
 * updates the manager until no controller is active, recording the frame shown after each update.
 * Other tests check that bad requests are dropped, that a destroyed widget's player goes, the quad
 * Draw emits, and that the demo's resource files load a frame strip and a numbered sequence.
 */
#include "gui/Animation.h"
#include "shell/RegisterGuiTypes.h"

#include "DrawableFixtures.h"
#include "gui/ControllerManager.h"
#include "gui/WidgetFactory.h"
#include "render/ResourceManagerImpl.h"
#include "render/TextureSequence.h"

#include <tinyxml.h>

#include <filesystem>

namespace {

// The widget plays sequences of g_ResourceManager; each test registers its own names there.
class AnimationTest : public DrawableTest {
protected:
    void SetUp() override
    {
        DrawableTest::SetUp();
        // Types are registered after the base setup so the factory can build "Animation" elements.
        RegisterGuiTypes();
    }

    TextureSequence* Register(const std::string& name, int count)
    {
        // Sequences stay registered in the global manager across tests, so a name seen before
        // returns the existing sequence and the first count given for it wins.
        if (TextureSequence* existing = g_ResourceManager._sequences.Get(name))
            return existing;
        auto* sequence = new TextureSequence("anims/", name, "png", count, 0, 1);
        // The sequence is keyed by name and filed with its first frame's path under the "Common"
        // group.
        g_ResourceManager._sequences.Add(name, sequence, sequence->FramePath(0), "Common");
        return sequence;
    }

    std::unique_ptr<Animation> Create(const char* xml)
    {
        TiXmlDocument document;
        document.Parse(xml);
        // The dynamic_cast yields null for an element that does not build an Animation, which is
        // why callers assert on the result.
        return std::unique_ptr<Animation>(dynamic_cast<Animation*>(g_WidgetFactory.Create(*document.RootElement())));
    }

    // Runs the manager until nothing is left or the bound is hit; the frames the widget showed after each run.
    std::vector<RectangleTexture*> Play(Animation& widget, float seconds, int bound)
    {
        std::vector<RectangleTexture*> shown;
        // A Play message only queues the player; accepting it here is what makes ActiveCount
        // nonzero, so without this step the loop would not run at all.
        g_ControllerManager.AcceptIfDirty();
        for (int i = 0; i < bound && g_ControllerManager.ActiveCount() > 0; ++i) {
            g_ControllerManager.Update(seconds);
            shown.push_back(widget.GetFrameTexture());
        }
        return shown;
    }
};

TEST_F(AnimationTest, FactoryMakesAHiddenWidgetAtItsPosition)
{
    std::unique_ptr<Animation> widget = Create(R"(<Animation name="Intro"><position x="100" y="150"/></Animation>)");
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->GetName(), "Intro");
    EXPECT_FALSE(widget->IsVisible());
    EXPECT_TRUE(widget->IsStatic());
    // The y attribute counts from the top of a 600-high screen: 150 becomes 600 - 150 = 450.
    EXPECT_EQ(widget->GetPosition(), GamePoint(100, 450));
    EXPECT_EQ(widget->GetRelativePosition(), GamePoint(100, 450));
    EXPECT_EQ(widget->GetRect().w, 0);
}

TEST_F(AnimationTest, PlayShowsEachFrameForItsTimeThenThePlayerGoes)
{
    TextureSequence* fire = Register("fire", 12);
    std::unique_ptr<Animation> widget = Create(R"(<Animation name="Fire"/>)");
    // The same request with three separators; each run ends with no active controller, so the next
    // one starts from an empty manager.
    for (const char* data : {"fire 0.125", "fire,0.125", "(fire:0.125)"}) {
        widget->AcceptMessage(Message("Play", data));
        EXPECT_TRUE(widget->IsVisible());
        g_ControllerManager.AcceptIfDirty();
        EXPECT_EQ(widget->GetFrameTexture(), fire->GetFrame(0)) << "frame 0 shows at once";
        const std::vector<RectangleTexture*> shown = Play(*widget, 0.125f, 40);
        // Twelve frames of 0.125 s, the last shown once more while finishing, then the update that retires it.
        ASSERT_EQ(shown.size(), 14u) << data;
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(shown[size_t(i)], fire->GetFrame(i)) << data << " update " << i;
        EXPECT_EQ(shown[12], fire->GetFrame(11));
        EXPECT_EQ(widget->GetFrameTexture(), fire->GetFrame(11)) << "the last frame stays";
    }
}

TEST_F(AnimationTest, RequestsThatCannotBePlayedAreDropped)
{
    Register("empty", 0);
    Register("smoke", 3);
    std::unique_ptr<Animation> widget = Create(R"(<Animation name="Smoke"/>)");
    const struct {
        const char* name;
        const char* data;
        const char* logged;
    } cases[] = {
        {"Play", "nothing 0.1", "no texture sequence \"nothing\""},
        {"Play", "smoke", "needs a sequence and seconds"},
        {"Play", "", "needs a sequence and seconds"},
        {"Play", "smoke 0", "seconds per frame cannot be played"},
        {"Play", "smoke -1", "seconds per frame cannot be played"},
        {"Play", "smoke soon", "seconds per frame cannot be played"},
        {"Play", "empty 0.1", "no texture sequence \"empty\""},
        {"play", "smoke 0.1", nullptr},
    };
    for (const auto& c : cases) {
        widget->AcceptMessage(Message(c.name, c.data));
        // A dropped request queues no player, so the manager never turns dirty; a zero-frame
        // sequence is reported like a missing one, and a lowercase "play" is ignored without a log
        // line.
        EXPECT_FALSE(g_ControllerManager.IsDirty()) << c.name << " " << c.data;
        if (c.logged) {
            EXPECT_TRUE(LogHas(c.logged)) << c.data;
        }
    }
    // Since no request got through, the widget never had a frame.
    EXPECT_EQ(widget->GetFrameTexture(), nullptr);
}

TEST_F(AnimationTest, DestroyedWidgetTakesItsPlayerWith)
{
    Register("ember", 4);
    std::unique_ptr<Animation> widget = Create(R"(<Animation name="Ember"/>)");
    widget->AcceptMessage(Message("Play", "ember 0.5"));
    g_ControllerManager.AcceptIfDirty();
    ASSERT_EQ(g_ControllerManager.ActiveCount(), 1u);
    widget.reset();
    // Four frames of 0.5 s would keep the player for six updates, going by the Play test's count
    // of frames plus two; two updates already leave none once the widget has gone.
    g_ControllerManager.Update(0.5f);
    g_ControllerManager.Update(0.5f);
    EXPECT_EQ(g_ControllerManager.ActiveCount(), 0u);
}

TEST_F(AnimationTest, DrawShowsTheFrameAtItsOwnSize)
{
    WritePng("anims/glow00.png", 32, 16);
    WritePng("anims/glow01.png", 32, 16);
    TextureSequence* glow = Register("glow", 2);
    glow->Load();
    std::unique_ptr<Animation> widget = Create(R"(<Animation name="Glow"><position x="100" y="100"/></Animation>)");
    widget->Draw();
    EXPECT_TRUE(_recording->draws.empty()) << "hidden before the first Play";
    widget->AcceptMessage(Message("Play", "glow 1"));
    g_ControllerManager.AcceptIfDirty();
    widget->Draw();
    ASSERT_EQ(_recording->draws.size(), 1u);
    const RecordedQuad q = QuadOf(_recording->draws[0]);
    // Position y 100 becomes 600 - 100 = 500, and the quad spans the 32 by 16 picture: x from 100
    // to 132, y from 500 to 516.
    ExpectExtent(q, 100.0f, 132.0f, 500.0f, 516.0f);
    EXPECT_EQ(_recording->draws[0].texture, glow->GetFrame(0)->GetD3DTexture());
    // Runs the player to its end before the sequence's textures are released.
    Play(*widget, 1.0f, 10);
    glow->Release();
}

// The demo's description file declares a frame strip and a numbered sequence over the generator's pictures.
TEST_F(AnimationTest, DemoStripAndSequenceLoad)
{
    if (!std::filesystem::exists(std::string(ORV_DEMO_GAME) + "/textures/anims/sparkle11.png"))
        GTEST_SKIP() << "the demo generator has not run";
    std::filesystem::current_path(ORV_DEMO_GAME);
    Core::ResourceManagerImpl manager;
    manager.LoadResource(std::string(ORV_DEMO_RES) + "/uiSheets.xml");
    manager.LoadResource(std::string(ORV_DEMO_RES) + "/common.xml");
    Render::g_RenderDevice._fonts.clear();
    // Any error line fails the test, and the failure message carries the whole log.
    EXPECT_EQ(0, LogCount("ERROR")) << LogText();

    const FrameAnimation* chip = manager._animations.Get("ChipAnim1");
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->_frameCount, 16);
    // Sixteen frames, numbered 0 to 15.
    EXPECT_EQ(chip->_lastFrame, 15);
    EXPECT_FLOAT_EQ(chip->_frameU, 0.25f);
    const TextureSequence* sparkle = manager._sequences.Get("Sparkle");
    ASSERT_NE(sparkle, nullptr);
    ASSERT_EQ(sparkle->GetCount(), 12);
    for (int i = 0; i < 12; ++i) {
        // Each of the twelve frames loaded its own texture, 64 pixels wide.
        EXPECT_NE(sparkle->GetFrame(i)->GetD3DTexture(), nullptr) << i;
        EXPECT_EQ(sparkle->GetFrame(i)->GetWidth(), 64) << i;
    }
    // Frees the textures this local manager loaded.
    manager.ReleaseAllTextures();
}

} // namespace
