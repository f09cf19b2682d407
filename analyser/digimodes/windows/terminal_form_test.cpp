// Terminals rendered off-screen on a running engine, while a test thread plays the sound thread
// in 10 ms blocks and the windows' timers run: text typed into one terminal's editor (QTest key
// clicks) is sent and read back by a second channel or by independent decoders (minimodem,
// multimon-ng), and a PSK31 signal made by numpy is read by a terminal.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <cstring>
#include <string>

#include "analyser/common/calendar.h"
#include "analyser/testing/test_tools.h"
#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/digimodes/ask_fsk_mod.h"
#include "analyser/digimodes/async_codec.h"
#include "analyser/digimodes/code_sets.h"
#include "analyser/digimodes/dcf77_dec.h"
#include "analyser/digimodes/dcf77_test_support.h"
#include "analyser/digimodes/digimode_test_support.h"
#include "analyser/digimodes/dtmf_modem.h"
#include "analyser/digimodes/windows/dcf77_form.h"
#include "analyser/digimodes/windows/terminal_form.h"
#include "analyser/digimodes/windows/terminal_test_support.h"
#include "analyser/digimodes/windows/terminal_windows.h"
#include "analyser/testing/python_reference.h"
#include "analyser/settings/user_config.h"
#include "platform/files/temp_folder.h"

