#include "app/GameMain.h"

int main(int argc, char** argv) { return app::GameMain(argc, argv); }
