// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "app/mainwindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeySequence>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>

#include "app/artwork.h"
#include "app/clearliststeps.h"
#include "app/joblistview.h"
#include "app/outputoptions.h"
#include "app/passwordquestions.h"
#include "app/runendtext.h"
#include "app/startupsteps.h"
#include "app/twips.h"
#include "common/apptitle.h"
#include "common/errorlocations.h"
#include "common/errorpolicy.h"
#include "common/files.h"
#include "common/interaction.h"
#include "common/product.h"
#include "common/programexit.h"
#include "common/settings.h"
#include "engine/batchrun.h"
#include "engine/filefonts.h"
#include "joblist/addall.h"
#include "joblist/adddialog.h"
#include "joblist/adddrop.h"
#include "joblist/joblist.h"
#include "joblist/samples.h"
#include "office/officepool.h"
#include "office/presencecheck.h"

namespace slate {

namespace {
// A bar whose text is shown as given: its usual format would expand "%p" and the like, and
// file names may hold them.
class TextProgressBar : public QProgressBar {
  public:
    using QProgressBar::QProgressBar;
    // Stores the text and asks for a repaint, because no value change happens here to trigger one.
    void setPlainText(const QString& text) {
        text_ = text;
        update();
    }
    // QProgressBar paints whatever text() returns, so this override shows text_ without the format
    // expansion.
    QString text() const override { return text_; }

  private:
    // Empty until setPlainText is called; until then the bar shows no text.
    QString text_;
};

// Used both as the list's tooltip and as its accessible description.
const QString kListTooltip = QStringLiteral(
    "Drag and drop files here. Double-click item to remove it. Move | line to right and out of "
    "window to reveal full names.");
// The list's column header, set in Form_Load's AddListColumn step; it is also the list's
// accessible name.
const QString kListHeader = QStringLiteral("Impress File(s)");
// Shown in a row's details while that row has no recorded reason.
const QString kNotRunYet = QStringLiteral("No run has converted it yet.");
// The designed client area in twips. buildControls turns it into pixels at the window's logical
// dpi, and the result is both the start size and the largest size.
constexpr int kClientWidthTwips = 8040;
constexpr int kClientHeightTwips = 6660;

// 9-point bold Arial for the window and for each child that keeps the inherited font; the buttons
// get the 11.25-point font below.
QFont windowFont() {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(9);
    font.setBold(true);
    return font;
}

QFont buttonFont() {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(11.25);
    font.setBold(true);
    return font;
}

// The caption as shown: "&" marks the access key, "&&" stands for a plain "&".
QString withoutAccessKey(const QString& caption) {
    // Each "&" that has a character after it is dropped and that character is kept. "&Start
    // Converting" gives "Start Converting" and "A&&B" gives "A&B"; a trailing "&" stays.
    QString plain;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char('&') && i + 1 < caption.size())
            ++i;
        plain += caption.at(i);
    }
    return plain;
}

void setBackground(QWidget* widget, const QColor& color) {
    // Only the Window colour of the widget's own palette changes; the other roles keep their
    // values.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    // Buttons fill with their button colour by default; the option buttons sit on the window's.
    widget->setBackgroundRole(QPalette::Window);
    // Without auto-fill the widget would not paint its background, and its parent's colour would
    // show through.
    widget->setAutoFillBackground(true);
}
}  // namespace

