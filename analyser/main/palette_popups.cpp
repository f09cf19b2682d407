/*
 * Offers the palette files of the palettes folder in a popup list with a colour preview of each,
 * and loads the one clicked into the selected channel's palette. The list is emptied and filled
 * again whenever it is about to show, so it follows the folder's contents. Each entry is a widget
 * that paints itself from its file and triggers its menu action on a left click; the action closes
 * the list and hands the file name to PM_SpPaletteClick. That method updates the settings, the
 * stored palette and the name last loaded together, then applies the palette. The same list opens
 * from the File menu and from the colour group's context menu.
 */
#include "analyser/main/palette_popups.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWidgetAction>
#include <cstring>

#include "analyser/common/bitmap.h"
#include "analyser/common/palette.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/widgets/mouse_position.h"
#include "analyser/common/window_text.h"
#include "analyser/display/color_legend.h"
#include "analyser/display/display_state.h"
#include "analyser/display/palette_index.h"
#include "analyser/main/adapt_config.h"
#include "analyser/main/main_menu_items.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/main_window.h"
#include "analyser/settings/settings_paths.h"
#include "analyser/settings/user_config.h"

namespace {

constexpr int kEntryWidth = 250;
constexpr int kEntryHeight = 16;
constexpr int kCaptionLeft = 100;

// File names are appended to this directly, so the path has to end with a separator.
QString PalettesFolder() { return AnalyserTextToQString(CFG_GetSubdirPath("palettes")); }

// The palette index of the selected display channel.
int SelectedPalette() { return ClampPaletteIndex(0, MainObjects.Display.iSelectedChannel); }

// One entry of the list: caption at 100 pixels, the palette's colours before it, a frame around
// the palette in use; silver while the pointer is on it.
class TPaletteEntry : public QWidget {
 public:
  // The action becomes the owner of this widget through setDefaultWidget, so the pointer back to
  // it stays valid for the widget's life.
  TPaletteEntry(QWidgetAction* action, const QString& fileName)
      : action_(action), fileName_(fileName) {
    setFixedSize(kEntryWidth, kEntryHeight);  // TAudalyx::MeasurePaletteMenu
    setMouseTracking(true);
  }

 protected:
  void paintEvent(QPaintEvent*) override;  // TAudalyx::DrawPaletteMenu
  // The background depends on underMouse, so entering and leaving each need a repaint.
  void enterEvent(QEnterEvent*) override { update(); }
  void leaveEvent(QEvent*) override { update(); }
  void mouseReleaseEvent(QMouseEvent* event) override {
    // The widget receives the click in place of the menu, so it has to trigger the action itself.
    if (event->button() == Qt::LeftButton) action_->trigger();
  }

 private:
  QWidgetAction* action_;
  QString fileName_;
};

void TPaletteEntry::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect r = rect();
  painter.fillRect(r, underMouse() ? QColor(192, 192, 192) : QColor(255, 255, 255));
  painter.setPen(Qt::black);
  painter.drawText(r.adjusted(kCaptionLeft, 0, 0, 0), Qt::AlignVCenter | Qt::TextSingleLine,
                   PaletteCaption(fileName_));
  T_LogPalette palette;
  Palette_Init(&palette);
  const QString path = PalettesFolder() + fileName_;
  // The file is read at every repaint. One that cannot be read keeps its caption but gets neither
  // colour bar nor frame.
  if (!Palette_LoadFromFile(QStringToAnalyserText(path).c_str(), &palette)) return;
  // Drawn at 1,1, the bar covers columns 1 to 90 and rows 1 to 14 of the 250 by 16 entry. That
  // leaves a pixel for the frame and ends before the caption at 100.
  T_Bitmap bar(90, 14, QImage::Format_RGB32);
  DrawColorLegendBar(0, SelectedPalette(), &palette, 0, 0, 127, 127, 127, &bar, nullptr);
  painter.drawImage(r.left() + 1, r.top() + 1, bar);
  const int c = SelectedPalette();
  if (PaletteIsInUse(UConfig.Display[0].Channels[c].WaterColorPalette, fileName_)) {
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    // drawRect with a one-pixel pen reaches one pixel beyond the given size, so the rectangle is
    // shrunk to keep the right and bottom lines visible.
    painter.drawRect(r.adjusted(0, 0, -1, -1));
  }
}

}  // namespace

