// The bounds of the bodies that move, and their place in the broadphase. Both do Bullet's own
// arithmetic and steps in its order; they leave out the virtual calls and the generic traversal
// around them, so the broadphase finds the same pairs in the same order.
#include <immintrin.h>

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
    pair_with(m_sets[1], proxy->leaf);
    pair_with(m_sets[0], proxy->leaf);
}

// Every leaf of the tree whose box meets the leaf's makes a pair with it, in the order Bullet's
// tree-against-tree walk meets them: depth first, the second child before the first.
void Broadphase::pair_with(const btDbvt& tree, const btDbvtNode* leaf) {
    if (!tree.m_root) return;
    auto* proxy = static_cast<btBroadphaseProxy*>(leaf->data);
    const __m128 lo = _mm_loadu_ps(leaf->volume.Mins().m_floats);
    const __m128 hi = _mm_loadu_ps(leaf->volume.Maxs().m_floats);
    if (stack_.size() < 64) stack_.resize(64);
    const btDbvtNode** stack = stack_.data();
    size_t depth = 0;
    stack[depth++] = tree.m_root;
    while (depth) {
        const btDbvtNode* node = stack[--depth];
        if (node == leaf) continue;
        if (!meets(node->volume, lo, hi)) continue;
        if (node->isinternal()) {
            if (depth + 2 > stack_.size()) {
                stack_.resize(stack_.size() * 2);
                stack = stack_.data();
            }
            stack[depth++] = node->childs[0];
            stack[depth++] = node->childs[1];
        } else {
            m_paircache->addOverlappingPair(static_cast<btBroadphaseProxy*>(node->data), proxy);
            ++m_newpairs;
        }
    }
}

}  // namespace pf::detail
