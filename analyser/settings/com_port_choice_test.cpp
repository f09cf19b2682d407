#include "analyser/settings/com_port_choice.h"

#include <gtest/gtest.h>

#include "analyser/common/com_port_names.h"

namespace {

// A port's entry without its " (occupied)" mark: other tests running beside this one open and
// close the computer's ports, so the mark may come and go between two listings.
std::string WithoutOccupiedMark(std::string entry) {
  const std::string mark = " (occupied)";
  if (entry.size() >= mark.size() &&
      entry.compare(entry.size() - mark.size(), mark.size(), mark) == 0) {
    entry.resize(entry.size() - mark.size());
  }
  return entry;
}

std::vector<std::string> WithoutOccupiedMarks(std::vector<std::string> entries) {
  for (std::string& entry : entries) entry = WithoutOccupiedMark(entry);
  return entries;
}

// The ports of this computer as the list gives them, without the marks.
std::vector<std::string> PortsOfThisComputer() {
  std::vector<std::string> names;
  char name[80];
  int index = 0;
  while (GetNextComPortName(&index, name, sizeof name))
    names.emplace_back(WithoutOccupiedMark(name));
  return names;
}

TEST(ComPortChoice, NoneAndThePortsOfTheComputer) {
  std::vector<std::string> ports = PortsOfThisComputer();
  T_SelectionList box;
  box.Items = {"old entry"};
  EXPECT_EQ(ComPort_FillComboBox(&box, 0, nullptr), 1);
  std::vector<std::string> expected = {"NONE"};
  expected.insert(expected.end(), ports.begin(), ports.end());
  EXPECT_EQ(WithoutOccupiedMarks(box.Items), expected);
  EXPECT_EQ(box.Selected, 0);
  EXPECT_EQ(box.DropDownWidth, 280);

  EXPECT_EQ(ComPort_FillComboBox(&box, 0, "NONE"), 1);  // "NONE" is not added twice
  EXPECT_EQ(WithoutOccupiedMarks(box.Items), expected);
  EXPECT_EQ(ComPort_FillComboBox(&box, 0, "COM5"), 1);  // nor a port name
  EXPECT_EQ(WithoutOccupiedMarks(box.Items), expected);

  EXPECT_EQ(ComPort_FillComboBox(&box, 0, "192.168.0.10:50001"), 1);
  EXPECT_EQ(box.Items.front(), "192.168.0.10:50001");
  EXPECT_EQ(box.Selected, 0);
}

TEST(ComPortChoice, AStoredPortThatIsMissingOrPresent) {
  T_SelectionList box;
  EXPECT_EQ(ComPort_FillComboBox(&box, 299, nullptr), 0);  // no ttyACM98 here
  EXPECT_EQ(box.Items.back(), "COM299 *INVALID*");
  EXPECT_EQ(box.Selected, static_cast<int>(box.Items.size()) - 1);

  std::vector<std::string> ports = PortsOfThisComputer();
  if (ports.empty()) GTEST_SKIP() << "this computer has no serial port";
  int number = ParseComPortNumber(ports[0].c_str());
  EXPECT_EQ(ComPort_FillComboBox(&box, number, nullptr), 1);
  EXPECT_EQ(WithoutOccupiedMark(box.Items[static_cast<size_t>(box.Selected)]), ports[0]);
}

TEST(ComPortChoice, NameToNumber) {
  EXPECT_EQ(ComPort_NameToNumber("COM3 (ttyS2)"), 3);
  EXPECT_EQ(ComPort_NameToNumber("COM108 (ttyUSB7 FTDI) (occupied)"), 108);
  EXPECT_EQ(ComPort_NameToNumber("NONE"), 0);
  EXPECT_EQ(ComPort_NameToNumber("NONE (no port)"), 0);
  EXPECT_EQ(ComPort_NameToNumber("LPT1"), 0);
  EXPECT_EQ(ComPort_NameToNumber(""), 0);
  EXPECT_EQ(ComPort_NameToNumber(nullptr), 0);
}

}  // namespace
