/*
 * Finds the contacts of a compound shape with another shape, one child at a time, in place of
 * Bullet's own compound algorithm. The registration at the end puts create functions into the
 * dispatcher's table, and these build one algorithm object per pair. In each step that object
 * searches the compound's tree for children near the other shape, runs a child algorithm for each,
 * and drops those whose children have moved away. The child algorithms are kept between steps,
 * which is what keeps their contact points alive. Registration has to come before the dispatcher
 * makes algorithms for pairs, since it reads the table only then.
 */
#include "runtime/physics/compound_contacts.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

namespace pf::detail {

namespace {

// The children whose bounds overlap the other shape's, in the tree's order.
struct Overlaps : btDbvt::ICollide {
    // Borrowed from the caller, who must set it before the walk and empty it beforehand, as hits
    // are appended.
    std::vector<int>* hits;
    // Bullet stores a child's index as the data of its leaf, so no shape lookup is needed here.
    void Process(const btDbvtNode* leaf) override { hits->push_back(static_cast<int>(leaf->dataAsInt)); }
};

// Compares exactly, with no tolerance, because a true result lets the caller use the children's
// poses without multiplying by this one. A pose that is off by a rounding error takes the general
// path.
bool is_identity(const btTransform& t) {
    const btMatrix3x3& m = t.getBasis();
    const btVector3& o = t.getOrigin();
    return o.x() == 0 && o.y() == 0 && o.z() == 0 && m[0].x() == 1 && m[0].y() == 0 && m[0].z() == 0 &&
           m[1].x() == 0 && m[1].y() == 1 && m[1].z() == 0 && m[2].x() == 0 && m[2].y() == 0 && m[2].z() == 1;
}

class CompoundAlgorithm : public btActivatingCollisionAlgorithm {
public:
    CompoundAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
                      const btCollisionObjectWrapper* body1, bool swapped)
        : btActivatingCollisionAlgorithm(ci, body0, body1), swapped_(swapped) {
        const btCollisionObjectWrapper* compound = swapped ? body1 : body0;
        // The children's algorithms belong to this revision of the shape; collide() compares it
        // before it uses them.
        revision_ = static_cast<const btCompoundShape*>(compound->getCollisionShape())->getUpdateRevision();
    }
    ~CompoundAlgorithm() override { clear(); }

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* out) override {
        const btCollisionObjectWrapper* compound_wrap = swapped_ ? body1 : body0;
        const btCollisionObjectWrapper* other = swapped_ ? body0 : body1;
        const auto* small = other->getCollisionShape()->isCompound()
                                ? static_cast<const btCompoundShape*>(other->getCollisionShape())
                                : nullptr;
        // A compound with no child or with several is passed on whole. A convex child of this
        // compound then meets it through the same dispatch table, which makes a nested algorithm
        // with the sides exchanged.
        if (!small || small->getNumChildShapes() != 1) return collide(compound_wrap, other, info, out);
        // The other side is a compound of one child: its child meets this compound's children
        // directly, as that compound's own contacts would meet them one by one.
        const btTransform& local = small->getChildTransform(0);
        const btTransform world = other->getWorldTransform() * local;
        btTransform pre = local;
        if (other->m_preTransform) pre = pre * *other->m_preTransform;
        btCollisionObjectWrapper child(other, small->getChildShape(0), other->getCollisionObject(), world,
                                       pre, -1, 0);
        // The result has its own order of the two bodies, which need not be this algorithm's, so
        // the side to replace is found by comparing the collision objects.
        const bool first = out->getBody0Internal() == other->getCollisionObject();
        const btCollisionObjectWrapper* kept = first ? out->getBody0Wrap() : out->getBody1Wrap();
        if (first) {
            out->setBody0Wrap(&child);
            out->setShapeIdentifiersA(-1, 0);
        } else {
            out->setBody1Wrap(&child);
            out->setShapeIdentifiersB(-1, 0);
        }
        collide(compound_wrap, &child, info, out);
        // `child` lives on this stack frame, so the result must get its former wrapper back before
        // the function returns.
        if (first)
            out->setBody0Wrap(kept);
        else
            out->setBody1Wrap(kept);
    }

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        // A fraction of 1 leaves the whole step free: this algorithm does not shorten any motion.
        return 1;
    }

    // The contact points sit in the manifolds of the child algorithms; the pair has none of its
    // own to add.
    void getAllContactManifolds(btManifoldArray& manifolds) override {
        for (Active& entry : active_) entry.algorithm->getAllContactManifolds(manifolds);
    }

