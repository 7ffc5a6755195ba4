#pragma once
#include <memory>

#include "game/progress/IProgressSave.h"

namespace game {

// The one progress store of the process. Never empty: it starts as a FileProgressSave (created on first
// use, so the data folder set at start-up applies), and setting none installs a new FileProgressSave.
class PlayerProgress {
public:
    static IProgressSave& Instance();
    static void SetInstance(std::shared_ptr<IProgressSave> save);
    // Back to a fresh process: the next use opens the store of the data folder set by then.
    static void ResetStatics();
};

}  // namespace game
