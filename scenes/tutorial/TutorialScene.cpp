/*
 * Assembles the tutorial mission: it builds an ordinary mission from its layout, then adds the
 * tutorial's enemy groups, hint services and stage runner on top. The mission has to come first,
 * because the tutorial flow finds the enemies, level manager, ammunition, camera orbit and
 * timeline by searching the built scene. A layout that fails to load ends in the mission's own
 * error screen, while a missing stage list leaves the mission playable without lessons. The
 * services can also be built on their own, and each is created just once while its instance
 * exists.
 */
#include "scenes/tutorial/TutorialScene.h"

#include <vector>

#include "engine/anim/PlayableDirector.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundEvent.h"
#include "game/battle/AmmoInventory.h"
#include "game/battle/CameraOrbit.h"
#include "game/battle/EnemyUnit.h"
#include "game/mission/LevelManager.h"
#include "game/tutorial/TutorialLevelManager.h"
#include "game/tutorial/TutorialStageList.h"
#include "game/tutorial/UIMessageService.h"
#include "game/tutorial/UIOverlayService.h"
#include "game/tutorial/UITutorialService.h"
#include "scenes/SceneAssets.h"
#include "scenes/UiBuilder.h"
#include "scenes/mission/MissionContent.h"
#include "scenes/mission/MissionScene.h"

