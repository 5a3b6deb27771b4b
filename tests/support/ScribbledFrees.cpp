// Linked into a test program, this makes every C++ delete of that program overwrite the object's storage
// before the heap takes it back, as a debugging heap does: a pointer read from a deleted object is then an
// address that no process can reach, so a use after delete ends in a fault every time instead of now and
// then, when the heap's own bookkeeping or a new owner of the storage happens to leave garbage there.
// The sanitizers keep their own delete, which already catches a use after delete.
#ifndef __SANITIZE_ADDRESS__

#include <malloc.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

void Scribble(void* storage)
{
    // Each word differs from its neighbours, so a vector's begin and end never read as an empty range.
    auto* words = static_cast<std::uint64_t*>(storage);
    const std::size_t count = malloc_usable_size(storage) / sizeof(std::uint64_t);
    for (std::size_t i = 0; i < count; ++i)
        words[i] = 0xDEAD000000000000ull | (i * 64);
}

} // namespace

void operator delete(void* storage) noexcept
{
    if (storage)
        Scribble(storage);
    std::free(storage);
}

void operator delete[](void* storage) noexcept
{
    operator delete(storage);
}

void operator delete(void* storage, std::size_t) noexcept
{
    operator delete(storage);
}

void operator delete[](void* storage, std::size_t) noexcept
{
    operator delete(storage);
}

#endif
