// The page "TRX Control": the serial port for PTT, CW key and alert bell, the radio-control port
// with its parameters, protocol, addresses and log-in, the two port duplicators that share the
// radio with client programs, and the GPS receiver's port. Changed port numbers restart the
// serial-port module after the Apply.
#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QPushButton>

#include "analyser/common/debug_window_requests.h"
#include "analyser/common/error_history.h"
#include "analyser/common/safe_string.h"
#include "analyser/configdialog/config_dialog.h"
#include "analyser/configdialog/config_pages.h"
#include "analyser/configdialog/dialog_widgets.h"
#include "analyser/configdialog/page_layout.h"
#include "analyser/configdialog/settings_copies.h"
#include "analyser/receivers/gps/window/gps_receiver_form.h"
#include "analyser/receivers/rig/rig_control.h"
#include "analyser/receivers/rig/serial_ports.h"
#include "analyser/settings/com_port_choice.h"
#include "analyser/streams/net/stream_type.h"

namespace {

// The position in this list is the line number kept in the settings: RTS is 2 and DTR is 3, so
// choosing entry 3 for PTT stores PttLineNr 3. Reordering the entries would show stored numbers
// under the wrong names.
constexpr const char* kLines[] = {"--none--", "TXD", "RTS", "DTR"};
constexpr const char* kParities[] = {"none", "Odd", "Even", "Mark", "Space"};
constexpr const char* kStopBits[] = {"1", "1.5", "2"};
constexpr const char* kFlowControls[] = {"none", "Software (XON/XOFF)", "Hardware (RTS/CTS)"};
constexpr const char* kSpeeds[] = {"1200",  "2400",  "4800",  "9600",
                                   "19200", "38400", "57600", "115200"};
// RadioGroup names its labels by index into this list, 0 for baud up to 4 for flow control, and
// ShowRadioLabels walks the same list. A new entry therefore needs a label of that name on the
// page.
constexpr const char* kRadioLabels[] = {"Lab_RadioCtrl_Baud", "Lab_RadioCtrl_DataBits",
                                        "Lab_RadioCtrl_Parity", "Lab_RadioCtrl_StopBits",
                                        "Lab_RadioCtrl_FlowControl"};

// N is deduced from the array, so a list can grow without touching its callers. Entries are added
// in array order, which makes the combo's index equal to the array's index.
template <size_t N>
QComboBox* ListCombo(const char* name, const char* const (&items)[N], bool editable = false) {
  QComboBox* combo = NewCombo(name, {}, editable);
  for (const char* item : items) combo->addItem(item);
  return combo;
}

// Editable, so that a port or network address missing from the list can be typed. The width
// follows 12 characters instead of the longest entry, which keeps a long port name from widening
// the column.
QComboBox* PortCombo(const char* name) {
  QComboBox* combo = NewCombo(name, {}, true);
  combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  combo->setMinimumContentsLength(12);
  return combo;
}

// A label that acts as a link.
class T_LinkLabel : public QLabel {
 public:
  T_LinkLabel(const char* name, const QString& text, void (*action)()) : action_(action) {
    setObjectName(name);
    SetLinkCaption(this, text);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) action_();
  }

 private:
  // A plain function pointer carries no context, so the action must reach what it needs through
  // globals, as OpenCatTrafficMonitor does.
  void (*action_)();
};

void OpenCatTrafficMonitor() {
  ErrorHistory_OpenRequest = 0;
  DebugWindow_ShowPage(DEBUG_PAGE_COMMS);
}