// The flags give a title bar, a system menu, a minimise button and a close button, but no maximise
// button.
MainWindow::MainWindow(const WindowServices& services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      services_(services),
      jobList_(new JobList(this)),
      closeAction_([] { program::exitNow(0); }),
      endProgram_([] { program::exitNow(3); }),
      diagnostics_(writeStandardErrorLine) {
    setObjectName(QStringLiteral("Form1"));
    setAccessibleName(product::kName);
    // The setting, the core count and the available memory are read again each time a count is
    // asked for, so a run sees the values at its own start.
    officeCount_ = [](int files) {
        return windowOfficeCount(files, GetSetting(Setting::Offices), availableCores(),
                                 availableMemoryBytes());
    };
    // Without a pool the run converts on the start-up's office alone.
    batchRun_ =
        services.offices
            ? std::make_unique<BatchRun>(*jobList_, *this, *services.offices, services.dialogs,
                                         services.reporter, services.files)
            : std::make_unique<BatchRun>(*jobList_, *this, services.bridge, services.dialogs,
                                         services.reporter, services.files);
    batchRun_->officesFor = [this](int files) {
        QList<int> offices;
        // Office indices run from 0 to the count minus one, never with fewer than one entry: a
        // count of 0 gives [0] and 3 gives [0, 1, 2].
        for (int i = 0; i < std::max(officeCount_(files), 1); ++i)
            offices << i;
        return offices;
    };
    batchRun_->onNotice = [this](const QString& text) { diagnostics_(text); };
    batchRun_->doneText = runEndText;
    askPasswordsThrough(*batchRun_, services.dialogs);
    // The row index passed in goes unused; markRow finds the row through outcome.source.
    batchRun_->onFileFinished = [this](int, const FileOutcome& outcome) { markRow(outcome); };
    // The controls must exist before connectHandlers, which hands them to OutputOptions.
    buildControls();
    connectHandlers();
    // The window first shows in the middle of the screen, inside it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        fitInto(screen->availableGeometry());
    else
        available_ = geometry();
}

// The run goes first: it uses the list and the pool.
MainWindow::~MainWindow() {
    batchRun_.reset();
}

int windowOfficeCount(int files, const QString& asked, int cores, qint64 availableBytes) {
    const int automatic = officesForRun(files, cores, availableBytes).offices;
    bool number = false;
    const int wanted = asked.trimmed().toInt(&number);
    // A positive number in the setting can lower the automatic count but never raise it. With 2
    // automatic, " 4 " gives 2 and "1" gives 1; "", "0" and "many" all give the automatic count.
    return number && wanted >= 1 ? std::min(wanted, automatic) : automatic;
}

void MainWindow::buildControls() {
    const int dpi = logicalDpi(this);
    setFont(windowFont());
    scroll_ = new QScrollBar(Qt::Vertical, this);
    scroll_->setObjectName(QStringLiteral("WindowScroll"));
    scroll_->setAccessibleName(QStringLiteral("Scroll the window"));
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->hide();
    scrollAcross_ = new QScrollBar(Qt::Horizontal, this);
    scrollAcross_->setObjectName(QStringLiteral("WindowScrollAcross"));
    scrollAcross_->setAccessibleName(QStringLiteral("Scroll the window across"));
    scrollAcross_->setFocusPolicy(Qt::NoFocus);
    scrollAcross_->hide();
    // layout_ has to exist before any place() call, because each call registers its widget with
    // it.
    layout_ = WindowLayout(this, scroll_, scrollAcross_);
    const QSize designed(twipsToPixels(kClientWidthTwips, dpi),
                         twipsToPixels(kClientHeightTwips, dpi));
    layout_.setDesignedSize(designed);
    // Never larger than designed; smaller, with the list shorter first, where a screen is.
    setMaximumSize(designed);
    setMinimumSize(layout_.smallestSize());
    resize(designed);
    setBackground(this, Qt::white);
    setMouseTracking(true);
    buildList();
    buildProgressBar();
    buildButtons();
    buildSaveOptions();
    setTabChain();
    for (QScrollBar* bar : {scroll_, scrollAcross_})
        connect(bar, &QScrollBar::valueChanged, this, [this] { layout_.apply(size()); });
    // A keyboard user tabbing to a control scrolled out of view brings it in.
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { layout_.bringIntoView(now); });
}

// Top to bottom and left to right as the controls stand, the radio before the folder it
// enables; the bar and the frames take no focus.
void MainWindow::setTabChain() {
    const QList<QWidget*> order{ListView1, PushButton1, PushButton4, PushButton8, PushButton9,
                                Option1,   Text1,       PushButton3, Option2,     PushButton2};
    // Consecutive pairs are linked, so the ten widgets give nine links, running from ListView1 to
    // PushButton2.
    for (int i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);
}

void MainWindow::place(QWidget* w, int left, int top, int width, int height) {
    // The twips are relative to the widget's parent, so the children of Frame3 and Frame4 are
    // placed inside their frame. Only ListView1 is passed to the layout with the flag set.
    const QRect designed = twipsRect(left, top, width, height, logicalDpi(this));
    w->setGeometry(designed);
    layout_.add(w, designed, w == ListView1);
}

