#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/ObjectTemplate.h"

namespace engine {
class AssetDatabase;
class AssetReader;
class Button;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace game {

class BuffBlockedPopup;
class IProgressSave;
class LevelsConfig;

// One support the menu shows (definition kind "supports"). Supports are shown only: nothing in a battle
// reads them yet.
class SupportConfig : public engine::Asset {
public:
    static constexpr std::string_view Kind = "supports";

    int id = 0;
    int starsRequiredToUnlock = 0;
    std::string displayName;
    std::string description;
    std::string selectedIcon;     // generated sprite name
    std::string infoPanelSprite;  // the card's picture; empty: selectedIcon

    int Id() const { return id; }
    int StarsRequiredToUnlock() const { return starsRequiredToUnlock; }
    const std::string& DisplayName() const { return displayName.empty() ? AssetName() : displayName; }
    const std::string& Description() const { return description; }
    const std::string& SelectedIcon() const { return selectedIcon; }
    const std::string& InfoPanelSprite() const {
        return infoPanelSprite.empty() ? selectedIcon : infoPanelSprite;
    }
    // 0 stars or less: always; without a save: never; else the save's total earned stars suffice.
    bool IsUnlockedByStars(IProgressSave* save, const LevelsConfig* levelsConfig) const;

    static std::shared_ptr<SupportConfig> Parse(const engine::AssetReader& reader);
};

// The supports in display order (definition kind "support_catalogs"); entries may be missing.
class SupportCatalog : public engine::Asset {
public:
    static constexpr std::string_view Kind = "support_catalogs";
    static constexpr std::string_view DefaultAssetName = "SupportCatalog";

    std::vector<std::shared_ptr<const SupportConfig>> supports;

    int Count() const { return static_cast<int>(supports.size()); }
    const SupportConfig* GetSupport(int index) const;
    const SupportConfig* FindById(int id) const;

    static std::shared_ptr<SupportCatalog> Parse(const engine::AssetReader& reader);
    // Registers "supports" and "support_catalogs".
    static void RegisterDefinitions(engine::AssetDatabase& database);
};

class SupportCardUI final : public engine::Component {
public:
    const SupportConfig* config = nullptr;  // owned by the catalog
    engine::Ref<engine::Image> iconImage;
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::GameObject> blockedFade;
    engine::Ref<engine::Text> starsText;
    engine::Ref<engine::Button> selectButton;
    engine::Ref<engine::GameObject> selectedHighlight;

    engine::Event<SupportCardUI*> Clicked;

    void Setup(const SupportConfig* supportConfig);
    void SetActivity(bool unlocked);
    void SetSelected(bool selected);
    const SupportConfig* Config() const { return config; }

private:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void ApplyPresentation();
    void OnClicked() { Clicked.Invoke(this); }

    engine::Ref<engine::Button> _wiredButton;
};

// The selected support's picture, name and description; the available mark or, while locked, the button
// that explains how many stars it needs.
class SupportInfoPanelUI final : public engine::Component {
public:
    engine::Ref<engine::Image> iconImage;
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::Text> descriptionText;
    engine::Ref<engine::Button> activateButton;
    engine::Ref<engine::Button> blockedButton;
    std::shared_ptr<const LevelsConfig> levelsConfig;
    engine::ObjectTemplate blockedPopupTemplate;
    engine::Ref<engine::Transform> blockedPopupParent;
    // The texts shown for a card without a support.
    std::string emptyTitle;
    std::string emptyDescription;

    void Show(SupportCardUI* card);
    void OnBlockedClicked();
    const SupportConfig* ShownSupport() const { return _config; }
    BuffBlockedPopup* BlockedPopup() const { return _blockedPopupInstance.Get(); }

private:
    void Awake() override;
    void OnDestroy() override;

    const SupportConfig* _config = nullptr;
    engine::Ref<BuffBlockedPopup> _blockedPopupInstance;
};

// The supports tab: hands the catalog to the cards, marks the locked ones and selects the default card each
// time it opens.
class SupportMenuController final : public engine::Component {
public:
    std::shared_ptr<const SupportCatalog> catalog;
    std::shared_ptr<const LevelsConfig> levelsConfig;
    std::vector<engine::Ref<SupportCardUI>> cards;
    engine::Ref<SupportInfoPanelUI> infoPanel;
    int defaultSelectedIndex = 0;

    void SelectDefault();
    void Select(SupportCardUI* card);

private:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void WireCards(bool subscribe);
    void SetActivityToCards();

    bool _wired = false;
};

}  // namespace game