// The serial connector as seen on the computer's side (9 pins), each pin with its line, for
// wiring the PTT, key and bell lines.
QLabel* SerialConnectorPicture() {
  struct T_Pin {
    const char* line;
    int row;
  };
  // The index plus one is the pin number drawn in the circle. The first five entries must be row 0
  // and the last four row 1, because the column of a lower pin is computed as i - 5.
  constexpr T_Pin kPins[] = {{"DCD", 0}, {"RXD", 0}, {"TXD", 0}, {"DTR", 0}, {"GND", 0},
                             {"DSR", 1}, {"RTS", 1}, {"CTS", 1}, {"RI", 1}};
  constexpr int kPitch = 28, kWidth = 5 * kPitch + 16, kHeight = 80;
  QPixmap picture(kWidth, kHeight);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  QFont font = painter.font();
  font.setPixelSize(9);
  painter.setFont(font);
  const QPolygonF shell({QPointF(4, 18), QPointF(kWidth - 4, 18),
                         QPointF(kWidth - 4 - kPitch / 2, kHeight - 18),
                         QPointF(4 + kPitch / 2, kHeight - 18)});
  painter.setPen(QPen(Qt::darkGray, 2));
  painter.setBrush(QColor(224, 224, 224));
  painter.drawPolygon(shell);
  for (int i = 0; i < 9; ++i) {
    const bool top = kPins[i].row == 0;
    const int column = top ? i : i - 5;
    // The lower row is shifted by half a pitch, so its pins sit between the upper ones. With a
    // pitch of 28, pins 1 and 5 land at x = 22 and 134, pins 6 and 9 at x = 36 and 120.
    const double x = 8 + kPitch / 2 + column * kPitch + (top ? 0 : kPitch / 2);
    const double y = top ? 32 : kHeight - 32;
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(x, y), 7, 7);
    painter.drawText(QRectF(x - 7, y - 7, 14, 14), Qt::AlignCenter, QString::number(i + 1));
    // The names go outside the shell, which spans y = 18 to 62: the upper ones start at y = 2, the
    // lower ones at y = 64.
    const QRectF name(x - kPitch / 2, top ? 2 : kHeight - 16, kPitch, 14);
    painter.drawText(name, Qt::AlignCenter, kPins[i].line);
  }
  // Painting must end before the pixmap is copied into the label, since a pixmap should not be
  // shared while a painter is active on it.
  painter.end();
  auto* label = new QLabel;
  label->setObjectName("Img_SerialPort");
  label->setPixmap(picture);
  label->setCursor(Qt::WhatsThisCursor);
  return label;
}

QGroupBox* PttGroup() {
  return T_GroupRows("Grp_PttPort", "PTT, CW key and alert bell")
      .Row({NewLabel("Port for PTT control etc:"), PortCombo("Combo_PttPort")})
      .Row({NewLabel("PTT:"), ListCombo("LBox_PTTLine", kLines), NewButton("Btn_TestPTT", "Test"),
            NewLabel("Key:"), ListCombo("LBox_KeyerLine", kLines),
            NewButton("Btn_TestCWKey", "Test")})
      .Row({NewLabel("Bell:"), ListCombo("LBox_AlertLine", kLines),
            NewButton("Btn_TestBell", "Test")})
      .Row({NewLabel("Pilot tone:"), NewEdit("Ed_PilotFreqPTT", 5), NewLabel("Hz (0 = none)")})
      .Row({NewLabel("", "Lab_PttPortInputs")})
      .Box();
}

QGroupBox* RadioGroup() {
  auto* password = NewEdit("Ed_RadioPasswd", 12);
  // The typed password is masked on screen. ShowTrxPage and ApplyTrxPage carry this field
  // themselves, next to the bindings of the page.
  password->setEchoMode(QLineEdit::Password);
  return T_GroupRows("Grp_TrxIntf", "Radio control")
      .Row({NewLabel("Port/Address"), PortCombo("CB_RadioPortNr"),
            NewButton("Btn_HelpOnPortOrAddress", "?")})
      .Row({NewLabel("Baud:", kRadioLabels[0]), ListCombo("CB_RadioPortSpeed", kSpeeds, true),
            NewLabel("Bits:", kRadioLabels[1]), NewCombo("CB_RadioPortBits", {"7", "8"}, true)})
      .Row({NewLabel("Parity:", kRadioLabels[2]), ListCombo("CB_RadioPortParity", kParities),
            NewLabel("Stop:", kRadioLabels[3]), ListCombo("CB_RadioPortStopbits", kStopBits)})
      .Row({NewLabel("Flow:", kRadioLabels[4]), ListCombo("CB_RadioPortFlowCtrl", kFlowControls)})
      .Row({NewLabel("Protocol:"),
            NewCombo("CB_RadioCtrlProtocol", {"none (ASCII text)", "ICOM CI-V", "Kenwood (n/a yet)",
                                              "AD9832 (DDS via I2C)"})})
      .Row({NewLabel(" Address: Radio="), NewEdit("Ed_RadioAddr", 4), NewLabel("Master="),
            NewEdit("Ed_MasterAddr", 4)})
      .Row({NewLabel("User:"), NewEdit("Ed_RadioUserID", 12), NewLabel("Password:"), password})
      .Row({NewLabel("On startup,"),
            NewRadio("Rbtn_SendSettingsToRadio", "send settings to the radio")})
      .Row({NewRadio("Rbtn_ReadSettingsFromRadio", "read them from the radio")})
      .Row({new T_LinkLabel("LinkToCatTrafficMonitor",
                            "Open CAT traffic monitor (for troubleshooting)",
                            OpenCatTrafficMonitor)})
      .Box();
}

