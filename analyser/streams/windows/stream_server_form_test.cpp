// The stream server window off-screen: its settings shown and stored (protocols, formats, the
// HTTP notice once), the protocol-dependent items, the test URL and the status field.
#include "analyser/streams/windows/stream_server_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstring>

#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/settings/user_config.h"
#include "analyser/streams/outputs/stream_server_settings.h"

namespace {

// The window reads its settings when shown, not when constructed, so clearing UConfig in the
// constructor body is early enough although form already exists by then. Each test starts with
// protocol 0, port 0 and no option bits.
struct StreamServerFormTest : WidgetApplication, ::testing::Test {
  StreamServerFormTest() {
    std::memset(&UConfig.WebStreams, 0, sizeof UConfig.WebStreams);
    UConfig.WebStreams.OutputStreamReconnTime = 30;
  }
  ~StreamServerFormTest() override {
    std::memset(&UConfig.WebStreams, 0, sizeof UConfig.WebStreams);
  }
  // Looks a control up by type and object name; renaming one in the form fails here with the name
  // in the message. The failure does not stop the test, so the caller still gets the null pointer.
  template <typename T>
  T* Find(const char* name) {
    T* widget = form.findChild<T*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  // Presses OK; gives the number of HTTP notices that came up (and closes them).
  int PressOk() {
    form.Btn_OKClick();
    int boxes = 0;
    // The form has no parent here, so the notice has none either and is found among the top-level
    // widgets. isVisible matters: a box closed earlier is deleted only later by the event loop and
    // could still be in the list. For the same reason closing a box inside the loop leaves the
    // remaining pointers valid.
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* box = qobject_cast<QMessageBox*>(w);
          box != nullptr && box->objectName() == "HttpNotice" && box->isVisible()) {
        EXPECT_NE(box->text().indexOf("_audiostream.ogg on the HTTP port"), -1);
        ++boxes;
        box->close();
      }
    }
    return boxes;
  }
  TStreamServerForm form;
};

TEST_F(StreamServerFormTest, TcpIsStoredAndShownAgain) {
  form.show();
  // Entry 3 of the list stands for protocol number 7: list position and stored value differ, and
  // the test checks the mapping in both directions.
  Find<QComboBox>("Protocol")->setCurrentIndex(3);
  Find<QLineEdit>("Port")->setText("8123");
  Find<QLineEdit>("Seconds")->setText("what");
  Find<QCheckBox>("StartAtStart")->setChecked(true);
  form.StoreSettings();
  EXPECT_EQ(UConfig.WebStreams.AudioStreamServerProtocol, 7);
  EXPECT_EQ(UConfig.WebStreams.AudioStreamServerPort, 8123);
  EXPECT_EQ(UConfig.WebStreams.OutputStreamReconnTime, 30);  // unreadable
  EXPECT_EQ(UConfig.WebStreams.Options & 0x4000, 0x4000);
  // Hiding and showing runs FormShow again, so the checks below see what was stored and not what
  // was left in the controls.
  form.hide();
  form.show();
  EXPECT_EQ(Find<QComboBox>("Protocol")->currentText(), "TCP");
  EXPECT_EQ(Find<QLineEdit>("Port")->text(), "8123");
  EXPECT_TRUE(Find<QPushButton>("Btn_Start")->isEnabled());
  EXPECT_FALSE(Find<QPushButton>("Btn_Test")->isEnabled());
}

TEST_F(StreamServerFormTest, FormatsRoundTrip) {
  // Goes from settings to control and back for each table entry. The index check would also fail
  // if two entries had the same three values, since only one of them could be found. FormShow is
  // called directly, without a visible window.
  for (int item = 0; item < STREAM_SERVER_FORMATS; ++item) {
    const T_StreamServerFormat& f = StreamServer_Formats[item];
    UConfig.WebStreams.AudioStreamServerFormatAndCompression = f.fileType;
    UConfig.WebStreams.DataTypeFlags = f.dataTypeFlags;
    UConfig.WebStreams.SizeOfDataType = f.sizeOfDataType;
    form.FormShow();
    EXPECT_EQ(Find<QComboBox>("Format")->currentIndex(), item);
    form.StoreSettings();
    EXPECT_EQ(UConfig.WebStreams.AudioStreamServerFormatAndCompression, f.fileType) << item;
    EXPECT_EQ(UConfig.WebStreams.DataTypeFlags, f.dataTypeFlags) << item;
    EXPECT_EQ(UConfig.WebStreams.SizeOfDataType, f.sizeOfDataType) << item;
  }
  EXPECT_EQ(StreamServer_FormatItem(8, 0, 3), 4);  // an odd size shows 16 bit
  EXPECT_EQ(StreamServer_FormatItem(5, 0, 2), 0);
}

TEST_F(StreamServerFormTest, HttpGreysThePortAndEnablesTest) {
  form.show();
  Find<QLineEdit>("Port")->setText("777");
  // The stored port is set as well, because leaving HTTP restores the port from UConfig and not
  // the text typed before.
  UConfig.WebStreams.AudioStreamServerPort = 777;
  Find<QComboBox>("Protocol")->setCurrentIndex(1);
  EXPECT_EQ(Find<QLineEdit>("Port")->text(), "-> HTTP");
  EXPECT_TRUE(Find<QLineEdit>("Port")->isReadOnly());
  EXPECT_TRUE(Find<QPushButton>("Btn_Test")->isEnabled());
  form.StoreSettings();
  EXPECT_EQ(UConfig.WebStreams.AudioStreamServerPort, 777);  // "-> HTTP" keeps the port
  Find<QComboBox>("Protocol")->setCurrentIndex(0);
  EXPECT_EQ(Find<QLineEdit>("Port")->text(), "777");
  EXPECT_FALSE(Find<QPushButton>("Btn_Start")->isEnabled());
  // Port 0 leaves the port out of the address; 8080 is written after a colon.
  EXPECT_EQ(StreamServer_TestUrl("192.168.1.5", 0), "http://192.168.1.5/audiostream.html");
  EXPECT_EQ(StreamServer_TestUrl("192.168.1.5", 8080), "http://192.168.1.5:8080/audiostream.html");
}

TEST_F(StreamServerFormTest, HttpNoticeOnlyWhenHttpIsNewlyChosen) {
  form.show();
  Find<QComboBox>("Protocol")->setCurrentIndex(1);
  // The settings were zero when the window opened, so HTTP counts as newly chosen. PressOk also
  // closes the form, and the next show() records protocol 1 as the opened one, hence no second
  // notice.
  EXPECT_EQ(PressOk(), 1);
  EXPECT_EQ(UConfig.WebStreams.AudioStreamServerProtocol, 1);
  form.show();  // opened with HTTP stored
  EXPECT_EQ(PressOk(), 0);
}

TEST_F(StreamServerFormTest, PassiveStatusAndOwnHostName) {
  form.show();
  form.Timer1Timer();
  EXPECT_EQ(Find<QLabel>("Status")->text(), "--passive--");
  // Holds without a working lookup too, since the form then shows "<wsock error>". The address
  // check below does need a machine with at least one address.
  EXPECT_FALSE(Find<QLabel>("HostName")->text().isEmpty());
  EXPECT_FALSE(Find<QLabel>("Addresses")->text().isEmpty());
  SavePicture(form.grab().toImage(), "stream_server_form");
}

}  // namespace
