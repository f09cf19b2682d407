// The "Observer" tab: the observer's and the station's data. The window fills it from the
// settings and copies every change back (varigon_window.cpp).
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

namespace varigon {

class ObserverPage : public QWidget {
 public:
  explicit ObserverPage(QWidget* parent = nullptr);

  QLineEdit* name_edit;
  QLineEdit* fname_edit;
  QComboBox* countryselect;
  QLineEdit* cityedit;
  QLineEdit* frequencyedit;
  QLineEdit* long_dedit;
  QLineEdit* long_mnedit;
  QLineEdit* long_sedit;
  QRadioButton* east_rbt;
  QRadioButton* west_rbt;
  QLineEdit* lat_dedit;
  QLineEdit* lat_mnedit;
  QLineEdit* lat_sedit;
  QRadioButton* north_rbt;
  QRadioButton* sud_rbt;
  QLineEdit* longmapedit;
  QLineEdit* latgmapedit;
  QLineEdit* antennaedit;
  QLineEdit* azdeg;
  QLineEdit* eld;
  QLineEdit* preampliedit;
  QLineEdit* receiveredit;
  QLineEdit* obsmethod;
  QLineEdit* computer;
  QLineEdit* email_edit;
  QPushButton* save_obs;
  QLabel* gmaplabellink;
};

}  // namespace varigon
