// Contact and trigger events: which collider pairs started or stopped touching in the last step.
#include "engine/physics/detail/PhysicsWorld.h"

#include <algorithm>
#include <utility>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsListeners.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/PhysicsWorldInternal.h"
#include "engine/scene/GameObject.h"

namespace engine::detail {
namespace {

// A new contact counts once its points are this close; it then lasts while Bullet keeps any point.
constexpr float kTouchDistance = 1e-3f;

// Appends without clearing, so a second call can add the body's object to the same list. A
// component with both interfaces is added once; which one to call is decided per event.
void CollectListeners(GameObject& go, std::vector<Ref<Component>>& out) {
    for (const auto& c : go.Components())
        if (c->IsActiveAndEnabled() &&
            (dynamic_cast<ITriggerListener*>(c.get()) || dynamic_cast<ICollisionListener*>(c.get())))
            out.emplace_back(c.get());
}

// Fills an event's description of the other party; contacts and impulse come from the pair's records.
void Describe(Collider& other, Collision& info) {
    info.collider = &other;
    info.rigidbody = other.attachedRigidbody();
    info.transform = &other.transform();
    info.gameObject = &other.gameObject();
    info.relativeVelocity = Vec3(0.f);
    info.impulse = Vec3(0.f);
    info.contacts.clear();
}

}  // namespace

void PhysicsWorld::CollectEvents() {
    GatherContacts();
    // A listener may step the world again; that inner step gets buffers of its own.
    std::vector<PendingContact> pending;
    pending.swap(_pendingContacts);
    const std::size_t count = DiffPairs(pending);
    DispatchEvents(pending, count);
    for (std::size_t i = 0; i < count; ++i) {
        pending[i].self.Reset();
        pending[i].other.Reset();
    }
    // Keep the larger buffer for the next step (an inner step may have left its own).
    if (pending.capacity() >= _pendingContacts.capacity()) pending.swap(_pendingContacts);
}

void PhysicsWorld::GatherContacts() {
    // Every contact point of the step, as seen from the collider with the lower InstanceId, then grouped
    // by pair; the buffers keep their capacity from step to step.
    _contacts.clear();
    btDispatcher* dispatcher = _world->getDispatcher();
    const int manifolds = dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        if (n == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        const Entry* e0 = EntryOf(o0);
        const Entry* e1 = EntryOf(o1);
        if (!e0 || !e1 || !LayersCollide(LayerOf(e0), LayerOf(e1))) continue;
        for (int j = 0; j < n; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            Collider* c0 = Resolve(o0, pt.m_index0);
            Collider* c1 = Resolve(o1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            const bool swap = c1->InstanceId() < c0->InstanceId();
            ContactRecord& r = _contacts.emplace_back();
            r.a = swap ? c1 : c0;
            r.b = swap ? c0 : c1;
            r.idA = r.a->InstanceId();
            r.idB = r.b->InstanceId();
            r.arrival = _contacts.size();
            r.touching = pt.getDistance() <= kTouchDistance;
            // Bullet's normal points from body1 to body0.
            const Vec3 n0 = FromBt(pt.m_normalWorldOnB);
            const Vec3 normalOnA = swap ? -n0 : n0;
            r.point.point = FromBt(swap ? pt.getPositionWorldOnA() : pt.getPositionWorldOnB());
            r.point.normal = normalOnA;
            r.point.separation = pt.getDistance();
            r.point.thisCollider = r.a;
            r.point.otherCollider = r.b;
            r.impulse = normalOnA * pt.getAppliedImpulse();
            auto velOf = [](const Entry* e) {
                const BodyProxy* bp = e->kind == Entry::Kind::Body
                                          ? static_cast<const BodyProxy*>(e)
                                          : static_cast<const ColliderProxy*>(e)->attached;
                return bp ? FromBt(bp->velocityBeforeStep) : Vec3(0.f);
            };
            r.velA = velOf(swap ? e1 : e0);
            r.velB = velOf(swap ? e0 : e1);
        }
    }
    // By pair, and within a pair in the order Bullet reported the points.
    std::sort(_contacts.begin(), _contacts.end(), [](const ContactRecord& x, const ContactRecord& y) {
        if (x.idA != y.idA) return x.idA < y.idA;
        if (x.idB != y.idB) return x.idB < y.idB;
        return x.arrival < y.arrival;
    });
}

// Queues an enter event for each pair that began touching this step and an exit event for each that
// stopped, two events a pair (one for each party); returns how many of `pending` it filled.
std::size_t PhysicsWorld::DiffPairs(std::vector<PendingContact>& pending) {
    std::size_t pendingCount = 0;
    auto nextPair = [&]() -> std::pair<PendingContact&, PendingContact&> {
        while (pending.size() < pendingCount + 2) pending.emplace_back();
        pendingCount += 2;
        return {pending[pendingCount - 2], pending[pendingCount - 1]};
    };
    // `first`..`last`: the pair's contact records, or none for an exit.
    auto queue = [&](Collider* a, Collider* b, bool enter, const ContactRecord* first,
                     const ContactRecord* last) {
        const bool trigger = a->isTrigger || b->isTrigger;
        auto [pa, pb] = nextPair();
        pa.self = Ref<Collider>(a);
        pa.other = Ref<Collider>(b);
        pb.self = Ref<Collider>(b);
        pb.other = Ref<Collider>(a);
        pa.trigger = pb.trigger = trigger;
        pa.enter = pb.enter = enter;
        Describe(*b, pa.info);
        Describe(*a, pb.info);
        if (first != last && !trigger) {
            Vec3 impulse(0.f);
            for (const ContactRecord* r = first; r != last; ++r) {
                pa.info.contacts.push_back(r->point);
                impulse += r->impulse;
            }
            const ContactRecord& latest = *(last - 1);
            pa.info.impulse = impulse;
            pa.info.relativeVelocity = latest.velB - latest.velA;
            for (ContactPoint cp : pa.info.contacts) {
                std::swap(cp.thisCollider, cp.otherCollider);
                cp.normal = -cp.normal;
                pb.info.contacts.push_back(cp);
            }
            pb.info.impulse = -impulse;
            pb.info.relativeVelocity = latest.velA - latest.velB;
        }
    };

    // A pair gone from this step ends, if both colliders are still in the world.
    auto exit = [&](const PairState& old) {
        if (Collider* a = old.a.Get(); a && a->_proxy)
            if (Collider* b = old.b.Get(); b && b->_proxy) queue(a, b, false, nullptr, nullptr);
    };

    _nextPairs.clear();
    std::size_t k = 0;
    for (std::size_t g = 0; g < _contacts.size();) {
        const ContactRecord& head = _contacts[g];
        std::size_t end = g + 1;
        bool touching = head.touching;
        for (; end < _contacts.size() && _contacts[end].idA == head.idA && _contacts[end].idB == head.idB;
             ++end)
            touching = touching || _contacts[end].touching;
        const auto key = std::make_pair(head.idA, head.idB);
        while (k < _pairs.size() && std::make_pair(_pairs[k].idA, _pairs[k].idB) < key) exit(_pairs[k++]);
        const bool existed = k < _pairs.size() && _pairs[k].idA == key.first && _pairs[k].idB == key.second;
        if (existed) ++k;
        if (existed || touching) {
            _nextPairs.push_back(PairState{key.first, key.second, Ref<Collider>(head.a),
                                           Ref<Collider>(head.b), head.a->isTrigger || head.b->isTrigger});
            if (!existed) queue(head.a, head.b, true, &_contacts[g], _contacts.data() + end);
        }
        g = end;
    }
    for (; k < _pairs.size(); ++k) exit(_pairs[k]);
    _pairs.swap(_nextPairs);
    return pendingCount;
}

void PhysicsWorld::DispatchEvents(std::vector<PendingContact>& pending, std::size_t count) {
    std::vector<Ref<Component>> listeners;
    listeners.swap(_listeners);
    for (std::size_t i = 0; i < count; ++i) {
        PendingContact& p = pending[i];
        Collider* self = p.self.Get();
        Collider* other = p.other.Get();
        if (!self || !other) continue;
        listeners.clear();
        CollectListeners(self->gameObject(), listeners);
        if (Rigidbody* rb = self->attachedRigidbody(); rb && &rb->gameObject() != &self->gameObject())
            CollectListeners(rb->gameObject(), listeners);
        for (auto& ref : listeners) {
            Component* c = ref.Get();
            if (!c || !p.self.Get() || !p.other.Get()) continue;
            if (p.trigger) {
                if (auto* l = dynamic_cast<ITriggerListener*>(c)) {
                    if (p.enter) {
                        l->OnTriggerEnter(*other);
                    } else {
                        l->OnTriggerExit(*other);
                    }
                }
            } else if (auto* l = dynamic_cast<ICollisionListener*>(c)) {
                if (p.enter) {
                    l->OnCollisionEnter(p.info);
                } else {
                    l->OnCollisionExit(p.info);
                }
            }
        }
    }
    listeners.clear();
    if (listeners.capacity() >= _listeners.capacity()) listeners.swap(_listeners);
}

}  // namespace engine::detail
