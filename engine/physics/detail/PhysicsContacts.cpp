// Contact and trigger events: which collider pairs started or stopped touching in the last step.
#include "engine/physics/detail/PhysicsWorld.h"

#include <map>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsListeners.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/PhysicsWorldInternal.h"
#include "engine/scene/GameObject.h"

namespace engine::detail {
namespace {

// A new contact counts once its points are this close; it then lasts while Bullet keeps any point.
constexpr float kTouchDistance = 1e-3f;

void CollectListeners(GameObject& go, std::vector<Ref<Component>>& out) {
    for (const auto& c : go.Components())
        if (c->IsActiveAndEnabled() &&
            (dynamic_cast<ITriggerListener*>(c.get()) || dynamic_cast<ICollisionListener*>(c.get())))
            out.emplace_back(c.get());
}

}  // namespace

void PhysicsWorld::CollectEvents() {
    struct Current {
        Collider* a = nullptr;  // the lower InstanceId
        Collider* b = nullptr;
        bool touching = false;
        std::vector<ContactPoint> contacts;  // as seen from a
        Vec3 impulse{0.f};                   // on a
        Vec3 velA{0.f}, velB{0.f};
    };
    std::map<std::pair<std::uint64_t, std::uint64_t>, Current> now;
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
            Collider* a = swap ? c1 : c0;
            Collider* b = swap ? c0 : c1;
            Current& cur = now[{a->InstanceId(), b->InstanceId()}];
            cur.a = a;
            cur.b = b;
            if (pt.getDistance() <= kTouchDistance) cur.touching = true;
            // Bullet's normal points from body1 to body0.
            const Vec3 n0 = FromBt(pt.m_normalWorldOnB);
            const Vec3 normalOnA = swap ? -n0 : n0;
            ContactPoint cp;
            cp.point = FromBt(swap ? pt.getPositionWorldOnA() : pt.getPositionWorldOnB());
            cp.normal = normalOnA;
            cp.separation = pt.getDistance();
            cp.thisCollider = a;
            cp.otherCollider = b;
            cur.contacts.push_back(cp);
            cur.impulse += normalOnA * pt.getAppliedImpulse();
            auto velOf = [](const Entry* e) {
                const BodyProxy* bp = e->kind == Entry::Kind::Body
                                          ? static_cast<const BodyProxy*>(e)
                                          : static_cast<const ColliderProxy*>(e)->attached;
                return bp ? FromBt(bp->velocityBeforeStep) : Vec3(0.f);
            };
            cur.velA = velOf(swap ? e1 : e0);
            cur.velB = velOf(swap ? e0 : e1);
        }
    }

    struct Pending {
        Ref<Collider> self, other;
        bool trigger = false;
        bool enter = true;
        Collision info;
    };
    std::vector<Pending> pending;
    auto describe = [](Collider& other, Collision& info) {
        info.collider = &other;
        info.rigidbody = other.attachedRigidbody();
        info.transform = &other.transform();
        info.gameObject = &other.gameObject();
    };
    auto queue = [&](Collider* a, Collider* b, bool enter, const Current* cur) {
        const bool trigger = a->isTrigger || b->isTrigger;
        Pending pa{Ref<Collider>(a), Ref<Collider>(b), trigger, enter, {}};
        Pending pb{Ref<Collider>(b), Ref<Collider>(a), trigger, enter, {}};
        describe(*b, pa.info);
        describe(*a, pb.info);
        if (cur && !trigger) {
            pa.info.contacts = cur->contacts;
            pa.info.impulse = cur->impulse;
            pa.info.relativeVelocity = cur->velB - cur->velA;
            for (ContactPoint cp : cur->contacts) {
                std::swap(cp.thisCollider, cp.otherCollider);
                cp.normal = -cp.normal;
                pb.info.contacts.push_back(cp);
            }
            pb.info.impulse = -cur->impulse;
            pb.info.relativeVelocity = cur->velA - cur->velB;
        }
        pending.push_back(std::move(pa));
        pending.push_back(std::move(pb));
    };

    std::vector<PairState> next;
    std::size_t k = 0;
    for (auto& [key, cur] : now) {
        while (k < _pairs.size() && std::make_pair(_pairs[k].idA, _pairs[k].idB) < key) {
            const PairState& old = _pairs[k++];
            if (Collider* a = old.a.Get(); a && a->_proxy)
                if (Collider* b = old.b.Get(); b && b->_proxy) queue(a, b, false, nullptr);
        }
        const bool existed = k < _pairs.size() && _pairs[k].idA == key.first && _pairs[k].idB == key.second;
        if (existed) ++k;
        if (!existed && !cur.touching) continue;
        next.push_back(PairState{key.first, key.second, Ref<Collider>(cur.a), Ref<Collider>(cur.b),
                                 cur.a->isTrigger || cur.b->isTrigger});
        if (!existed) queue(cur.a, cur.b, true, &cur);
    }
    for (; k < _pairs.size(); ++k) {
        const PairState& old = _pairs[k];
        if (Collider* a = old.a.Get(); a && a->_proxy)
            if (Collider* b = old.b.Get(); b && b->_proxy) queue(a, b, false, nullptr);
    }
    _pairs = std::move(next);

    for (Pending& p : pending) {
        Collider* self = p.self.Get();
        Collider* other = p.other.Get();
        if (!self || !other) continue;
        std::vector<Ref<Component>> listeners;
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
}

}  // namespace engine::detail
