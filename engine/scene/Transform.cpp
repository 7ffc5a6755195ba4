/*
 * Derives world positions, rotations, scales and matrices lazily from the local values each node
 * stores. Setters write a local value and call MarkChanged, which takes a new version and flags
 * the subtree dirty; world getters call Refresh, which first brings the ancestors up to date and
 * then rebuilds the node's own cache. World-space setters convert into the parent's space and end
 * in the local ones. The version counter and the traversal stack are shared by all transforms
 * without a lock, and even const getters write the cache.
 */
#include "engine/scene/Transform.h"

#include <algorithm>
#include <atomic>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/math/WorldMath.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {
// One counter serves all transforms, so versions from different nodes can be compared: the larger
// one changed later. The first stamp handed out is 1.
std::uint64_t g_latestVersion = 0;
std::uint64_t NextVersion() { return ++g_latestVersion; }
std::vector<Transform*>& DirtyStack() {
    // Kept, and made roomy up front: the first wide subtree marked mid-battle (a vehicle's parts turning
    // for the first time) would otherwise grow it then.
    static std::vector<Transform*> stack = [] {
        std::vector<Transform*> s;
        s.reserve(1024);
        return s;
    }();
    return stack;
}
}  // namespace

std::uint64_t Transform::LatestVersion() { return g_latestVersion; }

// The version is taken before the early return, so a second change to a node that is still dirty
// counts too.
void Transform::MarkChanged() {
    _version = NextVersion();
    // A dirty node's descendants are dirty already, because Refresh cleans a parent before its
    // child. That makes it enough to stop here, and to skip dirty children below.
    if (_dirty) return;
    std::vector<Transform*>& stack = DirtyStack();
    stack.push_back(this);
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        t->_dirty = true;
        for (Transform* child : t->_children)
            if (!child->_dirty) stack.push_back(child);
    }
}

// Recurses up to the nearest clean ancestor and rebuilds on the way back down. Clearing a node's
// flag without cleaning its parent first would break the early exit in MarkChanged.
void Transform::Refresh() const {
    if (!_dirty) return;
    const Mat4 local = glm::translate(Mat4(1.f), _localPosition) * glm::mat4_cast(_localRotation) *
                       glm::scale(Mat4(1.f), _localScale);
    if (_parent) {
        _parent->Refresh();
        _localToWorld = _parent->_localToWorld * local;
        _worldPosition = Vec3(_parent->_localToWorld * Vec4(_localPosition, 1.f));
        _worldRotation = _parent->_worldRotation * _localRotation;
        // Multiplied axis by axis, so it is only approximate when a rotated child sits under a
        // non-uniform scale. With a parent scale of (2,1,1) and a child turned 90 degrees about z,
        // this gives (2,1,1), while the matrix stretches the child's y axis.
        _worldScale = _parent->_worldScale * _localScale;
        // Moving a parent must show in the child's version as well: an own version of 5 under a
        // parent at 9 gives 9.
        _worldVersion = std::max(_version, _parent->_worldVersion);
    } else {
        _localToWorld = local;
        _worldPosition = _localPosition;
        _worldRotation = _localRotation;
        _worldScale = _localScale;
        _worldVersion = _version;
    }
    _dirty = false;
}

std::uint64_t Transform::Version() const {
    Refresh();
    return _worldVersion;
}

void Transform::SetLocalPosition(const Vec3& p) {
    _localPosition = p;
    MarkChanged();
}
void Transform::SetLocalRotation(const Quat& q) {
    _localRotation = glm::normalize(q);
    MarkChanged();
}
void Transform::SetLocalScale(const Vec3& s) {
    _localScale = s;
    MarkChanged();
}
Vec3 Transform::localEulerAngles() const { return math::EulerAngles(_localRotation); }
void Transform::SetLocalEulerAngles(const Vec3& d) { SetLocalRotation(math::Euler(d)); }

Mat4 Transform::LocalToWorldMatrix() const {
    Refresh();
    return _localToWorld;
}
Mat4 Transform::WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }

Vec3 Transform::position() const {
    Refresh();
    return _worldPosition;
}
Quat Transform::rotation() const {
    Refresh();
    return _worldRotation;
}
Vec3 Transform::lossyScale() const {
    Refresh();
    return _worldScale;
}
Vec3 Transform::eulerAngles() const { return math::EulerAngles(rotation()); }

void Transform::SetPosition(const Vec3& p) {
    SetLocalPosition(_parent ? _parent->InverseTransformPoint(p) : p);
}
void Transform::SetRotation(const Quat& q) {
    // World rotation is parent * local, so the parent's inverse goes on the left.
    SetLocalRotation(_parent ? glm::inverse(_parent->rotation()) * q : q);
}
void Transform::SetEulerAngles(const Vec3& d) { SetRotation(math::Euler(d)); }
void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    SetPosition(p);
    SetRotation(q);
}

Vec3 Transform::forward() const { return rotation() * math::kForward; }
Vec3 Transform::right() const { return rotation() * math::kRight; }
Vec3 Transform::up() const { return rotation() * math::kUp; }

