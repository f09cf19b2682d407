// TTerminalForm ("Digimode Terminal"): the window of one digital-mode channel: the tuning scope
// and the frequency and squelch controls on the left, the received text and the transmit editor
// with the Hell strip on the right, a status line below. Its 100 ms timer drives the receive
// display, the transmit pump, the engine's receive/transmit switching and the scope. The logic
// lives in CTerminalRxDisplay, CTerminalTxPump, CHellStrip and PaintTuningScope. GUI thread.
#pragma once

#include <QImage>
#include <QWidget>
#include <memory>

#include "analyser/digimodes/digimode_plugin_abi.h"
#include "analyser/digimodes/windows/hell_strip.h"
#include "analyser/digimodes/windows/terminal_rx_display.h"
#include "analyser/digimodes/windows/terminal_text_views.h"
#include "analyser/digimodes/windows/terminal_tx_pump.h"

class QCheckBox;
class QFont;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QSplitter;
class QTextEdit;
class QTimer;

inline constexpr int TERMINAL_TIMER_MS = 100;

class TTerminalForm : public QWidget {
 public:
  explicit TTerminalForm(QWidget* parent = nullptr);
  ~TTerminalForm() override;

  // Binds the window to channel n (0..3) and restores its layout.
  void InitInstance(int channel);
  int Channel() const { return channel_; }
  // The transmit pump, run when the sound thread took a code (and by the timer).
  int FillTxBuffer();
  // One tick of the window's timer (the timer calls it; tests may too).
  void TimerTick();
  void StartTransmit();
  void Receive();
  void StopChannel();
  void SaveWindowLayout();
  void RestoreWindowLayout();
  // The Hell strip's font from the channel's "HELL_FONT" settings.
  void UpdateHellTxFont();
  // Opens the configuration dialog on a page (1 predefined modes .. 6 decoder specific).
  void ApplySettingsToGUI(int page);
  // Copies this channel's settings to channel m, restarts it and shows its terminal.
  void CloneSettingsTo(int m);
  // "Select HELL font": the font dialog; on OK SetHellFont.
  void SelectHellFont();
  // The strip's font, stored as the channel's "HELL_FONT" name, height and style; the strip's
  // height follows.
  void SetHellFont(const QFont& font);
  // The scope picture as last painted.
  const QImage& ScopePicture() const { return scope_; }
  CTerminalRxDisplay& RxDisplay() { return *rx_; }
  CTerminalTxPump& TxPump() { return *pump_; }
  CHellStrip& HellStrip() { return strip_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void BuildMenus();
  void BuildFileMenu(QMenu* file);
  void BuildModeMenu(QMenu* mode);
  void BuildSettingsMenu(QMenu* settings);
  void BuildScopeMenu();
  void ShowDebugLabels(int progress, int requested);
  void RefreshFromEngine();
  void ShowFrequencies();
  void UpdateTitle();
  void UpdateSquelchDisplay(int quality);
  void ShowIndicator(bool blink, int progress);
  void PaintScopeWhenReady();
  void OnRxFrequencyEdited();
  void OnTxFrequencyEdited();
  void StepRx(double sign);
  void StepTx(double sign);
  void OnIndicatorClick();
  void StartStopLogging();
  void SaveRxText();
  void LoadTxText();
  void DecodeRawBits();
  void ShowStatus(const char* text);

  int channel_ = 0;
  int updating_ = 0;
  bool first_show_done_ = false;
  double shown_rx_ = -1, shown_tx_ = -1;
  int last_quality_ = -1, last_squelch_ = -1, last_info_count_ = -1, last_progress_ = -1,
      last_idle_ = -1;
  int last_rate_ = -1, last_oper_mode_ = -1;
  int scope_countdown_ = 0, blink_countdown_ = 0, afc_holdoff_ = 0;
  bool blink_phase_ = false;
  bool user_typed_ = true;
  bool stop_requested_ = false;

  QTimer* timer_ = nullptr;
  QTimer* raw_bits_timer_ = nullptr;
  QSplitter* splitter_ = nullptr;  // the left panel ("TuWidth") beside the text groups
  QSplitter* right_ = nullptr;     // the receive group above the transmit group ("TxHeight")
  QGroupBox* left_ = nullptr;
  QGroupBox* transmit_group_ = nullptr;
  QLabel* scope_label_ = nullptr;  // its height is "TuHeight"
  QMenu* scope_menu_ = nullptr;
  QLabel* debug_[4] = {};
  QLineEdit* rx_freq_ = nullptr;
  QLineEdit* tx_freq_ = nullptr;
  QCheckBox* afc_ = nullptr;
  QWidget* squelch_panel_ = nullptr;
  QWidget* squelch_bar_ = nullptr;
  QWidget* squelch_mark_ = nullptr;
  QLabel* indicator1_ = nullptr;
  QLabel* indicator2_ = nullptr;
  QGroupBox* receive_group_ = nullptr;
  QCheckBox* paused_ = nullptr;
  QTextEdit* receive_ = nullptr;
  QTextEdit* transmit_ = nullptr;
  QLabel* hell_label_ = nullptr;
  QLineEdit* status_ = nullptr;
  QImage scope_;
  std::unique_ptr<T_DigimodeSharedBlock> scope_copy_;  // the picture being painted
  CHellStrip strip_;
  std::unique_ptr<CRxTextView> rx_view_;
  std::unique_ptr<CTxEditorView> tx_view_;
  std::unique_ptr<CTerminalRxDisplay> rx_;
  std::unique_ptr<CTerminalTxPump> pump_;
};
