/*
 * Gives parsers typed access to one JSON object and turns wrong content into an AssetError that
 * names the file and the full key path. Nested readers carry their own path prefix but share one
 * record with the file name, the database, the root object and the set of keys read so far.
 * Lookups go through Find, which fills that set, and ReportUnusedKeys compares it with the whole
 * document at the end. Reference calls go back to the database and may load further files. Readers
 * hold plain pointers into the document, which must outlive them.
 */
#include "engine/assets/AssetReader.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/storage/BoundedJson.h"

namespace engine {
namespace {

// Builds the same path strings as PathOf does for nested readers, such as "a.b" and "list[0].k";
// if the two forms differed, keys that were read would be reported as unknown.
void CollectUnused(const nlohmann::json& node, const std::string& path,
                   const std::set<std::string, std::less<>>& used, std::vector<std::string>& out) {
    if (node.is_object()) {
        for (const auto& [key, value] : node.items()) {
            const std::string full = path.empty() ? key : path + "." + key;
            if (!used.count(full)) {
                // An unread object is listed once and not entered: for {"a":{"b":1}} the result is
                // "a" if a was not read, and "a.b" if a was read but b was not.
                out.push_back(full);
            } else {
                CollectUnused(value, full, used, out);
            }
        }
    } else if (node.is_array()) {
        // Elements have no used mark of their own; only the keys inside them are tested.
        for (std::size_t i = 0; i < node.size(); ++i) {
            CollectUnused(node[i], path + "[" + std::to_string(i) + "]", used, out);
        }
    }
}

}  // namespace

AssetReader::AssetReader(const nlohmann::json& object, std::string file, std::string assetName,
                         AssetDatabase* database)
    : _object(&object), _shared(std::make_shared<Shared>()) {
    _shared->file = std::move(file);
    _shared->assetName = std::move(assetName);
    _shared->database = database;
    // Kept apart from _object so that the unused-key walk covers the whole document, whichever
    // reader starts it.
    _shared->root = &object;
}

// Expects a path that already ends in ".", because PathOf joins prefix and key as they are:
// "list[1]." and "x" give "list[1].x".
AssetReader::AssetReader(const nlohmann::json& object, std::string path, std::shared_ptr<Shared> shared)
    : _object(&object), _path(std::move(path)), _shared(std::move(shared)) {}

std::string AssetReader::PathOf(std::string_view key) const { return _path + std::string(key); }

std::string AssetReader::Quoted(std::string_view text) { return "\"" + LogExcerpt(text) + "\""; }

// Called before the element loops, so an oversized list is refused before anything is copied from
// it. A list of exactly kMaxListLength entries passes.
void AssetReader::CheckLength(std::string_view key, std::size_t size) const {
    if (size > kMaxListLength)
        Fail(key, "holds " + std::to_string(size) + " entries; a list holds at most " +
                      std::to_string(kMaxListLength));
}

// Always throws, and callers rely on it: the code after a failed check uses the value as if the
// check had passed. The key may carry an index, as in "k[2]".
void AssetReader::Fail(std::string_view key, const std::string& message) const {
    throw AssetError(_shared->file + ": key '" + PathOf(key) + "': " + message);
}

void AssetReader::MarkUsed(std::string_view key) const { _shared->used.insert(PathOf(key)); }

// Null means the key is absent, and then nothing is marked. A key with an explicit JSON null is
// found and marked, so the typed getters reject it as a wrong type instead of using their default.
const nlohmann::json* AssetReader::Find(std::string_view key) const {
    if (!_object->is_object()) return nullptr;
    const auto it = _object->find(std::string(key));
    if (it == _object->end()) return nullptr;
    MarkUsed(key);
    return &*it;
}

// Does not mark the key; one that is tested here but never read still counts as unknown.
bool AssetReader::Has(std::string_view key) const {
    return _object->is_object() && _object->contains(std::string(key));
}

bool AssetReader::Bool(std::string_view key, bool defaultValue) const {
    const nlohmann::json* j = Find(key);
    if (!j) return defaultValue;
    if (!j->is_boolean()) Fail(key, std::string("expected true or false, found a ") + j->type_name());
    return j->get<bool>();
}

std::int64_t AssetReader::Int64(std::string_view key, std::int64_t defaultValue) const {
    const nlohmann::json* j = Find(key);
    if (!j) return defaultValue;
    // The library stores large positive integers as unsigned, and 9223372036854775808 would turn
    // negative in the signed conversion below, so it is caught first.
    if (j->is_number_unsigned() && j->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
        Fail(key, "integer out of range");
    }
    // A number written as 2.0 is a floating-point value in JSON terms here and is refused.
    if (!j->is_number_integer()) Fail(key, std::string("expected an integer, found a ") + j->type_name());
    return j->get<std::int64_t>();
}

int AssetReader::Int(std::string_view key, int defaultValue) const {
    if (!Has(key)) return defaultValue;
    const std::int64_t v = Int64(key, defaultValue);
    // 3000000000 passes Int64 but does not fit a 32-bit int; without this test the cast would
    // silently change it.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
        Fail(key, "integer out of range");
    }
    return static_cast<int>(v);
}

