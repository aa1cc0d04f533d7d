// What the XML parser is allowed to read: encodings from the file itself, refusals of files
// that are not well-formed with file name, line and the parser's message, and no DTD,
// external entity or network access.

#include "XmlTestSupport.h"

using namespace xmltest;
using korv::ErrorKind;

class XmlInputTest : public QObject {
    Q_OBJECT

private slots:
    void init() { QVERIFY(dir_.isValid()); }
    void encodingComesFromTheFile_data();
    void encodingComesFromTheFile();
    void windows1252Declared();
    void malformedFileNamesLineAndReason_data();
    void malformedFileNamesLineAndReason();
    void missingFileIsAFileError();
    void everyTruncationIsRefused();
    void externalEntitiesAreNeverRead();
    void entityExpansionIsBounded();

private:
    QTemporaryDir dir_;
};

void XmlInputTest::encodingComesFromTheFile_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("UTF-16 LE with BOM") << QStringLiteral("utf16le.xml");
    QTest::newRow("UTF-16 BE with BOM") << QStringLiteral("utf16be.xml");
}

void XmlInputTest::encodingComesFromTheFile() {
    QFETCH(QString, file);
    const auto bible = load(copyFixture(dir_, file));
    QCOMPARE(bible->INFORMATION().title(), QString::fromUtf8("Ελληνικά 中文"));
    QCOMPARE(bible->BIBLEBOOK().item(0).bname(), QString::fromUtf8("Γένεσις"));
    QCOMPARE(bible->BIBLEBOOK().item(0).CHAPTER(0).VERS(0).text(),
             QString::fromUtf8("Ἐν ἀρχῇ ἐποίησεν ὁ θεὸς"));
}

void XmlInputTest::windows1252Declared() {
    const auto bible = load(copyFixture(dir_, QStringLiteral("windows1252.xml")));
    QCOMPARE(bible->INFORMATION().title(), QString::fromUtf8("Sämtliche “Schriften” €"));
    QCOMPARE(bible->BIBLEBOOK().item(0).bname(), QString::fromUtf8("Ägypten"));
    QCOMPARE(bible->BIBLEBOOK().item(0).CHAPTER(0).VERS(0).text(),
             QString::fromUtf8("Grüße – Straße"));
}

void XmlInputTest::malformedFileNamesLineAndReason_data() {
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("reason"); // a word of the parser's message

    QTest::newRow("mismatched tags")
        << QByteArray("<XMLBIBLE>\n<BIBLEBOOK>\n<CHAPTER>\n</BIBLEBOOK>\n</XMLBIBLE>\n") << 4
        << QStringLiteral("mismatch");
    QTest::newRow("unclosed root")
        << QByteArray("<XMLBIBLE>\n<BIBLEBOOK>\n</BIBLEBOOK>\n") << 3
        << QStringLiteral("ends before the element \"XMLBIBLE\" is closed");
    QTest::newRow("bad attribute") << QByteArray("<XMLBIBLE>\n\n<BIBLEBOOK bname=Genesis/>\n") << 3
                                   << QStringLiteral("AttValue");
    QTest::newRow("undefined entity")
        << QByteArray("<XMLBIBLE>\n<BIBLEBOOK bname=\"&nbsp;\"/></XMLBIBLE>") << 2
        << QStringLiteral("nbsp");
    QTest::newRow("invalid UTF-8")
        << QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<XMLBIBLE>\n<x>\xff\xfe</x>"
                      "</XMLBIBLE>")
        << 3 << QStringLiteral("UTF-8");
    QTest::newRow("empty file") << QByteArray() << 0 << QStringLiteral("no XML element");
    QTest::newRow("only a declaration") << QByteArray("<?xml version=\"1.0\"?>\n<!-- nothing -->\n")
                                        << 0 << QStringLiteral("no XML element");
    QTest::newRow("text only") << QByteArray("just some text\n") << 1 << QString();
    QTest::newRow("content after the root")
        << QByteArray("<XMLBIBLE/>\n<XMLBIBLE/>\n") << 2 << QStringLiteral("Extra content");
    QTest::newRow("unknown encoding")
        << QByteArray("<?xml version=\"1.0\" encoding=\"x-no-such-code\"?>\n<XMLBIBLE/>") << 1
        << QStringLiteral("encoding");
}

