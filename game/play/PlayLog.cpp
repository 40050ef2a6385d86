/*
 * Holds the one shared log, built on the first call.
 */
#include "game/play/PlayLog.h"

PlayLog& PlayLog::shared() {
    static PlayLog log;
    return log;
}
