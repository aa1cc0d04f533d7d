// What the XML parser is allowed to read: encodings from the file itself, refusals of files
// that are not well-formed with file name, line and the parser's message, and no DTD,
// external entity or network access.

#include "XmlTestSupport.h"

using namespace xmltest;
using korv::ErrorKind;

// Each test puts a document into the temporary folder, loads it from there and checks either what
// was read or the kind and text of the error. The messages are expected to start with the bare
// file name, without its folder.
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
    void entitiesOfTheDocumentAreExpanded_data();
    void entitiesOfTheDocumentAreExpanded();
    void hugeStartTagsAreRefusedAtOnce_data();
    void hugeStartTagsAreRefusedAtOnce();

private:
    QTemporaryDir dir_;
};

// Both rows are compared with the same expected strings, so the byte order must make no difference
// to what is read.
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

// The curly quotes, the euro sign and the dash are the telling characters: windows-1252 has them
// at 0x93, 0x94, 0x80 and 0x96, where ISO-8859-1 has control codes. The umlauts alone would read
// the same in both encodings.
void XmlInputTest::windows1252Declared() {
    const auto bible = load(copyFixture(dir_, QStringLiteral("windows1252.xml")));
    QCOMPARE(bible->INFORMATION().title(), QString::fromUtf8("Sämtliche “Schriften” €"));
    QCOMPARE(bible->BIBLEBOOK().item(0).bname(), QString::fromUtf8("Ägypten"));
    QCOMPARE(bible->BIBLEBOOK().item(0).CHAPTER(0).VERS(0).text(),
             QString::fromUtf8("Grüße – Straße"));
}

void XmlInputTest::malformedFileNamesLineAndReason_data() {
    QTest::addColumn<QByteArray>("document");
    // The line the message must name, counted from 1; 0 where there is no line to name and the
    // message need only start with the file name.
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
    // An empty reason is contained in every message, so this row checks the kind of error, the
    // file name and the line.
    QTest::newRow("text only") << QByteArray("just some text\n") << 1 << QString();
    QTest::newRow("content after the root")
        << QByteArray("<XMLBIBLE/>\n<XMLBIBLE/>\n") << 2 << QStringLiteral("Extra content");
    // The offset counts bytes from 0: 42 for the declaration with its line break, 11 for the
    // root's line, 5000 times 13 for the plain lines and 6 for "<x>caf" make 65059. The line is 2
    // + 5000 + 1 = 5003. The bad byte lies this far in so that line and offset must hold over a
    // long stretch of input.
    QTest::newRow("a byte the declared US-ASCII cannot take")
        << QByteArray("<?xml version=\"1.0\" encoding=\"US-ASCII\"?>\n<XMLBIBLE>\n" +
                      QByteArray("<x>plain</x>\n").repeated(5000) +
                      "<x>caf\xC3\xA9</x>\n</XMLBIBLE>")
        << 5003
        << QStringLiteral("the byte 0xC3 at offset 65059 (line 5003) cannot be read in the "
                          "encoding \"US-ASCII\"");
    QTest::newRow("a byte windows-1252 leaves undefined")
        << QByteArray("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<XMLBIBLE>\n<x>In the "
                      "\x81 beginning</x>\n</XMLBIBLE>\n")
        << 3
        << QStringLiteral("the byte 0x81 at offset 67 (line 3) cannot be read in the encoding "
                          "\"windows-1252\"");
    // The encoding's name is as long as in the row before, so the offset is 67 again; only the
    // undefined byte differs.
    QTest::newRow("a byte windows-1250 leaves undefined")
        << QByteArray("<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n<XMLBIBLE>\n<x>In the "
                      "\x98 beginning</x>\n</XMLBIBLE>\n")
        << 3
        << QStringLiteral("the byte 0x98 at offset 67 (line 3) cannot be read in the encoding "
                          "\"windows-1250\"");
    QTest::newRow("huge input lookup")
        << QByteArray("<XMLBIBLE>\n<!--" + QByteArray(11000000, 'x') + "--></XMLBIBLE>") << 2
        << QStringLiteral("longer than the 10,000,000 characters");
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
    // Case is ignored so that a row can give a plain word of the message, whatever its capitals.
    QVERIFY2(message.contains(reason, Qt::CaseInsensitive), qPrintable(message));
}