namespace {

constexpr double RATE = 8000.0;

class TerminalWindow : public DigimodeFixture, public WidgetApplication {
 protected:
  TerminalWindow() : DigimodeFixture(RATE) {}
  void SetUp() override {
    DigimodeFixture::SetUp();
    AskFskMod_RegisterWithEngine();
    AsyncCoDec_RegisterWithEngine();
    DtmfModem_RegisterWithEngine();
    TerminalWindows_Register(nullptr);
    UConfig.Dcf77.Active = 0;
  }
  void TearDown() override {
    Terminals_CloseAll();
    DigimodeFixture::TearDown();
  }
  // Channel n in the mode, with its terminal shown.
  TTerminalForm* Terminal(int n, int modulation, int codeset, double symbolRate) {
    T_DigimodeConfig& c = DigimodeConfig[n];
    c.OperMode = 1;
    c.Modulation = modulation;
    c.CodesetNr = codeset;
    c.symbol_rate = symbolRate;
    c.fc_rx = c.fc_tx = 1500.0;
    c.use_afc = 1;
    c.afc_tune_range = 50.0;
    c.squelch_thrsh = 10;
    c.ScopeMode = 3;  // bit phase vectors, repainted every 100 ms
    c.ScopeUpdateTime = 100;
    Restart(n);
    ShowTerminalForm(n, 1);
    return TerminalForm(n);
  }
  // Types the text into the terminal of channel 0 while it transmits, until all of it was sent;
  // the transmit audio goes into `raw` (floats) and, converted by sox with `format`, into `out`.
  bool SendTyped(TTerminalForm* sender, const char* text, const std::string& raw,
                 const std::string& out, const std::string& format) {
    std::vector<float> audio;
    {
      SoundThreadPlayer sound(RATE, 0, {}, {}, 8.0);
      sender->StartTransmit();
      Type(sender, text);
      const int length = static_cast<int>(std::strlen(text));
      QTest::qWaitFor(
          [&] { return sender->TxPump().TxPosition() == length && Digimode_IsTxIdle(0); }, 60000);
      QTest::qWait(1000);
      audio = sound.TransmitAudio();
    }
    WriteFloats(raw, audio);
    return RunCommand("sox -t raw -e floating-point -b 32 -r 8000 -c 1 " + ShellQuote(raw) + " " +
                      format + " " + ShellQuote(out))
               .exitCode == 0;
  }
  static QString Received(TTerminalForm* form) {
    return form->findChild<QTextEdit*>("RichEd_Receive")->toPlainText();
  }
  static void Type(TTerminalForm* form, const char* text) {
    QTest::keyClicks(form->findChild<QTextEdit*>("RichEd_Transmit"), text);
  }
};

TEST_F(TerminalWindow, Psk31TypedIntoOneTerminalIsReadByAnother) {
  TTerminalForm* sender = Terminal(0, 8, CODESET_VARICODE, 31.25);
  TTerminalForm* receiver = Terminal(1, 8, CODESET_VARICODE, 31.25);
  SoundThreadPlayer sound(RATE, 0, {1}, {}, 6.0);
  const QString message = "cq cq de dl4abc pse k 73";
  Type(sender, " ");  // the receiver's squelch opens on the first characters
  sender->StartTransmit();
  Type(sender, message.toLatin1().constData());
  EXPECT_TRUE(QTest::qWaitFor([&] { return Received(receiver).contains(message); }, 60000))
      << Received(receiver).toStdString();
  // The scope was handed pictures from the sound thread and painted them.
  const QImage scope = receiver->ScopePicture();
  int green = 0;
  for (int y = 0; y < scope.height(); ++y)
    for (int x = 0; x < scope.width(); ++x) green += QColor(scope.pixel(x, y)) == QColor(0, 255, 0);
  EXPECT_GT(green, 10);
  SavePicture(receiver->grab().toImage(), "terminal_psk31_receiver");
  SavePicture(sender->grab().toImage(), "terminal_psk31_sender");
}

TEST_F(TerminalWindow, ReadsANumpyPsk31SignalExactly) {
  // BPSK at 31.25 Bd on 1500 Hz with raised-cosine phase reversals, the Varicode from the
  // published table, white noise for an Eb/N0 of 10 dB.
  const std::string text = "the quick brown fox jumps over the lazy dog 0123456789";
  platform::files::TempFolder folder;
  const std::vector<double> done = RunPythonForNumbers(
      "import numpy as np\n"
      "code = {' "
      "':'1','a':'1011','b':'1011111','c':'101111','d':'101101','e':'11','f':'111101','g':'1011011'"
      ",\n"
      " 'h':'101011','i':'1101','j':'111101011','k':'10111111','l':'11011','m':'111011','n':'1111',"
      "'o':'111',\n"
      " 'p':'111111','q':'110111111','r':'10101','s':'10111','t':'101','u':'110111','v':'1111011','"
      "w':'1101011',\n"
      " 'x':'11011111','y':'1011101','z':'111010101','0':'10110111','1':'10111101','2':'11101101',"
      "\n"
      " '3':'11111111','4':'101110111','5':'101011011','6':'101101011','7':'110101101','8':'"
      "110101011',\n"
      " '9':'110110111'}\n"
      "text = '" +
      text +
      "'\n"
      "bits = '0' * 64 + ''.join(code[c] + '00' for c in text) + '0' * 32\n"
      "fs, baud, fc = 8000.0, 31.25, 1500.0\n"
      "n = int(fs / baud)\n"
      "sym = []\n"
      "phase = 1.0\n"
      "for b in bits:\n"
      "    new = phase if b == '1' else -phase\n"
      "    k = np.arange(n)\n"
      "    shape = phase + (new - phase) * (1 - np.cos(np.pi * k / n)) / 2\n"
      "    sym.append(shape)\n"
      "    phase = new\n"
      "env = np.concatenate([np.zeros(int(fs))] + sym + [np.ones(2 * n)])\n"
      "t = np.arange(len(env)) / fs\n"
      "x = 0.5 * env * np.cos(2 * np.pi * fc * t)\n"
      "eb = np.mean((0.5 * np.ones(n)) ** 2) / 2 * n\n"  // energy of a bit at amplitude 0.5
      "n0 = eb / 10 ** (10 / 10)\n"
      "x = x + np.random.default_rng(31).normal(0.0, np.sqrt(n0 / 2), len(x))\n"
      "x.astype('<f4').tofile('" +
      folder.file("psk31.f32") +
      "')\n"
      "print(len(x))\n");
  ASSERT_EQ(done.size(), 1u);
  TTerminalForm* receiver = Terminal(1, 8, CODESET_VARICODE, 31.25);
  {
    SoundThreadPlayer sound(RATE, -1, {1}, ReadFloats(folder.file("psk31.f32")), 8.0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sound.InputDone(); }, 60000));
    QTest::qWait(500);
  }
  const QString got = Received(receiver);
  // The whole text; the noise before and after the signal may open the squelch for a character
  // or two.
  EXPECT_TRUE(got.contains(QString::fromStdString(text))) << got.toStdString();
  EXPECT_LE(got.size(), static_cast<int>(text.size()) + 6) << got.toStdString();
}

