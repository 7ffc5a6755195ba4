#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/events/EventRecords.h"

namespace engine {
class AssetReader;
class AssetDatabase;
class Button;
class GameObject;
class Image;
struct Sprite;
class Text;
}  // namespace engine

namespace game {

class IDisposable;
class IProgressSave;
class MenuSwitcher;

// The commander icons and the two word lists of the callsign (definition kind "commander_configs"); the
// array positions are the indices kept in the progress save.
class CommanderConfig : public engine::Asset {
public:
    static constexpr std::string_view Kind = "commander_configs";
    static constexpr std::string_view DefaultAssetName = "CommanderConfig";

    std::vector<std::string> icons;  // generated sprite names
    std::vector<std::string> firstWords;
    std::vector<std::string> secondWords;
    std::string nameSeparator = " ";

    int IconCount() const { return static_cast<int>(icons.size()); }
    int FirstWordCount() const { return static_cast<int>(firstWords.size()); }
    int SecondWordCount() const { return static_cast<int>(secondWords.size()); }
    // The icon's sprite; none for an index outside the list.
    std::shared_ptr<engine::Sprite> GetIcon(int index) const;
    // The word, or the empty text for an index outside its list.
    const std::string& GetFirstWord(int index) const;
    const std::string& GetSecondWord(int index) const;
    // Both words with the separator between; one word alone when the other is empty.
    std::string ComposeName(int firstWordIndex, int secondWordIndex) const;

    static std::shared_ptr<CommanderConfig> Parse(const engine::AssetReader& reader);
    static void RegisterDefinitions(engine::AssetDatabase& database);
};

// The chosen icon and callsign shown in the menu; follows the profile panel's choices as they are made.
class CommanderHudView final : public engine::Component {
public:
    std::shared_ptr<const CommanderConfig> config;
    IProgressSave* progressSaveOverride = nullptr;  // none: PlayerProgress::Instance()
    engine::Ref<engine::Image> iconImage;
    engine::Ref<engine::Text> nameText;
    bool useDefaultsWhenUnset = true;

    void RefreshFromSave();
    void Apply(int iconIndex, int firstWordIndex, int secondWordIndex);

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnCommanderProfileChanged(const CommanderProfileChangedEvent& evt);

    std::shared_ptr<IDisposable> _subscription;
};

// The commander panel: a grid of icon buttons and two columns of word buttons. Each press is saved at once
// and published as CommanderProfileChangedEvent.
class CommanderSettingsMenuController final : public engine::Component {
public:
    struct IconOption {
        engine::Ref<engine::Button> button;
        engine::Ref<engine::Image> iconImage;
        engine::Ref<engine::GameObject> selectedHighlight;
    };
    struct WordOption {
        engine::Ref<engine::Button> button;
        engine::Ref<engine::Text> label;
        engine::Ref<engine::GameObject> selectedHighlight;
    };

    std::shared_ptr<const CommanderConfig> config;
    IProgressSave* progressSaveOverride = nullptr;
    bool populateContentFromConfig = true;
    std::vector<IconOption> iconOptions;
    std::vector<WordOption> firstColumn;
    std::vector<WordOption> secondColumn;
    engine::Ref<MenuSwitcher> menuSwitcher;
    engine::Ref<engine::Button> exitButton;

    void ExitToDefaultMenu();
    void SelectIcon(int index);
    void SelectFirstWord(int index);
    void SelectSecondWord(int index);
    int SelectedIconIndex() const { return _selectedIconIndex; }
    int SelectedFirstWordIndex() const { return _selectedFirstWordIndex; }
    int SelectedSecondWordIndex() const { return _selectedSecondWordIndex; }

private:
    void Start() override;
    void OnDestroy() override;
    IProgressSave* ResolveProgressSave() const;
    void PopulateContent();
    void WireButtons();
    void LoadSelectionFromSave();
    void RefreshAllHighlights();
    void RefreshIconHighlights();
    static void RefreshWordHighlights(std::vector<WordOption>& column, int selectedIndex);
    void PublishChanged();

    int _selectedIconIndex = -1;
    int _selectedFirstWordIndex = -1;
    int _selectedSecondWordIndex = -1;
    bool _wired = false;
};

}  // namespace game
