#include "shell/GameInfoRefresh.h"

#include "foundation/XmlReaders.h"
#include "platform/system/Folders.h"
#include "shell/HtmlLog.h"
#include "shell/ShellGlobals.h"
#include "shell/XmlDocumentFile.h"

#include <fstream>
#include <tinyxml.h>

namespace {

enum class MachineCopy { Missing, Unreadable, Old, Current };

MachineCopy Inspect(const std::string& path, int minVersion)
{
    if (!std::ifstream(path).is_open())
        return MachineCopy::Missing;
    TiXmlDocument document;
    const TiXmlElement* root = LoadXmlDocument(document, path) ? document.RootElement() : nullptr;
    if (!root)
        return MachineCopy::Unreadable;
    int version = 0;
    ReadXmlInt(root, "version", &version);
    return version < minVersion ? MachineCopy::Old : MachineCopy::Current;
}

} // namespace

void RefreshMachineGameInfo(const std::string& dataFolder, int minVersion)
{
    if (dataFolder.empty())
        return;
    const std::string path = WideConcat(dataFolder, "/GameInfo.xml");
    const MachineCopy state = Inspect(path, minVersion);
    if (state == MachineCopy::Current)
        return;

    TiXmlDocument fresh;
    if (!LoadXmlFile(fresh, "GameInfo.xml") || !fresh.RootElement()) {
        g_Log.Error("Can't load GameInfo.xml of the game folder");
        return;
    }
    if (state == MachineCopy::Unreadable) {
        System::RenameFile(path, WideConcat(path, ".bad"));
        g_Log.Error("Unreadable " + path + " kept as GameInfo.xml.bad");
    }
    SaveXmlDocument(fresh, path);
}
