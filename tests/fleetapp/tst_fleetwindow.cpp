#include "../cli/CliRun.h"
#include "AircraftPage.h"
#include "FleetRegister.h"
#include "FleetWindow.h"
#include "ModelText.h"
#include "RecentRegisters.h"
#include "ReportDialog.h"

#include <QAbstractButton>
#include <QAction>
#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>

#include <optional>

namespace {
// A report's text without its footer, which names the program and the minute it was made, and
// without the spaces between words, which pdftotext lays out by what is near them (the footer).
QString withoutFooter(const QString &text)
{
    static const QRegularExpression footer(QStringLiteral("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d"));
    QStringList lines = text.split(QLatin1Char('\n'));
    lines.removeIf([](const QString &line) { return line.contains(footer); });
    for (QString &line : lines)
        line = line.simplified();
    return lines.join(QLatin1Char('\n'));
}
} // namespace

// The fleet window against registers of both engines: what it opens and how it says a refusal,
// the recent registers, the aircraft's page by the keyboard, the export and the report.
class TestFleetWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void refusedRegister_data();
    void refusedRegister();
    void refusedBeforeShown();
    void chosenRegister_data();
    void chosenRegister();
    void showsTheFleet_data();
    void showsTheFleet();
    void recentRegisters_data();
    void recentRegisters();
    void sizeRemembered();
    void aircraftPage_data();
    void aircraftPage();
    void filterThenEnter_data();
    void filterThenEnter();
    void statusFollowsFilter_data();
    void statusFollowsFilter();
    void exportAndReport_data();
    void exportAndReport();
    void controlsNamed_data();
    void controlsNamed();
    void exportToAFullDisk();

private:
    void engines();
    // Opens `location` and waits; the texts of the boxes shown meanwhile, each closed.
    QStringList open(const std::function<void()> &action);

    FleetRegisters m_registers;
    QString m_sqlite;
    std::unique_ptr<QSettings> m_settings;
    std::unique_ptr<FleetWindow> m_window;
};

void TestFleetWindow::initTestCase()
{
    QString reason;
    QVERIFY2(m_registers.start(reason), qPrintable(reason));
    m_sqlite = m_registers.fleet(QStringLiteral("sqlite"));
    QVERIFY(!m_sqlite.isEmpty());
    // libpq asks for no password of its own.
    qunsetenv("PGPASSWORD");
    qputenv("PGPASSFILE", m_registers.dir(QStringLiteral("no-pgpass")).toLocal8Bit());
}

void TestFleetWindow::init()
{
    static int settingsFiles = 0;
    m_settings = std::make_unique<QSettings>(
        m_registers.dir(QStringLiteral("settings%1.conf").arg(++settingsFiles)),
        QSettings::IniFormat);
    m_window = std::make_unique<FleetWindow>(*m_settings);
    m_window->show();
}

void TestFleetWindow::cleanup()
{
    m_window.reset();
    m_settings.reset();
}

void TestFleetWindow::engines()
{
    QTest::addColumn<QString>("engine");
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
    QTest::newRow("postgresql") << QStringLiteral("postgresql");
}

QStringList TestFleetWindow::open(const std::function<void()> &action)
{
    QStringList boxes;
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&boxes] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        boxes << box->objectName() + QLatin1Char(':') + box->text();
        box->accept();
    });
    closer.start();
    action();
    m_window->waitUntilIdle();
    return boxes;
}

void TestFleetWindow::refusedRegister_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("fault");
    QTest::newRow("sqlite: no such file") << "sqlite"
                                          << "missing";
    QTest::newRow("sqlite: not a register") << "sqlite"
                                            << "text";
    QTest::newRow("sqlite: an empty database") << "sqlite"
                                               << "empty";
    QTest::newRow("postgresql: no such database") << "postgresql"
                                                  << "missing";
    QTest::newRow("postgresql: password refused") << "postgresql"
                                                  << "password";
    QTest::newRow("a URL with a password") << "postgresql"
                                           << "in the URL";
}

