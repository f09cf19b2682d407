// Test support: the detector's tests paint text and windows, which needs a QApplication; it is
// made before the first test, so that no test makes a QCoreApplication in its place.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

namespace qvt::testing {
namespace {

class TWidgetApplication : public ::testing::Environment {
 public:
  void SetUp() override {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);  // windows are rendered, never shown
    static int argc = 1;
    static char name[] = "detector_test";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr) new QApplication(argc, argv);
  }
};

[[maybe_unused]] ::testing::Environment* const Application =
    ::testing::AddGlobalTestEnvironment(new TWidgetApplication);

}  // namespace
}  // namespace qvt::testing
