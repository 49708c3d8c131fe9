// The shop modal as scene content: a window that grows in over its canvas with a
// reward box that drops in, glows when tapped, throws sparks and names what it
// holds, and an end button that appears once the box has landed. A scene opens it
// by activating `modal` (BuildShopModal leaves it closed unless told), and the
// modal closes itself through its end button.
//
// The test scene "ShopModalTest": two swiped pages (the second holds a link), a
// tiled background that scrolls for ever, and a bouncing "Shop" button that opens
// the modal.
#pragma once

#include "platform/core/Object.h"

#include <string>

namespace td {

class World;
class GameObject;
class ShopModalController;
class SwipeManager;
class Button;
class Text;

struct ShopModalOptions {
    // Switched off while the modal is open.
    SwipeManager* swiper = nullptr;
    std::string boxText = "NEW ITEM UNLOCKED";
    bool open = false;
};

struct ShopModalParts {
    Ref<GameObject> modal;
    Ref<ShopModalController> controller;
    Ref<Button> endButton;
    Ref<GameObject> chest;
    Ref<Text> label;
};

inline constexpr const char* kShopModalTestScene = "ShopModalTest";

ShopModalParts BuildShopModal(World& world, GameObject& canvas, const ShopModalOptions& options = {});
void BuildShopModalTestScene(World& world);

}  // namespace td
