// The text of an error box: a full stop is added when the last character sorts after ".".
#include "app/ModalUi.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// Pins korv::errorBoxText to a plain comparison of character codes: a full stop (0x2E) is appended
// when the last character has a higher code, otherwise the text comes back unchanged. The rows sit
// on both sides of that border, and QTest runs fullStop() once for each.
class ErrorBoxTextTest : public QObject {
    Q_OBJECT

private slots:
    void fullStop_data();
    void fullStop();
};

void ErrorBoxTextTest::fullStop_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << u"Unable to write to x"_s << u"Unable to write to x."_s;
    QTest::newRow("digit") << u"line 12"_s << u"line 12."_s;
    QTest::newRow("apostrophe sorts before the full stop")
        << u"Invalid data type for 'root_directory'"_s
        << u"Invalid data type for 'root_directory'"_s;
    // Slash is 0x2F, the code right after the full stop, and hyphen is 0x2D, right before it.
    // These two rows would catch a comparison that is off by one.
    QTest::newRow("slash sorts after the full stop") << u"a/"_s << u"a/."_s;
    QTest::newRow("colon") << u"Error:"_s << u"Error:."_s;
    QTest::newRow("non-ASCII letter") << u"Übersetzung fehlt: ä"_s << u"Übersetzung fehlt: ä."_s;
    QTest::newRow("full stop") << u"Done."_s << u"Done."_s;
    QTest::newRow("exclamation mark") << u"Stop!"_s << u"Stop!"_s;
    QTest::newRow("closing parenthesis") << u"(see log)"_s << u"(see log)"_s;
    QTest::newRow("hyphen") << u"a -"_s << u"a -"_s;
    QTest::newRow("comma") << u"Auf deisem Rechner,"_s << u"Auf deisem Rechner,"_s;
    QTest::newRow("blank") << u"trailing "_s << u"trailing "_s;
    QTest::newRow("empty") << QString() << QString();
}

void ErrorBoxTextTest::fullStop() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(korv::errorBoxText(message), shown);
}

QTEST_MAIN(ErrorBoxTextTest)
#include "tst_ErrorBoxText.moc"
