// A content definition file (content/defs/<kind>/<name>.json) of every kind the game loads. The first byte
// picks the kind, by its place among the shipped definition folders in name order; the rest is the file.
// The file sits among copies of the shipped definitions, so its references resolve as they do in the game.
// Seeds: every shipped definition, written by tools/run-fuzzers.sh with the same first byte.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Paths.h"
#include "fuzz/FuzzSupport.h"
#include "game/battle_ui/CameraShakeConfig.h"
#include "game/rendering/VisualSettings.h"
#include "game/startup/GameServices.h"
#include "game/tutorial/TutorialStageList.h"
#include "scenes/battle/BattlePalette.h"
#include "scenes/mission/BattleTemplates.h"
#include "scenes/mission/MissionContent.h"

namespace {

struct Setup {
    std::vector<std::string> kinds;  // the shipped definition folders, in name order
};

// Copies the shipped definitions into the scratch folder, registers every kind as the game does and checks
// that each shipped folder has a kind and each shipped file loads: otherwise the run would fuzz nothing real.
const Setup& Prepare() {
    static const Setup setup = [] {
        Setup s;
        const std::filesystem::path shipped = engine::Paths::ContentDir() / "defs";
        const std::filesystem::path defs = fuzzing::Scratch() / "content" / "defs";
        std::error_code ec;
        std::filesystem::create_directories(defs.parent_path(), ec);
        std::filesystem::copy(shipped, defs, std::filesystem::copy_options::recursive, ec);
        if (ec) {
            std::fprintf(stderr, "content_defs_fuzz: cannot copy %s: %s\n", shipped.c_str(),
                         ec.message().c_str());
            std::abort();
        }
        engine::Paths::SetContentDir(fuzzing::Scratch() / "content");
        engine::AssetDatabase& db = engine::AssetDatabase::Default();
        game::InstallGameServices();
        scenes::RegisterBattleTemplates();
        scenes::RegisterMissionContent(db);
        game::RegisterTutorialContent(db);
        game::CameraShakeConfig::RegisterDefinitions(db);
        if (!db.HasKind("visual_profiles"))
            db.RegisterKind<game::VisualProfile>("visual_profiles", &game::VisualProfile::Parse);
        if (!db.HasKind("palettes"))
            db.RegisterKind<scenes::battle::PaletteDef>("palettes", &scenes::battle::PaletteDef::Parse);
        for (const auto& entry : std::filesystem::directory_iterator(defs, ec))
            if (entry.is_directory()) s.kinds.push_back(entry.path().filename().string());
        std::sort(s.kinds.begin(), s.kinds.end());
        for (const std::string& kind : s.kinds) {
            if (!db.HasKind(kind)) {
                std::fprintf(stderr, "content_defs_fuzz: no parser registered for shipped kind %s\n",
                             kind.c_str());
                std::abort();
            }
            for (const std::string& name : db.Names(kind)) {
                if (const auto loaded = db.LoadAsset(kind, name); !loaded) {
                    std::fprintf(stderr, "content_defs_fuzz: shipped %s/%s does not load: %s\n", kind.c_str(),
                                 name.c_str(), loaded.ErrorMessage().c_str());
                    std::abort();
                }
            }
        }
        return s;
    }();
    return setup;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Setup& setup = Prepare();
    if (size == 0) return 0;
    engine::AssetDatabase& db = engine::AssetDatabase::Default();
    const std::string& kind = setup.kinds[data[0] % setup.kinds.size()];
    // The one fuzzed file: the previous one is removed, so a reference to "fuzz" finds only this run's.
    static std::filesystem::path previous;
    std::error_code ec;
    if (!previous.empty()) std::filesystem::remove(previous, ec);
    previous = db.Root() / kind / "fuzz.json";
    fuzzing::WriteFile(previous, data + 1, size - 1);
    db.ClearCache();
    (void)db.LoadAsset(kind, "fuzz");
    return 0;
}
