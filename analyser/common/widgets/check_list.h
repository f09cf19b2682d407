// The check-list dialog: a modal list of options, each one bit (or bits) of an int, with OK,
// Cancel, an optional Help button and an optional extra button. One form, made at start-up with
// the main window as owner, serves every run. GUI thread.
#pragma once

#include <QDialog>
#include <QPointer>

class QLabel;
class QListWidget;
class QPushButton;

inline constexpr int CHKLIST_MAX_ITEMS = 33;
inline constexpr int CHKLIST_TEXT_SIZE = 85;  // 84 characters and the NUL

struct T_ChkListItem {
  int mask;                      // the bit (or bits) the item stands for; 0 ends the table
  char text[CHKLIST_TEXT_SIZE];  // Windows-1252, NUL-terminated; empty ends the table
};

class TChkListF;
// The extra button's callback: the form and the button that was pressed.
using T_ChkListCallback = void (*)(TChkListF* form, QObject* sender);

class TChkListF : public QDialog {
 public:
  explicit TChkListF(QWidget* owner);

  void Btn_HelpClick();
  void Btn_ExtraClick();

  QLabel* Label1;
  QListWidget* Clb;
  QPushButton* Btn_OK;
  QPushButton* Btn_Cancel;
  QPushButton* Btn_Help;
  QPushButton* Btn_Extra;
  int iHelpContext = 0;
  T_ChkListCallback pExtraCallback = nullptr;
};

// The one check-list form; null before start-up made it and after its owner deleted it.
extern QPointer<TChkListF> ChkListF;

// Shows the items (up to the first with mask 0 or an empty text, at most 33), ticked where *bits
// (null: 0) has any of their mask bits. OK sets the ticked items' bits and clears the unticked
// items' bits in *bits (bits no item names keep their value) and gives true; Cancel or a missing
// form give false and leave *bits. Help is enabled only for a help context above 0; the extra
// button shows only with both a caption and a callback, which it calls (the dialog stays open).
bool ChkList_Run(const char* title, const char* label, int helpContext, const T_ChkListItem* items,
                 int* bits, const char* extraCaption, T_ChkListCallback callback);
