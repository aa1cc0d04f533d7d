// Names, positions, missing items and errors of the XML bible binding.

#include "XmlTestSupport.h"

using namespace xmltest;
using korv::ErrorKind;

// Each test puts a small XML file into dir_, loads and binds it, and reads through the bound
// objects. Errors come at different stages: a wrong root is refused when binding, while a bad
// number, mixed content or a wrong index raises only when that item is read.
class XmlBindingTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test and each data row; a failure here keeps the test body from running
    // without a folder.
    void init() { QVERIFY(dir_.isValid()); }

    void positionsCountOnlyTheirItems();
    void rootAttributesAndInformation();
    void rootElementIsChecked_data();
    void rootElementIsChecked();
    void childrenOfAnotherNamespaceAreNotBound();
    void documentWithoutInformationOrBooks();
    void informationChildNeedsSingleTextNode_data();
    void informationChildNeedsSingleTextNode();
    void integerAttributesRaiseConversionErrorOnRead_data();
    void integerAttributesRaiseConversionErrorOnRead();
    void indexOutsideCollectionRaisesListIndex_data();
    void indexOutsideCollectionRaisesListIndex();
    void bindingOutlivesItsCallersDocumentPointer();

private:
    // One folder for the whole run. Tests and rows put files of the same name into it again, such
    // as structure.xml and root.xml.
    QTemporaryDir dir_;
};

// Books, chapters and verses are reached by position, counted from 0 among elements of their own
// kind. The numbers written in the file are separate: the book at position 0 has bnumber 40, and
// its chapter at position 0 has cnumber 2.
void XmlBindingTest::positionsCountOnlyTheirItems() {
    const auto bible = load(copyFixture(dir_, QStringLiteral("structure.xml")));
    const auto& books = bible->BIBLEBOOK();
    QCOMPARE(books.count(), 2); // the PROLOG between them is no book
    QCOMPARE(books.item(0).bname(), QStringLiteral("Matthew"));
    QCOMPARE(books.item(0).bsname(), QStringLiteral("Mt"));
    QCOMPARE(books.item(0).bnumber(), 40);
    QCOMPARE(books.item(1).bnumber(), 41);
    QCOMPARE(books.item(1).bname(), QString()); // no bname: an empty name, no error

    const auto& matthew = books.item(0);
    QCOMPARE(matthew.count(), 2); // the CAPTION before the first chapter does not count
    QCOMPARE(matthew.CHAPTER(0).cnumber(), 2);
    QCOMPARE(matthew.CHAPTER(1).cnumber(), 3);

    const auto& chapter = matthew.CHAPTER(0);
    QCOMPARE(chapter.count(), 4); // CAPTION and REMARK between the verses do not count
    // The file repeats verse 2 and has no verse 3. Both verses numbered 2 are kept in file order
    // and the gap is not filled, so VERS(2) is the second of them and VERS(3) has the number 4.
    const int numbers[] = {1, 2, 2, 4};
    const char* texts[] = {"First.", "Second.", "Second again.", "Fourth."};
    for (int v = 0; v < 4; ++v) {
        QCOMPARE(chapter.VERS(v).vnumber(), numbers[v]);
        QCOMPARE(chapter.VERS(v).text(), QString::fromUtf8(texts[v]));
    }
    // The words "Chapter two" fit the position; the cnumber of this chapter is 3.
    QCOMPARE(matthew.CHAPTER(1).VERS(0).text(), QStringLiteral("Chapter two, verse one."));

    const auto& mark = books.item(1).CHAPTER(0);
    QCOMPARE(mark.count(), 3);
    QCOMPARE(mark.VERS(1).vnumber(), 2);
    QCOMPARE(mark.VERS(1).text(), QString()); // an empty VERS is an empty verse
    // XML text cannot hold a bare &, so the file has it in an escaped form and text() returns it
    // resolved.
    QCOMPARE(mark.VERS(2).text(), QStringLiteral("Tom & Jerry!"));
}

