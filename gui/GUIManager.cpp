/*
 * Loads layers from XML files into a name-keyed map of raw pointers, and string and text resources
 * into two id-keyed maps; the first definition of a name or id stays. Every text block is
 * substituted again whenever a text variable changes. The free functions at the end forward to the
 * global manager.
 */
#include "gui/GUIManager.h"

#include "foundation/XmlReaders.h"
#include "gui/GuiHost.h"
#include "gui/Layer.h"
#include "log/HtmlLog.h"

#include <tinyxml.h>

namespace Core {

void GUIManager::LoadLayers(const std::string& file)
{
    GuiHost& host = GetGuiHost();
    const bool devMode = host.IsDevMode();
    // Memory is sampled only in dev mode; the difference is logged at the end and may be negative.
    const long before = devMode ? host.GetWorkingSetKilobytes() : 0;

    TiXmlDocument document;
    if (!LoadXmlFile(document, file)) {
        g_Log.WriteError("GUI file load error", file);
        return;
    }
    if (devMode)
        g_Log.WriteLine("Load GUI", "DarkBlue", file);

    const TiXmlElement* root = document.RootElement();
    // A file without a root element loads nothing and logs nothing.
    if (!root)
        return;
    // Every include runs before the first layer is built, wherever it stands in the file.
    for (const TiXmlElement* include = root->FirstChildElement("include"); include;
         include = include->NextSiblingElement("include")) {
        const char* script = include->GetText();
        if (script && *script)
            host.RunScriptFile(script);
    }
    for (const TiXmlElement* element = root->FirstChildElement("Layer"); element;
         element = element->NextSiblingElement("Layer")) {
        auto layer = std::make_unique<Layer>(element);
        const std::string name = layer->GetName();
        // A duplicate name keeps the layer loaded first; the new one is destroyed when its
        // unique_ptr leaves scope.
        if (_layers.count(name)) {
            LogError("GUI file " + file + ": the layer \"" + name + "\" is already loaded");
            continue;
        }
        // From here the map owns the layer until DeleteLayers.
        _layers.emplace(name, layer.release());
    }

    if (devMode) {
        const long after = host.GetWorkingSetKilobytes();
        g_Log.WriteLine("\tRAM before: ", "DarkBlue", std::to_string(before));
        g_Log.WriteLine("\tRAM after: ", "DarkBlue", std::to_string(after));
        g_Log.WriteLine("\tRAM usage: ", "Magenta", std::to_string(after - before));
    }
}

Layer* GUIManager::getLayer(const std::string& name) const
{
    const auto it = _layers.find(name);
    return it == _layers.end() ? nullptr : it->second;
}

void GUIManager::LoadText(const std::string& file)
{
    TiXmlDocument document;
    if (!LoadXmlFile(document, file)) {
        g_Log.WriteError("FATAL ERROR", "cann't load " + file);
        return;
    }
    // Without a TextResources element the handle yields null, and both loops are skipped.
    TiXmlHandle resources = TiXmlHandle(&document).FirstChild("TextResources");
    // All strings of a file are read before its texts; the first value of an id stays.
    for (const TiXmlElement* element = resources.FirstChildElement("string").ToElement(); element;
         element = element->NextSiblingElement("string")) {
        const char* id = element->Attribute("id");
        // Elements without an id are skipped.
        if (!id || _strings.count(id))
            continue;
        const char* text = element->GetText();
        _strings.emplace(id, text ? text : "");
    }
    for (const TiXmlElement* element = resources.FirstChildElement("text").ToElement(); element;
         element = element->NextSiblingElement("text")) {
        const char* id = element->Attribute("id");
        if (!id || _texts.count(id))
            continue;
        _texts.emplace(id, MakeTextBlock(*element));
    }
}

std::string GUIManager::GetTextResource(const std::string& id) const
{
    const auto it = _strings.find(id);
    // An unknown id and a stored empty string read the same.
    return it == _strings.end() ? std::string() : it->second;
}

TextBlock* GUIManager::FindTextResource(const std::string& id) const
{
    const auto it = _texts.find(id);
    return it == _texts.end() ? nullptr : it->second.get();
}

void GUIManager::SetTextVariable(const std::string& name, int value)
{
    // Each call substitutes into every text block again, not only the ones that use this name.
    g_TextVariables[name] = IntToString(value);
    UpdateTextVariables();
}

void GUIManager::UpdateTextVariables()
{
    for (auto& entry : _texts)
        entry.second->SubstituteVariables();
}

void GUIManager::DeleteLayers()
{
    std::map<std::string, Layer*> layers;
    // The map is emptied before any layer is deleted, so a lookup made during a layer's destructor
    // finds nothing rather than a deleted layer.
    layers.swap(_layers);
    for (auto& entry : layers)
        delete entry.second;
}

void GUIManager::ClearTextResources()
{
    _strings.clear();
    // Pointers returned by FindTextResource are invalid after this.
    _texts.clear();
}

} // namespace Core

// These forward to the global manager.
std::string GetTextResource(const std::string& id)
{
    return g_GUIManager.GetTextResource(id);
}

TextBlock* FindTextResource(const std::string& id)
{
    return g_GUIManager.FindTextResource(id);
}

void UpdateTextVariables()
{
    g_GUIManager.UpdateTextVariables();
}
