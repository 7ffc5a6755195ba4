/*
 * Sets up a scene for trying out hits: sky and light, the arena object, the impact tester and a
 * caption. The builder gives the tester what its two modes need, then hangs a small key component
 * on the same object. From then on that component is the link between them: it changes the
 * tester's mode and rewrites the caption to match.
 */
#include "scenes/devtools/ImpactTesterScene.h"

#include <memory>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/devtools/ImpactDebugger.h"
#include "game/devtools/TestSceneSetup.h"
#include "game/weapons/WeaponConfigBase.h"
#include "scenes/SceneAssets.h"
#include "scenes/UiBuilder.h"
#include "scenes/battle/Terrain.h"
#include "scenes/mission/BattleTemplates.h"

namespace scenes {

namespace {

using engine::Vec2;
using Mode = game::impact::ImpactDebugger::Mode;

// The click part names the mode that is on, the Tab part the one a press would switch to, so the
// two swap places between the strings.
const char* CaptionFor(Mode mode) {
    return mode == Mode::Instant ? "DevImpactTester · click: instant hit · Tab: bullet"
                                 : "DevImpactTester · click: bullet · Tab: instant hit";
}

// The scene's own key: Tab switches the tester's mode, and the caption says which is on.
class ImpactTesterKeys final : public engine::Component {
public:
    engine::Ref<game::impact::ImpactDebugger> tester;
    engine::Ref<engine::Text> caption;

private:
    void Update() override {
        game::impact::ImpactDebugger* t = tester.Get();
        if (!t || !engine::Input::GetKeyDown(engine::KeyCode::Tab)) return;
        // Flipped before the caption is made, since CaptionFor must read the new mode. The flip
        // still happens when the caption is gone.
        t->mode = t->mode == Mode::Instant ? Mode::Projectile : Mode::Instant;
        if (engine::Text* c = caption.Get()) c->SetText(CaptionFor(t->mode));
    }
};

}  // namespace

void BuildImpactTesterScene(engine::Scene&) {
    engine::GameObject& world = engine::GameObject::Create("World");
    battle::BuildBattlefieldAtmosphere(world);

    engine::GameObject& setupObject = engine::GameObject::Create("TestSceneSetup");
    setupObject.AddComponent<game::TestSceneSetup>();

    // Kept for the process: the tester holds the effect's template by address.
    static const game::EffectTemplateRef sparks = BattleEffectTemplate(BattleEffect::MetalHit);
    // Static because the tester is handed a bare pointer from get(): a local owner would release
    // its hold when the builder returns. Later builds reuse the first load's result, including an
    // empty one.
    static const auto bullet = LoadDefinitionIfKnown<game::WeaponConfigBase>("weapons", "MachineGun");
    engine::GameObject& testerObject = engine::GameObject::Create("ImpactDebugger");
    auto& tester = testerObject.AddComponent<game::impact::ImpactDebugger>();
    // Without a template the tester keeps whatever its field held by default.
    if (sparks) tester.instantHitEffectTemplate = &sparks->build;
    tester.projectileWeaponConfig = bullet.get();

    engine::Canvas& canvas = ui::Canvas("DevCaption", 10);
    auto& caption = ui::Label(ui::Rect(canvas.transform(), "Caption", Vec2(0.f, 1.f), Vec2(0.f, 1.f),
                                       Vec2(0.f, 1.f), Vec2(24.f, -16.f), Vec2(900.f, 34.f)),
                              CaptionFor(tester.mode), 22.f, ui::kInk);
    caption.horizontalAlignment = engine::HorizontalAlignment::Left;
    auto& keys = testerObject.AddComponent<ImpactTesterKeys>();
    keys.tester = &tester;
    keys.caption = &caption;
}

}  // namespace scenes