// Accepts integers as well as fractions.
float AssetReader::Float(std::string_view key, float defaultValue) const {
    const nlohmann::json* j = Find(key);
    if (!j) return defaultValue;
    if (!j->is_number()) Fail(key, std::string("expected a number, found a ") + j->type_name());
    const double d = j->get<double>();
    // The limit lies just under the largest float, about 3.4e38, so the narrowing below cannot
    // overflow; 1e39 fails the load.
    if (!std::isfinite(d) || std::fabs(d) > 3.0e38) Fail(key, "number out of range");
    return static_cast<float>(d);
}

std::string AssetReader::String(std::string_view key, std::string defaultValue) const {
    const nlohmann::json* j = Find(key);
    if (!j) return defaultValue;
    if (!j->is_string()) Fail(key, std::string("expected a string, found a ") + j->type_name());
    return j->get<std::string>();
}

// Limits do not fail the load: 12 with limits 0 to 10 gives 10 and a warning. The default is held
// to the limits too. A value of the wrong type still throws in Float.
float AssetReader::FloatInRange(std::string_view key, float defaultValue, float min, float max) const {
    const float v = Float(key, defaultValue);
    if (v >= min && v <= max) return v;
    // Float refuses non-finite file values, so a NaN can arrive only as the caller's default.
    const float held = v < min ? min : (v > max ? max : min);  // NaN goes to the lower limit
    LogTo(LogLevel::Warning, "assets",
          _shared->file + ": key '" + PathOf(key) + "': " + std::to_string(v) + " is outside " +
              std::to_string(min) + " to " + std::to_string(max) + "; using " + std::to_string(held));
    return held;
}

// Holds to the limits only what fits an int: with limits 0 to 10, 50 becomes 10 with a warning,
// while 3000000000 throws in Int.
int AssetReader::IntInRange(std::string_view key, int defaultValue, int min, int max) const {
    const int v = Int(key, defaultValue);
    if (v >= min && v <= max) return v;
    const int held = v < min ? min : max;
    LogTo(LogLevel::Warning, "assets",
          _shared->file + ": key '" + PathOf(key) + "': " + std::to_string(v) + " is outside " +
              std::to_string(min) + " to " + std::to_string(max) + "; using " + std::to_string(held));
    return held;
}

// A missing key and an empty array both give an empty list; one element of another type fails the
// whole call.
std::vector<std::string> AssetReader::StringArray(std::string_view key) const {
    std::vector<std::string> out;
    const nlohmann::json* j = Find(key);
    if (!j) return out;
    if (!j->is_array()) Fail(key, std::string("expected an array of strings, found a ") + j->type_name());
    CheckLength(key, j->size());
    for (std::size_t i = 0; i < j->size(); ++i) {
        // The index goes into the key so that the message points at the element, for example
        // 'tags[2]'.
        if (!(*j)[i].is_string()) Fail(std::string(key) + "[" + std::to_string(i) + "]", "expected a string");
        out.push_back((*j)[i].get<std::string>());
    }
    return out;
}

