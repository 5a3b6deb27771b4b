#pragma once

#include <memory>
#include <string>

class TiXmlDocument;

// The values of "settings.xml" that screens and scripts read from the profile store. They start empty,
// 0 and false; start-up sets the defaults of "settings.xml" right before it reads the file.
struct GameSettings {
    std::string braxMode;
    std::string braxButtonMoreStyle;
    std::string bannerMode;
    std::string language;
    std::string website;
    std::string publisher;
    std::string appName;
    int bannerCount = 0;
    int codepage = 0;
    int numSplashes = 0;
    bool collectors = false;
    bool showTrailer = false;
    bool useExternalScreensaver = false;
    bool useScreensaver = false;
    bool freemiumLogo = false;
};

// The profile store: what start-up and the application need of it so far. Profiles, hi-scores and the
// game tables come with the rest of the store.
class GameInfo {
public:
    GameInfo();
    ~GameInfo();
    GameInfo(const GameInfo&) = delete;
    GameInfo& operator=(const GameInfo&) = delete;

    GameSettings& Settings() { return _settings; }
    const GameSettings& Settings() const { return _settings; }

    // Loads "GameInfo.xml" from the data folder; on failure (or without a data folder) raises the
    // corrupt-profile flag and sets the volumes to 100 and 60.
    void LoadGameState();
    // Writes "GameInfo.xml" into the data folder with "version" set to the running program's value;
    // without a data folder nothing is written.
    void SaveGameState();

    void SetCorruptProfile(const bool& corrupt) { _corruptProfile = corrupt; }
    bool IsCorruptProfile() const { return _corruptProfile; }

    bool getFullscreen() const { return _fullscreen; }
    void setFullscreen(bool fullscreen) { _fullscreen = fullscreen; }
    bool getCustomCursor() const { return _customCursor; }
    void setCustomCursor(bool custom) { _customCursor = custom; }
    int getSoundVolume() const { return _soundVolume; }
    void setSoundVolume(int volume) { _soundVolume = volume; }
    int getMusicVolume() const { return _musicVolume; }
    void setMusicVolume(int volume) { _musicVolume = volume; }

    bool needFreemiumLogo() const { return _settings.freemiumLogo; }
    bool getUseExternalScreensaver() const { return _settings.useExternalScreensaver; }
    bool getUseScreensaver() const { return _settings.useScreensaver; }
    bool getCE() const { return _settings.collectors; }
    bool needShowTrailer() const { return _settings.showTrailer; }
    int getNumOfSplashes() const { return _settings.numSplashes; }
    std::string GetLanguageGame() const { return _settings.language; }

    // The developer flag: the root attribute "devMode" of "GameInfo.xml".
    bool devMode = false;

private:
    std::string FilePath() const;

    GameSettings _settings;
    // The document as loaded, so that a save keeps what this slice of the store does not read yet.
    std::unique_ptr<TiXmlDocument> _document;
    bool _corruptProfile = false;
    bool _fullscreen = false;
    bool _customCursor = false;
    int _soundVolume = 100;
    int _musicVolume = 60;
};

extern GameInfo g_GameInfo;