// The box says what the register said, and the window stays as it was.
void TestFleetWindow::refusedRegister()
{
    QFETCH(QString, engine);
    QFETCH(QString, fault);
    QString location;
    if (engine == QLatin1String("sqlite")) {
        location = m_registers.fresh(engine);
        if (fault == QLatin1String("text"))
            WriteFile(location, "not a database\n");
        else if (fault == QLatin1String("empty"))
            WriteFile(location, {});
    } else {
        location = m_registers.fresh(engine);
        const QString database
            = location.section(QLatin1Char('/'), 3).section(QLatin1Char('?'), 0, 0);
        if (fault == QLatin1String("missing"))
            location.replace(database, QStringLiteral("nosuchregister"));
        else if (fault == QLatin1String("password"))
            location.replace(QStringLiteral("postgres@"), PostgresServer::PasswordRole + u'@');
        else
            location.replace(QStringLiteral("postgres@"), QStringLiteral("postgres:secret@"));
    }
    const LocationResult parsed = ParseRegisterLocation(location);
    const QString said = parsed.ok()
        ? Register::open(parsed.location, Register::Access::Read).message()
        : parsed.message();
    QVERIFY(!said.isEmpty());
    const QStringList boxes = open([&] { m_window->openLocation(location); });
    QCOMPARE(boxes, QStringList {QStringLiteral("refusalBox:") + said});
    QCOMPARE(m_window->windowTitle(), QStringLiteral("ZEMRA Fleet"));
    QVERIFY(!m_window->location());
    QCOMPARE(Control<QTableView>(m_window.get(), "fleetTable")->model()->rowCount(), 0);
    QVERIFY(RecentRegisters(*m_settings).isEmpty());
}

// At start-up the register is chosen before the window is shown: a refusal waits for the window.
void TestFleetWindow::refusedBeforeShown()
{
    FleetWindow window(*m_settings);
    QStringList boxes;
    bool windowThere = false;
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            boxes << box->objectName() + QLatin1Char(':') + box->text();
            windowThere = window.isVisible();
            box->accept();
        }
    });
    closer.start();
    const QString withPassword = QStringLiteral("postgresql://postgres:secret@localhost/fleet");
    window.openChosen(withPassword);
    window.show();
    QTRY_COMPARE(boxes.size(), 1);
    QCOMPARE(boxes.front(),
        QStringLiteral("refusalBox:") + ParseRegisterLocation(withPassword).message());
    QVERIFY(windowThere);
}

void TestFleetWindow::chosenRegister_data()
{
    QTest::addColumn<std::optional<QString>>("environment"); // ZEMRA_REGISTER; none: unset
    QTest::addColumn<std::optional<QString>>("given"); // --register
    QTest::addColumn<bool>("shown");
    const QString other = QStringLiteral("/nonexistent/other.sqlite");
    QTest::newRow("ZEMRA_REGISTER")
        << std::optional<QString>(QStringLiteral("FLEET")) << std::optional<QString>() << true;
    QTest::newRow("--register before ZEMRA_REGISTER")
        << std::optional<QString>(other) << std::optional<QString>(QStringLiteral("FLEET")) << true;
    QTest::newRow("an empty ZEMRA_REGISTER")
        << std::optional<QString>(QString()) << std::optional<QString>() << false;
    QTest::newRow("an empty --register") << std::optional<QString>(QStringLiteral("FLEET"))
                                         << std::optional<QString>(QString()) << false;
}

