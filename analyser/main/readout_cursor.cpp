// The read-out under the pointer: which display image it is over, the spectrum of the waterfall
// line there, the peak near the pointed bin, the cursor group's three lines and the title bar,
// and the spectrogram notes of a clicked line.
#include "analyser/main/readout_cursor.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QGroupBox>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "analyser/common/date_time_format.h"
#include "analyser/common/widgets/memo_dialog.h"
#include "analyser/common/unit_format.h"
#include "analyser/common/units.h"
#include "analyser/common/window_text.h"
#include "analyser/display/display_state.h"
#include "analyser/display/fft_channel_setup.h"
#include "analyser/display/freq_axis.h"
#include "analyser/display/freq_scale_size.h"
#include "analyser/display/spectrum_at_pixel.h"
#include "analyser/display/spectrum_point.h"
#include "analyser/display/waterfall_colours.h"
#include "analyser/main/analysis_state.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/main_window.h"
#include "analyser/main/pointer_text.h"
#include "analyser/main/specmain_peers.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_spectrum_arithmetic.h"
#include "analyser/scripting/cli_spectrum_measures.h"
#include "analyser/scripting/cli_spectrum_source.h"
#include "analyser/scripting/cli_string_eval.h"
#include "analyser/settings/neighbour_types.h"
#include "analyser/settings/sample_rates.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/cli_spectrum_frequency.h"
#include "analyser/spectrum/spectrum_record.h"