// The client number, 1 or 2, becomes part of each control's name, for example "CB_COMdup1_Port".
// ShowTrxPage and ApplyTrxPage build the same port names to find the combos again, so the pattern
// must stay equal in all three places.
QGroupBox* DuplicatorGroup(int client) {
  const std::string combo = "CB_COMdup" + std::to_string(client) + "_";
  const std::string check = "Chk_COMdup" + std::to_string(client) + "_";
  // Named strings, because the c_str() pointers passed below must stay valid while the rows are
  // being built.
  const std::string port = combo + "Port", speed = combo + "PortSpeed",
                    bits = combo + "NumDataBits", parity = combo + "Parity",
                    stop = combo + "Stopbits", flow = combo + "FlowCtrl",
                    reject = check + "RejectUnsolicitedMsgs", echo = check + "EmulateEcho";
  return T_GroupRows(nullptr, QString("Client #%1").arg(client))
      .Row({NewLabel("Port:"), PortCombo(port.c_str()), NewLabel("Baud:"),
            ListCombo(speed.c_str(), kSpeeds, true)})
      .Row({NewLabel("Bits:"), NewCombo(bits.c_str(), {"7", "8"}, true), NewLabel("Parity:"),
            ListCombo(parity.c_str(), kParities)})
      .Row({NewLabel("Stop:"), ListCombo(stop.c_str(), kStopBits), NewLabel("Flow:"),
            ListCombo(flow.c_str(), kFlowControls)})
      .Row({NewCheck(reject.c_str(), "reject unsolicited messages")})
      .Row({NewCheck(echo.c_str(), "emulate CI-V 'echo' for this client"),
            NewButton(client == 1 ? "Btn_HelpOnPortDuplicators" : "BitBtn1", "Help")})
      .Box();
}

QGroupBox* GpsGroup() {
  return T_GroupRows("TS_GPS", "GPS")
      .Row({NewLabel(".. uses COM", "Lab_GPS_info"),
            NewButton("Btn_OpenGPSctrl", "Open GPS Control Panel")})
      .Box();
}

constexpr const char* kTestButtons[] = {"Btn_TestPTT", "Btn_TestCWKey", "Btn_TestBell"};
int (*const kSwitchLine[])(int) = {SetPttLine, SetCwKeyLine, SetBellLine};

// ---- Port combos
// ---------------------------------------------------------------------------------

void ShowPortCombo(QComboBox* combo, int number, const char* name) {
  T_SelectionList list;
  const bool usable = ComPort_FillComboBox(&list, number, name) != 0;
  combo->clear();
  for (const std::string& item : list.Items) combo->addItem(Ansi(item.c_str()));
  // An index of -1 empties the edit field of an editable combo, so the stored name can only be put
  // there afterwards. A configured port that is not in the list thus still shows its name, and the
  // colour tells whether it is usable.
  combo->setCurrentIndex(list.Selected);
  if (list.Selected < 0) combo->setEditText(Ansi(name));
  ShowComboText(combo, combo->currentText());
  SetFieldColour(combo, usable ? CFG_COLOUR_WINDOW : CFG_COLOUR_INVALID);
}

// The port's name and number from the combo; true when the number changed.
bool ApplyPortCombo(QComboBox* combo, char* name, int size, int32_t* number, bool takeName) {
  // An untouched combo leaves both name and number as they are, and does not count as a change.
  if (!ComboWasEdited(combo)) return false;
  const std::string text = ToAnsi(combo->currentText());
  // The duplicators pass takeName as false: only their number is taken from the combo and the
  // stored name remains.
  if (takeName) SafeStrNCopy(name, size, text.c_str(), size - 2);
  const int32_t chosen = ComPort_NameToNumber(text.c_str());
  // Compared before the number is overwritten. A new text that maps to the same number returns
  // false, so by itself it does not restart the ports.
  const bool changed = chosen != *number;
  *number = chosen;
  return changed;
}

