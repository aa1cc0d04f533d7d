// The text of a VERS element: kept as it stands without child elements; with child elements
// all verse text in document order, notes and the like left out, white space folded.

#include "XmlTestSupport.h"

using namespace xmltest;

// Each test builds a small XML bible inside dir_, loads it through the binding and reads the text
// back from VERS. verseText runs once for each row of verseText_data, while
// markupNeverShiftsVerses looks at which elements count as verses at all.
class XmlVerseTextTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init() before each test function and again before each data row. A temporary
    // folder that could not be made is therefore reported here, rather than as a puzzling write
    // failure later on.
    void init() { QVERIFY(dir_.isValid()); }
    void verseText_data();
    void verseText();
    void markupNeverShiftsVerses();

private:
    QTemporaryDir dir_;
};

// Qt Test calls this before verseText, which then runs once per row. The column names and types
// must match the QFETCH lines there. Each row gives only what stands inside the VERS element, so
// leading and trailing blanks in it belong to the verse.
void XmlVerseTextTest::verseText_data() {
    QTest::addColumn<QByteArray>("vers"); // the content of one <VERS vnumber="1">
    QTest::addColumn<QString>("text");

    // Every verse is read as a reader reads it: white space folded and trimmed.
    QTest::newRow("plain") << QByteArray("In the beginning.")
                           << QStringLiteral("In the beginning.");
    QTest::newRow("plain text folded and trimmed too")
        << QByteArray("  two  blanks\tand a tab ") << QStringLiteral("two blanks and a tab");
    // The line breaks and the indentation come from how the file is laid out. Each run of them
    // folds to one blank between words and to nothing at either end.
    QTest::newRow("line breaks and indentation of the file")
        << QByteArray(
               "\n        Si a\u0219a s-au sf\u00E2r\u0219it\n        p\u0103m\u00E2ntul.\n    ")
        << QString::fromUtf8("Si a\u0219a s-au sf\u00E2r\u0219it p\u0103m\u00E2ntul.");
    // An empty verse is no error. It still takes its place in the chapter and gives an empty text,
    // which verseText checks through the verse that follows it.
    QTest::newRow("only white space") << QByteArray(" \n\t ") << QString();
    QTest::newRow("nothing") << QByteArray() << QString();
    // An escaped "&lt;b&gt;" is text and must come out as "<b>", not be taken for an element. The
    // two numeric references cover the decimal and the hexadecimal form.
    QTest::newRow("predefined entities and character references")
        << QByteArray("a &lt;b&gt; &amp; &quot;c&apos; &#233;&#x4E2D;")
        << QString::fromUtf8("a <b> & \"c' é中");
    QTest::newRow("CDATA") << QByteArray("<![CDATA[<i>not markup</i>]]>")
                           << QStringLiteral("<i>not markup</i>");
    QTest::newRow("text and CDATA")
        << QByteArray("one <![CDATA[two]]> three") << QStringLiteral("one two three");
    // Neither the comment nor the processing instruction leaves a blank behind. The single blank
    // in the result is the one that stands before "goes on".
    QTest::newRow("comment is no text")
        << QByteArray("<!-- note -->Text<?pi data?> goes on") << QStringLiteral("Text goes on");

    // With child elements: all text, descendants included, folded and trimmed.
    QTest::newRow("Strong's numbers")
        << QByteArray(" In the <gr str=\"7225\">beginning </gr><gr str=\"430\">God </gr><gr "
                      "str=\"1254\">created </gr><gr str=\"*853\"></gr>the <gr "
                      "str=\"8064\">heaven </gr>and the <gr str=\"776\">earth</gr>. ")
        << QStringLiteral("In the beginning God created the heaven and the earth.");
    QTest::newRow("STYLE") << QByteArray(
                                  "darkness <STYLE css=\"font-style:italic\"> was </STYLE>upon")
                           << QStringLiteral("darkness was upon");
    QTest::newRow("text after markup stays")
        << QByteArray("before <gr>inside</gr> after") << QStringLiteral("before inside after");
    QTest::newRow("markup first, one word")
        << QByteArray("<gr str=\"1\">Word</gr>") << QStringLiteral("Word");
    // The white space between the gr elements stands in text nodes that hold nothing else. A
    // reader that dropped such nodes as mere layout would give "onetwothree".
    QTest::newRow("words only in elements keep their blank")
        << QByteArray("<gr>one</gr> <gr>two</gr>\n<gr>three</gr>")
        << QStringLiteral("one two three");
    QTest::newRow("nested markup")
        << QByteArray("a <STYLE fs=\"bold\">b <gr>c <STYLE>d</STYLE></gr> e</STYLE> f")
        << QStringLiteral("a b c d e f");
    // The note goes with its content, and the blank already standing after it is kept, so the
    // result has one blank and not two.
    QTest::newRow("NOTE left out")
        << QByteArray("text<NOTE type=\"x-studynote\">a note</NOTE> goes on")
        << QStringLiteral("text goes on");
    QTest::newRow("DIV with NOTE left out")
        << QByteArray("Blessed <DIV><NOTE>Psalm note <gr>x</gr></NOTE></DIV>is the man")
        << QStringLiteral("Blessed is the man");
    QTest::newRow("XREF and xref left out")
        << QByteArray("one<XREF fscope=\"Gen 1:1\"/> two <xref mscope=\"1;1;1\">Gen 1</xref>three")
        << QStringLiteral("one two three");
    // The blanks around the elements that are left out survive. "c<MEDIA>m</MEDIA> d" has its
    // blank after the element, and the result still has only one there.
    QTest::newRow("CAPTION REMARK PROLOG MEDIA left out")
        << QByteArray("<CAPTION>Title</CAPTION>a <REMARK>r</REMARK>b <PROLOG>p</PROLOG>c<MEDIA "
                      "type=\"image\">m</MEDIA> d")
        << QStringLiteral("a b c d");
    QTest::newRow("BR is a blank")
        << QByteArray("line one<BR art=\"x-nl\"/>line two") << QStringLiteral("line one line two");
    QTest::newRow("leading BR") << QByteArray("<BR/>text") << QStringLiteral("text");
    QTest::newRow("only a BR") << QByteArray("<BR/>") << QString();
    // The BR goes with the note around it and adds no blank of its own. The one blank between "a"
    // and "b" comes from leaving out the note between two letters.
    QTest::newRow("BR inside a note is left out, the note leaves a blank between letters")
        << QByteArray("a<NOTE>x<BR/>y</NOTE>b") << QStringLiteral("a b");
    QTest::newRow("a note between two words leaves one blank")
        << QByteArray("Geist<NOTE>n</NOTE>Gottes") << QStringLiteral("Geist Gottes");
    QTest::newRow("a note between two digits leaves one blank")
        << QByteArray("12<NOTE>n</NOTE>000") << QStringLiteral("12 000");
    QTest::newRow("a note between letters outside ASCII leaves one blank")
        << QByteArray("\u00FCber<DIV><NOTE>n</NOTE></DIV>\u00C4gypten")
        << QString::fromUtf8("\u00FCber \u00C4gypten");
    // The added blank depends on what stands on both sides. A comma follows here, so none is put
    // before it.
    QTest::newRow("none before punctuation")
        << QByteArray("den Jebusiter<NOTE>n</NOTE>, und") << QStringLiteral("den Jebusiter, und");
    QTest::newRow("none after a blank")
        << QByteArray("den <NOTE>n</NOTE>Jebusiter") << QStringLiteral("den Jebusiter");
    QTest::newRow("none at the start")
        << QByteArray("<CAPTION>c</CAPTION>Und") << QStringLiteral("Und");
    // Whether the element that is left out had any content makes no difference: the empty XREF
    // parts the two words just as a full note does.
    QTest::newRow("an empty note counts as well")
        << QByteArray("den<XREF/>Jebusiter") << QStringLiteral("den Jebusiter");
    // Here the element's text is kept, so its end is no word boundary. A blank at each tag would
    // turn "Herrn" into "Herr n".
    QTest::newRow("markup that is text never parts a word")
        << QByteArray("<STYLE>Herr</STYLE>n") << QStringLiteral("Herrn");
    // Each element left out between two letters gives one blank. Before "d" a blank already stands
    // in front of the ca element, so no second one is added.
    QTest::newRow("short forms: note, cross reference, caption, prolog, remark, media")
        << QByteArray("a<n>x</n>b<xr>y</xr>c <ca>z</ca>d<p>p</p>e<r>r</r>f<m>m</m>g")
        << QStringLiteral("a b c d e f g");
    QTest::newRow("short form of BR") << QByteArray("one<br/>two") << QStringLiteral("one two");
    QTest::newRow("short forms of gram and style keep their text")
        << QByteArray("<g>a</g><gr>b</gr> <s>c</s><st>d</st>") << QStringLiteral("ab cd");
    QTest::newRow("folding of tabs, CR and LF")
        << QByteArray("\n\t a \t\r\n b<gr/>\n\n c \t") << QStringLiteral("a b c");
    // The three bytes e3 80 80 are U+3000 in UTF-8. Folding must leave this character alone, which
    // QString::simplified() would not do, while the plain blank at the end is still trimmed.
    QTest::newRow("ideographic space stays") << QByteArray("起初<gr>神</gr>\xe3\x80\x80創造天地。 ")
                                             << QString::fromUtf8("起初神\u3000創造天地。");
    QTest::newRow("no-break space stays")
        << QByteArray("a\xc2\xa0<gr>b</gr>") << QString::fromUtf8("a\u00a0b");
    QTest::newRow("comment between elements is no text")
        << QByteArray("a <gr>b</gr><!-- c --> d") << QStringLiteral("a b d");
    QTest::newRow("CDATA in markup")
        << QByteArray("a <gr><![CDATA[b & c]]></gr> d") << QStringLiteral("a b & c d");
    // Elements are left out by name, and a name that is not known counts as markup around verse
    // text, so no words are lost.
    QTest::newRow("unknown element keeps its text")
        << QByteArray("a <foo:bar xmlns:foo=\"urn:x\">b</foo:bar> c") << QStringLiteral("a b c");
}

