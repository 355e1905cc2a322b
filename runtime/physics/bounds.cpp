// The bounds of the bodies that move, and their place in the broadphase. Both do Bullet's own
// arithmetic and steps in its order; they leave out the virtual calls and the generic traversal
// around them, so the broadphase finds the same pairs in the same order.
#include <immintrin.h>

#include <algorithm>
#include <typeinfo>

#include "runtime/physics/proxies.h"
#include "runtime/physics/solver.h"

namespace pf::detail {

namespace {

// The fields of a compound that its bounds are made from.
struct CompoundFields : btCompoundShape {
    static constexpr btVector3 btCompoundShape::*local_min = &CompoundFields::m_localAabbMin;
    static constexpr btVector3 btCompoundShape::*local_max = &CompoundFields::m_localAabbMax;
    static constexpr btScalar btCompoundShape::*margin = &CompoundFields::m_collisionMargin;
};

// A compound's bounds at a pose, as btCompoundShape::getAabb works them out: its children's box in
// its own axes, grown by its margin and turned to the pose.
struct CompoundBox {
    btVector3 half, center;

    explicit CompoundBox(const btCompoundShape& shape) {
        const btVector3& lo = shape.*CompoundFields::local_min;
        const btVector3& hi = shape.*CompoundFields::local_max;
        half = btScalar(0.5) * (hi - lo);
        center = btScalar(0.5) * (hi + lo);
        if (!shape.getNumChildShapes()) {
            half.setValue(0, 0, 0);
            center.setValue(0, 0, 0);
        }
        const btScalar margin = shape.*CompoundFields::margin;
        half += btVector3(margin, margin, margin);
    }

    void at(const btTransform& pose, btVector3& lo, btVector3& hi) const {
        const btMatrix3x3 abs_basis = pose.getBasis().absolute();
        const btVector3 middle = pose(center);
        const btVector3 extent = half.dot3(abs_basis[0], abs_basis[1], abs_basis[2]);
        lo = middle - extent;
        hi = middle + extent;
    }
};

// Whether a node's box meets the box `lo`..`hi`, as Bullet's `Intersect` decides it (a comparison
// with a NaN fails), with the three axes compared at once.
inline bool meets(const btDbvtAabbMm& node, __m128 lo, __m128 hi) {
    const __m128 node_lo = _mm_loadu_ps(node.Mins().m_floats);
    const __m128 node_hi = _mm_loadu_ps(node.Maxs().m_floats);
    const __m128 ok = _mm_and_ps(_mm_cmple_ps(node_lo, hi), _mm_cmpge_ps(node_hi, lo));
    return (_mm_movemask_ps(ok) & 7) == 7;
}

template <typename T>
void list_append(T* item, T*& list) {
    item->links[0] = 0;
    item->links[1] = list;
    if (list) list->links[0] = item;
    list = item;
}

template <typename T>
void list_remove(T* item, T*& list) {
    if (item->links[0])
        item->links[0]->links[1] = item->links[1];
    else
        list = item->links[1];
    if (item->links[1]) item->links[1]->links[0] = item->links[0];
}

const ObjectTag* tag_of(const btBroadphaseProxy* proxy) {
    return static_cast<const ObjectTag*>(
        static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
}

bool has_nan(const btVector3& v) { return v.x() != v.x() || v.y() != v.y() || v.z() != v.z(); }

}  // namespace

void DynamicsWorld::updateAabbs() {
    const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold,
                              gContactBreakingThreshold);
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* object = m_collisionObjects[i];
        if (!m_forceUpdateAllAabbs && !object->isActive()) continue;
        if (auto* tag = static_cast<ObjectTag*>(object->getUserPointer()); tag && tag->bounds_current) {
            tag->bounds_current = false;
            continue;
        }
        const btCollisionShape* shape = object->getCollisionShape();
        if (typeid(*shape) != typeid(btCompoundShape)) {
            updateSingleAabb(object);
            continue;
        }
        const CompoundBox box(*static_cast<const btCompoundShape*>(shape));
        btVector3 lo, hi;
        box.at(object->getWorldTransform(), lo, hi);
        lo -= threshold;
        hi += threshold;
        if (getDispatchInfo().m_useContinuous &&
            object->getInternalType() == btCollisionObject::CO_RIGID_BODY &&
            !object->isStaticOrKinematicObject()) {
            btVector3 lo2, hi2;
            box.at(object->getInterpolationWorldTransform(), lo2, hi2);
            lo2 -= threshold;
            hi2 += threshold;
            lo.setMin(lo2);
            hi.setMax(hi2);
        }
        // Bounds out of all measure take the object out of the simulation, as Bullet does.
        if (!object->isStaticObject() && !((hi - lo).length2() < btScalar(1e12))) {
            updateSingleAabb(object);
            continue;
        }
        m_broadphasePairCache->setAabb(object->getBroadphaseHandle(), lo, hi, m_dispatcher1);
    }
}

