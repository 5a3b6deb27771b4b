// Linked into the programs of the sanitizer build only. Shared libraries stay loaded until the process ends:
// the OpenGL driver is otherwise unloaded before LeakSanitizer checks at exit, and everything the driver
// still held shows as leaked from "<unknown module>", which no suppression by library name can match.
extern "C" int dlclose(void*)
{
    return 0;
}
