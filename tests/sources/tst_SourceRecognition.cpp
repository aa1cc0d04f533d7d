// The format a folder or file holds, recognised when a bible was chosen under the wrong
// format, and the sentence that says so in each language.

#include "TestFiles.h"

#include "conversion/FormatRecognition.h"
#include "texts/DownloadCheckTexts.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using korv::SourceFormat;
using korv::SourceKind;

// Lets addColumn and QFETCH carry a SourceFormat as a column of a test table.
Q_DECLARE_METATYPE(korv::SourceFormat)

namespace {

// The root element comes only after a byte-order mark, an XML declaration and a comment, so
// recognition has to get past all three to reach XMLBIBLE.
const QByteArray xmlBible =
    "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<!--Visit the online "
    "documentation for Zefania XML Markup-->\r\n<XMLBIBLE xmlns:xsi=\"x\" biblename=\"KJV\">"
    "<BIBLEBOOK bnumber=\"1\"/></XMLBIBLE>";
const QByteArray unbound = "#name\tKing James Version\r\n#filetype\tUnmapped-BCVS\r\n"
                           "01O\t1\t1\t\tIn the beginning\r\n";
const QByteArray bibleDb = "1\t1\t1\t1\tIn the beginning God created the heaven and the earth.\n";
const QByteArray osis = "<?xml version=\"1.0\"?>\n<osis xmlns=\"http://www.bibletechnologies.net/"
                        "2003/OSIS/namespace\"><osisText/></osis>";
const QByteArray usfx = "<?xml version=\"1.0\"?>\n<usfx><book id=\"MAT\"/></usfx>";
const QByteArray usfm = "\\id GEN World English Bible\n\\c 1\n\\v 1 In the beginning\n";
const QByteArray dictionary =
    "<?xml version=\"1.0\"?><dictionary refbible=\"any\" type=\"x-strong\">"
    "<item id=\"H1\"/></dictionary>";

// Turns a recognition result into the text a user would read, so that the tests compare whole
// sentences. With folder true the sentence names the file found; with false it speaks of "this
// file" and leaves the name out. Nothing recognised gives a null QString, which QCOMPARE takes as
// equal to the empty expected value in the tables.
QString sentence(korv::UiLanguageCode language, bool folder,
                 const std::optional<korv::RecognisedSource>& found) {
    if (!found)
        return {};
    return korv::foundSourceSentence(language, folder, korv::sourceKindName(found->kind),
                                     found->fileName, korv::formatTextOf(*found));
}

} // namespace

class tst_SourceRecognition : public QObject {
    Q_OBJECT

private slots:
    void eachFormatChosenWrongIsNamed_data();
    void eachFormatChosenWrongIsNamed();
    void aFileOfAnotherKindIsNamed_data();
    void aFileOfAnotherKindIsNamed();
    void theSentenceIsInEachLanguage();
};

// Each row puts one file in a folder and names the format wrongly chosen for it, or, in the last
// three rows, a case where no sentence may appear.
void tst_SourceRecognition::eachFormatChosenWrongIsNamed_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<SourceFormat>("chosen");
    QTest::addColumn<QString>("expected"); // empty: nothing to say
    QTest::addRow("xml bible, unbound chosen")
        << u"SF_2009-01-23_ENG_KJV_(KING JAMES VERSION).xml"_s << xmlBible << SourceFormat::Unbound
        << u"This folder holds an XML bible (SF_2009-01-23_ENG_KJV_(KING JAMES VERSION).xml): "
           "choose XML format."_s;
    QTest::addRow("xml bible, bible database chosen")
        << u"kjv.xml"_s << xmlBible << SourceFormat::BibleDatabase
        << u"This folder holds an XML bible (kjv.xml): choose XML format."_s;
    QTest::addRow("bible database, xml chosen")
        << u"b_kjv.txt"_s << bibleDb << SourceFormat::Xml
        << u"This folder holds a bible database file (b_kjv.txt): choose Bible database "
           "format."_s;
    // The folder has no book_names.txt, which folderHolds asks for, yet the verse file must still
    // be recognised as Unbound.
    QTest::addRow("unbound without book_names.txt, bible database chosen")
        << u"kjv_utf8.txt"_s << unbound << SourceFormat::BibleDatabase
        << u"This folder holds an Unbound bible (kjv_utf8.txt): choose Unbound format."_s;
    QTest::addRow("osis, unbound chosen")
        << u"kjv.osis.xml"_s << osis << SourceFormat::Unbound
        << u"This folder holds an OSIS document (kjv.osis.xml): choose OSIS format."_s;
    // Both formats use .xml files, so an OSIS document has to be told apart from an XML bible even
    // when XML is the chosen format.
    QTest::addRow("osis, xml chosen") << u"kjv.osis.xml"_s << osis << SourceFormat::Xml
                                      << u"This folder holds an OSIS document (kjv.osis.xml): "
                                         "choose OSIS format."_s;
    QTest::addRow("usfx, osis chosen")
        << u"chr.usfx.xml"_s << usfx << SourceFormat::Osis
        << u"This folder holds a USFX document (chr.usfx.xml): choose USFX format."_s;
    QTest::addRow("usfm, xml chosen")
        << u"01-GEN.usfm"_s << usfm << SourceFormat::Xml
        << u"This folder holds a USFM file (01-GEN.usfm): choose USFM format."_s;
    QTest::addRow("xml bible, osis chosen")
        << u"kjv.xml"_s << xmlBible << SourceFormat::Osis
        << u"This folder holds an XML bible (kjv.xml): choose XML format."_s;
    QTest::addRow("the chosen format itself says nothing")
        << u"SF_kjv.xml"_s << xmlBible << SourceFormat::Xml << QString();
    // The bytes and the chosen format are those of the b_kjv.txt row; only the name differs. Lines
    // of numbers and text are thus not enough without the b_ name.
    QTest::addRow("a bible database named otherwise says nothing")
        << u"kjv.txt"_s << bibleDb << SourceFormat::Xml << QString();
    QTest::addRow("plain text says nothing")
        << u"readme.txt"_s << QByteArray("Downloaded from the web.\n") << SourceFormat::Xml
        << QString();
}

