/*
 * Shows WPH_State.plugins as a checkable list and writes the check marks straight back into that
 * table. Showing the window rebuilds the list, and a later change of an item copies the whole list
 * back. List row i stands for plugins[i], so rows must not be sorted or left out.
 */
#include "analyser/streams/windows/wph_gui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>
#include <string>

#include "analyser/common/help_launcher.h"
#include "analyser/common/window_text.h"
#include "analyser/streams/files/wph_host.h"

namespace {
// Becomes null by itself when the window is deleted, for example by its parent, so the next show
// creates a new one.
QPointer<TWPH_GUI> g_window;
}

TWPH_GUI::TWPH_GUI(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("WPH_GUI");
  setWindowTitle("WA Plugins");
  auto* layout = new QVBoxLayout(this);
  auto* pages = new QTabWidget(this);
  auto* inputPage = new QWidget(pages);
  auto* inputLayout = new QVBoxLayout(inputPage);
  inputLayout->addWidget(new QLabel("used?  plugin name     supported file extensions", inputPage));
  inputs_ = new QListWidget(inputPage);
  inputs_->setObjectName("InputPlugins");
  inputs_->setFont(QFont("Liberation Mono"));
  connect(inputs_, &QListWidget::itemChanged, this, [this] { TakeChecks(); });
  inputLayout->addWidget(inputs_);
  pages->addTab(inputPage, "Input plugins");
  pages->addTab(new QListWidget(pages), "Output plugins");
  pages->addTab(new QListWidget(pages), "DSP Plugins");
  layout->addWidget(pages);
  auto* buttons = new QHBoxLayout;
  auto* closeButton = new QPushButton("Close", this);
  connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
  buttons->addWidget(closeButton);
  buttons->addWidget(new QPushButton("Configure", this));
  auto* help = new QPushButton("&Help", this);
  connect(help, &QPushButton::clicked, this, [] { HELP_ShowHelpContext(236); });
  buttons->addWidget(help);
  layout->addLayout(buttons);
}

void TWPH_GUI::FillList() {
  // Without the block, setFlags() on a new, still unchecked item would run TakeChecks() and write
  // 0 into enabled before setCheckState() gets to read it.
  inputs_->blockSignals(true);
  inputs_->clear();
  for (int i = 0; i < WPH_MAX_PLUGINS && i < 100; ++i) {
    const T_WphPlugin& p = WPH_State.plugins[i];
    // Stopping at the first empty name, rather than skipping it, keeps row and table index equal.
    if (p.fileName[0] == '\0') break;
    // Cut at 40 characters, then padded to 20 so the extensions line up in the fixed-width font:
    // "in_mpg123.so" has 12 and gets 8 spaces.
    std::string name(p.fileName, std::min<size_t>(std::strlen(p.fileName), 40));
    name.resize(std::max<size_t>(name.size(), 20), ' ');
    auto* item = new QListWidgetItem(AnalyserTextToQString((name + p.extensions).c_str()), inputs_);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(p.enabled ? Qt::Checked : Qt::Unchecked);
  }
  inputs_->blockSignals(false);
}

void TWPH_GUI::TakeChecks() {
  for (int i = 0; i < inputs_->count() && i < WPH_MAX_PLUGINS; ++i) {
    WPH_State.plugins[i].enabled = inputs_->item(i)->checkState() == Qt::Checked ? 1 : 0;
  }
}

void TWPH_GUI::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  FillList();
}

void WPH_ShowPluginWindow(QWidget* mainWindow) {
  if (g_window.isNull()) g_window = new TWPH_GUI(mainWindow);
  g_window->show();
  g_window->raise();
}

TWPH_GUI* WPH_PluginWindow() { return g_window.data(); }
