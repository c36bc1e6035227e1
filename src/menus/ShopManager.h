#pragma once

#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Declaration.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace varnok {

// One bullet type on sale. Its name is also the store key of its purchase flag.
struct BulletBluePrint {
    std::string name;
    int index = 0;            // the entry's place, for the designer; nothing reads it
    int price = 0;            // coins; 0: free, always unlocked
    bool isUnlocked = false;  // worked out on start, never taken from data
};

// The bullet shop: pages through the bullet types one model at a time, buys the
// one on show with stored coins, and stores the chosen type for the levels.
class ShopManager : public platform::Component {
public:
    int currentBulletIndex = 0;
    std::vector<platform::ObjectRef> bulletModels;  // one per entry of bullets, same order
    std::vector<BulletBluePrint> bullets;
    platform::ComponentRef<platform::ui::Button> buyButton;
    platform::ComponentRef<platform::AudioSource> purchasedSound;
    platform::ComponentRef<platform::ui::Text>
        coinsText;  // optional: the stored purse, kept current

    void ChangeNext();
    void ChangePrevious();
    void UnlockCar();
    void UpdateUI();

    void OnStart() override;
    void OnFrame() override { UpdateUI(); }
    static void Declare(platform::Declaration<ShopManager>& d);

private:
    bool Usable() const;
    void Page(int step);
    void ShowModel(int index, bool shown) const;
};

}  // namespace varnok

namespace platform {

template <>
struct FieldCodec<varnok::BulletBluePrint> {
    static bool Load(const nlohmann::json& j, varnok::BulletBluePrint& v, LoadContext& ctx);
    static nlohmann::json Dump(const varnok::BulletBluePrint& v);
};
VARNOK_FIELD_CODEC(varnok::BulletBluePrint);

}  // namespace platform