void tst_SourceRecognition::eachFormatChosenWrongIsNamed() {
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(SourceFormat, chosen);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    korvtest::writeBytes(dir.filePath(file), content);
    // A second file that fits no format, so the right one must be picked out of the folder. In the
    // plain text row both writes go to this same name, and the folder holds one file.
    korvtest::writeBytes(dir.filePath(u"readme.txt"_s), "Downloaded from the web.\n");
    QCOMPARE(sentence(korv::UiLanguageCode::UK, true, korv::recogniseFolder(dir.path(), chosen)),
             expected);
}

// Here a single file is recognised with no chosen format to compare with. The osis, usfx and "some
// other xml" rows share the name x.xml, so only the content can tell them apart.
void tst_SourceRecognition::aFileOfAnotherKindIsNamed_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");
    QTest::addRow("osis") << u"x.xml"_s << osis
                          << u"This file is an OSIS document: choose OSIS format."_s;
    QTest::addRow("usfx") << u"x.xml"_s << usfx
                          << u"This file is a USFX document: choose USFX format."_s;
    // A kind that is recognised but has no format to choose, so the sentence ends by saying so
    // instead of giving advice.
    QTest::addRow("zefania dictionary")
        << u"strong.xml"_s << dictionary
        << u"This file is a Zefania dictionary: not a format this program reads."_s;
    // The mark moves the \id marker away from the first byte, and the usual USFM start must still
    // be found behind it.
    QTest::addRow("usfm with a byte-order mark")
        << u"GEN.SFM"_s << QByteArray("\xEF\xBB\xBF") + usfm
        << u"This file is a USFM file: choose USFM format."_s;
    // The literal has 10 + 11 = 21 UTF-16 units, so 42 bytes. The length must be given, and
    // changed along with the text: each of these characters has a zero byte, at which a QByteArray
    // built from the bare pointer would stop. FF FE announces little-endian order, which the
    // literal's units have in memory on a little-endian machine.
    QTest::addRow("xml bible in UTF-16")
        << u"kjv.xml"_s
        << QByteArray("\xFF\xFE") +
               QByteArray(reinterpret_cast<const char*>(u"<XMLBIBLE></XMLBIBLE>"), 42)
        << u"This file is an XML bible: choose XML format."_s;
    // Well-formed XML whose root belongs to no known kind gives no sentence.
    QTest::addRow("some other xml")
        << u"x.xml"_s << QByteArray("<html><body/></html>") << QString();
}

void tst_SourceRecognition::aFileOfAnotherKindIsNamed() {
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    korvtest::writeBytes(dir.filePath(file), content);
    QCOMPARE(sentence(korv::UiLanguageCode::UK, false, korv::recogniseFile(dir.filePath(file))),
             expected);
}

// Builds the results by hand instead of from files, so this checks only the wording: the kind and
// format names must be translated along with the sentence around them.
void tst_SourceRecognition::theSentenceIsInEachLanguage() {
    const korv::RecognisedSource found{SourceKind::BibleDatabase, u"b_kjv.txt"_s};
    QCOMPARE(sentence(korv::UiLanguageCode::NL, true, found),
             u"Deze map bevat een bijbeldatabasebestand (b_kjv.txt): kies het "
             "Bijbeldatabase-formaat."_s);
    QCOMPARE(sentence(korv::UiLanguageCode::DE, true, found),
             u"Dieser Ordner enth\u00E4lt eine Bibeldatenbank-Datei (b_kjv.txt): w\u00E4hlen "
             "Sie das Bibeldatenbank-Format."_s);
    // a file name holding "%2" is shown as it is
    const korv::RecognisedSource odd{SourceKind::OsisDocument, u"a%2b.xml"_s};
    // If the values were put in by chained QString::arg calls, a "%2" inside an inserted name
    // would be taken for the next place marker, and "a%2b.xml" would come out with another value
    // in its middle.
    QCOMPARE(sentence(korv::UiLanguageCode::UK, true, odd),
             u"This folder holds an OSIS document (a%2b.xml): choose OSIS format."_s);
}

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(tst_SourceRecognition)
#include "tst_SourceRecognition.moc"
