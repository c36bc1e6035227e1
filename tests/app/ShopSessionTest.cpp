/*
 * Plays the shop through the real game binary and checks what reached the store on disk. Each test
 * puts coins into a temp data folder, runs the game there with scripted input, and opens the store
 * again once that process has ended. The first test keeps one folder over two starts, so the
 * gallery of the second run can show the picture taken in the first. The second test takes a new
 * folder for each kill and checks that the coins left match the bullets owned.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/files/DataFolder.h"
#include "platform/store/SqliteStore.h"
#include "support/GameRun.h"
#include "support/TempDir.h"

using testing_support::DumpedObject;
using testing_support::RunGame;

// From the start menu's Shop button to the shop, a purchase (clicked twice), back
// to the menu and into level 1 with Play, firing the bought bullet and picking up
// the first coin, a screenshot on the way; then the next start of the game opens
// the gallery with the menu's Gallery button and shows that picture.
TEST(ShopSession, BuyABulletFireItInTheLevelAndSeeTheScreenshotInTheGallery) {
    testing_support::TempDir data;
    {
        // The block closes the store before the game opens the same folder. The log is declared
        // first so that it outlives the store using it.
        platform::Log log;
        platform::SqliteStore store(data.path.string(), log);
        store.SetInt("NumberOfCoins", 50);  // coins of an earlier play
    }
    ASSERT_EQ(RunGame("--headless --frames 100 --input " VARNOK_SOURCE_DIR
                      "/tests/data/shop_session.json --data-dir " +
                      data.path.string() + " --dump " + (data.path / "level.json").string()),
              0);
    auto level = nlohmann::json::parse(data.ReadFile("level.json"));
    EXPECT_EQ(level["scene"]["name"], "RezirEderi-Level-1");
    const nlohmann::json* armed = nullptr;
    bool fireBulletFlying = false;
    for (const auto& o : level["objects"]) {
        if (o["tag"] == "Player" && o["active"] == true) armed = &o;
        // The dump holds a single moment, so the shot must still be in flight when it is taken.
        // Testing the tag first keeps the sprite lookup to bullets: on a const JSON object, []
        // needs the key to exist.
        if (o["tag"] == "Bullet" && o["components"]["SpriteRenderer"]["sprite"] == "bullets/fire")
            fireBulletFlying = true;
    }
    ASSERT_NE(armed, nullptr);
    EXPECT_EQ((*armed)["components"]["Weapons"]["bullet"], "BulletFire");
    EXPECT_TRUE(fireBulletFlying);
    const nlohmann::json* purse = DumpedObject(level, "HUD/Coins/Count");
    ASSERT_NE(purse, nullptr);
    EXPECT_EQ((*purse)["components"]["CoinManager"]["numberOfCoins"], 11)
        << "the HUD shows the saved purse";
    const auto& log = level["log"];
    // A log entry must equal this text as a whole; one that merely contains it is not found.
    EXPECT_NE(std::find(log.begin(), log.end(), "ScreenShot Captured"), log.end());
    {
        platform::Log storeLog;
        platform::SqliteStore store(data.path.string(), storeLog);
        EXPECT_EQ(store.GetInt("NumberOfCoins", 0), 11)
            << "50, less one purchase of 40 for the two clicks, and the first coin of the level "
               "picked up on the run";
        EXPECT_EQ(store.GetInt("FireBullet", 0), 1);
        EXPECT_EQ(store.GetInt("SelectedBullet", 0), 1);
    }
    auto pictures = platform::DataFolder::ListFiles(data.path.string(), "Screenshot*.png");
    ASSERT_EQ(pictures.size(), 1u);

    data.WriteFile("gallery.json",
                   R"({"events": [{"frame": 5, "click": "Canvas/Menu/GalleryButton"}]})");
    ASSERT_EQ(RunGame("--headless --frames 20 --input " + (data.path / "gallery.json").string() +
                      " --data-dir " + data.path.string() + " --dump " +
                      (data.path / "gallery-dump.json").string()),
              0);
    auto gallery = nlohmann::json::parse(data.ReadFile("gallery-dump.json"));
    EXPECT_EQ(gallery["scene"]["name"], "Gallery");
    const nlohmann::json* preview = DumpedObject(gallery, "Gallery");
    ASSERT_NE(preview, nullptr);
    // Whole arrays are compared, so the preview must list the same names, in the same form, as
    // ListFiles returned.
    EXPECT_EQ((*preview)["components"]["ScreenShotsPreview"]["files"], nlohmann::json(pictures));
    const nlohmann::json* canvas = DumpedObject(gallery, "Gallery/Frame/Picture");
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ((*canvas)["active"], true);
}

// The shop's purchases killed at each sync to disk in turn (strace stops the game
// at its Nth fdatasync): whatever the moment, the store holds each bought bullet
// with its price paid, and the coins of no purchase that did not happen.
TEST(ShopSession, KilledAtAnySyncOfAPurchaseTheStoreHoldsWholePurchasesOnly) {
    // The shell gives a nonzero status when it cannot find strace, and the test is then skipped
    // rather than failed.
    if (std::system("strace -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
    constexpr int purse = 1000;
    // The shop's prices, from the scene itself.
    std::map<std::string, int> prices;
    {
        std::ifstream file(VARNOK_SOURCE_DIR "/assets/scenes/Shop.json");
        auto scene = nlohmann::json::parse(file);
        // A std::function, because the search calls itself by name to go down through children at
        // any depth. Bullets priced 0 are left out: they add nothing to the sum, and counting one
        // as bought could satisfy the last check without a purchase.
        std::function<void(const nlohmann::json&)> find = [&](const nlohmann::json& objects) {
            for (const auto& o : objects) {
                if (o.contains("components") && o["components"].contains("ShopManager"))
                    for (const auto& b : o["components"]["ShopManager"]["bullets"])
                        if (b["price"].get<int>() > 0) prices[b["name"]] = b["price"];
                if (o.contains("children")) find(o["children"]);
            }
        };
        find(scene["objects"]);
    }
    // With no prices, spent would be 0 in each run and no bullet would be checked.
    ASSERT_FALSE(prices.empty());
    int kills = 0, whole = 0, bought = 0;
    for (int sync = 1; sync <= 24; ++sync) {
        SCOPED_TRACE("killed at sync " + std::to_string(sync));
        testing_support::TempDir data;
        {
            // These writes happen in the test's own process, outside strace, so their syncs do not
            // count towards the Nth.
            platform::Log log;
            platform::SqliteStore store(data.path.string(), log);
            store.SetInt("NumberOfCoins", purse);
        }
        // SIGKILL cannot be caught, so the game gets no chance to finish or tidy up its writes; -f
        // makes strace follow the game's threads too.
        std::string command =
            "strace -f -qq -o /dev/null -e trace=fdatasync -e inject=fdatasync:signal=KILL:when=" +
            std::to_string(sync) +
            " " VARNOK_BINARY " --headless --scene Shop --frames 20 --input " VARNOK_SOURCE_DIR
            "/tests/data/shop_buys.json --data-dir " +
            data.path.string() + " >/dev/null 2>&1";
        int raw = std::system(command.c_str());
        // A shell that waits for its command reports death by signal 9 as exit status 128 + 9 =
        // 137, so a killed run counts here as a nonzero exit. A run that ends with 0 adds nothing,
        // but its store is still checked.
        kills += WIFEXITED(raw) && WEXITSTATUS(raw) != 0;
        platform::Log log;
        // Opening the store is part of the check: it has to read whatever the killed run left in
        // the folder.
        platform::SqliteStore store(data.path.string(), log);
        int spent = 0, count = 0;
        for (const auto& [name, price] : prices)
            if (store.GetInt(name, 0) == 1) spent += price, ++count;
        // With one bullet of price 40 marked as owned, spent is 40 and the store must hold 960.
        // Holding 1000 would mean a bullet not paid for; 960 with no bullet marked would mean
        // coins lost.
        EXPECT_EQ(store.GetInt("NumberOfCoins", 0), purse - spent)
            << count << " bullets bought, " << store.GetInt("NumberOfCoins", 0) << " coins left";
        whole += store.GetInt("NumberOfCoins", 0) == purse - spent;
        bought += count;
    }
    std::printf("shop killed at each of 24 syncs: %d runs killed, %d stores whole, %d bullets\n",
                kills, whole, bought);
    // These totals keep the loop from passing on nothing: if no purchase were ever saved, 1000 - 0
    // would match the untouched purse each time. They are taken over all runs, since an early kill
    // may rightly leave no bullet bought.
    EXPECT_GT(kills, 0) << "no run was killed: the game never synced";
    EXPECT_GT(bought, 0) << "no purchase reached the store";
}