// minimodem's Bell-103 (300 Bd, 1070/1270 Hz) and Bell-202 (1200 Bd, 2200/1200 Hz) ASCII into a
// terminal while the sound thread runs: the text from its first character on. After the signal
// the silent line may frame a character.
TEST_F(TerminalWindow, ReadsMinimodemsBellAsciiWhileTheSoundThreadRuns) {
  const struct {
    const char* mode;
    double space, mark, baud;
  } cases[] = {{"300", 1070.0, 1270.0, 300.0}, {"1200", 2200.0, 1200.0, 1200.0}};
  const std::string text = "CQ CQ de DL4ABC: 73, 0123456789 <>!";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    platform::files::TempFolder folder;
    WriteWholeFile(folder.file("text.txt"), text);
    ASSERT_EQ(RunCommand(std::string("minimodem --tx ") + c.mode + " -R 8000 -f " +
                         ShellQuote(folder.file("bell.wav")) + " < " +
                         ShellQuote(folder.file("text.txt")))
                  .exitCode,
              0);
    ASSERT_EQ(RunCommand("sox " + ShellQuote(folder.file("bell.wav")) +
                         " -t raw -e floating-point -b 32 " + ShellQuote(folder.file("bell.f32")))
                  .exitCode,
              0);
    TTerminalForm* receiver = Terminal(1, 5, CODESET_ASCII8, c.baud);
    T_DigimodeConfig& cfg = DigimodeConfig[1];
    cfg.fc_rx = (c.space + c.mark) / 2.0;
    cfg.f_shift = c.mark - c.space;
    cfg.AsyncStartBit = 1;
    cfg.AsyncDataBits = 8;
    cfg.AsyncParityBit = 0;
    cfg.AsyncStopBit = 1;
    Restart(1);
    Digimode_SetTxRxState(1, DIGIMODE_RECEIVE);
    receiver->RxDisplay().PrintRxChar(DIGM_RX_CLEAR_WINDOW);
    {
      SoundThreadPlayer sound(RATE, -1, {1}, ReadFloats(folder.file("bell.f32")), 8.0);
      ASSERT_TRUE(QTest::qWaitFor([&] { return sound.InputDone(); }, 60000));
      QTest::qWait(500);
    }
    const QString got = Received(receiver);
    EXPECT_TRUE(got.startsWith(QString::fromStdString(text))) << got.toStdString();
    EXPECT_LE(got.size(), static_cast<int>(text.size()) + 1) << got.toStdString();
  }
}

TEST_F(TerminalWindow, RttyWithFiguresTypedIsPrintedByMinimodem) {
  TTerminalForm* sender = Terminal(0, 5, CODESET_BAUDOT, 45.45);
  T_DigimodeConfig& c = DigimodeConfig[0];
  c.f_shift = 170.0;
  c.AsyncStartBit = 1;
  c.AsyncDataBits = 5;
  c.AsyncStopBit = 2;
  c.pulse_shaping = 0;
  c.output_level = 50;
  Restart(0);
  platform::files::TempFolder folder;
  ASSERT_TRUE(SendTyped(sender, "CQ DE DL4ABC 599 TU 73 ", folder.file("rtty.f32"),
                        folder.file("rtty.wav"), ""));
  const CommandResult rx = RunCommand("minimodem --rx rtty -q -M 1585 -S 1415 -f " +
                                      ShellQuote(folder.file("rtty.wav")));
  EXPECT_NE(rx.output.find("CQ DE DL4ABC 599 TU 73"), std::string::npos) << rx.output;
}

TEST_F(TerminalWindow, DtmfTypedIsDecodedByMultimon) {
  TTerminalForm* sender = Terminal(0, 7, 12, 10.0);
  DigimodeConfig[0].output_level = 50;
  Restart(0);
  platform::files::TempFolder folder;
  // multimon-ng reads raw 16-bit samples at 22050 Hz.
  ASSERT_TRUE(SendTyped(sender, "0123456789*#ABCD", folder.file("dtmf.f32"),
                        folder.file("dtmf.raw"), "-t raw -e signed-integer -b 16 -r 22050"));
  const CommandResult rx =
      RunCommand("multimon-ng -q -a DTMF -t raw " + ShellQuote(folder.file("dtmf.raw")));
  std::string keys;
  for (size_t at = 0; (at = rx.output.find("DTMF: ", at)) != std::string::npos; at += 6)
    keys += rx.output[at + 6];
  EXPECT_EQ(keys, "0123456789*#ABCD") << rx.output;
}

}  // namespace

namespace {

// The red characters of the window's lines that contain `text`, line by line.
std::vector<int> RedCharactersOfLines(QTextEdit* edit, const QString& text) {
  std::vector<int> reds;
  for (QTextBlock block = edit->document()->begin(); block.isValid(); block = block.next()) {
    if (!block.text().contains(text)) continue;
    int red = 0;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      if (f.charFormat().foreground().color() == QColor(255, 0, 0)) red += f.length();
    }
    reds.push_back(red);
  }
  return reds;
}

