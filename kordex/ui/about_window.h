#pragma once
// The About window: the program's name, its icon and the notice text, with an OK button. It is
// also the splash of the start-up; closing it shows the main window.

#include <QDialog>

namespace kordex::ui {

class AboutWindow : public QDialog {
  Q_OBJECT
 public:
  explicit AboutWindow(QWidget* parent = nullptr);
  // Shows the window and paints it at once (the start-up runs before the event loop).
  void ShowPainted();

 signals:
  // OK, the title bar's close button or Escape.
  void Closed();
};

}  // namespace kordex::ui
