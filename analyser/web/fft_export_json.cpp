// "_fft_expt.json": spectra of the main window's spectrum buffer as JSON, one object per stored
// spectrum. Values that are not finite are written as null, and one answer holds at most the
// setting "MaxSpectraPerJsonAnswer" (1000) spectra: a client pages through longer ranges with i1.
// A long answer (up to tens of megabytes) is built in pieces of at most a few milliseconds while
// it is sent, one per call of the HTTP engine, so the GUI thread is never held for long.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "analyser/display/display_peers.h"
#include "analyser/scripting/cli_number_literal.h"
#include "analyser/spectrum/spectrum_buffer.h"
#include "analyser/spectrum/spectrum_record.h"
#include "analyser/streams/http/http_connection.h"
#include "analyser/streams/http/http_request.h"
#include "analyser/streams/http/http_server.h"
#include "analyser/settings/machine_config.h"
#include "analyser/web/http_app.h"

namespace {

constexpr int kDefaultSpectraPerAnswer = 1000;
// The pieces of all answers in one call of the engine take at most this time together, shared
// among the answers being built; a piece also ends when this much waits to be sent.
constexpr auto kPiecesTime = std::chrono::microseconds(3000);
constexpr auto kShortestPiece = std::chrono::microseconds(300);
constexpr int kPieceBytes = 256 * 1024;
// An answer of so few spectra is built whole at once, however slow the machine: it holds the
// GUI thread no longer than a piece does and goes out with its length.
constexpr int64_t kWholeAtOnce = 4;

int SpectraPerAnswer() {
  return MConfig.HttpMaxJsonSpectra > 0 ? MConfig.HttpMaxJsonSpectra : kDefaultSpectraPerAnswer;
}

struct T_SpectrumKind {
  const char* name;
  int components;
};

T_SpectrumKind KindOf(int dataType) {
  switch (dataType) {
    case SPEC_DT_FLOAT_ARRAY:
      return {"real", 1};
    case SPEC_DT_COMPLEX_ARRAY:
      return {"complex", 2};
    case SPEC_DT_TRIPLE_ARRAY:
      return {"triples", 3};
    case SPEC_DT_RDF_SPECTRUM:
      return {"rdf", 3};
    case SPEC_DT_REASSIGNED_SPECTRUM:
      return {"reassigned", 3};
    case SPEC_DT_TEXT_MESSAGE:
      return {"text_message", 0};
    default:
      return {"", 1};
  }
}

const char* UnitName(int unit) {
  switch (unit) {
    case 1:
      return "V_NRM";
    case 2:
      return "PERCENT";
    case 3:
      return "V";
    case 4:
      return "P_NRM";
    case 5:
      return "P_FS";
    case 8:
      return "dB";
    case 9:
      return "dBfs";
    case 10:
      return "dBV";
    case 11:
      return "dBuV";
    case 12:
      return "dBm";
    case 16:
      return "deg";
    case 17:
      return "Hz";
    case 18:
      return "s";
    case 20:
      return "S/s";
    default:
      return "";
  }
}

// A number by the format, or null when it is not finite (JSON knows no NaN or Infinity).
void AppendNumber(std::string* text, const char* format, double value) {
  if (!std::isfinite(value)) {
    *text += "null";
    return;
  }
  char number[64];
  std::snprintf(number, sizeof number, format, value);
  *text += number;
}

// The values of one bin.
void AppendBin(std::string* text, const T_SPECTRUM* spectrum, int bin) {
  const float* floats =
      SpectrumFloats(spectrum) + static_cast<size_t>(bin) * spectrum->iCompsPerBin;
  switch (spectrum->iDataType) {
    case SPEC_DT_FLOAT_ARRAY:
      AppendNumber(text, "%f", floats[0]);
      break;
    case SPEC_DT_COMPLEX_ARRAY:
      AppendNumber(text, "%g", floats[0]);
      *text += ',';
      AppendNumber(text, "%g", floats[1]);
      break;
    case SPEC_DT_RDF_SPECTRUM: {
      T_RdfBin rdf;
      std::memcpy(&rdf, SpectrumValueBytes(spectrum) + static_cast<size_t>(bin) * sizeof rdf,
                  sizeof rdf);
      AppendNumber(text, "%.2f", rdf.fltAmplitude);
      *text += ',' + std::to_string(rdf.i16Azimuth) + ',' + std::to_string(rdf.i16SecondAngle);
      break;
    }
    default:  // triples and reassigned: three floats
      for (int k = 0; k < 3; ++k) {
        if (k > 0) *text += ',';
        AppendNumber(text, "%.2f", floats[k]);
      }
      break;
  }
}

// "oldest", "latest" or a 64-bit integer; `fallback` for anything else.
int64_t IndexParameter(const char* text, int64_t oldest, int64_t latest, int64_t fallback) {
  if (text == nullptr) return fallback;
  if (std::strcmp(text, "oldest") == 0) return oldest;
  if (std::strcmp(text, "latest") == 0) return latest;
  int64_t value = 0;
  const char* cursor = text;
  return CLI_ParseInt64(&cursor, &value) >= 0 && cursor != text ? value : fallback;
}

const char* Parameter(const T_HttpConnection* connection, const char* wanted) {
  char name[64];
  for (int i = 0; HttpSrv_GetParamName(connection, i, name, sizeof name) != nullptr; ++i) {
    if (std::strcmp(name, wanted) == 0) return HttpSrv_GetParamValue(connection, i);
  }
  return nullptr;
}

}  // namespace

