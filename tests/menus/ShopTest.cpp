/*
 * Checks the shop menu by running it in a small scene with a prepared store, then reading back the
 * models, the buy button and the stored values. The store links everything: a bought entry is a
 * flag under the entry's own name, the purse is NumberOfCoins, and SelectedBullet is the index of
 * the chosen entry, which a level later arms. The tests page or buy through the manager or the
 * button, and let a frame pass before they look at the button or the coins text. The last test
 * feeds in broken catalogues and expects a load error or a log line.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "menus/ShopManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/UiSystem.h"
#include "player/BulletSelector.h"
#include "support/Harness.h"

using namespace platform;

namespace {

// Three bullet types: a free one, one for 10 coins, one for 25.
const char* kShop = R"({"objects": [
  {"name": "M0"}, {"name": "M1"}, {"name": "M2"},
  {"name": "Sound", "components": {"AudioSource": {"clip": "sounds/coin.wav"}}},
  {"name": "Coins", "components": {"Text": {}}},
  {"name": "Buy", "components": {"UiRect": {}, "Button": {"onClick": [{"target": "/Shop", "operation": "UnlockCar"}]}},
   "children": [{"name": "Label", "components": {"UiRect": {}, "Text": {}}}]},
  {"name": "Shop", "components": {"ShopManager": {
    "bulletModels": ["/M0", "/M1", "/M2"],
    "bullets": [{"name": "Basic", "index": 0, "price": 0}, {"name": "Fire", "index": 1, "price": 10},
                {"name": "Ice", "index": 2, "price": 25}],
    "buyButton": "/Buy", "purchasedSound": "/Sound", "coinsText": "/Coins"}}}
]})";

// Each case builds its own, so a purchase or a stored choice of one case cannot leak into the
// next.
struct Shop {
    explicit Shop(const std::map<std::string, int>& stored, const char* scene = kShop) {
        // Stored before the scene loads, because the shop takes its first entry from
        // SelectedBullet: with -3 written here, the first frame already shows entry 0.
        for (auto& [key, value] : stored) h.store.SetInt(key, value);
        h.Load(scene);
        h.RunFrames(1);
    }
    // Looked up anew at each call, so it is usable only while the loaded scene has its Shop
    // object, not after a level has been loaded over it.
    varnok::ShopManager& manager() { return *h.Get<varnok::ShopManager>("Shop"); }
    // Counts the active models instead of stopping at the first, so -1 means that none or several
    // are on show. The null test skips a model the scene lacks.
    int shown() {
        int shownIndex = -1, count = 0;
        for (int i = 0; i < 3; ++i)
            if (SceneObject* m = h.Find("M" + std::to_string(i)); m && m->ActiveSelf())
                shownIndex = i, ++count;
        return count == 1 ? shownIndex : -1;  // exactly one model on show
    }
    bool Click(const char* path) { return h.engine->GetServices().ui->Click(path); }
    testing_support::Harness h;
};

}  // namespace

// A free or bought entry hides the button. A locked one shows it with the price as its label, and
// it can be pressed from the exact price up: for Fire at 10, a purse of 9 leaves it dead and 10
// does not.
TEST(ShopManager, BuyButtonFollowsTheEntryOnShowAndTheStoredCoins) {
    struct Case {
        const char* name;
        std::map<std::string, int> stored;
        int pages;  // ChangeNext calls from the stored choice
        bool shown;
        bool interactable;
        const char* label;
    };
    const Case cases[] = {
        {"a free entry is unlocked even when the store says not bought",
         {{"Basic", 0}},
         0,
         false,
         false,
         ""},
        {"one coin short", {{"NumberOfCoins", 9}}, 1, true, false, "10"},
        {"exactly the price buys", {{"NumberOfCoins", 10}}, 1, true, true, "10"},
        {"more than the price", {{"NumberOfCoins", 11}}, 1, true, true, "10"},
        {"any non-zero purchase flag counts as bought",
         {{"Fire", 7}, {"NumberOfCoins", 50}},
         1,
         false,
         false,
         ""},
        {"a missing purse is 0 coins", {}, 2, true, false, "25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shop shop(c.stored);
        for (int i = 0; i < c.pages; ++i) shop.manager().ChangeNext();
        // Gives the shop an update with the new entry before the button is read.
        shop.h.RunFrames(1);
        SceneObject* buy = shop.h.Find("Buy");
        EXPECT_EQ(buy->ActiveSelf(), c.shown);
        // The interactable and label columns mean nothing for a hidden button, so they are not
        // compared.
        if (!c.shown) continue;
        EXPECT_EQ(shop.h.Get<ui::Button>("Buy")->interactable, c.interactable);
        EXPECT_EQ(shop.h.Get<ui::Text>("Buy/Label")->text, c.label);
    }
}

// Paging wraps over the three entries, 0 back to 2 and 2 on to 0, but SelectedBullet follows only
// onto an entry that is free or bought. Browsing past a locked type therefore leaves the player
// with the last usable choice.
TEST(ShopManager, PagingWrapsAndStoresOnlyUnlockedChoices) {
    struct Case {
        const char* name;
        std::map<std::string, int> stored;
        int step;  // +1 ChangeNext, -1 ChangePrevious
        int shown;
        int storedChoice;
    };
    const Case cases[] = {
        {"onto a locked entry keeps the stored choice", {}, 1, 1, 0},
        {"onto a bought entry stores it", {{"Fire", 1}}, 1, 1, 1},
        {"back from the first wraps to the last, locked", {}, -1, 2, 0},
        {"back from the first wraps to the last, bought", {{"Ice", 1}}, -1, 2, 2},
        {"on from the last wraps to the first", {{"Ice", 1}, {"SelectedBullet", 2}}, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shop shop(c.stored);
        if (c.step > 0)
            shop.manager().ChangeNext();
        else
            shop.manager().ChangePrevious();
        EXPECT_EQ(shop.shown(), c.shown);
        EXPECT_EQ(shop.manager().currentBulletIndex, c.shown);
        // With 0 as the default, a key never written and a stored 0 look the same here; the
        // single-entry test tells them apart.
        EXPECT_EQ(shop.h.store.GetInt("SelectedBullet", 0), c.storedChoice);
    }
}

TEST(ShopManager, OutOfRangeChoiceIsShownAsTheFirstEntry) {
    Shop shop({{"SelectedBullet", -3}});
    EXPECT_EQ(shop.shown(), 0);
    EXPECT_TRUE(shop.h.log.Contains("SelectedBullet -3 is not a bullet type of the shop"));
}

// With one entry, both 0 + 1 and 0 - 1 wrap to entry 0. The scene has no button, sound or coins
// text, so paging must also work without them.
TEST(ShopManager, SingleEntryPagesOntoItselfAndStoresIt) {
    Shop shop({}, R"({"objects": [{"name": "M0"}, {"name": "Shop", "components": {"ShopManager": {
        "bulletModels": ["/M0"], "bullets": [{"name": "Basic", "price": 0}]}}}]})");
    for (int step : {1, -1}) {
        // Emptied before each step, so that the write of the first step cannot satisfy the check
        // on the second.
        shop.h.store.DeleteAll();
        if (step > 0)
            shop.manager().ChangeNext();
        else
            shop.manager().ChangePrevious();
        EXPECT_TRUE(shop.h.Find("M0")->ActiveSelf());
        EXPECT_TRUE(shop.h.store.HasKey("SelectedBullet"));
        EXPECT_EQ(shop.h.store.GetInt("SelectedBullet", -1), 0);
    }
}

// 25 coins buy Fire for 10 and leave 15, which is too little for Ice at 25; the refused purchase
// further down relies on that.
TEST(ShopManager, PurchaseSpendsOnceStoresTheChoiceAndArmsTheNextLevel) {
    Shop shop({{"NumberOfCoins", 25}});
    shop.manager().ChangeNext();
    shop.h.RunFrames(1);
    EXPECT_EQ(shop.h.Get<ui::Text>("Coins")->text, "25");
    // Two presses before the next frame hides the button: one purchase.
    EXPECT_TRUE(shop.Click("Buy"));
    shop.Click("Buy");
    // Goes past the button, so the purchase has to be guarded in UnlockCar itself. A second charge
    // would leave 5 coins, not 15.
    shop.manager().UnlockCar();
    EXPECT_EQ(shop.h.store.GetInt("NumberOfCoins", 0), 15);
    EXPECT_EQ(shop.h.store.GetInt("Fire", 0), 1);
    EXPECT_EQ(shop.h.store.GetInt("SelectedBullet", 0), 1);
    EXPECT_TRUE(shop.h.Get<AudioSource>("Sound")->IsPlaying());
    shop.h.RunFrames(1);
    EXPECT_FALSE(shop.h.Find("Buy")->ActiveSelf());
    EXPECT_EQ(shop.h.Get<ui::Text>("Coins")->text, "15");

    // 15 coins do not cover Ice (25): a call by name buys nothing either.
    shop.manager().ChangeNext();
    shop.manager().UnlockCar();
    EXPECT_EQ(shop.h.store.GetInt("NumberOfCoins", 0), 15);
    EXPECT_EQ(shop.h.store.GetInt("Ice", 0), 0);
    EXPECT_EQ(shop.h.store.GetInt("SelectedBullet", 0), 1);

    // Leaving the shop at once: the next level arms the bought type.
    shop.h.Load(R"({"objects": [{"name": "A"}, {"name": "B"}, {"name": "C"},
        {"name": "Game", "components": {"BulletSelector": {"bullets": ["/A", "/B", "/C"]}}}]})");
    // The harness keeps its store across the load, so BulletSelector finds SelectedBullet 1 and
    // leaves only the second of its bullets, B, active.
    shop.h.RunFrames(1);
    EXPECT_FALSE(shop.h.Find("A")->ActiveSelf());
    EXPECT_TRUE(shop.h.Find("B")->ActiveSelf());
    EXPECT_FALSE(shop.h.Find("C")->ActiveSelf());
}

// A fault within one entry stops the load; a fault of the catalogue as a whole is logged once the
// scene runs. There a wrong count of models switches the shop off, while a shared name does not.
// NumberOfCoins is refused as a name because the purchase flag is stored under the entry's name
// and would land on the purse.
TEST(ShopManager, BrokenCatalogueIsALoadErrorOrALogLine) {
    struct Case {
        const char* bullets;
        const char* models;
        const char* error;   // part of the load error; "" when it loads
        const char* logged;  // part of a log line once it runs
        bool runs;           // the shop stays switched on
    };
    const Case cases[] = {
        {R"([{"name": "NumberOfCoins", "price": 5}])", R"(["/M0"])",
         "already a key of the saved progress", "", false},
        {R"([{"name": "Fire", "price": -5}])", R"(["/M0"])", "expected a price of 0 or more", "",
         false},
        {R"([{"price": 5}])", R"(["/M0"])", "needs a \"name\"", "", false},
        {R"([{"name": "Fire", "cost": 5}])", R"(["/M0"])", "unknown key of a bullet entry", "",
         false},
        {R"([])", R"([])", "", "needs as many bullet models as bullets", false},
        {R"([{"name": "Fire", "price": 5}])", R"(["/M0", "/M1"])", "",
         "needs as many bullet models as bullets", false},
        {R"([{"name": "Fire", "price": 5}, {"name": "Fire", "price": 9}])", R"(["/M0", "/M1"])", "",
         "bullets 0 and 1 are both named \"Fire\" and share one purchase", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bullets);
        testing_support::Harness h;
        std::string error = h.TryLoad(std::string(R"({"objects": [{"name": "M0"}, {"name": "M1"},
            {"name": "Shop", "components": {"ShopManager": {"bulletModels": )") +
                                      c.models + R"(, "bullets": )" + c.bullets + "}}}]}");
        // An empty error column means that the scene must load. For the others nothing is left to
        // run, so the logged and runs columns go unused.
        if (*c.error) {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            EXPECT_NE(error.find("/bullets/0"), std::string::npos) << error;
            continue;
        }
        EXPECT_EQ(error, "");
        h.RunFrames(2);
        EXPECT_TRUE(h.log.Contains(c.logged));
        EXPECT_EQ(h.Get<varnok::ShopManager>("Shop")->Enabled(), c.runs);
    }
}