void MainWindow::buildList() {
    ListView1 = new JobListView(jobList_, this);
    // Each mark gets a standard style icon: apply for converted, critical for failed, warning for
    // differs, information for replaced fonts.
    jobList_->setMarkDecoration(JobList::Mark::Converted,
                                style()->standardIcon(QStyle::SP_DialogApplyButton));
    jobList_->setMarkDecoration(JobList::Mark::Failed,
                                style()->standardIcon(QStyle::SP_MessageBoxCritical));
    jobList_->setMarkDecoration(JobList::Mark::Differs,
                                style()->standardIcon(QStyle::SP_MessageBoxWarning));
    jobList_->setMarkDecoration(JobList::Mark::ReplacedFonts,
                                style()->standardIcon(QStyle::SP_MessageBoxInformation));
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setToolTip(kListTooltip);
    ListView1->setAccessibleName(kListHeader);
    ListView1->setAccessibleDescription(kListTooltip);
    ListView1->setDragPointerFile(
        QDir(services_.programFolder).filePath(QStringLiteral("drag.ico")));
    // The list asks the window's isBusy before it removes an entry.
    ListView1->setBusyTest([this] { return isBusy(); });
    // Pointer moves over the list reach the hover rule this way, rather than through eventFilter
    // like the buttons.
    ListView1->setPointerMoveRule([this] { applyHoverRule(ListView1); });
    ListView1->setDetailsHandler([this](int row) { showRowDetails(row); });
    ListView1->setDropHandler([this](const QStringList& paths) {
        // Dropped paths take the same add path as start-up paths, with errors going to the
        // reporter and pending events handled during long adds.
        AddDroppedPaths(paths, *jobList_, services_.reporter, handlePendingEvents, services_.files);
    });
    place(ListView1, 120, 120, 7800, 2535);
}

void MainWindow::buildProgressBar() {
    ProgressBar1 = new TextProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setTextVisible(true);
    ProgressBar1->setAlignment(Qt::AlignCenter);
    ProgressBar1->setAccessibleName(QStringLiteral("Progress"));
    place(ProgressBar1, 120, 6150, 7800, 405);
    // The text is set here as well as the value, so the bar never paints without text.
    setProgressText(runtext::kProgressRest);
    setProgressValue(0);
}

QPushButton* MainWindow::button(const char* name, const QString& caption, int left, int top,
                                int width, int height, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setFont(buttonFont());
    // A screen reader says the words, not the access key's marker.
    b->setAccessibleName(caption == QLatin1String("...") ? QStringLiteral("Choose output folder")
                                                         : withoutAccessKey(caption));
    // Enter presses the focused button as Space does, in this plain window as in a dialog.
    b->setAutoDefault(true);
    // Mouse tracking delivers moves without a held button, and the filter sends them to
    // applyHoverRule, so the hand pointer shows over the buttons.
    b->setMouseTracking(true);
    b->installEventFilter(this);
    place(b, left, top, width, height);
    return b;
}

void MainWindow::buildButtons() {
    PushButton1 =
        button("PushButton1", QStringLiteral("&Add ODP File(s)"), 120, 2750, 3840, 405, this);
    PushButton4 = button("PushButton4", QStringLiteral("Add All ODP Files In &Folder"), 4080, 2750,
                         3840, 405, this);
    PushButton2 =
        button("PushButton2", QStringLiteral("&Start Converting"), 120, 5630, 7800, 405, this);
    PushButton8 = button("PushButton8", QStringLiteral("&Clear List"), 120, 3260, 3840, 405, this);
    PushButton9 = button("PushButton9", QStringLiteral("&Load Sample/Example Files"), 4080, 3260,
                         3840, 405, this);
}

