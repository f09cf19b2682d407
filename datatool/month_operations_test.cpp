/*
 * Runs the month operations on real files in a temporary tool folder and checks both the state and
 * what is on disk. The fixture creates the sub folders and points the tool state at them before
 * each test. The tests then set the table and the chosen month directly, and expect file names
 * that start with the sample observer's name in its file-name form.
 */
#include "datatool/month_operations.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "datatool/folders.h"
#include "datatool/month_count_file.h"
#include "datatool/test_support.h"
#include "platform/files/shared_file.h"
#include "platform/files/temp_folder.h"

namespace varigon {
namespace {

using platform::files::TempFolder;

class VarigonMonthOperations : public ::testing::Test {
 protected:
  VarigonMonthOperations() {
    make_sub_folders(tool.path());
    state.color.tool_folder = tool.path();
    state.observer = testing::sample_observer();
  }
  std::string zavl(const std::string& name) const { return tool.file("zavl/" + name); }

  TempFolder tool;
  ToolState state;
};

TEST_F(VarigonMonthOperations, SaveIsRefusedWithoutMonthOrWithATableNothingFilled) {
  std::string path = zavl("Van_der_Berg_Smit_J__022031zavl.TXT");
  platform::files::write_file_atomically(path, "earlier counts\r\n");
  state.chosen_month = 2;
  state.chosen_year = 2031;
  EXPECT_THROW(save_month(state), SaveRefused) << "the table of the start holds nothing";
  // One count marks the table as filled, so the later refusal of a cleared table is due to
  // clear_month.
  state.table.set(1, 0, 5);
  clear_month(state);
  EXPECT_EQ(state.chosen_month, 0);
  EXPECT_EQ(state.chosen_year, 0);
  EXPECT_THROW(save_month(state), SaveRefused) << "no month chosen after Clear";
  state.chosen_month = 2;
  state.chosen_year = 2031;
  EXPECT_THROW(save_month(state), SaveRefused) << "a cleared table holds nothing";
  EXPECT_EQ(platform::files::read_whole_file(path), "earlier counts\r\n");
  for (int bad_month : {0, 13}) {
    // The table is filled and the year is valid, leaving the month as the only cause of refusal.
    state.table.set(1, 0, 5);
    state.chosen_month = bad_month;
    EXPECT_THROW(save_month(state), SaveRefused) << bad_month;
  }
}

TEST_F(VarigonMonthOperations, OpenThenSaveRewritesTheSameFile) {
  std::string path = zavl("Van_der_Berg_Smit_J__022031zavl.TXT");
  std::filesystem::copy_file(testing::golden("zavl_feb.txt"), path);
  open_month_count_file(state, path);
  auto chosen = month_year_from_path(path);
  ASSERT_TRUE(chosen);
  std::tie(state.chosen_month, state.chosen_year) = *chosen;
  // With the copy gone, the comparison below can only succeed on a file that save_month wrote.
  std::filesystem::remove(path);
  EXPECT_EQ(save_month(state), path);
  EXPECT_TRUE(testing::same_bytes(path, testing::golden("zavl_feb.txt")));
}

TEST_F(VarigonMonthOperations, NewMonthWritesAnEmptyMonthOfTheClock) {
  state.table.set(3, 3, 33);
  std::string path = start_new_month(state, testing::fixed_clock(2031, 4, 1, 0, 0));
  EXPECT_EQ(path, zavl("Van_der_Berg_Smit_J__042031zavl.TXT"));
  EXPECT_EQ(state.live_month, 4);
  EXPECT_EQ(state.chosen_month, 4);
  EXPECT_EQ(state.chosen_year, 2031);
  EXPECT_EQ(state.table, MonthTable::no_data());
  Lines lines = split_lines(platform::files::read_whole_file(path));
  ASSERT_EQ(lines.size(), 49u);
  EXPECT_TRUE(lines[0].starts_with("apr| 00h|"));
  std::string empty_row = " 17|";
  for (int hour = 0; hour < 24; ++hour) empty_row += "??? |";
  EXPECT_EQ(lines[17], empty_row);
  EXPECT_EQ(lines[48], "[E]" + state.observer.email_scrambled);
  // A table from no_data() counts as filled, unlike one emptied by clear_month.
  EXPECT_NO_THROW(save_month(state)) << "a new month is a known month without data";
}

TEST_F(VarigonMonthOperations, MissingZavlFolderIsAnError) {
  std::filesystem::remove(tool.file("zavl"));
  state.chosen_month = 3;
  state.chosen_year = 2031;
  // A filled table and a valid month pass both refusals, so the error comes from the write itself.
  state.table.set(1, 1, 1);
  EXPECT_THROW(save_month(state), std::system_error);
}

}  // namespace
}  // namespace varigon
