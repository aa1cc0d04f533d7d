/*
 * Builds the third wizard page, checks the bible that page 2 confirmed, and hands it on with the
 * typed fields when Next is pressed. enter() stores the bible and runs check(), which keeps either
 * a result or an error text; showCheck() then draws the page from whichever is there. Ticking the
 * no-spaces box or changing the language only redraws the stored result and never checks the bible
 * again. next() needs an abbreviation and a stored bible, and does its refusals and its question
 * before it writes the book-name files and emits runRequested.
 */
#include "app/ConfirmPage.h"

#include "app/PageLook.h"
#include "host/Settings.h"
#include "sources/UnboundReader.h"
#include "texts/DownloadCheckTexts.h"
#include "texts/OwnTexts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QLineEdit* field(const char* name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    look::creamAndBorderless(edit);
    return edit;
}

// Plain text is forced because these labels show names and error texts, which QLabel could
// otherwise take for markup.
QLabel* checkLabel(const char* name, QWidget* parent, bool wrap) {
    auto* made = new QLabel(parent);
    made->setObjectName(QString::fromLatin1(name));
    made->setWordWrap(wrap);
    made->setTextFormat(Qt::PlainText);
    made->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return made;
}

} // namespace

// The order matters: resetFields() and showCheck() use widgets that build() creates. With no
// result and no failure yet, showCheck() hides the whole check area.
ConfirmPage::ConfirmPage(PageContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
    setObjectName(u"TabSheet3"_s);
    look::showsText(this, "ConfirmTab");
    build();
    resetFields();
    showCheck();
}

void ConfirmPage::build() {
    auto* page = new QVBoxLayout(this);
    // The text given here stands until the text of textKey is put in its place.
    const auto prompt = [&](const char* name, const char* textKey, const QString& text) {
        QLabel* label = look::boldLabel(name, this);
        look::showsText(label, textKey);
        label->setWordWrap(true);
        label->setText(text);
        page->addWidget(label);
    };
    prompt("Label11", "ConfirmAbbreviationPrompt",
           u"Welke afkorting wilt u gebruiken? Bijv. SV'77 voor de Statenvertaling "
           u"Welke afkorting wilt u gebruiken? Bijv. SV'77 voor de Statenvertaling "_s);
    abbreviation_ = field("BoekAfko", this);
    page->addWidget(abbreviation_);
    prompt("Label21", "ConfirmLanguagePrompt",
           u"Wat is de taal van de te importeren bijbel (bijv nederlands)?Wat is de "
           u"taal van de te importeren bijbel (bijv nederlands)?"_s);
    language_ = field("Taalkeus", this);
    page->addWidget(language_);
    prompt("Label12", "ConfirmCopyrightPrompt",
           u"Vervolgens de juiste copyright informatie opgevenVervolgens de juiste "
           u"copyright informatie opgeven"_s);
    copyright_ = field("Edit2", this);
    page->addWidget(copyright_);
    noSpaces_ = new QCheckBox(this);
    noSpaces_->setObjectName(u"CheckBox1"_s);
    look::showsText(noSpaces_, "ConfirmNoSpaces");
    noSpaces_->setText(u"Het is normaal dat in deze tekst geen spaties voorkomen , zoals bij "
                       u"chinese bijbelsHet is normaal dat in deze tekst geen spaties voorkomen "
                       u", zoals "_s);
    page->addWidget(noSpaces_);

    // The check: a summary, the Details list (the findings, then the books), three verses.
    summary_ = checkLabel("CheckSummary", this, true);
    page->addSpacing(6);
    page->addWidget(summary_);
    detailsLabel_ = checkLabel("CheckDetailsLabel", this, false);
    page->addWidget(detailsLabel_);
    details_ = new CompactBox<QListWidget>(3, this);
    details_->setObjectName(u"CheckDetails"_s);
    details_->setUniformItemSizes(true);
    page->addWidget(details_, 1);
    previewLabel_ = checkLabel("PreviewLabel", this, false);
    page->addWidget(previewLabel_);

    preview_ = new CompactBox<QPlainTextEdit>(4, this);
    preview_->setObjectName(u"PreviewText"_s);
    preview_->setReadOnly(true);
    preview_->setLineWrapMode(QPlainTextEdit::WidgetWidth); // a long verse is read whole
    page->addWidget(preview_, 1);
    // Next where every page has it.
    auto* bottom = new QHBoxLayout;
    bottom->setObjectName(u"buttonRow"_s); // kept in view below the page
    bottom->addStretch(1);
    auto* next = new QPushButton(u"Volgende"_s, this);
    next->setObjectName(u"Button4"_s);
    look::showsText(next, "ConfirmNext");
    bottom->addWidget(next);
    page->addLayout(bottom);
    look::purpleLabels(this);

    // textEdited fires for the user's typing only, so the setText() calls in enter() and
    // resetFields() do not report a change to the later pages.
    for (QLineEdit* edit : {abbreviation_, language_, copyright_})
        connect(edit, &QLineEdit::textEdited, this, &ConfirmPage::changed);
    // clicked reports a change by the user, while toggled also follows setChecked() and so keeps
    // the shown findings in step with the box however it changes.
    connect(noSpaces_, &QCheckBox::clicked, this, &ConfirmPage::changed);
    connect(noSpaces_, &QCheckBox::toggled, this, [this] { showCheck(); });
    connect(next, &QPushButton::clicked, this,
            [this] { context_.guarded(this, [&] { this->next(); }); });
}

