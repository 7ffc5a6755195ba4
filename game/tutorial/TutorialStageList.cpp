/*
 * Reads a scene's tutorial stages from a content asset, checks them while loading, and later
 * builds the run-time objects the stages need. Parse fills a TutorialStageList with plain
 * definitions through the Read helpers, which report the key at fault through Fail. The Make
 * methods then turn a definition into a fresh condition, target giver or event, choosing the class
 * by its type string. The accepted strings therefore have to agree between the readers and the
 * Make methods. Code after a Fail relies on it not returning, as it goes on to use the values just
 * checked.
 */
#include "game/tutorial/TutorialStageList.h"

#include <algorithm>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/AssetReader.h"
#include "game/battle/LevelAmmoConfig.h"
#include "game/progress/BuffConfig.h"
#include "game/tutorial/TutorialConditions.h"
#include "game/ui/InterfaceText.h"

namespace game {
namespace {

using List = TutorialStageList;

// Counts characters rather than bytes by skipping UTF-8 continuation bytes, whose top two bits are
// 10. For "é", stored as C3 A9, C3 & C0 is C0 and counts, while A9 & C0 is 80 and does not, so the
// length is 1.
std::size_t Utf8Length(const std::string& text) {
    std::size_t n = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

// Refuses a text that is too long while the asset loads, instead of letting it be cut off on
// screen. The limit is in characters, so accented or non-Latin text gets the same room as plain
// ASCII. A text of exactly kMaxHintCharacters passes.
std::string Hint(const engine::AssetReader& r, std::string_view key) {
    std::string text = InterfaceText(r, key);
    if (Utf8Length(text) > kMaxHintCharacters)
        r.Fail(key, "longer than the message box shows at phone size (" + std::to_string(Utf8Length(text)) +
                        " of " + std::to_string(kMaxHintCharacters) + " characters)");
    return text;
}

// Each name here needs a branch in ConditionDef::Make, and one in ReadCondition if it takes a
// value. A name listed here but unknown to Make would load without complaint and then give a null
// condition.
const char* const kConditionTypes[] = {"ButtonClicked",
                                       "CompleteConditionIsSatisfied",
                                       "HasActiveEnemy",
                                       "DragInput",
                                       "MenuIsOpened",
                                       "SelectedSomeLevel",
                                       "Stop",
                                       "HasStars",
                                       "WeaponIsSelected",
                                       "WeaponSlotIsEquipt",
                                       "EnemyOnCrosshair",
                                       "EnemyArrowVisible",
                                       "EnemyArrowExists",
                                       "WeaponIsOpened",
                                       "MissionIsOpen"};

// One number and one name serve all the types, and the type decides what they mean: the number is
// a button id for ButtonClicked but a pixel radius for EnemyOnCrosshair. Only the keys that belong
// to the type are read.
List::ConditionDef ReadCondition(const engine::AssetReader& stage, std::string_view key) {
    List::ConditionDef def;
    // A stage may leave a condition out; the definition then keeps its defaults, and no type is
    // demanded.
    if (!stage.Has(key)) return def;
    const engine::AssetReader r = stage.Object(key);
    def.type = r.String("type");
    if (std::none_of(std::begin(kConditionTypes), std::end(kConditionTypes),
                     [&](const char* t) { return def.type == t; })) {
        // The message lists every accepted name, so a misspelt type can be corrected from the
        // error alone.
        std::string accepted;
        for (const char* t : kConditionTypes) accepted += (accepted.empty() ? "" : ", ") + std::string(t);
        r.Fail("type", "unknown condition " + engine::AssetReader::Quoted(def.type) + " (expected one of " +
                           accepted + ")");
    }
    if (def.type == "ButtonClicked") def.number = r.Int("buttonId", 0);
    if (def.type == "CompleteConditionIsSatisfied" || def.type == "HasActiveEnemy")
        def.number = r.Int("group", 0);
    if (def.type == "MenuIsOpened") def.number = r.IntInRange("menu", 0, 0, 9);
    if (def.type == "SelectedSomeLevel") def.number = r.IntInRange("mission", 1, 1, 999);
    if (def.type == "MissionIsOpen") {
        def.number = r.IntInRange("mission", 1, 1, 999);
        def.name = r.String("lockedHint");
    }
    if (def.type == "HasStars") def.number = r.IntInRange("stars", 0, 0, 9999);
    if (def.type == "WeaponSlotIsEquipt") def.number = r.IntInRange("slot", 0, 0, 2);
    if (def.type == "EnemyOnCrosshair") def.number = r.IntInRange("radius", 60, 1, 2000);
    // The flag travels in the shared number as 1 or 0, and Make turns it back with number != 0.
    if (def.type == "EnemyArrowVisible") def.number = r.Bool("isDenial", false) ? 1 : 0;
    if (def.type == "WeaponIsSelected" || def.type == "WeaponIsOpened") {
        def.name = r.String("weapon");
        // Without a name the condition could match no weapon, and its stage would wait for
        // something that cannot happen.
        if (def.name.empty()) r.Fail("weapon", "missing");
    }
    return def;
}

std::vector<List::SideEventDef> ReadSideEvents(const engine::AssetReader& stage) {
    std::vector<List::SideEventDef> out;
    for (const engine::AssetReader& e : stage.Objects("sideEvents")) {
        List::SideEventDef def;
        // The empty default marks a type that was left out, which the next line rejects.
        def.type = e.Enum<std::string>("type", {{"ActivateBuff", "ActivateBuff"}, {"EndBuff", "EndBuff"}},
                                       std::string());
        if (def.type.empty()) e.Fail("type", "missing");
        def.buff = e.Reference<BuffConfig>("buff", "buffs");
        // Required here because ActiveBuffSideEvent and DeActiveBuffSideEvent do nothing without a
        // buff, so the omission would otherwise pass unnoticed in play.
        if (!def.buff) e.Fail("buff", "missing");
        out.push_back(std::move(def));
    }
    return out;
}

// Serves the enter, transition and exit phases alike; a phase left out keeps its defaults.
List::Phase ReadPhase(const engine::AssetReader& stage, std::string_view key) {
    List::Phase phase;
    if (!stage.Has(key)) return phase;
    const engine::AssetReader r = stage.Object(key);
    phase.messageText = Hint(r, "message");
    // Derived from the text, so there is no separate switch to keep in step: a phase shows a
    // message exactly when it has one.
    phase.showMessage = !phase.messageText.empty();
    phase.autohideMessage = r.Bool("autohide", false);
    phase.messageDuration = r.FloatInRange("duration", 3.f, 0.f, 60.f);
    for (const engine::AssetReader& e : r.Objects("ui")) {
        List::UIElementEntry entry;
        entry.target = e.String("target");
        if (entry.target.empty()) e.Fail("target", "missing");
        entry.mode = e.Enum<List::UIGroupMode>(
            "mode", {{"Enable", List::UIGroupMode::Enable}, {"Disable", List::UIGroupMode::Disable}},
            List::UIGroupMode::Enable);
        entry.fadeDuration = e.FloatInRange("fadeDuration", 0.3f, 0.f, 10.f);
        phase.elements.push_back(entry);
    }
    return phase;
}

// A stage without a main event gets the default one, and none of the checks below apply to it.
List::MainEvent ReadMain(const engine::AssetReader& stage) {
    List::MainEvent m;
    if (!stage.Has("main")) return m;
    const engine::AssetReader r = stage.Object("main");
    // A main object without a type counts as a highlight, so it must also pass the target check
    // further down.
    m.type = r.Enum<List::MainEventType>("type",
                                         {{"FocusElement", List::MainEventType::FocusElement},
                                          {"Message", List::MainEventType::Message},
                                          {"CustomEvent", List::MainEventType::CustomEvent}},
                                         List::MainEventType::FocusElement);
    m.target.object = r.String("target");
    if (r.Has("finder")) {
        const engine::AssetReader f = r.Object("finder");
        m.target.finder = f.Enum<std::string>("type",
                                              {{"MissionButton", "MissionButton"},
                                               {"WeaponCard", "WeaponCard"},
                                               {"ArsenalButton", "ArsenalButton"}},
                                              std::string());
        if (m.target.finder.empty()) f.Fail("type", "missing");
        // Read for every finder, although only MissionButton uses it. Left out, it means mission 1
        // and is not reported as missing.
        m.target.number = f.IntInRange("mission", 1, 1, 999);
        m.target.name = f.String("weapon");
        if (m.target.finder == "WeaponCard" && m.target.name.empty()) f.Fail("weapon", "missing");
        // Before the first new-weapon popup the element comes from the main event's target.
        if (m.target.finder == "ArsenalButton" && m.target.object.empty())
            r.Fail("target", "the arsenal button needs a target to show before any popup");
    }
    // Either source is enough. This comes after the finder has been read, since a highlight that
    // has only a finder is valid.
    if (m.type == List::MainEventType::FocusElement && m.target.object.empty() && m.target.finder.empty())
        r.Fail("target", "a highlight needs a target or a finder");
    m.scaleAnimation = r.Bool("pulse", true);
    m.fade = r.Bool("fade", true);
    m.blockRay = r.Bool("blockRay", true);
    m.overlay = r.Bool("overlay", true);
    m.finger = r.Bool("finger", false);
    m.fingerScale = r.FloatInRange("fingerScale", 1.f, 0.1f, 5.f);
    m.fingerAnimationType = r.Enum<List::FingerAnim>(
        "fingerAnimation", {{"Tap", List::FingerAnim::Tap}, {"Swipe", List::FingerAnim::Swipe}},
        List::FingerAnim::Tap);
    // The offset is optional, so an empty array keeps the default. Once given, it must have
    // exactly two numbers: one alone would make offset[1] read past the end.
    const std::vector<float> offset = r.FloatArray("fingerOffset");
    if (!offset.empty()) {
        if (offset.size() != 2) r.Fail("fingerOffset", "needs two numbers");
        m.fingerOffset = engine::Vec2(offset[0], offset[1]);
    }
    m.useClone = r.Bool("useClone", false);
    m.messageText = Hint(r, "message");
    // Only a message event must have text; on a highlight or custom event it is an optional extra.
    if (m.type == List::MainEventType::Message && m.messageText.empty()) r.Fail("message", "missing");
    m.autohideMessage = r.Bool("autohide", false);
    m.messageDuration = r.FloatInRange("duration", 3.f, 0.f, 60.f);
    m.customEvent =
        r.Enum<std::string>("customEvent", {{"RateUs", "RateUs"}, {"ShopInfo", "ShopInfo"}}, std::string());
    // As with the types above, the empty default stands for a missing name, and it matters only
    // when the event is a custom one.
    if (m.type == List::MainEventType::CustomEvent && m.customEvent.empty()) r.Fail("customEvent", "missing");
    return m;
}

}  // namespace

// Builds a new object at each call, so state such as the click flag or the once-only hint is not
// shared between two conditions made from one definition. The values were checked by ReadCondition
// and are copied over as they are.
std::unique_ptr<TutorialCondition> List::ConditionDef::Make() const {
    if (type == "ButtonClicked") {
        auto c = std::make_unique<TutorialConditionButtonClicked>();
        c->buttonId = number;
        return c;
    }
    if (type == "CompleteConditionIsSatisfied") {
        auto c = std::make_unique<TutorialConditionCompleteConditionIsSatisfied>();
        c->_index = number;
        return c;
    }
    if (type == "HasActiveEnemy") {
        auto c = std::make_unique<TutorialConditionHasActiveEnemy>();
        c->_index = number;
        return c;
    }
    if (type == "DragInput") return std::make_unique<TutorialConditionHasEnyDragInput>();
    if (type == "MenuIsOpened") {
        auto c = std::make_unique<TutorialConditionMenuIsOpened>();
        c->_menuIndex = number;
        return c;
    }
    if (type == "SelectedSomeLevel") {
        auto c = std::make_unique<TutorialConditionSelectedSomeLevel>();
        c->_level = number;
        return c;
    }
    if (type == "MissionIsOpen") {
        auto c = std::make_unique<TutorialConditionMissionIsOpen>();
        c->_level = number;
        c->_lockedHint = name;
        return c;
    }
    if (type == "Stop") return std::make_unique<TutorialConditionStop>();
    if (type == "HasStars") {
        auto c = std::make_unique<TutorialConditionHasStars>();
        c->_starsNeed = number;
        return c;
    }
    if (type == "WeaponIsSelected") {
        auto c = std::make_unique<TutorialConditionWeaponIsSelected>();
        c->_weapon = name;
        return c;
    }
    if (type == "EnemyOnCrosshair") {
        auto c = std::make_unique<TutorialConditionHasAnyEnemiesOnCross>();
        c->_radius = number;
        return c;
    }
    if (type == "EnemyArrowVisible") {
        auto c = std::make_unique<TutorialConditionHasEnyActiveEnemyArrow>();
        // Undoes the 1 or 0 stored by ReadCondition.
        c->isDenial = number != 0;
        return c;
    }
    if (type == "EnemyArrowExists") return std::make_unique<TutorialConditionHasEnyEnemyArrow>();
    if (type == "WeaponIsOpened") {
        auto c = std::make_unique<TutorialConditionWeaponIsOpened>();
        c->_weapon = name;
        return c;
    }
    if (type == "WeaponSlotIsEquipt") {
        auto c = std::make_unique<TutorialConditionWeaponSlotIsEquipt>();
        c->_arsenalDrumSlotIndex = number;
        return c;
    }
    // Reached when the type matches no branch, as with an empty one; callers must treat null as no
    // condition.
    return nullptr;
}

// A finder takes precedence over a plain object name: with finder "MissionButton" and a target
// also set, the target is not used. Only ArsenalButton takes both, with the object as its
// fallback.
std::unique_ptr<RectTargetGiverBase> List::TargetDef::Make() const {
    if (finder == "MissionButton") {
        auto g = std::make_unique<MissionSelectorTargetGiver>();
        g->_levelindex = number;
        return g;
    }
    if (finder == "WeaponCard") {
        auto g = std::make_unique<ArsenalSelectorTargetGiver>();
        g->_weapon = name;
        return g;
    }
    if (finder == "ArsenalButton") {
        auto g = std::make_unique<ArsenallButtonTargetGiver>();
        // The element to show while there is no new-weapon popup; ReadMain insists on it for this
        // finder.
        g->_defaultValue = object;
        return g;
    }
    // With neither a finder nor a name there is nothing to highlight, and null says so.
    if (object.empty()) return nullptr;
    auto g = std::make_unique<NamedTargetGiver>();
    g->objectName = object;
    return g;
}

// The event shares ownership of the buff config, so the config stays alive as long as the event
// does.
std::unique_ptr<TutorialSideEventBase> List::SideEventDef::Make() const {
    if (type == "ActivateBuff") {
        auto e = std::make_unique<ActiveBuffSideEvent>();
        e->buffConfig = buff;
        return e;
    }
    if (type == "EndBuff") {
        auto e = std::make_unique<DeActiveBuffSideEvent>();
        e->buffConfig = buff;
        return e;
    }
    return nullptr;
}

// Goes by the name alone and does not look at the event type; an empty name gives null.
std::unique_ptr<TutorialCustomEventBase> List::MainEvent::MakeCustomEvent() const {
    if (customEvent == "RateUs") return std::make_unique<TutorialEventRateUs>();
    if (customEvent == "ShopInfo") return std::make_unique<TutorialEventShopInfo>();
    return nullptr;
}

// Checks as it reads, and in an order that matters: the range comes first because it sizes the
// table of stages seen, and the list's hint place comes before the stages because they inherit it.
std::shared_ptr<TutorialStageList> TutorialStageList::Parse(const engine::AssetReader& r) {
    auto list = std::make_shared<TutorialStageList>();
    const std::vector<int> range = r.IntArray("stages_range", 0, kMaxStageNumber);
    // Tested before the range is used; range[1] < range[0] is evaluated only when there are two
    // numbers. Equal numbers are allowed and mean a single stage.
    if (range.size() != 2 || range[1] < range[0])
        r.Fail("stages_range", "needs [first, last] stage numbers, first >= 0 and last >= first");
    // Every stage of the range must be listed, so it can span no more than a list holds.
    if (static_cast<std::size_t>(range[1] - range[0]) >= engine::AssetReader::kMaxListLength)
        r.Fail("stages_range", "spans " + std::to_string(range[1] - range[0] + 1) +
                                   " stages; a list holds at most " +
                                   std::to_string(engine::AssetReader::kMaxListLength));
    list->firstStage = range[0];
    list->lastStage = range[1];
    list->useConvertedStage = r.Bool("useConvertedStage", false);
    // Shared by the list and its stages. The list falls back to "top", and a stage falls back to
    // the list's own choice, so a stage needs the key only where it differs.
    const auto place = [](const engine::AssetReader& at, std::string fallback) {
        return at.Enum<std::string>("hintAt", {{"top", "top"}, {"bottomLeft", "bottomLeft"}},
                                    std::move(fallback));
    };
    list->hintAt = place(r, "top");
    // One entry per stage number, counted from the first stage: for the range [5, 8] there are 4
    // entries, and stage 7 uses entry 7 - 5 = 2.
    std::vector<bool> seen(static_cast<std::size_t>(list->lastStage - list->firstStage + 1), false);
    const std::vector<engine::AssetReader> stages = r.Objects("stages");
    for (const engine::AssetReader& s : stages) {
        Stage stage;
        // The default of -1 lies below every allowed first stage, so a stage without a number is
        // rejected by the range check.
        stage.stageIndex = s.Int("stage", -1);
        // Must come before the lookup in seen: for the range [5, 8], stage 4 would give the index
        // -1, which the cast turns into a huge one.
        if (stage.stageIndex < list->firstStage || stage.stageIndex > list->lastStage)
            s.Fail("stage", std::to_string(stage.stageIndex) + " is outside stages_range");
        if (seen[static_cast<std::size_t>(stage.stageIndex - list->firstStage)])
            s.Fail("stage", std::to_string(stage.stageIndex) + " twice: the second would never run");
        // The stages may be listed in whatever order, as only their presence is recorded; they are
        // stored in the order of the asset, not by number.
        seen[static_cast<std::size_t>(stage.stageIndex - list->firstStage)] = true;
        stage.delayToStart = s.FloatInRange("delay", 0.f, 0.f, 30.f);
        stage.inputIsActiveBeforMainEvent = s.Bool("inputBeforeMain", true);
        stage.mainEvent = ReadMain(s);
        stage.showCondition = ReadCondition(s, "show");
        stage.completeCondition = ReadCondition(s, "complete");
        stage.sideEvents = ReadSideEvents(s);
        stage.enterPhase = ReadPhase(s, "enter");
        stage.transitionPhase = ReadPhase(s, "transition");
        stage.exitPhase = ReadPhase(s, "exit");
        stage.hintAt = place(s, list->hintAt);
        list->stages.push_back(std::move(stage));
    }
    // A hole would end the scene's tutorial early and leave the stored stage short of the next scene's list.
    for (std::size_t i = 0; i < seen.size(); ++i)
        if (!seen[i])
            r.Fail("stages", "no stage " + std::to_string(list->firstStage + static_cast<int>(i)) +
                                 ": a player stored there would see nothing more");
    for (const engine::AssetReader& t : r.Objects("trackers")) {
        Tracker tracker;
        tracker.object = t.String("object");
        if (tracker.object.empty()) t.Fail("object", "missing");
        // Defaults to 0, as does the buttonId of a ButtonClicked condition, so a scene with a
        // single tracked button can leave out both.
        tracker.buttonId = t.Int("buttonId", 0);
        list->trackers.push_back(tracker);
    }
    // The flow is optional, but once present it must be complete: the main group, its ammo and the
    // look-at point are all required.
    if (r.Has("flow")) {
        const engine::AssetReader f = r.Object("flow");
        list->flow.present = true;
        // Used for the parts and the main battle alike. An enemies-dead condition with no units is
        // never satisfied, so an empty group would leave its battle without an end.
        const auto group = [](const engine::AssetReader& g, std::string_view key) {
            const std::vector<int> out = g.IntArray(key, 0, kMaxEnemyNumber);
            if (out.empty()) g.Fail(key, "an empty group is never won");
            return out;
        };
        for (const engine::AssetReader& part : f.Objects("parts"))
            list->flow.parts.push_back(group(part, "enemies"));
        list->flow.mainGroup = group(f, "mainEnemies");
        list->flow.mainAmmo = f.Reference<LevelAmmoConfig>("mainAmmo", LevelAmmoConfig::Kind);
        if (!list->flow.mainAmmo) f.Fail("mainAmmo", "missing");
        const std::vector<float> at = f.FloatArray("lookAt");
        // Unlike fingerOffset, this has no default to fall back on: an empty array fails as well,
        // before at[0] to at[2] are read.
        if (at.size() != 3) f.Fail("lookAt", "needs three numbers");
        list->flow.lookAt = engine::Vec3(at[0], at[1], at[2]);
    }
    return list;
}

void RegisterTutorialContent(engine::AssetDatabase& database) {
    // Makes a repeated call on the same database harmless, as the kind is registered only the
    // first time.
    if (!database.HasKind(TutorialStageList::Kind))
        database.RegisterKind<TutorialStageList>(TutorialStageList::Kind, &TutorialStageList::Parse);
}

}  // namespace game