// Baud rate, bits, parity, stop bits and flow control mean nothing for a network address, so their
// labels are greyed when the port text starts with a network scheme. The combos themselves stay
// enabled.
void ShowRadioLabels(TConfigDlg& dialog, const char* radioPort) {
  const bool serial = !INET_HasSchemePrefix(radioPort);
  for (const char* name : kRadioLabels) dialog.Control<QLabel>(name)->setEnabled(serial);
}

}  // namespace

QWidget* BuildTrxPage(TConfigDlg& dialog) {
  QWidget* page = NewPage("TS_TrxControl", &dialog);
  // The groups are placed on the page first, because the connections below look their buttons up
  // by name through the dialog.
  SetPageColumns(page,
                 {{PttGroup(), RadioGroup()},
                  {DuplicatorGroup(1), DuplicatorGroup(2), GpsGroup(), SerialConnectorPicture()}});
  TConfigDlg* d = &dialog;
  // The line number is captured by value, so each button keeps its own 1, 2 or 3. With the page as
  // context object, the connections end when the page is destroyed.
  for (int line = 1; line <= 3; ++line) {
    QObject::connect(dialog.Control<QPushButton>(kTestButtons[line - 1]), &QPushButton::clicked,
                     page, [d, line] { d->TestControlLine(line); });
  }
  // The GPS window belongs to the dialog's owner: it outlives the dialog.
  QObject::connect(dialog.Control<QPushButton>("Btn_OpenGPSctrl"), &QPushButton::clicked, page,
                   [d] { ShowGPSReceiverForm(d->parentWidget()); });
  return page;
}

// The page is applied to copies of the live settings, which CopyIn then writes back. That must
// happen before RestartChangedPorts, because it reads MConfig and starts the serial module on the
// live values. The run carries PortChanged from one step to the other.
void TConfigDlg::ApplyPortSettings() {
  const T_SettingsCopies copies = T_SettingsCopies::OfLive();
  T_ApplyRun run;
  run.Target = {copies.Records(), state_.ShownAnalyser};
  ApplyTrxPage(*this, run);
  copies.CopyIn();
  RestartChangedPorts(*this, run);
}

void TConfigDlg::TestControlLine(int line) {
  ApplyPortSettings();
  if (line == 0) {
    ReleaseTestLines();
    return;
  }
  if (line < 1 || line > 3) return;
  // The ports are opened once for a whole series of tests. The flag stays set, even if the PTT
  // port failed to open, until ReleaseTestLines closes them.
  if (!state_.PortsOpenedForTest) {
    state_.PortsOpenedForTest = true;
    SerialPorts_OpenAll();
    AddMessage("Opened COM port(s)");
  }
  auto* button = Control<QPushButton>(kTestButtons[line - 1]);
  if (!SerialPort_IsPttPortOpen()) {
    // Nothing switched: the button keeps "Test".
    const std::string reason = SerialPort_GetPttOpenFailure();
    AddMessage("The PTT port is not open" + (reason.empty() ? std::string() : ": " + reason));
    return;
  }
  // Bit 1 stands for PTT, bit 2 for the CW key and bit 3 for the bell, so lines toggle
  // independently. PTT on gives 2, the CW key as well gives 6, and a second PTT click leaves 4.
  state_.TestLineBits ^= 1 << line;
  const bool on = state_.TestLineBits & (1 << line);
  kSwitchLine[line - 1](on ? 1 : 0);
  button->setText(on ? "On" : "Off");
}

// Lines are switched off while the port is still open, since nothing could be keyed after the
// close. All three are switched, whichever were on. A repeated call finds no bits and no flag, and
// merely sets the captions again.
void TConfigDlg::ReleaseTestLines() {
  if (state_.TestLineBits != 0 && SerialPort_IsPttPortOpen()) {
    for (auto* switchLine : kSwitchLine) switchLine(0);
  }
  state_.TestLineBits = 0;
  for (const char* name : kTestButtons) Control<QPushButton>(name)->setText("Test");
  // Ports that were not opened for a test are left open.
  if (!state_.PortsOpenedForTest) return;
  state_.PortsOpenedForTest = false;
  SerialPorts_CloseAll();
  AddMessage("Closed COM port(s)");
}