void XmlBindingTest::rootAttributesAndInformation() {
    const auto bible = load(copyFixture(dir_, QStringLiteral("structure.xml")));
    // The name alone, without the folder the file was loaded from; error messages begin with this
    // form too.
    QCOMPARE(bible->fileName(), QStringLiteral("structure.xml"));
    // The version stays text, since it has several dots; revision below is read as a whole number.
    QCOMPARE(bible->version(), QStringLiteral("2.0.1.18"));
    QCOMPARE(bible->status(), QStringLiteral("v"));
    QCOMPARE(bible->biblename(), QStringLiteral("Test NT"));
    QCOMPARE(bible->type(), QStringLiteral("x-bible"));
    QCOMPARE(bible->revision(), 3);

    const auto& info = bible->INFORMATION();
    QCOMPARE(info.title(), QStringLiteral("Test New Testament")); // the first title
    QCOMPARE(info.creator(), QStringLiteral("Korvanelle tests"));
    QCOMPARE(info.language(), QStringLiteral("ENG"));
    QCOMPARE(info.identifier(), QStringLiteral("TNT"));
    QCOMPARE(info.rights(), QStringLiteral("Public Domain & free")); // CDATA
    // White space alone counts as no text, but blanks around letters can be kept: see the language
    // row of informationChildNeedsSingleTextNode_data.
    QCOMPARE(info.description(), QString());                         // only white space
    QCOMPARE(info.publisher(), QString());                           // missing
    QCOMPARE(info.coverage(), QString());
}

// The root is matched by its local name and with its case: z:XMLBIBLE is accepted whatever its
// namespace, xmlbible is not.
void XmlBindingTest::rootElementIsChecked_data() {
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<bool>("accepted");
    // Compared only for accepted roots; the refused rows hold 0 as a filler.
    QTest::addColumn<int>("books");

    QTest::newRow("XMLBIBLE") << QByteArray("<XMLBIBLE><BIBLEBOOK/></XMLBIBLE>") << true << 1;
    QTest::newRow("lower case") << QByteArray("<xmlbible><BIBLEBOOK/></xmlbible>") << false << 0;
    QTest::newRow("mixed case") << QByteArray("<XmlBible><BIBLEBOOK/></XmlBible>") << false << 0;
    QTest::newRow("other root") << QByteArray("<bible><BIBLEBOOK/></bible>") << false << 0;
    // Two books here, so that the count shows that children with the prefix are really bound.
    QTest::newRow("prefixed root and children")
        << QByteArray("<z:XMLBIBLE xmlns:z=\"urn:zefania\"><z:BIBLEBOOK/><z:BIBLEBOOK/>"
                      "</z:XMLBIBLE>")
        << true << 2;
    QTest::newRow("default namespace")
        << QByteArray("<XMLBIBLE xmlns=\"urn:zefania\"><BIBLEBOOK/></XMLBIBLE>") << true << 1;
    // Only the root element itself is looked at; an XMLBIBLE further down does not help.
    QTest::newRow("XMLBIBLE not the root")
        << QByteArray("<root><XMLBIBLE><BIBLEBOOK/></XMLBIBLE></root>") << false << 0;
}

void XmlBindingTest::rootElementIsChecked() {
    QFETCH(QByteArray, document);
    QFETCH(bool, accepted);
    QFETCH(int, books);
    const QString path = writeFile(dir_, QStringLiteral("root.xml"), document);
    auto doc = LoadXmlBibleDocument(path); // a well-formed document always loads
    if (accepted) {
        QCOMPARE(BindXmlBible(doc)->BIBLEBOOK().count(), books);
    } else {
        QString message;
        // Loading has already succeeded, so the refusal must come from BindXmlBible itself.
        QVERIFY(
            throwsError([&] { BindXmlBible(doc); }, ErrorKind::InterfaceNotSupported, &message));
        // the fixed text first, then what the file is and what its root is
        QVERIFY2(message.startsWith(QStringLiteral("Interface not supported. ")),
                 qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("\"root.xml\"")), qPrintable(message));
        // Only the words before the root's name are compared; the name itself differs from row to
        // row and is not checked.
        QVERIFY2(message.contains(QStringLiteral("root element is \"")), qPrintable(message));
    }
}

