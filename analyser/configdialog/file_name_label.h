// A label that shows a file's full name, shortened in the middle (the file's own name stays at
// the end) when the page has less room than the name needs; the full name is its tool tip. A
// long path so never widens the dialog.
#pragma once

#include <QLabel>
#include <QString>

class TFileNameLabel : public QLabel {
 public:
  explicit TFileNameLabel(const char* name);

  void SetFileName(const QString& name);
  const QString& FileName() const { return name_; }

  // Room for "…/" and the file's own name; the rest of the path takes what the row leaves.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ShowElided();
  QString name_;
};