void MainWindow::buildSaveOptions() {
    Frame3 = new QGroupBox(QStringLiteral("Save Option"), this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    place(Frame3, 120, 3690, 7800, 1815);
    Frame4 = new QGroupBox(Frame3);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    Frame4->setAccessibleName(QStringLiteral("Output folder"));
    place(Frame4, 480, 510, 6840, 810);

    Text1 = new QLineEdit(Frame4);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setAccessibleName(QStringLiteral("Output folder"));
    place(Text1, 240, 300, 5670, 345);
    // A child of Frame4, placed at (6000, 300) inside that frame, to the right of Text1.
    PushButton3 = button("PushButton3", QStringLiteral("..."), 6000, 300, 600, 345, Frame4);
    // Its caption has no letter to underline.
    PushButton3->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Period));

    Option1 = new QRadioButton(QStringLiteral("Save results &to this folder:"), Frame3);
    Option1->setObjectName(QStringLiteral("Option1"));
    place(Option1, 240, 300, 3615, 255);
    // Option1 is checked by default, so output starts out going to the chosen folder.
    Option1->setChecked(true);
    Option2 = new QRadioButton(QStringLiteral("Save results in folder of &original file"), Frame3);
    Option2->setObjectName(QStringLiteral("Option2"));
    place(Option2, 240, 1410, 3615, 255);

    // These are made white like the window; ApplySkin may later turn them to the button colour.
    for (QWidget* w : std::initializer_list<QWidget*>{Frame3, Frame4, Option1, Option2})
        setBackground(w, Qt::white);
    // These take the same tracking and filter as the buttons, so moving over them puts the default
    // pointer back.
    for (QWidget* w : std::initializer_list<QWidget*>{Frame3, Frame4, Text1}) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
}

void MainWindow::connectHandlers() {
    // The output group's controller connects its own controls.
    outputOptions_ =
        new OutputOptions(Option1, Option2, Frame4, Text1, PushButton3, services_.dialogs,
                          services_.reporter, services_.files, this);
    connect(PushButton1, &QPushButton::clicked, this, &MainWindow::PushButton1_Click);
    connect(PushButton2, &QPushButton::clicked, this, &MainWindow::PushButton2_Click);
    connect(PushButton4, &QPushButton::clicked, this, &MainWindow::PushButton4_Click);
    connect(PushButton8, &QPushButton::clicked, this, &MainWindow::PushButton8_Click);
    connect(PushButton9, &QPushButton::clicked, this, &MainWindow::PushButton9_Click);
}

void MainWindow::setMousePointer(MousePointer pointer) {
    // pointer_ records what was asked for, while showPointer shows whatever pointer() answers.
    pointer_ = pointer;
    showPointer();
}

void MainWindow::setFolderAddBusy(bool busy) {
    folderAddBusy_ = busy;
    // Ending, the add puts the default pointer back, unless the run is still busy.
    if (!busy && pointer_ != MousePointer::Busy)
        pointer_ = MousePointer::Default;
    showPointer();
}

void MainWindow::showPointer() {
    // The shape comes from pointer(), not from pointer_, so any state that pointer() takes into
    // account decides it.
    switch (pointer()) {
        case MousePointer::Default:
            setCursor(Qt::ArrowCursor);
            break;
        case MousePointer::Custom:
            // Without the hand picture the custom pointer shows as the default one.
            setCursor(hasCustomPointer_ ? customPointer_ : QCursor(Qt::ArrowCursor));
            break;
        case MousePointer::Busy:
            setCursor(Qt::WaitCursor);
            break;
    }
}

void MainWindow::applyHoverRule(QWidget* over) {
    // While the window is busy the hover rule changes nothing, so passing over a button cannot
    // replace the pointer shown during the work.
    if (isBusy())
        return;
    const bool overButton = over == PushButton1 || over == PushButton2 || over == PushButton3 ||
                            over == PushButton4 || over == PushButton8 || over == PushButton9;
    // Over any other widget, such as the radio buttons, the progress bar or the scroll bars, the
    // pointer stays as it was.
    const bool overPlain =
        over == this || over == Frame3 || over == Frame4 || over == Text1 || over == ListView1;
    if (overButton) {
        setMousePointer(MousePointer::Custom);
    } else if (overPlain) {
        setMousePointer(MousePointer::Default);
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove) {
        // A move that a child ignored reaches its container too; only the control really
        // under the pointer has a say.
        auto* widget = qobject_cast<QWidget*>(watched);
        // The position is in the watched widget's own coordinates, which is what childAt expects.
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        if (widget && !widget->childAt(at))
            applyHoverRule(widget);
    }
    // The base filter lets every event through, so the watched widget still handles its own moves.
    return QWidget::eventFilter(watched, event);
}

void MainWindow::mouseMoveEvent(QMouseEvent* event) {
    // The same rule applies to the window itself, but only when no child lies under the pointer.
    if (!childAt(event->position().toPoint()))
        applyHoverRule(this);
    QWidget::mouseMoveEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The event is accepted first; closeAction_ by default ends the program at once with exit code
    // 0.
    event->accept();
    if (closeAction_)
        closeAction_();
}

