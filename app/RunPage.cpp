#include "app/RunPage.h"

#include "app/PageLook.h"
#include "base/DataLayout.h"
#include "host/Settings.h"
#include "texts/ErrorTranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <cstring>

using namespace Qt::StringLiterals;

namespace {

constexpr int progressSteps = 1000;

// Shows the verse being written and how much of the bible has been read. Repainting after
// every row would cost the run more than the writing itself, so the display (and the
// window's pending events) are served about twenty times a second, and the texts of a verse
// are made only when it is shown; the last verse written is always shown at the end.
class PanelProgress final : public korv::ProgressSink {
public:
    PanelProgress(QLabel* book, QLabel* chapter, QLabel* verse, QPlainTextEdit* text,
                  QProgressBar* bar, const bool& cancelRequested)
        : book_(book), chapter_(chapter), verse_(verse), text_(text), bar_(bar),
          cancelRequested_(cancelRequested) {}

    void titleKnown(const QString& bibleTitle) override { title_ = bibleTitle; }
    const std::optional<QString>& title() const { return title_; }
    void fractionDone(double fraction) override { fraction_ = fraction; }

    bool verseWritten(const korv::WrittenVerse& verse) override {
        latest_ = verse;
        pending_ = true;
        return serveWhenDue();
    }

    bool keepGoing() override { return serveWhenDue(); }

    // Puts the last verse written on the panel.
    void showLatest() {
        bar_->setValue(int(fraction_ * progressSteps));
        if (!pending_)
            return;
        book_->setText(latest_.bookName());
        chapter_->setText(latest_.chapter4());
        verse_->setText(latest_.verse4());
        text_->setPlainText(latest_.text());
        pending_ = false;
    }

private:
    static constexpr qint64 refreshMilliseconds = 50;

    bool serveWhenDue() {
        if (!clock_.isValid() || clock_.elapsed() >= refreshMilliseconds) {
            showLatest();
            QCoreApplication::processEvents();
            clock_.start();
        }
        return !cancelRequested_;
    }

    QLabel* book_;
    QLabel* chapter_;
    QLabel* verse_;
    QPlainTextEdit* text_;
    QProgressBar* bar_;
    const bool& cancelRequested_;
    korv::WrittenVerse latest_;
    std::optional<QString> title_;
    double fraction_ = 0;
    bool pending_ = false;
    QElapsedTimer clock_;
};

QLabel* bigLabel(const char* name, const QString& text, QWidget* parent) {
    QLabel* label = look::boldLabel(name, parent);
    QFont big = label->font();
    big.setPointSize(12);
    label->setFont(big);
    label->setText(text);
    return label;
}

} // namespace

RunPage::RunPage(PageContext& context, QWidget* parent) : QWidget(parent), context_(context) {
    setObjectName(u"TabSheet4"_s);
    look::showsText(this, "RunTab");
    build();
}

