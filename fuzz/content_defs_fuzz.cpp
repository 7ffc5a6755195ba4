// A content definition file (content/defs/<kind>/<name>.json) of each kind the game registers. The first
// byte picks the kind; the rest is the file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "fuzz/FuzzSupport.h"
#include "game/audio/GameAudioSettings.h"
#include "game/audio/SoundEvent.h"
#include "game/audio/UiSoundConfig.h"
#include "game/progress/ProgressDefinitions.h"
#include "game/weapons/WeaponConfigBase.h"

namespace {

engine::AssetDatabase& Database() {
    static engine::AssetDatabase db(fuzzing::Scratch() / "defs");
    // The initializer of a function static runs once per process, so the kinds are registered a
    // single time however many inputs follow.
    static const bool registered = [] {
        game::RegisterProgressDefinitions(db);
        game::WeaponConfigBase::RegisterDefinitions(db);
        db.RegisterKind<game::SoundEvent>("sounds", &game::SoundEvent::Parse);
        db.RegisterKind<game::GameAudioSettings>("audio", &game::GameAudioSettings::Parse);
        db.RegisterKind<game::UiSoundConfig>("ui_sounds", &game::UiSoundConfig::Parse);
        return true;
    }();
    (void)registered;
    return db;
}

const std::vector<std::string> kKinds = {"buffs",   "buff_catalogs", "missions", "mission_catalogs",
                                         "weapons", "sounds",        "audio",    "ui_sounds"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Without a first byte there is no kind to pick, and size - 1 below would wrap around.
    if (size == 0) return 0;
    engine::AssetDatabase& db = Database();
    // The modulo keeps any byte in range: 10 % 8 is 2, the missions kind.
    const std::string& kind = kKinds[data[0] % kKinds.size()];
    fuzzing::ClearScratch();
    fuzzing::WriteFile(fuzzing::Scratch() / "defs" / kind / "fuzz.json", data + 1, size - 1);
    // Inputs of one kind share the asset name, so a result cached from an earlier one must be
    // dropped for this file to be read.
    db.ClearCache();
    (void)db.LoadAsset(kind, "fuzz");
    return 0;
}
