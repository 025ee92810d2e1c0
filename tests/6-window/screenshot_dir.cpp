/*
 * Turns the TARNWICK_SCREENSHOT_DIR macro, a string literal, into the picture folder.
 */
#include "screenshot.h"

namespace tarnwick::test {

QString screenshotDir() {
    return QStringLiteral(TARNWICK_SCREENSHOT_DIR);
}

}  // namespace tarnwick::test
