/*
 * Shows the manager's remaining seconds each update and turns the close button or Escape into
 * ADService::CloseByUser, which decides how the request ends.
 */
#include "game/ads/AdPlaceholderView.h"

#include <cmath>
#include <string>

#include "engine/input/Input.h"
#include "engine/platform/AdsSdk.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ads/ADService.h"

namespace game {

void AdPlaceholderView::OnEnable() {
    if (engine::Button* b = closeButton.Get()) {
        // Removed before being added, so enabling the view again does not leave two subscriptions.
        b->onClick -= engine::Event<>::Handler(this, &AdPlaceholderView::OnClose);
        b->onClick += engine::Event<>::Handler(this, &AdPlaceholderView::OnClose);
    }
    // Fills in the countdown at once instead of showing old text until the next update.
    Update();
}

void AdPlaceholderView::Update() {
    const engine::platform::AdsManager* ads = ADService::Manager();
    if (engine::Text* t = countdown.Get()) {
        // Rounded up: 4.2 seconds left reads 5, and 0 appears only when no time remains.
        const int left = ads ? static_cast<int>(std::ceil(ads->SecondsLeft())) : 0;
        t->SetText("Нагорода через " + std::to_string(left) + " с");
    }
    // The phone's back key is the close button.
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) OnClose();
}

void AdPlaceholderView::OnClose() { ADService::CloseByUser(); }

void AdPlaceholderView::OnDestroy() {
    if (engine::Button* b = closeButton.Get())
        b->onClick -= engine::Event<>::Handler(this, &AdPlaceholderView::OnClose);
}

}  // namespace game