// The register as zemra-cli chooses it; a choice refused is said in a box.
void TestFleetWindow::chosenRegister()
{
    QFETCH(std::optional<QString>, environment);
    QFETCH(std::optional<QString>, given);
    QFETCH(bool, shown);
    const auto fleet = [this](std::optional<QString> text) {
        if (text && *text == QLatin1String("FLEET"))
            text = m_sqlite;
        return text;
    };
    environment = fleet(environment);
    given = fleet(given);
    const QByteArray before = qgetenv("ZEMRA_REGISTER");
    if (environment)
        qputenv("ZEMRA_REGISTER", environment->toLocal8Bit());
    const LocationResult chosen = ChooseRegisterLocation(given);
    const QStringList boxes = open([&] { m_window->openChosen(given); });
    qputenv("ZEMRA_REGISTER", before);
    if (shown) {
        QCOMPARE(boxes, QStringList());
        QCOMPARE(m_window->windowTitle(), QStringLiteral("ZEMRA Fleet — ") + m_sqlite);
    } else {
        QVERIFY(!chosen.ok());
        QCOMPARE(boxes, QStringList {QStringLiteral("refusalBox:") + chosen.message()});
        QVERIFY(!m_window->location());
    }
}

void TestFleetWindow::showsTheFleet_data()
{
    engines();
}

// Shown when read, titled with the register, remembered; another register refused leaves it.
void TestFleetWindow::showsTheFleet()
{
    QFETCH(QString, engine);
    const QString location = m_registers.fleet(engine);
    QVERIFY(!location.isEmpty());
    QSignalSpy shown(m_window.get(), &FleetWindow::fleetShown);
    auto *table = Control<QTableView>(m_window.get(), "fleetTable");
    // Read on the worker: the call returns at once, and the table follows when it is done.
    const QStringList boxes = open([&] {
        m_window->openLocation(location);
        QVERIFY(m_window->busy());
        QCOMPARE(table->model()->rowCount(), 0);
    });
    QCOMPARE(boxes, QStringList());
    QCOMPARE(shown.size(), 1);
    QCOMPARE(m_window->windowTitle(), QStringLiteral("ZEMRA Fleet — ") + location);
    QCOMPARE(table->model()->rowCount(), 4);
    QCOMPARE(Control<QLabel>(m_window.get(), "statusLabel")->text(),
        QStringLiteral("4 aircraft, ranked by life used."));
    QCOMPARE(RecentRegisters(*m_settings), QStringList {location});
    // The same register by its location typed in, as a PostgreSQL one must be.
    QString typedIn;
    QTimer typist;
    typist.setInterval(20);
    QObject::connect(&typist, &QTimer::timeout, [&] {
        if (auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget())) {
            dialog->setTextValue(location);
            typedIn = dialog->objectName();
            dialog->accept();
        }
    });
    typist.start();
    QCOMPARE(open([&] { Control<QAction>(m_window.get(), "openLocationAction")->trigger(); }),
        QStringList());
    typist.stop();
    QCOMPARE(typedIn, QStringLiteral("locationDialog"));
    QCOMPARE(shown.size(), 2);
    // As zemra-cli fleet prints it, before any sort is asked for.
    const CliRun printed
        = RunCli({QStringLiteral("fleet"), QStringLiteral("--register"), location});
    QVERIFY(printed.out.startsWith("Fleet ranked by life used:\n" + ModelText(*table->model())));
    QVERIFY(Control<QAction>(m_window.get(), "exportAction")->isEnabled());

    const QString missing = m_registers.fresh(QStringLiteral("sqlite"));
    QCOMPARE(open([&] { m_window->openLocation(missing); }).size(), 1);
    QCOMPARE(m_window->windowTitle(), QStringLiteral("ZEMRA Fleet — ") + location);
    QCOMPARE(table->model()->rowCount(), 4);
}

void TestFleetWindow::recentRegisters_data()
{
    QTest::addColumn<QStringList>("opened"); // in order
    QTest::addColumn<QStringList>("recent");
    QTest::newRow("newest first") << QStringList {"a", "b", "c"} << QStringList {"c", "b", "a"};
    QTest::newRow("once each") << QStringList {"a", "b", "a"} << QStringList {"a", "b"};
    QStringList ten, eight;
    for (int i = 0; i < 10; ++i)
        ten << QString::number(i);
    for (int i = 9; i >= 2; --i)
        eight << QString::number(i);
    QTest::newRow("at most eight") << ten << eight;
}