void Broadphase::setAabb(btBroadphaseProxy* handle, const btVector3& lo, const btVector3& hi, btDispatcher*) {
    auto* proxy = static_cast<btDbvtProxy*>(handle);
    ATTRIBUTE_ALIGNED16(btDbvtVolume) bounds = btDbvtVolume::FromMM(lo, hi);
    bool reinserted = false;
    if (proxy->stage == STAGECOUNT) {  // from the set of objects at rest to the moving ones
        m_sets[1].remove(proxy->leaf);
        ++resting_version_;
        proxy->leaf = m_sets[0].insert(bounds, proxy);
        reinserted = true;
    } else {
        ++m_updates_call;
        if (!Intersect(proxy->leaf->volume, bounds)) {  // jumped
            m_sets[0].update(proxy->leaf, bounds);
            ++m_updates_done;
            reinserted = true;
        } else if (!proxy->leaf->volume.Contain(bounds)) {  // moved out of its grown box
            const btVector3 delta = lo - proxy->m_aabbMin;
            btVector3 velocity(((proxy->m_aabbMax - proxy->m_aabbMin) / 2) * m_prediction);
            if (delta[0] < 0) velocity[0] = -velocity[0];
            if (delta[1] < 0) velocity[1] = -velocity[1];
            if (delta[2] < 0) velocity[2] = -velocity[2];
            if (m_sets[0].update(proxy->leaf, bounds, velocity, gDbvtMargin)) {
                ++m_updates_done;
                reinserted = true;
            }
        }
    }
    list_remove(proxy, m_stageRoots[proxy->stage]);
    proxy->m_aabbMin = lo;
    proxy->m_aabbMax = hi;
    proxy->stage = m_stageCurrent;
    list_append(proxy, m_stageRoots[m_stageCurrent]);
    if (!reinserted) return;
    m_needcleanup = true;
    if (m_deferedcollide) return;
    const ObjectTag* tag = tag_of(proxy);
    if (tag && tag->ball && tag->body && resting_sound_ && balls_keep_resting_)
        pair_with_resting(proxy->leaf, tag->body->resting);
    else
        pair_with(m_sets[1], proxy->leaf);
    pair_with(m_sets[0], proxy->leaf);
}

void Broadphase::destroyProxy(btBroadphaseProxy* handle, btDispatcher* dispatcher) {
    if (static_cast<btDbvtProxy*>(handle)->stage == STAGECOUNT) ++resting_version_;
    btDbvtBroadphase::destroyProxy(handle, dispatcher);
}

void Broadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    // The proxies of the coming stage that were not moved since move to the resting tree.
    if (const btDbvtProxy* coming = m_stageRoots[(m_stageCurrent + 1) % STAGECOUNT]) {
        ++resting_version_;
        for (; coming; coming = coming->links[1])
            if (has_nan(coming->m_aabbMin) || has_nan(coming->m_aabbMax)) resting_sound_ = false;
    }
    btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
}

