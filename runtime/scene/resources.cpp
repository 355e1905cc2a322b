/*
 * Finds assets and templates by name, making them on first request and keeping them for later
 * ones. An asset comes from the cache, then a registered factory, then a JSON file under the
 * content root; a template comes from a live object, then a builder in code, then a file. Template
 * files go through the scene reader, which calls back here for the templates they instance, so
 * loading_ holds the chain being read and template_failures_ the names that failed. Names are
 * tested before they become part of a path.
 */
#include "platform/resources.h"

#include <algorithm>

#include "platform/log.h"
#include "runtime/scene/scene_reader.h"

namespace pf {

Resources& resources() { return World::current().system<Resources>(); }

// The result stays a single file name when joined to a folder: slashes, backslashes, colons and
// bytes outside ASCII are not in the list. Two dots in a row are refused anywhere, so "a.b" passes
// and "a..b" does not.
bool is_plain_resource_name(std::string_view name) {
    if (name.empty() || name == "." || name.find("..") != std::string_view::npos) return false;
    for (char ch : name) {
        bool plain = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                     ch == '_' || ch == '-' || ch == ' ' || ch == '(' || ch == ')' || ch == '.';
        if (!plain) return false;
    }
    return true;
}

Asset* Resources::add_asset(std::unique_ptr<Asset> asset) {
    // The key is read before the move below empties `asset`. An asset already stored under the
    // same kind and name is replaced.
    Key key{std::string(asset->kind()), asset->name()};
    auto& slot = assets_[key];
    slot = std::move(asset);
    return slot.get();
}

void Resources::register_procedural(std::string kind, std::string name, AssetFactory factory) {
    factories_[{std::move(kind), std::move(name)}] = std::move(factory);
}

Asset* Resources::find_asset(std::string_view kind, std::string_view name) {
    Key key{std::string(kind), std::string(name)};
    if (auto it = assets_.find(key); it != assets_.end()) return it->second.get();
    // Templates live in their own tables, so the asset is only a wrapper around the root found
    // there. It is cached like other assets, and the next request is answered by the lookup above.
    if (kind == TemplateAsset::asset_kind) {
        Object* root = find_template(name);
        return root ? add_asset(std::make_unique<TemplateAsset>(std::string(name), root)) : nullptr;
    }
    std::unique_ptr<Asset> made;
    if (auto factory = factories_.find(key); factory != factories_.end()) {
        made = factory->second();
    } else if (auto file = asset_file(kind, name)) {
        // The kind can be looked up without a test, because asset_file gives a path only for a
        // kind that is registered.
        made = file_kinds_.find(kind)->second.reader(*this, *file, std::string(name));
    }
    // A failure is not remembered here, so the next request tries the factory or the file again.
    if (!made) return nullptr;
    return add_asset(std::move(made));
}

void Resources::register_asset_files(std::string kind, std::string folder, AssetFileReader reader) {
    file_kinds_[std::move(kind)] = {std::move(folder), std::move(reader)};
}

std::optional<std::filesystem::path> Resources::asset_file(std::string_view kind,
                                                           std::string_view name) const {
    auto it = file_kinds_.find(kind);
    if (it == file_kinds_.end() || content_root_.empty() || !is_plain_resource_name(name))
        return std::nullopt;
    std::filesystem::path file = content_root_ / it->second.folder / (std::string(name) + ".json");
    // With an error code the test does not throw on a file system error; it counts as no file.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    return file;
}

// Looks without making anything, so true does not promise that find_asset succeeds: a file may
// exist and still be unreadable.
bool Resources::has_asset(std::string_view kind, std::string_view name) const {
    Key key{std::string(kind), std::string(name)};
    if (kind == TemplateAsset::asset_kind) return has_template(name);
    return assets_.count(key) > 0 || factories_.count(key) > 0 || asset_file(kind, name).has_value();
}

// Stored under the name the root has now, so the name must be set before the call. The handle
// tests false once the object is gone, and find_template then looks for another source.
void Resources::add_template(Object& root) { templates_[root.name()] = Handle<Object>(&root); }

void Resources::register_template(std::string name, TemplateBuilder builder) {
    template_builders_[std::move(name)] = std::move(builder);
}

Object* Resources::find_template(std::string_view name) {
    if (auto it = templates_.find(name); it != templates_.end() && it->second) return it->second.get();
    if (auto it = template_builders_.find(name); it != template_builders_.end()) {
        Object* root = world_.create_template(std::string(name));
        it->second(*root);
        add_template(*root);
        return root;
    }
    return load_template_file(std::string(name));
}

bool Resources::has_template(std::string_view name) const {
    if (auto it = templates_.find(name); it != templates_.end() && it->second) return true;
    if (template_builders_.count(name)) return true;
    return template_file(name).has_value();
}

// A file directly in "templates" wins over one in a group folder, and groups are searched one
// level deep.
std::optional<std::filesystem::path> Resources::template_file(std::string_view name) const {
    if (content_root_.empty() || !is_plain_resource_name(name)) return std::nullopt;
    const std::filesystem::path folder = content_root_ / "templates";
    const std::string file_name = std::string(name) + ".json";
    std::error_code ec;
    if (std::filesystem::is_regular_file(folder / file_name, ec)) return folder / file_name;
    std::vector<std::filesystem::path> groups;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_directory(ec)) groups.push_back(entry.path());
    // Directory order is unspecified, so sorting makes the same file win on every machine when two
    // groups hold the same name.
    std::sort(groups.begin(), groups.end());
    for (const auto& group : groups)
        if (std::filesystem::is_regular_file(group / file_name, ec)) return group / file_name;
    return std::nullopt;
}

std::string Resources::template_failure(std::string_view name) const {
    auto it = template_failures_.find(name);
    return it == template_failures_.end() ? std::string() : it->second;
}

Object* Resources::load_template_file(const std::string& name) {
    // A name that failed once is not read again, so its errors are logged once however many
    // objects ask for it.
    if (content_root_.empty() || !is_plain_resource_name(name) || template_failures_.count(name))
        return nullptr;
    std::optional<std::filesystem::path> found = template_file(name);
    if (!found) return nullptr;
    const std::filesystem::path& file = *found;
    // If A instances B and B instances A, loading_ is [A, B] when A is asked for again. That inner
    // failure is an error in B's file, which fails B, and then A in the same way.
    if (std::find(loading_.begin(), loading_.end(), name) != loading_.end()) {
        log_error("template '" + name + "' contains itself");
        template_failures_[name] = "it contains itself";
        return nullptr;
    }
    // Each level is a further nested call through the scene reader, so this also bounds the stack.
    if (loading_.size() >= static_cast<std::size_t>(k_max_template_nesting)) {
        std::string why = "templates instance templates more than " + std::to_string(k_max_template_nesting) +
                          " levels deep";
        log_error(file.string() + ": " + why);
        template_failures_[name] = why;
        return nullptr;
    }
    loading_.push_back(name);
    SceneRead read = read_template_file(world_, *this, file);
    loading_.pop_back();
    for (const SceneError& e : read.errors) log_error(e.text());
    if (!read.root) {
        template_failures_[name] = read.errors.empty() ? "it has errors" : read.errors.front().text();
        return nullptr;
    }
    // The object in the file may carry another name than the file. Without the renaming,
    // add_template would store it under that name and the next lookup would read the file again.
    if (read.root->name() != name) read.root->set_name(name);
    add_template(*read.root);
    return read.root;
}

}  // namespace pf
