/*
 * Existing forms are kept on a repeated call; the string-edit owner is set first, so that the form
 * made next gets it.
 */
#include "analyser/common/widgets/small_dialogs.h"

#include "analyser/common/widgets/check_list.h"
#include "analyser/common/widgets/string_edit_dialog.h"
#include "analyser/common/widgets/yes_no_dialog.h"

void SmallDialogs_Create(QWidget* owner) {
  if (ChkListF == nullptr) ChkListF = new TChkListF(owner);
  if (YesNoForm == nullptr) YesNoForm = new TYesNoForm(owner);
  StringEdit_SetOwner(owner);
  StringEdit_EnsureForm();
}