// Calls `met` for every leaf of the tree whose box meets `box`, but `leaf`, in the order Bullet's
// tree-against-tree walk meets them: depth first, the second child before the first. A child is
// looked at before it would be put on the stack, and the second one is gone into at once, which
// leaves that order as it is.
template <class Met>
void Broadphase::walk(const btDbvt& tree, const btDbvtNode* leaf, const btDbvtAabbMm& box, Met met) {
    const btDbvtNode* node = tree.m_root;
    const __m128 lo = _mm_loadu_ps(box.Mins().m_floats);
    const __m128 hi = _mm_loadu_ps(box.Maxs().m_floats);
    if (!node || node == leaf || !meets(node->volume, lo, hi)) return;
    if (stack_.size() < 64) stack_.resize(64);
    const btDbvtNode** stack = stack_.data();
    size_t depth = 0;
    for (;;) {
        if (node->isinternal()) {
            const btDbvtNode* first = node->childs[0];
            const btDbvtNode* second = node->childs[1];
            const bool first_meets = first != leaf && meets(first->volume, lo, hi);
            if (second != leaf && meets(second->volume, lo, hi)) {
                if (first_meets) {
                    if (depth == stack_.size()) {
                        stack_.resize(stack_.size() * 2);
                        stack = stack_.data();
                    }
                    stack[depth++] = first;
                }
                node = second;
                continue;
            }
            if (first_meets) {
                node = first;
                continue;
            }
        } else {
            met(node);
        }
        if (!depth) return;
        node = stack[--depth];
    }
}

// Every leaf of the tree whose box meets the leaf's makes a pair with it.
void Broadphase::pair_with(const btDbvt& tree, const btDbvtNode* leaf) {
    auto* proxy = static_cast<btBroadphaseProxy*>(leaf->data);
    walk(tree, leaf, leaf->volume, [&](const btDbvtNode* node) {
        m_paircache->addOverlappingPair(static_cast<btBroadphaseProxy*>(node->data), proxy);
        ++m_newpairs;
        ++leaves_met_;
    });
}

// A ball's pairs in the resting tree, from the resting leaves kept around it. The walk meets a leaf
// when its box and those of all the nodes above it meet the ball's; a node's box holds its leaves'
// boxes, so that is when the leaf's own box meets the ball's. The pairs the filter takes are offered
// in the walk's order: of two leaves, first the one below the second child of the lowest node above
// both.
void Broadphase::pair_with_resting(const btDbvtNode* leaf, RestingLeaves& around) {
    auto* proxy = static_cast<btBroadphaseProxy*>(leaf->data);
    const btDbvtAabbMm& box = leaf->volume;
    if (!around.known || around.version != resting_version_ || !around.box.Contain(box)) {
        ++resting_walks_;
        around.box = box;
        around.box.Expand(btVector3(k_resting_reach, k_resting_reach, k_resting_reach));
        around.version = resting_version_;
        around.known = true;
        around.leaves.clear();
        walk(m_sets[1], leaf, around.box, [&](const btDbvtNode* node) { around.leaves.push_back(node); });
    }
    const __m128 lo = _mm_loadu_ps(box.Mins().m_floats);
    const __m128 hi = _mm_loadu_ps(box.Maxs().m_floats);
    const ObjectTag* mine = tag_of(proxy);
    offered_.clear();
    for (const btDbvtNode* node : around.leaves) {
        if (!meets(node->volume, lo, hi)) continue;
        ++m_newpairs;
        ++leaves_met_;
        if (!never_paired(tag_of(static_cast<btBroadphaseProxy*>(node->data)), mine))
            offered_.push_back(node);
    }
    if (offered_.size() > 1)
        std::sort(offered_.begin(), offered_.end(),
                  [this](const btDbvtNode* a, const btDbvtNode* b) { return first_in_walk(a, b); });
    for (const btDbvtNode* node : offered_)
        m_paircache->addOverlappingPair(static_cast<btBroadphaseProxy*>(node->data), proxy);
}

// Whether the walk meets leaf `a` before leaf `b` of the same tree.
bool Broadphase::first_in_walk(const btDbvtNode* a, const btDbvtNode* b) {
    path_a_.clear();
    path_b_.clear();
    for (; a; a = a->parent) path_a_.push_back(a);
    for (; b; b = b->parent) path_b_.push_back(b);
    size_t i = path_a_.size(), j = path_b_.size();
    while (i > 1 && j > 1 && path_a_[i - 2] == path_b_[j - 2]) {
        --i;
        --j;
    }
    // path_a_[i - 1] is the lowest node above both; path_a_[i - 2] and path_b_[j - 2] its children.
    return path_a_[i - 1]->childs[1] == path_a_[i - 2];
}

}  // namespace pf::detail
