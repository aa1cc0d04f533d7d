#pragma once
// The markers of USFM 3 by what a verse text makes of them. USFX names its elements after the
// same markers.

#include <QStringView>
#include <QtGlobal>

namespace korv {

enum class UsfmMarker : quint8 {
    Id,
    Ide,
    Chapter,
    Verse,
    Paragraph,        // a paragraph or poetry line of the text: a blank
    LeftOutParagraph, // a heading, a title, a remark ...: left out to the next paragraph
    Note,             // a footnote or cross reference: left out to its end marker
    LeftOutCharacter, // an alternate number, a figure ...: left out to its end marker
    Character,        // a character style: its text is kept
};

// What a book file's lines say of the book's name, best first.
enum class UsfmNameSource : quint8 { Toc2, Header, Toc1, MainTitle, None };

struct UsfmMarkerInfo {
    UsfmMarker kind = UsfmMarker::Character;
    UsfmNameSource name = UsfmNameSource::None;
};

// The kind of a marker by its name (without the backslash, "+" and "*"); a number at its end ("q2",
// "s1", "toc2") gives its level. A name it does not know is a character style (its text kept).
UsfmMarkerInfo classifyUsfmMarker(QStringView name);

} // namespace korv
