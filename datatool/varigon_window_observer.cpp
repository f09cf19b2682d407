// The "Observer" tab's handlers of the main window: filling the page, copying every change into
// the settings, the signs, the checks of the decimal position and the observer gate.
#include <QSignalBlocker>
#include <algorithm>
#include <exception>

#include "datatool/cp1252.h"
#include "datatool/observer_ini.h"
#include "datatool/text.h"
#include "datatool/varigon_window.h"
#include "platform/process/system_name.h"

namespace varigon {
namespace {

// One row ties an edit field to its setting through member pointers. observerpShow and
// connect_observer_page both walk the same table, so a new row is filled and stored without
// further code.
struct TextField {
  QLineEdit* ObserverPage::*edit;
  std::string ObserverSettings::*setting;
};

// The fields whose text is their setting as it stands.
constexpr TextField kTextFields[] = {
    {&ObserverPage::cityedit, &ObserverSettings::city},
    {&ObserverPage::frequencyedit, &ObserverSettings::frequency},
    {&ObserverPage::long_dedit, &ObserverSettings::longitude_degrees},
    {&ObserverPage::long_mnedit, &ObserverSettings::longitude_minutes},
    {&ObserverPage::long_sedit, &ObserverSettings::longitude_seconds},
    {&ObserverPage::lat_dedit, &ObserverSettings::latitude_degrees},
    {&ObserverPage::lat_mnedit, &ObserverSettings::latitude_minutes},
    {&ObserverPage::lat_sedit, &ObserverSettings::latitude_seconds},
    {&ObserverPage::longmapedit, &ObserverSettings::longitude_decimal},
    {&ObserverPage::latgmapedit, &ObserverSettings::latitude_decimal},
    {&ObserverPage::antennaedit, &ObserverSettings::antenna},
    {&ObserverPage::azdeg, &ObserverSettings::azimuth},
    {&ObserverPage::eld, &ObserverSettings::elevation},
    {&ObserverPage::preampliedit, &ObserverSettings::pre_amplifier},
    {&ObserverPage::receiveredit, &ObserverSettings::receiver},
    {&ObserverPage::obsmethod, &ObserverSettings::observing_method},
    {&ObserverPage::computer, &ObserverSettings::remarks},
};

int dots(const QString& text) { return static_cast<int>(text.count('.')); }

}  // namespace

// Runs in a fixed order: load, tidy the settings, fill the widgets, then judge the result. A
// failed load is only reported; the page is still filled from what state_.observer holds.
void PagesDlg::observerpShow() {
  // What was typed and could not be saved is what the page shows and checks, not the older file.
  if (!observer_unsaved_) {
    try {
      load_observer_ini(state_.color.tool_folder, state_.observer);
    } catch (const std::exception& error) {
      fault(error.what());
    }
  }
  ObserverSettings& o = state_.observer;
  normalise_position(o);
  // The field holds the first name trimmed, as it stores what is typed; so does its setting.
  o.first_name = trim(o.first_name);
  // setText and setCurrentIndex emit the change signals that connect_observer_page listens to. The
  // flag keeps those handlers from writing the half-filled page back into the settings.
  showing_ = true;
  for (const TextField& field : kTextFields)
    (observerp->*field.edit)->setText(from_cp1252(o.*field.setting));
  observerp->name_edit->setText(from_cp1252(trim(o.name)));
  observerp->fname_edit->setText(from_cp1252(o.first_name));
  // findText gives -1 for a country the list lacks, and max turns that into entry 0. The setting
  // keeps its own text, because the handler is muted while showing_ is set.
  int country = observerp->countryselect->findText(from_cp1252(o.country));
  observerp->countryselect->setCurrentIndex(std::max(country, 0));
  // The same function scrambles the address in the e-mail handler and restores it here, so it has
  // to undo itself.
  observerp->email_edit->setText(from_cp1252(scramble_email(o.email_scrambled)));
  // Longitude counts west as positive: a station 5 degrees east carries "-". Latitude counts north
  // as positive.
  observerp->east_rbt->setChecked(o.longitude_sign == "-");
  observerp->west_rbt->setChecked(o.longitude_sign == "+");
  observerp->north_rbt->setChecked(o.latitude_sign == "+");
  observerp->sud_rbt->setChecked(o.latitude_sign == "-");
  showing_ = false;
  if (observer_check(o)) {
    open_gate();
  } else {
    state_.color.os = platform::process::system_name();
    no_name_timer->start();
  }
}

// The signs come from the buttons; a hemisphere without a checked button keeps its sign.
void PagesDlg::observerpExit() {
  ObserverSettings& o = state_.observer;
  if (observerp->east_rbt->isChecked()) o.longitude_sign = "-";
  if (observerp->west_rbt->isChecked()) o.longitude_sign = "+";
  if (observerp->north_rbt->isChecked()) o.latitude_sign = "+";
  if (observerp->sud_rbt->isChecked()) o.latitude_sign = "-";
  try {
    // When the save fails, the early return skips the reload below, which would put the older file
    // over what was typed.
    save_observer_ini(state_.color.tool_folder, o, state_.color.client_appli, state_.color.os);
  } catch (const std::exception& error) {
    observer_unsaved_ = true;  // kept until a save succeeds
    fault(error.what());
    return;
  }
  // Cleared before the reload, so a failure there is reported but the next observerpShow reads the
  // file again.
  observer_unsaved_ = false;
  try {
    load_observer_ini(state_.color.tool_folder, o);
  } catch (const std::exception& error) {
    fault(error.what());
  }
}

// Saving must come first, as observerpShow loads the file. After a failed save observer_unsaved_
// stops that load, and the typed values are checked instead.
void PagesDlg::save_obsClick() {
  observerpExit();
  observerpShow();
}

void PagesDlg::connect_observer_page() {
  ObserverPage* page = observerp;
  for (const TextField& field : kTextFields) {
    auto setting = field.setting;
    connect(page->*field.edit, &QLineEdit::textChanged, this, [this, setting](const QString& text) {
      if (!showing_) state_.observer.*setting = to_cp1252(text);
    });
  }
  // textEdited fires for typing but not for setText, so rewriting the field here does not call the
  // handler again. Pasting " Van der Berg" gives "Van_der_Berg". The field is touched only when
  // the text differs, since setText moves the cursor to the end.
  connect(page->name_edit, &QLineEdit::textEdited, this, [this](const QString& text) {
    QString name = text.trimmed();
    name.replace(' ', '_');
    if (name != text) observerp->name_edit->setText(name);
    state_.observer.name = to_cp1252(name);
  });
  // Only the setting is trimmed; the field stays as typed, so a blank between two first names can
  // be entered.
  connect(page->fname_edit, &QLineEdit::textEdited, this,
          [this](const QString& text) { state_.observer.first_name = to_cp1252(text.trimmed()); });
  connect(page->countryselect, &QComboBox::currentTextChanged, this, [this](const QString& text) {
    if (!showing_) state_.observer.country = to_cp1252(text);
  });
  connect(page->email_edit, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (showing_) return;
    std::string plain = to_cp1252(text);
    state_.observer.email_scrambled = scramble_email(plain);
    // This handler only locks. A mode that is fed by another source than the month file runs on.
    if (state_.observer.name.size() < 3 || !email_has_name_before_at(plain)) {
      AllZAVLfiles1->setEnabled(false);
      if (count_live_->source() == CountSource::MonthFile) stop_live_timers();
    }
  });
  connect(page->long_dedit, &QLineEdit::editingFinished, this, [this] {
    if (!observerp->east_rbt->isChecked() && !observerp->west_rbt->isChecked())
      desktop_->inform("Please Check Longitude East or West ?");
  });
  connect(page->lat_dedit, &QLineEdit::editingFinished, this, [this] {
    if (!observerp->north_rbt->isChecked() && !observerp->sud_rbt->isChecked())
      desktop_->inform("Please Check Latitude North or South ?");
  });
  // Only a message: the textChanged handler stores the text all the same. "5.1.2" has two dots and
  // brings it up, again at each edit while both remain.
  connect(page->longmapedit, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (dots(text) > 1) desktop_->inform("Error in area : Longitude decimal -> 2 dot ?");
  });
  connect(page->latgmapedit, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (dots(text) > 1) desktop_->inform("Error in area : Latitude decimal -> 2 dot ?");
  });
  connect(page->gmaplabellink, &QLabel::linkActivated, this,
          [this] { desktop_->open_url(links_.map); });
  connect(page->save_obs, &QPushButton::clicked, this, &PagesDlg::save_obsClick);
}

}  // namespace varigon
