// The profile store "gameInfo" and its hi-score lines.
#include "script/wrap/Wrap.h"

#include "profile/GameInfo.h"

#include <luabind/luabind.hpp>

namespace {

// The store hands out the flag itself; scripts get its value.
bool HintsEnabled(GameInfo& info)
{
    // The flag converts to a plain bool returned by value, so changing the result in Lua leaves
    // the profile untouched; setHintsEnabled is the way to change the stored setting.
    return info.HintsEnabled();
}

// isFileExist is a static member, but a luabind method needs the object as its first argument.
// This wrapper takes the gameInfo object and ignores it, so gameInfo:isFileExist(path) still works
// with colon syntax.
bool IsFileExist(GameInfo&, const std::string& path)
{
    // The answer depends on the path alone, never on the profile the call came through.
    return GameInfo::isFileExist(path);
}

} // namespace

// Runs after Values, Gui, Functions and Sound and before Globals in ScriptBindingsRegister, so
// gameInfo is published once its class is already registered.
void Wrap::Profile(lua_State* state)
{
    using namespace luabind;
    // Each def binds a GameInfo member, called from Lua with colon syntax on the gameInfo global,
    // for example gameInfo:getScore(). Load and LoadGameState reach the same member, as do Save
    // and SaveGameState, so a change to that member reaches both names. gameInfo:setCustomCursor
    // changes the stored option, while the free SetCustomCursor only sets the main loop's flag.
    // Each member is taken by plain address, so giving one an overload makes the address ambiguous
    // and needs a static_cast like those for Message::is.
    module(state)[
        // Copies only: writing a field changes the script's copy, not the table.
        class_<HiScoresElem>("HiScoresElem")
            .def_readwrite("name", &HiScoresElem::name)
            .def_readwrite("score", &HiScoresElem::score),

        // In the order game scripts have always seen them; three pairs of names share one operation.
        class_<GameInfo>("GameInfo")
            .def("SetCorruptProfile", &GameInfo::SetCorruptProfile)
            .def("IsCorruptProfile", &GameInfo::IsCorruptProfile)
            .def("getName", &GameInfo::getName)
            .def("ShowWidescreen", &GameInfo::ShowWidescreen)
            .def("GetCongratulation", &GameInfo::GetCongratulation)
            .def("SetCongratulation", &GameInfo::SetCongratulation)
            .def("getLevel", &GameInfo::getLevel)
            .def("getStage", &GameInfo::getStage)
            .def("setLevel", &GameInfo::setLevel)
            .def("setStage", &GameInfo::setStage)
            .def("getMaxLevel", &GameInfo::getMaxLevel)
            .def("getMaxStage", &GameInfo::getMaxStage)
            .def("getLevelTime", &GameInfo::getLevelTime)
            .def("getScore", &GameInfo::getScore)
            .def("getSunEnergy", &GameInfo::getSunEnergy)
            .def("getBonusCount", &GameInfo::getBonusCount)
            .def("IsHintShow", &GameInfo::IsHintShow)
            .def("IsArtefactSwapped", &GameInfo::IsArtefactSwapped)
            .def("HintsEnabled", &HintsEnabled)
            .def("getLevelFileName", &GameInfo::getLevelFileName)
            .def("setLevelTime", &GameInfo::setLevelTime)
            .def("setScore", &GameInfo::setScore)
            .def("setSunEnergy", &GameInfo::setSunEnergy)
            .def("setBonusCount", &GameInfo::setBonusCount)
            .def("setWin", &GameInfo::setWin)
            .def("ShowHint", &GameInfo::ShowHint)
            .def("ArtefactSwapped", &GameInfo::ArtefactSwapped)
            .def("CompleteLevel", &GameInfo::CompleteLevel)
            .def("LoadLevelMap", &GameInfo::LoadLevelMap)
            .def("DeletePlayer", &GameInfo::DeletePlayer)
            .def("getWin", &GameInfo::getWin)
            .def("setActivePlayer", &GameInfo::setActivePlayer)
            .def("AddNewPlayer", &GameInfo::AddNewPlayer)
            .def("getNumberOfPlayers", &GameInfo::getNumberOfPlayers)
            .def("getPlayerName", &GameInfo::getPlayerName)
            .def("isPlayerExist", &GameInfo::isPlayerExist)
            .def("isFileExist", &IsFileExist)
            .def("LoadGameState", &GameInfo::LoadGameState)
            .def("SaveGameState", &GameInfo::SaveGameState)
            .def("getStageMainMusicName", &GameInfo::getStageMainMusicName)
            .def("getStageMainMusicDelay", &GameInfo::getStageMainMusicDelay)
            .def("getStageMainFadeSpeed", &GameInfo::getStageMainFadeSpeed)
            .def("Load", &GameInfo::LoadGameState)
            .def("Save", &GameInfo::SaveGameState)
            .def("getViewHistory", &GameInfo::getViewHistory)
            .def("setViewHistory", &GameInfo::setViewHistory)
            .def("getShowHelp", &GameInfo::getShowHelp)
            .def("setShowHelp", &GameInfo::setShowHelp)
            .def("setMenuParam1", &GameInfo::setMenuParam1)
            .def("getMenuParam1", &GameInfo::getMenuParam1)
            .def("setWiseTipNumber", &GameInfo::setWiseTipNumber)
            .def("getWiseTipNumber", &GameInfo::getWiseTipNumber)
            .def("getNumOfWiseTips", &GameInfo::getWiseTipNumber)
            .def("setCycle", &GameInfo::setCycle)
            .def("getCycle", &GameInfo::getCycle)
            .def("setUID", &GameInfo::setUID)
            .def("WriteResultToHiScores", &GameInfo::WriteResultToHiScores)
            .def("getHiScoresLine", &GameInfo::getHiScoresLine)
            .def("getFullscreen", &GameInfo::getFullscreen)
            .def("getSoundVolume", &GameInfo::getSoundVolume)
            .def("getMusicVolume", &GameInfo::getMusicVolume)
            .def("setFullscreen", &GameInfo::setFullscreen)
            .def("setSoundVolume", &GameInfo::setSoundVolume)
            .def("setMusicVolume", &GameInfo::setMusicVolume)
            .def("getShowSSTip", &GameInfo::getShowSSTip)
            .def("setShowSSTip", &GameInfo::setShowSSTip)
            .def("ResetInfoToBeginLevel", &GameInfo::ResetInfoToBeginLevel)
            .def("DestroyCountryProgress", &GameInfo::DestroyCountryProgress)
            .def("NoPlayers", &GameInfo::NoPlayers)
            .def("getCustomCursor", &GameInfo::getCustomCursor)
            .def("setCustomCursor", &GameInfo::setCustomCursor)
            .def("getHintsEnabled", &GameInfo::getHintsEnabled)
            .def("setHintsEnabled", &GameInfo::setHintsEnabled)
            .def("getUseExternalScreensaver", &GameInfo::getUseExternalScreensaver)
            .def("getNumOfSplashes", &GameInfo::getNumOfSplashes)
            .def("getUseScreensaver", &GameInfo::getUseScreensaver)
            .def("getNeedCollectArtefact", &GameInfo::getNeedCollectArtefact)
            .def("GetPlayBonusLevel", &GameInfo::GetPlayBonusLevel)
            .def("SetPlayBonusLevel", &GameInfo::SetPlayBonusLevel)
            .def("IncreaseDifficultyLevel", &GameInfo::IncreaseDifficultyLevel)
            .def("setNeedShowArtefactTip", &GameInfo::setNeedShowArtefactTip)
            .def("getRelaxMode", &GameInfo::getRelaxMode)
            .def("setRelaxMode", &GameInfo::setRelaxMode)
            .def("isNewcomer", &GameInfo::isNewcomer)
            .def("GetLanguageGame", &GameInfo::GetLanguageGame)
            .def("getCE", &GameInfo::getCE)
            .def("GetTotalTimeBeforeSession", &GameInfo::GetTotalTimeBeforeSession)
            .def("needFreemiumLogo", &GameInfo::needFreemiumLogo)
            .def("needShowTrailer", &GameInfo::needShowTrailer)
    ];
}
