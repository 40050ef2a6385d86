#include "game/stage/CurrentStageManager.h"

CurrentStageManager* CurrentStageManager::getInstance() {
    // Deliberately leaked: readers may run from destructors at process exit.
    static CurrentStageManager* instance = new CurrentStageManager();
    return instance;
}