void XmlInputTest::malformedFileNamesLineAndReason() {
    QFETCH(QByteArray, document);
    QFETCH(int, line);
    QFETCH(QString, reason);
    const QString path = writeFile(dir_, QStringLiteral("broken.xml"), document);
    QString message;
    QVERIFY(throwsError([&] { LoadXmlBibleDocument(path); }, ErrorKind::Xml, &message));
    const QString start =
        line > 0 ? QStringLiteral("broken.xml, line %1: ").arg(line) : QStringLiteral("broken.xml");
    QVERIFY2(message.startsWith(start), qPrintable(message));
    QVERIFY2(message.contains(reason, Qt::CaseInsensitive), qPrintable(message));
}

void XmlInputTest::missingFileIsAFileError() {
    QString message;
    QVERIFY(throwsError([&] { LoadXmlBibleDocument(dir_.filePath(QStringLiteral("none.xml"))); },
                        ErrorKind::File, &message));
    QVERIFY2(message.startsWith(u"none.xml: "), qPrintable(message));
}

void XmlInputTest::everyTruncationIsRefused() {
    // A download cut short at any byte: refused with an XML error, never a crash or a
    // document that silently lacks its end.
    QFile source(fixture(QStringLiteral("structure.xml")));
    QVERIFY(source.open(QIODevice::ReadOnly));
    const QByteArray whole = source.readAll();
    const qsizetype complete = whole.indexOf("</XMLBIBLE>") + 11;
    QVERIFY(complete > 11);
    for (qsizetype n = 0; n < whole.size(); ++n) {
        const QString path = writeFile(dir_, QStringLiteral("cut.xml"), whole.left(n));
        if (n < complete) {
            QVERIFY2(throwsError([&] { LoadXmlBibleDocument(path); }, ErrorKind::Xml),
                     qPrintable(QStringLiteral("cut after %1 bytes").arg(n)));
        } else {
            QCOMPARE(load(path)->BIBLEBOOK().count(), 2);
        }
    }
}

void XmlInputTest::externalEntitiesAreNeverRead() {
    // The file beside the document that its external entity points at must stay unread, the
    // external DTD is not fetched and the address is never contacted; the internal entity is
    // not substituted either.
    copyFixture(dir_, QStringLiteral("secret.txt"));
    const auto bible = load(copyFixture(dir_, QStringLiteral("external_entity.xml")));
    QCOMPARE(bible->INFORMATION().title(), QStringLiteral("Entity test"));
    const auto& chapter = bible->BIBLEBOOK().item(0).CHAPTER(0);
    QCOMPARE(chapter.count(), 4);
    QCOMPARE(chapter.VERS(0).text(), QStringLiteral("Before  after"));
    QCOMPARE(chapter.VERS(1).text(), QStringLiteral("Before  after"));
    QCOMPARE(chapter.VERS(2).text(), QStringLiteral("Before  after"));
    QCOMPARE(chapter.VERS(3).text(), QStringLiteral("Before  again"));
}

void XmlInputTest::entityExpansionIsBounded() {
    // A thousand million "lol"s if entities were expanded: either refused or left out.
    const QString path = copyFixture(dir_, QStringLiteral("billion_laughs.xml"));
    try {
        const auto bible = load(path);
        QVERIFY(bible->INFORMATION().title().size() < 100);
        QVERIFY(bible->BIBLEBOOK().item(0).CHAPTER(0).VERS(0).text().size() < 100);
    } catch (const korv::Error& e) {
        QCOMPARE(e.kind(), ErrorKind::Xml);
        QVERIFY2(e.message().startsWith(u"billion_laughs.xml, line "), e.what());
    }
}

QTEST_GUILESS_MAIN(XmlInputTest)
#include "XmlInputTest.moc"
