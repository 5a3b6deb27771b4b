// Game data: GUI files, texts, stage backgrounds, artefacts, the profile and its tables, levels, help,
// board states, start-up settings, the key map and link files. Each is loaded by the game's reader and
// then used: layers updated and drawn, boards filled and played, profiles read, changed and saved.
#include "tests/fuzz/FuzzSupport.h"

#include "foundation/XmlParse.h"
#include "foundation/XmlReaders.h"
#include "game/board/BoardState.h"
#include "game/board/DemoScript.h"
#include "game/backgrounds/GameBackgrounds.h"
#include "game/board/GameBoard.h"
#include "game/board/LevelFile.h"
#include "gui/ControllerManager.h"
#include "gui/EffectList.h"
#include "gui/GUIManager.h"
#include "gui/GuiHost.h"
#include "gui/InputWidgets.h"
#include "gui/Layer.h"
#include "gui/MessageQueue.h"
#include "gui/ScreenImpl.h"
#include "profile/Artefact.h"
#include "profile/GameInfo.h"
#include "render/ParticleEffectLibrary.h"
#include "render/RenderDevice.h"
#include "render/ResourceManagerImpl.h"
#include "shell/Application.h"
#include "shell/ApplicationGuiHost.h"
#include "shell/EngineSeams.h"
#include "foundation/OpenUrl.h"
#include "foundation/ShellGlobals.h"
#include "shell/StartupSettings.h"
#include "widgets/TextWithEffects.h"

#include <tinyxml.h>

#include <array>
#include <filesystem>
#include <memory>
#include <sstream>
#include <vector>

namespace {

// What start.lua does before the first screen: the engine's services, the demo's resources, effects
// and texts, and the menu's pictures in video memory.
void UseGameWorld()
{
    static const bool ready = [] {
        Fuzz::UseRecordingDevice();
        static Core::ApplicationGuiHost host;
        Core::Seam::RegisterEngineServices();
        Core::SetGuiHost(&host);
        for (const char* file : {"res/uiSheets.xml", "res/common.xml", "res/backgrounds.xml", "res/logo.xml",
                                 "res/textwidgets.xml"})
            g_ResourceManager.LoadResource(file);
        g_ParticleEffectLibrary.Load("fx/demo.xml");
        g_GUIManager.LoadText("texts/demoTexts.xml");
        g_GUIManager.LoadText("texts/credits.xml");
        g_ResourceManager.UploadResourceGroup("Menu");
        return true;
    }();
    (void)ready;
}

// The names given by an attribute of the root's children, as far as the input parses.
std::vector<std::string> ChildNames(const std::uint8_t* data, std::size_t size, const char* attribute,
                                    size_t most = 8)
{
    std::vector<std::string> names;
    TiXmlDocument document;
    if (!ParseXmlText(document, std::string(reinterpret_cast<const char*>(data), size)) || !document.RootElement())
        return names;
    for (const TiXmlElement* child = document.RootElement()->FirstChildElement(); child && names.size() < most;
         child = child->NextSiblingElement())
        if (const char* name = child->Attribute(attribute))
            names.push_back(name);
    return names;
}

void RunFrames(const std::function<void(float)>& update, const std::function<void()>& draw, int frames)
{
    for (int frame = 0; frame < frames; ++frame) {
        update(0.05f);
        Fuzz::DrawFrame(draw);
    }
}

// One frame of the screen as the main loop runs it: the layers and their controllers updated, the top
// layer's messages handed out, everything drawn.
void ScreenFrame()
{
    constexpr float kStep = 0.05f;
    g_Screen.Update(kStep);
    g_ControllerManager.Update(kStep);
    g_Screen.DispatchMessages();
    Fuzz::DrawFrame([] { g_Screen.Draw(); });
}

} // namespace