private:
    void collide(const btCollisionObjectWrapper* compound_wrap, const btCollisionObjectWrapper* other,
                 const btDispatcherInfo& info, btManifoldResult* out) {
        const auto* compound = static_cast<const btCompoundShape*>(compound_wrap->getCollisionShape());
        // Adding or removing a child raises the revision, after which a stored index may mean
        // another child. All child algorithms are released then, and their contacts start afresh.
        if (compound->getUpdateRevision() != revision_) {
            clear();
            revision_ = compound->getUpdateRevision();
        }

        // The manifolds of the children touched last time are brought to the current poses first.
        for (Active& entry : active_) {
            // The call below appends, so the last entry's manifolds must be taken out first or
            // they would be refreshed again.
            manifolds_.resize(0);
            entry.algorithm->getAllContactManifolds(manifolds_);
            for (int m = 0; m < manifolds_.size(); ++m)
                if (manifolds_[m]->getNumContacts()) {
                    out->setPersistentManifold(manifolds_[m]);
                    out->refreshContactPoints();
                    // The result is left without a manifold, so that no child processed later
                    // writes into this one.
                    out->setPersistentManifold(nullptr);
                }
        }

        // A compound at the origin (a static one) has its children where its tree has them: the
        // tree's answer is the bounds test, and the children's poses are their own.
        const btTransform& pose = compound_wrap->getWorldTransform();
        const bool at_origin = is_identity(pose);
        // Zero for ordinary contacts and positive for a closest-point query, which also wants
        // children within that distance though they do not touch.
        const btScalar reach = out->m_closestPointDistanceThreshold;
        const btVector3 extra(reach, reach, reach);
        btVector3 other_lo, other_hi;
        other->getCollisionShape()->getAabb(other->getWorldTransform(), other_lo, other_hi);
        hits_.clear();
        const btDbvt* tree = compound->getDynamicAabbTree();
        if (tree) {
            btVector3 lo = other_lo, hi = other_hi;
            // The tree holds the children's boxes in the compound's own axes, so the other shape
            // is brought into them. With an unturned compound at x = 10 and a ball at x = 12, the
            // tree is searched around x = 2.
            if (!at_origin)
                other->getCollisionShape()->getAabb(pose.inverse() * other->getWorldTransform(), lo, hi);
            const ATTRIBUTE_ALIGNED16(btDbvtVolume) bounds = btDbvtVolume::FromMM(lo - extra, hi + extra);
            Overlaps overlaps;
            overlaps.hits = &hits_;
            tree->collideTVNoStackAlloc(tree->m_root, bounds, stack_, overlaps);
        } else {
            // Without a tree every child is a candidate, and the bounds test in the loop below
            // sorts them out.
            for (int i = 0; i < compound->getNumChildShapes(); ++i) hits_.push_back(i);
        }
        // For a moved or turned compound the tree's hits are candidates only: boxes along the
        // compound's axes differ from boxes along the world's, so each child's world bounds are
        // tested as well.
        const bool tested = tree && at_origin;

        // Has to come before the loop, which sets the mark again for each child it processes; what
        // stays unmarked is up for removal at the end.
        for (auto& entry : active_) entry.touched = false;
        for (int index : hits_) {
            const btCollisionShape* child = compound->getChildShape(index);
            const btTransform& child_pose = compound->getChildTransform(index);
            btTransform moved;
            if (!at_origin) moved = pose * child_pose;
            const btTransform& world = at_origin ? child_pose : moved;
            if (!tested) {
                btVector3 lo, hi;
                child->getAabb(world, lo, hi);
                if (!TestAabbAgainstAabb2(lo - extra, hi + extra, other_lo, other_hi)) continue;
            }
            btTransform pre = child_pose;
            if (compound_wrap->m_preTransform) pre = pre * *compound_wrap->m_preTransform;
            btCollisionObjectWrapper child_wrap(compound_wrap, child, compound_wrap->getCollisionObject(),
                                                world, pre, -1, index);
            btCollisionAlgorithm* algorithm = nullptr;
            // A closest-point query gets an algorithm of the other kind, used for this call alone.
            // It does not enter active_, which holds contact algorithms.
            const bool once = reach > 0;
            if (once)
                algorithm =
                    m_dispatcher->findAlgorithm(&child_wrap, other, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
            else
                algorithm = algorithm_for(index, child_wrap, other);
            // The children report points through the same result, so its wrapper and identifiers
            // must name this child while it is processed. The wrapper goes back right afterwards,
            // as `child_wrap` ends with this turn of the loop.
            const bool first = out->getBody0Internal() == compound_wrap->getCollisionObject();
            const btCollisionObjectWrapper* kept = first ? out->getBody0Wrap() : out->getBody1Wrap();
            if (first) {
                out->setBody0Wrap(&child_wrap);
                out->setShapeIdentifiersA(-1, index);
            } else {
                out->setBody1Wrap(&child_wrap);
                out->setShapeIdentifiersB(-1, index);
            }
            algorithm->processCollision(&child_wrap, other, info, out);
            if (first)
                out->setBody0Wrap(kept);
            else
                out->setBody1Wrap(kept);
            if (once) {
                // The memory comes from the dispatcher, so the destructor is called by hand and
                // the block handed back; `delete` would be wrong here.
                algorithm->~btCollisionAlgorithm();
                m_dispatcher->freeCollisionAlgorithm(algorithm);
            }
        }

        // Children no longer overlapping drop their contacts, in the order of their index. One just
        // touched overlaps (its test was this one, with no reach).
        size_t kept = 0;
        // Packs the list in place: with children 2, 5 and 9 and 5 gone, 9 moves into the second
        // slot and the resize cuts off the third. The index order that algorithm_for searches by
        // is kept.
        for (Active& entry : active_) {
            bool overlapping = entry.touched;
            // If the tree's answer was final, an unmarked child does not overlap. Otherwise the
            // search in the compound's axes may have left out a child whose world bounds still
            // meet the other's; it keeps its algorithm and contacts though it was not processed in
            // this step.
            if (!overlapping && !tested) {
                btVector3 lo, hi;
                compound->getChildShape(entry.index)
                    ->getAabb(pose * compound->getChildTransform(entry.index), lo, hi);
                overlapping = TestAabbAgainstAabb2(lo, hi, other_lo, other_hi);
            }
            if (overlapping) {
                active_[kept++] = entry;
                continue;
            }
            entry.algorithm->~btCollisionAlgorithm();
            m_dispatcher->freeCollisionAlgorithm(entry.algorithm);
        }
        active_.resize(kept);
    }

    // The child's algorithm, made when it is first touched; the list stays in index order.
    btCollisionAlgorithm* algorithm_for(int index, const btCollisionObjectWrapper& child,
                                        const btCollisionObjectWrapper* other) {
        // A binary search, so the list must be sorted. With children 2 and 9 in it, index 5 finds
        // the place of 9 and is inserted before it.
        auto at = std::lower_bound(active_.begin(), active_.end(), index,
                                   [](const Active& entry, int i) { return entry.index < i; });
        if (at == active_.end() || at->index != index)
            at = active_.insert(at, {index, m_dispatcher->findAlgorithm(&child, other, nullptr,
                                                                        BT_CONTACT_POINT_ALGORITHMS)});
        // Set for new and old entries alike; a new one starts unmarked and would otherwise be
        // tested again, or dropped, at the end of the same step.
        at->touched = true;
        return at->algorithm;
    }

    // Used when the shape's revision changes and on destruction. The entries are plain copies that
    // release nothing themselves, so emptying the list without this loop would leak the algorithms
    // and their manifolds.
    void clear() {
        for (Active& entry : active_) {
            entry.algorithm->~btCollisionAlgorithm();
            m_dispatcher->freeCollisionAlgorithm(entry.algorithm);
        }
        active_.clear();
    }

    // True when the compound is the pair's second body.
    bool swapped_;
    int revision_ = 0;
    struct Active {
        int index;
        btCollisionAlgorithm* algorithm;
        bool touched = false;  // processed in this step
    };
    std::vector<Active> active_;  // the children with an algorithm, by index
    // This and the two arrays below are working space, kept as members so that their memory is
    // reused from step to step.
    std::vector<int> hits_;
    btAlignedObjectArray<const btDbvtNode*> stack_;
    btManifoldArray manifolds_;
};

