/*
 * Loads JSON definition files into shared, read-only assets and remembers them by kind and name.
 * LoadAsset does the work: it tries the cache, checks the kind and name, reads and parses the file
 * within limits, then runs the factory registered for the kind on an AssetReader. A factory that
 * reads references calls back into LoadAsset, so loads nest and share _loaded and _loading. A kind
 * has to be registered before its files can load. Failed loads are not cached, so the next call
 * reads the file again.
 */
#include "engine/assets/AssetDatabase.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/Paths.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/BoundedJson.h"

namespace engine {
namespace {

// Authored definitions are small and shallow; a file far past this is damage, not content.
constexpr JsonLimits kDefinitionLimits{8u << 20, 64};

std::string CacheKey(std::string_view kind, std::string_view name) {
    return std::string(kind) + "/" + std::string(name);
}

// Longer than any file name the game ships, and short enough to quote whole in a message.
constexpr std::size_t kMaxNameLength = 128;

// Tested before a name becomes a path: with a separator in it, "a/b" would select a file outside
// the kind's own folder.
bool IsPlainName(std::string_view name) {
    return !name.empty() && name.size() <= kMaxNameLength && name != "." && name != ".." &&
           name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos;
}

}  // namespace

AssetDatabase::AssetDatabase(std::filesystem::path root) : _root(std::move(root)) {}

AssetDatabase& AssetDatabase::Default() {
    static AssetDatabase db(Paths::ContentDir() / "defs");
    // The static is built once, so a content folder that moves later is noticed by this comparison
    // on each call. Registered kinds survive the switch, loaded assets do not.
    if (const std::filesystem::path root = Paths::ContentDir() / "defs"; root != db.Root()) db.SetRoot(root);
    return db;
}

void AssetDatabase::SetRoot(std::filesystem::path root) {
    _root = std::move(root);
    // Cache keys hold no root, so without this an asset from the old folder would answer for the
    // new one.
    ClearCache();
}

void AssetDatabase::ClearCache() { _loaded.clear(); }

// Adding the same type name again replaces its factory, and the latest call decides whether the
// kind is polymorphic.
void AssetDatabase::AddFactory(const std::string& kind, const std::string& typeName, bool polymorphic,
                               Factory factory) {
    Kind& k = _kinds[kind];
    k.polymorphic = polymorphic;
    k.factories[typeName] = std::move(factory);
}

bool AssetDatabase::HasKind(std::string_view kind) const { return _kinds.find(kind) != _kinds.end(); }

std::filesystem::path AssetDatabase::FileOf(std::string_view kind, std::string_view name) const {
    return _root / std::string(kind) / (std::string(name) + ".json");
}

std::vector<std::string> AssetDatabase::Names(std::string_view kind) const {
    std::vector<std::string> names;
    std::error_code ec;
    // A folder that cannot be opened sets ec and gives an empty list.
    for (const auto& entry : std::filesystem::directory_iterator(_root / std::string(kind), ec)) {
        if (entry.is_regular_file(ec) && entry.path().extension() == ".json") {
            names.push_back(entry.path().stem().string());
        }
    }
    // Directory order is unspecified; sorting makes LoadAll's order, and which bad file it reports
    // first, repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

Result<std::shared_ptr<const Asset>> AssetDatabase::LoadAsset(std::string_view kind, std::string_view name) {
    using R = Result<std::shared_ptr<const Asset>>;
    const std::string key = CacheKey(kind, name);
    if (const auto it = _loaded.find(key); it != _loaded.end()) return it->second;

    const auto kindIt = _kinds.find(kind);
    if (kindIt == _kinds.end())
        return R::Fail("no definition kind \"" + std::string(kind) + "\" is registered");
    if (!IsPlainName(name))
        return R::Fail(AssetReader::Quoted(name) + " is not a valid asset name (a file name of at most " +
                       std::to_string(kMaxNameLength) + " characters)");

    const std::filesystem::path path = FileOf(kind, name);
    const std::string file = path.string();
    // Read only as a regular file within the bound: a FIFO or a device there would never end.
    std::string text;
    const StorageStatus read = AtomicFile::Read(path, text, kDefinitionLimits.maxBytes);
    if (read.error == StorageError::FileNotFound) return R::Fail(file + ": no such definition file");
    if (read.error == StorageError::TooLarge)
        return R::Fail(file + ": larger than " + std::to_string(kDefinitionLimits.maxBytes) + " bytes");
    if (!read) return R::Fail(file + ": cannot be read (" + read.message + ")");

    // An asset enters _loaded only when it is finished, so a cycle gets as far as this test: a
    // refers to b, b back to a, and the inner load of a finds its key still in the set.
    if (_loading.count(key)) return R::Fail(file + ": refers to itself through its references");
    _loading.insert(key);
    // Takes the key out on every return and on exceptions; a key left behind would make the next
    // load of this asset fail as a cycle.
    struct Done {
        std::set<std::string, std::less<>>& set;
        const std::string& key;
        ~Done() { set.erase(key); }
    } done{_loading, key};

    try {
        Result<nlohmann::json> parsed = ParseBoundedJson(text, kDefinitionLimits);
        if (!parsed) return R::Fail(file + ": " + parsed.ErrorMessage());
        const nlohmann::json doc = std::move(parsed).Value();
        if (!doc.is_object()) return R::Fail(file + ": the top level must be a JSON object");
        // The reader points into doc, so a factory must not keep it, or a reader made from it,
        // beyond its call.
        AssetReader reader(doc, file, std::string(name), this);

        const Factory* factory = nullptr;
        if (kindIt->second.polymorphic) {
            // Reading the key through the reader also marks it as used, so it is not reported as
            // unknown later.
            const std::string type = reader.String("type");
            if (type.empty())
                return R::Fail(file + ": key 'type': missing; it selects the class of this asset");
            const auto f = kindIt->second.factories.find(type);
            if (f == kindIt->second.factories.end()) {
                std::string known;
                for (const auto& [t, _] : kindIt->second.factories) known += (known.empty() ? "" : ", ") + t;
                return R::Fail(file + ": key 'type': unknown type " + AssetReader::Quoted(type) +
                               " (known: " + known + ")");
            }
            factory = &f->second;
        } else {
            // A kind comes into being only when a factory is added to it, so begin() is valid
            // here.
            factory = &kindIt->second.factories.begin()->second;
        }

        std::shared_ptr<Asset> asset = (*factory)(reader);
        if (!asset) return R::Fail(file + ": the parser produced nothing");
        asset->SetAssetName(std::string(name));
        // Has to follow the factory, since the record of used keys is complete only then.
        reader.ReportUnusedKeys();
        std::shared_ptr<const Asset> shared = std::move(asset);
        _loaded.emplace(key, shared);
        return shared;
    } catch (const AssetError& e) {
        // The reader's messages already begin with the file, so no prefix is added as in the
        // handlers below.
        return R::Fail(e.what());
    } catch (const nlohmann::json::exception& e) {
        return R::Fail(file + ": " + e.what());
    } catch (const std::exception& e) {
        return R::Fail(file + ": " + e.what());
    }
}

}  // namespace engine
