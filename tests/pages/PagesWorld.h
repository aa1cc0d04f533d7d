#pragma once
// One temporary world per test for driving the wizard as a user would: a host installation
// (Admin/Database marker, HolyBibles, utils), a settings file beside a made-up executable, the
// template database in the folder the window starts in, a fake registry naming the
// installation, and a fake user answering every dialog (tests/support).

#include "app/BookNamesPage.h"
#include "app/ConfirmPage.h"
#include "app/FolderPage.h"
#include "app/MainWindow.h"
#include "app/ModalUi.h"
#include "app/RunPage.h"
#include "conversion/SourceFormat.h"
#include "host/DataFolderDiscovery.h"
#include "tests/OutsideReaders.h"
#include "tests/support/FakeModalUi.h"
#include "tests/support/FakeRegistry.h"
#include "tests/support/HostInstallation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

class PagesWorld {
public:
    PagesWorld() {
        QDir root(temp.path());
        for (const char* folder : {"bin", "start", "fixed", "sources"})
            root.mkpath(QString::fromLatin1(folder));
        registry.mode = FakeRegistry::Mode::Value;
        registry.value = QDir::toNativeSeparators(
            korvtest::makeHostInstallation(temp.path(), QStringLiteral("host")));
        korvtest::copyBuiltTemplate(temp.filePath(QStringLiteral("start/structure.mdb")));
    }

    QTemporaryDir temp;
    FakeModalUi user;
    FakeRegistry registry;
    std::unique_ptr<MainWindow> window;

    QString path(const QString& relative) const {
        return QDir::toNativeSeparators(temp.filePath(relative));
    }
    QString dataFolder() const { return registry.value; }
    QString holyBibles(const QString& name = {}) const {
        return path(QStringLiteral("host/HolyBibles/") + name);
    }
    QString utils() const { return path(QStringLiteral("host/utils")); }
    QString executablePath() const { return path(QStringLiteral("bin/bible-convertor")); }

    static void touch(const QString& file, const QByteArray& contents = {}) {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write %s", qPrintable(file));
        out.write(contents);
    }
    static QByteArray contents(const QString& file) {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    // A source folder "sources/<name>" holding copies of fixture files of this area.
    QString sourceFolder(const QString& name, const QStringList& fixtures = {}) const {
        QDir(temp.path()).mkpath(QStringLiteral("sources/") + name);
        const QString folder = path(QStringLiteral("sources/") + name);
        for (const QString& fixture : fixtures) {
            const QString from = QStringLiteral(KORV_FIXTURES_DIR "/pages/") + fixture;
            const QString to = QDir(folder).filePath(QFileInfo(fixture).fileName());
            if (!QFile::copy(from, to))
                qFatal("cannot copy the fixture %s", qPrintable(fixture));
            QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
        }
        return folder;
    }

    // Starts the window in the folder that holds the template, in English, shown and active.
    MainWindow& start(const QByteArray& settings = "[Settings]\r\nTaal=UK\r\n") {
        touch(executablePath() + QStringLiteral(".INI"), settings);
        const QString before = QDir::currentPath();
        QDir::setCurrent(temp.filePath(QStringLiteral("start")));
        WindowEnvironment environment;
        environment.modalUi = &user;
        environment.executablePath = executablePath();
        environment.registry = &registry;
        environment.fixedFolderRoot = path(QStringLiteral("fixed")) + QDir::separator();
        environment.userSettingsFolder = path(QStringLiteral("user"));
        window = std::make_unique<MainWindow>(environment);
        QDir::setCurrent(before);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qFatal("the window was not shown");
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        return *window;
    }

    template <typename T> T* get(const char* name) const {
        T* found = window->findChild<T*>(QString::fromLatin1(name));
        if (found == nullptr)
            qFatal("no control %s", name);
        return found;
    }

    // ---- what a user does ---------------------------------------------------------------
    // A click of a user who has read the page: well after the last one, however long that
    // one's work took (the window drops clicks made while a page was still changing).
    void click(const char* buttonName) const {
        auto* button = get<QAbstractButton>(buttonName);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center(), readingTime);
    }
    static constexpr int readingTime = 600000; // milliseconds of event time, not waited
    // A click on the round mark of a format's radio button: 1 to 6 in page 1's order.
    void chooseFormat(int number) const {
        const QByteArray name =
            number <= 3 ? "LMDRadioButton" + QByteArray::number(number)
                        : "FormatButton_" +
                              korv::SourceFormat::all().at(number - 1)->optionName().toLatin1();
        auto* button = get<QRadioButton>(name.constData());
        QStyleOptionButton option;
        option.initFrom(button);
        const QRect mark =
            button->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, button);
        QTest::mouseClick(button, Qt::LeftButton, {}, mark.center());
    }
    void clickWidget(const char* name) const {
        auto* widget = get<QWidget>(name);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }
    void typeInto(const char* editName, const QString& text) const {
        auto* edit = get<QLineEdit>(editName);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    void clickEntry(const char* listName, int row) const {
        auto* list = get<QListWidget>(listName);
        list->scrollToItem(list->item(row));
        const QRect place = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place.center());
    }
    void clickTab(int page) const {
        QTabBar* tabs = get<QTabWidget>("PageControl1")->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
    }
    int currentPage() const { return get<QTabWidget>("PageControl1")->currentIndex(); }

    // Page 1 with a format and a folder chosen through the browser, then "Next".
    void passPageOne(int format, const QString& folder) {
        chooseFormat(format);
        user.folderAnswer = folder;
        click("Button3");
        click("Button1");
    }

    // The entries of a list; the rows page 2's left list holds only to stand beside the right
    // list's rows are none.
    static QStringList entries(const QListWidget* list) {
        QStringList all;
        for (int i = 0; i < list->count(); ++i)
            if (!list->item(i)->data(Qt::UserRole + 1).toBool())
                all << list->item(i)->text();
        return all;
    }
    static int selectedRow(const QListWidget* list) {
        const auto items = list->selectedItems();
        return items.isEmpty() ? -1 : list->row(items.first());
    }
};

// The rows of table bible of a finished target, "BOOK/CHAPTER/VERSE=TEXT" in row order.
class TargetRows {
public:
    explicit TargetRows(const QString& file) : name_(QStringLiteral("rows-%1").arg(++counter())) {
        auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(korv::test::sqliteView(file));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery query(db);
            query.exec(QStringLiteral("SELECT BOOK, CHAPTER, VERSE, BIBLETEXT FROM bible"));
            while (query.next())
                rows << QStringLiteral("%1/%2/%3=%4")
                            .arg(query.value(0).toString(), query.value(1).toString(),
                                 query.value(2).toString(), query.value(3).toString());
        }
    }
    ~TargetRows() { QSqlDatabase::removeDatabase(name_); }

    QStringList rows;
    QStringList startingWith(const QString& prefix) const {
        QStringList found;
        for (const QString& row : rows)
            if (row.startsWith(prefix))
                found << row;
        return found;
    }

private:
    static int& counter() {
        static int n = 0;
        return n;
    }
    QString name_;
};