namespace scenes {
namespace {

using engine::Vec2;
using engine::Vec4;

// One name serves for both the mission layout and the stage list, so the two assets must keep
// matching names.
constexpr const char* kScene = "TutorialScene";

// Returns null in two cases: quietly when there is no content at all, and with a logged error when
// the list does not load. Callers have to check. The tutorial scene comes through here twice, so
// registering the content must bear being repeated.
std::shared_ptr<const game::TutorialStageList> LoadList(const std::string& name) {
    engine::AssetDatabase& db = engine::AssetDatabase::Default();
    if (!db.HasKind("sounds")) return nullptr;  // no content: nothing to teach with
    game::RegisterTutorialContent(db);
    auto list = db.Load<game::TutorialStageList>(game::TutorialStageList::Kind, name);
    if (!list) {
        engine::LogError("Tutorial: " + list.ErrorMessage() + "; the scene runs without its tutorial");
        return nullptr;
    }
    return list.Value();
}

engine::Image& Panel(engine::Transform& canvas, const char* name, const Vec4& color) {
    auto& rect = ui::Fill(canvas, name);
    engine::Image& image = ui::Image(rect, color);
    image.raycastTarget = true;  // catches the touches it covers
    return image;
}

// A group of the layout's enemies, by their place in its list; a number past the list is left out, logged.
std::vector<engine::Ref<game::EnemyUnit>> Group(const std::vector<int>& numbers,
                                                const std::vector<game::EnemyUnit*>& enemies,
                                                const char* field) {
    std::vector<engine::Ref<game::EnemyUnit>> out;
    for (const int n : numbers) {
        // Valid numbers run from 0 to size - 1: with five enemies, 4 is the last and 5 is logged
        // and skipped. The size is cast to int so that the comparison stays signed. Order and
        // duplicates in the list are kept.
        if (n < 0 || n >= static_cast<int>(enemies.size())) {
            engine::LogError(std::string("Tutorial: tutorial/TutorialScene.json: flow.") + field +
                             ": enemy " + std::to_string(n) +
                             " is not in mission_layouts/TutorialScene.json (it has " +
                             std::to_string(enemies.size()) + "); left out");
            continue;
        }
        out.emplace_back(enemies[static_cast<std::size_t>(n)]);
    }
    return out;
}

// Gives each group a child object of its own that holds the condition and the watcher tied to it
// by pointer and index. The returned reference is what the manager stores as the group's win
// condition.
game::TutorialEnemiesDeadCompleteCondition& GroupCondition(engine::Transform& parent, int index,
                                                           std::vector<engine::Ref<game::EnemyUnit>> units) {
    engine::GameObject& go = engine::GameObject::Create("EnemyGroup" + std::to_string(index), &parent);
    auto& condition = go.AddComponent<game::TutorialEnemiesDeadCompleteCondition>();
    condition._watchUnits = std::move(units);
    auto& watcher = go.AddComponent<game::TutorialEnemiesDeadCompleteConditionWatcher>();
    watcher._completeCondition = &condition;
    watcher._index = index;
    return condition;
}

void TutorialFlow(const game::TutorialStageList& list) {
    // The flow's numbers index this vector, so the search has to yield the enemies in the order in
    // which the layout lists them.
    std::vector<game::EnemyUnit*> enemies;
    for (game::EnemyUnit* enemy : engine::FindAll<game::EnemyUnit>(true)) enemies.push_back(enemy);
    game::LevelManager* missionFlow = engine::FindFirst<game::LevelManager>(true);
    engine::GameObject& go = engine::GameObject::Create("TutorialLevelManager");
    // Kept off while the fields are filled. The group objects are created beneath it, so they stay
    // asleep with it and wake together at the end.
    go.SetActive(false);
    auto& manager = go.AddComponent<game::TutorialLevelManager>();
    const game::TutorialStageList::Flow& flow = list.flow;
    int index = 0;
    for (const std::vector<int>& part : flow.parts) {
        auto units = Group(part, enemies, "parts");
        // Has to run before the next lines move `units` into the condition and leave the vector
        // without its content.
        for (const auto& unit : units) manager._partEnemies.emplace_back(&unit.Get()->gameObject());
        game::TutorialLevelManager::TutorialPart p;
        p._winCondition = &GroupCondition(go.transform(), index++, std::move(units));
        manager._tutorialParts.push_back(p);
    }
    // `index` has moved past the parts by now: with two parts, they are groups 0 and 1 and the
    // main group is 2.
    manager._mainEnemiesCondition =
        &GroupCondition(go.transform(), index, Group(flow.mainGroup, enemies, "mainEnemies"));
    // The mission's own timeline (other directors, the overlay's, play their own way).
    for (auto* director : engine::FindAll<engine::PlayableDirector>(true))
        if (director->gameObject().name == "MissionTimeline") manager._mainDirector = director;
    // A scene without ammunition or a camera orbit leaves the matching field as it was; neither is
    // required here.
    if (auto* ammo = engine::FindFirst<game::AmmoInventory>(true)) manager._ammoInventory = ammo;
    if (auto* orbit = engine::FindFirst<game::CameraOrbit>(true)) manager._cameraOrbit = orbit;
    manager._mainLevelAmmoConfig = flow.mainAmmo;
    manager._lookAt = flow.lookAt;
    if (missionFlow) {
        // The mission manager runs the main battle; it sleeps through the parts.
        missionFlow->gameObject().SetActive(false);
        // The object is handed over along with being switched off, so the tutorial manager can
        // reach it when the main battle is due. This happens before the tutorial manager itself
        // wakes.
        manager._missionFlow = &missionFlow->gameObject();
    }
    go.SetActive(true);
}

}  // namespace

// Each half is skipped when its service already has an instance, so calling this again adds no
// second canvas. The messages' order of 950 puts them above the overlay's 900, and both lie above
// the pause panel's default of 40.
void BuildTutorialServices() {
    if (!game::UIOverlayService::Instance()) {
        engine::Canvas& canvas = ui::Canvas("TutorialOverlay", 900);
        // The service lives on the canvas object, so the canvas sleeps until the fields are set.
        canvas.gameObject().SetActive(false);
        auto& overlay = canvas.gameObject().AddComponent<game::UIOverlayService>();
        overlay._canvas = &canvas;
        overlay._inputBlockFade = &Panel(canvas.transform(), "InputBlock", Vec4(0.f, 0.f, 0.f, 0.01f));
        overlay._raycastBlocker = &Panel(canvas.transform(), "RayBlocker", Vec4(0.f, 0.f, 0.f, 0.f));
        overlay._fadePanel = &Panel(canvas.transform(), "Dim", Vec4(0.02f, 0.03f, 0.05f, 0.62f));
        // Panel switches touches on for whatever it makes, so the dim layer has to be switched
        // back here.
        overlay._fadePanel.Get()->raycastTarget = false;  // the ray blocker decides what a touch reaches
        // The pivot is near the top of the picture, about 27 units from its left and 103 from its
        // bottom. The tap ring is anchored at the same fractions, so its centre falls on the pivot
        // and follows wherever the finger is placed.
        auto& finger = ui::Rect(canvas.transform(), "Finger", Vec2(0.5f), Vec2(0.5f), Vec2(0.32f, 0.98f),
                                Vec2(0.f), Vec2(84.f, 105.f));
        auto& ring = ui::Rect(finger.transform(), "TapRing", Vec2(0.32f, 0.98f), Vec2(0.32f, 0.98f),
                              Vec2(0.5f), Vec2(0.f), Vec2(70.f));
        ui::Image(ring, Vec4(1.f), "tutorial_tap_ring").raycastTarget = false;
        ui::Image(finger, Vec4(1.f), "tutorial_finger").raycastTarget = false;
        overlay._finger = &finger;
        canvas.gameObject().SetActive(true);
    }
    if (!game::UIMessageService::Instance()) {
        engine::Canvas& canvas = ui::Canvas("TutorialMessages", 950);
        canvas.gameObject().SetActive(false);
        auto& box = canvas.gameObject().AddComponent<game::UIMessageService>();
        // Top centre, clear of the allies' bar, the compass and the fire buttons; two lines at phone size.
        auto& panel = ui::Rect(canvas.transform(), "HintBox", Vec2(0.5f, 1.f), Vec2(0.5f, 1.f),
                               Vec2(0.5f, 1.f), Vec2(0.f, -118.f), Vec2(700.f, 112.f));
        engine::Image& face = ui::Image(panel, Vec4(1.f), "tutorial_box");
        face.type = engine::Image::Type::Sliced;
        face.raycastTarget = false;
        auto& group = panel.gameObject().AddComponent<engine::CanvasGroup>();
        group.blocksRaycasts = false;
        // Stretched over the box less 28 units at each side and 14 above and below, which leaves
        // 644 by 84 units for the text.
        auto& textRect = ui::Rect(panel.transform(), "Text", Vec2(0.f), Vec2(1.f), Vec2(0.5f), Vec2(0.f),
                                  Vec2(-56.f, -28.f));
        engine::Text& text = ui::Label(textRect, "", 28.f, ui::kInk, true);
        box._messageContainer = &panel;
        box._canvasGroup = &group;
        box._messageText = &text;
        box.titleTypingLoop = LoadDefinitionIfKnown<game::SoundEvent>("sounds", "HintTypingLoop");
        canvas.gameObject().SetActive(true);
    }
}

// Without a list nothing is built, not even the services. Otherwise the services come first, so
// they exist by the time the runner is created.
void BuildTutorialRunner(const std::string& listName) {
    auto list = LoadList(listName);
    if (!list) return;
    BuildTutorialServices();
    engine::GameObject& go = engine::GameObject::Create("UITutorialService");
    auto& runner = go.AddComponent<game::UITutorialService>();
    runner.stages = list;
    runner._useConvertedStage = list->useConvertedStage;
}

void BuildTutorialScene(engine::Scene& scene) {
    engine::AssetDatabase& db = engine::AssetDatabase::Default();
    RegisterMissionContent(db);
    auto layout = db.Load<MissionLayout>(kMissionLayoutKind, kScene);
    if (!layout) {
        // The mission scene's own broken-layout screen, with its way back to the menu.
        BuildMissionScene(scene);
        return;
    }
    MissionBuildOptions options;
    options.tutorialResults = true;
    // Everything below searches the scene for objects that this call creates, so it cannot be
    // moved down.
    BuildMissionFromLayout(*layout.Value(), options);
    // Open ground left of the fire buttons, where the looking stage shows its swiping finger.
    for (engine::Canvas* canvas : engine::FindAll<engine::Canvas>(true))
        if (canvas->gameObject().name == "InGameUI") {
            // A bare rect without an image, so it marks a place and takes no touches. It spans 400
            // to 40 units left of the canvas centre, and from 160 below it to 40 above.
            ui::Rect(canvas->transform(), "LookArea", Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(-220.f, -60.f),
                     Vec2(360.f, 200.f));
            break;
        }
    auto list = LoadList(kScene);
    // The flow is optional: a list without one still gets its stages from the runner below, and
    // the mission manager then stays awake.
    if (list && list->flow.present) TutorialFlow(*list);
    BuildTutorialRunner(kScene);
}

}  // namespace scenes