void ShowTrxPage(TConfigDlg& dialog, const T_BindTarget& target) {
  // In RigPorts, slot 0 is the radio and slots 1 and 2 are the two duplicator clients.
  const T_MachineConfig& m = *target.Records.Machine;
  ShowPortCombo(dialog.Control<QComboBox>("Combo_PttPort"), m.PttPortNumber, m.PttFullPortName);
  ShowPortCombo(dialog.Control<QComboBox>("CB_RadioPortNr"), m.RigPorts[0].PortNumber,
                m.RigPorts[0].FullPortName);
  for (int client = 1; client <= 2; ++client) {
    const std::string name = "CB_COMdup" + std::to_string(client) + "_Port";
    ShowPortCombo(dialog.Control<QComboBox>(name.c_str()), m.RigPorts[client].PortNumber,
                  m.RigPorts[client].FullPortName);
  }
  ShowRadioLabels(dialog, m.RigPorts[0].FullPortName);
  Bindings_Show(dialog, T_BindGroup::Trx, target);
  ShowFieldText(dialog.Control<QLineEdit>("Ed_RadioPasswd"), Ansi(m.RadioPasswd));
  dialog.Control<QLabel>("Lab_GPS_info")
      ->setText(m.GpsPortNumber == -1 ? QString(".. uses Soundcard")
                                      : QString(".. uses COM%1").arg(m.GpsPortNumber));
}

void ApplyTrxPage(TConfigDlg& dialog, T_ApplyRun& run) {
  T_MachineConfig& m = *run.Target.Records.Machine;
  // The |= operator evaluates its right side even when PortChanged is already true, so a later
  // combo is still applied after an earlier one changed. A short-circuiting || would skip it.
  run.PortChanged |= ApplyPortCombo(dialog.Control<QComboBox>("Combo_PttPort"), m.PttFullPortName,
                                    sizeof m.PttFullPortName, &m.PttPortNumber, true);
  T_SerialPortConfig& radio = m.RigPorts[0];
  run.PortChanged |= ApplyPortCombo(dialog.Control<QComboBox>("CB_RadioPortNr"), radio.FullPortName,
                                    sizeof radio.FullPortName, &radio.PortNumber, true);
  for (int client = 1; client <= 2; ++client) {
    const std::string name = "CB_COMdup" + std::to_string(client) + "_Port";
    T_SerialPortConfig& port = m.RigPorts[client];
    run.PortChanged |= ApplyPortCombo(dialog.Control<QComboBox>(name.c_str()), port.FullPortName,
                                      sizeof port.FullPortName, &port.PortNumber, false);
  }
  Bindings_Apply(dialog, T_BindGroup::Trx, run);
  auto* password = dialog.Control<QLineEdit>("Ed_RadioPasswd");
  // The stored password is replaced only after an edit, so applying the page for another reason
  // leaves it alone.
  if (FieldWasEdited(password)) {
    SafeStrCopy(m.RadioPasswd, ToAnsi(password->text()).c_str(), sizeof m.RadioPasswd);
  }
}

void RestartChangedPorts(TConfigDlg& dialog, const T_ApplyRun& run) {
  // Client options reach the rig control on every apply, because they take effect without
  // restarting the ports.
  for (int slot = 0; slot < RIG_PORT_SLOTS; ++slot) {
    RigControl_SetPortOption(&RigControl, slot, MConfig.RigPorts[slot].ClientOptions);
  }
  if (!run.PortChanged) return;
  // Ports opened for a test are closed before the module goes down and reopened once it is up with
  // the new numbers. PortsOpenedForTest stays set throughout, so ReleaseTestLines still closes
  // them later.
  const bool reopen = dialog.State().PortsOpenedForTest;
  if (reopen) {
    SerialPorts_CloseAll();
    dialog.AddMessage("Closed COM port(s)");
  }
  SerialPorts_Exit();
  SerialPorts_Init();
  if (reopen) {
    dialog.AddMessage("Re-opening COM port(s)");
    SerialPorts_OpenAll();
  }
}