void XmlBindingTest::childrenOfAnotherNamespaceAreNotBound() {
    // Where the parent has a namespace, only children of the same namespace are bound.
    const QString path = writeFile(
        dir_, QStringLiteral("ns.xml"),
        "<z:XMLBIBLE xmlns:z=\"urn:zefania\" xmlns:o=\"urn:other\">"
        "<o:INFORMATION><o:title>other</o:title></o:INFORMATION>"
        "<o:BIBLEBOOK bname=\"other\"/>"
        "<z:BIBLEBOOK bname=\"bound\"><o:CHAPTER/><z:CHAPTER/></z:BIBLEBOOK></z:XMLBIBLE>");
    // In each pair of books and chapters the foreign element comes first. A binding that went by
    // local name alone would return the title "other", count 2 books and give "other" as the name
    // of book 0.
    const auto bible = load(path);
    QCOMPARE(bible->INFORMATION().title(), QString());
    QCOMPARE(bible->BIBLEBOOK().count(), 1);
    QCOMPARE(bible->BIBLEBOOK().item(0).bname(), QStringLiteral("bound"));
    QCOMPARE(bible->BIBLEBOOK().item(0).count(), 1);
}

void XmlBindingTest::documentWithoutInformationOrBooks() {
    const QString path = writeFile(dir_, QStringLiteral("empty.xml"),
                                   "<?xml version=\"1.0\"?>\n<XMLBIBLE biblename=\"x\"/>\n");
    // A missing INFORMATION still gives an object whose fields read as empty, and missing books
    // give a count of 0, so a caller needs no check before reading. A missing text attribute is
    // empty too, whereas a missing number is an error on read.
    const auto bible = load(path);
    QCOMPARE(bible->INFORMATION().title(), QString());
    QCOMPARE(bible->INFORMATION().rights(), QString());
    QCOMPARE(bible->INFORMATION().identifier(), QString());
    QCOMPARE(bible->INFORMATION().language(), QString());
    QCOMPARE(bible->BIBLEBOOK().count(), 0);
    QCOMPARE(bible->version(), QString()); // missing text attribute
}

// A child may hold one run of text or nothing at all. Anything beside the text makes the read
// fail, be it an element or just a comment, and so does an element without text.
void XmlBindingTest::informationChildNeedsSingleTextNode_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("fails");
    // Compared only where fails is false.
    QTest::addColumn<QString>("text");

    QTest::newRow("plain") << QStringLiteral("title") << false << QStringLiteral("Plain title");
    QTest::newRow("text and element") << QStringLiteral("creator") << true << QString();
    QTest::newRow("only an element") << QStringLiteral("subject") << true << QString();
    QTest::newRow("text and comment") << QStringLiteral("description") << true << QString();
    // The blanks on either side of the CDATA section neither count as further text nodes nor
    // become part of the value.
    QTest::newRow("CDATA between blanks")
        << QStringLiteral("format") << false << QStringLiteral("cdata between blanks");
    // An empty element reads like a missing one: an empty text and no error.
    QTest::newRow("empty element") << QStringLiteral("identifier") << false << QString();
    QTest::newRow("text kept, each line break one blank")
        << QStringLiteral("language") << false << QStringLiteral("       DE     ");
    QTest::newRow("missing") << QStringLiteral("rights") << false << QString();
}

void XmlBindingTest::informationChildNeedsSingleTextNode() {
    QFETCH(QString, field);
    QFETCH(bool, fails);
    QFETCH(QString, text);
    const auto bible = load(copyFixture(dir_, QStringLiteral("information_mixed.xml")));
    // Getting here works for the failing rows too; the error belongs to the read of one child.
    const auto& info = bible->INFORMATION();
    // Wrapped in a function so that the getter runs inside throwsError and not before it. The last
    // line serves the rights row, so a row for another field needs its own branch above.
    const std::function<QString()> read = [&]() -> QString {
        if (field == u"title")
            return info.title();
        if (field == u"creator")
            return info.creator();
        if (field == u"subject")
            return info.subject();
        if (field == u"description")
            return info.description();
        if (field == u"format")
            return info.format();
        if (field == u"identifier")
            return info.identifier();
        if (field == u"language")
            return info.language();
        return info.rights();
    };
    if (fails) {
        QString message;
        QVERIFY(throwsError([&] { read(); }, ErrorKind::SingleTextNode, &message));
        // The message leads from the file to the parent element; the check below looks for the
        // child's name in quotes.
        QVERIFY2(message.startsWith(u"information_mixed.xml, INFORMATION: "), qPrintable(message));
        QVERIFY2(message.contains(u'"' + field + u'"'), qPrintable(message));
    } else {
        QCOMPARE(read(), text);
    }
}

