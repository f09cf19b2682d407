/*
 * Keeps a font choice in the panel widget itself: SetFontPanel writes size and style into the
 * widget's font and the face name into a dynamic property, and the three readers take them back
 * from there. No other record of the choice exists here, so whatever else changes the panel's font
 * also changes the size and style read back.
 */
#include "analyser/configdialog/font_panels.h"

#include <QByteArray>
#include <QFont>
#include <QVariant>
#include <string>

#include "analyser/common/widgets/color_button.h"
#include "analyser/configdialog/dialog_widgets.h"
#include "platform/fonts/font_substitute.h"

namespace {
constexpr const char* kNameProperty = "fontFaceName";
}

void SetFontPanel(TColorButton* panel, const char* name, int size, int32_t style, bool sizeEquals) {
  const std::string face = name ? name : "";
  // A size of 0 or less is drawn at 8 points, while the caption prints the number as passed.
  QFont font(platform::fonts::substitute_family(face), size > 0 ? size : 8);
  font.setBold(style & FONT_STYLE_BOLD);
  font.setItalic(style & FONT_STYLE_ITALIC);
  font.setUnderline(style & FONT_STYLE_UNDERLINE);
  panel->setFont(font);
  panel->setProperty(kNameProperty, QByteArray(face.data(), static_cast<qsizetype>(face.size())));
  panel->setText(Ansi(face.c_str()) + (sizeEquals ? ", size=" : ", ") + QString::number(size) +
                 (sizeEquals ? "" : " pt"));
}

std::string FontPanelName(const TColorButton* panel) {
  return panel->property(kNameProperty).toByteArray().toStdString();
}

int FontPanelSize(const TColorButton* panel) { return panel->font().pointSize(); }

int32_t FontPanelStyle(const TColorButton* panel) {
  const QFont font = panel->font();
  return (font.bold() ? FONT_STYLE_BOLD : 0) | (font.italic() ? FONT_STYLE_ITALIC : 0) |
         (font.underline() ? FONT_STYLE_UNDERLINE : 0);
}
