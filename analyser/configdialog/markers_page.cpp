// The page "Markers": the table of the 40 frequency markers, their names, current values, types
// and colours, and the procedures and functions that move and read them.
#include <QAbstractButton>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <charconv>
#include <cstdio>
#include <string>

#include "analyser/common/number_pattern.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/widgets/choosers.h"
#include "analyser/common/widgets/color_button.h"
#include "analyser/configdialog/config_dialog.h"
#include "analyser/configdialog/config_pages.h"
#include "analyser/configdialog/dialog_widgets.h"
#include "analyser/configdialog/page_layout.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_number_literal.h"
#include "analyser/scripting/cli_string_literal.h"
#include "analyser/settings/module_records.h"
#include "analyser/settings/user_config.h"

namespace {

constexpr int kColumns = 8;
// Row 0 holds the headings, so marker i sits in row i + 1.
constexpr int kRows = CFG_FREQ_MARKERS + 1;
constexpr int kCellLimit = 79;  // characters of a value or type cell that Apply reads
constexpr const char* kHeaders[kColumns] = {"Nr",
                                            "Name",
                                            "Value",
                                            "Type,Color",
                                            "RF",
                                            "Set procedure (x= new position in Hz)",
                                            "Read function",
                                            "Info string (may be an EXPRESSION)"};

QTableWidget* Grid(TConfigDlg& dialog) { return dialog.Control<QTableWidget>("Sg_Markers"); }

// A cell that was never filled has no item and reads as an empty text.
QString Cell(const QTableWidget* grid, int row, int column) {
  const QTableWidgetItem* item = grid->item(row, column);
  return item ? item->text() : QString();
}

// Reuses the cell's item where there is one; a new item passes into the table's ownership.
void SetCell(QTableWidget* grid, int row, int column, const QString& text) {
  QTableWidgetItem* item = grid->item(row, column);
  if (item == nullptr) {
    grid->setItem(row, column, new QTableWidgetItem(text));
  } else {
    item->setText(text);
  }
}

// The shortest text that reads back as the same double.
QString ValueText(double value) {
  // The shortest form of a double needs at most 24 characters, so the conversion cannot run out of
  // room and its error code is not looked at.
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return QString::fromLatin1(text, static_cast<int>(result.ptr - text));
}

// A marker counts as used when its name starts with a byte from 1 to 127. An empty name marks it
// as free, and so does a first byte of 128 or above.
bool InUse(const T_FreqMarker& marker) {
  const auto first = static_cast<unsigned char>(marker.Name[0]);
  return first >= 1 && first <= 127;
}

// Evaluates the cell as an interpreter expression that is given the marker's current position and
// its zero-based index. An empty cell, an expression without a value and a result equal to the
// current position all leave the state alone, so Changed is set only when the position really
// moves.
void ApplyValueCell(const std::string& text, int marker, T_MarkerState& state) {
  if (text.empty()) return;
  T_CLI_Context* context = CLI_GetContext(CLI_SLOT_NUMERIC_ENTRY, text.c_str());
  const double value = CLI_EvalWithXYZ(context, state.CurrentPosition, marker, 0.0);
  CLI_ReleaseContext(context);
  if (value == CLI_NO_VALUE || value == state.CurrentPosition) return;
  state.CurrentPosition = value;
  // Both positions take the new value, so that no difference between requested and current
  // position remains.
  state.RequestedPosition = value;
  state.Changed = 1;
}

// "type,colour": the type as a quoted string or an identifier, then the colour as an integer.
void ApplyTypeCell(const std::string& text, T_FreqMarker& marker) {
  // For the cell w,0x00FF00 the first read takes w as the type and stops at the comma; the second
  // read starts behind the comma and takes the colour.
  T_CLI_Context* context = CLI_GetContext(CLI_SLOT_NUMERIC_ENTRY, text.c_str());
  char type[256] = "";
  CLI_ReadStringOrIdent(context, type, 255);
  const char* cursor = context->cursor;
  CLI_ReleaseContext(context);
  // The type is stored before the comma is looked for: a cell that holds only a type changes the
  // type and keeps the marker's colour.
  SafeStrCopy(marker.Type, type, sizeof marker.Type);
  while (*cursor == ' ') ++cursor;
  if (*cursor != ',') return;
  ++cursor;
  int32_t colour = 0;
  const char* start = cursor;
  CLI_ParseInt(&cursor, &colour);
  // A cursor that has not moved means that no number was read. The old colour then stays, instead
  // of becoming 0, which is black.
  if (cursor != start) marker.Color = colour;
}

void CopyCell(const QTableWidget* grid, int row, int column, char* field, int size) {
  SafeStrCopy(field, ToAnsi(Cell(grid, row, column)).c_str(), size);
}

// The sample panel's colour dialog: the chosen colour is the marker's at once.
void PickMarkerColour(TConfigDlg& dialog) {
  const int marker = dialog.State().SelectedMarker;
  // Leaves before EnterFiller, so that each entry below is matched by the one LeaveFiller at the
  // end. The range check also covers a state in which no marker is selected.
  if (dialog.Muted() || marker < 0 || marker >= CFG_FREQ_MARKERS) return;
  dialog.EnterFiller();
  auto* sample = dialog.Control<TColorButton>("Pnl_MarkerSample");
  uint32_t colour = static_cast<uint32_t>(UConfig.FreqMarkers[marker].Color);
  sample->SetBackColor(colour);
  if (RunColorDialog(&dialog, "Frequency Marker Color", &colour)) {
    sample->SetBackColor(colour);
    UConfig.FreqMarkers[marker].Color = static_cast<int32_t>(colour);
    FreqMarkerState[marker].Changed = 1;
    // The table must show the new colour, since ApplyMarkersPage reads the colour back from the
    // cell and would otherwise restore the old one.
    dialog.FillMarkerGrid(3);
  }
  dialog.LeaveFiller();
}

}  // namespace