void XmlBindingTest::integerAttributesRaiseConversionErrorOnRead_data() {
    QTest::addColumn<int>("verse"); // -1: the bnumber of book 1, -2: the cnumber, -3: revision
    // Compared only where message is empty, which marks the rows that read without an error.
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("message");

    const QString v = QStringLiteral("bad_numbers.xml, book 1 (\"Leviticus\"), chapter 1, ");
    QTest::newRow("not a whole number")
        << 0 << 0
        << v + QStringLiteral("verse 1 (line 5): the vnumber \"7a\" is not a whole number");
    QTest::newRow("missing") << 1 << 0
                             << v + QStringLiteral("verse 2 (line 6): the vnumber is missing");
    QTest::newRow("empty") << 2 << 0
                           << v + QStringLiteral("verse 3 (line 7): the vnumber is empty");
    // Digits only, but above 2147483647, the largest int, so it is reported as too large and not
    // as something other than a number.
    QTest::newRow("too large")
        << 3 << 0
        << v + QStringLiteral("verse 4 (line 8): the vnumber \"99999999999\" is too large");
    // Blanks around a number are ignored; blanks between digits are not, as the row "two numbers"
    // shows.
    QTest::newRow("blanks around") << 4 << 12 << QString();
    // No book, chapter or verse is numbered below 0.
    const QString negative =
        QStringLiteral(" is negative; book, chapter and verse numbers are never below 0. Mend the "
                       "number in the file, or download the bible again.");
    QTest::newRow("negative") << 5 << 0
                              << v + QStringLiteral("verse 6 (line 10): the vnumber \"-3\"") +
                                     negative;
    // The smallest int still fits, so it must be reported as negative and not as too large.
    QTest::newRow("smallest")
        << 6 << 0
        << v + QStringLiteral("verse 7 (line 11): the vnumber \"-2147483648\"") + negative;
    QTest::newRow("plus sign") << 7 << 7 << QString();
    QTest::newRow("hexadecimal") << 8 << 0
                                 << v + QStringLiteral("verse 9 (line 13): the vnumber \"0x10\" is "
                                                       "not a whole number");
    QTest::newRow("two numbers") << 9 << 0
                                 << v + QStringLiteral("verse 10 (line 14): the vnumber \"1 2\" is "
                                                       "not a whole number");
    // An error in a book's own number names the book by position and name, since bnumber is the
    // very thing that cannot be read.
    QTest::newRow("bnumber")
        << -1 << 0
        << QStringLiteral(
               "bad_numbers.xml, book 1 (\"Leviticus\") (line 3): the bnumber \"3a\" is not a "
               "whole number");
    QTest::newRow("cnumber") << -2 << 0
                             << QStringLiteral("bad_numbers.xml, book 1 (\"Leviticus\"), chapter "
                                               "1 (line 4): the cnumber is missing");
    // The revision belongs to the root, so the message names XMLBIBLE in place of a book, and no
    // line.
    QTest::newRow("revision") << -3 << 0
                              << QStringLiteral("bad_numbers.xml, XMLBIBLE: the revision is empty");
}