struct CompoundCreate : btCollisionAlgorithmCreateFunc {
    explicit CompoundCreate(bool swapped) { m_swapped = swapped; }
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override {
        // Allocated through the dispatcher because Bullet gives the algorithm back with
        // freeCollisionAlgorithm when the pair ends.
        void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CompoundAlgorithm));
        return new (memory) CompoundAlgorithm(ci, body0, body1, m_swapped);
    }
};

// Two compounds where one is static (the colliders of no body): the static one is searched for the
// children the other touches. Other pairs of compounds keep Bullet's own algorithm.
struct CompoundPairCreate : btCollisionAlgorithmCreateFunc {
    // Must be set before the dispatcher asks for a pair of compounds, as it is called without a
    // null check.
    btCollisionAlgorithmCreateFunc* fallback = nullptr;
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override {
        const bool static0 = body0->getCollisionObject()->isStaticObject();
        const bool static1 = body1->getCollisionObject()->isStaticObject();
        // Equal flags mean both are static or neither is. A kinematic object does not count as
        // static here, so a kinematic and a dynamic compound go to Bullet's algorithm too.
        if (static0 == static1) return fallback->CreateCollisionAlgorithm(ci, body0, body1);
        void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CompoundAlgorithm));
        // The static side takes the part of the compound that is searched: if it is the second
        // body, `static1` is true and the sides count as swapped.
        return new (memory) CompoundAlgorithm(ci, body0, body1, static1);
    }
};

}  // namespace

