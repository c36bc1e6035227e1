#include "app/GameMain.h"

namespace app {

int GameMain(int, char**) { return 0; }

}  // namespace app
