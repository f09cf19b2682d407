/*
 * Builds the pages from nested Qt box layouts: controls go into rows, rows into a group box, and
 * groups into the columns of a page. Spare space is collected by stretches at the end of rows and
 * columns, so the controls stay at the top left.
 */
#include "analyser/configdialog/page_layout.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidget>

namespace {

QHBoxLayout* NewRowLayout(std::initializer_list<QWidget*> controls) {
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  for (QWidget* control : controls) row->addWidget(control);
  return row;
}

}  // namespace

T_GroupRows::T_GroupRows(const char* name, const QString& title)
    : box_(new QGroupBox(title)), rows_(new QVBoxLayout(box_)) {
  if (name) box_->setObjectName(name);
  rows_->setContentsMargins(6, 2, 6, 4);
  rows_->setSpacing(2);
}

T_GroupRows& T_GroupRows::Row(std::initializer_list<QWidget*> controls) {
  QHBoxLayout* row = NewRowLayout(controls);
  row->addStretch(1);
  rows_->addLayout(row);
  return *this;
}

T_GroupRows& T_GroupRows::StretchedRow(std::initializer_list<QWidget*> controls) {
  QHBoxLayout* row = NewRowLayout(controls);
  // The last control alone has a stretch factor, so it takes the spare width.
  row->setStretch(row->count() - 1, 1);
  rows_->addLayout(row);
  return *this;
}

QWidget* NewPage(const char* name, QWidget* dialog) {
  auto* page = new QWidget(dialog);
  page->setObjectName(name);
  return page;
}

void SetPageColumns(QWidget* page, std::initializer_list<std::initializer_list<QWidget*>> columns) {
  auto* layout = new QHBoxLayout(page);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(6);
  for (const auto& column : columns) {
    auto* stack = new QVBoxLayout;
    stack->setSpacing(4);
    for (QWidget* widget : column) stack->addWidget(widget);
    stack->addStretch(1);
    // Equal stretch factors share the spare width evenly between the columns.
    layout->addLayout(stack, 1);
  }
}

QWidget* RowOf(std::initializer_list<QWidget*> controls) {
  auto* holder = new QWidget;
  QHBoxLayout* row = NewRowLayout(controls);
  row->addStretch(1);
  holder->setLayout(row);
  return holder;
}
