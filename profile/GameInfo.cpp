#include "profile/GameInfo.h"

#include "foundation/XmlReaders.h"
#include "platform/system/Folders.h"
#include "shell/ShellGlobals.h"
#include "shell/XmlDocumentFile.h"

#include <tinyxml.h>

GameInfo g_GameInfo;

namespace {

TiXmlElement* ChildElement(TiXmlElement& parent, const char* name)
{
    if (TiXmlElement* child = parent.FirstChildElement(name))
        return child;
    return parent.InsertEndChild(TiXmlElement(name))->ToElement();
}

} // namespace

GameInfo::GameInfo() = default;
GameInfo::~GameInfo() = default;

std::string GameInfo::FilePath() const
{
    // No data folder means no file: "/GameInfo.xml" would be the file-system root.
    return g_DataFolder.empty() ? std::string() : WideConcat(g_DataFolder, "/GameInfo.xml");
}

void GameInfo::LoadGameState()
{
    auto document = std::make_unique<TiXmlDocument>();
    TiXmlElement* root = nullptr;
    const std::string path = FilePath();
    if (!path.empty() && LoadXmlDocument(*document, path))
        root = document->RootElement();
    if (!root) {
        _document.reset();
        _corruptProfile = true;
        _soundVolume = 100;
        _musicVolume = 60;
        return;
    }
    ReadXmlBool(root, "devMode", &devMode);
    if (const TiXmlElement* options = root->FirstChildElement("Options")) {
        ReadXmlBool(options, "fullscreen", &_fullscreen);
        ReadXmlBool(options, "customCursor", &_customCursor);
        ReadXmlInt(options, "music", &_musicVolume);
        ReadXmlInt(options, "sound", &_soundVolume);
    }
    _document = std::move(document);
}

void GameInfo::SaveGameState()
{
    const std::string path = FilePath();
    if (path.empty())
        return;
    if (!_document) {
        // An unreadable file is kept aside before a fresh one replaces it.
        if (System::IsRegularFile(path))
            System::RenameFile(path, path + ".bad");
        _document = std::make_unique<TiXmlDocument>();
        _document->InsertEndChild(TiXmlElement("GameInfo"));
    }
    TiXmlElement& root = *_document->RootElement();
    root.SetAttribute("version", g_GameInfoVersion);
    root.SetAttribute("devMode", devMode ? 1 : 0);
    ChildElement(root, "Profiles");
    ChildElement(root, "ActivePlayer");
    TiXmlElement* options = ChildElement(root, "Options");
    options->SetAttribute("fullscreen", _fullscreen ? "true" : "false");
    options->SetAttribute("sound", _soundVolume);
    options->SetAttribute("music", _musicVolume);
    options->SetAttribute("customCursor", _customCursor ? 1 : 0);
    ChildElement(root, "HiScores");
    SaveXmlDocument(*_document, path);
}
