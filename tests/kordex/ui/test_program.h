#pragma once
// The kordex program as main() builds it, for the window tests: a session on a recording
// desktop (no test starts a program), scripted dialogs, the main window and its menus.

#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QStringList>
#include <QtTest>
#include <memory>
#include <string>

#include "kordex/ui/analysis_menu.h"
#include "kordex/ui/export_menu.h"
#include "kordex/ui/kordex_window.h"
#include "kordex/ui/scores_menu.h"
#include "kordex/views/startup.h"
#include "tests/kordex/support/recording_desktop.h"
#include "tests/kordex/support/scripted_dialogs.h"

namespace kordex::testing {

struct TestProgram {
  TestProgram() {
    window = std::make_unique<ui::KordexWindow>(session, dialogs);
    analysis = std::make_unique<ui::AnalysisMenu>(*window, session, dialogs);
    scores = std::make_unique<ui::ScoresMenu>(*window, session, dialogs, *analysis);
    exports = std::make_unique<ui::ExportMenu>(*window, session, dialogs, *analysis, *scores);
    window->SetEnder([this] { ++ended; });
  }
  // The menus go before the window they are attached to.
  ~TestProgram() {
    exports.reset();
    scores.reset();
    analysis.reset();
    window.reset();
  }
  TestProgram(const TestProgram&) = delete;
  TestProgram& operator=(const TestProgram&) = delete;

  // The start-up on programDir (ending in "/"), then the window shows it.
  void Start(const std::string& programDir) {
    StartUp(session, programDir, dialogs);
    window->Refresh();
    window->show();
  }
  void Trigger(const char* mnName) {
    QAction* action = window->Action(QString::fromLatin1(mnName));
    QVERIFY2(action, mnName);
    QVERIFY2(action->isEnabled(), mnName);
    action->trigger();
  }
  // A choice in a selector, as the user's click makes it.
  static void Choose(QComboBox* box, int index) {
    box->setCurrentIndex(index);
    emit box->activated(index);
  }
  static QStringList Items(const QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
    return out;
  }
  static QStringList Items(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
  }

  RecordingDesktop desktop;
  KordexSession session{desktop};
  ScriptedDialogs dialogs;
  std::unique_ptr<ui::KordexWindow> window;
  std::unique_ptr<ui::AnalysisMenu> analysis;
  std::unique_ptr<ui::ScoresMenu> scores;
  std::unique_ptr<ui::ExportMenu> exports;
  int ended = 0;
};

}  // namespace kordex::testing
