// How the dialog's pages are laid out: columns of group boxes, each group a stack of rows with
// their controls side by side. Every page fits the dialog's 800 x 600 pixels without scrolling.
#pragma once

#include <QString>
#include <initializer_list>

class QBoxLayout;
class QGroupBox;
class QLayout;
class QVBoxLayout;
class QWidget;

class T_GroupRows {
 public:
  T_GroupRows(const char* name, const QString& title);
  QGroupBox* Box() const { return box_; }
  // One row: the controls from the left, the rest of the row empty.
  T_GroupRows& Row(std::initializer_list<QWidget*> controls);
  // One row whose last control takes the rest of the row.
  T_GroupRows& StretchedRow(std::initializer_list<QWidget*> controls);

 private:
  QGroupBox* box_;
  QVBoxLayout* rows_;
};

// A page (a tab of the dialog) under its object name, a child of the dialog from the start so
// that the page's handlers find its controls by name before the page joins the tabs.
QWidget* NewPage(const char* name, QWidget* dialog = nullptr);
// The page's columns, each a list of widgets from the top; the rest of a column stays empty.
void SetPageColumns(QWidget* page, std::initializer_list<std::initializer_list<QWidget*>> columns);
// A widget that holds a row of controls (for rows outside groups).
QWidget* RowOf(std::initializer_list<QWidget*> controls);