void register_compound_contacts(btCollisionDispatcher& dispatcher, btCollisionConfiguration& config) {
    // The dispatcher keeps bare pointers to these, so they are static and outlive the call.
    static CompoundCreate compound_first(false), compound_second(true);
    // Covers the shape types that Bullet numbers below its concave ones; compounds against concave
    // shapes keep the entries already in the table.
    for (int type = 0; type < CONCAVE_SHAPES_START_HERE; ++type) {
        // Both orders are registered, since the dispatcher looks up the types in the order in
        // which the pair holds its bodies.
        dispatcher.registerCollisionCreateFunc(COMPOUND_SHAPE_PROXYTYPE, type, &compound_first);
        dispatcher.registerCollisionCreateFunc(type, COMPOUND_SHAPE_PROXYTYPE, &compound_second);
    }
    static CompoundPairCreate pairs;
    // Taken from the configuration, not from the dispatcher's table, so it is Bullet's own
    // function even if this pair type was registered here before. The configuration owns it and
    // has to live as long as pairs are made.
    pairs.fallback =
        config.getCollisionAlgorithmCreateFunc(COMPOUND_SHAPE_PROXYTYPE, COMPOUND_SHAPE_PROXYTYPE);
    dispatcher.registerCollisionCreateFunc(COMPOUND_SHAPE_PROXYTYPE, COMPOUND_SHAPE_PROXYTYPE, &pairs);
}

}  // namespace pf::detail
