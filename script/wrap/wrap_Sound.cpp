// The sound system. Its playing operations come with the mixer; until then scripts can hold "Sound".
#include "script/wrap/Wrap.h"

#include "sound/SoundSystemImpl.h"

#include <luabind/luabind.hpp>

void Wrap::Sound(lua_State* state)
{
    using namespace luabind;
    module(state)[
        class_<Sound::SoundSystemImpl>("SoundSystem")
    ];
}
