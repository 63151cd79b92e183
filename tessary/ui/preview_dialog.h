#pragma once
// "Name in the Game": the name as the game shows it, at the game's own pixel size and at 2 x,
// on the console's and on the scoreboard's background, and its export as a PNG picture.

#include <QDialog>
#include <string>
#include <vector>

class QComboBox;
class QSpinBox;

namespace tessary {

class Dialogs;
class GlyphSheet;

class PreviewDialog : public QDialog {
  Q_OBJECT

 public:
  PreviewDialog(const GlyphSheet& sheet, const std::vector<int>& codes, Dialogs& dialogs,
                const std::string& initialDirectory, QWidget* parent = nullptr);

  // Asks for a file and writes the name there as a PNG picture at the chosen scale (1 to 4)
  // and background. A failure is told in a message; false when no picture was written.
  bool ExportPng();

 private:
  const GlyphSheet& sheet_;
  std::vector<int> codes_;
  Dialogs& dialogs_;
  std::string initialDirectory_;
  QSpinBox* scale_;
  QComboBox* background_;
};

}  // namespace tessary