// A GUI file, then (after a separator line) a player's input: its layers loaded, each put on the screen in
// turn and played with the input (a fixed tour without any), updated with their controllers and drawn, and
// deleted as the game deletes them at the end.
FUZZ_TARGET(gui)
{
    UseGameWorld();
    const auto [file, input] = Fuzz::SplitInput(data, size);
    const std::string& path = Fuzz::WriteInput("gui/in.xml", file);
    g_GUIManager.LoadLayers(path);
    std::vector<Layer*> layers;
    for (const auto& [name, layer] : g_GUIManager.GetLayers())
        if (layers.size() < 4)
            layers.push_back(layer);
    for (Layer* layer : layers) {
        g_Screen.pushLayer(layer);
        Fuzz::PlayInput(input, ScreenFrame);
    }
    g_Screen.Clear();
    g_InputWidgets.Clear();
    g_GUIManager.DeleteLayers();
    g_ControllerManager.Update(0.0f);
    g_MessageQueue.Clear();
}

// Text resources: strings and texts read, their variables substituted and every line laid out.
FUZZ_TARGET(texts)
{
    UseGameWorld();
    const std::string& path = Fuzz::WriteInput("texts/in.xml", data, size);
    Core::GUIManager manager;
    manager.LoadText(path);
    manager.SetTextVariable("score", 12345);
    for (const std::string& id : ChildNames(data, size, "id", 32)) {
        manager.GetTextResource(id);
        if (TextBlock* text = manager.FindTextResource(id))
            for (int line = 0; line < text->GetLineCount() + 1 && line < 64; ++line)
                text->GetLineText(line);
    }
    manager.ClearTextResources();
}

// A text-effect file: its strings appear one after another with their effects, drawn as the widget does.
FUZZ_TARGET(texteffects)
{
    UseGameWorld();
    const std::string& path = Fuzz::WriteInput("in_effects.xml", data, size);
    const auto effects = EffectList::Create();
    {
        TextWithEffects text;
        text.SetOwner(effects);
        if (text.LoadFile(path)) {
            text.Reset();
            RunFrames([&](float dt) { text.Update(dt * 4); },
                      [&] {
                          text.Draw(100, 200);
                          effects->DrawAll();
                      },
                      30);
            text.Finish();
            text.KillEffects();
        }
    }
}

// "BackgroundsSettings.xml": the stage background widgets whose names the file declares, animated and drawn.
FUZZ_TARGET(backgrounds)
{
    UseGameWorld();
    Fuzz::WriteInput("BackgroundsSettings.xml", data, size);
    std::vector<std::unique_ptr<GameBackgrounds>> widgets;
    for (const std::string& name : ChildNames(data, size, "name", 3))
        widgets.push_back(std::make_unique<GameBackgrounds>("AStageLayer_3" + name, TiXmlElement("Widget")));
    if (widgets.empty())
        widgets.push_back(std::make_unique<GameBackgrounds>("AStageLayer_1", TiXmlElement("Widget")));
    RunFrames(
        [&](float dt) {
            for (auto& widget : widgets)
                widget->Update(dt * 10);
        },
        [&] {
            for (auto& widget : widgets)
                widget->Draw();
        },
        10);
    widgets.clear();
    Fuzz::RestoreDemoFile("BackgroundsSettings.xml");
}

// "Artefact.xml": every artefact's pictures uploaded, drawn whole, piece by piece and assembling.
FUZZ_TARGET(artefacts)
{
    UseGameWorld();
    Fuzz::WriteInput("Artefact.xml", data, size);
    LoadArtefacts();
    const int count = int(g_Artefacts.size());
    for (int i = 0; i < count && i < 4; ++i) {
        UploadArtefactTexture(i);
        UploadArtefactElements(i);
        Artefact& artefact = g_Artefacts[size_t(i)];
        Fuzz::DrawFrame([&] {
            artefact.DrawFull(GamePoint(100, 100));
            for (int piece = -1; piece <= artefact.getElementCount() && piece < 40; ++piece) {
                artefact.getElementPos(piece);
                artefact.DrawElement(piece, GamePoint(5, 5));
                artefact.DrawElementIcon(piece, 300, 300, 0.5f);
                artefact.DrawElementGlow(piece, 300, 300, 0.5f, 200, 1.5f);
            }
            for (float t = 0; t <= 1.0f; t += 0.25f)
                artefact.DrawAssembling(t, GamePoint(400, 300));
        });
        ReleaseArtefactElements(i);
        ReleaseArtefactTexture(i);
    }
    UploadArtefactTexture(count);
    // The artefacts take their textures with them before the next input.
    g_Artefacts.clear();
}