bool HttpApp_AppendSpectrumJson(T_HttpConnection* connection, const T_SPECTRUM* spectrum, double f1,
                                double f2) {
  if (spectrum->iDataType == SPEC_DT_UNUSED) return true;
  const T_SpectrumKind kind = KindOf(spectrum->iDataType);
  if (spectrum->iCompsPerBin != kind.components) return true;
  const int bins = spectrum->iNrOfBins;
  const double width = spectrum->dblBinWidth_Hz;
  int first = 0;
  int last = bins - 1;
  if (f1 != 0 || f2 != 0) {
    if (width > 0) {
      first = static_cast<int>(f1 / width + 0.5);
      last = static_cast<int>(f2 / width + 0.5);
    } else {
      first = last = 0;
    }
    first = std::max(0, std::min(first, bins - 1));
    last = std::max(0, std::min(last, bins - 1));
  }
  const int count = bins > 0 && last >= first ? last - first + 1 : 0;
  char head[512];
  std::snprintf(head, sizeof head,
                " { \"utime\":%.6lf,\"index\":%lld,\"f1\":%.6lf,\"bw\":%.6lf,"
                "\r\n    \"type\":\"%s\",\"unit\":\"%s\",\"nbins\":%ld,\"cpb\":%d,\"bins\":[\r\n",
                spectrum->dblUnixTime, static_cast<long long>(spectrum->llRunningIndex),
                (first + 0.5) * width, width, kind.name, UnitName(spectrum->iScaleUnit),
                static_cast<long>(count), kind.components);
  std::string text = head;
  size_t lineStart = text.size();
  for (int bin = first; bin < first + count; ++bin) {
    if (bin > first) {
      text += ',';
      if (text.size() - lineStart > 120) {
        text += "\r\n";
        lineStart = text.size();
      }
    }
    AppendBin(&text, spectrum, bin);
  }
  text += " ] }\r\n";
  return HttpConn_RamFileAppend(connection, text.data(), static_cast<int>(text.size()));
}

