// Page 3's check of the confirmed bible: a summary with what deserves a look, the "Details"
// list (the findings, then the books), and three verses as they will be stored. The user may
// go on whatever it says.

#include "app/Unit1.h"
#include "conversion/ImportJob.h"
#include "texts/DownloadCheckTexts.h"
#include "texts/OwnTexts.h"

#include "ui_Unit1.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

template <typename W> W* child(QWidget* parent, const char* name) {
    return parent->findChild<W*>(QString::fromLatin1(name));
}

} // namespace

void TForm1::createCheckArea() {
    QWidget* page = ui->TabSheet3;
    const auto label = [&](const char* name, QRect where, bool wrap) {
        auto* made = new QLabel(page);
        made->setObjectName(QString::fromLatin1(name));
        made->setGeometry(where);
        made->setWordWrap(wrap);
        made->setTextFormat(Qt::PlainText);
        made->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        made->setPalette(ui->Label11->palette()); // the look of the page's other labels
        return made;
    };
    label("CheckSummary", {16, 272, 860, 36}, true);
    label("CheckDetailsLabel", {16, 312, 400, 18}, false);
    auto* details = new QListWidget(page);
    details->setObjectName(u"CheckDetails"_s);
    details->setGeometry(16, 330, 860, 80);
    details->setUniformItemSizes(true);
    label("PreviewLabel", {16, 414, 760, 18}, false);
    auto* preview = new QPlainTextEdit(page);
    preview->setObjectName(u"PreviewText"_s);
    preview->setGeometry(16, 432, 760, 110); // three long verses whole
    preview->setReadOnly(true);
    preview->setLineWrapMode(QPlainTextEdit::WidgetWidth); // a long verse is read whole
    // Hidden until a bible has been checked. Only the widgets made here: the page's own
    // controls (the no-spaces box CheckBox1 among them) stay as they are.
    for (QWidget* widget : std::initializer_list<QWidget*>{
             child<QLabel>(page, "CheckSummary"), child<QLabel>(page, "CheckDetailsLabel"), details,
             child<QLabel>(page, "PreviewLabel"), preview})
        widget->setVisible(false);
    connect(ui->CheckBox1, &QCheckBox::toggled, this, [this] { showCheck(); });
}

void TForm1::checkConfirmedBible() {
    checkResult_.reset();
    checkFailure_ = {};
    if (!confirmed_)
        return;
    // Checked as if the box were not ticked: the box may still change on page 3, and the
    // finding of a text without spaces is left out while it is ticked.
    korv::ImportFields fields = pageThreeFields();
    fields.noSpaces = false;
    try {
        checkResult_ = confirmed_->job.check(confirmed_->bible, fields);
    } catch (const korv::Error& e) {
        if (e.kind() == korv::ErrorKind::Cancelled)
            throw;                // the window was closed meanwhile
        checkFailure_ = e.text(); // the run will say it again; page 3 stays usable
    }
    showCheck();
}

void TForm1::showCheck() {
    QWidget* page = ui->TabSheet3;
    auto* summary = child<QLabel>(page, "CheckSummary");
    auto* detailsLabel = child<QLabel>(page, "CheckDetailsLabel");
    auto* details = child<QListWidget>(page, "CheckDetails");
    auto* previewLabel = child<QLabel>(page, "PreviewLabel");
    auto* preview = child<QPlainTextEdit>(page, "PreviewText");
    if (!summary || !details || !preview)
        return;
    const bool checked = checkResult_.has_value();
    for (QWidget* widget :
         std::initializer_list<QWidget*>{summary, detailsLabel, details, previewLabel, preview})
        widget->setVisible(checked || (widget == summary && !checkFailure_.isEmpty()));
    details->clear();
    preview->clear();
    if (!checked) {
        summary->setText(korv::errorText(korv::languageFromCode(UiLanguage), checkFailure_));
        return;
    }
    const korv::UiLanguageCode language =
        korv::languageFromCode(UiLanguage).value_or(korv::UiLanguageCode::UK);
    const korv::BibleCheckResult& result = *checkResult_;
    const bool noSpacesTicked = ui->CheckBox1->isChecked();

    QStringList lines;
    for (const korv::CheckFinding& f : result.findings) {
        if (noSpacesTicked && qstrcmp(f.rule, "NoSpaces") == 0)
            continue;
        lines << korv::checkFindingLine(
            language, f.book, f.chapter, f.verse, f.line, f.rule,
            f.reason.isEmpty() ? f.arguments : QStringList{korv::errorText(language, f.reason)});
    }
    QString text =
        korv::checkSummaryText(language, qint64(result.books.size()), result.chapters,
                               result.verses) +
        u' ' +
        (lines.isEmpty() ? ownText("CheckClean") : korv::checkFoundText(language, lines.size()));
    if (result.suggestNoSpaces && !noSpacesTicked)
        text += u' ' + ownText("CheckSuggestNoSpaces");
    summary->setText(text);

    for (const korv::CheckedBook& book : result.books)
        lines << korv::checkBookLine(language, book.number, book.name, book.chapters, book.verses);
    details->addItems(lines);
    detailsLabel->setText(ownText("CheckDetails"));

    previewLabel->setText(ownText("CheckPreview"));
    QStringList shown;
    for (const korv::VerseRecord& verse : result.preview) {
        const int number = verse.book.toInt();
        const auto book =
            std::find_if(result.books.begin(), result.books.end(),
                         [&](const korv::CheckedBook& b) { return b.number == number; });
        const QString name = book != result.books.end() ? book->name : verse.book;
        shown << u"%1 %2:%3  %4"_s.arg(name, verse.chapter, verse.verse, verse.text);
    }
    preview->setPlainText(shown.join(u'\n'));
}
