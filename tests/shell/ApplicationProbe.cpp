// A stand-in start-up for the process tests: opens "log.htm" in the working folder and runs the
// application windowed until it is closed (window close or SIGTERM).
#include "shell/Application.h"
#include "shell/HtmlLog.h"

int main()
{
    g_Log.Open("log.htm", true);
    {
        Core::Application application(false);
        application.Run();
        application.Shutdown();
    }
    g_Log.Close();
    return 0;
}