void TestFleetWindow::recentRegisters()
{
    QFETCH(QStringList, opened);
    QFETCH(QStringList, recent);
    for (const QString &location : opened)
        RememberRegister(*m_settings, location);
    QCOMPARE(RecentRegisters(*m_settings), recent);
    // The menu lists them, and its first entry opens the newest.
    RememberRegister(*m_settings, m_sqlite);
    FleetWindow window(*m_settings);
    auto *first = Control<QAction>(&window, "recentAction1");
    QVERIFY(first->text().endsWith(m_sqlite));
    QSignalSpy shown(&window, &FleetWindow::fleetShown);
    first->trigger();
    window.waitUntilIdle();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(window.location()->text, m_sqlite);
}

// The window comes back at the size the user left it; the first time at its own.
void TestFleetWindow::sizeRemembered()
{
    const QSize first = m_window->size();
    const QSize screen = m_window->screen()->availableGeometry().size();
    QVERIFY(first.width() <= screen.width() && first.height() <= screen.height());
    QVERIFY(first.width() >= 600 && first.height() >= 400);
    m_window->resize(first - QSize(200, 100));
    QVERIFY(m_window->close());
    m_window.reset();
    FleetWindow again(*m_settings);
    QCOMPARE(again.size(), first - QSize(200, 100));
}

void TestFleetWindow::aircraftPage_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("registration");
    QTest::addColumn<bool>("trend");
    QTest::addColumn<int>("overLimit"); // read-outs beyond a limit
    for (const char *engine : {"sqlite", "postgresql"}) {
        const QString name = QString::fromLatin1(engine);
        QTest::addRow("%s: with a trend", engine) << name << "D-EAAA" << true << 0;
        QTest::addRow("%s: without structural data", engine) << name << "SP-CCC" << false << 0;
        // Its counts at 3.2 g and 3.4 g go beyond its 3.0 g in both periods.
        QTest::addRow("%s: over a limit", engine) << name << "OK-DDD" << true << 2;
    }
}

// Enter on the aircraft's row opens its page, its history as `zemra-cli register history` prints
// it; Escape closes it.
void TestFleetWindow::aircraftPage()
{
    QFETCH(QString, engine);
    QFETCH(QString, registration);
    QFETCH(bool, trend);
    QFETCH(int, overLimit);
    const QString location
        = engine == QLatin1String("sqlite") ? m_sqlite : m_registers.fleet(engine);
    QVERIFY(!location.isEmpty());
    QCOMPARE(open([&] { m_window->openLocation(location); }), QStringList());
    auto *table = Control<QTableView>(m_window.get(), "fleetTable");
    const QModelIndexList rows = table->model()->match(
        table->model()->index(0, 1), Qt::DisplayRole, registration, 1, Qt::MatchExactly);
    QCOMPARE(rows.size(), 1);
    table->setFocus();
    table->setCurrentIndex(rows.front());
    QSignalSpy shown(m_window.get(), &FleetWindow::aircraftShown);
    QTest::keyClick(table, Qt::Key_Return);
    m_window->waitUntilIdle();
    QCOMPARE(shown.size(), 1);
    auto *page = qobject_cast<QDialog *>(shown.front().front().value<QWidget *>());
    QVERIFY(page);
    QCOMPARE(page->windowTitle(), QStringLiteral("ZEMRA Fleet — ") + registration);
    const CliRun history = RunCli({QStringLiteral("register"), QStringLiteral("history"),
        QStringLiteral("--aircraft"), registration, QStringLiteral("--register"), location});
    QCOMPARE(history.exitCode, 0);
    const QByteArray shownHistory = ModelText(*Control<QTableView>(page, "historyTable")->model());
    QVERIFY2(history.out.contains(shownHistory), history.out.constData());
    QCOMPARE(page->findChild<QWidget *>(QStringLiteral("trendChart")) != nullptr, trend);
    // Why there is no chart, said where it would be.
    const auto *note = Control<QLabel>(page, "trendNote");
    if (!trend)
        QVERIFY(!note->isHidden() && note->text().contains(QStringLiteral("has no S-N data")));
    QCOMPARE(Control<QTableView>(page, "overLimitTable")->model()->rowCount(), overLimit);
    if (trend) {
        // Drawn: more than the white it is filled with.
        const QImage image = page->findChild<QWidget *>(QStringLiteral("trendChart"))
                                 ->grab()
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        QCOMPARE(image.pixelColor(2, 2), QColor(Qt::white));
        bool drawn = false;
        for (int y = 0; y < image.height() && !drawn; y += 3) {
            for (int x = 0; x < image.width() && !drawn; x += 3)
                drawn = image.pixelColor(x, y) != QColor(Qt::white);
        }
        QVERIFY(drawn);
    }
    // Report asks the period of the aircraft's report; Cancel there writes nothing.
    QString asked;
    QTimer canceller;
    canceller.setInterval(20);
    QObject::connect(&canceller, &QTimer::timeout, [&asked] {
        if (auto *dialog = qobject_cast<ReportDialog *>(QApplication::activeModalWidget())) {
            asked = dialog->windowTitle();
            if (dialog->findChild<QWidget *>(QStringLiteral("untilEdit")))
                asked += QStringLiteral(", until");
            QTest::keyClick(dialog, Qt::Key_Escape);
        }
    });
    canceller.start();
    QTest::mouseClick(Control<QPushButton>(page, "reportButton"), Qt::LeftButton);
    canceller.stop();
    QCOMPARE(asked, QStringLiteral("Report of %1, until").arg(registration));
    QPointer<QDialog> alive(page);
    QTest::keyClick(page, Qt::Key_Escape);
    QTRY_VERIFY(!alive);
}