QString ConfirmPage::bibleKey() const {
    return confirmed_ ? confirmed_->bible.bibleKey : QString();
}

// The facts belong to the stored bible, so the pointer should not be kept across forget() or
// another enter().
const korv::UnboundFileFacts* ConfirmPage::unboundFile() const {
    return confirmed_ ? confirmed_->bible.unbound.get() : nullptr;
}

void ConfirmPage::resetFields() {
    abbreviation_->clear();
    language_->clear();
    copyright_->setText(korv::ImportFields::defaultCopyright());
    // Unticking would otherwise fire toggled and run showCheck(), which during enter() would still
    // draw the check of the bible confirmed before.
    const QSignalBlocker quiet(noSpaces_);
    noSpaces_->setChecked(false);
}

// Result and failure are both cleared before showCheck(), which then hides every check widget
// instead of drawing the old bible's findings.
void ConfirmPage::forget() {
    confirmed_.reset();
    checkResult_.reset();
    checkFailure_ = {};
    resetFields();
    showCheck();
}

// With keep, the fields stay untouched, but the bible is still replaced and checked again. The
// bible must be stored before check(), which reads it without testing that it is there.
void ConfirmPage::enter(const ConfirmedBible& bible, bool keep) {
    if (!keep) {
        resetFields();
        const korv::LoadedBible& proposals = bible.proposals;
        const auto show = [](QLineEdit* field, const std::optional<QString>& text) {
            if (text)
                field->setText(*text);
        };
        show(copyright_, proposals.copyright);
        show(language_, proposals.language);
        show(abbreviation_, proposals.abbreviation);
    }
    confirmed_ = bible;
    check();
}

// Without a confirmed bible, the title and the book lists keep their default values and only what
// the page itself holds is filled in.
korv::ImportFields ConfirmPage::fields() const {
    korv::ImportFields fields;
    fields.abbreviation = abbreviation_->text();
    fields.language = language_->text();
    fields.copyright = copyright_->text();
    fields.noSpaces = noSpaces_->isChecked();
    if (confirmed_) {
        fields.bibleName = confirmed_->bibleName;
        fields.books = confirmed_->books;
    }
    return fields;
}

// Afterwards at most one of checkResult_ and checkFailure_ is set. A cancellation leaves both
// empty and passes on to the caller without a redraw.
void ConfirmPage::check() {
    checkResult_.reset();
    checkFailure_ = {};
    // Checked as if the box were not ticked: the box may still change on this page, and the
    // finding of a text without spaces is left out while it is ticked.
    korv::ImportFields checked = fields();
    checked.noSpaces = false;
    try {
        checkResult_ = confirmed_->job.check(confirmed_->bible, checked);
    } catch (const korv::Error& e) {
        if (e.kind() == korv::ErrorKind::Cancelled)
            throw;                // the window was closed meanwhile
        checkFailure_ = e.text(); // the run will say it again; the page stays usable
    }
    showCheck();
}

void ConfirmPage::speak() {
    showCheck();
}

