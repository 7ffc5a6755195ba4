#pragma once
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/assets/Asset.h"

namespace engine {

class AssetDatabase;

// A malformed definition: the message names the file and the key. Thrown only inside a parse function and
// caught by AssetDatabase, which turns it into a Result.
class AssetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Typed access to one JSON object of a definition file, for the parse functions the game registers.
// An absent key gives the default; a key of the wrong type is an AssetError naming file and key.
// Keys never read are reported as warnings after the parse, so a misspelt field does not pass silently.
class AssetReader {
public:
    // Every list of a definition (objects, names, numbers, points) holds at most this many entries; the
    // shipped content's longest holds 19. A longer list is refused with its file and key, before it is read.
    static constexpr std::size_t kMaxListLength = 64;

    AssetReader(const nlohmann::json& object, std::string file, std::string assetName,
                AssetDatabase* database);

    const std::string& File() const { return _shared->file; }
    const std::string& AssetName() const { return _shared->assetName; }

    bool Has(std::string_view key) const;
    bool Bool(std::string_view key, bool defaultValue) const;
    int Int(std::string_view key, int defaultValue) const;
    std::int64_t Int64(std::string_view key, std::int64_t defaultValue) const;
    float Float(std::string_view key, float defaultValue) const;  // JSON integers are read as floats too
    std::string String(std::string_view key, std::string defaultValue = {}) const;
    // Values outside an authoring limit are held to it, with a warning naming file and key.
    float FloatInRange(std::string_view key, float defaultValue, float min, float max) const;
    int IntInRange(std::string_view key, int defaultValue, int min, int max) const;
    std::vector<std::string> StringArray(std::string_view key) const;
    // Arrays of finite numbers; absent: empty. FloatTuples takes an array of arrays of exactly `arity`
    // numbers each (points, colours).
    std::vector<float> FloatArray(std::string_view key) const;
    // Whole numbers from `min` to `max` (checked before any conversion, so no value is undefined); absent:
    // empty.
    std::vector<int> IntArray(std::string_view key, int min, int max) const;
    std::vector<std::vector<float>> FloatTuples(std::string_view key, std::size_t arity) const;

    // A string naming one of `values`; anything else is an error that lists the accepted names.
    template <typename E>
    E Enum(std::string_view key, std::initializer_list<std::pair<std::string_view, E>> values,
           E defaultValue) const {
        if (!Has(key)) return defaultValue;
        const std::string name = String(key);
        std::string accepted;
        for (const auto& [text, value] : values) {
            if (text == name) return value;
            accepted += (accepted.empty() ? "" : ", ") + std::string(text);
        }
        Fail(key, "unknown value " + Quoted(name) + " (expected one of " + accepted + ")");
    }

    AssetReader Object(std::string_view key) const;                // an error when absent or not an object
    std::vector<AssetReader> Objects(std::string_view key) const;  // an array of objects; absent: empty

    // Another definition asset named by a string; absent or null: none; a name that does not load: an error.
    template <typename T>
    std::shared_ptr<const T> Reference(std::string_view key, std::string_view kind) const {
        return CastReference<T>(key, ReferenceAsset(key, kind));
    }
    // An array of names; null entries stay as missing entries.
    template <typename T>
    std::vector<std::shared_ptr<const T>> References(std::string_view key, std::string_view kind) const {
        std::vector<std::shared_ptr<const T>> out;
        for (auto& asset : ReferenceAssets(key, kind)) out.push_back(CastReference<T>(key, std::move(asset)));
        return out;
    }

    [[noreturn]] void Fail(std::string_view key, const std::string& message) const;
    // A name or value from the file as a message quotes it: in double quotes, short and printable.
    static std::string Quoted(std::string_view text);
    // Marks a key as read without reading it (the "type" selector, fields kept for later).
    void MarkUsed(std::string_view key) const;
    // Warnings for every key of the file that no parse step read.
    void ReportUnusedKeys() const;

private:
    struct Shared {
        std::string file;
        std::string assetName;
        AssetDatabase* database = nullptr;
        std::set<std::string, std::less<>> used;
        const nlohmann::json* root = nullptr;
    };
    AssetReader(const nlohmann::json& object, std::string path, std::shared_ptr<Shared> shared);

    const nlohmann::json* Find(std::string_view key) const;
    void CheckLength(std::string_view key, std::size_t size) const;
    std::string PathOf(std::string_view key) const;
    std::shared_ptr<const Asset> ReferenceAsset(std::string_view key, std::string_view kind) const;
    std::vector<std::shared_ptr<const Asset>> ReferenceAssets(std::string_view key,
                                                              std::string_view kind) const;

    template <typename T>
    std::shared_ptr<const T> CastReference(std::string_view key, std::shared_ptr<const Asset> asset) const {
        if (!asset) return nullptr;
        auto typed = std::dynamic_pointer_cast<const T>(asset);
        if (!typed) Fail(key, Quoted(asset->AssetName()) + " is not an asset of the expected type");
        return typed;
    }

    const nlohmann::json* _object;
    std::string _path;  // "" at the top, else "levels[2]." style prefix
    std::shared_ptr<Shared> _shared;
};

}  // namespace engine
