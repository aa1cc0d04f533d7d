#pragma once
// A verse source walked from its start as the run walks it, each verse (or the error thrown in
// its place) as one line: two sources that must give the same verses are compared by these.

#include "base/Errors.h"
#include "conversion/VerseSource.h"

#include <QString>
#include <QStringList>

namespace versewalk {

using namespace Qt::StringLiterals;

// One verse as a source handed it out, or the message of the error it threw instead.
inline QString outcome(korv::VerseSource& source) {
    korv::VerseRecord verse;
    try {
        switch (source.next(verse)) {
        case korv::VerseSource::Read::End:
            return u"end"_s;
        case korv::VerseSource::Read::NoVerse:
            return u"no verse"_s;
        case korv::VerseSource::Read::Verse:
            break;
        }
    } catch (const korv::Error& e) {
        return u"error: "_s + e.message();
    }
    // the numbers handed out beside the texts must be the ones the texts spell
    QString numbers = u" (texts only)"_s;
    if (verse.numbersGiven) {
        const bool same = QString::number(verse.bookNumber) == verse.book &&
                          QString::number(verse.chapterNumber) == verse.chapter &&
                          QString::number(verse.verseNumber) == verse.verse;
        numbers = same ? QString() : u" numbers differ from the texts"_s;
    }
    // whether the source found control characters in the text (the run blanks them then)
    const QString controls = verse.textWithoutControls ? QString() : u" with controls"_s;
    return u"%1 %2:%3-%4 line %5 [%6]%7%8"_s.arg(verse.book, verse.chapter, verse.verse)
        .arg(verse.lastVerse)
        .arg(verse.line)
        .arg(verse.text, numbers, controls);
}

// Every verse of the source from its start, as outcome() gives them; a source that fails to
// give any verse many times in a row (a stream that stopped) ends the list.
inline QStringList walk(korv::VerseSource& source) {
    QStringList verses;
    source.begin();
    for (int errors = 0; errors < 20;) {
        const QString next = outcome(source);
        if (next == u"end"_s)
            break;
        errors = next.startsWith(u"error: "_s) ? errors + 1 : 0;
        verses << next;
    }
    return verses;
}

} // namespace versewalk
