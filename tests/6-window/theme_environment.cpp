#include "accessibility/accessible_controls.h"
#include "theme/app_style.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

// Every window test runs under the program's own theme and accessibility, as the program does.
class WindowEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        applyTheme(*qApp);
        installAccessibility();
    }
};

[[maybe_unused]] const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new WindowEnvironment);

}  // namespace
}  // namespace tarnwick