void TestFleetWindow::filterThenEnter_data()
{
    QTest::addColumn<QStringList>("typed"); // in turn
    QTest::addColumn<QString>("opened"); // empty: the lead of the fleet
    QTest::newRow("every row hidden, then none") << QStringList {"NO-SUCH", ""} << "";
    QTest::newRow("every row hidden, then one shown")
        << QStringList {"NO-SUCH", "SP-CCC"} << "SP-CCC";
}

// A filter that hid every row, and so the current one, leaves the first row shown after it
// current, so that Enter in the filter and Enter on the rows open a page, as before any filter.
void TestFleetWindow::filterThenEnter()
{
    QFETCH(QStringList, typed);
    QFETCH(QString, opened);
    QCOMPARE(open([&] { m_window->openLocation(m_sqlite); }), QStringList());
    auto *table = Control<QTableView>(m_window.get(), "fleetTable");
    const QString lead = table->model()->index(0, 1).data().toString();
    QVERIFY(!lead.isEmpty() && lead != QLatin1String("SP-CCC"));
    auto *filter = Control<QLineEdit>(m_window.get(), "filterEdit");
    for (const QString &text : typed)
        filter->setText(text);
    QSignalSpy shown(m_window.get(), &FleetWindow::aircraftShown);
    filter->setFocus();
    QTest::keyClick(filter, Qt::Key_Return);
    QVERIFY(table->hasFocus());
    QTest::keyClick(table, Qt::Key_Return);
    m_window->waitUntilIdle();
    QCOMPARE(shown.size(), 1);
    auto *page = qobject_cast<QDialog *>(shown.front().front().value<QWidget *>());
    QVERIFY(page);
    QCOMPARE(
        page->windowTitle(), QStringLiteral("ZEMRA Fleet — ") + (opened.isEmpty() ? lead : opened));
    page->close();
}