// A file that is not there is told apart from a broken one by the kind of error, and its message
// has no line number after the name.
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
    // The number of bytes up to and including the root's end tag, which is 11 characters long.
    const qsizetype complete = whole.indexOf("</XMLBIBLE>") + 11;
    // If the tag were not found, indexOf would give -1 and the sum would be 10, and nearly every
    // cut would then be expected to load.
    QVERIFY(complete > 11);
    for (qsizetype n = 0; n < whole.size(); ++n) {
        const QString path = writeFile(dir_, QStringLiteral("cut.xml"), whole.left(n));
        // A shorter cut lacks at least the final ">" of the root, down to n = 0, the empty file.
        // From here on, the cut takes away only what follows the root, so the document must load
        // with both its books.
        if (n < complete) {
            QVERIFY2(throwsError([&] { LoadXmlBibleDocument(path); }, ErrorKind::Xml),
                     qPrintable(QStringLiteral("cut after %1 bytes").arg(n)));
        } else {
            QCOMPARE(load(path)->BIBLEBOOK().count(), 2);
        }
    }
}

void XmlInputTest::externalEntitiesAreNeverRead() {
    // The file beside the document that its external entity points at stays unread, the
    // external DTD is not fetched and the address is never contacted: the document is refused
    // at the first verse that would lose the entity's text, naming the entity.
    copyFixture(dir_, QStringLiteral("secret.txt"));
    const QString path = copyFixture(dir_, QStringLiteral("external_entity.xml"));
    QString message;
    QVERIFY(throwsError([&] { LoadXmlBibleDocument(path); }, ErrorKind::Xml, &message));
    QVERIFY2(message.startsWith(u"external_entity.xml, line 11: "), qPrintable(message));
    QVERIFY2(message.contains(u"\"&secret;\""), qPrintable(message));
    QVERIFY2(message.contains(u"never read"), qPrintable(message));
}

void XmlInputTest::entitiesOfTheDocumentAreExpanded_data() {
    QTest::addColumn<QByteArray>("subset");
    QTest::addColumn<QByteArray>("verse");
    // An empty text marks a row that must be refused; the refusal column is used for those rows
    // alone.
    QTest::addColumn<QString>("text");    // empty: refused
    QTest::addColumn<QString>("refusal"); // a part of the message
    // The second entity holds both markup and a reference to the first. "x &god; y" becomes "x
    // <b>God</b> LORD y", and its text is "x God LORD y".
    const QByteArray declared = "<!ENTITY lord \"LORD\"><!ENTITY god \"<b>God</b> &lord;\">";
    QTest::newRow("declared text") << declared << QByteArray("the &lord; is my shepherd")
                                   << QStringLiteral("the LORD is my shepherd") << QString();
    QTest::newRow("used three times") << declared << QByteArray("&lord;, &lord;&lord;")
                                      << QStringLiteral("LORD, LORDLORD") << QString();
    QTest::newRow("with markup and a nested entity")
        << declared << QByteArray("x &god; y") << QStringLiteral("x God LORD y") << QString();
    QTest::newRow("undeclared") << declared << QByteArray("the &nope; is") << QString()
                                << QStringLiteral("\"&nope;\" is not declared");
    // This subset is not put into the document: its leading "]>" is a mark that makes the test
    // choose a doctype with an external DTD. With such a DTD, XML no longer makes an undeclared
    // entity an error of well-formedness, since the DTD might declare it, yet the document must
    // still be refused.
    QTest::newRow("undeclared beside an external DTD")
        << QByteArray("]><!-- ") << QByteArray("the &nope; is") << QString()
        << QStringLiteral("\"&nope;\" is not declared");
    QTest::newRow("an outside file")
        << QByteArray("<!ENTITY ext SYSTEM \"secret.txt\">") << QByteArray("the &ext; is")
        << QString() << QStringLiteral("\"&ext;\" stands for the outside file");
}

void XmlInputTest::entitiesOfTheDocumentAreExpanded() {
    QFETCH(QByteArray, subset);
    QFETCH(QByteArray, verse);
    QFETCH(QString, text);
    QFETCH(QString, refusal);
    QByteArray doctype = "<!DOCTYPE XMLBIBLE [" + subset + "]>";
    if (subset.startsWith("]>")) // a document that names an external DTD as well
        doctype = "<!DOCTYPE XMLBIBLE SYSTEM \"zefania.dtd\" [<!ENTITY a \"b\">]>";
    const QByteArray document = "<?xml version=\"1.0\"?>\n" + doctype +
                                "\n<XMLBIBLE><BIBLEBOOK><CHAPTER>\n<VERS vnumber=\"1\">" + verse +
                                "</VERS></CHAPTER></BIBLEBOOK></XMLBIBLE>\n";
    // The row with the outside file needs it in place, so that the refusal cannot come from the
    // file being absent.
    copyFixture(dir_, QStringLiteral("secret.txt"));
    const QString path = writeFile(dir_, QStringLiteral("entities.xml"), document);
    if (text.isEmpty()) {
        QString message;
        QVERIFY(throwsError([&] { LoadXmlBibleDocument(path); }, ErrorKind::Xml, &message));
        QVERIFY2(message.startsWith(u"entities.xml, line 4: "), qPrintable(message));
        QVERIFY2(message.contains(refusal), qPrintable(message));
        return;
    }
    QCOMPARE(load(path)->BIBLEBOOK().item(0).CHAPTER(0).VERS(0).text(), text);
}

