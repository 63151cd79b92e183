#pragma once
// frmTessary: the glyph tabs, the preview of the picked glyph, the 15 name slots, the About
// tab and the menus. The start-up window builds the glyph tabs step by step.

#include <QMainWindow>
#include <array>
#include <vector>

#include "tessary/composer.h"
#include "tessary/ui/glyph_box.h"

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;

namespace tessary {

class TessaryWindow : public QMainWindow {
  Q_OBJECT

 public:
  // Reads the settings and counts this run at once.
  TessaryWindow(SettingsStore& settings, FileDialogs& dialogs, const QString& suppliedFilesDir,
                QWidget* parent = nullptr);

  // The building steps of the start-up window.
  void SetFrameCaptions();
  void CreateNameSlots();
  void CreateTab(int tab);
  void DrawTab(int tab);
  void FinishGlyphs();

  // Draws glyph `code` stretched to 24 x 24 pixels into `target`; a failure is counted.
  bool ShowChar(GlyphBox* target, int code);
  bool FillBuffer(int code);

  Composer& composer() { return composer_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenus();
  void BuildControls();
  void BuildAboutTab(QGroupBox* frame);
  void SelectTab(int tab);
  void PickGlyph(int code);
  void Apply();
  void ShowBuffer();
  void SaveScript();
  void NewScript();
  void ChooseDirectory();
  void ShowErrorInformation();
  void ShowCounters();

  Composer composer_;
  QString suppliedFilesDir_;
  GlyphSheet sheet_;

  QTabBar* tabStrip_ = nullptr;
  std::array<QGroupBox*, 7> frames_{};
  std::array<std::vector<GlyphBox*>, 6> glyphBoxes_;
  std::array<GlyphBox*, kSlotCount> slots_{};
  std::array<QWidget*, kSlotCount> underlines_{};
  GlyphBox* picBuffer_ = nullptr;
  QLineEdit* txtCurrent_ = nullptr;
  QLabel* lblNumUses_ = nullptr;
  QLabel* lblNumScriptsSaved_ = nullptr;
  QAction* mnuAutoAdvance_ = nullptr;
  QAction* mnuRightClickDelete_ = nullptr;
  QWidget* slotArea_ = nullptr;
  bool exited_ = false;
};

}  // namespace tessary
