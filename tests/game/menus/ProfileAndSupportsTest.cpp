/*
 * Checks the commander profile and the support menu from their definitions up to the widgets that
 * show them. Plain tests compose names and load definitions, both the shipped ones and broken ones
 * written to a temporary folder. The two fixtures build their scenes inactive, fill in the
 * references, then activate them. In the profile scene a press goes from the panel to the save and
 * out as an event, and the HUD view follows; in the support scene a card press fills the details
 * panel, which picks its button by the player's stars.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Paths.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/events/EventRecords.h"
#include "game/events/IDisposable.h"
#include "game/events/MetaEvents.h"
#include "game/menus/CommanderProfile.h"
#include "game/menus/MenuSwitcher.h"
#include "game/menus/StarsLockedPopup.h"
#include "game/menus/SupportMenu.h"
#include "game/progress/PlayerProgress.h"
#include "tests/game/progress/ProgressTestSupport.h"

namespace {

using game::CommanderConfig;
using game::CommanderSettingsMenuController;
using game::SupportConfig;

// The lists differ in length on purpose: three icons, two first words and three second words, so
// index 2 is past the end for a first word but valid for the others.
std::shared_ptr<CommanderConfig> Commander() {
    auto c = std::make_shared<CommanderConfig>();
    c->icons = {"commander_chevrons", "commander_star", "commander_shield"};
    c->firstWords = {"Steel", "Silent"};
    c->secondWords = {"Falcon", "Wolf", "Ghost"};
    return c;
}

TEST(CommanderConfigTest, ComposesTheCallsignFromWhatExists) {
    auto c = Commander();
    const struct {
        int first, second;
        const char* name;
    } cases[] = {{0, 0, "Steel Falcon"}, {1, 2, "Silent Ghost"}, {0, -1, "Steel"}, {0, 3, "Steel"},
                 {-1, 1, "Wolf"},        {2, 1, "Wolf"},         {-1, -1, ""},     {5, 9, ""}};
    for (const auto& k : cases)
        EXPECT_EQ(c->ComposeName(k.first, k.second), k.name) << k.first << "," << k.second;
    c->nameSeparator = "-";
    EXPECT_EQ(c->ComposeName(1, 1), "Silent-Wolf");
    // Icons follow the same rule at both ends: the valid indices are 0 to 2, and anything else
    // yields null instead of an error.
    EXPECT_EQ(c->GetIcon(-1), nullptr);
    EXPECT_EQ(c->GetIcon(3), nullptr);
}

TEST(CommanderConfigTest, ShippedProfileAndSupportsLoadWithTheirSprites) {
    engine::AssetDatabase db{engine::Paths::ContentDir() / "defs"};
    // Both kinds are registered before the first Load, because the database has to know how to
    // read a kind before it is asked for one.
    CommanderConfig::RegisterDefinitions(db);
    game::SupportCatalog::RegisterDefinitions(db);
    auto commander = db.Load<CommanderConfig>(std::string(CommanderConfig::Kind),
                                              std::string(CommanderConfig::DefaultAssetName));
    ASSERT_TRUE(commander) << commander.ErrorMessage();
    const CommanderConfig& c = *commander.Value();
    EXPECT_GE(c.IconCount(), 6);
    EXPECT_GE(c.FirstWordCount(), 6);
    EXPECT_GE(c.SecondWordCount(), 6);
    for (int i = 0; i < c.IconCount(); ++i)
        EXPECT_NE(c.GetIcon(i), nullptr) << c.icons[static_cast<std::size_t>(i)];

    auto catalog = db.Load<game::SupportCatalog>(std::string(game::SupportCatalog::Kind),
                                                 std::string(game::SupportCatalog::DefaultAssetName));
    ASSERT_TRUE(catalog) << catalog.ErrorMessage();
    // A hard stop rather than an expectation, since GetSupport(0) is dereferenced at the end of
    // the test.
    ASSERT_GE(catalog.Value()->Count(), 6);
    std::vector<int> ids;
    // Starts below zero so that a first support needing 0 stars passes the order check.
    int previousStars = -1;
    for (const auto& s : catalog.Value()->supports) {
        // A catalog can hold null entries, and the lines below dereference this one, so a gap has
        // to stop the test here.
        ASSERT_TRUE(s);
        EXPECT_FALSE(s->displayName.empty()) << s->AssetName();
        EXPECT_FALSE(s->Description().empty()) << s->AssetName();
        EXPECT_NE(engine::Sprite::LoadGenerated(s->SelectedIcon()), nullptr) << s->AssetName();
        EXPECT_GE(s->StarsRequiredToUnlock(), previousStars) << "supports are listed by the stars they need";
        previousStars = s->StarsRequiredToUnlock();
        // If two supports shared an id, the lookup could return just one of them and the
        // comparison would fail for the other.
        EXPECT_EQ(catalog.Value()->FindById(s->Id()), s.get()) << "ids are unique: " << s->Id();
    }
    EXPECT_LE(catalog.Value()->GetSupport(0)->StarsRequiredToUnlock(), 0) << "a fresh player has one support";
}

TEST(CommanderConfigTest, AnEmptyWordOrUnknownSupportNamesTheFileAndField) {
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "korvanth_profile_defs";
    // A failed ASSERT leaves the test before the removal at its end, so files from an earlier run
    // are cleared here as well.
    std::filesystem::remove_all(root);
    // The folder carries the name of the kind and the file the name of the asset; the Load calls
    // below pass the same two strings.
    std::filesystem::create_directories(root / "commander_configs");
    std::filesystem::create_directories(root / "support_catalogs");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the database reads it. The second entry of firstWords is the empty one that has to be
    // refused.
    std::ofstream(root / "commander_configs" / "Gap.json") << R"({"icons": ["a"], "firstWords": ["A", ""]})";
    std::ofstream(root / "support_catalogs" / "Lost.json") << R"({"supports": ["NoSuchSupport"]})";
    engine::AssetDatabase db(root);
    CommanderConfig::RegisterDefinitions(db);
    game::SupportCatalog::RegisterDefinitions(db);
    auto gap = db.Load<CommanderConfig>("commander_configs", "Gap");
    ASSERT_FALSE(gap);
    // The message has to lead a content author to the spot, so both the file and the field are
    // looked for in it, without fixing the rest of the wording.
    EXPECT_NE(gap.ErrorMessage().find("Gap.json"), std::string::npos) << gap.ErrorMessage();
    EXPECT_NE(gap.ErrorMessage().find("firstWords"), std::string::npos) << gap.ErrorMessage();
    auto lost = db.Load<game::SupportCatalog>("support_catalogs", "Lost");
    // Two outcomes are accepted for an unknown support: the catalog loads with a null in its
    // place, or the load fails and names the missing entry. Dropping the entry silently fails the
    // count.
    if (lost) {
        // A missing entry is kept as a gap the menu skips.
        ASSERT_EQ(lost.Value()->Count(), 1);
        EXPECT_EQ(lost.Value()->GetSupport(0), nullptr);
    } else {
        EXPECT_NE(lost.ErrorMessage().find("NoSuchSupport"), std::string::npos) << lost.ErrorMessage();
    }
    std::filesystem::remove_all(root);
}

// A HUD view and a two-tab menu that share one configuration. Tab 0 is the home panel and tab 1
// the profile panel; published collects the change events in the order they arrive.
class CommanderPanelTest : public testing_support::ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        config = Commander();
        // The returned handle keeps hold of the subscription so that TearDown can end it.
        // Subscribing before the scene is built means that an event raised while it wakes would be
        // recorded too.
        events = game::MetaEvents::Subscribe<game::CommanderProfileChangedEvent>(
            [this](const game::CommanderProfileChangedEvent& e) {
                published.push_back({e.IconIndex, e.FirstWordIndex, e.SecondWordIndex});
            });
        engine::GameObject& scene = engine::GameObject::Create("Scene");
        scene.SetActive(false);  // wired up before anything wakes, as a built scene is
        engine::GameObject& hudGo = engine::GameObject::Create("Hud", &scene.transform());
        hud = &hudGo.AddComponent<game::CommanderHudView>();
        hud->config = config;
        hud->iconImage =
            &engine::GameObject::Create("Icon", &hudGo.transform()).AddComponent<engine::Image>();
        hud->nameText = &engine::GameObject::Create("Name", &hudGo.transform()).AddComponent<engine::Text>();

        engine::GameObject& menuGo = engine::GameObject::Create("Menu", &scene.transform());
        switcher = &menuGo.AddComponent<game::MenuSwitcher>();
        engine::GameObject& home = engine::GameObject::Create("Home", &menuGo.transform());
        homeButton = &home.AddComponent<engine::Button>();
        profileGo = &engine::GameObject::Create("Profile", &menuGo.transform());
        // The home button sits on the home panel itself. The profile tab has no open button, so
        // the fixture reaches it through ShowMenu(1).
        switcher->tabs = {{&home, nullptr, homeButton}, {profileGo, nullptr, nullptr}};
        // This button decides both where the menu starts and where the Done button leads back to.
        switcher->defaultOpenButton = homeButton;
        panel = &profileGo->AddComponent<CommanderSettingsMenuController>();
        panel->config = config;
        panel->menuSwitcher = switcher;
        panel->exitButton =
            &engine::GameObject::Create("Done", &profileGo->transform()).AddComponent<engine::Button>();
        // Makes the highlight child of one option; Marks and IconMarks later read whether it is
        // active.
        auto mark = [&](engine::GameObject& parent) {
            return &engine::GameObject::Create("Mark", &parent.transform());
        };
        for (int i = 0; i < 4; ++i) {  // one more icon button than icons: it shows nothing chosen
            engine::GameObject& go =
                engine::GameObject::Create("Icon" + std::to_string(i), &profileGo->transform());
            panel->iconOptions.push_back(
                {&go.AddComponent<engine::Button>(), &go.AddComponent<engine::Image>(), mark(go)});
        }
        // Fills one column with n buttons, each with its own label and highlight. The labels are
        // left without text here, so what the tests read in them was written by the panel.
        auto words = [&](const char* name, int n,
                         std::vector<CommanderSettingsMenuController::WordOption>& out) {
            for (int i = 0; i < n; ++i) {
                engine::GameObject& go =
                    engine::GameObject::Create(name + std::to_string(i), &profileGo->transform());
                engine::Text& label =
                    engine::GameObject::Create("Label", &go.transform()).AddComponent<engine::Text>();
                out.push_back({&go.AddComponent<engine::Button>(), &label, mark(go)});
            }
        };
        // Three buttons for two first words leave the last one without a word, while the three
        // second words fill their column exactly.
        words("First", 3, panel->firstColumn);
        words("Second", 3, panel->secondColumn);
        scene.SetActive(true);
        Step();
        switcher->ShowMenu(1);  // the switcher opened on its default tab; the panel starts when first shown
        Step();
    }
    void TearDown() override {
        // The handler captures this fixture, so it is disposed of before the base class tears
        // down; a later event would otherwise write into a fixture that is gone.
        events->Dispose();
        ProgressTest::TearDown();
    }
    // Returns the highlights in button order, so position i of the result belongs to word index i.
    std::vector<bool> Marks(const std::vector<CommanderSettingsMenuController::WordOption>& column) const {
        std::vector<bool> out;
        for (const auto& o : column) out.push_back(o.selectedHighlight->activeSelf());
        return out;
    }
    std::vector<bool> IconMarks() const {
        std::vector<bool> out;
        for (const auto& o : panel->iconOptions) out.push_back(o.selectedHighlight->activeSelf());
        return out;
    }

    // Holds the three indices of one event. The defaulted comparison lets whole lists of changes
    // be checked with a single EXPECT_EQ.
    struct Change {
        int icon, first, second;
        bool operator==(const Change&) const = default;
    };
    std::shared_ptr<CommanderConfig> config;
    std::shared_ptr<game::IDisposable> events;
    std::vector<Change> published;
    game::CommanderHudView* hud = nullptr;
    game::MenuSwitcher* switcher = nullptr;
    engine::Button* homeButton = nullptr;
    engine::GameObject* profileGo = nullptr;
    CommanderSettingsMenuController* panel = nullptr;
};

TEST_F(CommanderPanelTest, AFreshProfileShowsTheFirstEmblemAndWordsWhileThePanelMarksNothing) {
    // Nothing is chosen yet, and ComposeName(-1, -1) would give an empty name. The view therefore
    // shows index 0 in place of an unset choice, while the highlights stay off.
    EXPECT_EQ(hud->nameText->text, "Steel Falcon");
    EXPECT_TRUE(hud->iconImage->enabled());
    ASSERT_TRUE(hud->iconImage->sprite);
    EXPECT_EQ(hud->iconImage->sprite->name, config->GetIcon(0)->name);
    EXPECT_EQ(IconMarks(), (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(Marks(panel->firstColumn), (std::vector<bool>{false, false, false}));
    // The buttons carry the configuration's words; a button past the list is blank.
    EXPECT_EQ(panel->firstColumn[1].label->text, "Silent");
    EXPECT_EQ(panel->firstColumn[2].label->text, "");
    EXPECT_EQ(panel->secondColumn[2].label->text, "Ghost");
    // Waking the scene and opening the panel must not count as a choice.
    EXPECT_TRUE(published.empty());
}

TEST_F(CommanderPanelTest, EachPressIsSavedAtOnceAndFollowedByTheView) {
    panel->iconOptions[2].button->Click();
    EXPECT_EQ(published, (std::vector<Change>{{2, -1, -1}}));  // words never chosen travel as -1
    EXPECT_EQ(IconMarks(), (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(hud->iconImage->sprite->name, config->GetIcon(2)->name);
    // The emblem changed but the words are still unset, so the name keeps its fallback.
    EXPECT_EQ(hud->nameText->text, "Steel Falcon");

    // The second word is pressed before the first to show that the order is free. Each event
    // carries the whole profile, so the last one holds emblem 2 together with both words.
    panel->secondColumn[1].button->Click();
    panel->firstColumn[1].button->Click();
    EXPECT_EQ(published.back(), (Change{2, 1, 1}));
    EXPECT_EQ(hud->nameText->text, "Silent Wolf");
    EXPECT_EQ(Marks(panel->firstColumn), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(Marks(panel->secondColumn), (std::vector<bool>{false, true, false}));

    // No save step: a restart finds the choice.
    Restart();
    game::IProgressSave& save = game::PlayerProgress::Instance();
    // The three choices were stored by separate presses, and none of them may have overwritten
    // another.
    EXPECT_EQ(save.GetCommanderIconIndex(), 2);
    EXPECT_EQ(save.GetCommanderNameFirstWordIndex(), 1);
    EXPECT_EQ(save.GetCommanderNameSecondWordIndex(), 1);
}

TEST_F(CommanderPanelTest, AnEmblemPastTheListHidesTheImageAndADisabledViewStopsFollowing) {
    panel->iconOptions[3].button->Click();  // the fourth button, three icons
    // Index 3 is a stored choice without an icon, which differs from no choice at all: the view
    // hides the image instead of falling back to the first emblem.
    EXPECT_FALSE(hud->iconImage->enabled());
    EXPECT_EQ(hud->iconImage->sprite, nullptr);

    hud->SetEnabled(false);
    panel->firstColumn[1].button->Click();
    // The press still changes the profile, but a disabled view keeps the text it had.
    EXPECT_EQ(hud->nameText->text, "Steel Falcon");
    hud->SetEnabled(true);  // re-enabled, it reads the save
    // The missed first word, index 1, appears as soon as the view is enabled, with no frame
    // between. The second word was never chosen, so it still shows the first of its list.
    EXPECT_EQ(hud->nameText->text, "Silent Falcon");
}

TEST_F(CommanderPanelTest, DoneReturnsToTheDefaultTab) {
    // The panel has to be open before the press, or finding it closed afterwards would prove
    // nothing.
    ASSERT_TRUE(profileGo->activeSelf());
    panel->exitButton->Click();
    EXPECT_EQ(switcher->CurrentIndex(), 0);
    // No slide transition sits on this panel, so it is inactive right after the press and no frame
    // has to pass.
    EXPECT_FALSE(profileGo->activeSelf());
}

// ---- supports ----

std::shared_ptr<SupportConfig> Support(const std::string& name, int id, int stars, std::string card = {}) {
    auto s = std::make_shared<SupportConfig>();
    // No display name is set, so the details panel titles the support with this asset name.
    s->SetAssetName(name);
    s->id = id;
    s->starsRequiredToUnlock = stars;
    s->description = name + " text";
    s->selectedIcon = "support_recon";
    // The card picture is optional. Without one the card shows the selected icon, as the second
    // support does.
    s->infoPanelSprite = std::move(card);
    return s;
}

// Three cards under one menu with a shared details panel, over a catalog that has supports for the
// first two cards.
class SupportMenuTest : public testing_support::ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        catalog = std::make_shared<game::SupportCatalog>();
        // The three entries cover the cases a card can meet: unlocked from the start, locked until
        // 3 stars, and no support at all.
        catalog->supports = {Support("Recon", 1, 0, "support_smoke"), Support("Smoke", 2, 3), nullptr};
        root = &engine::GameObject::Create("Supports");
        root->SetActive(false);
        engine::GameObject& infoGo = engine::GameObject::Create("Info", &root->transform());
        info = &infoGo.AddComponent<game::SupportInfoPanelUI>();
        auto child = [&](engine::GameObject& parent, const char* name) {
            return &engine::GameObject::Create(name, &parent.transform());
        };
        info->iconImage = &child(infoGo, "Icon")->AddComponent<engine::Image>();
        info->titleText = &child(infoGo, "Title")->AddComponent<engine::Text>();
        info->descriptionText = &child(infoGo, "Description")->AddComponent<engine::Text>();
        info->activateButton = &child(infoGo, "Available")->AddComponent<engine::Button>();
        info->blockedButton = &child(infoGo, "Blocked")->AddComponent<engine::Button>();
        info->emptyTitle = "none";
        // The popup is described by a function that builds it, so no instance is placed in the
        // scene and the test can count how many the panel creates.
        info->blockedPopupTemplate = engine::ObjectTemplate("Popup", [](engine::GameObject& go) {
            engine::RectTransform::Ensure(go);
            go.AddComponent<game::BuffBlockedPopup>().descriptionText = &go.AddComponent<engine::Text>();
        });
        menu = &root->AddComponent<game::SupportMenuController>();
        menu->catalog = catalog;
        menu->infoPanel = info;
        for (int i = 0; i < 3; ++i) {
            engine::GameObject& go =
                engine::GameObject::Create("Card" + std::to_string(i), &root->transform());
            // The button is on the card's own object and is not assigned to the card's
            // selectButton field, so the card has to find it by itself.
            go.AddComponent<engine::Button>();
            auto& card = go.AddComponent<game::SupportCardUI>();
            // A created object starts active, so the fade reads as locked until something turns it
            // off. The third card depends on this, as no support ever updates it.
            card.blockedFade = child(go, "Fade");
            card.selectedHighlight = child(go, "Selected");
            card.iconImage = &child(go, "Icon")->AddComponent<engine::Image>();
            card.starsText = &child(go, "Stars")->AddComponent<engine::Text>();
            cards.push_back(&card);
            menu->cards.emplace_back(&card);
        }
        root->SetActive(true);
        Step();
    }
    // Closes and opens the menu without a frame between, so what the tests see afterwards was done
    // on enabling.
    void Reopen() {
        root->SetActive(false);
        root->SetActive(true);
    }
    // The details panel offers its two buttons by switching their objects on and off, so this
    // tells which one the player sees.
    bool Shown(const engine::Ref<engine::Button>& b) const { return b->gameObject().activeSelf(); }

    std::shared_ptr<game::SupportCatalog> catalog;
    engine::GameObject* root = nullptr;
    game::SupportInfoPanelUI* info = nullptr;
    game::SupportMenuController* menu = nullptr;
    std::vector<game::SupportCardUI*> cards;
};

TEST_F(SupportMenuTest, OpensOnTheDefaultSupportWithItsPicturesAndLockState) {
    EXPECT_TRUE(cards[0]->selectedHighlight->activeSelf());
    EXPECT_EQ(info->ShownSupport(), catalog->GetSupport(0));
    EXPECT_TRUE(Shown(info->activateButton));  // needs no stars
    EXPECT_FALSE(Shown(info->blockedButton));
    EXPECT_EQ(info->titleText->text, "Recon");  // no display name: the asset's name
    // The card shows its own picture, the details the selected icon.
    EXPECT_EQ(cards[0]->iconImage->sprite->name, engine::Sprite::LoadGenerated("support_smoke")->name);
    EXPECT_EQ(info->iconImage->sprite->name, engine::Sprite::LoadGenerated("support_recon")->name);
    // The second support has no card picture, so its card falls back to the selected icon, the
    // same one the details show for the first.
    EXPECT_EQ(cards[1]->iconImage->sprite->name, engine::Sprite::LoadGenerated("support_recon")->name);
    EXPECT_EQ(cards[1]->starsText->text, "3");
    EXPECT_FALSE(cards[0]->blockedFade->activeSelf());
    EXPECT_TRUE(cards[1]->blockedFade->activeSelf());
    // The card without a support keeps the lock state it had.
    EXPECT_TRUE(cards[2]->blockedFade->activeSelf());
}

TEST_F(SupportMenuTest, ALockedSupportExplainsItsStarsThroughOnePopupAndUnlocksWithThem) {
    // The field is cleared after the card has been wired. The press below still has to reach the
    // card, and so does the one after Reopen.
    cards[1]->selectButton = nullptr;
    engine::Button* button = cards[1]->gameObject().GetComponent<engine::Button>();
    button->Click();
    EXPECT_EQ(info->ShownSupport(), catalog->GetSupport(1));
    EXPECT_FALSE(cards[0]->selectedHighlight->activeSelf());
    EXPECT_TRUE(Shown(info->blockedButton));
    EXPECT_FALSE(Shown(info->activateButton));
    info->blockedButton->Click();
    // The second press has to reuse the popup that the first one created.
    info->blockedButton->Click();
    ASSERT_NE(info->BlockedPopup(), nullptr);
    int popups = 0;
    // Passing true includes inactive objects, so a spare popup that is merely hidden would be
    // counted as well. The comparison adds 1 for each one found.
    for (auto* p : root->GetComponentsInChildren<game::BuffBlockedPopup>(true)) popups += p != nullptr;
    EXPECT_EQ(popups, 1);
    EXPECT_NE(info->BlockedPopup()->descriptionText->text.find("3"), std::string::npos);

    // Exactly the 3 stars that the second support asks for, so reaching the requirement is already
    // enough to unlock it.
    ASSERT_TRUE(game::PlayerProgress::Instance().AddBonusStars(3));
    Reopen();  // every opening selects the default card and re-reads the locks
    EXPECT_FALSE(cards[1]->blockedFade->activeSelf());
    EXPECT_EQ(info->ShownSupport(), catalog->GetSupport(0));
    // Reopening went back to the first card, so the second has to be pressed again before its
    // button can be read.
    button->Click();
    EXPECT_TRUE(Shown(info->activateButton));
}

TEST_F(SupportMenuTest, TheDefaultIndexIsClampedAndSkipsMissingCards) {
    // With three cards, 7 is brought down to 2, the last index.
    menu->defaultSelectedIndex = 7;
    Reopen();
    EXPECT_TRUE(cards[2]->selectedHighlight->activeSelf());  // the last card, even without a support
    EXPECT_EQ(info->ShownSupport(), nullptr);
    EXPECT_EQ(info->titleText->text, "none");
    // Without a support there is nothing to activate or explain, so both buttons stay hidden.
    EXPECT_FALSE(Shown(info->activateButton));
    EXPECT_FALSE(Shown(info->blockedButton));
    EXPECT_FALSE(info->iconImage->enabled());

    // The menu's reference is cleared before the object is destroyed. The fixture's own cards[2]
    // is a raw pointer and must not be used after this.
    menu->cards[2] = nullptr;
    engine::DestroyImmediate(&cards[2]->gameObject());
    Reopen();
    // The default is still 7 and is brought down to 2, where there is no card now; the search
    // wraps round the end and finds card 0.
    EXPECT_TRUE(cards[0]->selectedHighlight->activeSelf());  // the first existing card after it
}

}  // namespace
