// The start-tag scan on its own: the same answer (refused or not, why, and the line the tag
// starts on) however the file is cut into the pieces it is read in, for comments, CDATA,
// processing instructions, declarations and quoted values that hold the marks the scan
// skips to, in UTF-8 and in UTF-16 of both byte orders.

#include "sources/XmlTagScan.h"

#include <QTest>

using korv::XmlTagScan;

namespace {

// Gives attributes with different names and one-digit values, each with a space in front so that
// they can follow a tag name directly: a count of 2 gives a0="0" and a1="1".
QByteArray attributes(int count) {
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += " a" + QByteArray::number(i) + "=\"" + QByteArray::number(i % 7) + "\"";
    return out;
}

// Puts a byte order mark in front and widens each byte with a zero byte, which is right for
// characters up to U+00FF. A document of n bytes becomes 2n + 2 bytes.
QByteArray utf16(const QByteArray& latin1, bool bigEndian) {
    QByteArray out = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (const char c : latin1) {
        const char units[2] = {bigEndian ? '\0' : c, bigEndian ? c : '\0'};
        out.append(units, 2);
    }
    return out;
}

// The defaults describe an accepted document; problem and line are filled in only for a refused
// one.
struct Outcome {
    bool accepted = true;
    QString problem;
    qsizetype line = 0;
};

// Feeds one scan piece after another and stops at the first refusal, when the scan is asked for
// its problem and line. The last piece may be shorter. The piece size must be above 0, or the loop
// would never advance.
Outcome scanInPieces(const QByteArray& document, qsizetype piece) {
    XmlTagScan scan;
    for (qsizetype at = 0; at < document.size(); at += piece) {
        if (!scan.feed(QByteArrayView(document).sliced(at, std::min(piece, document.size() - at))))
            return {false, scan.problem(), scan.line()};
    }
    return {};
}

} // namespace