std::vector<float> AssetReader::FloatArray(std::string_view key) const {
    std::vector<float> out;
    const nlohmann::json* j = Find(key);
    if (!j) return out;
    if (!j->is_array()) Fail(key, std::string("expected an array of numbers, found a ") + j->type_name());
    CheckLength(key, j->size());
    for (std::size_t i = 0; i < j->size(); ++i) {
        const nlohmann::json& v = (*j)[i];
        if (!v.is_number()) Fail(std::string(key) + "[" + std::to_string(i) + "]", "expected a number");
        const double d = v.get<double>();
        // Same bound as in Float, for the same narrowing.
        if (!std::isfinite(d) || std::fabs(d) > 3.0e38)
            Fail(std::string(key) + "[" + std::to_string(i) + "]", "number out of range");
        out.push_back(static_cast<float>(d));
    }
    return out;
}

// Stricter than IntInRange, as a value outside the limits throws instead of being moved to the
// nearest one. It is looser on form: 3.0 is accepted here, though Int refuses it.
std::vector<int> AssetReader::IntArray(std::string_view key, int min, int max) const {
    std::vector<int> out;
    const nlohmann::json* j = Find(key);
    if (!j) return out;
    if (!j->is_array())
        Fail(key, std::string("expected an array of whole numbers, found a ") + j->type_name());
    CheckLength(key, j->size());
    for (std::size_t i = 0; i < j->size(); ++i) {
        const nlohmann::json& v = (*j)[i];
        const std::string at = std::string(key) + "[" + std::to_string(i) + "]";
        if (!v.is_number()) Fail(at, "expected a whole number");
        const double d =
            v.get<double>();  // exact for every int; a 64-bit integer past it is out of range anyway
        // Must precede the cast, which is undefined for a double that int cannot hold. It also
        // decides the message: with limits 0 to 10, 12.5 is out of range and 2.5 is not whole.
        if (!(d >= min && d <= max))
            Fail(at, "out of range (" + std::to_string(min) + " to " + std::to_string(max) + ")");
        if (d != std::floor(d)) Fail(at, "expected a whole number");
        out.push_back(static_cast<int>(d));
    }
    return out;
}

// Every row returned has exactly arity values, so callers can index without checking: with arity
// 2, [[0,1],[2,3]] gives two rows and [[0,1,2]] throws. Errors name the row, not the number inside
// it.
std::vector<std::vector<float>> AssetReader::FloatTuples(std::string_view key, std::size_t arity) const {
    std::vector<std::vector<float>> out;
    const nlohmann::json* j = Find(key);
    if (!j) return out;
    if (!j->is_array()) Fail(key, std::string("expected an array, found a ") + j->type_name());
    CheckLength(key, j->size());
    for (std::size_t i = 0; i < j->size(); ++i) {
        const std::string at = std::string(key) + "[" + std::to_string(i) + "]";
        const nlohmann::json& tuple = (*j)[i];
        if (!tuple.is_array() || tuple.size() != arity)
            Fail(at, "expected an array of " + std::to_string(arity) + " numbers");
        std::vector<float> values;
        for (std::size_t k = 0; k < arity; ++k) {
            if (!tuple[k].is_number()) Fail(at, "expected an array of " + std::to_string(arity) + " numbers");
            const double d = tuple[k].get<double>();
            if (!std::isfinite(d) || std::fabs(d) > 3.0e38) Fail(at, "number out of range");
            values.push_back(static_cast<float>(d));
        }
        out.push_back(std::move(values));
    }
    return out;
}

// The object is required: unlike the getters with defaults, a missing key throws. Callers with an
// optional object can ask Has first.
AssetReader AssetReader::Object(std::string_view key) const {
    const nlohmann::json* j = Find(key);
    if (!j) Fail(key, "missing object");
    if (!j->is_object()) Fail(key, std::string("expected an object, found a ") + j->type_name());
    return AssetReader(*j, PathOf(key) + ".", _shared);
}

