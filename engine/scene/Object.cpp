/*
 * Gives each object a slot in one process-wide table and checks handles against it. The
 * constructor takes a freed slot or appends one. MarkDead empties the slot and raises its
 * generation, so handles taken earlier stop matching.
 */
#include "engine/scene/Object.h"

#include <vector>

#include "engine/core/Assert.h"

namespace engine {
namespace {

struct Slot {
    const Object* object = nullptr;
    std::uint32_t generation = 1;
};

struct Table {
    std::vector<Slot> slots{Slot{}};  // index 0 is never handed out: a default handle is null
    std::vector<std::uint32_t> free;
    std::uint64_t nextSerial = 1;
};

Table& Objects() {
    static Table t;
    return t;
}

}  // namespace

Object::Object() {
    Table& t = Objects();
    std::uint32_t index;
    if (!t.free.empty()) {
        index = t.free.back();
        t.free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(t.slots.size());
        t.slots.push_back(Slot{});
    }
    t.slots[index].object = this;
    _handle = ObjectHandle{index, t.slots[index].generation};
    _serial = t.nextSerial++;
}

Object::~Object() { MarkDead(); }

void Object::MarkDead() {
    // The destructor calls this again after an earlier MarkDead, perhaps once the slot has a new
    // tenant. If slot 5 went from generation 1 to 2, the old handle {5, 1} fails here and the
    // tenant is untouched.
    if (!IsAlive(_handle)) return;
    Table& t = Objects();
    Slot& s = t.slots[_handle.index];
    ENGINE_ASSERT(s.object == this, "object table out of step");
    s.object = nullptr;
    ++s.generation;
    t.free.push_back(_handle.index);
}

std::size_t Object::SlotCount() { return Objects().slots.size(); }

bool Object::IsAlive(ObjectHandle handle) {
    const Table& t = Objects();
    if (handle.index == 0 || handle.index >= t.slots.size()) return false;
    const Slot& s = t.slots[handle.index];
    return s.object != nullptr && s.generation == handle.generation;
}

}  // namespace engine