class XmlTagScanTest : public QObject {
    Q_OBJECT

private slots:
    void sameAnswerForEveryCut_data() {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<int>("line"); // 0: accepted
        QTest::addColumn<QString>("problem");
        // One attribute more than the 1000 that pass.
        const QByteArray many = attributes(1001);
        const QByteArray head = "<?xml version=\"1.0\"?>\n";
        QTest::newRow("a bible") << QByteArray(head + "<XMLBIBLE>\n <BIBLEBOOK bnumber=\"1\">\n"
                                                      "  <CHAPTER cnumber=\"1\"><VERS vnumber="
                                                      "\"1\">In the beginning</VERS>\n"
                                                      "</CHAPTER></BIBLEBOOK>\n</XMLBIBLE>\n")
                                 << 0 << QString();
        QTest::newRow("1000 attributes pass")
            << QByteArray(head + "<XMLBIBLE" + attributes(1000) + "/>\n") << 0 << QString();
        QTest::newRow("after a comment, CDATA and a processing instruction")
            << QByteArray(head + "<XMLBIBLE><!-- a > b -- c\n -> <x" + attributes(5) +
                          " -->\n<![CDATA[ <y" + attributes(3) +
                          "> ]] > ]]>\n<?pi a > b ? >\n"
                          "?><VERS vnumber=\"1\">\n<BIBLEBOOK" +
                          many + "/></XMLBIBLE>\n")
            << 7 << QStringLiteral("a start tag holds more than 1000 attributes");
        QTest::newRow("lines inside quoted values count")
            << QByteArray(head + "<XMLBIBLE a=\"x > y\n\n\" b='\"\n'>\n<BIBLEBOOK" + many +
                          "/></XMLBIBLE>")
            << 6 << QStringLiteral("a start tag holds more than 1000 attributes");
        // If the dashes of "<!--" could also serve as those of "-->", the comment would end at
        // once and the tag inside it would be refused.
        QTest::newRow("\"<!-->\" does not end the comment it starts")
            << QByteArray(head + "<XMLBIBLE><!--> <x" + many + "> --></XMLBIBLE>\n") << 0
            << QString();
        QTest::newRow("a declaration with its subset")
            << QByteArray(head +
                          "<!DOCTYPE XMLBIBLE [\n<!ENTITY a \"x > ] y\">\n<!-- ] > -->\n"
                          "<!ENTITY b '>'>\n]>\n<XMLBIBLE>\n<VERS" +
                          many + "/></XMLBIBLE>")
            << 8 << QStringLiteral("a start tag holds more than 1000 attributes");
        QTest::newRow("an end tag and an empty tag are no start tags")
            << QByteArray(head + "<XMLBIBLE>\n<>\n</VERS" + many + ">\n<VERS" + many +
                          "></XMLBIBLE>")
            << 5 << QStringLiteral("a start tag holds more than 1000 attributes");
        {
            // lines of every length from none to 80 bytes, sixteen at a time and across the
            // pieces: the line of a tag after them, and of one whose value holds many of them
            QByteArray verses;
            for (int i = 0; i < 900; ++i) {
                verses += "<VERS vnumber=\"" + QByteArray::number(i) + "\">" +
                          QByteArray(i % 81, char('a' + i % 26)) + "</VERS>\n";
                if (i % 7 == 0)
                    verses += QByteArray(i % 5, '\n');
                if (i % 11 == 0)
                    verses += "\r\n";
                if (i == 450)
                    verses += QByteArray(10000, '\n'); // more than 255 in each place of 16
            }
            const QByteArray afterLines =
                head + "<XMLBIBLE>\n" + verses + "<BIBLEBOOK" + many + "/></XMLBIBLE>\n";
            // The expected line is counted from the document itself: the line breaks before the
            // tag, plus one.
            QTest::newRow("after many lines")
                << afterLines
                << int(afterLines.left(afterLines.indexOf("<BIBLEBOOK")).count('\n') + 1)
                << QStringLiteral("a start tag holds more than 1000 attributes");
            // The quotes in the verses close and open the value in turn, so that each ">" and each
            // line break falls inside a quoted part and the tag runs on to the attributes at its
            // end. The line expected is still the one where the tag starts, thousands of lines
            // earlier.
            const QByteArray linesInValue = head + "<XMLBIBLE>\n" + verses + "<BIBLEBOOK bname=\"" +
                                            verses + "\"" + many + "/></XMLBIBLE>\n";
            QTest::newRow("many lines inside a value")
                << linesInValue
                << int(linesInValue.left(linesInValue.indexOf("<BIBLEBOOK")).count('\n') + 1)
                << QStringLiteral("a start tag holds more than 1000 attributes");
            QTest::newRow("many lines accepted")
                << QByteArray(head + "<XMLBIBLE>\n" + verses + "</XMLBIBLE>\n") << 0 << QString();
        }
        // The value alone is 1,048,576 characters, exactly 1 MiB, and the name and quotes around
        // it take the tag over the limit.
        QTest::newRow("a long value") << QByteArray(head + "<XMLBIBLE>\n\n<BIBLEBOOK bname=\"" +
                                                    QByteArray(1 << 20, 'x') + "\"/></XMLBIBLE>")
                                      << 4 << QStringLiteral("a start tag is longer than 1 MiB");
        QTest::newRow("a long name")
            << QByteArray(head + "<XMLBIBLE>\n<B" + QByteArray(1 << 20, 'x') + "/></XMLBIBLE>") << 3
            << QStringLiteral("a start tag is longer than 1 MiB");
        QTest::newRow("a long comment is no tag")
            << QByteArray(head + "<XMLBIBLE><!--" + QByteArray(1 << 20, 'x') + "--></XMLBIBLE>")
            << 0 << QString();
    }

    void sameAnswerForEveryCut() {
        QFETCH(QByteArray, document);
        QFETCH(int, line);
        QFETCH(QString, problem);
        // The same document in three encodings; the index 0, 1 or 2 in a failure message stands
        // for UTF-8, UTF-16 little endian and UTF-16 big endian.
        const QList<QByteArray> encodings = {document, utf16(document, false),
                                             utf16(document, true)};
        for (int e = 0; e < encodings.size(); ++e) {
            const QByteArray& bytes = encodings[e];
            // Odd sizes cut UTF-16 characters and the byte order mark in half, and small ones
            // split marks such as "-->". The last size feeds the whole document at once.
            for (const qsizetype piece : {qsizetype(1), qsizetype(2), qsizetype(3), qsizetype(7),
                                          qsizetype(4096), qsizetype(64 * 1024), bytes.size()}) {
                // The size is that of the encoded bytes: a document of 150,000 bytes is cut into
                // single bytes in UTF-8 but not in UTF-16, where it has 300,002. Pieces of 7 are
                // still tried for all documents.
                if (piece < 7 && bytes.size() > 200000)
                    continue; // a megabyte byte by byte takes long and proves nothing more
                const Outcome got = scanInPieces(bytes, piece);
                const QString where = QStringLiteral("encoding %1, pieces of %2").arg(e).arg(piece);
                QVERIFY2(got.accepted == (line == 0),
                         qPrintable(where + QStringLiteral(": ") + got.problem));
                if (line != 0) {
                    QCOMPARE(got.problem, problem);
                    QVERIFY2(got.line == line,
                             qPrintable(where + QStringLiteral(": line %1").arg(got.line)));
                }
            }
        }
    }
};

QTEST_GUILESS_MAIN(XmlTagScanTest)
#include "XmlTagScanTest.moc"