namespace {

// Returns the slot itself, not the spectrum, so callers can hand out its address: GetSpectrum
// loads through it, and the interpreter and the cursor table keep pointing at the slot.
T_SPECTRUM*& CursorCopy(int k) { return MainObjects.Spectra.UnderCursor[k]; }

const T_SpectrumDisplayConfig& MainDisplay() { return UConfig.Display[0]; }

// The display range comes with the unit, but only the unit is wanted here. Read-outs are converted
// to it so that they agree with the amplitude scale.
int FftOutputUnit(int channel) {
  double min = 0, max = 0;
  int unit = 0;
  GetAmplitudeRange(0, channel, &min, &max, &unit);
  return unit;
}

// Significant digits of a read-out frequency by the bin width.
int FrequencyDigits(const T_SPECTRUM* spectrum) {
  // A bin width of 0.05 Hz gives 10 digits, 0.5 Hz gives 9 and 2 Hz gives 8; without a spectrum 1
  // Hz is assumed, hence 8.
  const double bw = spectrum ? spectrum->dblBinWidth_Hz : 1.0;
  return bw < 0.1 ? 10 : bw < 1.0 ? 9 : 8;
}

// The user's cursor expression with the two cursor spectra as the interpreter's spectra.
std::string CursorExpressionLine() {
  char text[81] = "";
  if (UConfig.UserCursorExpr1[0] == '\0') return text;
  T_CLI_Context* context = CLI_GetContext(2, UConfig.UserCursorExpr1);
  // The interpreter reads the spectra through these two slots only during this evaluation. The
  // source is taken back before returning, so that no later expression finds the cursor copies
  // still set.
  CLI_SetSpectrumSource(&CursorCopy(0), &CursorCopy(1));
  const int result = CLI_EvalStringExpression(context, text, sizeof text);
  CLI_SetSpectrumSource(nullptr, nullptr);
  CLI_ReleaseContext(context);
  // A negative result is an error code, and its message takes the place of the value in the third
  // line. strncpy does not terminate a text of 80 or more characters, so the last byte is set by
  // hand.
  if (result < 0) {
    std::strncpy(text, CLI_ErrorCodeToString(result), 80);
    text[80] = '\0';
  }
  return text;
}

// Working state of one read-out. Channel, frequency and amplitude start from the pointer position
// and may be replaced by those of a nearby peak before they are shown or stored. The spectrum is
// borrowed, and nothing here frees it.
struct T_Readout {
  int channel = 0;
  int bin = 0;
  double freq = 0;
  double ampl = 0;
  const T_SPECTRUM* spectrum = nullptr;
};

// Formats the second line. For a direction-finder spectrum with a valid bin, the bearing of that
// bin is appended and also left in iClickedAzimuth as a side effect; otherwise the line is the
// plain value and iClickedAzimuth keeps its old content. The amplitude is passed separately
// because in delta mode it is a difference and not r.ampl.
std::string AmplitudeLine(TAudalyx* form, const T_Readout& r, double ampl) {
  const int unit = FftOutputUnit(r.channel);
  if (r.spectrum == nullptr || r.spectrum->iDataType != SPEC_DT_RDF_SPECTRUM || r.bin < 0 ||
      r.bin >= r.spectrum->iNrOfBins)
    return FormatWithUnit(6, unit, ampl);
  char digits[48];
  UTL_FormatValueWithUnit(digits, 40, 5, unit, ampl);
  std::string line(digits);
  line.erase(0, line.find_first_not_of(' '));
  T_RdfBin bin;
  // The bin range was checked above, so the copy stays inside the spectrum's values. Copying the
  // bytes avoids reading them through a pointer of another type or alignment.
  std::memcpy(&bin, SpectrumValueBytes(r.spectrum) + sizeof(T_RdfBin) * r.bin, sizeof bin);
  form->iClickedAzimuth = bin.i16Azimuth;
  char angles[40];
  // Angles are held in tenths of a degree: 1234 is shown as 123.4. The degree sign is the single
  // byte B0, not UTF-8, so the line must go through the text conversion before it reaches a Qt
  // widget.
  std::snprintf(angles, sizeof angles, " %5.1f\xB0", bin.i16Azimuth * 0.1);
  line += angles;
  if (RdfSettings.AntennaSetup == 0) {
    std::snprintf(angles, sizeof angles, " %3.0f\xB0", bin.i16SecondAngle * 0.1);
    line += angles;
  }
  return line;
}

// The memo's line `index` replaced by `text`, by a cursor inside an edit block: the cursor then
// moves without laying out the line, and only the changed lines are laid out and painted again.
void ReplaceMemoLine(QTextCursor* cursor, int index, const QString& text) {
  const QTextBlock line = cursor->document()->findBlockByNumber(index);
  cursor->setPosition(line.position());
  // A block's length includes its paragraph separator. For "abc" at position 10 the length is 4,
  // so 10 to 13 is selected; taking the separator too would join the line with the next one and
  // shift the numbers of the lines below.
  cursor->setPosition(line.position() + line.length() - 1, QTextCursor::KeepAnchor);
  cursor->insertText(text);
}

// Laying out the memo's text is the dearest part of a read-out: only the lines that differ from
// the ones it wrote last are written again (the spectrum's time and level change, the frequency
// seldom), and the whole text when another writer replaced it.
void ShowMemoLines(TAudalyx* form, const QString& lines) {
  QPlainTextEdit* memo = form->Mem_Cursor;
  QTextDocument* document = memo->document();
  // The document's revision rises with every edit, so an equal revision means that nobody has
  // written to the memo since the last read-out. Only then does ReadoutLines still describe what
  // the memo holds.
  if (document->revision() == form->iReadoutRevision && lines == form->ReadoutLines) return;
  const QStringList now = lines.split(u'\n');
  const QStringList before = form->ReadoutLines.split(u'\n');
  // Single lines can be replaced only when the stored text, the new text and the document have the
  // same number of lines, as they are matched by index.
  if (document->revision() == form->iReadoutRevision && now.size() == before.size() &&
      document->blockCount() == now.size()) {
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    for (int i = 0; i < now.size(); ++i)
      if (now[i] != before[i]) ReplaceMemoLine(&cursor, i, now[i]);
    cursor.endEditBlock();
  } else {
    memo->setPlainText(lines);
    memo->setCursorWidth(0);
  }
  form->ReadoutLines = lines;
  // Taken after the writing, because our own edits raise the revision too. An earlier value would
  // make the next call mistake them for another writer's and set the whole text again.
  form->iReadoutRevision = document->revision();
}

void ShowCursorLines(TAudalyx* form, const T_Readout& r) {
  const int digits = FrequencyDigits(r.spectrum);
  const int axisUnit = GetFreqAxisUnitCode(0, r.channel);
  const T_ReadoutCursor* c = SpecDispState.Cursors;
  std::string line1;
  double ampl = r.ampl;
  // Delta mode shows cursor 0 minus cursor 1 as last stored: 1500 Hz and 1400 Hz give 100 Hz. The
  // current read-out then still supplies the digits, the units and the bin for a bearing.
  if (UConfig.ReadCursorMode == 2) {
    form->Grp_Cursor->setTitle("Cursor [delta]");
    line1 = FormatWithUnit(digits, axisUnit, c[0].dblFrequency - c[1].dblFrequency);
    ampl = c[0].dblAmplitude - c[1].dblAmplitude;
  } else {
    form->Grp_Cursor->setTitle("Cursor [N]");
    line1 = FormatWithUnit(digits, axisUnit, r.freq);
    // Flag 0x1 marks cursor 0 as fixed; SpecMain_UpdateReadoutCursor tests the same flag to keep
    // it at its frequency.
    if (c[0].iFlags & 0x1) line1 += "(f)";
  }
  const std::string line3 = CursorExpressionLine();
  const std::string line2 = AmplitudeLine(form, r, ampl);
  // The title bar stands in for the cursor group while the control panel is hidden.
  // fCursorTextInCaption remembers that the text there is ours, so it is cleared once when the
  // condition ends and a caption set by others is not wiped at each pointer move.
  if (!form->Pnl_Controls->isVisible() && UConfig.ReadCursorMode != 0) {
    form->SetCaptionText((line1 + "  " + line2 + "  " + line3).c_str());
    form->fCursorTextInCaption = 1;
  } else if (form->fCursorTextInCaption) {
    form->SetCaptionText("");
    form->fCursorTextInCaption = 0;
  }
  ShowMemoLines(form, AnalyserTextToQString((line1 + "\n" + line2 + "\n" + line3).c_str()));
}

// Expects a point in the image's own coordinates, as mapFromGlobal gives it. Width and height
// themselves lie outside, so a pixel index is always below the size.
bool Inside(const QLabel* image, QPoint p) {
  return image->isVisible() && p.x() >= 0 && p.y() >= 0 && p.x() < image->width() &&
         p.y() < image->height();
}

}  // namespace

