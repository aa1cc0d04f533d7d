// The toolkit's own texts speak the window's language: the context menu of the book-name
// editor and of page 1's folder field, and the buttons of the toolkit's folder dialog; switched
// with the language menu. The translation files are found beside the program first.
#include "PagesWorld.h"

#include "app/ToolkitTexts.h"

#include <QAction>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QMenu>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

const QStringList files{u"qtbase_nl.qm"_s, u"qtbase_de.qm"_s};

// The toolkit's translation files, copied beside the world's program; false when the toolkit
// has none here (they come with the package qt6-translations-l10n).
bool putTranslationsBesideTheProgram(const PagesWorld& world) {
    const QString from = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const QString to = QFileInfo(world.executablePath()).absolutePath();
    for (const QString& file : files) {
        if (!QFile::copy(QDir(from).filePath(file), QDir(to).filePath(file)))
            return false;
    }
    return true;
}

// The texts of a text field's context menu, without their shortcuts.
QStringList contextMenuOf(QLineEdit* field) {
    const std::unique_ptr<QMenu> menu(field->createStandardContextMenu());
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator())
            texts << action->text().section(u'\t', 0, 0);
    }
    return texts;
}

// The buttons of the toolkit's folder dialog, as made now.
QStringList folderDialogButtons() {
    QFileDialog dialog(nullptr, u"folder"_s);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QStringList texts;
    for (const QPushButton* button : dialog.findChildren<QPushButton*>())
        texts << button->text();
    return texts;
}

} // namespace

class ToolkitTextsTest : public QObject {
    Q_OBJECT

private slots:
    void followTheWindowsLanguage();
    void filesBesideTheProgramComeFirst();
};

void ToolkitTextsTest::followTheWindowsLanguage() {
    PagesWorld world;
    if (!putTranslationsBesideTheProgram(world))
        QSKIP("The toolkit's translation files (qt6-translations-l10n) are not installed here.");
    MainWindow& window = world.start("[Settings]\r\nTaal=DE\r\n");
    world.passPageOne(2, world.sourceFolder(u"xml"_s, {u"xml/first.xml"_s}));
    QCOMPARE(world.currentPage(), 1);
    world.clickEntry("ListBox1", 0);
    QVERIFY(window.bookNamesPage().bookNameEdit()->isVisible());

    const QStringList german{u"&R\u00FCckg\u00E4ngig"_s, u"Wieder&herstellen"_s,
                             u"&Ausschneiden"_s,         u"&Kopieren"_s,
                             u"Einf&\u00FCgen"_s,        u"L\u00F6schen"_s,
                             u"Alles ausw\u00E4hlen"_s};
    QCOMPARE(contextMenuOf(window.bookNamesPage().bookNameEdit()), german);
    QCOMPARE(contextMenuOf(world.get<QLineEdit>("Edit1")), german);
    QCOMPARE(folderDialogButtons(), (QStringList{u"&Ausw\u00E4hlen"_s, u"Abbrechen"_s}));

    window.findChild<QAction*>(u"NL1"_s)->trigger();
    QCOMPARE(contextMenuOf(window.bookNamesPage().bookNameEdit()),
             (QStringList{u"&Ongedaan maken"_s, u"Opnie&uw"_s, u"Kni&ppen"_s, u"&Kopi\u00EBren"_s,
                          u"P&lakken"_s, u"Verwijderen"_s, u"Alles selecteren"_s}));
    QCOMPARE(folderDialogButtons(), (QStringList{u"&Kiezen"_s, u"Annuleren"_s}));

    window.findChild<QAction*>(u"UK"_s)->trigger();
    QCOMPARE(contextMenuOf(window.bookNamesPage().bookNameEdit()),
             (QStringList{u"&Undo"_s, u"&Redo"_s, u"Cu&t"_s, u"&Copy"_s, u"&Paste"_s, u"Delete"_s,
                          u"Select All"_s}));
    QCOMPARE(folderDialogButtons(), (QStringList{u"&Choose"_s, u"Cancel"_s}));

    // A window that is gone leaves the toolkit as it found it.
    window.findChild<QAction*>(u"DE1"_s)->trigger();
    world.window.reset();
    QLineEdit field;
    QCOMPARE(contextMenuOf(&field).value(0), u"&Undo"_s);
}

void ToolkitTextsTest::filesBesideTheProgramComeFirst() {
    PagesWorld world;
    const QString beside = QFileInfo(world.executablePath()).absolutePath();
    const QStringList folders = korv::toolkitTranslationFolders(world.executablePath());
    QCOMPARE(folders.value(0), beside);
    QCOMPARE(folders.value(1), QLibraryInfo::path(QLibraryInfo::TranslationsPath));

    if (!putTranslationsBesideTheProgram(world))
        QSKIP("The toolkit's translation files (qt6-translations-l10n) are not installed here.");
    korv::ToolkitTexts texts(world.executablePath());
    texts.follow(korv::UiLanguageCode::DE);
    QCOMPARE(QFileInfo(texts.fileInForce()), QFileInfo(QDir(beside).filePath(u"qtbase_de.qm"_s)));
    texts.follow(korv::UiLanguageCode::UK);
    QCOMPARE(texts.fileInForce(), QString());
    QCOMPARE(QCoreApplication::translate("QLineEdit", "&Undo"), u"&Undo"_s);

    // Without files beside the program, the toolkit's own folder.
    for (const QString& file : files)
        QVERIFY(QFile::remove(QDir(beside).filePath(file)));
    texts.follow(korv::UiLanguageCode::NL);
    QCOMPARE(QFileInfo(texts.fileInForce()).absolutePath(),
             QFileInfo(QLibraryInfo::path(QLibraryInfo::TranslationsPath)).absoluteFilePath());
}

QTEST_MAIN(ToolkitTextsTest)
#include "ToolkitTextsTest.moc"
