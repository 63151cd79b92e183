/*
 * Shows the graph of a GraphView, with its selectors, and computes large graphs without freezing
 * the window. A selector changes the view, the view hands a GraphJob to Run, and Run either
 * finishes it at once or starts a worker thread. While the worker runs, a timer calls Poll, which
 * updates the progress bar and gives the finished job to the view on the window's thread. At most
 * one job is running, owned by running_, and the worker must be joined before that job is released
 * or replaced.
 */
#include "kordex/ui/graph_window.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include "kordex/ui/chart_widget.h"
#include "kordex/ui/list_fill.h"
#include "kordex/ui/qt_text.h"
#include "kordex/ui/report_errors.h"

namespace kordex::ui {

GraphWindow::GraphWindow(GraphView& view, Dialogs& dialogs, const std::string& dataDir, QWidget* parent)
    : QMainWindow(parent, Qt::Window), view_(view), dialogs_(dialogs), dataDir_(dataDir) {
  setObjectName(QStringLiteral("FPG"));
  setWindowTitle(QStringLiteral("Graph"));
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  auto* selectors = new QHBoxLayout();
  chooseDate_ = new QComboBox(central);
  chooseDate_->setObjectName(QStringLiteral("ChooseDate"));
  chooseMap_ = new QComboBox(central);
  chooseMap_->setObjectName(QStringLiteral("ChooseMap"));
  chooseRanking_ = new QComboBox(central);
  chooseRanking_->setObjectName(QStringLiteral("ChooseRanking"));
  for (QComboBox* box : {chooseDate_, chooseMap_, chooseRanking_}) {
    box->setMinimumContentsLength(14);
    selectors->addWidget(box);
  }
  selectors->addStretch();
  topLabel_ = new QLabel(QStringLiteral("Series:"), central);
  topSeries_ = new QSpinBox(central);
  topSeries_->setObjectName(QStringLiteral("TopSeries"));
  topSeries_->setRange(1, 999);
  // Set before valueChanged is connected, so the starting value does not compute a graph.
  topSeries_->setValue(view.TopSeries());
  topSeries_->setKeyboardTracking(false);  // one graph for a typed number, not one per digit
  topSeries_->setToolTip(QStringLiteral("How many series are shown: those with the largest totals"));
  topLabel_->setBuddy(topSeries_);
  selectors->addWidget(topLabel_);
  selectors->addWidget(topSeries_);
  layout->addLayout(selectors);
  chart_ = new ChartWidget(view.Chart(), central);
  chart_->setObjectName(QStringLiteral("PG"));
  layout->addWidget(chart_, 1);
  ok_ = new QPushButton(QStringLiteral("OK"), central);
  ok_->setObjectName(QStringLiteral("Command1"));
  status_ = new QLabel(central);
  status_->setObjectName(QStringLiteral("GraphStatus"));
  progress_ = new QProgressBar(central);
  progress_->setObjectName(QStringLiteral("GraphProgress"));
  progress_->setRange(0, 1000);
  progress_->setTextVisible(false);
  cancel_ = new QPushButton(QStringLiteral("Cancel"), central);
  cancel_->setObjectName(QStringLiteral("GraphCancel"));
  auto* buttons = new QHBoxLayout();
  buttons->addWidget(status_);
  buttons->addWidget(progress_, 1);
  buttons->addWidget(cancel_);
  buttons->addStretch();
  buttons->addWidget(ok_);
  layout->addLayout(buttons);
  setCentralWidget(central);
  BuildMenus();
  resize(900, 560);
  ShowProgressRow(false);
  status_->hide();
  poll_ = new QTimer(this);
  poll_->setInterval(50);
  connect(poll_, &QTimer::timeout, this, &GraphWindow::Poll);
  // From here on the view's jobs come to this window; the destructor takes the function back
  // because it captures this.
  view_.SetRunner([this](std::unique_ptr<GraphJob> job) { Run(std::move(job)); });

  // Each selector click runs the view, which computes what the window then shows.
  connect(chooseDate_, qOverload<int>(&QComboBox::activated), this, [this](int i) {
    view_.SelectGame(i);
    ShowView();
  });
  connect(chooseMap_, qOverload<int>(&QComboBox::activated), this, [this](int i) {
    view_.SelectMap(i);
    ShowView();
  });
  connect(chooseRanking_, qOverload<int>(&QComboBox::activated), this, [this](int i) {
    view_.SelectColumn(i);
    ShowView();
  });
  // The number is stored in any case, but a graph is computed only while the view is visible and
  // has its selectors. A graph shown without selectors is left as it is.
  connect(topSeries_, qOverload<int>(&QSpinBox::valueChanged), this, [this](int n) {
    view_.SetTopSeries(n);
    if (!view_.Visible() || !view_.SelectorsVisible()) return;
    ReportingErrors(dialogs_, [this] { view_.ComputeGraph(); });
    ShowView();
  });
  // Only asks the job to stop and does not wait for it, so the window stays responsive. Poll sees
  // the job finish and clears up.
  connect(cancel_, &QPushButton::clicked, this, [this] {
    if (running_) running_->Progress().cancel = true;
    status_->setText(QStringLiteral("Cancelling..."));
  });
  connect(ok_, &QPushButton::clicked, this, &QWidget::hide);
  // Kept as a function so the question can be replaced; a false result ends Print without output.
  askPrinter_ = [this](QPrinter& printer) {
    QPrintDialog dialog(&printer, this);
    return dialog.exec() == QDialog::Accepted;
  };
}

void GraphWindow::BuildMenus() {
  QMenu* exportMenu = menuBar()->addMenu(QStringLiteral("&Export"));
  exportMenu->menuAction()->setObjectName(QStringLiteral("MnExport"));
  QAction* save = exportMenu->addAction(QStringLiteral("&Save (graph.bmp)"));
  save->setObjectName(QStringLiteral("MnSave"));
  connect(save, &QAction::triggered, this, [this] { SaveBitmap(); });
  QAction* print = exportMenu->addAction(QStringLiteral("&Print"));
  print->setObjectName(QStringLiteral("MnPrint"));
  connect(print, &QAction::triggered, this, &GraphWindow::Print);

  QAction* player = menuBar()->addAction(QStringLiteral("&Player"));
  player->setObjectName(QStringLiteral("MnPlayer"));
  connect(player, &QAction::triggered, this, [this] {
    if (openEditor_) openEditor_();
  });

  QMenu* teams = menuBar()->addMenu(QStringLiteral("&Teamscores"));
  teams->menuAction()->setObjectName(QStringLiteral("MnTeamScores"));
  ctfScores_ = teams->addAction(QStringLiteral("&CTF Teams Scores"));
  ctfScores_->setObjectName(QStringLiteral("MnCTFScores"));
  clanScores_ = teams->addAction(QStringLiteral("C&lan Team Scores"));
  clanScores_->setObjectName(QStringLiteral("MnClanTeamScores"));
  for (QAction* a : {ctfScores_, clanScores_}) a->setCheckable(true);
  // A checkable action flips its own tick when clicked. ShowView then sets both ticks from the
  // view, which decides what is on; setChecked does not send triggered, so this does not repeat.
  connect(ctfScores_, &QAction::triggered, this, [this] {
    view_.ClickCTFScores();
    ShowView();
  });
  connect(clanScores_, &QAction::triggered, this, [this] {
    view_.ClickClanTeamScores();
    ShowView();
  });
}

// The worker uses a job owned by this window, and destroying a std::thread that is still joinable
// ends the program, so it is stopped first.
GraphWindow::~GraphWindow() {
  StopComputing();
  view_.SetRunner(nullptr);
}

QAction* GraphWindow::Action(const QString& name) const { return findChild<QAction*>(name); }

// Takes ownership of the job. Jobs with fewer than backgroundFrom_ events run right here, and the
// graph is finished before Run returns; from that number on a worker computes it and Run returns
// early, so callers cannot count on a finished graph.
void GraphWindow::Run(std::unique_ptr<GraphJob> job) {
  // A newer choice replaces the graph still being computed.
  StopComputing();
  status_->hide();
  if (job->EventCount() < backgroundFrom_) {
    job->Run();
    view_.FinishGraph(std::move(job));
    return;
  }
  running_ = std::move(job);
  status_->setText(QStringLiteral("Computing the graph of %1 events...").arg(running_->EventCount()));
  progress_->setValue(0);
  ShowProgressRow(true);
  // The worker gets a plain pointer while running_ keeps ownership, so the job must stay there
  // until the join. It touches no widget, since Qt widgets belong to the main thread.
  // StopComputing has joined the previous worker, as assigning to a joinable std::thread would end
  // the program.
  worker_ = std::thread([job = running_.get(), start = workerStart_] {
    if (start) start();
    job->Run();
  });
  poll_->start();
}

void GraphWindow::Poll() {
  if (!running_) return;
  GraphProgress& progress = running_->Progress();
  const int64_t total = progress.total;
  // The bar counts in thousandths: 250 done of 2000 gives 125. A total of 0 means there is nothing
  // to divide by yet, and the bar stays where it is.
  if (total > 0) progress_->setValue(static_cast<int>(std::min<int64_t>(1000, progress.done * 1000 / total)));
  if (!progress.finished) return;
  // The join comes after finished is seen, so the window does not wait through the computation.
  poll_->stop();
  worker_.join();
  // Read now, because progress refers into the job, which is handed to the view below.
  const bool cancelled = progress.cancel;
  ShowProgressRow(false);
  // Emptying running_ first means that a new Run or a hide caused by FinishGraph finds no job to
  // stop. A cancelled job is handed over too.
  std::unique_ptr<GraphJob> job = std::move(running_);
  ReportingErrors(dialogs_, [&] { view_.FinishGraph(std::move(job)); });
  // ShowProgressRow has just hidden the status label with the rest of the row; it returns alone,
  // and only after a cancel.
  status_->setText(QStringLiteral("The graph was cancelled."));
  status_->setVisible(cancelled);
  ShowView();
}

// Drops the running job without giving it to the view, unlike the Cancel button. It blocks until
// the worker returns, so its delay depends on how soon the job notices the flag. Resetting
// running_ before the join would free the job while the worker still uses it.
void GraphWindow::StopComputing() {
  if (!running_) return;
  running_->Progress().cancel = true;
  poll_->stop();
  worker_.join();
  running_.reset();
  ShowProgressRow(false);
}

void GraphWindow::ShowProgressRow(bool on) {
  for (QWidget* w : std::initializer_list<QWidget*>{status_, progress_, cancel_}) w->setVisible(on);
}

void GraphWindow::OpenEventGraphs() {
  // Shown first, so the chart that Open's column click draws lands on the visible window.
  show();
  raise();
  activateWindow();
  view_.Open();
  ShowView();
}

void GraphWindow::ShowPrepared() {
  StopComputing();  // the prepared graph is in the chart already
  // Called directly as well as from showEvent, because show() sends no event when the window is
  // already visible.
  view_.Show();
  show();
  raise();
  ShowView();
}

void GraphWindow::ShowView() {
  const bool visible = view_.SelectorsVisible();
  for (QWidget* w : std::initializer_list<QWidget*>{chooseDate_, chooseMap_, chooseRanking_, topLabel_, topSeries_})
    w->setVisible(visible);
  FillCombo(chooseDate_, view_.ChooseDate(), view_.DateIndex());
  FillCombo(chooseMap_, view_.ChooseMap(), view_.MapIndex());
  FillCombo(chooseRanking_, view_.ChooseRanking(), view_.RankingIndex());
  ctfScores_->setChecked(view_.CTFScoresTicked());
  clanScores_->setChecked(view_.ClanTeamScoresTicked());
  // The chart renders itself whenever a graph is drawn, shown or hidden.
}

void GraphWindow::showEvent(QShowEvent* e) {
  view_.Show();
  ShowView();
  QMainWindow::showEvent(e);
}

void GraphWindow::keyPressEvent(QKeyEvent* e) {
  // Escape closes it as it closes the dialogs.
  if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
    hide();
    return;
  }
  QMainWindow::keyPressEvent(e);
}