void RunPage::build() {
    auto* page = new QVBoxLayout(this);
    ready_ = bigLabel("Label20",
                      u"Conversion ready. Please start Korvinelle, goto options, the tab "
                      u"'Bibles'and add your new bible."_s,
                      this);
    look::showsText(ready_, "RunReady");
    ready_->setWordWrap(true);
    ready_->hide();
    page->addWidget(ready_);
    outcome_ = look::boldLabel("Label22", this);
    outcome_->setText(u"There were errors: see the logfile for details."_s);
    outcome_->setWordWrap(true);
    outcome_->setTextFormat(Qt::PlainText);
    outcome_->hide();
    page->addWidget(outcome_);

    // The verse being written: book, chapter and verse, and how much has been read.
    auto* progressRow = new QHBoxLayout;
    panel_ = new QFrame(this);
    panel_->setObjectName(u"LMDSimplePanel1"_s);
    panel_->setFrameShape(QFrame::Panel);
    panel_->setFrameShadow(QFrame::Raised);
    auto* values = new QGridLayout(panel_);
    const char* captions[] = {"Label14", "Label15", "Label16"};
    const char* captionKeys[] = {"RunBookCaption", "RunChapterCaption", "RunVerseCaption"};
    const QString captionTexts[] = {u"Book"_s, u"Chapter :"_s, u"Verse "_s};
    QLabel** shown[] = {&book_, &chapter_, &verse_};
    const char* valueNames[] = {"Label17", "Label18", "Label19"};
    for (int i = 0; i < 3; ++i) {
        QLabel* caption = bigLabel(captions[i], captionTexts[i], panel_);
        look::showsText(caption, captionKeys[i]);
        values->addWidget(caption, i, 0);
        *shown[i] = bigLabel(valueNames[i], u"1"_s, panel_);
        (*shown[i])->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        (*shown[i])->setMinimumWidth((*shown[i])->fontMetrics().horizontalAdvance(u"8888"_s));
        values->addWidget(*shown[i], i, 1);
    }
    values->setColumnMinimumWidth(1, 160);
    panel_->hide();
    progressRow->addWidget(panel_);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(u"RunProgress"_s);
    progress_->setRange(0, progressSteps);
    progress_->setTextVisible(true);
    progress_->hide();
    progressRow->addWidget(progress_, 1, Qt::AlignVCenter);
    page->addLayout(progressRow);

    text_ = new CompactBox<QPlainTextEdit>(3, this);
    text_->setObjectName(u"tekst"_s);
    text_->setReadOnly(true);
    look::creamAndBorderless(text_);
    page->addWidget(text_, 1);

    failure_ = new QLabel(this);
    failure_->setObjectName(u"RunFailureText"_s);
    failure_->setWordWrap(true);
    failure_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    failure_->setTextFormat(Qt::PlainText);
    failure_->hide();
    page->addWidget(failure_);

    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(u"buttonRow"_s); // kept in view below the page
    buttons->addStretch(1);
    auto* close = new QPushButton(u"&Close"_s, this);
    close->setObjectName(u"BitBtn1"_s);
    buttons->addWidget(close);
    page->addLayout(buttons);
    look::purpleLabels(this);
    connect(close, &QPushButton::clicked, this, &RunPage::closeRequested);
}

void RunPage::forget() {
    runResult_.reset();
    runFailure_.reset();
    showRunFailure();
    ready_->hide();
    outcome_->hide();
    panel_->hide();
    progress_->hide();
}

void RunPage::speak() {
    showRunOutcome();
    showRunFailure();
}

void RunPage::run(const ConfirmedBible& confirmed, const korv::ImportFields& fields) {
    if (context_.runInProgress)
        return;
    korv::RunSettings settings;
    settings.hostWebAddress = korv::hostWebAddress(context_.settingsFile());
    settings.database = korv::databaseSettings(context_.settingsFile());
    settings.previousBibleTitle = bibleTitle_;

    // Not re-enterable: no page change and no second start while the run goes on. The close
    // button stays: closing the window stops the run.
    context_.runInProgress = true;
    context_.stopRequested = false;
    emit runStarted();
    const auto release = qScopeGuard([&] {
        context_.runInProgress = false;
        context_.stopRequested = false;
        emit runEnded();
        if (context_.closeAfterStop) {
            context_.closeAfterStop = false;
            if (context_.closeWindow)
                context_.closeWindow();
        }
    });

    // What an earlier run left does not belong to this one.
    runResult_.reset();
    runFailure_.reset();
    showRunFailure();
    ready_->hide();
    outcome_->hide();
    panel_->show();
    progress_->setValue(0);
    progress_->show();
    PanelProgress progress(book_, chapter_, verse_, text_, progress_, context_.stopRequested);
    // A failed run leaves the panel at the last verse written.
    const auto showFailure = [&] {
        progress.showLatest();
        if (progress.title()) // the title the run had found stays, as after a good run
            bibleTitle_ = *progress.title();
    };
    korv::ConversionResult result;
    try {
        // Looked for again: it may have gone since page 1 found it.
        settings.templatePath = context_.templateDatabase();
        result = confirmed.job.run(confirmed.bible, fields, settings, progress);
    } catch (const korv::Error& error) {
        showFailure();
        if (error.kind() == korv::ErrorKind::Cancelled && context_.closeAfterStop)
            return; // the window closes; nothing to report
        runFailure_ = failedRun(confirmed, [this, error] {
            return error.kind() == korv::ErrorKind::Cancelled ? context_.ownText("RunStopped")
                                                              : context_.shownMessage(error);
        });
        // A USFM folder has no stamp of its own: the run that read it again says which of its
        // files changed.
        const char* key = error.text().key();
        if (key != nullptr && std::strcmp(key, "SourceChanged") == 0)
            runFailure_->fileChanged = true;
        showRunFailure();
        throw korv::Error(error.kind(), failedRunText(*runFailure_));
    } catch (const std::bad_alloc&) {
        showFailure();
        runFailure_ = failedRun(confirmed, [this, file = confirmed.bible.path] {
            return context_.ownText("RunOutOfMemory").arg(QDir::toNativeSeparators(file));
        });
        showRunFailure();
        throw korv::Error(korv::ErrorKind::File, failedRunText(*runFailure_));
    } catch (...) {
        showFailure();
        throw;
    }
    progress.showLatest();
    progress_->setValue(progressSteps);
    bibleTitle_ = result.bibleTitle;
    panel_->hide();
    progress_->hide();
    ready_->show();
    runResult_ = result;
    showRunOutcome();
    outcome_->show();
}