int SpecMain_HitTestDisplays(TAudalyx* form, int x, int y, float* relX, float* relY) {
  const struct {
    QLabel* image;
    int code;
  } images[] = {{form->Img_SpectrumPlot, HIT_GRAPH},
                {form->Img_FreqScale1, HIT_FREQ_SCALE},
                {form->Img_Waterfall, HIT_WATERFALL}};
  int hit = HIT_NONE;
  for (const auto& i : images) {
    const QRect r = i.image->geometry();
    // Visibility is asked relative to the group, so an image counts as visible even while the
    // group itself is hidden. With no hit, relX and relY keep the caller's values.
    if (!i.image->isVisibleTo(form->Grp_Spectra) || !r.contains(x, y)) continue;
    hit = i.code;
    *relX = static_cast<float>(x - r.x()) / std::max(1, r.width());
    *relY = static_cast<float>(y - r.y()) / std::max(1, r.height());
  }
  return hit;
}

// Loads nothing: the copies must have been filled before, for example by
// SpecMain_GetWaterfallPointInfo. The table stores addresses of the slots, so spectra loaded later
// are seen through it without another call.
bool SpecMain_SelectCursorSpectra(TAudalyx* form) {
  (void)form;
  T_SPECTRUM* first = CursorCopy(0);
  if (!SpectrumIsValid(first)) return false;
  Analysis.pCursorSpectra[0] = &CursorCopy(0);
  T_SPECTRUM* second = CursorCopy(1);
  const bool useSecond = CFG_CountActiveChannels(0) > 1 &&
                         first->iDataType != SPEC_DT_RDF_SPECTRUM && SpectrumIsValid(second);
  // When the second spectrum can't be used, both entries point at the first copy, so that a reader
  // of entry 1 still finds a valid spectrum.
  Analysis.pCursorSpectra[1] = &CursorCopy(useSecond ? 1 : 0);
  return true;
}

