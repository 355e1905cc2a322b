#pragma once
// The resource store: templates and assets known by name. Assets are either added ready-made,
// registered in code as procedural assets, built the first time their name is asked for, or read from
// a file of the content folder (`FOLDER/NAME.json`) by a reader registered for their kind. Templates
// come from code (builders registered by name) or from the content folder
// (`templates/NAME.json`, or `templates/GROUP/NAME.json` in a folder that groups templates of a
// kind), loaded the first time they are asked for.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/asset.h"
#include "platform/world.h"

namespace pf {

// A template held as an asset, so that component fields can refer to one by name.
class TemplateAsset : public Asset {
public:
    static constexpr const char* asset_kind = "template";
    TemplateAsset(std::string name, Object* root) : Asset(std::move(name)), root_(root) {}
    std::string_view kind() const override { return asset_kind; }
    Object* root() const { return root_.get(); }

private:
    Handle<Object> root_;
};

class Resources : public System {
public:
    using AssetFactory = std::function<std::unique_ptr<Asset>()>;
    // Fills a fresh template root (already named) with its objects and components.
    using TemplateBuilder = std::function<void(Object& root)>;
    // Reads the asset `name` from `file`; logs what is wrong with the file and returns null.
    using AssetFileReader = std::function<std::unique_ptr<Asset>(
        Resources&, const std::filesystem::path& file, const std::string& name)>;

    explicit Resources(World& world) : System(SystemOrder::Resources), world_(world) {}

    // Where scene and template files live; empty: no files.
    void set_content_root(std::filesystem::path root) { content_root_ = std::move(root); }
    const std::filesystem::path& content_root() const { return content_root_; }

    // Assets, by kind ("clip", "texture", "material", "sky", "font", "mesh", "path", ...) and name.
    Asset* add_asset(std::unique_ptr<Asset> asset);
    void register_procedural(std::string kind, std::string name, AssetFactory factory);
    // Assets of `kind` not otherwise known are read from `FOLDER/NAME.json` of the content folder.
    void register_asset_files(std::string kind, std::string folder, AssetFileReader reader);
    Asset* find_asset(std::string_view kind, std::string_view name);
    template <class A>
    A* find(std::string_view name) {
        return dynamic_cast<A*>(find_asset(A::asset_kind, name));
    }
    bool has_asset(std::string_view kind, std::string_view name) const;

    // Templates by name: one already built, a registered builder, or a file of the content folder.
    void add_template(Object& root);
    void register_template(std::string name, TemplateBuilder builder);
    Object* find_template(std::string_view name);
    bool has_template(std::string_view name) const;
    // Why the template file of this name could not be loaded (its first error), or empty. A template
    // file that failed is not read again.
    std::string template_failure(std::string_view name) const;

private:
    using Key = std::pair<std::string, std::string>;
    Object* load_template_file(const std::string& name);
    // `templates/NAME.json`, else the first `templates/GROUP/NAME.json` by group name.
    std::optional<std::filesystem::path> template_file(std::string_view name) const;
    struct FileKind {
        std::string folder;
        AssetFileReader reader;
    };
    std::optional<std::filesystem::path> asset_file(std::string_view kind, std::string_view name) const;

    World& world_;
    std::filesystem::path content_root_;
    std::map<Key, std::unique_ptr<Asset>, std::less<>> assets_;
    std::map<Key, AssetFactory, std::less<>> factories_;
    std::map<std::string, Handle<Object>, std::less<>> templates_;
    std::map<std::string, TemplateBuilder, std::less<>> template_builders_;
    std::map<std::string, FileKind, std::less<>> file_kinds_;
    std::vector<std::string> loading_;  // template files being loaded, to refuse cycles
    std::map<std::string, std::string, std::less<>> template_failures_;
};

// The resource store of the current world.
Resources& resources();

// A name that may safely become a file name below the content folder: letters, digits, '_', '-',
// ' ', '(' and ')'; no separators, no "..", not empty.
bool is_plain_resource_name(std::string_view name);

}  // namespace pf
