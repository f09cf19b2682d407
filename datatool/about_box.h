// The about box: the program's name and version.
#pragma once

#include <QDialog>

namespace varigon {

class AboutBox : public QDialog {
 public:
  explicit AboutBox(QWidget* parent = nullptr);
};

}  // namespace varigon