int64_t SpecMain_GetNewestDisplayedIndex(TAudalyx* form) {
  (void)form;
  CSpectrumBuffer& buffer = MainObjects.SpectrumBuffer;
  // The offset counts waterfall lines, while the index counts spectra. With latest index 1000, an
  // offset of 10 and 2 spectra per line the result is 980.
  return buffer.GetLatestIndex() -
         static_cast<int64_t>(Analysis.iViewOffset) * std::max(1, buffer.GetLayoutCode());
}

bool SpecMain_GetWaterfallPointInfo(TAudalyx* form, int x, int y, int* channel, int* bin,
                                    double* freq, double* value, double* time) {
  const T_SpectrumDisplayConfig& d = MainDisplay();
  const QLabel* image = form->Img_Waterfall;
  const int width = image->width(), height = image->height();
  const int lineWidth = std::max(1, static_cast<int>(d.WaterLineWidth));
  const int lines = (d.SpectrumOrient ? width : height) / lineWidth;
  const int k = (d.SpectrumOrient ? width - x - 1 : y) / lineWidth;
  CSpectrumBuffer& buffer = MainObjects.SpectrumBuffer;
  const int perLine = std::max(1, buffer.GetLayoutCode());
  int64_t index;
  // A view scrolled back and a scrolling waterfall both have their newest line at k = 0. Without
  // scrolling, the age of a line depends on iCurrentLine, so the count starts from the last
  // painted spectrum instead.
  if (Analysis.iViewOffset > 0) {
    index = SpecMain_GetNewestDisplayedIndex(form) - static_cast<int64_t>(perLine) * k;
  } else if (d.WaterScrollEnabled) {
    index = buffer.GetLatestIndex() - static_cast<int64_t>(perLine) * k;
  } else {
    int64_t back = static_cast<int64_t>(perLine) * k - SpecDispState.Analysers[0].iCurrentLine;
    if (back < 0) back += lines;
    index = Analysis.llLastPaintedIndex - back;
  }
  if (index < 0) index += buffer.GetNumAvailable();
  int part = 0, border = 0;
  *freq = FreqScalePixelToAbsFrequency(width, height, x, y, &part, &border);
  *channel = part;
  int read = 0;
  // With several channels, the spectra of one line follow each other in the buffer, at index and
  // index + 1. There are two cursor copies, so further channels are not read.
  for (int c = 0; c < std::min(perLine, 2); ++c) {
    if (buffer.GetSpectrum(index + c, &CursorCopy(c))) ++read;
  }
  if (read == 0) return false;
  // The second copy is used only when the pointer is in the second part and both reads succeeded;
  // otherwise the first one answers.
  T_SPECTRUM* spectrum = CursorCopy(part == 1 && read > 1 ? 1 : 0);
  if (time) *time = spectrum->dblUnixTime;
  // The subtraction writes into the cursor copy itself, so whoever reads that copy afterwards also
  // gets the spectrum with the reference taken off.
  if (UConfig.SpectrumRefSubtract && SpecDispState.pRefSpectrum)
    CLI_SpectrumArithmetic(spectrum, SpecDispState.pRefSpectrum, spectrum);
  int partWidth = 0, binsPerPixel = 0;
  GetSpectrumValueAtPixel(&d, spectrum, width, height, x, y, &partWidth, &part, &binsPerPixel, bin);
  // True here still means that the spectra were loaded, but *value is left untouched. Callers
  // should initialise it or check *bin.
  if (*bin < 0 || *bin >= spectrum->iNrOfBins) return true;
  *value = UTL_ConvertUnit(SpectrumGetMagnitude(spectrum, *bin), spectrum->iScaleUnit,
                           FftOutputUnit(*channel));
  return true;
}