namespace {

// The profile as the menus use it: every player made active in turn, progress asked for and changed,
// the hi-score table written, and the file saved and read back.
void UseProfile(GameInfo& info)
{
    info.getChallengeOpenAfter(*std::make_unique<int>(0), *std::make_unique<int>(0));
    for (int stage = 0; stage < int(info.Stages().size()) && stage < 8; ++stage)
        for (int level = 0; level < 8; ++level)
            info.getLevelContents(stage, level);
    const int players = info.getNumberOfPlayers();
    for (int i = 0; i < players && i < 4; ++i) {
        info.setActivePlayer(info.getPlayerName(i));
        info.getCurrentLevelNumber();
        info.getLevelFileName(false);
        info.getLevelFileName(true);
        info.WriteResultToHiScores();
    }
    for (int i = 0; i < 12; ++i)
        info.getHiScoresLine(i);
    info.AddNewPlayer("Fuzz");
    info.setActivePlayer("Fuzz");
    info.CompleteLevel();
    info.SaveGameState();
    GameInfo again;
    again.LoadGameState();
}

void UseDataFolder()
{
    static const bool set = (g_DataFolder = std::filesystem::current_path().string(), true);
    (void)set;
}

} // namespace

// "GameInfo.xml" in the data folder.
FUZZ_TARGET(gameinfo)
{
    UseDataFolder();
    Fuzz::WriteInput("GameInfo.xml", data, size);
    {
        GameInfo info;
        info.LoadGameState();
        UseProfile(info);
    }
    for (const char* name : {"GameInfo.xml.bad", "GameInfo.xml.bad2", "GameInfo.xml.bad3"})
        Fuzz::Remove(name);
}

// The data tables beside the profile; the first byte picks the table the input replaces.
FUZZ_TARGET(datatables)
{
    static const char* const kTables[] = {"LevelMap.xml",    "Music.xml",    "Level.xml", "GameplayConst.xml",
                                          "challengeOpening_settings.xml", "Achievements.xml", "Idols.xml"};
    constexpr size_t kCount = sizeof kTables / sizeof kTables[0];
    if (size < 1)
        return;
    UseDataFolder();
    const std::string table = kTables[data[0] % kCount];
    Fuzz::WriteInput(table, data + 1, size - 1);
    Fuzz::Remove("GameInfo.xml");
    {
        GameInfo info;
        info.LoadGameState();
        info.LoadLevelContents();
        info.LoadGameplayConst();
        info.LoadChallengeOpening();
        for (int stage = 0; stage < int(info.Stages().size()) && stage < 8; ++stage) {
            info.getStageInfo(stage);
            for (int level = 0; level < 8; ++level)
                info.getLevelInfo(level, stage);
        }
        UseProfile(info);
    }
    Fuzz::Remove("GameInfo.xml");
    Fuzz::RestoreDemoFile(table);
}

namespace {

// A board as a level starts it: filled, searched for moves, reshuffled, saved and loaded back.
void PlayBoard(GameBoard& board, std::uint32_t seed)
{
    if (!board.HasValidSize())
        return;
    board.FillBoard(seed);
    board.FindMoves(false);
    board.CheckStuck(false, 0);
    board.ReshuffleBoard(seed + 1);
    board.HasAnyLine();
    BoardStateValues values;
    if (SaveBoardState("saved.txt", board, values)) {
        GameBoard loaded;
        LoadBoardState("saved.txt", loaded, values, true);
    }
}

} // namespace

// "level.xml": every level the file names read for the normal, hard and challenge game and played.
FUZZ_TARGET(levels)
{
    const std::string& path = Fuzz::WriteInput("level.xml", data, size);
    std::uint32_t seed = 1;
    for (const std::string& name : ChildNames(data, size, "name", 4)) {
        for (int difficulty = 0; difficulty < 3; ++difficulty) {
            LevelContext context;
            context.difficulty = difficulty;
            context.challengePlay = difficulty == 2;
            context.taken = {1, 0, 2, 0, 1};
            context.artefactsBefore = difficulty == 1 ? 3 : -1;
            LevelData level;
            if (LoadLevelFile(path, name, context, level) != LevelLoadResult::Loaded)
                continue;
            GameBoard board;
            ApplyLevel(level, difficulty, board);
            PlayBoard(board, seed++);
        }
    }
}

