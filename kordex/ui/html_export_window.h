#pragma once
// The "HTML Export" window (HTMLExport): the choices of the site export and its OK button.
// The window keeps its choices while it is only hidden; closing it discards them.

#include <QDialog>
#include <functional>

#include "kordex/export/html_site.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kordex::ui {

class HtmlExportWindow : public QDialog {
  Q_OBJECT
 public:
  // views() hands over the windows' own view objects when the run starts (creating those
  // windows on first use); windows follows what the run shows and hides.
  HtmlExportWindow(KordexSession& session, Dialogs& dialogs, std::function<ExportViews()> views, ExportWindows& windows,
                   QWidget* parent = nullptr);

  // "Some Maps to HTML": shows the window, centred when it is first shown.
  void Open();
  // The OK button.
  void RunExport();

  const HtmlExportView& View() const { return view_; }
  QCheckBox* HTMLRanking() const { return htmlRanking_; }
  QComboBox* RankingByWhat() const { return rankingByWhat_; }
  QCheckBox* NormalMaps() const { return normalMaps_; }
  QCheckBox* CTFData() const { return ctfData_; }
  QCheckBox* ClanData() const { return clanData_; }
  QComboBox* WhichClan() const { return whichClan_; }
  QLineEdit* WebAdd() const { return webAdd_; }
  QCheckBox* Geocities() const { return geocities_; }
  QPushButton* OK() const { return ok_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void ShowView();
  void TakeChoices();

  KordexSession& session_;
  Dialogs& dialogs_;
  std::function<ExportViews()> views_;
  ExportWindows& windows_;
  HtmlExportView view_;
  bool centred_ = false;
  QCheckBox* htmlRanking_;
  QComboBox* rankingByWhat_;
  QCheckBox* normalMaps_;
  QCheckBox* ctfData_;
  QCheckBox* clanData_;
  QLabel* whichClanLabel_;
  QComboBox* whichClan_;
  QLineEdit* webAdd_;
  QCheckBox* geocities_;
  QPushButton* ok_;
};

}  // namespace kordex::ui
