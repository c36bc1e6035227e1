/*
 * Pages through the bullet types, sells them, and reads their entries from JSON. On start, the
 * unlocked flags and the chosen index are rebuilt from the settings store; paging and buying then
 * write the choice, the purchase flag and the purse back to it. UpdateUI derives the labels and
 * the button from that state, so the other operations need not refresh them. Everything depends on
 * models and bullets being equal in number, and on OnStart having brought currentBulletIndex into
 * range before other methods index with it.
 */
#include "menus/ShopManager.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/core/FieldCodecs.h"
#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"
#include "progress/CoinManager.h"
#include "progress/keys.h"

namespace platform {

// ok only ever goes from true to false, and the loop runs on after a bad key, so one load can
// report several errors for the same entry.
bool FieldCodec<varnok::BulletBluePrint>::Load(const nlohmann::json& j, varnok::BulletBluePrint& v,
                                               LoadContext& ctx) {
    if (!detail::Expect(j.is_object(), j, "a bullet entry {\"name\", \"index\", \"price\"}", ctx))
        return false;
    bool ok = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        ctx.PushPath(it.key());
        if (it.key() == "name") {
            // Load stands left of && so that it still runs, and fills the name, when an earlier
            // key has already failed.
            ok = FieldCodec<std::string>::Load(*it, v.name, ctx) && ok;
            // The name is a store key of its own: sharing a fixed key would let a
            // purchase overwrite the purse or the progress.
            for (const char* fixed : varnok::keys::All)
                if (v.name == fixed) {
                    ctx.Error(
                        "\"" + v.name +
                        "\" is already a key of the saved progress; give the bullet another name");
                    ok = false;
                }
            for (const char* prefix : varnok::keys::Prefixes)
                if (v.name.starts_with(prefix)) {
                    ctx.Error("\"" + v.name + "\" starts like a key of the saved settings (\"" +
                              prefix + "\"); give the bullet another name");
                    ok = false;
                }
            if (v.name.empty()) {
                ctx.Error("expected the bullet's name, found an empty string");
                ok = false;
            }
        } else if (it.key() == "index") {
            ok = FieldCodec<int>::Load(*it, v.index, ctx) && ok;
        } else if (it.key() == "price") {
            if (FieldCodec<int>::Load(*it, v.price, ctx) && v.price < 0) {
                ctx.Error("expected a price of 0 or more, found " + std::to_string(v.price));
                ok = false;
            }
        } else if (it.key() == "isUnlocked") {
            bool ignored = false;  // worked out on start from the price and the store
            ok = FieldCodec<bool>::Load(*it, ignored, ctx) && ok;
        } else {
            ctx.Error("unknown key of a bullet entry (expected name, index, price, isUnlocked)");
            ok = false;
        }
        ctx.PopPath();
    }
    // The loop visits only keys that are present, so an absent name has to be looked for
    // separately from an empty one.
    if (!j.contains("name")) {
        ctx.Error("a bullet entry needs a \"name\"");
        ok = false;
    }
    return ok;
}

nlohmann::json FieldCodec<varnok::BulletBluePrint>::Dump(const varnok::BulletBluePrint& v) {
    return {{"name", v.name}, {"index", v.index}, {"price", v.price}, {"isUnlocked", v.isUnlocked}};
}

VARNOK_FIELD_CODEC_DEFINE(varnok::BulletBluePrint)

}  // namespace platform