void XmlBindingTest::integerAttributesRaiseConversionErrorOnRead() {
    QFETCH(int, verse);
    QFETCH(int, value);
    QFETCH(QString, message);
    const auto bible = load(copyFixture(dir_, QStringLiteral("bad_numbers.xml")));
    const auto& book = bible->BIBLEBOOK().item(0);
    const auto& chapter = book.CHAPTER(0);
    QCOMPARE(chapter.count(), 10); // reading the structure never fails
    QCOMPARE(chapter.VERS(0).text(), QStringLiteral("A."));
    // Delays the read until throwsError calls it; the negative codes choose an attribute outside
    // the verses.
    const std::function<int()> read = [&]() -> int {
        switch (verse) {
        case -1:
            return book.bnumber();
        case -2:
            return chapter.cnumber();
        case -3:
            return bible->revision();
        // From 0 up, the code is the position of the verse in the chapter.
        default:
            return chapter.VERS(verse).vnumber();
        }
    };
    if (message.isEmpty()) {
        QCOMPARE(read(), value);
    } else {
        QString actual;
        QVERIFY(throwsError([&] { read(); }, ErrorKind::Conversion, &actual));
        // The whole text is compared, so a change to the wording or to the lines of
        // bad_numbers.xml needs the rows above changed with it.
        QCOMPARE(actual, message);
    }
}

// The index is a position counted from 0, but the message counts from 1: index 2 is reported as
// book 3, and -1 as book 0. In each row for a position after the last, the index equals the count,
// the first value out of range.
void XmlBindingTest::indexOutsideCollectionRaisesListIndex_data() {
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("message");

    QTest::newRow("book after the last")
        << QStringLiteral("book") << 2
        << QStringLiteral("structure.xml: there is no book 3; it holds 2 books");
    QTest::newRow("negative book")
        << QStringLiteral("book") << -1
        << QStringLiteral("structure.xml: there is no book 0; it holds 2 books");
    QTest::newRow("chapter") << QStringLiteral("chapter") << 2
                             << QStringLiteral("structure.xml, book 1 (\"Matthew\"): there is no "
                                               "chapter 3; it holds 2 chapters");
    QTest::newRow("verse") << QStringLiteral("verse") << 4
                           << QStringLiteral("structure.xml, book 1 (\"Matthew\"), chapter 1: "
                                             "there is no verse 5; it holds 4 verses");
    // Book 2 has no bname, so the message leaves out the name in brackets that book 1 has.
    QTest::newRow("book without name")
        << QStringLiteral("verse of book 2") << 3
        << QStringLiteral("structure.xml, book 2, chapter 1: there is no verse 4; it holds 3 "
                          "verses");
}

void XmlBindingTest::indexOutsideCollectionRaisesListIndex() {
    QFETCH(QString, what);
    QFETCH(int, index);
    QFETCH(QString, message);
    const auto bible = load(copyFixture(dir_, QStringLiteral("structure.xml")));
    const auto& books = bible->BIBLEBOOK();
    QString actual;
    QVERIFY(throwsError(
        [&] {
            // The parents are reached with valid positions, so only the last step of each branch
            // can raise the error.
            if (what == u"book")
                books.item(index);
            else if (what == u"chapter")
                books.item(0).CHAPTER(index);
            else if (what == u"verse")
                books.item(0).CHAPTER(0).VERS(index);
            else
                books.item(1).CHAPTER(0).VERS(index);
        },
        ErrorKind::ListIndex, &actual));
    QCOMPARE(actual, message);
}

void XmlBindingTest::bindingOutlivesItsCallersDocumentPointer() {
    // Declared outside the block, so that it outlives doc. From the closing brace on, only the
    // binding can keep the document alive, and the texts are read after that.
    std::shared_ptr<BoundXmlBible> bible;
    {
        auto doc = LoadXmlBibleDocument(copyFixture(dir_, QStringLiteral("structure.xml")));
        bible = BindXmlBible(doc);
    }
    // A reference into the binding, valid while bible lives.
    const BoundXmlVerse& verse = bible->BIBLEBOOK().item(0).CHAPTER(1).VERS(0);
    QCOMPARE(verse.vnumber(), 1);
    QCOMPARE(verse.text(), QStringLiteral("Chapter two, verse one."));
}

// Nothing here draws, so the tests run with a QCoreApplication.
QTEST_GUILESS_MAIN(XmlBindingTest)
#include "XmlBindingTest.moc"