// A board-state file as the help view and the saved game load it.
FUZZ_TARGET(boardstate)
{
    const std::string& path = Fuzz::WriteInput("state.txt", data, size);
    for (bool helpView : {false, true}) {
        GameBoard board;
        BoardStateValues values;
        if (LoadBoardState(path, board, values, helpView))
            PlayBoard(board, 7);
    }
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    BoardState state;
    std::string error;
    if (ReadBoardState(in, state, error)) {
        std::ostringstream out;
        WriteBoardState(out, state);
    }
}

// "help.xml": each demonstration's board loaded and its actions played to the end.
FUZZ_TARGET(help)
{
    const std::string& path = Fuzz::WriteInput("help.xml", data, size);
    std::vector<std::string> names = ChildNames(data, size, "name", 4);
    names.push_back("help");
    for (const std::string& name : names) {
        DemoEntry entry;
        if (!LoadDemoEntry(path, name, entry))
            continue;
        GameBoard board;
        BoardStateValues values;
        LoadBoardState(entry.state, board, values, true);
        DemoPlayer player;
        player.Start(entry);
        int clicks = 0;
        for (int frame = 0; frame < 400 && !player.IsIdle(); ++frame)
            player.Update(0.05f, [&](int x, int y) {
                int cx = 0, cy = 0;
                clicks += board.CellFromPoint(x, y, cx, cy);
            });
    }
}

// "settings.xml": the start-up settings read and reported.
FUZZ_TARGET(settings)
{
    const std::string& path = Fuzz::WriteInput("settings_in.xml", data, size);
    LogSettingsOutcome(LoadStartupSettings(path));
}

// "KeyMap.xml": the scripts bound to the keys.
FUZZ_TARGET(keymap)
{
    const std::string& path = Fuzz::WriteInput("KeyMap_in.xml", data, size);
    std::array<std::string, 91> scripts;
    Core::LoadKeyScripts(path, scripts);
}

// A ".url" link file: the address the opener would be handed, and whether it may be.
FUZZ_TARGET(url)
{
    const std::string& path = Fuzz::WriteInput("link.url", data, size);
    IsWebAddress(ReadUrlFileAddress(path));
}

