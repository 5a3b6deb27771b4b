#pragma once

#include "gui/MessageFunc.h"

#include <string>

// The handler of a layer's "Script" element: every message the layer receives goes to the global Lua
// function of that name. A failing or missing function is logged and the layer goes on.
class LuaHandlerFunc : public MessageFunc {
public:
    explicit LuaHandlerFunc(const std::string& function) : _function(function) {}

    void Call(const Message& message) override;

private:
    std::string _function;
};
