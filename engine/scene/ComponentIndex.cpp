/*
 * Files each component in a bucket for its exact dynamic type and answers type queries by joining
 * whole buckets. Each queried type remembers which buckets match, so the cast runs on one member
 * per bucket and not on every component. The slot and bucket number stored in the component make
 * removal constant-time.
 */
#include "engine/scene/ComponentIndex.h"

#include <memory>
#include <unordered_map>

#include "engine/scene/Component.h"

namespace engine {
namespace {

struct Bucket {
    std::vector<Component*> items;  // unordered: removal swaps the last one in
};

// What one queried type knows: the buckets that match, and the ones not yet judged (judging needs a member).
struct Verdicts {
    std::vector<std::uint32_t> matching;
    std::vector<std::uint32_t> unjudged;
    std::uint32_t seen = 0;
};

// Buckets are never erased, even when empty, so the bucket numbers held by components and verdicts
// stay valid.
struct State {
    std::unordered_map<std::type_index, std::uint32_t> bucketOf;
    std::vector<Bucket> buckets;
    std::unordered_map<std::type_index, Verdicts> queries;
    std::size_t count = 0;
};

// Never destroyed: components that outlive every scene at exit still unregister safely.
State& I() {
    static State* s = new State;
    return *s;
}

}  // namespace

void ComponentIndex::Add(Component* c) {
    if (c->_indexSlot != kNoSlot) return;
    State& s = I();
    const std::type_index type(typeid(*c));
    auto [it, added] = s.bucketOf.try_emplace(type, static_cast<std::uint32_t>(s.buckets.size()));
    if (added) s.buckets.emplace_back();
    Bucket& b = s.buckets[it->second];
    c->_indexBucket = it->second;
    c->_indexSlot = static_cast<std::uint32_t>(b.items.size());
    b.items.push_back(c);
    ++s.count;
}

void ComponentIndex::Remove(Component* c) {
    if (c->_indexSlot == kNoSlot) return;
    State& s = I();
    // Uses the stored bucket because, when called from ~Component, typeid would no longer give the
    // derived type.
    Bucket& b = s.buckets[c->_indexBucket];
    Component* last = b.items.back();
    b.items[c->_indexSlot] = last;
    last->_indexSlot = c->_indexSlot;
    b.items.pop_back();
    // Comes after the swap: if c is itself the last item, the line above has just rewritten its
    // slot.
    c->_indexSlot = kNoSlot;
    --s.count;
}

void ComponentIndex::Collect(const Query& query, std::vector<Component*>& out) {
    State& s = I();
    Verdicts& v = s.queries[query.type];
    for (; v.seen < s.buckets.size(); ++v.seen) v.unjudged.push_back(v.seen);
    for (std::size_t i = 0; i < v.unjudged.size();) {
        const std::uint32_t id = v.unjudged[i];
        const Bucket& b = s.buckets[id];
        // With no member to test, the bucket stays unjudged until a later query finds one.
        if (b.items.empty()) {
            ++i;
            continue;
        }
        if (query.matches(b.items.front())) v.matching.push_back(id);
        // The last id fills the gap and i stays put: from {2, 5, 7}, judging 2 leaves {7, 5} and 7
        // comes next.
        v.unjudged[i] = v.unjudged.back();
        v.unjudged.pop_back();
    }
    for (const std::uint32_t id : v.matching) {
        const auto& items = s.buckets[id].items;
        out.insert(out.end(), items.begin(), items.end());
    }
}

std::size_t ComponentIndex::Count() { return I().count; }

}  // namespace engine