void RunPage::showRunOutcome() {
    if (runResult_)
        outcome_->setText(runOutcomeText(*runResult_));
}

// What the run wrote, and what was left out or repaired with where the log is, in the language
// in force.
QString RunPage::runOutcomeText(const korv::ConversionResult& result) const {
    const auto language = context_.languageOrEnglish();
    const QLocale locale(language == korv::UiLanguageCode::NL   ? QLocale::Dutch
                         : language == korv::UiLanguageCode::DE ? QLocale::German
                                                                : QLocale::English);
    const QString target = QDir::toNativeSeparators(result.targetPath);
    const QString log = QDir::toNativeSeparators(result.logPath);
    const auto text = [this](const char* key) { return context_.ownText(key); };
    QStringList sentences;
    sentences
        << (result.versesWritten == 1
                ? text("RunVerseWritten").arg(target)
                : text("RunVersesWritten").arg(locale.toString(result.versesWritten), target));
    if (result.duplicatesLogged == 1)
        sentences << text("RunVerseLeftOut").arg(log);
    else if (result.duplicatesLogged > 1)
        sentences << text("RunVersesLeftOut").arg(locale.toString(result.duplicatesLogged), log);
    if (!result.notices.isEmpty())
        sentences << text("RunSourceRepaired").arg(log);
    if (result.controlCharactersBlanked == 1)
        sentences << text("RunControlBlanked").arg(log);
    else if (result.controlCharactersBlanked > 1)
        sentences << text("RunControlsBlanked")
                         .arg(locale.toString(result.controlCharactersBlanked), log);
    if (result.replacedEarlier)
        sentences << text("RunReplacedEarlier").arg(QFileInfo(result.targetPath).fileName());
    return sentences.join(u'\n');
}

RunPage::FailedRun RunPage::failedRun(const ConfirmedBible& confirmed,
                                      std::function<QString()> reason) const {
    FailedRun failed;
    failed.reason = std::move(reason);
    // A file the run reads itself is refused once it has changed: the same run would fail
    // again until the file is chosen anew.
    failed.fileChanged = confirmed.bible.stamp &&
                         korv::SourceStamp::of(confirmed.bible.path) != *confirmed.bible.stamp;
    failed.stopped = confirmed.job.stopped(confirmed.bible.bibleKey, confirmed.savedBeforeRun);
    return failed;
}

QString RunPage::failedRunText(const FailedRun& failed) const {
    QStringList paragraphs{korv::errorBoxText(failed.reason())};
    if (failed.fileChanged)
        paragraphs << context_.ownText("RunFileChanged");
    paragraphs << korv::errorText(context_.language(), failed.stopped.whatStands());
    return paragraphs.join(u"\n\n"_s);
}

// After a failed run: the refusal and what stands, under the verse box, until the next run.
void RunPage::showRunFailure() {
    if (!runFailure_) {
        failure_->hide();
        return;
    }
    failure_->setText(failedRunText(*runFailure_));
    failure_->show();
}
