/*
 * Only the first failure since the last Saved reaches ErrorForTheUser.
 */
#include "log/FailedSaveReport.h"

#include "log/HtmlLog.h"

void FailedSaveReport::Failed(const std::string& why)
{
    if (_told)
        return;
    _told = true;
    g_Log.ErrorForTheUser(why);
}