void MainWindow::setProgressValue(double value) {
    // The value is truncated and then clamped: 42.9 shows 42, 150 shows 100 and -3 shows 0.
    ProgressBar1->setValue(qBound(0, static_cast<int>(value), 100));
}

void MainWindow::setProgressText(const QString& text) {
    // The cast holds because buildProgressBar creates ProgressBar1 as a TextProgressBar. Setting
    // the accessible description lets a screen reader announce the text.
    static_cast<TextProgressBar*>(ProgressBar1)->setPlainText(text);
    ProgressBar1->setAccessibleDescription(text);
}

void MainWindow::SetAppTitle() {
    setAppTitleText(shortenedTitle(product::kName));
}

bool MainWindow::ApplySkin() {
    QFile skin(QDir(services_.programFolder).filePath(QStringLiteral("x/o.cjs")));
    // Without the skin file the function returns false and the window keeps its white backgrounds.
    if (!skin.exists())
        return false;
    // The window, and each radio button, group box, check box and label, takes the application
    // palette's button colour before the style sheet applies.
    const QColor buttonFace = QApplication::palette().color(QPalette::Button);
    setBackground(this, buttonFace);
    for (QWidget* w : findChildren<QWidget*>()) {
        if (qobject_cast<QRadioButton*>(w) || qobject_cast<QGroupBox*>(w) ||
            w->inherits("QCheckBox") || w->inherits("QLabel")) {
            setBackground(w, buttonFace);
        }
    }
    // A skin that exists but cannot be opened throws AppError; by then the backgrounds above have
    // already changed.
    if (!skin.open(QIODevice::ReadOnly)) {
        throw AppError(QStringLiteral("The skin file %1 cannot be read: %2")
                           .arg(skin.fileName(), skin.errorString()));
    }
    // The whole file, read as UTF-8, becomes the window's style sheet and so applies to its
    // children too.
    setStyleSheet(QString::fromUtf8(skin.readAll()));
    return true;
}

void MainWindow::loadCustomPointer() {
    // On false, showPointer draws MousePointer::Custom as the arrow. The device pixel ratio lets
    // crispPixmap enlarge the hand pixel by pixel on a dense screen.
    hasCustomPointer_ = artwork::loadCursorFile(
        QDir(services_.programFolder).filePath(QStringLiteral("HAND-M.CUR")), &customPointer_,
        devicePixelRatioF());
}

void MainWindow::PushButton1_Click() {
    AddFilesByDialog(services_.dialogs, services_.reporter, *jobList_);
}

void MainWindow::PushButton2_Click() {
    // A click while a run goes on is ignored, and so leaves that run's marks and setting alone.
    if (!batchRun_->isConverting()) {
        // Clearing the marks and reading Verify happen only when no run is in progress.
        jobList_->clearMarks();
        bool verify = false;
        // If the setting cannot be read, the error goes to diagnostics and verify stays false, so
        // the run goes ahead unverified.
        try {
            verify = GetBooleanSetting(Setting::Verify);
        } catch (const AppError& error) {
            diagnostics_(error.description());
        }
        batchRun_->verify.enabled = verify;
    }
    batchRun_->start();
}

void MainWindow::markRow(const FileOutcome& outcome) {
    // Only the replacements that layoutChanging keeps count; when it keeps none, fontsNote is
    // empty and no font line appears.
    const QList<FontReplacement> fonts = layoutChanging(outcome.replacedFonts);
    const QString fontsNote =
        fonts.isEmpty() ? QString()
                        : QStringLiteral("\nFonts replaced: ") + describeReplacements(fonts);
    // Failed and Differs are chosen before Converted; the font note is added to Differs and to
    // converted files with replacements, but never to failures.
    switch (outcome.end()) {
        case FileOutcome::End::Failed:
            jobList_->setMark(outcome.source, JobList::Mark::Failed,
                              QStringLiteral("Failed: ") + outcome.cause);
            break;
        case FileOutcome::End::Differs:
            jobList_->setMark(outcome.source, JobList::Mark::Differs,
                              QStringLiteral("Converted, but the result differs: ") +
                                  outcome.verdict.summary() + fontsNote);
            break;
        case FileOutcome::End::Converted:
            // Layout-changing replacements give ReplacedFonts instead of Converted, even when the
            // verdict is Same.
            if (!fonts.isEmpty()) {
                jobList_->setMark(outcome.source, JobList::Mark::ReplacedFonts,
                                  QStringLiteral("Converted, with replaced fonts.") + fontsNote);
                break;
            }
            jobList_->setMark(outcome.source, JobList::Mark::Converted,
                              outcome.verdict.kind == Verdict::Kind::Same
                                  ? QStringLiteral("Converted; the result matches the original.")
                                  : QStringLiteral("Converted."));
            break;
    }
}