namespace {

// Appends the spectrum with its separator; false when the RAM file could not grow. Separators
// stand only between objects written, so the array stays valid where the buffer no longer holds
// an index or a record writes nothing.
bool AppendIndex(T_HttpConnection* c, CSpectrumBuffer* buffer, int64_t index, T_SPECTRUM** holder) {
  if (buffer->GetSpectrum(index, holder) != 1) return true;
  const int before = c->ramLength;
  const bool any = c->piecesWritten > 0;
  if (any && !HttpConn_RamFileAppendText(c, ",\r\n")) return false;
  if (!HttpApp_AppendSpectrumJson(c, *holder, c->pieceRange[0], c->pieceRange[1])) return false;
  if (c->ramLength == before + (any ? 3 : 0)) {
    c->ramLength = before;  // the record wrote nothing
  } else {
    ++c->piecesWritten;
  }
  return true;
}

bool FftJsonRefill(T_HttpConnection* c);

// This answer's share of the time for pieces.
std::chrono::microseconds PieceTime() {
  int answers = 0;
  for (T_HttpConnection* c = HttpConn_First(); c != nullptr; c = HttpConn_Next(c)) {
    answers += c->refill == FftJsonRefill;
  }
  return std::max(kShortestPiece, kPiecesTime / std::max(answers, 1));
}

// The refill of the answer: one piece per call of the engine (a timer tick or a socket
// notification) while little waits to be sent; false once the array is closed (the stream ends
// after what is buffered). Pieces come no faster than that, so that four long answers at once
// leave the GUI thread free between them.
bool FftJsonRefill(T_HttpConnection* c) {
  CSpectrumBuffer* buffer = SPECDISP_Peers.SpectrumBuffer;
  const int64_t service = HttpSrv_GetStats().serviceCalls;
  if (c->pieceService == service || c->ramLength - c->ramReadPosition >= kPieceBytes) return true;
  c->pieceService = service;
  HttpConn_RamFileCompact(c);
  T_SPECTRUM* holder = NewDefaultSpectrum();
  bool ok = holder != nullptr && buffer != nullptr;
  const auto end = std::chrono::steady_clock::now() + PieceTime();
  const bool whole = c->piecesWritten == 0 && c->pieceEnd - c->streamCursor < kWholeAtOnce;
  while (ok && c->streamCursor <= c->pieceEnd &&
         (whole || (c->ramLength < kPieceBytes && std::chrono::steady_clock::now() < end))) {
    ok = AppendIndex(c, buffer, c->streamCursor++, &holder);
  }
  DeleteSpectrum(&holder);
  // A buffer or memory that fails ends the array where it stands: the answer stays valid JSON.
  if (ok && c->streamCursor <= c->pieceEnd) return true;
  HttpConn_RamFileAppendText(c, "]");
  c->refill = nullptr;
  return false;
}

}  // namespace

int HttpApp_FftExportJson(T_HttpConnection* connection) {
  CSpectrumBuffer* buffer = SPECDISP_Peers.SpectrumBuffer;
  if (buffer == nullptr) return HTTP_STATUS_UNAVAILABLE;
  const double f1 = HttpApp_NumericParameter(Parameter(connection, "f1"), 0);
  const double f2 = HttpApp_NumericParameter(Parameter(connection, "f2"), 0);
  const int64_t latest = buffer->GetHeadIndex();
  const int64_t oldest = buffer->GetOldestIndex();
  int64_t i1 = IndexParameter(Parameter(connection, "i1"), oldest, latest, 0);
  int64_t i2 = IndexParameter(Parameter(connection, "i2"), oldest, latest, 0);
  if (i1 == 0 && i2 == 0) i1 = i2 = latest;
  if (i1 < oldest) i1 = oldest;
  if (i2 > latest) i2 = latest;
  if ((f2 != 0 && f2 <= f1) || i2 < i1) return HTTP_STATUS_UNAVAILABLE;
  if (i2 - i1 >= SpectraPerAnswer()) i2 = i1 + SpectraPerAnswer() - 1;
  if (!HttpConn_RamFileAlloc(connection, 262144)) return HTTP_STATUS_UNAVAILABLE;
  connection->ramResponse = 1;
  connection->contentKind = HTTP_KIND_JSON;
  connection->streamCursor = i1;
  connection->pieceEnd = i2;
  connection->pieceRange[0] = f1;
  connection->pieceRange[1] = f2;
  connection->piecesWritten = 0;
  connection->pieceService = -1;
  if (!HttpConn_RamFileAppendText(connection, "[")) return HTTP_STATUS_UNAVAILABLE;
  // The first piece now: a short answer is whole at once and goes with its length.
  if (FftJsonRefill(connection)) {
    connection->openEnded = 1;  // the rest follows while it is sent; the close ends it
    connection->refill = FftJsonRefill;
  }
  connection->notifyOnClose = 1;
  return HTTP_STATUS_CREATED;
}
