// Pages 3 and 4 of the wizard: the confirmation, the run with its progress display, and the
// close button.
#include "app/ListEntries.h"
#include "app/Unit1.h"
#include "base/DataLayout.h"
#include "conversion/ConvertBible.h"
#include "host/Settings.h"

#include "ui_Unit1.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace {

// Shows the verse being written on the progress panel. Repainting after every row would cost
// the run more than the writing itself, so the display (and the window's pending events) are
// served about twenty times a second, and the texts of a verse are made only when it is
// shown; the last verse written is always shown at the end.
class PanelProgress final : public korv::ProgressSink {
public:
    PanelProgress(QLabel* book, QLabel* chapter, QLabel* verse, QPlainTextEdit* text,
                  const bool& cancelRequested)
        : book_(book), chapter_(chapter), verse_(verse), text_(text),
          cancelRequested_(cancelRequested) {}

    void titleKnown(const QString& bibleTitle) override { title_ = bibleTitle; }
    const std::optional<QString>& title() const { return title_; }

    bool verseWritten(const korv::WrittenVerse& verse) override {
        latest_ = verse;
        pending_ = true;
        return serveWhenDue();
    }

    bool keepGoing() override { return serveWhenDue(); }

    // Puts the last verse written on the panel.
    void showLatest() {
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
    const bool& cancelRequested_;
    korv::WrittenVerse latest_;
    std::optional<QString> title_;
    bool pending_ = false;
    QElapsedTimer clock_;
};

} // namespace

void TForm1::Button4Click() {
    guarded([&] {
        if (runInProgress_)
            return;
        if (pageThreeFields().abbreviationMissing()) {
            modalUi().showMessage(this, MsgNeedAbbreviation);
            return;
        }
        // A bible of that name is replaced only when the user says so; else page 3 stays.
        if (confirmed_) {
            if (const auto earlier = confirmed_->job.earlierBible(confirmed_->bible);
                earlier && !modalUi().askYesNo(this, ownText("ReplaceBibleQuestion").arg(*earlier)))
                return;
        }
        advanceToPage(3);
        ConvertBible();
    });
}

void TForm1::ConvertBible() {
    if (runInProgress_ || !confirmed_)
        return;
    const ConfirmedBible bible = *confirmed_;
    runConversion(bible);
}

korv::ImportFields TForm1::pageThreeFields() const {
    korv::ImportFields fields;
    fields.abbreviation = ui->BoekAfko->text();
    fields.language = ui->Taalkeus->text();
    fields.copyright = ui->Edit2->text();
    fields.noSpaces = ui->CheckBox1->isChecked();
    fields.bibleName = ui->BibleName->text();
    fields.books = bookListsShown();
    return fields;
}

void TForm1::runConversion(const ConfirmedBible& confirmed) {
    korv::RunSettings settings;
    settings.hostWebAddress = korv::hostWebAddress(settingsFile());
    settings.database = korv::databaseSettings(settingsFile());
    settings.previousBibleTitle = BibleTitle;
    const korv::ImportFields fields = pageThreeFields();

    // Not re-enterable: no page change and no second start while the run goes on. The close
    // button stays: closing the window cancels the run.
    runInProgress_ = true;
    cancelRequested_ = false;
    const bool nextWasEnabled = ui->Button4->isEnabled();
    QTabWidget* pages = ui->PageControl1;
    std::vector<std::pair<int, bool>> tabsBefore;
    for (int i = 0; i < pages->count(); ++i) {
        if (i == pages->currentIndex())
            continue;
        tabsBefore.emplace_back(i, pages->isTabEnabled(i));
        pages->setTabEnabled(i, false);
    }
    ui->Button4->setEnabled(false);
    const auto release = qScopeGuard([&] {
        for (const auto& [index, enabled] : tabsBefore)
            pages->setTabEnabled(index, enabled);
        ui->Button4->setEnabled(nextWasEnabled);
        runInProgress_ = false;
        cancelRequested_ = false;
        if (closeAfterRun_) {
            closeAfterRun_ = false;
            QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        }
    });

    // What an earlier run left does not belong to this one.
    runResult_.reset();
    runFailure_.reset();
    showRunFailure();
    ui->Label20->hide();
    ui->Label22->hide();
    placeRunTexts(false);
    ui->LMDSimplePanel1->show();
    PanelProgress progress(ui->Label17, ui->Label18, ui->Label19, ui->tekst, cancelRequested_);
    // A failed run leaves the panel at the last verse written; what an earlier run left
    // ("Conversion ready", errors in its log) does not belong to this one.
    const auto showFailure = [&] {
        progress.showLatest();
        if (progress.title()) // the title the run had found stays, as after a good run
            BibleTitle = *progress.title();
        ui->Label20->hide();
        ui->Label22->hide();
    };
    korv::ConversionResult result;
    try {
        // Looked for again: it may have gone since page 1 found it.
        settings.templatePath = templateDatabase();
        result = confirmed.job.run(confirmed.bible, fields, settings, progress);
    } catch (const korv::Error& error) {
        showFailure();
        if (error.kind() == korv::ErrorKind::Cancelled && closeAfterRun_)
            return; // the window closes; nothing to report
        runFailure_ = failedRun(confirmed, [this, error] {
            return error.kind() == korv::ErrorKind::Cancelled ? ownText("RunStopped")
                                                              : shownMessage(error);
        });
        showRunFailure();
        throw korv::Error(error.kind(), failedRunText(*runFailure_));
    } catch (const std::bad_alloc&) {
        showFailure();
        runFailure_ = failedRun(confirmed, [this, file = confirmed.bible.path] {
            return ownText("RunOutOfMemory").arg(QDir::toNativeSeparators(file));
        });
        showRunFailure();
        throw korv::Error(korv::ErrorKind::File, failedRunText(*runFailure_));
    } catch (...) {
        showFailure();
        throw;
    }
    progress.showLatest();
    BibleTitle = result.bibleTitle;
    ui->LMDSimplePanel1->hide();
    placeRunTexts(true);
    ui->Label20->show();
    runResult_ = result;
    showRunOutcome();
    ui->Label22->show();
}

