// The pickers behind a double click on the file-name edits of the Memory, Filenames and Audio
// Files pages, and the spectrum buffer's clear button. Every picker is a non-native file dialog;
// relative names are resolved against the data-files folder, and the process's current folder
// is never changed. A picked name goes into its edit; it reaches the settings at the next Apply
// (the station lists are in force at once).
#include <QEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "analyser/common/safe_string.h"
#include "analyser/configdialog/config_dialog.h"
#include "analyser/configdialog/config_dialog_peers.h"
#include "analyser/configdialog/config_pages.h"
#include "analyser/configdialog/dialog_widgets.h"
#include "analyser/display/display_layout.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/spectrum_buffer.h"
#include "analyser/streams/net/stream_type.h"

namespace {

constexpr const char* kRecordingFilters[] = {"Wave files (*.wav)",
                                             "Ogg Vorbis audio files (*.ogg)"};

// A name against the data-files folder.
QString FullName(const QString& name) {
  // An empty name stays empty, so that the picker starts without a name instead of on the folder
  // itself.
  if (name.isEmpty()) return name;
  const std::filesystem::path path(ToAnsi(name));
  if (path.is_absolute()) return name;
  // The path is tidied as text only, and the file need not exist: with the folder "/data",
  // "logs/../a.wav" becomes "/data/a.wav".
  return Ansi((std::filesystem::path(DataFilesFolder) / path).lexically_normal().string().c_str());
}

// What differs between the pickers. The suffix is appended to a typed name that has none. The mode
// decides whether a new name may be typed (AnyFile) or the file must exist (ExistingFile,
// ExistingFiles).
struct T_Picker {
  const char* title;
  QStringList filters;
  const char* suffix;
  QFileDialog::FileMode mode;
};

// The chosen names, none when cancelled.
QStringList Pick(QWidget& owner, const T_Picker& p, const QString& start, int filter = 0) {
  QFileDialog picker(&owner, p.title, Ansi(DataFilesFolder));
  // The tests find the open picker by this object name, whichever edit it serves.
  picker.setObjectName("SaveDialog1");
  picker.setOption(QFileDialog::DontUseNativeDialog);
  picker.setFileMode(p.mode);
  picker.setNameFilters(p.filters);
  picker.selectNameFilter(p.filters.value(filter));
  picker.setDefaultSuffix(p.suffix);
  // Selecting a full path also moves the dialog to that file's folder, so the data-files folder
  // set above holds for bare names and for no name.
  if (!start.isEmpty()) picker.selectFile(start);
  if (picker.exec() != QDialog::Accepted) return {};
  return picker.selectedFiles();
}

// Cancelling leaves the edit's text alone. Only the first name is taken, which is enough because
// the callers use modes that yield a single file.
void PickInto(TConfigDlg& dialog, QLineEdit* edit, const T_Picker& p, const QString& start,
              int filter = 0) {
  const QStringList names = Pick(dialog, p, start, filter);
  if (!names.isEmpty()) edit->setText(names.front());
}

void PickRecording(TConfigDlg& dialog, QLineEdit* edit) {
  const QString start = FullName(edit->text());
  // Chooses the filter offered first: "input.ogg" opens on index 1, the Ogg entry, and "rec.wav"
  // on index 0. The user can still switch between the two.
  const bool ogg = INET_GetStreamTypeFromName(ToAnsi(start).c_str(), 0) == AUDIO_FILE_TYPE_OGG;
  const T_Picker p{"Audio Recorder filename or template",
                   {kRecordingFilters[0], kRecordingFilters[1]},
                   "wav",
                   QFileDialog::AnyFile};
  PickInto(dialog, edit, p, start, ogg ? 1 : 0);
}

// The station lists, picked afresh from the edit's names.
void PickStationLists(TConfigDlg& dialog, QLineEdit* edit) {
  // The selection writes the setting itself, so the edit is refreshed from UConfig and shows the
  // list as it was stored. After a cancel both stay as they were.
  if (SelectStationFrequencyLists(dialog, ToAnsi(edit->text()).c_str()))
    ShowFieldText(edit, Ansi(UConfig.FrequencyListFile));
}

void PickBrowser(TConfigDlg& dialog, QLineEdit* edit) {
  // The quotes are stripped from a local copy: "firefox" in quotes is offered without them, while
  // the edit keeps its text until something is picked.
  char name[512];
  SafeStrCopy(name, ToAnsi(edit->text()).c_str(), 511);
  StripQuotes(name, sizeof name);
  const T_Picker p{"HTML Browser (leave empty for auto-detect)",
                   {"Programs (*)"},
                   "",
                   QFileDialog::ExistingFile};
  // The name is not passed through FullName, so a bare program name is not turned into a path
  // below the data-files folder.
  PickInto(dialog, edit, p, Ansi(name));
}

// The Memory page is applied first, so that values typed but not yet applied are in force before
// the buffer is emptied. The peers are optional callbacks, each tested before its call; the redraw
// is requested even when there is no buffer.
void ClearSpectrumBuffer(TConfigDlg& dialog) {
  dialog.ApplyMemorySettings();
  CSpectrumBuffer* buffer =
      ConfigDlg_Peers.SpectrumBuffer ? ConfigDlg_Peers.SpectrumBuffer() : nullptr;
  if (buffer) buffer->Clear();
  if (ConfigDlg_Peers.MainWindowRequests) {
    ConfigDlg_Peers.MainWindowRequests(CONFIG_REQUEST_TIME_SCROLLBAR | CONFIG_REQUEST_LAYOUT |
                                       CONFIG_REQUEST_FREQ_SCALE);
  }
  RequestDisplayRedraw(0);
}

// Runs an action on a double click.
class T_DoubleClick : public QObject {
 public:
  // The parent owns the filter. OnDoubleClick passes the edit itself, so the edit pointer captured
  // in the action cannot outlive the edit.
  T_DoubleClick(QObject* parent, std::function<void()> action)
      : QObject(parent), action_(std::move(action)) {}
  bool eventFilter(QObject*, QEvent* event) override {
    // Returning false lets other events reach the edit as usual. Returning true for the double
    // click keeps QLineEdit from selecting the word under the mouse.
    if (event->type() != QEvent::MouseButtonDblClick) return false;
    action_();
    return true;
  }

