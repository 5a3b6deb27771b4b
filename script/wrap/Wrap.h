#pragma once

struct lua_State;

// The registrations of ScriptBindingsRegister, one per group of bound classes, called in this order.
namespace Wrap {

void Values(lua_State* state);    // Spline, GamePoint, Color, Message, VariableSet
void Gui(lua_State* state);       // ScreenImpl, GUIManager, Layer, Widget, Effect, controllers
void Functions(lua_State* state); // the free functions
void Sound(lua_State* state);     // SoundSystem
void Profile(lua_State* state);   // GameInfo, HiScoresElem
void Globals(lua_State* state);   // GUI, Screen, Sound, controlFactory, kernel, gameInfo

} // namespace Wrap