TEST_F(TerminalWindow, FramedTimeTelegramsOver8E1FskArePrintedAsTime) {
  // Two FT 1.2 time telegrams (68 0A 0A 68, ten bytes of user data, checksum, 16) as 8E1 FSK at
  // 100 Bd made by numpy; the second one's checksum is wrong.
  platform::files::TempFolder folder;
  const std::vector<double> done = RunPythonForNumbers(
      "import numpy as np\n"
      "def telegram(bad):\n"
      "    user = [0x53, 0, 0, 0x01, 15 << 2, 30, 9, (2 << 5) | 2, 6, 26]\n"
      "    s = sum(user) & 0xFF\n"
      "    return [0x68, 0x0A, 0x0A, 0x68] + user + [s ^ (1 if bad else 0), 0x16]\n"
      "codes = telegram(False) + telegram(True)\n"
      "fs, fc, shift, baud = 8000.0, 1500.0, 200.0, 100.0\n"
      "line = [(1, 30)]\n"
      "for c in codes:\n"
      "    data = [(c >> b) & 1 for b in range(8)]\n"
      "    line += [(b, 1) for b in [0] + data + [sum(data) % 2]] + [(1, 1.5)]\n"
      "line += [(1, 30)]\n"
      "f = np.concatenate([np.full(int(round(n * fs / baud)), fc + (shift / 2 if b else -shift / "
      "2)) for b, n in line])\n"
      "x = 0.5 * np.sin(2 * np.pi * np.cumsum(f) / fs)\n"
      "x = x + np.random.default_rng(8).normal(0.0, 0.05, len(x))\n"
      "x.astype('<f4').tofile('" +
      folder.file("ft12.f32") +
      "')\n"
      "print(len(x))\n");
  ASSERT_EQ(done.size(), 1u);
  UConfig.Dcf77.Active = 1;  // the telegram translation belongs to the time-signal decoder
  TTerminalForm* receiver = Terminal(1, 5, CODESET_ASCII8, 100.0);
  T_DigimodeConfig& c = DigimodeConfig[1];
  c.f_shift = 200.0;
  c.AsyncStartBit = 1;
  c.AsyncDataBits = 8;
  c.AsyncParityBit = 1;
  c.AsyncStopBit = 1;
  c.ChrDisplayMode = 3;
  Restart(1);
  Digimode_SetTxRxState(1, DIGIMODE_RECEIVE);
  {
    SoundThreadPlayer sound(RATE, -1, {1}, ReadFloats(folder.file("ft12.f32")), 8.0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sound.InputDone(); }, 60000));
    QTest::qWait(500);
  }
  const QString line = "Tu 2026-06-02 09:30:15";
  EXPECT_EQ(Received(receiver), line + "\n" + line + "\n");
  const std::vector<int> reds =
      RedCharactersOfLines(receiver->findChild<QTextEdit*>("RichEd_Receive"), line);
  ASSERT_EQ(reds.size(), 2u);
  EXPECT_EQ(reds[0], 0);
  EXPECT_EQ(reds[1], line.size());
  UConfig.Dcf77.Active = 0;
}

}  // namespace

namespace {

TEST_F(TerminalWindow, ATimeSignalGivesALineOfSymbolsAMinuteAndTheWindowShowsTheDate) {
  platform::files::TempFolder folder;
  const double start = UTL_CalendarToUnixSeconds(2026, 12, 31, 22, 57, 0);
  std::vector<float> audio =
      MakeTimeSignal({"dcf77", 2026, 12, 31, 22, 57, 4, 0.2}, folder.file("dcf77.f32"));
  ASSERT_EQ(audio.size(), 4u * 60 * 8000);
  UConfig.Dcf77.F_center = 650.0;
  ClearDcf77();
  ShowDCF77Form();  // switches the decoder on
  TTerminalForm* terminal = Terminal(0, 8, CODESET_VARICODE, 31.25);
  {
    auto sound = SoundThreadPlayer::TimeSignal(RATE, std::move(audio), start, 16.0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sound->InputDone(); }, 90000));
    QTest::qWait(300);
  }
  const QStringList lines = Received(terminal).split('\n', Qt::SkipEmptyParts);
  // Every full minute is one line: 'm' and then 59 symbols of '0' and '1'.
  int full = 0;
  for (const QString& line : lines) {
    if (line.size() == 60 && line[0] == 'm' &&
        line.mid(1).count('0') + line.mid(1).count('1') == 59)
      ++full;
  }
  EXPECT_GE(full, 2) << Received(terminal).toStdString();
  auto* date = DCF77Form()->findChild<QLabel*>("Lab_Date");
  auto* time = DCF77Form()->findChild<QLabel*>("Lab_Time");
  QTest::qWait(400);
  EXPECT_EQ(date->text(), "2027-01-01");  // the date DCF77 sends (CET): past midnight already
  EXPECT_TRUE(time->text().startsWith("23:0"))
      << time->text().toStdString();  // UTC of the last decoded minute
  SavePicture(DCF77Form()->grab().toImage(), "dcf77_window");
  CloseDCF77Form();
}

}  // namespace
