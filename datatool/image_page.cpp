/*
 * Builds the tab's widgets and arranges them: the scrolling picture view beside a grid of
 * controls, with the file name and the progress bar below. The widgets are created without a
 * parent and pass to the page through the layouts, which then deletes them with itself. No signals
 * are connected here, so the controls do nothing until the page's user connects them.
 */
#include "datatool/image_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace varigon {

ImagePage::ImagePage(QWidget* parent)
    : QWidget(parent),
      Image1(new PictureView),
      led1(new Lamp),
      stop(new QPushButton("STOP Live")),
      Edit_f(new QLineEdit),
      pb1(new QProgressBar),
      labelday(new QLabel("Day")),
      Label25(new QLabel("Use HROFFT original count")),
      CheckBoxhrofftoriginal(new QCheckBox),
      Label1imp(new QLabel("Minimal echo height in pixels")),
      Edit_echoheigh(new QSpinBox),
      onefilehrofft(new QPushButton("Test file")),
      reload(new QPushButton("Reload")),
      monthfileprocessing(new QPushButton("Archives Pr")),
      CheckBox_fileCP(new QCheckBox("CP File")),
      checklog(new QCheckBox("Log file")),
      prev(new QPushButton("prev")),
      next(new QPushButton("next")) {
  Edit_echoheigh->setRange(4, 100);
  Edit_echoheigh->setValue(10);
  // A step up from 100 goes to 4, and a step down from 4 to 100.
  Edit_echoheigh->setWrapping(true);
  // The height is chosen with the arrows or a selection box, never typed.
  Edit_echoheigh->findChild<QLineEdit*>()->setReadOnly(true);
  Edit_f->setReadOnly(true);
  auto* view = new QScrollArea;
  // The scroll area takes ownership of the picture view.
  view->setWidget(Image1);
  view->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  auto* controls = new QGridLayout;
  int row = 0;
  controls->addWidget(led1, row, 0);
  // The row number moves on with the last widget of each row, so a new control must be added
  // before that one.
  controls->addWidget(stop, row++, 1);
  controls->addWidget(Label25, row, 0, 1, 2);
  controls->addWidget(CheckBoxhrofftoriginal, row++, 2);
  controls->addWidget(Label1imp, row, 0, 1, 2);
  controls->addWidget(Edit_echoheigh, row++, 2);
  controls->addWidget(CheckBox_fileCP, row, 0, 1, 2);
  controls->addWidget(checklog, row++, 2);
  controls->addWidget(onefilehrofft, row, 0);
  controls->addWidget(reload, row, 1);
  controls->addWidget(monthfileprocessing, row++, 2);
  controls->addWidget(prev, row, 0);
  controls->addWidget(next, row, 1);
  controls->addWidget(labelday, row++, 2);
  // The row is now one past the last one used; its stretch takes the spare height and keeps the
  // controls at the top.
  controls->setRowStretch(row, 1);

  auto* top = new QHBoxLayout;
  top->addWidget(view, 1);
  top->addLayout(controls);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addWidget(Edit_f);
  layout->addWidget(pb1);
}

}  // namespace varigon
