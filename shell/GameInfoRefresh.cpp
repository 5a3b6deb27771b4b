#include "shell/GameInfoRefresh.h"

#include "foundation/XmlReaders.h"
#include "platform/system/Folders.h"
#include "log/HtmlLog.h"
#include "foundation/ShellGlobals.h"
#include "foundation/XmlDocumentFile.h"

#include <tinyxml.h>

namespace {

enum class MachineCopy { Missing, Unopened, Unreadable, Old, Current };

MachineCopy Inspect(const std::string& path, int minVersion)
{
    if (!System::IsRegularFile(path))
        return MachineCopy::Missing;
    TiXmlDocument document;
    const TiXmlElement* root = LoadXmlDocument(document, path) ? document.RootElement() : nullptr;
    if (!root)
        return document.ErrorId() == TiXmlBase::TIXML_ERROR_OPENING_FILE ? MachineCopy::Unopened
                                                                           : MachineCopy::Unreadable;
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
    // A file that could not even be opened may be perfectly good: it is left alone this time.
    if (state == MachineCopy::Unopened) {
        g_Log.Error("Can't open " + path + "; it is left as it is");
        return;
    }

    TiXmlDocument fresh;
    if (!LoadXmlFile(fresh, "GameInfo.xml") || !fresh.RootElement()) {
        g_Log.Error("Can't load GameInfo.xml of the game folder");
        return;
    }
    if (state == MachineCopy::Unreadable) {
        const std::string aside = System::SetAsideAsBad(path);
        if (aside.empty()) {
            g_Log.Error("Can't keep the unreadable " + path + " aside; it is left as it is");
            return;
        }
        g_Log.Error("Unreadable " + path + " kept as " + aside.substr(aside.rfind('/') + 1));
    }
    if (!SaveXmlDocument(fresh, path))
        g_Log.Error("Can't save " + path);
}
