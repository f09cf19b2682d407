// The Audio I/O page's device lists: a stored name is found exactly, through a renumbered card,
// as the same COM port or by the text in brackets; a name that matches nothing is shown red with
// the error line; a JACK server stands in the list as "A: " and its name, with its own rate.
#include "analyser/configdialog/device_lists.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPlainTextEdit>
#include <cstring>
#include <memory>
#include <string>

#include "analyser/audio/device/asio_wrapper.h"
#include "analyser/configdialog/config_dialog_test_support.h"
#include "analyser/configdialog/dialog_widgets.h"
#include "jack_dummy_server.h"

namespace {

T_DeviceSources Sources() {
  T_DeviceSources sources;
  sources.WaveDevices = {{"HDA Intel PCH, ALC892 Analog", "hw:0,0"}, {"USB Audio CODEC", "hw:1,0"}};
  sources.ComPorts = {"COM1", "COM3 (ttyUSB0)"};
  return sources;
}

std::string SelectedInput(const char* stored) {
  auto machine = std::make_unique<T_MachineConfig>();
  std::strcpy(machine->AudioInputDeviceOrDriver, stored);
  const T_InputDeviceList list = BuildInputDeviceList(Sources(), *machine);
  return list.List.Selected < 0 ? "(none)" : list.List.Items[list.List.Selected];
}

TEST(DeviceLists, TheStoredInputIsFoundExactlyOrByItsLooserMatches) {
  struct Case {
    const char* stored;
    const char* selected;
  };
  const Case cases[] = {
      {"1 USB Audio CODEC", "1 USB Audio CODEC"},
      {"3 USB Audio CODEC", "1 USB Audio CODEC"},  // the card got another number
      {"-1 Default WAVE input", "-1 Default WAVE input"},
      {"-1", "-1 Default WAVE input"},  // the default of a fresh settings file
      {"1", "1 USB Audio CODEC"},       // a device number alone
      {"9", "(none)"},
      {"COM3", "COM3 (ttyUSB0)"},                      // an entry with details in brackets
      {"udp://10.0.0.2:7000", "udp://10.0.0.2:7000"},  // a stream address is added
      {"7 Gone Card", "(none)"},
  };
  for (const Case& c : cases) EXPECT_EQ(SelectedInput(c.stored), c.selected) << c.stored;
}

TEST(DeviceLists, TheOutputListStartsWithNoneAndFallsBackOnTheCardName) {
  auto machine = std::make_unique<T_MachineConfig>();
  std::strcpy(machine->AudioOutputDeviceOrDriver, "4 HDA Intel PCH, ALC892 Analog");
  const T_OutputDeviceList list = BuildOutputDeviceList(Sources(), *machine);
  ASSERT_GE(list.List.Items.size(), 3u);
  EXPECT_EQ(list.List.Items[0], "None (no audio output at all)");
  EXPECT_EQ(list.List.Items[1], "-1 Default WAVE output");
  ASSERT_GE(list.List.Selected, 0);
  EXPECT_EQ(list.List.Items[list.List.Selected], "0 HDA Intel PCH, ALC892 Analog");
  std::strcpy(machine->AudioOutputDeviceOrDriver, "-1");
  const T_OutputDeviceList fresh = BuildOutputDeviceList(Sources(), *machine);
  EXPECT_TRUE(fresh.Matched);
  EXPECT_EQ(fresh.List.Items[fresh.List.Selected], "-1 Default WAVE output");
}

TEST(DeviceLists, AnExtraDeviceIsRememberedInItsSlotOrTheFirstFreeOne) {
  auto machine = std::make_unique<T_MachineConfig>();
  RememberExtraAudioDevice(machine->ExtraInputDevices, machine->ExtraInputParams, "rx.so", "a");
  RememberExtraAudioDevice(machine->ExtraInputDevices, machine->ExtraInputParams, "COM4", "b");
  RememberExtraAudioDevice(machine->ExtraInputDevices, machine->ExtraInputParams, "rx.so", "c");
  EXPECT_STREQ(machine->ExtraInputDevices[0], "rx.so");
  EXPECT_STREQ(machine->ExtraInputDevices[1], "COM4");
  EXPECT_STREQ(
      FindExtraAudioDeviceParams(machine->ExtraInputDevices, machine->ExtraInputParams, "rx.so"),
      "c");
  EXPECT_EQ(
      FindExtraAudioDeviceParams(machine->ExtraInputDevices, machine->ExtraInputParams, "none.so"),
      nullptr);
  // With every slot taken, a new library overwrites the oldest entry, slot 0.
  for (int i = 2; i < CFG_EXTRA_AUDIO_DEVICES; ++i) {
    const std::string name = "lib" + std::to_string(i) + ".so";
    RememberExtraAudioDevice(machine->ExtraInputDevices, machine->ExtraInputParams, name.c_str(),
                             "");
  }
  EXPECT_STREQ(machine->ExtraInputDevices[CFG_EXTRA_AUDIO_DEVICES - 1], "lib14.so");
  RememberExtraAudioDevice(machine->ExtraInputDevices, machine->ExtraInputParams, "new.so", "d");
  EXPECT_STREQ(machine->ExtraInputDevices[0], "new.so");
  EXPECT_STREQ(machine->ExtraInputParams[0], "d");
  EXPECT_STREQ(machine->ExtraInputDevices[1], "COM4");
}

struct DeviceListDialogTest : ::testing::Test, ConfigDialogFixture {};

TEST_F(DeviceListDialogTest, AStoredInputThatMatchesNothingIsShownRedWithTheErrorLine) {
  std::strcpy(MConfig.AudioInputDeviceOrDriver, "7 Gone Card");
  dialog->UpdateControls(0, 0);
  auto* input = Find<QComboBox>("CB_AudioInputDevice");
  EXPECT_EQ(input->currentText(), "7 Gone Card");
  EXPECT_EQ(FieldColour(input), CFG_COLOUR_INVALID);
  EXPECT_TRUE(Memo().contains("Error: \"7 Gone Card\" doesn't match ANY of the detected devices."));
  // An Apply stores what the combo shows: the setting stays.
  Apply();
  EXPECT_STREQ(MConfig.AudioInputDeviceOrDriver, "7 Gone Card");

  std::strcpy(MConfig.AudioInputDeviceOrDriver, "3 USB Audio CODEC");
  dialog->UpdateControls(0, 0);
  EXPECT_EQ(input->currentText(), "1 USB Audio CODEC");
  EXPECT_EQ(FieldColour(input), CFG_COLOUR_WINDOW);

  // A fresh settings file names the default input by its number alone.
  Find<QPlainTextEdit>("Memo_Messages")->clear();
  std::strcpy(MConfig.AudioInputDeviceOrDriver, "-1");
  dialog->UpdateControls(0, 0);
  EXPECT_EQ(input->currentText(), "-1 Default WAVE input");
  EXPECT_EQ(FieldColour(input), CFG_COLOUR_WINDOW);
  EXPECT_TRUE(Memo().filter("doesn't match ANY").isEmpty()) << Memo().join('\n').toStdString();
}

TEST_F(DeviceListDialogTest, AJackServerIsListedAndOffersOnlyItsOwnRate) {
  platform::testing::TJackDummyServer server(44100, 256, 2, 2);
  AsioWrap_Exit();  // the driver list is read anew
  const std::string entry = "A: " + server.Name();
  std::strcpy(MConfig.AudioInputDeviceOrDriver, entry.c_str());
  UConfig.SampleRate = 44100;
  dialog->UpdateControls(0, 0);
  auto* input = Find<QComboBox>("CB_AudioInputDevice");
  EXPECT_EQ(input->currentText().toStdString(), entry);
  EXPECT_TRUE(dialog->State().AsioSelected);
  auto* rates = Find<QComboBox>("Combo_InputSampleRate");
  QStringList items;
  for (int i = 0; i < rates->count(); ++i) items << rates->itemText(i);
  EXPECT_EQ(items, QStringList({"44100", "(type..!)"}));
  EXPECT_EQ(rates->currentText(), "44100");
  AsioWrap_Exit();
}

}  // namespace
