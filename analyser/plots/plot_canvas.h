// CPlotCanvas: the drawing state and operations that the plot engine uses on a T_Bitmap, with
// the pixel rules of the desktop's classic canvas, which the engine's geometry is laid out for:
// MoveTo/LineTo leave out the end point, FillRect leaves out the right column and the bottom
// row, text is placed by the top left corner of its cell and drawn opaque (on the brush colour)
// or transparent. Coordinates are pixels, y grows downward; whatever lies outside the bitmap is
// clipped. Colours are 0x00BBGGRR values. Fonts are named by their Windows faces and sized in
// points of a 96-dpi screen; the project's font mapping picks the installed face.
//
// Lines one pixel wide and pixels are written straight into the bitmap's rows; wider lines and
// text go through a QPainter opened for the call, so no painter stays open on the bitmap
// between calls (a copy of the bitmap taken by a caller stays what it was).
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <cstdint>
#include <optional>

#include "analyser/common/bitmap.h"
#include "analyser/common/font_description.h"

inline constexpr int PLOT_FONT_NAME_SIZE = 84;  // 83 characters and the NUL

// Styles of T_PlotPen.
inline constexpr int PLOT_PEN_SOLID = 0;
inline constexpr int PLOT_PEN_DOTTED = 1;  // one pixel in two; drawn one pixel wide

struct T_PlotPen {
  uint32_t colour;  // 0x00BBGGRR
  int width;        // pixels; 0 and 1 both give the thinnest line
  int style;        // PLOT_PEN_SOLID or PLOT_PEN_DOTTED
};

struct T_PlotFont {
  char name[PLOT_FONT_NAME_SIZE];  // Windows face name
  int size;                        // points
  uint32_t colour;                 // 0x00BBGGRR
};

class CPlotCanvas {
 public:
  // Binds the canvas to the bitmap; a bitmap of another format is converted to BITMAP_FORMAT.
  // Pen black and thin, brush white, font "Arial" 8 pt black, text opaque.
  explicit CPlotCanvas(T_Bitmap* bitmap);

  T_Bitmap* Bitmap() const { return bitmap_; }
  int Width() const;
  int Height() const;

  void MoveTo(int x, int y);
  // A line in the pen from the current position to (x, y), which is not drawn and becomes the
  // current position.
  void LineTo(int x, int y);
  void SetPixel(int x, int y, uint32_t colour);
  // Fills left … right - 1, top … bottom - 1 with the brush colour.
  void FillRect(int left, int top, int right, int bottom);

  // The text (Windows-1252) in the font, its cell's top left corner at (x, y); opaque text
  // fills the cell with the brush colour first.
  void TextOut(int x, int y, const char* text);
  // The same, clipped to left … right - 1, top … bottom - 1; opaque text fills that rectangle.
  void TextRect(int left, int top, int right, int bottom, int x, int y, const char* text);
  // Transparent text turned counter-clockwise by the angle about (x, y), the top left corner of
  // its unturned cell.
  void TextOutRotated(int x, int y, const char* text, double angleDegrees);
  int TextWidth(const char* text);
  int TextHeight(const char* text);

  // Sets the font's face (null or empty: "Arial") and size; the colour stays.
  void SetFont(const char* name, int size);

  T_PlotPen pen;
  uint32_t brushColour;
  T_PlotFont font;
  bool transparentText;

 private:
  const QFont& CurrentFont();
  const QFontMetrics& Metrics();
  void DrawThinLine(int x0, int y0, int x1, int y1);
  void DrawWideLine(int x0, int y0, int x1, int y1);
  void PutPixel(int x, int y, uint32_t rgb);

  T_Bitmap* bitmap_;
  int x_ = 0, y_ = 0;  // current position
  int dotPhase_ = 0;   // where a dotted pen is in its pattern
  // The Qt font and metrics of the face and size they were made for.
  char cachedName_[PLOT_FONT_NAME_SIZE] = {};
  int cachedSize_ = 0;
  QFont cachedFont_;
  std::optional<QFontMetrics> cachedMetrics_;
};

// The font description of a Windows face (null or empty: "Arial") in points of a 96-dpi screen,
// as the canvas draws with it.
T_FontDescription DescriptionOf(const char* name, int size);

// The Qt colour value (opaque) of a 0x00BBGGRR colour.
uint32_t PlotColourToRgb(uint32_t colour);