// Works in steps that depend on each other: find the image and its frequency axis, move the point
// along that axis if a fixed or peak-detecting cursor dictates the frequency, look up the bin
// there, snap to the strongest peak nearby, then store and show the result. It reads the cursor
// spectra already loaded and does not fetch new ones.
bool SpecMain_UpdateReadoutCursor(TAudalyx* form, int screenX, int screenY) {
  const T_SpectrumDisplayConfig& d = MainDisplay();
  QLabel* image = form->Img_SpectrumPlot;
  QPoint p = image->mapFromGlobal(QPoint(screenX, screenY));
  bool overGraph = Inside(image, p);
  bool overWaterfall = false;
  T_Readout r;
  if (overGraph) {
    PixelToSpectrumPoint(image->width(), image->height(), p.x(), p.y(), &r.channel, &r.freq,
                         &r.ampl);
  } else {
    image = form->Img_Waterfall;
    p = image->mapFromGlobal(QPoint(screenX, screenY));
    overWaterfall = Inside(image, p);
  }
  T_FreqAxis axis{};
  bool inside = overGraph || overWaterfall;
  if (inside) {
    // The part returned counts from 1, while display channels count from 0. Zero means that the
    // point belongs to no axis, though the pointer may still be over the image, which is why
    // overGraph and overWaterfall keep their values.
    const int part =
        GetFreqAxisAtPixel(CursorCopy(0), image->width(), image->height(), p.x(), p.y(), &axis);
    if (part == 0) {
      inside = false;
    } else {
      r.channel = part - 1;
    }
  }
  if (!inside) {
    // Away from the displays only a peak-detecting cursor has something to read, namely its
    // remembered frequency. The axis is then built for the graph from the first copy, so that
    // copy's header must be sound.
    if (!UConfig.PeakDetCursor || !SpectrumHeaderIsSound(CursorCopy(0))) return false;
    image = form->Img_SpectrumPlot;
    InitFreqAxis(0, r.channel, -1, d.SpectrumOrient ? image->height() : image->width(),
                 CursorCopy(0)->dblOffset_Hz, CursorCopy(0)->dblBinWidth_Hz, &axis);
  }
  const bool fixed = (SpecDispState.Cursors[0].iFlags & 0x1) != 0;
  // A reference into p: writing to it moves the point along the frequency axis, which is y on a
  // turned display and x otherwise.
  int& along = d.SpectrumOrient ? p.ry() : p.rx();
  if (inside && !fixed && (UConfig.ReadCursorOpts & 0x08)) {
    // Cursor 1 follows the pointer: it stands where the pointer is, so a peak-detecting cursor
    // looks for its peak there (and stays there when the pointer leaves the displays).
    int onAxis = 0;
    PeakDetCursorFreq = PixelToFreq(&axis, along, &onAxis);
  } else if (fixed || UConfig.PeakDetCursor) {
    along = FreqToPixelWrapped(&axis, PeakDetCursorFreq, 2);
  }
  int partWidth = 0, part = 0, binsPerPixel = 0;
  // The cursor table has two entries, so the channel is clamped to 0..1. An unsound spectrum is
  // replaced by the first copy.
  r.spectrum = Analysis_CursorSpectrum(std::clamp(r.channel, 0, 1));
  if (!SpectrumHeaderIsSound(r.spectrum)) r.spectrum = CursorCopy(0);
  GetSpectrumValueAtPixel(&d, r.spectrum, image->width(), image->height(), p.x(), p.y(), &partWidth,
                          &part, &binsPerPixel, &r.bin);
  // The search reaches about four pixels to each side. At 3 bins per pixel that is 12 bins either
  // way, 25 in all; when the pixel covers no whole bin the window is still one bin to each side.
  const int w = std::max(1, static_cast<int>(std::lround(4.0 * binsPerPixel)));
  double level = 0, peakFreq = 0;
  const int peak = CLI_FindPeakInBins(r.spectrum, r.bin - w, r.bin + w, &level, &peakFreq);
  if (peak >= 0) r.bin = peak;
  if (overWaterfall || UConfig.PeakDetCursor || !overGraph) {
    r.ampl = level;
    // The peak's frequency comes from the spectrum alone, so the VFO frequency of the channel is
    // added to get the one shown to the user.
    r.freq = peakFreq + CLI_GetVfoFrequency(0, r.channel);
    if (!d.SpectrumActive) MainObjects.Display.fGraphOutdated = true;
  } else if (!(UConfig.ReadCursorOpts & 0x04)) {
    r.ampl = UTL_ConvertUnit(SpectrumGetMagnitude(r.spectrum, r.bin), r.spectrum->iScaleUnit,
                             FftOutputUnit(r.channel));
  }
  // A request to store serves one read-out and is then reset to -1. It must come before
  // ShowCursorLines, so that delta mode already shows the difference with the new cursor.
  if (form->iCursorToStore == 0 || form->iCursorToStore == 1) {
    T_ReadoutCursor& c = SpecDispState.Cursors[form->iCursorToStore];
    c.dblAmplitude = r.ampl;
    c.dblFrequency = r.freq;
    c.dblTime = r.spectrum ? r.spectrum->dblUnixTime : 0;
    form->iCursorToStore = -1;
  }
  if (form->iCursorGroupMode == 1) ShowCursorLines(form, r);
  if (overGraph || overWaterfall) MainObjects.Display.fGraphOutdated = true;
  return overGraph || overWaterfall || UConfig.PeakDetCursor;
}