void TestFleetWindow::statusFollowsFilter_data()
{
    QTest::addColumn<QString>("before"); // typed before the register is read
    QTest::addColumn<QString>("after"); // typed once its fleet is shown
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("status");
    const QString all = QStringLiteral("4 aircraft, ranked by life used.");
    const QString two = QStringLiteral("2 of 4 aircraft shown, ranked by life used.");
    QTest::newRow("no filter") << ""
                               << "" << 4 << all;
    QTest::newRow("by type, either case") << ""
                                          << "alder" << 2 << two;
    QTest::newRow("by registration")
        << ""
        << "SP-C" << 1 << "1 of 4 aircraft shown, ranked by life used.";
    QTest::newRow("none left") << ""
                               << "NO-SUCH" << 0 << "None of the 4 aircraft matches the filter.";
    QTest::newRow("filter cleared") << "Birch"
                                    << "" << 4 << all;
    QTest::newRow("filter kept over the read") << "Birch"
                                               << "Birch" << 2 << two;
}

// The status line counts the aircraft the filter leaves, not only those the register holds.
void TestFleetWindow::statusFollowsFilter()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(int, shown);
    QFETCH(QString, status);
    auto *filter = Control<QLineEdit>(m_window.get(), "filterEdit");
    filter->setText(before);
    QCOMPARE(open([&] { m_window->openLocation(m_sqlite); }), QStringList());
    filter->setText(after);
    QCOMPARE(Control<QTableView>(m_window.get(), "fleetTable")->model()->rowCount(), shown);
    QCOMPARE(Control<QLabel>(m_window.get(), "statusLabel")->text(), status);
}

void TestFleetWindow::exportAndReport_data()
{
    engines();
}

// The export as the register writes it, the report as zemra-cli writes it; neither over the
// register itself.
void TestFleetWindow::exportAndReport()
{
    QFETCH(QString, engine);
    const QString location = m_registers.fleet(engine);
    QVERIFY(!location.isEmpty());
    QCOMPARE(open([&] { m_window->openLocation(location); }), QStringList());
    const QString json = m_registers.dir(engine + QStringLiteral(".json"));
    QCOMPARE(open([&] { m_window->exportTo(json); }), QStringList());
    QBuffer expected;
    expected.open(QIODevice::WriteOnly);
    QVERIFY(Register::open(ParseRegisterLocation(location).location, Register::Access::Read)
                .reg->exportJson(expected)
                .ok());
    QCOMPARE(ReadAll(json), expected.data());

    const QString pdf = m_registers.dir(engine + QStringLiteral(".pdf"));
    const QString cliPdf = m_registers.dir(engine + QStringLiteral("-cli.pdf"));
    QCOMPARE(open([&] { m_window->reportTo(pdf, QDate(2024, 2, 1)); }), QStringList());
    const CliRun run = RunCli(
        {"report", "--fleet", "--since", "2024-02-01", "--register", location, "-o", cliPdf});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(ReadAll(pdf).startsWith("%PDF"));
    QCOMPARE(withoutFooter(PdfText(pdf)), withoutFooter(PdfText(cliPdf)));
    QVERIFY(PdfText(pdf).contains(QStringLiteral("D-EBBB")));

    const QString aircraftPdf = m_registers.dir(engine + QStringLiteral("-aircraft.pdf"));
    const QString cliAircraftPdf = m_registers.dir(engine + QStringLiteral("-aircraft-cli.pdf"));
    ReportWindow period;
    period.since = QDate(2024, 2, 1);
    period.until = QDate(2024, 2, 28);
    QCOMPARE(
        open([&] { m_window->reportAircraftTo(aircraftPdf, QStringLiteral("D-EAAA"), period); }),
        QStringList());
    QCOMPARE(RunCli({"report", "--aircraft", "D-EAAA", "--since", "2024-02-01", "--until",
                        "2024-02-28", "--register", location, "-o", cliAircraftPdf})
                 .exitCode,
        0);
    QCOMPARE(withoutFooter(PdfText(aircraftPdf)), withoutFooter(PdfText(cliAircraftPdf)));
    QVERIFY(PdfText(aircraftPdf).contains(QStringLiteral("from 2024-02-01 to 2024-02-28")));
    // A refusal of the report code is a box with its message.
    const QStringList refused = open(
        [&] { m_window->reportAircraftTo(aircraftPdf, QStringLiteral("G-NONE"), ReportWindow()); });
    QCOMPARE(refused.size(), 1);
    QVERIFY2(refused.front().contains(QStringLiteral("G-NONE")), qPrintable(refused.front()));

    if (engine == QLatin1String("sqlite")) {
        const QByteArray before = ReadAll(location);
        const QStringList boxes = open([&] { m_window->exportTo(location); });
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes.front().contains(QStringLiteral("it is the register")),
            qPrintable(boxes.front()));
        QCOMPARE(ReadAll(location), before);
    }
}

