#pragma once
#include <string>

namespace engine {

// Base of every definition asset. The name is the file's stem, unique per kind; save files refer to
// assets by it.
class Asset {
public:
    virtual ~Asset() = default;

    const std::string& AssetName() const { return _assetName; }
    void SetAssetName(std::string name) { _assetName = std::move(name); }

private:
    std::string _assetName;
};

}  // namespace engine
