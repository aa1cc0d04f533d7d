#pragma once
// How the verse text of an XML bible is read, whatever the XML format: the text as a reader
// sees it, never the file's line breaks and indentation.
//
// - Runs of white space (blank, tab, CR, LF) become one blank; the text is trimmed at both
//   ends. Other characters (a no-break space, an ideographic space) stay.
// - An element whose content is not verse text (a note, a cross reference, a caption ...)
//   that stands between two letters or digits leaves one blank there, so that "Geist<NOTE/>
//   Gottes" reads "Geist Gottes"; before punctuation or a blank it leaves none.
// - A line break element is one blank.
//
// The text is built as UTF-8, piece by piece, in the order the parser hands it out.

#include <QList>
#include <QString>
#include <QStringView>

#include <string>
#include <string_view>

namespace korv {

class VerseTextFolding {
public:
    // Starts a new verse; the storage is kept.
    void clear() {
        text_.clear();
        leftOut_ = false;
        holdsControl_ = false;
    }
    // Text or CDATA of the verse, UTF-8.
    void text(std::string_view utf8);
    // An element whose content is left out stood here (call it at its start or its end).
    void leftOut() { leftOut_ = true; }
    // A line break element.
    void lineBreak() {
        text_.push_back(' ');
        leftOut_ = false;
    }
    // The verse's text, folded and trimmed; valid until the next clear().
    const std::string& finish();
    // The same, handed over: out gets the text, and the storage out held is used for the
    // next verse (a reader that keeps its verses' texts needs no new one each time).
    void finishInto(std::string& out) {
        finish();
        out.swap(text_);
    }
    // After finish(): whether the folded text holds a control character (holdsVerseControl),
    // found as the text was folded.
    bool holdsControl() const { return holdsControl_; }

private:
    std::string text_;
    bool leftOut_ = false;
    bool holdsControl_ = false;
};

// Folds runs of blank, tab, CR and LF into one blank and trims, in place (UTF-8 or any
// ASCII-compatible text); byte-order marks at the start go too. Returns holdsVerseControl of the folded text, looked for on the way.
bool foldXmlWhiteSpace(std::string& text);
// The same for a text that is held decoded.
QString foldedXmlWhiteSpace(QStringView text);

// Replaces each run of control characters in a verse text (the C0 codes but the tab, and DEL:
// a NUL ends the text for readers that stop there) by one blank. Returns the codes replaced,
// one for each character, none for a text without them.
QList<char16_t> blankControlCharacters(QString& text);
// True when the UTF-8 text holds a character blankControlCharacters replaces.
bool holdsVerseControl(std::string_view utf8);

// True for a letter or digit (marks that sit on a letter count as part of it): the characters
// a left-out element must not glue together.
bool isWordCharacter(char32_t c);

} // namespace korv
