// Renders the four wizard pages and the About window to PNG files, walking the wizard the way
// a user would on a demo installation:
//
//     render-screenshots <data folder> <output folder> [UK|NL|DE]
//
// Run it on the offscreen platform from the build folder (the run needs structure.mdb in the
// current folder). The data folder is used as it is: give it a scratch copy. The pictures show
// it as the data folder of a user named "demo" (/home/demo/Korvanelle), never as the folder of
// the machine that rendered them.
#include "tests/support/FakeModalUi.h"
#include "tests/support/FakeRegistry.h"

#include "WindowControls.h"
#include "app/About.h"
#include "app/BookNamesPage.h"
#include "app/ConfirmPage.h"
#include "app/FolderPage.h"
#include "app/MainWindow.h"
#include "app/RunPage.h"
#include "host/DataFolderDiscovery.h"
#include "texts/LanguageTexts.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

void settle(int rounds = 5) {
    for (int round = 0; round < rounds; ++round) {
        QCoreApplication::processEvents();
        QTest::qWait(10);
    }
}

void clickItem(QListWidget* list, int row) {
    if (row >= list->count())
        return;
    QListWidgetItem* item = list->item(row);
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    settle();
}

// The page the walk reached, or the wanted page revealed by hand when a step did not get there.
void showPage(MainWindow& window, int page) {
    QTabWidget* pages = WindowControls(window).PageControl1;
    if (pages->currentIndex() != page) {
        std::fprintf(stderr, "render-screenshots: the walk did not reach page %d\n", page + 1);
        pages->setTabVisible(page, true);
        pages->setCurrentIndex(page);
    }
    settle();
}

// The data folder as the pictures show it.
const QString shownDataFolder = u"/home/demo/Korvanelle/"_s;

// While it lives, every text of the widget and its children that names the real data folder
// names the shown one instead; the walk itself goes on with the real texts afterwards.
class NeutralPaths {
public:
    NeutralPaths(QWidget* root, const QString& realDataFolder) {
        const auto neutral = [&](const QString& text) {
            QString shown = text;
            shown.replace(realDataFolder, shownDataFolder);
            shown.replace(realDataFolder.chopped(1), shownDataFolder.chopped(1));
            return shown;
        };
        for (QLabel* label : root->findChildren<QLabel*>())
            swap(label, label->text(), neutral(label->text()),
                 [label](const QString& text) { label->setText(text); });
        for (QLineEdit* edit : root->findChildren<QLineEdit*>())
            swap(edit, edit->text(), neutral(edit->text()),
                 [edit](const QString& text) { edit->setText(text); });
        for (QPlainTextEdit* edit : root->findChildren<QPlainTextEdit*>())
            swap(edit, edit->toPlainText(), neutral(edit->toPlainText()),
                 [edit](const QString& text) { edit->setPlainText(text); });
        for (QListWidget* list : root->findChildren<QListWidget*>())
            for (int row = 0; row < list->count(); ++row) {
                QListWidgetItem* item = list->item(row);
                swap(list, item->text(), neutral(item->text()),
                     [item](const QString& text) { item->setText(text); });
            }
    }
    ~NeutralPaths() {
        for (const Swapped& swapped : swapped_) {
            const QSignalBlocker quiet(swapped.widget);
            swapped.set(swapped.real);
        }
    }
    NeutralPaths(const NeutralPaths&) = delete;
    NeutralPaths& operator=(const NeutralPaths&) = delete;

private:
    struct Swapped {
        QWidget* widget;
        QString real;
        std::function<void(const QString&)> set;
    };
    void swap(QWidget* widget, const QString& real, const QString& shown,
              std::function<void(const QString&)> set) {
        if (shown == real)
            return;
        const QSignalBlocker quiet(widget);
        set(shown);
        swapped_.push_back({widget, real, std::move(set)});
    }
    std::vector<Swapped> swapped_;
};

bool save(QWidget* widget, const QString& file, const QString& realDataFolder) {
    settle();
    const NeutralPaths shown(widget, realDataFolder);
    settle();
    if (!widget->grab().save(file)) {
        std::fprintf(stderr, "render-screenshots: cannot write %s\n", qPrintable(file));
        return false;
    }
    std::printf("%s\n", qPrintable(QDir::toNativeSeparators(file)));
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(u"Korvanelle Bible Convertor"_s);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 3) {
        std::fprintf(stderr,
                     "usage: render-screenshots <data folder> <output folder> [UK|NL|DE]\n");
        return 2;
    }
    const QString dataFolder =
        QDir::toNativeSeparators(QDir(arguments.at(1)).absolutePath()) + QDir::separator();
    const QString outputFolder = QDir(arguments.at(2)).absolutePath();
    const QString language = arguments.size() > 3 ? arguments.at(3) : u"UK"_s;
    QDir().mkpath(outputFolder);

    // The settings file of this run lies in a scratch folder.
    QTemporaryDir scratch;
    const QString executable = scratch.filePath(u"bible-convertor"_s);
    {
        QFile settings(executable + u".INI"_s);
        if (!settings.open(QIODevice::WriteOnly))
            return 1;
        settings.write("[Settings]\r\nTaal=" + language.toLatin1() + "\r\n");
    }

    FakeModalUi modalUi;
    FakeRegistry registry(dataFolder);
    WindowEnvironment environment;
    environment.modalUi = &modalUi;
    environment.executablePath = executable;
    environment.registry = &registry;
    environment.fixedFolderRoot = scratch.path();
    MainWindow window(environment);
    if (!window.shouldRun())
        return 1;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    const WindowControls form(window);
    bool saved = true;

    // Page 1: the Unbound sample chosen.
    const QString unboundFolder = dataFolder + u"utils"_s + QDir::separator() + u"Unbound KJV"_s;
    QTest::mouseClick(form.LMDRadioButton1, Qt::LeftButton, {},
                      QPoint(8, form.LMDRadioButton1->height() / 2));
    form.Edit1->setText(unboundFolder);
    window.folderPage().listFolderFiles();
    saved &= save(&window, outputFolder + u"/step1.png"_s, dataFolder);

    // Page 2: the bible file selected.
    form.Button1->click();
    showPage(window, 1);
    clickItem(form.ListBox4, 0);
    saved &= save(&window, outputFolder + u"/step2.png"_s, dataFolder);

    // Page 3: abbreviation and language proposed.
    form.Button2->click();
    showPage(window, 2);
    saved &= save(&window, outputFolder + u"/step3.png"_s, dataFolder);

    // Page 4: the finished run.
    form.Button4->click();
    const QDeadlineTimer deadline(60'000);
    while (window.runPage().runInProgress() && !deadline.hasExpired())
        settle(1);
    showPage(window, 3);
    saved &= save(&window, outputFolder + u"/step4.png"_s, dataFolder);

    AboutBox about;
    about.speak(
        korv::languageFromCode(window.context().uiLanguage).value_or(korv::UiLanguageCode::UK));
    about.show();
    if (QTest::qWaitForWindowExposed(&about))
        saved &= save(&about, outputFolder + u"/about.png"_s, dataFolder);

    for (const QString& text : modalUi.messages)
        std::fprintf(stderr, "render-screenshots: message box: %s\n", qPrintable(text));
    for (const QString& text : modalUi.errors)
        std::fprintf(stderr, "render-screenshots: error box: %s\n", qPrintable(text));
    window.close();
    return saved ? 0 : 1;
}
