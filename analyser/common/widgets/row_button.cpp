/*
 * The longer overload builds its button through the shorter one and then connects the click.
 */
#include "analyser/common/widgets/row_button.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <utility>

QPushButton* AddRowButton(QWidget* owner, QHBoxLayout* row, const char* name, const char* caption) {
  auto* button = new QPushButton(caption, owner);
  button->setObjectName(name);
  button->setAutoDefault(false);
  row->addWidget(button);
  return button;
}

QPushButton* AddRowButton(QWidget* owner, QHBoxLayout* row, const char* name, const char* caption,
                          std::function<void()> act) {
  QPushButton* button = AddRowButton(owner, row, name, caption);
  // With owner as the context object, the connection ends when owner is destroyed, so act cannot
  // run after that.
  QObject::connect(button, &QPushButton::clicked, owner, std::move(act));
  return button;
}