Vec3 Transform::TransformPoint(const Vec3& p) const {
    Refresh();
    return Vec3(_localToWorld * Vec4(p, 1.f));
}
// Undoes translation, rotation and scale in that order, outermost ancestor first, using local
// values only, so no Refresh is needed. At position (10,0,0) with scale 2 and no rotation,
// (14,0,0) becomes (4,0,0) and then (2,0,0). An axis with zero scale gives 0 instead of a division
// by zero.
Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
    const Vec3 inParent = _parent ? _parent->InverseTransformPoint(p) : p;
    const Vec3 unrotated = glm::inverse(_localRotation) * (inParent - _localPosition);
    auto safeDiv = [](float a, float b) { return b != 0.f ? a / b : 0.f; };
    return Vec3(safeDiv(unrotated.x, _localScale.x), safeDiv(unrotated.y, _localScale.y),
                safeDiv(unrotated.z, _localScale.z));
}
Vec3 Transform::TransformDirection(const Vec3& d) const { return rotation() * d; }
Vec3 Transform::InverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }
Vec3 Transform::TransformVector(const Vec3& v) const {
    Refresh();
    // With w = 0 the translation drops out but scale still applies, unlike TransformDirection,
    // which only rotates.
    return Vec3(_localToWorld * Vec4(v, 0.f));
}

void Transform::Translate(const Vec3& delta, bool worldSpace) {
    // A local delta is rotated but not scaled, so its length is in world units either way.
    SetPosition(position() + (worldSpace ? delta : TransformDirection(delta)));
}

void Transform::Rotate(const Vec3& eulerDegrees, bool worldSpace) {
    const Quat r = math::Euler(eulerDegrees);
    if (worldSpace) {
        // Multiplying on the left turns about the world axes; on the right, as below, about the
        // node's own axes.
        SetRotation(r * rotation());
    } else {
        SetLocalRotation(_localRotation * r);
    }
}

void Transform::LookAt(const Vec3& worldPoint, const Vec3& worldUp) {
    const Vec3 dir = worldPoint - position();
    // A target within about 1e-6 units gives no usable direction, so the rotation is left as it
    // is.
    if (math::SqrMagnitude(dir) < 1e-12f) return;
    SetRotation(math::LookRotation(dir, worldUp));
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->_parent) t = t->_parent;
    return t;
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == other) return true;
    return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == _parent) return;
    // IsChildOf also returns true for the node itself. A cycle would make root() and Refresh run
    // without end.
    if (newParent && newParent->IsChildOf(this)) {
        LogError("Transform.SetParent: a transform can't become a child of itself or of its descendants");
        return;
    }
    GameObject& go = gameObject();
    const bool wasActive = go.activeInHierarchy();
    // Read while the old parent is still attached; after the switch these getters could no longer
    // give the old world values.
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();

    if (_parent) {
        auto& kids = _parent->_children;
        kids.erase(std::remove(kids.begin(), kids.end(), this), kids.end());
    }
    _parent = newParent;
    if (newParent) {
        newParent->_children.push_back(this);
        if (newParent->gameObject().scene() != go.scene())
            SceneManager::MoveToScene(go, *newParent->gameObject().scene());
    }
    if (worldPositionStays) {
        if (newParent) {
            _localPosition = newParent->InverseTransformPoint(worldPos);
            _localRotation = glm::normalize(glm::inverse(newParent->rotation()) * worldRot);
            const Vec3 ps = newParent->lossyScale();
            // Unlike InverseTransformPoint, a zero parent scale keeps the world value here. A
            // world scale of 6 under a parent scale of 2 becomes 3; under 0 it stays 6.
            auto safeDiv = [](float a, float b) { return b != 0.f ? a / b : a; };
            _localScale =
                Vec3(safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z));
        } else {
            _localPosition = worldPos;
            _localRotation = worldRot;
            _localScale = worldScale;
        }
    }
    // The fields above are written directly, so this one call covers them all. It is needed even
    // when the local values stay, since the new parent changes the world ones.
    MarkChanged();
    go.RefreshHierarchyCache();
    const bool nowActive = go.activeInHierarchy();
    if (wasActive != nowActive) {
        go.PropagateActive(nowActive);
    }
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return _children[static_cast<std::size_t>(index)];
}

// Walks down one name per '/'. An empty path returns this node. The first child with a matching
// name is taken without backtracking, so "a/b" fails if the first "a" has no "b" even when a
// second "a" does.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : current->_children) {
            if (c->gameObject().name == part) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(current);
}

int Transform::GetSiblingIndex() const {
    if (!_parent) {
        const auto roots = gameObject().scene()->GetRootGameObjects();
        for (std::size_t i = 0; i < roots.size(); ++i)
            if (&roots[i]->transform() == this) return static_cast<int>(i);
        return 0;
    }
    const auto& kids = _parent->_children;
    return static_cast<int>(std::find(kids.begin(), kids.end(), this) - kids.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!_parent) return;
    auto& kids = _parent->_children;
    kids.erase(std::remove(kids.begin(), kids.end(), this), kids.end());
    // Clamped after the removal, so with three children the highest index is 2. SetAsLastSibling
    // relies on this when it passes a huge index.
    index = std::clamp(index, 0, static_cast<int>(kids.size()));
    kids.insert(kids.begin() + index, this);
    MarkChanged();
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

}  // namespace engine
