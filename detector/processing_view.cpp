/*
 * Turns the detector's present audio values into nine rows of text and shows them in a grid. The
 * constructor builds the empty cells once; a refresh asks Source for values, formats them through
 * ProcessingLiveRows and replaces only the cell texts. Showing the window starts the timer and
 * hiding it stops the timer, so a hidden window does not keep polling Source.
 */
#include "processing_view.h"

#include <QHeaderView>
#include <QTableWidget>
#include <utility>

#include "detector_fonts.h"
#include "number_text.h"

namespace qvt {
namespace {

constexpr int RefreshMs = 1024;
constexpr int RowHeight = 17;  // pixels; nine rows fit the window's height

}  // namespace

TProcessingRows ProcessingLiveRows(const TProcessingValues& V) {
  // Two bytes make one sample, and the update is one of the four buffers: 32768 bytes give a
  // window of 16384 samples, an update of 4096 and 8192 bins.
  const int32_t window = V.AudioInBufferSize / 2;
  const int32_t update = V.AudioInBufferSize / 8;
  // A double, so that the divisions below keep their fraction: 16384 samples at 48000 Hz last
  // 0.341 s, not 0.
  const double rate = V.SampleRate;
  return {{{"Parameter", "Value", "Unit"},
           {"Sampling frequency", FormatFixed(V.SampleRate, 5, 0), "[Hz]"},
           {"Audio buffer", std::to_string(window), "[samples]"},
           {"Time buffer duration", FormatFixed(window / rate, 5, 3), "[s]"},
           {"Audio buffer update", std::to_string(update), "[samples]"},
           {"Audio buffer update period.", FormatFixed(update / rate, 0, 3), "[s]"},
           {"Power spectrum", std::to_string(V.AudioInBufferSize / 4), "[bins]"},
           {"Power spectrum resolution", FormatFixed(V.SpectrumResol, 0, 3), "[Hz]"},
           {"Average power", FormatFixed(V.AveragePower, 0, 1), "[dB]"}}};
}

TForm3::TForm3(QWidget* Main, TSource ValuesSource)
    : QWidget(Main, Qt::Tool),
      StringGrid1(new QTableWidget(9, 3, this)),
      Source(std::move(ValuesSource)) {
  setWindowTitle("Audio processing debug window");
  setFixedSize(258, 169);
  setFont(DetectorFont("Segoe UI", 9));
  // Larger than the window: its lower and right parts are cut off.
  StringGrid1->setGeometry(0, 0, 340, 433);
  StringGrid1->horizontalHeader()->hide();
  StringGrid1->verticalHeader()->hide();
  StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  StringGrid1->setSelectionMode(QAbstractItemView::NoSelection);
  StringGrid1->setFocusPolicy(Qt::NoFocus);
  StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  const int widths[] = {170, 60, 60};
  for (int c = 0; c < 3; ++c) StringGrid1->setColumnWidth(c, widths[c]);
  for (int r = 0; r < 9; ++r) {
    StringGrid1->setRowHeight(r, RowHeight);
    for (int c = 0; c < 3; ++c) {
      auto* cell = new QTableWidgetItem();
      if (r == 0 || c == 0) cell->setBackground(QColor(240, 240, 240));  // the fixed row and column
      if (c == 1) cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      // The grid takes ownership of the cell. ShowProcessingLive uses item(r, c) unchecked, so
      // every position needs one.
      StringGrid1->setItem(r, c, cell);
    }
  }
  Timer1.setInterval(RefreshMs);
  QObject::connect(&Timer1, &QTimer::timeout, [this] { ShowProcessingLive(); });
}

void TForm3::ShowProcessingLive() {
  const TProcessingRows rows = ProcessingLiveRows(Source());
  for (int r = 0; r < 9; ++r) {
    for (int c = 0; c < 3; ++c) {
      StringGrid1->item(r, c)->setText(QString::fromStdString(rows[r][c]));
    }
  }
}

void TForm3::showEvent(QShowEvent*) {
  // The timer first fires after a full interval, so the grid is filled here.
  ShowProcessingLive();
  Timer1.start();
}

void TForm3::hideEvent(QHideEvent*) { Timer1.stop(); }

}  // namespace qvt
