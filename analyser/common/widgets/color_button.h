// TColorButton: a push button whose face colour and caption colour can be set, so a button can
// show a state by its colour (the macro buttons, "Pause"/"Step", the time buttons). Colours are
// Windows colour values; CL_BTN_FACE and CL_BTN_TEXT stand for the desktop's button colours.
#pragma once

#include <QPushButton>
#include <cstdint>

inline constexpr uint32_t CL_BTN_FACE = 0xFF00000F;  // the desktop's button face
inline constexpr uint32_t CL_BTN_TEXT = 0xFF000012;  // the desktop's button text

class TColorButton : public QPushButton {
 public:
  explicit TColorButton(QWidget* owner = nullptr);

  uint32_t BackColor() const { return backColor_; }
  uint32_t ForeColor() const { return foreColor_; }
  uint32_t HoverColor() const { return hoverColor_; }
  // Each stores the colour and repaints the button when it differs from the stored one.
  void SetBackColor(uint32_t colour);
  void SetForeColor(uint32_t colour);
  void SetHoverColor(uint32_t colour);  // kept for the settings, not used for drawing

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void SetColour(uint32_t* field, uint32_t colour);
  QColor Resolve(uint32_t colour) const;
  void DrawButton(QPainter& painter, QRect r);

  uint32_t backColor_ = CL_BTN_FACE;
  uint32_t foreColor_ = CL_BTN_TEXT;
  uint32_t hoverColor_ = CL_BTN_FACE;
  bool defaultState_ = false;  // the form's active default: while the button has the focus
};