// Three states are drawn: a result shows everything, a failure shows the summary label alone with
// the error, and neither shows nothing.
void ConfirmPage::showCheck() {
    const bool checked = checkResult_.has_value();
    for (QWidget* widget : std::initializer_list<QWidget*>{summary_, detailsLabel_, details_,
                                                           previewLabel_, preview_})
        widget->setVisible(checked || (widget == summary_ && !checkFailure_.isEmpty()));
    details_->clear();
    preview_->clear();
    if (!checked) {
        summary_->setText(korv::errorText(context_.language(), checkFailure_));
        return;
    }
    const korv::UiLanguageCode language = context_.languageOrEnglish();
    const korv::BibleCheckResult& result = *checkResult_;
    const bool noSpacesTicked = noSpaces_->isChecked();

    QStringList lines;
    for (const korv::CheckFinding& f : result.findings) {
        // The stored result may hold this finding because check() ran as if the box were unticked;
        // leaving it out here lets ticking and unticking work without a new check.
        if (noSpacesTicked && qstrcmp(f.rule, "NoSpaces") == 0)
            continue;
        lines << korv::checkFindingLine(
            language, f.book, f.chapter, f.verse, f.line, f.rule,
            f.reason.isEmpty() ? f.arguments : QStringList{korv::errorText(language, f.reason)});
    }
    // This has to come before the books are added to lines, since an empty list here means that
    // there are no findings to report.
    QString text =
        korv::checkSummaryText(language, qint64(result.books.size()), result.chapters,
                               result.verses) +
        u' ' +
        (lines.isEmpty() ? context_.ownText("CheckClean")
                         : korv::checkFoundText(language, result.findingCount(noSpacesTicked)));
    if (result.suggestNoSpaces && !noSpacesTicked)
        text += u' ' + context_.ownText("CheckSuggestNoSpaces");
    summary_->setText(text);

    for (const korv::CheckedBook& book : result.books)
        lines << korv::checkBookLine(language, book.number, book.name, book.chapters, book.verses);
    details_->addItems(lines);
    detailsLabel_->setText(context_.ownText("CheckDetails"));

    previewLabel_->setText(context_.ownText("CheckPreview"));
    QStringList shown;
    for (const korv::VerseRecord& verse : result.preview) {
        // toInt() gives 0 for text that is not a number. A verse of book "40" is matched with the
        // checked book numbered 40 and shows its name; without a match the verse's own book text
        // is shown.
        const int number = verse.book.toInt();
        const auto book =
            std::find_if(result.books.begin(), result.books.end(),
                         [&](const korv::CheckedBook& b) { return b.number == number; });
        const QString name = book != result.books.end() ? book->name : verse.book;
        // All four values go into one arg() call, so a "%1" inside a verse's text is not taken for
        // a placeholder. John, 3 and 16 give "John 3:16", two spaces and the text.
        shown << u"%1 %2:%3  %4"_s.arg(name, verse.chapter, verse.verse, verse.text);
    }
    preview_->setPlainText(shown.join(u'\n'));
}

void ConfirmPage::next() {
    if (context_.runInProgress)
        return;
    // The fields are read once, before any question is asked, and this same copy goes out with
    // runRequested.
    const korv::ImportFields run = fields();
    if (run.abbreviationMissing()) {
        context_.modalUi().showMessage(this, context_.texts.MsgNeedAbbreviation);
        return;
    }
    if (!confirmed_)
        return;
    // Every refusal before the first write: the run's own checks first.
    korv::RunSettings settings;
    settings.templatePath = context_.templateDatabase();
    settings.database = korv::databaseSettings(context_.settingsFile());
    // No return value is looked at, so a refusal stops Next here only by an exception, before the
    // user is asked anything.
    confirmed_->job.checkBeforeWriting(confirmed_->bible, settings);
    // A bible of that name is replaced only when the user says so; else this page stays.
    if (const auto earlier = confirmed_->job.earlierBible(confirmed_->bible);
        earlier &&
        !context_.modalUi().askYesNo(this, context_.ownText("ReplaceBibleQuestion").arg(*earlier)))
        return;
    // Then the book-name files.
    for (const QString& written : confirmed_->job.writeBookNameFiles(confirmed_->books)) {
        // The list stays with the stored bible, so pressing Next again would otherwise enter the
        // same file twice.
        if (!confirmed_->savedBeforeRun.contains(written))
            confirmed_->savedBeforeRun << written;
    }
    emit runRequested(*confirmed_, run);
}
