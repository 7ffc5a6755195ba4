#pragma once

namespace game {

// Something that releases what it holds when disposed of; disposing twice does nothing more.
class IDisposable {
public:
    virtual ~IDisposable() = default;
    virtual void Dispose() = 0;
};

}  // namespace game
