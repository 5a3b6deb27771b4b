// The profile store as far as it is built: options, settings values, loading and saving.
#include "script/wrap/Wrap.h"

#include "profile/GameInfo.h"

#include <luabind/luabind.hpp>

void Wrap::Profile(lua_State* state)
{
    using namespace luabind;
    module(state)[
        class_<GameInfo>("GameInfo")
            .def("SetCorruptProfile", &GameInfo::SetCorruptProfile)
            .def("IsCorruptProfile", &GameInfo::IsCorruptProfile)
            .def("LoadGameState", &GameInfo::LoadGameState)
            .def("SaveGameState", &GameInfo::SaveGameState)
            .def("Load", &GameInfo::LoadGameState)
            .def("Save", &GameInfo::SaveGameState)
            .def("getFullscreen", &GameInfo::getFullscreen)
            .def("getSoundVolume", &GameInfo::getSoundVolume)
            .def("getMusicVolume", &GameInfo::getMusicVolume)
            .def("setFullscreen", &GameInfo::setFullscreen)
            .def("setSoundVolume", &GameInfo::setSoundVolume)
            .def("setMusicVolume", &GameInfo::setMusicVolume)
            .def("getCustomCursor", &GameInfo::getCustomCursor)
            .def("setCustomCursor", &GameInfo::setCustomCursor)
            .def("getUseExternalScreensaver", &GameInfo::getUseExternalScreensaver)
            .def("getNumOfSplashes", &GameInfo::getNumOfSplashes)
            .def("getUseScreensaver", &GameInfo::getUseScreensaver)
            .def("GetLanguageGame", &GameInfo::GetLanguageGame)
            .def("getCE", &GameInfo::getCE)
            .def("needFreemiumLogo", &GameInfo::needFreemiumLogo)
            .def("needShowTrailer", &GameInfo::needShowTrailer)
    ];
}
