// libFuzzer target of the conditional-actions table's text file (exported by the periodic
// actions window, edited by hand and imported again): the input is imported into a table, every
// condition and reaction must end within its field and every warning name a row; the table
// exported and imported again must hold the same rows in the same order. Rows with neither a
// condition nor a reaction are not exported (their places close up). A condition whose brackets
// or double quotes stay open reaches past the " )" that the export writes behind it, so the
// format cannot carry it: inputs with such a row are not compared. Built with clang by
// scripts/fuzz.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "analyser/automation/cond_actions.h"
#include "analyser/scripting/cli_lexer.h"
#include "platform/files/fuzz_input.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

using Row = std::pair<std::string, std::string>;

template <size_t N>
std::string Field(const char (&field)[N]) {
  Require(std::memchr(field, '\0', N) != nullptr);
  return field;
}

// The rows that an export carries, in order.
std::vector<Row> ExportedRows(const T_ConditionalActionsConfig& table) {
  std::vector<Row> rows;
  for (int r = 0; r < CFG_CONDITIONAL_ACTIONS; ++r) {
    Row row{Field(table.If[r]), Field(table.Then[r])};
    if (!row.first.empty() || !row.second.empty()) rows.push_back(std::move(row));
  }
  return rows;
}

// The condition ends where the export's " )" behind it closes it.
bool Carried(const Row& row) {
  const std::string exported = row.first + " ) then " + row.second;
  return row.first.empty() ||
         CLI_FindNestingEnd(exported.c_str()) == static_cast<int>(row.first.size()) + 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static T_ConditionalActionsConfig imported, again;  // 460 KB each: not on the stack
  const std::string path = platform::files::write_fuzz_input("conditions.txt", data, size);
  std::vector<std::string> warnings;
  Require(CondActions_ReadFile(path.c_str(), &imported, &warnings));
  Require(warnings.size() <= CFG_CONDITIONAL_ACTIONS);
  for (const std::string& warning : warnings) Require(warning.rfind("Condition of row ", 0) == 0);
  const std::vector<Row> rows = ExportedRows(imported);
  for (const Row& row : rows)
    if (!Carried(row)) return 0;
  const std::string copy = platform::files::fuzz_folder() + "/exported.txt";
  std::string error;
  Require(CondActions_WriteFile(copy.c_str(), imported, &error));
  Require(CondActions_ReadFile(copy.c_str(), &again, nullptr));
  Require(ExportedRows(again) == rows);
  return 0;
}
