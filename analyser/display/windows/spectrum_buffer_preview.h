// The overview of the whole spectrum buffer below the main waterfall: every pixel column of a
// small picture stands for a group of stored spectra, the newest at the right, and a rectangle
// (the indicator) marks the part of the history the main waterfall shows. The preview keeps the
// geometry, follows new spectra by shifting the picture and renders missing columns a few at a
// time within a time budget. Running indices are 64-bit throughout. GUI thread.
#pragma once

#include <cstdint>

#include "analyser/common/bitmap.h"

class CSpectrumBuffer;

// The overview image: its place and size in the window and the picture drawn into.
struct T_PreviewImage {
  int left = 0;
  int width = 0;
  int height = 0;
  T_Bitmap picture;
};

// The indicator rectangle: position and width in the window, outline colour (0xRRGGBB).
struct T_PreviewIndicator {
  int left = 0;
  int width = 0;
  uint32_t pen = 0;
};

inline constexpr uint32_t PREVIEW_PEN_LIVE = 0x00FF00;      // lime: the waterfall is live
inline constexpr uint32_t PREVIEW_PEN_SCROLLED = 0xFF0000;  // red: scrolled back
inline constexpr int PREVIEW_MAX_ZOOM = 1000;

class CSpectrumBufferPreview {
 public:
  CSpectrumBufferPreview() = default;
  virtual ~CSpectrumBufferPreview() = default;

  bool Attach(CSpectrumBuffer* buffer, T_PreviewIndicator* indicator, T_PreviewImage* image,
              int waterfallLines);
  bool IsAttached() const;
  bool IsReady() const { return IsAttached() && firstPending >= 0; }
  void SetImage(T_PreviewImage* image);
  void SetScrollOffset(int lines);
  int GetScrollOffset() const { return scrollOffset; }
  void SetZoom(int z);
  int GetZoom() const { return zoom; }
  bool CanZoomIn() const { return zoom < PREVIEW_MAX_ZOOM; }
  bool CanZoomOut() const { return zoom > 1; }
  void SetWaterfallLineCount(int n);
  int GetWaterfallLineCount() const { return lineCount; }
  void UpdateIndicator();
  // Flag 2: everything again; flag 1: take the spectra that came since the anchor.
  int Redraw(int flags);
  // 1 when it rendered, 0 when nothing is stored (the picture is then white).
  int RenderColumns(int budgetMs);
  int ScrollToPixel(int x);
  int PanByPixels(int dx);

  int64_t GetAnchor() const { return anchor; }
  int FirstPendingColumn() const { return firstPending; }
  int LastPendingColumn() const { return lastPending; }
  // Spectra per column.
  double SpectraPerColumn() const;

 private:
  void UpdateAnchor();
  void CenterView();
  int64_t Capacity() const;
  int64_t Head() const;
  void RedrawAll(bool takeHead);

  CSpectrumBuffer* buffer = nullptr;
  T_PreviewIndicator* indicator = nullptr;
  T_PreviewImage* image = nullptr;
  int lineCount = 0;
  int scrollOffset = 0;
  int zoom = 1;
  int64_t anchor = -1;
  int firstPending = 0;
  int lastPending = 0;
  double fraction = 0;
};

// The program's one preview.
extern CSpectrumBufferPreview SpectrumBufferPreview;
