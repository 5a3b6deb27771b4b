/*
 * Decides whether the per-machine "GameInfo.xml" in the data folder can be kept or must be
 * replaced by the game folder's copy. Inspect loads the file into the caller's document and sorts
 * it into one of five states. RefreshMachineGameInfo hands that loaded document back only when it
 * is current. For a missing, unreadable or old file it writes the game-folder copy over the path,
 * first setting an unreadable file aside. An unopened file, and any failure along the way, leaves
 * the path as it is.
 */
#include "shell/GameInfoRefresh.h"

#include "foundation/XmlReaders.h"
#include "platform/system/Folders.h"
#include "log/HtmlLog.h"
#include "foundation/ShellGlobals.h"
#include "foundation/XmlDocumentFile.h"

#include <tinyxml.h>

namespace {

// Missing means no regular file, Unopened means opening failed, Unreadable means it opened but
// yields no root element, and Old means its version is below the minimum.
enum class MachineCopy { Missing, Unopened, Unreadable, Old, Current };

MachineCopy Inspect(const std::string& path, int minVersion, TiXmlDocument& document)
{
    if (!System::IsRegularFile(path))
        return MachineCopy::Missing;
    // A failed load gives a null root; the document's error id then tells an open failure from a
    // parse error.
    const TiXmlElement* root = LoadXmlDocument(document, path) ? document.RootElement() : nullptr;
    if (!root)
        return document.ErrorId() == TiXmlBase::TIXML_ERROR_OPENING_FILE ? MachineCopy::Unopened
                                                                           : MachineCopy::Unreadable;
    int version = 0;
    ReadXmlInt(root, "version", &version);
    // For example, minVersion 3 with a stored version 2 gives Old, while 3 or more gives Current.
    return version < minVersion ? MachineCopy::Old : MachineCopy::Current;
}

} // namespace

std::shared_ptr<TiXmlDocument> RefreshMachineGameInfo(const std::string& dataFolder, int minVersion)
{
    if (dataFolder.empty())
        return nullptr;
    const std::string path = WideConcat(dataFolder, "/GameInfo.xml");
    auto machine = std::make_shared<TiXmlDocument>();
    const MachineCopy state = Inspect(path, minVersion, *machine);
    // The document already parsed is returned, so the caller does not read the file twice.
    if (state == MachineCopy::Current)
        return machine;
    // A file that could not even be opened may be perfectly good: it is left alone this time.
    if (state == MachineCopy::Unopened) {
        g_Log.Error("Can't open " + path + "; it is left as it is");
        return nullptr;
    }

    // The game copy is loaded before anything is set aside, so a bad game copy leaves the
    // per-machine file untouched.
    TiXmlDocument fresh;
    if (!LoadXmlFile(fresh, "GameInfo.xml") || !fresh.RootElement()) {
        g_Log.Error("Can't load GameInfo.xml of the game folder");
        return nullptr;
    }
    // The unreadable file is moved aside before saving so that it is not overwritten; if the move
    // fails, nothing is written.
    if (state == MachineCopy::Unreadable) {
        const std::string aside = System::SetAsideAsBad(path);
        if (aside.empty()) {
            g_Log.Error("Can't keep the unreadable " + path + " aside; it is left as it is");
            return nullptr;
        }
        g_Log.Error("Unreadable " + path + " kept as " + aside.substr(aside.rfind('/') + 1));
    }
    // A failed save is only logged; either way there is no kept document, so the result is null.
    if (!SaveXmlDocument(fresh, path))
        g_Log.Error("Can't save " + path);
    return nullptr;
}