// A graph still being computed is discarded before the view is told, so no later Poll can finish
// it into a hidden window.
void GraphWindow::hideEvent(QHideEvent* e) {
  StopComputing();
  view_.Hide();
  QMainWindow::hideEvent(e);
}

bool GraphWindow::SaveBitmap() {
  // The name is appended as it stands, so dataDir_ must end with a separator: "/data" would give
  // "/datagraph.bmp".
  const std::string path = dataDir_ + "graph.bmp";
  // Saving overwrites the file without asking.
  if (chart_->Picture().save(FromPath(path), "BMP")) return true;
  dialogs_.Message("The graph could not be saved to " + path + ".");
  return false;
}

void GraphWindow::Print() {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageOrientation(QPageLayout::Landscape);
  if (!askPrinter_(printer)) return;
  QPainter painter;
  if (!painter.begin(&printer)) {
    dialogs_.Message("The graph could not be printed.");
    return;
  }
  // Drawn from the scene, so the printout is as sharp as the printer allows.
  const QRect page = painter.viewport();
  // The largest size with the chart's proportions that fits the page: a chart of 800 by 400 on a
  // page of 4000 by 3000 becomes 4000 by 2000, placed at the top left.
  const QSize size = chart_->size().scaled(page.size(), Qt::KeepAspectRatio);
  chart_->render(&painter, QRectF(page.topLeft(), size), chart_->viewport()->rect());
  painter.end();
}

}  // namespace kordex::ui
