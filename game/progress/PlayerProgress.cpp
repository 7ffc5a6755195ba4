#include "game/progress/PlayerProgress.h"

#include "game/progress/FileProgressSave.h"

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
}

}  // namespace game