std::vector<AssetReader> AssetReader::Objects(std::string_view key) const {
    std::vector<AssetReader> out;
    const nlohmann::json* j = Find(key);
    if (!j) return out;
    if (!j->is_array()) Fail(key, std::string("expected an array of objects, found a ") + j->type_name());
    CheckLength(key, j->size());
    for (std::size_t i = 0; i < j->size(); ++i) {
        const std::string element = PathOf(key) + "[" + std::to_string(i) + "]";
        if (!(*j)[i].is_object()) {
            // Thrown directly because element already includes the path prefix, which Fail would
            // add a second time.
            throw AssetError(_shared->file + ": key '" + element + "': expected an object");
        }
        out.push_back(AssetReader((*j)[i], element + ".", _shared));
    }
    return out;
}

// A missing key, a JSON null and an empty name all mean no reference and give null. A name that is
// given must load, or the asset that holds it fails as well.
std::shared_ptr<const Asset> AssetReader::ReferenceAsset(std::string_view key, std::string_view kind) const {
    const nlohmann::json* j = Find(key);
    if (!j || j->is_null()) return nullptr;
    if (!j->is_string()) Fail(key, std::string("expected an asset name, found a ") + j->type_name());
    const std::string name = j->get<std::string>();
    if (name.empty()) return nullptr;
    // Tested only once there is a name to resolve, so a reader without a database can still read
    // files that leave their references empty.
    if (!_shared->database) Fail(key, "references need an asset database");
    // May parse another file before returning. An error there is wrapped in this file and key, so
    // the final message shows the chain of references down to the cause.
    Result<std::shared_ptr<const Asset>> asset = _shared->database->LoadAsset(kind, name);
    if (!asset)
        Fail(key, "cannot load " + std::string(kind) + " " + Quoted(name) + ": " + asset.ErrorMessage());
    return asset.Value();
}

std::vector<std::shared_ptr<const Asset>> AssetReader::ReferenceAssets(std::string_view key,
                                                                       std::string_view kind) const {
    std::vector<std::shared_ptr<const Asset>> out;
    const nlohmann::json* j = Find(key);
    if (!j) return out;
    if (!j->is_array()) Fail(key, std::string("expected an array of asset names, found a ") + j->type_name());
    CheckLength(key, j->size());
    for (std::size_t i = 0; i < j->size(); ++i) {
        const std::string element = std::string(key) + "[" + std::to_string(i) + "]";
        const nlohmann::json& e = (*j)[i];
        if (e.is_null()) {
            // Keeps the slot, so positions match the file: ["a", null, "b"] gives three entries
            // with null in the middle.
            out.push_back(nullptr);
            continue;
        }
        if (!e.is_string()) Fail(element, std::string("expected an asset name, found a ") + e.type_name());
        if (!_shared->database) Fail(element, "references need an asset database");
        // An empty name is not taken as null here, as it is in ReferenceAsset; LoadAsset refuses
        // it and the call throws.
        Result<std::shared_ptr<const Asset>> asset = _shared->database->LoadAsset(kind, e.get<std::string>());
        if (!asset) {
            Fail(element, "cannot load " + std::string(kind) + " " + Quoted(e.get_ref<const std::string&>()) +
                              ": " + asset.ErrorMessage());
        }
        out.push_back(asset.Value());
    }
    return out;
}

// Call it after the parser is done, since a key read later would already have been reported. It
// only warns; stray keys do not fail the load.
void AssetReader::ReportUnusedKeys() const {
    std::vector<std::string> unused;
    CollectUnused(*_shared->root, "", _shared->used, unused);
    // A file of thousands of stray keys is said in a few lines, not thousands.
    constexpr std::size_t kMaxReported = 8;
    for (std::size_t i = 0; i < unused.size() && i < kMaxReported; ++i) {
        LogTo(LogLevel::Warning, "assets",
              _shared->file + ": unknown key '" + LogExcerpt(unused[i]) + "' ignored");
    }
    // With 20 unknown keys, eight are named above and this line reports the other 12.
    if (unused.size() > kMaxReported) {
        LogTo(LogLevel::Warning, "assets",
              _shared->file + ": " + std::to_string(unused.size() - kMaxReported) +
                  " more unknown keys ignored");
    }
}

}  // namespace engine