QWidget* BuildMarkersPage(TConfigDlg& dialog) {
  QWidget* page = NewPage("Ts_Markers", &dialog);
  auto* grid = new QTableWidget(kRows, kColumns);
  grid->setObjectName("Sg_Markers");
  // The headings are ordinary cells of row 0, so Qt's own header stays hidden and serves only to
  // size the columns.
  grid->horizontalHeader()->hide();
  grid->horizontalHeader()->setStretchLastSection(true);  // the info string takes the rest
  grid->verticalHeader()->hide();
  grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 3);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(RowOf({NewCheck("Chk_HideAllMarkers", "hide all markers"),
                           NewCheck("Chk_ShowMarkersInScreenshot", "show markers in screenshots"),
                           NewButton("Btn_HelpMarkers", "&Help")}));
  layout->addWidget(grid, 1);
  layout->addWidget(
      RowOf({NewPanel("Pnl_MarkerSample", "Marker1"), NewLabel("", "Lab_MarkerInfo")}));
  layout->addWidget(NewLabel(
      "Marker types: s=show on frequency scale, w=waterfall  grid line, d=disable waterfall line",
      "Label52"));
  // The handlers look up the table and the sample panel by object name, so they can be connected
  // only once both have been put on the page.
  ConnectMarkerHandlers(dialog);
  return page;
}

// Writes the parts of the table that the bits of `parts` select: 0x1 the current values, 0x2 the
// headings and all other columns. With 1 only column 2 of the used rows is rewritten; with 3 the
// whole table is.
void TConfigDlg::FillMarkerGrid(int parts) {
  EnterFiller();
  QTableWidget* grid = Grid(*this);
  grid->setColumnCount(kColumns);
  grid->setRowCount(kRows);
  if (parts & 0x2) {
    for (int column = 0; column < kColumns; ++column) SetCell(grid, 0, column, kHeaders[column]);
  }
  for (int i = 0; i < CFG_FREQ_MARKERS && i + 1 < grid->rowCount(); ++i) {
    const int row = i + 1;
    const T_FreqMarker& marker = UConfig.FreqMarkers[i];
    if (!InUse(marker)) {
      if (parts & 0x2) {
        // Clears the value column too, so that nothing of a marker that was in use before stays in
        // the row.
        for (int column = 0; column < kColumns; ++column) SetCell(grid, row, column, "");
      }
      continue;
    }
    if (parts & 0x2) {
      SetCell(grid, row, 0, QString::number(i + 1));
      SetCell(grid, row, 1, Ansi(marker.Name));
    }
    if (parts & 0x1) {
      const double value = FreqMarkerState[i].CurrentPosition;
      SetCell(grid, row, 2, ValueText(value));
      // Remembers the value that the cell now shows.
      state_.LastMarkerValues[i] = value;
    }
    if (parts & 0x2) {
      char typeAndColour[300];
      // The mask keeps the lower 24 bits, so the colour has exactly six hex digits: 0xFF is
      // written as 0x0000FF. ApplyTypeCell reads this same form back.
      std::snprintf(typeAndColour, sizeof typeAndColour, "%s,0x%06lX", marker.Type,
                    static_cast<unsigned long>(marker.Color & 0xFFFFFF));
      SetCell(grid, row, 3, Ansi(typeAndColour));
      SetCell(grid, row, 4, QString::number(marker.FreqIncludesVFO));
      SetCell(grid, row, 5, Ansi(marker.SetProc));
      SetCell(grid, row, 6, Ansi(marker.GetFunc));
      SetCell(grid, row, 7, Ansi(marker.InfoStr));
    }
  }
  // The heading row is a row of the table: every column is as wide as its heading and its texts.
  grid->resizeColumnsToContents();
  LeaveFiller();
}