namespace varnok {

using namespace platform;

bool ShopManager::Usable() const {
    return !bullets.empty() && bulletModels.size() == bullets.size();
}

void ShopManager::OnStart() {
    if (!Usable()) {
        Log().Write("ShopManager on \"" + Object().Path() +
                    "\": needs as many bullet models as bullets, at least one (has " +
                    std::to_string(bulletModels.size()) + " models, " +
                    std::to_string(bullets.size()) + " bullets)");
        // Disabling alone does not stop a call by name, which is why the operations test Usable()
        // themselves.
        SetEnabled(false);
        return;
    }
    // Comparing only with earlier entries reports each pair once: three equal names give 0 and 1,
    // 0 and 2, 1 and 2. The shop still opens.
    for (size_t i = 0; i < bullets.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (bullets[i].name == bullets[j].name)
                Log().Write("ShopManager on \"" + Object().Path() + "\": bullets " +
                            std::to_string(j) + " and " + std::to_string(i) + " are both named \"" +
                            bullets[i].name + "\" and share one purchase");
    // A price of 0 unlocks without a look at the store; a bullet at 50 needs a non-zero number
    // stored under its name.
    for (BulletBluePrint& b : bullets)
        b.isUnlocked = b.price == 0 || Store().GetInt(b.name, 0) != 0;
    currentBulletIndex = Store().GetInt(keys::SelectedBullet, 0);
    // A stored choice outside the list (the list was shortened since) shows the
    // first entry, the one the levels arm in that case too.
    if (currentBulletIndex < 0 || currentBulletIndex >= int(bullets.size())) {
        Log().Write("SelectedBullet " + std::to_string(currentBulletIndex) +
                    " is not a bullet type of the shop; showing 0");
        currentBulletIndex = 0;
    }
    // Hides every model first, so that exactly the current one is on show whatever the scene had
    // active.
    for (int i = 0; i < int(bulletModels.size()); ++i) ShowModel(i, false);
    ShowModel(currentBulletIndex, true);
}

void ShopManager::UpdateUI() {
    if (!Usable()) return;
    int coins = Store().GetInt(keys::NumberOfCoins, 0);
    // Done before the button is looked up, so the purse stays current even when no button is set.
    if (ui::Text* label = coinsText.Get()) label->text = std::to_string(coins);
    const BulletBluePrint& entry = bullets[currentBulletIndex];
    ui::Button* button = buyButton.Get();
    if (!button) return;
    if (entry.isUnlocked) {
        button->Object().SetActive(false);
        return;
    }
    button->Object().SetActive(true);
    if (auto* label = button->Object().GetComponentInChildren<ui::Text>(true))
        label->text = std::to_string(entry.price);  // beside the button's coin icon
    // Matches the test in UnlockCar: with a price of 50, a purse of 50 is enough and 49 is not.
    button->interactable = entry.price <= coins;
}

void ShopManager::ChangeNext() {
    Page(1);
}
void ShopManager::ChangePrevious() {
    Page(-1);
}

void ShopManager::Page(int step) {
    if (!Usable()) return;
    int count = int(bulletModels.size());
    ShowModel(currentBulletIndex, false);
    // The inner % can be negative in C++, so count is added before the second one. With 3 models,
    // going back from 0 gives (-1 + 3) % 3 = 2, and going on from 2 gives (0 + 3) % 3 = 0.
    currentBulletIndex = ((currentBulletIndex + step) % count + count) % count;
    ShowModel(currentBulletIndex, true);
    // A locked bullet can be looked at but is not stored as the choice, so the levels keep the
    // last unlocked one.
    if (bullets[currentBulletIndex].isUnlocked)
        Store().SetInt(keys::SelectedBullet, currentBulletIndex);
}

void ShopManager::UnlockCar() {
    if (!Usable()) return;
    BulletBluePrint& entry = bullets[currentBulletIndex];
    int coins = Store().GetInt(keys::NumberOfCoins, 0);
    // The button is hidden or disabled in these cases only from the next frame
    // on; two presses before it, or a call by name, must not buy twice.
    if (entry.isUnlocked || coins < entry.price) return;
    // The bullet, the choice and the price reach the file together or not at all.
    StoreBatch purchase(Store());
    Store().SetInt(entry.name, 1);
    Store().SetInt(keys::SelectedBullet, currentBulletIndex);
    entry.isUnlocked = true;
    // Uses the balance read above: 80 coins and a price of 50 leave 30. The check before the batch
    // keeps this from going below 0.
    CoinManager::SetPurse(Store(), coins - entry.price);
    if (AudioSource* sound = purchasedSound.Get()) sound->Play();
}

void ShopManager::ShowModel(int index, bool shown) const {
    if (index >= 0 && index < int(bulletModels.size())) SetActive(bulletModels[index], shown);
}

void ShopManager::Declare(Declaration<ShopManager>& d) {
    d.State("currentBulletIndex", &ShopManager::currentBulletIndex)
        .Field("bulletModels", &ShopManager::bulletModels)
        .Field("bullets", &ShopManager::bullets)
        .Field("buyButton", &ShopManager::buyButton)
        .Field("purchasedSound", &ShopManager::purchasedSound)
        .Field("coinsText", &ShopManager::coinsText)
        .Operation("ChangeNext", &ShopManager::ChangeNext)
        .Operation("ChangePrevious", &ShopManager::ChangePrevious)
        .Operation("UnlockCar", &ShopManager::UnlockCar)
        .Operation("UpdateUI", &ShopManager::UpdateUI);
}

VARNOK_COMPONENT(ShopManager);

}  // namespace varnok