// Shows one note at a time in a modal dialog and steps through the log until it is closed. The
// time of the note shown replaces t at each step, so the next search starts from there, while
// `time` keeps the clicked position for going back.
void SpecMain_ShowEventLogInfo(TAudalyx* form, double time, int flags) {
  CSpecEventLog& log = MainObjects.SpecEventLog;
  double t = 0, f = 0;
  int32_t eventFlags = 0;
  char text[2000] = "";
  if (!log.FindNearestEvent(time, &t, &f, &eventFlags, text, sizeof text)) return;
  const double interval = MainDisplay().WaterScrollInterval;
  // A note counts as belonging to the click only when it is less than eight scroll intervals away:
  // at 0.5 s per line, less than 4 s. Flag 0x1 lifts this limit.
  if (std::fabs(t - time) >= 8 * interval && !(flags & 0x1)) return;
  if (flags & 0x4) form->dblWaterfallJumpTime = t;
  bool stepped = false;
  for (;;) {
    char header[80];
    UTL_FormatDateAndTime("YYYY-MM-DD hh:mm:ss  ", t, header);
    const std::string info = header + FormatWithUnit(7, UNIT_Hz, f);
    form->MovingCursorText->hide();
    const int result = RunMemoDialog("Info from Spectrum Event Log", info.c_str(), 1, "< prev",
                                     "next >", text, sizeof text);
    if (result == MEMO_RESULT_OK) {
      form->dblWaterfallJumpTime = t;
      return;
    }
    if (result == MEMO_RESULT_CANCEL) {
      // Cancelling after stepping sends the waterfall back to the clicked time. If no step was
      // made, the jump time is left as it was.
      if (stepped) form->dblWaterfallJumpTime = time;
      return;
    }
    if (result == MEMO_RESULT_BUTTON1) {
      stepped = true;
      if (!log.FindLastEventBefore(t, &t, &f, &eventFlags, text, sizeof text)) {
        // With no earlier note left, the dialog closes and the view returns to the newest line.
        Analysis.iViewOffset = 0;
        return;
      }
      form->dblWaterfallJumpTime = t;
    } else if (result == MEMO_RESULT_BUTTON2) {
      stepped = true;
      if (!log.FindFirstEventAfter(t, &t, &f, &eventFlags, text, sizeof text)) {
        form->dblWaterfallJumpTime = time;
        return;
      }
    } else {
      return;
    }
  }
}