 private:
  std::function<void()> action_;
};

void OnDoubleClick(TConfigDlg& dialog, const char* name, std::function<void(QLineEdit*)> action) {
  QLineEdit* edit = dialog.Control<QLineEdit>(name);
  edit->installEventFilter(new T_DoubleClick(edit, [edit, action] { action(edit); }));
}

}  // namespace

// The station lists: several files at once, joined by ", ", loaded at once.
bool SelectStationFrequencyLists(QWidget& owner, const char* list) {
  // Reads at most 510 characters and keeps what precedes the first comma, since the picker can
  // start on one file only: "a.csv, b.txt" starts on "a.csv".
  std::string start(list, strnlen(list, 510));
  const size_t comma = start.find(',');
  if (comma != std::string::npos) start.resize(comma);
  const T_Picker p{"Select Station Frequency List(s)",
                   {"Text files (*.txt)", "CSV semicolon-separated lists (*.csv)"},
                   "CSV",
                   QFileDialog::ExistingFiles};
  const QStringList names = Pick(owner, p, FullName(Ansi(start.c_str())));
  // A cancel returns before the setting is touched, so the lists in force remain.
  if (names.isEmpty()) return false;
  const std::string joined = ToAnsi(names.join(", "));
  SafeStrCopy(UConfig.FrequencyListFile, joined.c_str(), 510);
  // Loading gets the stored copy, so the lists in use match the setting. The graph and the scale
  // are renewed after that, when the new stations are there to draw.
  if (ConfigDlg_Peers.LoadFrequencyLists)
    ConfigDlg_Peers.LoadFrequencyLists(UConfig.FrequencyListFile);
  if (ConfigDlg_Peers.MainWindowRequests) {
    ConfigDlg_Peers.MainWindowRequests(CONFIG_REQUEST_SPECTRUM_GRAPH | CONFIG_REQUEST_FREQ_SCALE);
  }
  return true;
}

// Call this once, after the pages are built: the controls are looked up by name and used straight
// away, and a second call would connect the clear button twice.
void ConnectFilePickers(TConfigDlg& dialog) {
  TConfigDlg* d = &dialog;
  OnDoubleClick(dialog, "Ed_SpectrumBufferName", [d](QLineEdit* edit) {
    PickInto(*d, edit,
             {"Spectrum Buffer File", {"Binary files (*.bin)"}, "bin", QFileDialog::AnyFile},
             edit->text());
  });
  for (const char* name : {"Ed_FnRecordedAudio", "Ed_InputWebstreamLog", "Ed_OutputWebstreamLog"}) {
    OnDoubleClick(dialog, name, [d](QLineEdit* edit) { PickRecording(*d, edit); });
  }
  // The Audio Files page's copy: picked through the Filenames page's edit, mirrored back.
  OnDoubleClick(dialog, "Ed_FnRecordedAudio2", [d](QLineEdit* edit) {
    // The text typed on this page goes over first, so the picker starts on it and not on an older
    // name in the other edit.
    auto* main = d->Control<QLineEdit>("Ed_FnRecordedAudio");
    main->setText(edit->text());
    PickRecording(*d, main);
  });
  OnDoubleClick(dialog, "Ed_StationFrequencyList",
                [d](QLineEdit* edit) { PickStationLists(*d, edit); });
  OnDoubleClick(dialog, "Ed_OutputWebstreamConfigFile", [d](QLineEdit* edit) {
    PickInto(*d, edit,
             {"Configuration file for audio STREAMING output",
              {"Plain text files (*.txt)"},
              "txt",
              QFileDialog::AnyFile},
             FullName(edit->text()));
  });
  OnDoubleClick(dialog, "Ed_HtmlBrowser", [d](QLineEdit* edit) { PickBrowser(*d, edit); });
  // With the dialog as context object, the connection ends when the dialog is destroyed.
  QObject::connect(dialog.Control<QPushButton>("Btn_DeleteBufferFile"), &QPushButton::clicked, d,
                   [d] { ClearSpectrumBuffer(*d); });
}