void XmlInputTest::hugeStartTagsAreRefusedAtOnce_data() {
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("reason");
    QByteArray attributes;
    // The names are all different, because a repeated attribute name is an error of its own and
    // could be reported in place of the number.
    for (int i = 0; i < 400000; ++i)
        attributes += " a" + QByteArray::number(i) + "=\"v\"";
    const QByteArray many =
        "<?xml version=\"1.0\"?>\n<XMLBIBLE>\n<BIBLEBOOK" + attributes + "/></XMLBIBLE>\n";
    QTest::newRow("400,000 attributes") << many << 3 << QStringLiteral("more than 1000 attributes");
    // The first 1000 attributes take 8890 characters, so 200,000 hold far more than the limit. The
    // cut may fall inside an attribute, which does not matter when the tag is refused for its
    // count before that point.
    const QString wide = QString::fromLatin1(many.left(200000) + "/></XMLBIBLE>\n");
    QByteArray le("\xFF\xFE"), be("\xFE\xFF");
    // Writes each character as two bytes, the low one first for little endian and the high one
    // first for big endian: "<" becomes 3C 00 and 00 3C.
    for (const QChar c : wide) {
        le += char(c.unicode() & 0xFF);
        le += char(c.unicode() >> 8);
        be += char(c.unicode() >> 8);
        be += char(c.unicode() & 0xFF);
    }
    QTest::newRow("utf-16 le") << le << 3 << QStringLiteral("more than 1000 attributes");
    QTest::newRow("utf-16 be") << be << 3 << QStringLiteral("more than 1000 attributes");
    QTest::newRow("a value of 2 MiB") << QByteArray("<XMLBIBLE>\n\n\n<BIBLEBOOK bname=\"" +
                                                    QByteArray(2 << 20, 'x') + "\"/></XMLBIBLE>")
                                      << 4 << QStringLiteral("longer than 1 MiB");
    // The 60,000 characters hold more than 6000 attributes, which would be refused in a real tag.
    // An empty reason means that the document must load.
    QTest::newRow("attributes in a comment do not count")
        << QByteArray("<XMLBIBLE><!-- <x" + attributes.left(60000) + "> --></XMLBIBLE>") << 0
        << QString();
    // The names start at a0, so cutting before a1000 leaves a0 to a999, exactly 1000 attributes.
    // This is the last number that is accepted.
    QTest::newRow("1000 attributes pass")
        << QByteArray("<XMLBIBLE" + attributes.left(attributes.indexOf(" a1000=")) + "/>") << 0
        << QString();
}

void XmlInputTest::hugeStartTagsAreRefusedAtOnce() {
    QFETCH(QByteArray, document);
    QFETCH(int, line);
    QFETCH(QString, reason);
    const QString path = writeFile(dir_, QStringLiteral("tags.xml"), document);
    if (reason.isEmpty()) {
        // Returning is the whole check: an exception would leave the test function and fail it.
        LoadXmlBibleDocument(path);
        return;
    }
    QString message;
    QVERIFY(throwsError([&] { LoadXmlBibleDocument(path); }, ErrorKind::Xml, &message));
    QVERIFY2(message.startsWith(QStringLiteral("tags.xml, line %1: ").arg(line)),
             qPrintable(message));
    QVERIFY2(message.contains(reason), qPrintable(message));
}

void XmlInputTest::entityExpansionIsBounded() {
    // A thousand million "lol"s if entities were expanded: either refused or left out.
    const QString path = copyFixture(dir_, QStringLiteral("billion_laughs.xml"));
    // Both outcomes are accepted. If the document loads, its title and first verse must stay under
    // 100 characters; if it is refused, the error must be of the XML kind and name file and line.
    // An exception of another type is not caught and fails the test.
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
