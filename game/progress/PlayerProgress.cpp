#include "game/progress/PlayerProgress.h"

#include "game/progress/FileProgressSave.h"
#include "game/progress/ProgressStarsCache.h"

namespace game {
namespace {
std::shared_ptr<IProgressSave>& Current() {
    static std::shared_ptr<IProgressSave> save;
    return save;
}
}  // namespace

IProgressSave& PlayerProgress::Instance() {
    if (!Current()) Current() = std::make_shared<FileProgressSave>();
    return *Current();
}

void PlayerProgress::SetInstance(std::shared_ptr<IProgressSave> save) {
    Current() = save ? std::move(save) : std::make_shared<FileProgressSave>();
    // A new store may sit at the freed one's address: the memo must not mistake it for the old one.
    ProgressStarsCache::Invalidate();
}

void PlayerProgress::ResetStatics() {
    Current().reset();
    ProgressStarsCache::Invalidate();
}

}  // namespace game
