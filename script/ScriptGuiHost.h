#pragma once

#include "gui/GuiHost.h"

namespace Core {

// The script half of the GUI framework's host: "include" files run in the Lua state, "Script" handlers
// and transition end handlers call its global functions. The application's host derives from it.
class ScriptGuiHost : public GuiHost {
public:
    void RunScriptFile(const std::string& file) override;
    MessageFunc* CreateScriptHandler(const std::string& function) override;
    bool CallScriptFunction(const std::string& function) override;
};

} // namespace Core
