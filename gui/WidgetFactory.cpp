/*
 * Keeps the tag-to-creator table that turns GUI-file elements into widgets, plus global helpers
 * that register widget and controller creators. An unknown tag is logged and skipped. A widget
 * name gate drops elements without a name, and drops one reserved logo name unless the host wants
 * it. A fixed list of every tag and the class it makes closes the file.
 */
#include "gui/WidgetFactory.h"

#include "foundation/XmlReaders.h"
#include "gui/GuiHost.h"
#include "gui/IController.h"
#include "gui/Widget.h"
#include "log/HtmlLog.h"

bool WidgetFactory::Register(const std::string& typeName, WidgetCreator creator)
{
    // A null creator is refused. emplace keeps the first creator of a name, so a second
    // registration returns false and changes nothing.
    return creator && _creators.emplace(typeName, creator).second;
}

Widget* WidgetFactory::Create(const TiXmlElement& element) const
{
    const std::string& tag = element.ValueStr();
    const auto it = _creators.find(tag);
    if (it == _creators.end()) {
        LogError("Unknown widget tag \"" + tag + "\" in a GUI file; the element is skipped");
        return nullptr;
    }
    // The creator itself may still return null, for example when the element has no name.
    return it->second(element);
}

bool RegisterWidgetType(const std::string& typeName, WidgetCreator creator)
{
    return g_WidgetFactory.Register(typeName, creator);
}

bool RegisterControllerType(const std::string& typeName, ControllerCreator creator)
{
    // The null check is done here because the controller factory's own Register accepts null.
    return creator && g_ControlFactory.Register(typeName, creator);
}

bool ReadWidgetName(const TiXmlElement& element, std::string& name)
{
    if (!ReadXmlString(&element, "name", &name))
        return false;
    // A missing name means no widget. The reserved logo name is kept only when the host asks for
    // it.
    return name != "FreemiumLogo" || Core::GetGuiHost().NeedFreemiumLogo();
}

const std::vector<GuiWidgetTag>& GuiWidgetTags()
{
    // Built once, on the first call, as a function-local static. Tag and class name differ for
    // many entries, and two spellings share one class.
    static const std::vector<GuiWidgetTag> tags = {
        {"Animation", "Animation"},
        {"SolidRect", "SolidRect"},
        {"GameButton", "GUI::GameButton"},
        {"EditBox", "GUI::EditBox"},
        {"ListBox", "GUI::TextList"},
        {"CheckBox", "GUI::CheckButton"},
        {"Panel", "GUI::Panel"},
        {"EffectsWidget", "GUI::EffectsWidget"},
        {"DynamicPanel", "GUI::DynamicPanel"},
        {"BonusLevels", "GUI::BonusLevels"},
        {"Slider", "GUI::Slider"},
        {"ScrollList", "GUI::ScrollList"},
        {"Text", "GUI::StaticText"},
        {"GameField", "GameField"},
        {"Map", "Map::Map"},
        {"Help", "Help::Help"},
        {"TestWidget", "TestWidget"},
        {"GameStatistics", "GameStatistics"},
        {"MenuEffect", "MainMenuEffect"},
        {"Water", "Water"},
        {"History", "History"},
        {"MyHistory", "MyHistory"},
        {"LastMultScene", "LastMultScene"},
        {"ProfileButton", "ProfileButton"},
        {"Credits", "Credits"},
        {"SSView", "ScreenSaverView"},
        {"CompleteScreen", "CompleteScreen"},
        {"SaverTooltip", "SaverTooltip"},
        {"SplashWait", "SplashWait"},
        {"Movie", "Movie"},
        {"Brax", "Brax"},
        {"Banner", "Banner"},
        {"GameBackgrounds", "GameBackgrounds"},
        {"ParticleTest", "ParticleTest"},
        {"MainMenu", "MainMenu::MainMenu"},
        {"Logo", "MainMenu::Logo"},
        {"Extras", "Extras"},
        {"StonesOverlay", "MainMenu::MainMenuStoneOverlay"},
        {"ArtifactScreen", "MainMenu::ArtifactScreen"},
        {"ArtButton", "Map::ArtButton"},
        {"BonusButton", "Map::BonusButton"},
        {"NewAchievementButton", "Map::NewAchBtn"},
        {"BlinkButton", "BlinkButton"},
        {"RetButton", "RetButton"},
        {"ArtTooltip", "Map::ArtTooltip"},
        {"MessageWindow", "MessageWindow"},
        {"ChallengeTutArrow", "ChallengeTutArrow"},
        {"PickModeDynamicPanel", "GUI::PickModeDynamicPanel"},
        {"GamefieldBorder", "GamefieldBorder"},
        {"VariableText", "GUI::VariableText"},
        {"LittleBonusDrawer", "LittleBonusDrawer"},
        {"MenuBraxButton", "MenuBraxButton"},
        // The same class under the spelling some GUI files use.
        {"MenuBRAXButton", "MenuBraxButton"},
        {"CeRibbon", "CeRibbon"},
    };
    // Callers get a reference to the same list each time; its order is the table's order.
    return tags;
}
