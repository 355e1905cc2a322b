#pragma once
// What the tween system drives besides transforms. Renderers, interface images and texts implement
// AlphaTarget so that fades reach them; audio sources implement VolumeTarget so that audio tweens
// reach them. Both are found on an object with get_component<...>() (the classes implementing them
// are components as well).

namespace pf {

class AlphaTarget {
public:
    virtual ~AlphaTarget() = default;
    // Opacity, 0 (invisible) to 1 (opaque).
    virtual float alpha() const = 0;
    virtual void set_alpha(float alpha) = 0;
};

class VolumeTarget {
public:
    virtual ~VolumeTarget() = default;
    // Loudness, 0 (silent) to 1 (full).
    virtual float volume() const = 0;
    virtual void set_volume(float volume) = 0;
};

}  // namespace pf
