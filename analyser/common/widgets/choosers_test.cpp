/*
 * Runs both choosers modally, cancelling and then accepting each, and checks the caller's variable
 * after both. The handlers are registered before the blocking call and read the dialog while it is
 * open, because it is a local object of the function under test.
 */
#include "analyser/common/widgets/choosers.h"

#include <gtest/gtest.h>

#include <QColorDialog>
#include <QFileDialog>
#include <cstring>
#include <filesystem>

#include "analyser/common/widgets/widget_test_support.h"
#include "platform/files/temp_folder.h"

namespace {

class Choosers : public ::testing::Test, WidgetApplication {
 protected:
  void SetUp() override { owner_.show(); }
  QWidget owner_;
};

TEST_F(Choosers, ColourChosenOrCancelled) {
  // Red is in the low byte, so 0x336699 is red 0x99, green 0x66 and blue 0x33, as the custom
  // colour check below expects.
  uint32_t colour = 0x336699;
  QString title;
  QColor firstCustom;
  WhenShown("QColorDialog", [&](QWidget* dialog) {
    title = dialog->windowTitle();
    firstCustom = QColorDialog::customColor(0);
    static_cast<QColorDialog*>(dialog)->reject();
  });
  EXPECT_EQ(RunColorDialog(&owner_, "Grid colour", &colour), 0);
  EXPECT_EQ(colour, 0x336699u);
  EXPECT_EQ(title, "Grid colour");
  EXPECT_EQ(firstCustom, QColor(0x99, 0x66, 0x33));
  EXPECT_EQ(QColorDialog::customColor(1), QColor(Qt::black));

  WhenShown("QColorDialog", [](QWidget* dialog) {
    auto* chooser = static_cast<QColorDialog*>(dialog);
    // Red 255, green 128 and blue 0 become 0x0080FF as a Windows colour value.
    chooser->setCurrentColor(QColor(255, 128, 0));
    chooser->accept();
  });
  EXPECT_EQ(RunColorDialog(&owner_, "Grid colour", &colour), 1);
  EXPECT_EQ(colour, 0x0080FFu);  // red in the low byte
}

TEST_F(Choosers, FolderChosenOrCancelled) {
  platform::files::TempFolder folder;
  std::filesystem::create_directory(folder.file("sub"));
  char path[512];
  std::strcpy(path, folder.path().c_str());
  QString shown;
  WhenShown("QFileDialog", [&](QWidget* dialog) {
    shown = static_cast<QFileDialog*>(dialog)->directory().absolutePath();
    static_cast<QFileDialog*>(dialog)->reject();
  });
  EXPECT_FALSE(RunBrowseForFolderDialog(&owner_, "Folder", path, sizeof path));
  EXPECT_EQ(shown.toStdString(), folder.path());
  EXPECT_STREQ(path, folder.path().c_str());

  // The path still names the parent folder after the cancelled run, so this dialog opens where
  // "sub" lies.
  WhenShown("QFileDialog", [&](QWidget* dialog) {
    auto* chooser = static_cast<QFileDialog*>(dialog);
    chooser->selectFile(QString::fromStdString(folder.file("sub")));
    // QFileDialog::accept is protected, so it is called by name through the meta-object.
    QMetaObject::invokeMethod(chooser, "accept");  // as the dialog's own button does
  });
  EXPECT_TRUE(RunBrowseForFolderDialog(&owner_, "Folder", path, sizeof path));
  EXPECT_STREQ(path, folder.file("sub").c_str());
}

}  // namespace
