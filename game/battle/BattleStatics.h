#pragma once

namespace game {

// Empties the battle's registries and static events: a new process, or a test, starts from nothing.
void ResetBattleStatics();

}  // namespace game
