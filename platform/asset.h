#pragma once
// Assets (clips, textures, materials, fonts, meshes, paths, templates) are shared resources known by
// name. Each asset type names its kind in `static constexpr const char* asset_kind`.

#include <string>
#include <string_view>

#include "platform/handle.h"

namespace pf {

class Asset : public Trackable {
public:
    explicit Asset(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    virtual std::string_view kind() const = 0;

private:
    std::string name_;
};

}  // namespace pf
