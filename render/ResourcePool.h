#pragma once

#include "render/LoadingHost.h"
#include "log/HtmlLog.h"

#include <map>
#include <string>

// How one kind of pooled resource is brought into memory and out of it; each kind that takes part in resource
// groups specialises it with static Load(T&, path) and Free(T&).
template <class T>
struct ResourceLoading;

// One pool entry: the resource, whether it is in memory now, the file it comes from and its resource group.
template <class T>
struct ResourceHolder {
    T* _resource = nullptr;
    bool _uploaded = false;
    std::string _path;
    std::string _group;

    void Upload()
    {
        if (!_uploaded)
            Switch(true);
    }
    void Release()
    {
        if (_uploaded)
            Switch(false);
    }

private:
    // Under the developer flag each change writes the file, its group and the change of the working set.
    void Switch(bool upload)
    {
        const bool dev = Core::GetLoadingHost().IsDevMode();
        const int64_t before = dev ? Core::GetLoadingHost().RamKilobytes() : 0;
        if (dev && upload)
            g_Log.WriteLine("&nbsp;&nbsp;&nbsp;Upload file ", "Blue", _path + " group: " + _group);
        if (dev && !upload)
            g_Log.WriteLine("\t\tRelease file ", "Blue", _path + " goup: " + _group);
        _uploaded = upload;
        if (_resource && upload)
            ResourceLoading<T>::Load(*_resource, _path);
        if (_resource && !upload)
            ResourceLoading<T>::Free(*_resource);
        if (dev)
            g_Log.WriteLine(upload ? "&nbsp;&nbsp;&nbsp;RAM usage: " : "\t\tRAM free: ", "Magenta",
                            std::to_string(Core::GetLoadingHost().RamKilobytes() - before));
    }
};

// Named resources of one kind, ordered byte-wise, so lookups are case-sensitive.
template <class T>
class ResourcePool {
public:
    using Holder = ResourceHolder<T>;
    using Map = std::map<std::string, Holder>;

    // The first registration of a name wins: false when the name is taken, and the caller keeps the resource.
    bool Add(const std::string& name, T* resource, const std::string& path, const std::string& group)
    {
        return _entries.emplace(name, Holder{resource, false, path, group}).second;
    }

    T* Get(const std::string& name) const
    {
        const Holder* holder = Find(name);
        return holder ? holder->_resource : nullptr;
    }

    Holder* Find(const std::string& name)
    {
        auto it = _entries.find(name);
        return it == _entries.end() ? nullptr : &it->second;
    }
    const Holder* Find(const std::string& name) const
    {
        auto it = _entries.find(name);
        return it == _entries.end() ? nullptr : &it->second;
    }

    // Entries of the group in ascending name order.
    void UploadGroup(const std::string& group) { ForGroup(group, &Holder::Upload); }
    void ReleaseGroup(const std::string& group) { ForGroup(group, &Holder::Release); }
    // The entry of exactly that name, when there is one.
    void Upload(const std::string& name) { ForName(name, &Holder::Upload); }
    void Release(const std::string& name) { ForName(name, &Holder::Release); }

    typename Map::iterator begin() { return _entries.begin(); }
    typename Map::iterator end() { return _entries.end(); }
    typename Map::const_iterator begin() const { return _entries.begin(); }
    typename Map::const_iterator end() const { return _entries.end(); }
    size_t size() const { return _entries.size(); }

private:
    void ForName(const std::string& name, void (Holder::*operation)())
    {
        if (Holder* holder = Find(name))
            (holder->*operation)();
    }

    void ForGroup(const std::string& group, void (Holder::*operation)())
    {
        for (auto& [name, holder] : _entries)
            if (holder._group == group)
                (holder.*operation)();
    }

    Map _entries;
};
