#pragma once
#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/scene/Object.h"

namespace engine::detail {

// The enabled components of one kind that the animation phase steps. Entries removed while the list is being
// walked are nulled and compacted afterwards, and every entry is checked against its handle so that a
// component destroyed without a disable (scene teardown) is never touched.
template <typename T>
class ComponentList {
public:
    void Add(T* item) {
        for (const Entry& e : _entries)
            if (e.item == item && Object::IsAlive(e.handle)) return;
        _entries.push_back({item, static_cast<const Object*>(item)->Handle()});
    }

    void Remove(T* item) {
        for (Entry& e : _entries)
            if (e.item == item) e.item = nullptr;
        _dirty = true;
        if (_walking == 0) Compact();
    }

    template <typename Fn>
    void ForEach(Fn&& fn) {
        ++_walking;
        // Entries added during the walk are stepped in the same pass; the size is read each iteration.
        for (std::size_t i = 0; i < _entries.size(); ++i) {
            Entry e = _entries[i];
            if (!e.item) continue;
            if (!Object::IsAlive(e.handle)) {
                _entries[i].item = nullptr;
                _dirty = true;
                continue;
            }
            fn(*e.item);
        }
        if (--_walking == 0 && _dirty) Compact();
    }

    std::size_t Count() const { return _entries.size(); }

private:
    struct Entry {
        T* item;
        ObjectHandle handle;
    };

    void Compact() {
        _entries.erase(std::remove_if(_entries.begin(), _entries.end(),
                                      [](const Entry& e) { return !e.item || !Object::IsAlive(e.handle); }),
                       _entries.end());
        _dirty = false;
    }

    std::vector<Entry> _entries;
    int _walking = 0;
    bool _dirty = false;
};

}  // namespace engine::detail
