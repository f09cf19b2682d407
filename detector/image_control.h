// A picture control of the main window: shows a picture at its top-left corner, unscaled and
// cut to the control's size. The picture is the control's own, or one that another object owns
// and changes (the spectrogram), which the control shows as it is whenever it is painted.
#pragma once

#include <QImage>
#include <QWidget>

namespace qvt {

class TImageControl : public QWidget {
 public:
  explicit TImageControl(QWidget* Parent, const QImage* Shown = nullptr);

  // The control's own picture (when it shows no other).
  QImage Picture;

  // The picture shown.
  const QImage& Shown() const { return External != nullptr ? *External : Picture; }

 protected:
  void paintEvent(QPaintEvent* Event) override;

 private:
  const QImage* External;
};

}  // namespace qvt
