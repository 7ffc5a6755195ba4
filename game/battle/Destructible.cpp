/*
 * Turns damage into breakage and passes the break on. TakeDamage lowers the health and, once it
 * reaches the threshold, calls DestroyNow, which raises Destroyed, then tells the listeners found
 * at wake, then revives the chained children and splits the surplus damage among them. A child's
 * share goes back through TakeDamage, so one hit can run down several levels. Linked objects enter
 * the same path through their subscription to Destroyed, and the file-wide chain state bounds the
 * recursion.
 */
#include "game/battle/Destructible.h"

#include <algorithm>
#include <limits>

#include "engine/math/WorldMath.h"
#include "engine/physics/Collider.h"
#include "engine/render/RendererComponent.h"
#include "engine/scene/GameObject.h"
#include "game/battle/IDestructibleListener.h"

namespace game {

namespace {

// Breaks that cause each other (chained children, destroy-with links) form one chain. Within a chain an
// object breaks at most once: a ring of children, or an object listed as its own child, would otherwise
// revive and break each other without end.
struct BreakChain {
    int depth = 0;
    std::uint64_t id = 0;
};
BreakChain g_chain;

class ChainScope {
public:
    ChainScope() {
        // Only the outermost break takes a new id; nested ones share it. Ids therefore start at 1,
        // and the initial 0 in _brokenInChain matches no chain.
        if (g_chain.depth++ == 0) ++g_chain.id;
    }
    ~ChainScope() { --g_chain.depth; }
    ChainScope(const ChainScope&) = delete;
    ChainScope& operator=(const ChainScope&) = delete;
};

}  // namespace

void Destructible::Awake() {
    // Zero is kept as a real value; only a negative health asks for the maximum.
    if (currentHealth < 0) currentHealth = maxHealth;
    CollectParts();
    _listeners.clear();
    std::vector<IDestructibleListener*> found;
    gameObject().GetComponents<IDestructibleListener>(found);
    _listeners.assign(found.begin(), found.end());
}

void Destructible::CollectParts() {
    _renderers.clear();
    _colliders.clear();
    std::vector<engine::render::RendererComponent*> renderers;
    gameObject().GetComponents<engine::render::RendererComponent>(renderers);
    _renderers.assign(renderers.begin(), renderers.end());
    std::vector<engine::Collider*> colliders;
    gameObject().GetComponents<engine::Collider>(colliders);
    _colliders.assign(colliders.begin(), colliders.end());
    _partsTaken = true;
}

void Destructible::OnEnable() {
    if (Destructible* other = destroyWith.Get(); other && other != this) {
        other->Destroyed.Add({this, &Destructible::OnLinkedDestroyed});
        // Remembered apart from destroyWith, which is public and may point elsewhere by the time
        // OnDisable has to unsubscribe.
        _subscribedTo = other;
    }
}

void Destructible::OnDisable() {
    if (Destructible* other = _subscribedTo.Get())
        other->Destroyed.Remove({this, &Destructible::OnLinkedDestroyed});
    _subscribedTo.Reset();
}

void Destructible::TakeDamage(const DamageInfo& hit) {
    if (_isDestroyed) return;
    const int old = currentHealth;
    // Widened to 64 bits so that the subtraction cannot overflow for extreme damage values.
    const long long next = std::max(0LL, static_cast<long long>(old) - hit.damage);
    currentHealth = static_cast<int>(std::min<long long>(next, std::numeric_limits<int>::max()));
    if (currentHealth > destroyThreshold) return;
    // Surplus is the damage left after health has dropped to the threshold: health 30, threshold
    // 10 and damage 50 use up 20 and pass on 30.
    const long long surplus =
        static_cast<long long>(hit.damage) - std::max(0LL, static_cast<long long>(old) - destroyThreshold);
    const int overflow =
        surplus > 0 ? static_cast<int>(std::min<long long>(surplus, std::numeric_limits<int>::max())) : 0;
    DestroyNow(hit.hitPoint, hit.impactDirection, hit.impactForce, hit.isExplosion, overflow);
}

void Destructible::DestroyNow(const engine::Vec3& hitPoint, const engine::Vec3& impactDirection,
                              float impactForce, bool isExplosion, int overflowDamageToChildren) {
    if (_isDestroyed) return;
    ChainScope chain;
    // Both marks are set before anyone is told, so a handler that leads back here returns at once.
    _isDestroyed = true;
    _brokenInChain = g_chain.id;
    Destroyed.Invoke(hitPoint);
    for (const auto& ref : _listeners)
        if (IDestructibleListener* listener = ref.Get())
            listener->OnDestructibleDestroyed(hitPoint, impactDirection, impactForce, isExplosion);
    if (persistVisualsOnDestroy) return;

    // A copy: a child's break may change this list (scene code reacting to Destroyed).
    const std::vector<engine::Ref<Destructible>> children = destructiblesToActivate;
    int present = 0;
    for (const auto& c : children) present += c.Get() ? 1 : 0;
    int k = 0;
    for (const auto& ref : children) {
        Destructible* child = ref.Get();
        if (!child) continue;
        // Counted before the chain check, so a skipped child still uses up its position and the
        // others' shares don't change.
        const int position = k++;
        // Broken already in this chain (a ring, or itself): it stays broken.
        if (child->_brokenInChain == g_chain.id) continue;
        child->Activate(destroyThreshold);
        if (overflowDamageToChildren > 0 && present > 0) {
            // The remainder goes one point each to the first children: 10 among 3 gives 4, 3 and
            // 3.
            const int share =
                overflowDamageToChildren / present + (position < overflowDamageToChildren % present ? 1 : 0);
            if (share >= 1) {
                DamageInfo hit;
                hit.damage = share;
                hit.hitPoint = hitPoint;
                hit.impactDirection = impactDirection;
                hit.impactForce = impactForce;
                hit.isExplosion = isExplosion;
                child->TakeDamage(hit);
            }
        }
    }
}

// Clears _isDestroyed but not _brokenInChain, which is how DestroyNow still recognises an object
// already broken in the running chain.
void Destructible::Activate(int initialHealth) {
    currentHealth = initialHealth;
    _isDestroyed = false;
    if (!_partsTaken) CollectParts();
    for (const auto& r : _renderers)
        if (auto* renderer = r.Get()) renderer->SetEnabled(true);
    for (const auto& c : _colliders)
        if (auto* collider = c.Get()) collider->SetEnabled(true);
}

void Destructible::OnLinkedDestroyed(const engine::Vec3& hitPoint) {
    // Runs inside the other object's Destroyed event, thus before that object's own listeners and
    // children. The maximum overflow is split among this object's children.
    DestroyNow(hitPoint, -engine::math::kUp, 0.f, true, std::numeric_limits<int>::max());
}

}  // namespace game