QStringList PaletteFilesIn(const QString& folder) {
  // QDir matches name filters in any letter case unless told otherwise.
  return QDir(folder).entryList({"*.pal"}, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

// Only the last extension is cut: "blue.v2.pal" becomes "blue.v2".
QString PaletteCaption(const QString& fileName) {
  const int dot = fileName.lastIndexOf('.');
  return dot < 0 ? fileName : fileName.left(dot);
}

// Compares the file name alone, in any letter case: "palettes\Blue.PAL" is cut to "Blue.PAL" and
// matches "blue.pal". A file of the same name in another folder matches too.
bool PaletteIsInUse(const char* waterColorPalette, const QString& fileName) {
  QString setting = AnalyserTextToQString(waterColorPalette);
  setting.replace('\\', '/');
  const QString part = setting.mid(setting.lastIndexOf('/') + 1);
  return part.compare(PaletteCaption(fileName) + ".pal", Qt::CaseInsensitive) == 0;
}

void TAudalyx::PM_SpectrogramPalettesPopup() {
  // Deletes the former actions, which the menu owns, and with them their entry widgets.
  PM_SpectrogramPalettes->clear();
  const QStringList files = PaletteFilesIn(PalettesFolder());
  for (int tag = 0; tag < files.size(); ++tag) {
    auto* item = new QWidgetAction(PM_SpectrogramPalettes);
    item->setObjectName("PM_SpPalette");
    item->setText(PaletteCaption(files[tag]));
    item->setData(files[tag]);
    item->setDefaultWidget(new TPaletteEntry(item, files[tag]));
    connect(item, &QAction::triggered, this, [this, item] {
      // Triggering from an embedded widget does not close the menu, so it is closed here.
      PM_SpectrogramPalettes->close();
      PM_SpPaletteClick(item->data().toString());
    });
    PM_SpectrogramPalettes->addAction(item);
  }
}

void TAudalyx::PM_SpPaletteClick(const QString& fileName) {
  const int c = SelectedPalette();
  const std::string path = QStringToAnalyserText(PalettesFolder() + fileName);
  // The file may have gone since the list was filled; then settings and palette stay as they are.
  if (!QFileInfo::exists(AnalyserTextToQString(path.c_str()))) return;
  SafeStrCopy(UConfig.Display[0].Channels[c].WaterColorPalette, path.c_str(),
              sizeof UConfig.Display[0].Channels[c].WaterColorPalette);
  T_LogPalette& palette = SpecDispState.Palettes[0][c];
  Palette_Init(&palette);
  Palette_LoadFromFile(path.c_str(), &palette);
  SpecDispState.fPaletteModified = false;
  // Keeps the name last loaded equal to the setting, so SpecMain_LoadNewPaletteFiles does not read
  // the file a second time.
  SafeStrCopy(SpecDispState.szLastPaletteFiles[c], path.c_str(),
              sizeof SpecDispState.szLastPaletteFiles[c]);
  SpecMain_ApplyPalettes(this, 0);
}

void TAudalyx::PopupAtPointer(QMenu* menu) {
  int x = 0, y = 0;
  // Without a pointer position no menu opens.
  if (GetMousePosIfDesktopActive(&x, &y)) menu->popup(QPoint(x, y));
}

void TAudalyx::BuildPaletteMenus() {
  PM_SpectrogramPalettes = new QMenu(this);
  PM_SpectrogramPalettes->setObjectName("PM_SpectrogramPalettes");
  connect(PM_SpectrogramPalettes, &QMenu::aboutToShow, this,
          [this] { PM_SpectrogramPalettesPopup(); });
  // Creates the submenu without looking for an existing one, while BuildPaletteItems searches for
  // it by its object name. This has to run first, or the File menu would get two.
  QMenu* palettes = MI_File->addMenu("Waterfall Color Palette");
  palettes->setObjectName("MI_WaterfallColorPalette");
  AddMenuItem(palettes, "MI_SelectPalette", "Select from list ...",
              [this] { PopupAtPointer(PM_SpectrogramPalettes); });

  PM_ColorCtrlTab = new QMenu(this);
  PM_ColorCtrlTab->setObjectName("PM_ColorCtrlTab");
  AddMenuItem(PM_ColorCtrlTab, "MI_ColorControl_ColorPalettes", "Color Palettes...",
              [this] { PopupAtPointer(PM_SpectrogramPalettes); });
  QAction* individual = AddMenuItem(
      PM_ColorCtrlTab, "MI_ColorControl_IndivChannels",
      "Individual contrast / brightness control for each channel", [] {
        UConfig.Display[0].ChnIndividualContrast = UConfig.Display[0].ChnIndividualContrast ? 0 : 1;
        AdaptConfig();
      });
  individual->setCheckable(true);
  AddMenuItem(PM_ColorCtrlTab, "MI_ColorControl_AmplRange", "Displayed Amplitude Range...", [this] {
    ShowConfigPage(0, MainObjects.Display.iSelectedChannel, "TS_Spectrum2", nullptr, "Ed_AmplMin");
  });
  // The check mark is taken from the settings at each opening, so it is right even when the
  // setting was changed elsewhere.
  connect(PM_ColorCtrlTab, &QMenu::aboutToShow, this,
          [individual] { individual->setChecked(UConfig.Display[0].ChnIndividualContrast != 0); });
  Grp_Color->setContextMenuPolicy(Qt::CustomContextMenu);
  // The sliders leave a right click to the group (instead of their own scrolling menu).
  for (QScrollBar* slider : Grp_Color->findChildren<QScrollBar*>())
    slider->setContextMenuPolicy(Qt::NoContextMenu);
  // The position comes in the group's coordinates, while popup needs global ones.
  connect(Grp_Color, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PM_ColorCtrlTab->popup(Grp_Color->mapToGlobal(at)); });
}
