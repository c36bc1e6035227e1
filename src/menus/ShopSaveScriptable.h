#pragma once

#include <string>
#include <vector>

// A richer catalogue of shop items kept as a data asset; no operation reads it.
namespace varnok::ShopSystem {

struct PlayerInfo {
    int unlockCost = 0;
    int speed = 0;
    int health = 0;
    int shootSpeed = 0;
};

struct ShopItem {
    std::string itemName;
    bool isUnlocked = false;
    int unlockedLevel = 0;
    std::vector<PlayerInfo> playerLevel;
};

struct ShopSaveScriptable {
    std::vector<ShopItem> shopItems;
};

}  // namespace varnok::ShopSystem
