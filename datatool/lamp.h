// A round status lamp: grey with a black outline when idle, red while it blinks on.
#pragma once

#include <QColor>
#include <QWidget>

namespace varigon {

class Lamp : public QWidget {
 public:
  explicit Lamp(QWidget* parent = nullptr);
  void set_on(bool on);
  QSize sizeHint() const override { return {16, 16}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  bool on_ = false;
};

}  // namespace varigon
