#pragma once
// frmTessary: the glyph tabs, the preview of the picked glyph and of the whole name, the 15
// name slots, the About tab and the menus. The start-up window builds the glyph tabs step by
// step. The window can be resized: everything scales, the glyphs in whole pixels.

#include <QMainWindow>
#include <array>
#include <optional>
#include <vector>

#include "tessary/composer.h"
#include "tessary/ui/glyph_box.h"
#include "tessary/ui/twips_layout.h"

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMimeData;
class QMenu;
class QPushButton;
class QTabBar;

namespace tessary {

class TessaryWindow : public QMainWindow {
  Q_OBJECT

 public:
  // Reads the settings and counts this run at once.
  TessaryWindow(SettingsStore& settings, Dialogs& dialogs, const QString& suppliedFilesDir, QWidget* parent = nullptr);

  // The building steps of the start-up window.
  void SetFrameCaptions();
  void CreateNameSlots();
  void CreateTab(int tab);
  void DrawTab(int tab);
  void FinishGlyphs();

  // Draws glyph `code` into `target`; a failure is counted.
  bool ShowChar(GlyphBox* target, int code);
  bool FillBuffer(int code);

  Composer& composer() { return composer_; }
  // What a drag of a glyph box or a slot carries. A slot's drag is remembered as the one
  // that is going on, so only it moves a slot when dropped.
  QMimeData* DragData(GlyphBox* box);
  // The scale of the layout: 1 at the designed size.
  double Scale() const { return layout_.Scale(); }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void BuildMenus();
  void BuildControls();
  void BuildAboutTab(QGroupBox* frame);
  void SelectTab(int tab);
  void StepTab(int step);
  void PickGlyph(int code);
  // The keyboard in a tab's grid: one glyph box of each tab is reached with Tab, the arrow
  // keys move from it.
  void StepInGrid(int tab, int box, int columns, int rows);
  void SetTabStop(int tab, int box);
  void SetTabOrder();
  // Runs an action on the name buffer, then shows the buffer.
  template <typename Action>
  void Change(Action action);
  void ShowBuffer();
  void SaveScript(bool askForFile);
  void OpenScript();
  // A recent script or a dropped file, as Open Script without the dialog.
  void OpenScriptFile(const std::string& file);
  void StartDrag(GlyphBox* box);
  // A drag over the window or over a slot (-1 for none): a script file opens, a glyph goes
  // into the slot, a slot of ours moves there; anything else is refused.
  void TakeDrop(QDropEvent* event, int slot);
  void NewScript();
  void CopyName();
  void PasteName();
  void ShowTitle();
  void ShowRecentScripts();
  // Typing or pasting beyond slot 15.
  void RefuseFull();
  void ChooseDirectory();
  void ShowErrorInformation();
  void ShowCounters();
  void FollowWindowSize();
  // Makes texts whose margins do not scale fit their places at the current scale.
  void FitTexts();
  void ShowHomeLink(bool pressed);

  Composer composer_;
  Dialogs& dialogs_;
  QString suppliedFilesDir_;
  GlyphSheet sheet_;
  TwipsLayout layout_;

  QTabBar* tabStrip_ = nullptr;
  std::array<QGroupBox*, 7> frames_{};
  std::array<std::vector<GlyphBox*>, 6> glyphBoxes_;
  std::array<int, 6> tabStops_{};
  std::array<GlyphBox*, kSlotCount> slots_{};
  std::array<QWidget*, kSlotCount> underlines_{};
  GlyphBox* picBuffer_ = nullptr;
  QLabel* lblCode_ = nullptr;
  GlyphBox* picHomeLink_ = nullptr;
  NamePreview* picName_ = nullptr;
  QLineEdit* txtCurrent_ = nullptr;
  QLabel* lblNumUses_ = nullptr;
  QLabel* lblNumScriptsSaved_ = nullptr;
  QAction* mnuUndo_ = nullptr;
  QAction* mnuRedo_ = nullptr;
  QAction* mnuInsertSlot_ = nullptr;
  QMenu* mnuRecent_ = nullptr;
  QWidget* central_ = nullptr;
  QWidget* slotArea_ = nullptr;
  bool closing_ = false;
  std::optional<int> draggedSlot_;
};

}  // namespace tessary
