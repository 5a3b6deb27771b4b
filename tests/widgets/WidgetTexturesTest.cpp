// Who frees a widget's textures: a texture made for the widget (a file path) goes with it, a shared one of
// the resource manager stays.

#include "ButtonFixture.h"

namespace {

// Serves "#" ids from the fixture's shared textures and makes a new texture for any other name, as the
// resource manager does; "missing.png" gives the empty picture an unknown file gives.
class MakingHost : public buttontest::TextureHost {
public:
    // Ids starting with "#" come from the copied shared list, while any other name makes a new
    // texture. Every call for a non-"#" name therefore adds a live texture.
    RectangleTexture* GetTexture(const std::string& name) override
    {
        if (!name.empty() && name[0] == '#')
            return TextureHost::GetTexture(name);
        // An unknown file yields an empty texture rather than null, and the caller owns it like
        // any other made texture.
        if (name == "missing.png")
            return new RectangleTexture();
        auto* texture = new RectangleTexture(16, 8, uint8_t(255));
        texture->Upload(true);
        return texture;
    }
    // Ownership follows only the first character. An empty name also counts as caller-owned.
    bool CallerOwnsTexture(const std::string& name) override { return name.empty() || name[0] != '#'; }
};

class WidgetTexturesTest : public buttontest::ButtonTest {
protected:
    void SetUp() override
    {
        ButtonTest::SetUp();
        // The shared list is copied at setup, so a test that adds a shared texture later must copy
        // it again.
        making.textures = textureHost.textures;
        Core::SetGuiHost(&making);
    }
    MakingHost making;
};

TEST_F(WidgetTexturesTest, DeletingALayerFreesTheTexturesMadeForItsWidgetsOnly)
{
    RectangleTexture* shared = AddTexture("#Shared", 16, 8);
    // The copy is refreshed because "#Shared" was added after SetUp.
    making.textures = textureHost.textures;
    const int before = RectangleTexture::LiveCount();
    Layer* layer = LoadLayer(R"(<GUI><Layer name="L"><Controls>
        <GameButton name="B"><state normal="b.png" active="#Shared" pressed="b3.png" deactive="b4.png"/></GameButton>
        <CheckBox name="C"><state normal="c.png" active="c2.png"/></CheckBox>
        <Panel name="P"><texture name="p.png"/></Panel>
        <Panel name="Unknown"><texture name="missing.png"/></Panel>
        <Slider name="S"><state inactive="s1.png" active="s2.png" manipulator_n="s3.png" substrate="#Shared"/></Slider>
        </Controls></Layer></GUI>)",
                             "L");
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->getWidget("Unknown"), nullptr);
    EXPECT_EQ(LogCount("no texture \"missing.png\""), 1);
    // Nine file names are made here: three for the button, two for the checkbox, one for the panel
    // and three for the slider. Both "#Shared" uses are borrowed, and the empty picture for
    // "missing.png" is already gone.
    EXPECT_EQ(RectangleTexture::LiveCount(), before + 9) << "the empty picture of the unknown name is freed at once";

    // Deleting the layers frees exactly the nine made textures, and the shared one keeps its
    // device texture.
    g_GUIManager.DeleteLayers();
    EXPECT_EQ(RectangleTexture::LiveCount(), before);
    EXPECT_NE(shared->GetD3DTexture(), nullptr) << "the shared texture stays with its owner";
}

TEST_F(WidgetTexturesTest, AHolderFreesOnlyWhatWasMadeForIt)
{
    const int before = RectangleTexture::LiveCount();
    {
        GUI::WidgetTexture made = GUI::GetWidgetTexture("W", "made.png");
        // A move takes the ownership with it and leaves the source holder empty.
        GUI::WidgetTexture moved = std::move(made);
        EXPECT_EQ(made.get(), nullptr);
        EXPECT_TRUE(moved.IsOwned());
        moved = GUI::GetWidgetTexture("W", "other.png");
        // Assigning a new texture frees the one it replaces, so only "other.png" is live here.
        EXPECT_EQ(RectangleTexture::LiveCount(), before + 1) << "the replaced texture is freed";
        moved = GUI::GetWidgetTexture("W", "missing.png");
        // An unknown file leaves the holder empty, and the empty picture made for it is freed too,
        // so the count is back to the start.
        EXPECT_EQ(moved.get(), nullptr);
        EXPECT_EQ(RectangleTexture::LiveCount(), before);
    }
    RectangleTexture* shared = AddTexture("#Shared", 16, 8);
    making.textures = textureHost.textures;
    {
        GUI::WidgetTexture held = GUI::GetWidgetTexture("W", "#Shared");
        EXPECT_EQ(held.get(), shared);
        // A holder of a shared texture does not own it, so leaving the scope must not free it.
        EXPECT_FALSE(held.IsOwned());
    }
    EXPECT_NE(shared->GetD3DTexture(), nullptr);
}

// Holders that keep plain pointers take shared textures only: a file name would make one nobody frees.
TEST_F(WidgetTexturesTest, PlainPointerHoldersTakeSharedTexturesOnly)
{
    RectangleTexture* shared = AddTexture("#Shared", 16, 8);
    making.textures = textureHost.textures;
    const int before = RectangleTexture::LiveCount();
    struct Case {
        const char* id;
        bool given;
        const char* logged;
    };
    const Case cases[] = {
        {"#Shared", true, nullptr},
        {"", false, nullptr},
        {"made.png", false, "\"made.png\" names no shared texture"},
        {"#Unknown", false, "no texture \"#Unknown\""},
    };
    for (const Case& c : cases) {
        // Each call may hand back only a registered "#" texture. A file name is refused with a log
        // line and makes no texture, an unknown "#" id is logged, and an empty id simply gives
        // null.
        RectangleTexture* texture = GUI::GetSharedWidgetTexture("W", c.id);
        EXPECT_EQ(texture, c.given ? shared : nullptr) << c.id;
        if (c.logged) {
            EXPECT_EQ(LogCount(c.logged), 1) << c.id;
        }
    }
    // No call leaves a texture behind, not even for the refused file name.
    EXPECT_EQ(RectangleTexture::LiveCount(), before) << "nothing made, nothing left behind";
}

} // namespace
