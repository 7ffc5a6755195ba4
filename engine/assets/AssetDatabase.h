#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/AssetReader.h"
#include "engine/core/Result.h"

namespace engine {

// Definition assets: "<root>/<kind>/<AssetName>.json", parsed once by the function the game registered
// for the kind and then shared read-only. Polymorphic kinds pick their class by the file's "type" field.
// Every failure (missing file, bad JSON, a wrong key) is a Result naming the file and the key.
class AssetDatabase {
public:
    template <typename T>
    using Parser = std::function<std::shared_ptr<T>(const AssetReader&)>;

    explicit AssetDatabase(std::filesystem::path root);

    // Rooted at <Paths::ContentDir()>/defs; follows the content folder if it is moved.
    static AssetDatabase& Default();

    const std::filesystem::path& Root() const { return _root; }

    template <typename T>
    void RegisterKind(const std::string& kind, Parser<T> parse) {
        AddFactory(kind, std::string(), false, Wrap<T>(std::move(parse)));
    }
    // One class of a polymorphic kind, chosen when the file's "type" equals `typeName`.
    template <typename T>
    void RegisterType(const std::string& kind, const std::string& typeName, Parser<T> parse) {
        AddFactory(kind, typeName, true, Wrap<T>(std::move(parse)));
    }
    bool HasKind(std::string_view kind) const;

    template <typename T>
    Result<std::shared_ptr<const T>> Load(std::string_view kind, std::string_view name) {
        Result<std::shared_ptr<const Asset>> asset = LoadAsset(kind, name);
        if (!asset) return Result<std::shared_ptr<const T>>::Fail(asset.ErrorMessage());
        auto typed = std::dynamic_pointer_cast<const T>(asset.Value());
        if (!typed) {
            return Result<std::shared_ptr<const T>>::Fail(FileOf(kind, name).string() +
                                                          ": the asset is not of the type asked for");
        }
        return typed;
    }

    // Every asset of a kind, ordered by name; the first file that fails fails the whole call.
    template <typename T>
    Result<std::vector<std::shared_ptr<const T>>> LoadAll(std::string_view kind) {
        std::vector<std::shared_ptr<const T>> out;
        for (const std::string& name : Names(kind)) {
            auto one = Load<T>(kind, name);
            if (!one) return Result<std::vector<std::shared_ptr<const T>>>::Fail(one.ErrorMessage());
            out.push_back(std::move(one.Value()));
        }
        return out;
    }

    // Stems of the kind's files, sorted.
    std::vector<std::string> Names(std::string_view kind) const;
    std::filesystem::path FileOf(std::string_view kind, std::string_view name) const;

    Result<std::shared_ptr<const Asset>> LoadAsset(std::string_view kind, std::string_view name);

    // Drops every loaded asset (holders keep theirs); the next load reads the files again.
    void ClearCache();
    void SetRoot(std::filesystem::path root);

private:
    using Factory = std::function<std::shared_ptr<Asset>(const AssetReader&)>;
    struct Kind {
        bool polymorphic = false;
        std::map<std::string, Factory, std::less<>> factories;
    };

    template <typename T>
    static Factory Wrap(Parser<T> parse) {
        static_assert(std::is_base_of_v<Asset, T>, "definition assets derive from engine::Asset");
        return
            [parse = std::move(parse)](const AssetReader& r) -> std::shared_ptr<Asset> { return parse(r); };
    }
    void AddFactory(const std::string& kind, const std::string& typeName, bool polymorphic, Factory factory);

    std::filesystem::path _root;
    std::map<std::string, Kind, std::less<>> _kinds;
    std::map<std::string, std::shared_ptr<const Asset>, std::less<>> _loaded;  // "kind/name"
    std::set<std::string, std::less<>> _loading;                               // cycle guard
};

}  // namespace engine