// Makes the zero-based marker the selected one, which PickMarkerColour then works on. An index out
// of range returns early and keeps the previous selection and sample.
void TConfigDlg::ShowMarker(int marker) {
  if (marker < 0 || marker >= CFG_FREQ_MARKERS) return;
  EnterFiller();
  state_.SelectedMarker = marker;
  auto* sample = Control<TColorButton>("Pnl_MarkerSample");
  sample->setText(QString("Marker%1").arg(marker + 1));
  sample->SetBackColor(static_cast<uint32_t>(UConfig.FreqMarkers[marker].Color));
  Control<QLabel>("Lab_MarkerInfo")
      ->setText(
          Ansi(UConfig.FreqMarkers[marker].Name) + ": " +
          QString::fromStdString(FormatPattern(FreqMarkerState[marker].CurrentPosition, 1, 1, 5)) +
          " Hz");
  LeaveFiller();
}

void ConnectMarkerHandlers(TConfigDlg& dialog) {
  TConfigDlg* d = &dialog;
  // The row arrives as the table counts it. The heading row gives marker -1 and a table without a
  // current cell gives -2, and ShowMarker ignores both. With the dialog as context object, the
  // connection ends when the dialog is destroyed.
  QObject::connect(Grid(dialog), &QTableWidget::currentCellChanged, d, [d](int row) {
    if (!d->Muted()) d->ShowMarker(row - 1);
  });
  QObject::connect(dialog.Control<TColorButton>("Pnl_MarkerSample"), &QPushButton::clicked, d,
                   [d] { PickMarkerColour(*d); });
}

// The table is filled from the global UConfig and FreqMarkerState; `target` goes to the bound
// controls only.
void ShowMarkersPage(TConfigDlg& dialog, const T_BindTarget& target) {
  dialog.FillMarkerGrid(3);
  Bindings_Show(dialog, T_BindGroup::Markers, target);
}

// Writes the table into the records of the run. Rows are taken whether or not their marker is in
// use: emptying a name frees the marker, and typing one into a blank row puts a marker into use. A
// blank row leaves the position and the colour as they were.
void ApplyMarkersPage(TConfigDlg& dialog, T_ApplyRun& run) {
  const QTableWidget* grid = Grid(dialog);
  T_UserConfig& user = *run.Target.Records.User;
  for (int i = 0; i < CFG_FREQ_MARKERS && i + 1 < grid->rowCount(); ++i) {
    const int row = i + 1;
    T_FreqMarker& marker = user.FreqMarkers[i];
    CopyCell(grid, row, 1, marker.Name, sizeof marker.Name);
    ApplyValueCell(ToAnsi(Cell(grid, row, 2)).substr(0, kCellLimit), i,
                   run.Target.Records.Modules->Markers[i]);
    ApplyTypeCell(ToAnsi(Cell(grid, row, 3)).substr(0, kCellLimit), marker);
    const std::string vfo = ToAnsi(Cell(grid, row, 4));
    int32_t includesVfo = 0;
    // from_chars leaves its result untouched when it finds no number, so an empty or unreadable
    // cell counts as 0.
    std::from_chars(vfo.data(), vfo.data() + vfo.size(), includesVfo);
    marker.FreqIncludesVFO = includesVfo;
    CopyCell(grid, row, 5, marker.SetProc, sizeof marker.SetProc);
    CopyCell(grid, row, 6, marker.GetFunc, sizeof marker.GetFunc);
    CopyCell(grid, row, 7, marker.InfoStr, sizeof marker.InfoStr);
  }
  Bindings_Apply(dialog, T_BindGroup::Markers, run);
}