void XmlVerseTextTest::verseText() {
    QFETCH(QByteArray, vers);
    QFETCH(QString, text);
    // The second verse is a guard: if the content of the first swallowed its neighbour or added a
    // verse, the count or the text "next" would no longer fit.
    const QByteArray verses =
        "<VERS vnumber=\"1\">" + vers + "</VERS><VERS vnumber=\"2\">next</VERS>";
    // Every row writes the same file name again. writeFile truncates the file first, so nothing of
    // a longer earlier row remains.
    const auto bible = load(writeFile(dir_, QStringLiteral("verse.xml"), bibleWithVerses(verses)));
    const auto& chapter = bible->BIBLEBOOK().item(0).CHAPTER(0);
    QCOMPARE(chapter.count(), 2);
    QCOMPARE(chapter.VERS(0).text(), text);
    QCOMPARE(chapter.VERS(1).text(), QStringLiteral("next"));
}

// Four VERS elements stand in the chapter, but only the two that are its direct children are
// verses. Number 9 lies inside verse 1, and number 8 lies inside a CAPTION.
void XmlVerseTextTest::markupNeverShiftsVerses() {
    // Elements named like bound ones but standing inside a verse are markup, not items.
    const QByteArray verses = "<VERS vnumber=\"1\">a <VERS vnumber=\"9\">b</VERS> c</VERS>"
                              "<CAPTION><VERS vnumber=\"8\">caption</VERS></CAPTION>"
                              "<VERS vnumber=\"2\"/>";
    const auto bible = load(writeFile(dir_, QStringLiteral("nested.xml"), bibleWithVerses(verses)));
    const auto& chapter = bible->BIBLEBOOK().item(0).CHAPTER(0);
    // If nested elements were counted too, the count would be 4 and VERS(1) would be number 9
    // instead of 2.
    QCOMPARE(chapter.count(), 2);
    QCOMPARE(chapter.VERS(0).vnumber(), 1);
    // The inner VERS is treated like any other markup inside a verse, so its "b" stays part of the
    // text of verse 1.
    QCOMPARE(chapter.VERS(0).text(), QStringLiteral("a b c"));
    QCOMPARE(chapter.VERS(1).vnumber(), 2);
    QCOMPARE(chapter.VERS(1).text(), QString());
}

// This main creates a QCoreApplication only, so the test runs without a display. The .moc file has
// to be included after the class because the class with Q_OBJECT is declared in this .cpp file.
QTEST_GUILESS_MAIN(XmlVerseTextTest)
#include "XmlVerseTextTest.moc"
