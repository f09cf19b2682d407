/*
 * Builds the observer form once, in the constructor: it creates the input widgets, fills the
 * country selector and lays everything out in a grid of four columns, two caption and widget pairs
 * side by side. It loads and saves no settings and connects no signals; the widgets are public
 * members for the owner of the page to fill, read and connect. They start without a parent and
 * pass to the page through Qt's layouts.
 */
#include "datatool/observer_page.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "datatool/cp1252.h"
#include "datatool/observer.h"

namespace varigon {
namespace {

// With 0 the edit keeps Qt's own length limit and may stretch. A positive length limits the typing
// and fixes the width: 3 characters give 14 * 3 + 14 = 56 pixels, 2 give 42.
QLineEdit* field(int max_length = 0) {
  auto* edit = new QLineEdit;
  if (max_length > 0) {
    edit->setMaxLength(max_length);
    edit->setFixedWidth(14 * max_length + 14);
  }
  return edit;
}

QLabel* hint(const QString& text, const char* colour) {
  auto* label = new QLabel(text);
  label->setStyleSheet(QString("color: %1;").arg(colour));
  // Without wrapping, the long sentences would force the grid's columns apart.
  label->setWordWrap(true);
  return label;
}

// Degrees, minutes and seconds with their captions, then the two hemisphere buttons.
QWidget* position_row(QLineEdit* degrees, QLineEdit* minutes, QLineEdit* seconds, QRadioButton* a,
                      QRadioButton* b) {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(degrees);
  // The two bytes are the degree sign in UTF-8, which is how QString decodes a char literal.
  layout->addWidget(new QLabel("\xC2\xB0 D"));
  layout->addWidget(minutes);
  layout->addWidget(new QLabel("M"));
  layout->addWidget(seconds);
  layout->addWidget(new QLabel("S"));
  // The group makes the two buttons exclude each other within this row only, so longitude and
  // latitude are chosen independently. Neither button is checked here, so a position can have no
  // sign yet.
  auto* group = new QButtonGroup(row);
  group->addButton(a);
  group->addButton(b);
  layout->addWidget(a);
  layout->addWidget(b);
  layout->addStretch();
  return row;
}

}  // namespace

ObserverPage::ObserverPage(QWidget* parent)
    : QWidget(parent),
      name_edit(field()),
      fname_edit(field()),
      countryselect(new QComboBox),
      cityedit(field()),
      frequencyedit(field()),
      long_dedit(field(3)),
      long_mnedit(field(2)),
      long_sedit(field(2)),
      east_rbt(new QRadioButton("East")),
      west_rbt(new QRadioButton("West")),
      lat_dedit(field(2)),
      lat_mnedit(field(2)),
      lat_sedit(field(2)),
      north_rbt(new QRadioButton("North")),
      sud_rbt(new QRadioButton("South")),
      longmapedit(field()),
      latgmapedit(field()),
      antennaedit(field()),
      azdeg(field(3)),
      eld(field(2)),
      preampliedit(field()),
      receiveredit(field()),
      obsmethod(field()),
      computer(field()),
      email_edit(field()),
      save_obs(new QPushButton("Save")),
      gmaplabellink(new QLabel("<a href=\"map\">Cut/Paste from our web site</a>")) {
  // The placeholder takes index 0, which shifts the countries by one: entry 47 of country_list()
  // is item 48 of the selector. The stored bytes are converted from Windows-1252, and their
  // trailing blanks are not trimmed here.
  countryselect->addItem(from_cp1252(kNoCountry));
  for (std::string_view country : country_list()) countryselect->addItem(from_cp1252(country));

  auto* box = new QGroupBox(" Observer Parameters ");
  auto* grid = new QGridLayout(box);
  int row = 0;
  // Captures `row` by reference, so each call lands in the row reached by the last ++row. The
  // column is that of the caption, with the widget to its right: 0 uses columns 0 and 1, 2 uses
  // columns 2 and 3.
  auto add = [&](const char* caption, QWidget* widget, int column = 0) {
    grid->addWidget(new QLabel(caption), row, column);
    grid->addWidget(widget, row, column + 1);
  };
  add("Name", name_edit);
  add("First Name", fname_edit, 2);
  ++row;
  add("Country", countryselect);
  add("City", cityedit, 2);
  ++row;
  add("Longitude", position_row(long_dedit, long_mnedit, long_sedit, east_rbt, west_rbt));
  add("Frequency", frequencyedit, 2);
  ++row;
  add("Latitude", position_row(lat_dedit, lat_mnedit, lat_sedit, north_rbt, sud_rbt));
  add("Antenna", antennaedit, 2);
  ++row;
  add("Longitude (decimal)", longmapedit);
  // Azimuth and elevation share one grid cell, so they are wrapped in a widget of their own with
  // no margins, to line up with the plain edits.
  auto* aim = new QWidget;
  auto* aim_layout = new QHBoxLayout(aim);
  aim_layout->setContentsMargins(0, 0, 0, 0);
  aim_layout->addWidget(azdeg);
  aim_layout->addWidget(new QLabel("\xC2\xB0  Elevation"));
  aim_layout->addWidget(eld);
  aim_layout->addWidget(new QLabel("\xC2\xB0"));
  aim_layout->addStretch();
  add("Azimut", aim, 2);
  ++row;
  add("Latitude (decimal)", latgmapedit);
  add("Pre-Amplifier", preampliedit, 2);
  ++row;
  auto* map = new QWidget;
  auto* map_layout = new QHBoxLayout(map);
  map_layout->setContentsMargins(0, 0, 0, 0);
  map_layout->addWidget(new QLabel("Open Street Map Location"));
  gmaplabellink->setCursor(Qt::PointingHandCursor);
  // A click on the link only makes the label emit linkActivated with "map"; the label is not set
  // to open links itself, so a connected slot has to act on it.
  map_layout->addWidget(gmaplabellink);
  // Spans the caption and widget columns, which `add` cannot do.
  grid->addWidget(map, row, 0, 1, 2);
  add("Receiver", receiveredit, 2);
  ++row;
  add("Observing Method", obsmethod);
  add("Computer Type", computer, 2);
  ++row;
  add("Your email", email_edit);
  grid->addWidget(save_obs, row, 3, Qt::AlignRight);
  ++row;
  grid->addWidget(
      hint("Please give a valid e-mail address: the bulletin uses it to contact you and "
           "to show your data in its text bulletin.",
           "red"),
      row, 0, 1, 2);
  grid->addWidget(hint("Please Save here, before quit these form !", "maroon"), row, 2, 1, 2);
  ++row;
  grid->addWidget(hint("This email is encoded by the soft to avoid spams from our web site", "red"),
                  row, 0, 1, 2);

  // Installing the layout on the page makes the box, and with it the widgets in its grid, children
  // of the page, which then deletes them. The stretch keeps the box at the top when the page is
  // taller.
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(box);
  layout->addStretch();
}

}  // namespace varigon