void TForm1::showRunOutcome() {
    if (runResult_)
        ui->Label22->setText(runOutcomeText(*runResult_));
}

void TForm1::placeRunTexts(bool runEnded) {
    QWidget* const texts[] = {ui->Label20, ui->Label22, ui->tekst};
    if (runTextPlaces_[0].isNull()) {
        for (std::size_t i = 0; i < std::size(texts); ++i)
            runTextPlaces_[i] = texts[i]->geometry();
    }
    if (!runEnded) {
        for (std::size_t i = 0; i < std::size(texts); ++i)
            texts[i]->setGeometry(runTextPlaces_[i]);
        return;
    }
    // Stacked from the panel's top, each with its own size and the gap the layout has
    // between the last two.
    const int gap = runTextPlaces_[1].top() - runTextPlaces_[0].bottom() - 1;
    int top = ui->LMDSimplePanel1->y();
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        QRect place = runTextPlaces_[i];
        place.moveTop(top);
        texts[i]->setGeometry(place);
        top = place.bottom() + 1 + gap;
    }
}

// What the run wrote, and what was left out or repaired with where the log is, in the language
// in force.
QString TForm1::runOutcomeText(const korv::ConversionResult& result) const {
    const auto language = korv::languageFromCode(UiLanguage).value_or(korv::UiLanguageCode::UK);
    const QLocale locale(language == korv::UiLanguageCode::NL   ? QLocale::Dutch
                         : language == korv::UiLanguageCode::DE ? QLocale::German
                                                                : QLocale::English);
    const QString target = QDir::toNativeSeparators(result.targetPath);
    const QString log = QDir::toNativeSeparators(result.logPath);
    QStringList sentences;
    sentences
        << (result.versesWritten == 1
                ? ownText("RunVerseWritten").arg(target)
                : ownText("RunVersesWritten").arg(locale.toString(result.versesWritten), target));
    if (result.duplicatesLogged == 1)
        sentences << ownText("RunVerseLeftOut").arg(log);
    else if (result.duplicatesLogged > 1)
        sentences << ownText("RunVersesLeftOut").arg(locale.toString(result.duplicatesLogged), log);
    if (!result.notices.isEmpty())
        sentences << ownText("RunSourceRepaired").arg(log);
    if (result.replacedEarlier)
        sentences << ownText("RunReplacedEarlier").arg(QFileInfo(result.targetPath).fileName());
    return sentences.join(u'\n');
}

TForm1::FailedRun TForm1::failedRun(const ConfirmedBible& confirmed,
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

QString TForm1::failedRunText(const FailedRun& failed) const {
    QStringList paragraphs{korv::errorBoxText(failed.reason())};
    if (failed.fileChanged)
        paragraphs << ownText("RunFileChanged");
    const korv::StoppedImport& stopped = failed.stopped;
    QString stands = stopped.earlierBible ? ownText("RunEarlierBibleKept").arg(stopped.target)
                                          : ownText("RunNoBibleWritten").arg(stopped.target);
    const QStringList& saved = stopped.savedBefore;
    if (saved.size() == 1)
        stands += u' ' + ownText("RunNamesSavedBefore").arg(saved[0]);
    else if (saved.size() >= 2)
        stands += u' ' + ownText("RunNamesSavedBeforeTwo").arg(saved[0], saved[1]);
    paragraphs << stands;
    return paragraphs.join(u"\n\n"_s);
}

void TForm1::showRunFailure() {
    if (!runFailure_) {
        if (runFailureText_ != nullptr)
            runFailureText_->hide();
        return;
    }
    if (runFailureText_ == nullptr) {
        // Where the result line stands after a run that ended well, in the page's own font.
        runFailureText_ = new QLabel(ui->TabSheet4);
        runFailureText_->setObjectName(u"RunFailureText"_s);
        runFailureText_->setWordWrap(true);
        runFailureText_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        runFailureText_->setPalette(ui->Label22->palette());
        runFailureText_->setTextFormat(Qt::PlainText);
        const QRect below = ui->tekst->geometry();
        const int bottom = ui->BitBtn1->y() - 8;
        runFailureText_->setGeometry(below.left(), below.bottom() + 1 + 10, below.width(),
                                     bottom - below.bottom() - 10);
    }
    runFailureText_->setText(failedRunText(*runFailure_));
    runFailureText_->show();
}

void TForm1::cancelRunAndCloseLater() {
    cancelRequested_ = true;
    closeAfterRun_ = true;
}

ServedReading TForm1::servedReading() {
    return ServedReading(cancelRequested_, [this] { servedReadingEnded(); });
}

void TForm1::servedReadingEnded() {
    if (!closeAfterRun_ || runInProgress_)
        return;
    closeAfterRun_ = false;
    cancelRequested_ = false;
    closeQueued_ = true;
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void TForm1::BitBtn1Click() {
    guarded([&] { close(); });
}
