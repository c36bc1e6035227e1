// Writes the keys the game writes into the settings store of FOLDER, as fast as
// it can, until it is killed or has made WRITES writes:
//   varnok_store_writer [--buy] [--start-up] FOLDER [WRITES]
// Each write raises one key by one from what the store holds, so a value that
// goes down from one run to the next is a lost write. With --buy each write is
// a purchase as the shop makes it: one more bullet, the choice and the coins
// less by its price, in one batch, so a store whose coins and bullets do not
// add up to the first purse has kept half a purchase. Every write that reached
// the file is reported on stdout as "saved KEY VALUE", one write(2) a line, so a
// kill never leaves half a line, after an "opened" line once the store is open;
// the store's log lines go to stderr. With --start-up the store is opened as the
// game opens it, its writes waiting for the disk only from the tenth on.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/Log.h"
#include "platform/store/SqliteStore.h"

namespace {

// Coins, deaths, score, kills, the open level and the shop's purchases.
const char* const keys[] = {"NumberOfCoins", "NumberOfDeaths", "ScoreValue", "EnemyCounter",
                            "levelAt",       "FireBullet",     "IceBullet",  "SelectedBullet"};

// The purse a bought run starts from, and the price of each purchase.
constexpr int firstPurse = 100000000;
constexpr int price = 40;

bool Report(const std::string& line) {
    return write(STDOUT_FILENO, line.data(), line.size()) == static_cast<ssize_t>(line.size());
}

}  // namespace

int main(int argc, char** argv) {
    auto flag = [&](const char* name) {
        if (argc < 2 || std::string(argv[1]) != name) return false;
        --argc;
        ++argv;
        return true;
    };
    const bool buying = flag("--buy");
    const bool startUp = flag("--start-up");
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: varnok_store_writer [--buy] [--start-up] FOLDER [WRITES]\n");
        return 2;
    }
    long long writes = argc == 3 ? std::atoll(argv[2]) : -1;
    platform::Log log;
    platform::SqliteStore store(argv[1], log,
                                startUp ? platform::SqliteStore::Syncing::AfterStart
                                        : platform::SqliteStore::Syncing::Always);
    constexpr long long unsyncedWrites = 9;
    if (!Report("opened\n")) return 1;
    if (buying && !store.HasKey("NumberOfCoins")) store.SetInt("NumberOfCoins", firstPurse);
    size_t logged = 0;
    for (long long n = 0; writes < 0 || n < writes; ++n) {
        if (n == unsyncedWrites) store.StartSyncing();
        const char* key = buying ? "FireBullet" : keys[n % std::size(keys)];
        int value = store.GetInt(key) + 1;
        if (buying) {
            platform::StoreBatch purchase(store);
            store.SetInt(key, value);
            store.SetInt("SelectedBullet", int(n % 3));
            store.SetInt("NumberOfCoins", store.GetInt("NumberOfCoins") - price);
        } else {
            store.SetInt(key, value);
        }
        for (; logged < log.Lines().size(); ++logged)
            std::fprintf(stderr, "%s\n", log.Lines()[logged].c_str());
        if (store.AllSaved() &&
            !Report(std::string("saved ") + key + " " + std::to_string(value) + "\n")) {
            return 1;
        }
    }
    return 0;
}
