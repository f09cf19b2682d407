// The shared dialogs' forms that live from start-up to shutdown.
#pragma once

class QWidget;

// Makes ChkListF, YesNoForm and StringEditForm (those that do not exist) with the owner, which
// also owns the string-edit forms made later.
void SmallDialogs_Create(QWidget* owner);
