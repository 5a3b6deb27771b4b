#pragma once

// A class whose every object takes one and the same storage, as a new object may take the address of one
// deleted before it: for tests of holders that must not take the later one for the earlier.
#include <cstddef>
#include <new>

template <class Base>
class AtOneAddress : public Base {
public:
    using Base::Base;

    static void* operator new(std::size_t size)
    {
        if (size > sizeof(AtOneAddress))
            throw std::bad_alloc();
        return Storage();
    }
    static void operator delete(void*) {}

    // The one made last; valid while it lives.
    static AtOneAddress* Made() { return std::launder(static_cast<AtOneAddress*>(Storage())); }

private:
    static void* Storage()
    {
        alignas(AtOneAddress) static unsigned char storage[sizeof(AtOneAddress)];
        return storage;
    }
};
