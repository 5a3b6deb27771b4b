/*
 * Wraps one C stream opened through OpenDiskFile. On a closed stream, each call returns 0, false
 * or end-of-file instead of touching a null stream.
 */
#include "foundation/DiskFile.h"

#include "foundation/DiskPaths.h"
#include "foundation/LanguageSettings.h"

#include <sys/stat.h>

bool DiskFile::Open(const std::string& name, const char* mode)
{
    Close();
    _file = OpenDiskFile(name, mode);
    return _file != nullptr;
}

bool DiskFile::OpenRead(const std::string& name)
{
    // When the language copy fails to open, Open has already closed and nulled _file, so the plain
    // name is tried next.
    if (g_Language.HasFolder() && Open(g_Language.GetFolder() + name, "rb"))
        return true;
    return Open(name, "rb");
}

bool DiskFile::OpenWrite(const std::string& name)
{
    return Open(name, "wb");
}

bool DiskFile::OpenAppend(const std::string& name)
{
    // Mode "a+" also allows reading; writes always go to the end.
    return Open(name, "a+");
}

void DiskFile::Close()
{
    if (_file)
        std::fclose(_file);
    _file = nullptr;
}

std::size_t DiskFile::Read(void* destination, std::size_t count)
{
    return _file ? std::fread(destination, 1, count, _file) : 0;
}

std::size_t DiskFile::Write(const void* source, std::size_t count)
{
    return _file ? std::fwrite(source, 1, count, _file) : 0;
}

long DiskFile::GetSize() const
{
    struct stat info {};
    // The size comes from fstat, not from seeking, so the read position is left alone. A closed
    // stream reports 0, the same as an empty file.
    if (!_file || fstat(fileno(_file), &info) != 0)
        return 0;
    return long(info.st_size);
}

void DiskFile::Rewind()
{
    if (_file)
        std::rewind(_file);
}

bool DiskFile::Seek(long position)
{
    return _file && std::fseek(_file, position, SEEK_SET) == 0;
}

long DiskFile::Tell() const
{
    return _file ? std::ftell(_file) : 0;
}

bool DiskFile::IsEof() const
{
    return !_file || std::feof(_file);
}
