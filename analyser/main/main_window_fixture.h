// Test support: the main window made and created off-screen in a data folder of its own, closed
// without saving at the end; mouse events sent to its images as the user gives them.
#pragma once

#include <sys/stat.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>
#include <cstring>

#include <gtest/gtest.h>

#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/main/main_window.h"
#include "analyser/main/specmain_peers.h"
#include "analyser/main/startup_state.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/shell_values.h"
#include "platform/files/temp_folder.h"

inline void SendMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button,
                      Qt::MouseButtons buttons) {
  QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), button, buttons,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(target, &event);
}

class MainWindowFixture : public ::testing::Test, public WidgetApplication {
 protected:
  void SetUp() override {
    std::strcpy(DataFilesFolder, data.path().c_str());
    StartupState.szIpcFolder = data.file("ipc");
    mkdir(StartupState.szIpcFolder.c_str(), 0700);
    StartupState.iInstanceNr = 0;
    StartupState.fTerminating = 0;
    SPECMAIN_Peers = T_SpecMainPeers();
    ASSERT_TRUE(StartupState.hInstanceMutex.take(StartupState.szIpcFolder, "Audalyx", 0));
    form = new TAudalyx();
    form->FormCreate();
    form->show();
  }
  void TearDown() override {
    MConfig.ConfirmExit = 0;
    form->fCloseWithoutSaving = 1;
    form->close();
    delete form;
  }
  platform::files::TempFolder data;
  TAudalyx* form = nullptr;
};