namespace {

// Everything start.lua makes before the first screen (every resource file, effect file and text file), and the
// profile with a player: the screens of the game find what they find in the game.
void UseWholeGameWorld()
{
    static const bool ready = [] {
        UseGameWorld();
        UseDataFolder();
        for (const char* file : {"res/field.xml", "res/bonus.xml", "res/map.xml", "res/story.xml",
                                 "res/menuscene.xml", "res/menueffects.xml", "res/widgets.xml"})
            g_ResourceManager.LoadResource(file);
        for (const char* file : {"fx/bonus.xml", "fx/field.xml", "fx/map.xml", "fx/story.xml", "fx/menuscene.xml",
                                 "fx/menueffects.xml"})
            g_ParticleEffectLibrary.Load(file);
        for (const char* file : {"texts/fieldTexts.xml", "texts/mapTexts.xml", "texts/story.xml"})
            g_GUIManager.LoadText(file);
        g_GameInfo.LoadGameState();
        LoadArtefacts();
        g_GameInfo.AddNewPlayer("Fuzz");
        g_GameInfo.setActivePlayer("Fuzz");
        return true;
    }();
    (void)ready;
}

// A settings file a widget reads by its fixed name, and the widget of the demo's GUI files that reads it.
struct SettingsReader {
    const char* file;
    const char* gui;
    const char* widget;
};

const SettingsReader kSettingsReaders[] = {
    {"MapLightPath.xml", "gui/map.xml", "Map"},
    {"levelTexts.xml", "gui/map.xml", "Map"},
    {"LevelMap.xml", "gui/map.xml", "Map"},
    {"challengeOpening_settings.xml", "gui/map.xml", "Map"},
    {"challengeOpening_settings.xml", "gui/map.xml", "z_Bonus"},
    {"level.xml", "gui/map.xml", "ChallengePanel"},
    {"GUI_Settings.xml", "gui/field.xml", "Field"},
    {"GUI_Settings.xml", "gui/bonuslevels.xml", "BonusLevels"},
    {"TextWithEffects.xml", "gui/endlevel.xml", "GameStatistics"},
    {"MenuEffects.xml", "gui/menu.xml", "3_Underwater"},
    {"HiScoresEffects.xml", "gui/menu.xml", "3_Underwater"},
    {"MenuSandglassEffects.xml", "gui/menu.xml", "1_MainMenu"},
    {"../screenbranding/advertisement/brax_resources.xml", "gui/menu.xml", "MainBanner"},
    {"buttons.xml", "gui/gallery.xml", "Note"},
    {"mediaText.xml", "gui/gallery.xml", "Page"},
    {"MoreTamberloGamesWidget_Settings.xml", "gui/story.xml", "Z_Brax"},
    {"../screenbranding/advertisement/brax_links.xml", "gui/story.xml", "Z_Brax"},
    {"HistoryTextEffects.xml", "gui/story.xml", "B_Story"},
    {"EndTextEffects.xml", "gui/story.xml", "B_End"},
    {"help.xml", "gui/help.xml", "Help"},
};

// The widget's layer from its GUI file with that widget alone among its controls (its own children kept),
// printed as a GUI file: loaded, it makes the widget as the game makes it. Empty when the file has no such
// widget.
std::string LayerWithWidget(const SettingsReader& reader, std::string& layerName)
{
    TiXmlDocument document;
    if (!LoadXmlFile(document, reader.gui) || !document.RootElement())
        return {};
    for (TiXmlElement* layer = document.RootElement()->FirstChildElement("Layer"); layer;
         layer = layer->NextSiblingElement("Layer")) {
        TiXmlElement* controls = layer->FirstChildElement("Controls");
        const TiXmlElement* found = nullptr;
        for (const TiXmlElement* w = controls ? controls->FirstChildElement() : nullptr; w && !found;
             w = w->NextSiblingElement())
            if (const char* name = w->Attribute("name"); name && std::string(name) == reader.widget)
                found = w;
        if (!found)
            continue;
        TiXmlElement kept(*found);
        controls->Clear();
        controls->InsertEndChild(kept);
        TiXmlDocument gui;
        TiXmlElement root(document.RootElement()->Value());
        root.InsertEndChild(*layer);
        gui.InsertEndChild(root);
        TiXmlPrinter printer;
        gui.Accept(&printer);
        layerName = layer->Attribute("name") ? layer->Attribute("name") : "";
        return printer.Str();
    }
    return {};
}

} // namespace

// A widget's fixed-name settings file (the first byte picks the file and the widget that reads it): the
// widget made by its layer as the game makes it, put on the screen, played with a tour of input, updated
// and drawn, then deleted; the demo's file comes back for the next input.
FUZZ_TARGET(widget_settings)
{
    constexpr std::size_t kReaders = sizeof kSettingsReaders / sizeof kSettingsReaders[0];
    if (size < 1)
        return;
    UseWholeGameWorld();
    static std::string layers[kReaders], layerNames[kReaders];
    const std::size_t pick = data[0] % kReaders;
    const SettingsReader& reader = kSettingsReaders[pick];
    if (layers[pick].empty())
        layers[pick] = LayerWithWidget(reader, layerNames[pick]);
    Fuzz::WriteInput(reader.file, data + 1, size - 1);
    const std::string& gui = Fuzz::WriteInput("gui/settings_in.xml", layers[pick]);
    g_GUIManager.LoadLayers(gui);
    const auto& loaded = g_GUIManager.GetLayers();
    const auto layer = loaded.find(layerNames[pick]);
    if (layer != loaded.end()) {
        g_Screen.pushLayer(layer->second);
        Fuzz::PlayInput({}, ScreenFrame);
    }
    g_Screen.Clear();
    g_InputWidgets.Clear();
    g_GUIManager.DeleteLayers();
    g_ControllerManager.Update(0.0f);
    g_MessageQueue.Clear();
    Fuzz::RestoreDemoFile(reader.file);
}
