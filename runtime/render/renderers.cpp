/*
 * Describes the fields of the drawable components and carries the behaviour of two of them. A mesh
 * renderer shares its materials until a caller asks for one through material(), which puts a
 * private clone in that slot; drawing then prefers the clone. A particle emitter ages, moves and
 * drops its particles before it adds new ones, and all emitters draw their scatter from one shared
 * state, so the order of their updates affects the result.
 */
#include <cmath>

#include "platform/describe.h"
#include "platform/render.h"
#include "platform/time.h"
#include "runtime/core/process_state.h"

namespace pf {

void MeshRenderer::describe(Describe<MeshRenderer>& d) {
    d.field("Mesh", &MeshRenderer::mesh)
        .field("Shape", &MeshRenderer::shape)
        .field("Materials", &MeshRenderer::materials)
        .field("Color", &MeshRenderer::color);
}

Mesh* MeshRenderer::resolved_mesh() const { return mesh ? mesh.get() : builtin_mesh(shape); }

// Returns the slot's private clone, made on the first call and reused afterwards, so changes to it
// don't reach other users of the shared material. Code that only looks should use drawn_material,
// which makes no clone.
Material* MeshRenderer::material(int index) {
    if (index < 0 || index >= material_count() || !materials[index]) return nullptr;
    if (own_.size() < materials.size()) own_.resize(materials.size());
    if (!own_[index]) own_[index] = materials[index]->clone(materials[index]->name() + " (Instance)");
    return own_[index].get();
}

const Material* MeshRenderer::drawn_material(int index) const {
    if (index < 0 || index >= material_count()) return nullptr;
    // The clone list grows only in material(), so it may be shorter than the slot list.
    if (index < static_cast<int>(own_.size()) && own_[index]) return own_[index].get();
    return materials[index].get();
}

void MeshRenderer::set_material(int index, Handle<Material> m) {
    if (index < 0) return;
    // Setting slot 3 of a one-slot list grows it to four, with slots 1 and 2 left empty.
    if (index >= material_count()) materials.resize(index + 1);
    materials[index] = m;
    // Without this the old clone would still be drawn in place of the new material. Pointers got
    // earlier from material() for this slot must not be used after it.
    if (index < static_cast<int>(own_.size())) own_[index].reset();
}

void SpriteRenderer::describe(Describe<SpriteRenderer>& d) {
    d.field("Sprite", &SpriteRenderer::sprite)
        .field("Color", &SpriteRenderer::color)
        .field("Pixelsperunit", &SpriteRenderer::pixels_per_unit)
        .field("Sortingorder", &SpriteRenderer::sorting_order);
}

void TextMesh::describe(Describe<TextMesh>& d) {
    d.field("Text", &TextMesh::text)
        .field("Font", &TextMesh::font)
        .field("Charactersize", &TextMesh::character_size)
        .field("Fontsize", &TextMesh::font_size)
        .between(1, k_max_font_size)
        .field("Color", &TextMesh::color)
        .field("Alignment", &TextMesh::alignment);
}

void Light::describe(Describe<Light>& d) {
    d.field("Color", &Light::color).field("Intensity", &Light::intensity);
}

void Atmosphere::describe(Describe<Atmosphere>& d) {
    d.field("Fogcolor", &Atmosphere::fog_color)
        .field("Fogstart", &Atmosphere::fog_start)
        .between(0, 1e6f)
        .field("Fogend", &Atmosphere::fog_end)
        .between(0, 1e6f);
    d.field("Ambient", &Atmosphere::ambient).field("Lighttint", &Atmosphere::light_tint);
}

void ParticleEmitter::describe(Describe<ParticleEmitter>& d) {
    d.field("Emitting", &ParticleEmitter::emitting)
        .field("Rate", &ParticleEmitter::rate)
        .field("Lifetime", &ParticleEmitter::lifetime)
        .field("Speed", &ParticleEmitter::speed)
        .field("Spread", &ParticleEmitter::spread)
        .field("Size", &ParticleEmitter::size)
        .field("Color", &ParticleEmitter::color)
        .field("Texture", &ParticleEmitter::texture)
        .field("Maxparticles", &ParticleEmitter::max_particles)
        .between(0, k_max_particles);
    d.method("Play", &ParticleEmitter::play).method("Stop", &ParticleEmitter::stop);
}

namespace {
// The emitters' own scatter, kept apart from the game's random generator so effects never change
// the game's draws.
float scatter(uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    // The upper 24 bits fit a float exactly and map to the range from -1 up to but not including
    // 1; 8388608 gives 0.
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
}
constexpr uint32_t k_scatter_start = 12345;
uint32_t g_scatter_state = k_scatter_start;
}  // namespace

// Restarts the sequence for all emitters at once, so the same updates in the same order scatter
// alike.
void reset_particle_scatter() { g_scatter_state = k_scatter_start; }

void ParticleEmitter::update() {
    float dt = time::delta();
    for (Particle& p : particles_) {
        p.age += dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [&](const Particle& p) { return p.age >= lifetime; });
    if (!emitting) return;
    // Carries the fraction of a particle between frames: at rate 10 and a step of 0.25 s, 2.5 are
    // due, two appear and 0.5 waits.
    carry_ += rate * dt;
    Vec3 origin = object().position();
    Quat rotation = object().rotation();
    for (; carry_ >= 1 && static_cast<int>(particles_.size()) < max_particles; carry_ -= 1) {
        // Forward is local z, and x and y reach at most spread, so a spread of 1 tilts up to 45
        // degrees on either axis. Normalising keeps the speed the same in every direction.
        Vec3 local{scatter(g_scatter_state) * spread, scatter(g_scatter_state) * spread, 1};
        particles_.push_back({origin, (rotation * local.normalized()) * speed, 0});
    }
    // When max_particles stops the loop early, this drops the whole particles still due, 5.3
    // becoming 0.3, so no burst follows once there is room.
    carry_ = std::fmod(carry_, 1.0f);
}

}  // namespace pf