void TestFleetWindow::controlsNamed_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("main window") << QStringLiteral("main");
    QTest::newRow("aircraft page") << QStringLiteral("page");
    QTest::newRow("report dialog") << QStringLiteral("report");
}

// Every control of ours has an object name, by which tests reach it, and an accessible name; the
// mnemonics of a menu differ from one another.
void TestFleetWindow::controlsNamed()
{
    QFETCH(QString, window);
    std::unique_ptr<QWidget> made;
    QWidget *shown = m_window.get();
    if (window == QLatin1String("page")) {
        made = std::make_unique<AircraftPage>(
            LoadAircraft(ParseRegisterLocation(m_sqlite).location, QStringLiteral("D-EAAA")));
        shown = made.get();
    } else if (window == QLatin1String("report")) {
        made = std::make_unique<ReportDialog>(ReportDialog::Kind::Aircraft, QStringLiteral("R"));
        shown = made.get();
    }
    int controls = 0;
    for (QWidget *widget : shown->findChildren<QWidget *>()) {
        const bool control = qobject_cast<QAbstractButton *>(widget)
            || qobject_cast<QLineEdit *>(widget) || qobject_cast<QAbstractItemView *>(widget)
            || qobject_cast<QLabel *>(widget) || qobject_cast<QMenu *>(widget)
            || qobject_cast<QTabWidget *>(widget) || qobject_cast<QToolBar *>(widget);
        // Qt's own parts of a control: a view's headers and corner, a tool bar's buttons (named
        // by their actions), the line edit of a date edit, a tab widget's bar.
        QWidget *parent = widget->parentWidget();
        const bool part = widget->objectName().startsWith(QLatin1String("qt_"))
            || qobject_cast<QHeaderView *>(widget) || qobject_cast<QAbstractItemView *>(parent)
            || qobject_cast<QToolBar *>(parent) || qobject_cast<QLineEdit *>(parent)
            || qobject_cast<QAbstractSpinBox *>(parent);
        if (!control || part)
            continue;
        ++controls;
        QVERIFY2(!widget->objectName().isEmpty(), widget->metaObject()->className());
        QVERIFY2(!widget->accessibleName().isEmpty(), qPrintable(widget->objectName()));
    }
    QVERIFY(controls >= 3);
    for (QMenu *menu : shown->findChildren<QMenu *>()) {
        QSet<QChar> mnemonics;
        for (const QAction *action : menu->actions()) {
            const qsizetype at = action->text().indexOf(QLatin1Char('&'));
            if (at < 0 || action->isSeparator())
                continue;
            const QChar key = action->text().at(at + 1).toLower();
            QVERIFY2(!mnemonics.contains(key), qPrintable(action->text()));
            mnemonics << key;
        }
    }
}

// A write refused by the system is said with its reason, and leaves no file, whole or part.
void TestFleetWindow::exportToAFullDisk()
{
    SmallDisk disk(256 * 1024);
    if (!disk.ready())
        QSKIP(qPrintable(disk.reason()));
    QCOMPARE(open([&] { m_window->openLocation(m_sqlite); }), QStringList());
    disk.fill();
    const QString json = disk.filePath(QStringLiteral("register.json"));
    const QStringList boxes = open([&] { m_window->exportTo(json); });
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.front().contains(QStringLiteral("No space left on device")),
        qPrintable(boxes.front()));
    QVERIFY(!QFile::exists(json));
    QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden),
        QStringList {QStringLiteral("filler")});
}

QTEST_MAIN(TestFleetWindow)
#include "tst_fleetwindow.moc"