void MainWindow::showRowDetails(int row) {
    // A row that no run has marked has an empty reason, so the details show kNotRunYet.
    const QString why = jobList_->why(row);
    // The "\r\n\r\n" leaves a blank line between the path and the reason.
    services_.dialogs.message(jobList_->text(row) + QStringLiteral("\r\n\r\n") +
                              (why.isEmpty() ? kNotRunYet : why));
}

void MainWindow::processPendingEvents() {
    handlePendingEvents();
}

OutputChoice MainWindow::outputChoice() const {
    return outputOptions_->choice();
}

void MainWindow::PushButton4_Click() {
    // The add reports its busy state through setFolderAddBusy, which shows and then clears the
    // busy pointer around it.
    AddAllFilesInFolder({services_.dialogs, services_.reporter, *jobList_,
                         [this](bool busy) { setFolderAddBusy(busy); }, handlePendingEvents,
                         services_.files});
}

void MainWindow::PushButton9_Click() {
    LoadSamplesClick(*jobList_, services_.programFolder, services_.dialogs, services_.shell,
                     services_.reporter, services_.files, handlePendingEvents);
}

void MainWindow::PushButton8_Click() {
    GuardedProcedure g(services_.reporter, location::kClearList);
    g.step(ClearListStep::ClearList, [&] {
        // While the window is busy the list is left as it is.
        if (isBusy())
            return;
        jobList_->clear();
    });
}

void MainWindow::Form_Load() {
    GuardedProcedure g(services_.reporter, location::kFormLoad);
    g.step(StartupStep::ApplySkin, [&] { ApplySkin(); });
    // The hand pointer is loaded only when HAND-M.CUR exists in the program folder; otherwise the
    // custom pointer stays the arrow.
    if (g.test(StartupStep::TestHandPointer, [&] {
            return PathExists(QDir(services_.programFolder).filePath(QStringLiteral("HAND-M.CUR")),
                              services_.files);
        })) {
        g.step(StartupStep::LoadHandPointer, [&] { loadCustomPointer(); });
    }
    g.step(StartupStep::MaybeOpenHomePage, [&] {
        // Now and then the product's home page is offered, without waiting for it.
        const int draw = static_cast<int>(services_.random.fraction() * 100) + 1;
        if (draw == 7)
            services_.shell.openUrl(product::kHomePage);
    });
    // The sample files are recorded once; an empty record is tried again at the next start.
    for (const StartupStep step : {StartupStep::RecordSamples, StartupStep::RecordSamplesAgain}) {
        // The test runs before each of the two steps, so if RecordSamples leaves Snapshot empty,
        // RecordSamplesAgain tries at once.
        if (g.test(step, [&] { return GetSetting(Setting::Snapshot).isEmpty(); })) {
            g.step(step, [&] {
                RecordSampleFiles(services_.programFolder, services_.files, handlePendingEvents);
            });
        }
    }
    g.step(StartupStep::SetCaption, [&] {
        setWindowTitle(product::kName);
        setWindowIcon(artwork::programIcon());
        SetAppTitle();
    });
    g.step(StartupStep::AddListColumn, [&] { jobList_->setHeaderText(kListHeader); });
    g.step(StartupStep::SetColumnWidth,
           [&] { ListView1->setColumnWidth(0, twipsToPixels(7000, logicalDpi(this))); });
    outputOptions_->restore(g);
    // This is the last step; endProgram_, if called, ends the program with exit code 3.
    g.step(StartupStep::RequireOffice, [&] {
        RequireOpenOffice(services_.bridge, services_.dialogs, services_.shell, endProgram_,
                          diagnostics_);
    });
}

}  // namespace slate
