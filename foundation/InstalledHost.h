#pragma once

// The one installed instance of a host: what a folder needs from the application above it. The
// application installs its own at start-up; until then, and after null is installed, a default instance
// of the host class answers, so the folder also runs (and is tested) without an application around it.
template <class Host>
class InstalledHost {
public:
    static Host& Get() { return s_installed ? *s_installed : Default(); }
    // Null restores the default, the same instance every time.
    static void Set(Host* host) { s_installed = host; }

private:
    static Host& Default()
    {
        // Never destroyed: the destructors of other statics may still ask for the host at exit.
        static Host* const host = new Host();
        return *host;
    }

    static inline Host* s_installed = nullptr;
};
