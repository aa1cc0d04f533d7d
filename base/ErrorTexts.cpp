/*
 * Holds the English wording of the error messages and turns an ErrorText, a key with its values,
 * into readable text. The key is looked up in the templates the caller hands over, then in the
 * English table here, and the values take the places of the markers in the pattern found. A value
 * may itself be an ErrorText, so a reason is rendered inside its message with the same templates.
 * Text without a key passes through as it is. The table is built at its first use and only read
 * afterwards, so no set-up call is needed.
 */
#include "base/ErrorTexts.h"

#include "base/KeyedRows.h"

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace korv {

namespace {

// The English text of every error message of ours, by key. A key's template holds the markers
// %1, %2, ... that the throw site fills; the Dutch and German forms (texts/ErrorTranslations)
// hold the same markers.
std::vector<ErrorTemplate> buildTemplates() {
    // Rows such as ReasonNoFile, in lower case and without a full stop, are parts to be put into
    // other rows: CannotOpenFile with the values a.txt and ReasonNoFile gives: Cannot open the
    // file "a.txt": the file does not exist. A full stop added to the part would be doubled there.
    // A marker's number is the place of its value in the throw site's list, not its place in the
    // text, so LineTooLong can begin with %2 and BibleKeyUnusable can use %1 twice. Renumbering
    // the markers of a row means changing its throw sites and its translations too.
    return {
        // ---- texts that only join others ------------------------------------------------------
        {"At", u"%1: %2"_s},
        {"FileLine", u"%1, line %2"_s},
        {"FileLineAt", u"%1, line %2: %3"_s},
        {"PositionLine", u"%1 (line %2)"_s},
        {"Paragraphs", u"%1\n\n%2"_s},
        {"Sentences", u"%1 %2"_s},

        // ---- why a file cannot be read or written ---------------------------------------------
        {"ReasonIsFolder", u"it is a folder"_s},
        {"ReasonDiskFull", u"the disk is full"_s},
        {"ReasonQuotaFull", u"the disk space you may use is used up"_s},
        {"ReasonIsPipe", u"it is a named pipe (FIFO), not a file"_s},
        {"ReasonIsDevice", u"it is a device, not a file"_s},
        {"ReasonIsSocket", u"it is a socket, not a file"_s},
        {"ReasonIsLink", u"it is a symbolic link"_s},
        {"ReasonNotRegular", u"it is not a regular file"_s},
        {"ReasonLinkNotWritten", u"it is a symbolic link, and nothing is written through a link"_s},
        {"ReasonDanglingLink", u"it is a symbolic link to a file that does not exist"_s},
        {"ReasonNoFile", u"the file does not exist"_s},
        {"ReasonTooLarge", u"it holds %1, more than the %2 a bible file may have"_s},
        {"ReasonNoFolder", u"the folder \"%1\" does not exist"_s},
        {"ReasonNotAFolder", u"\"%1\" is not a folder"_s},
        {"ReasonFolderInTheWay", u"a folder of that name is in the way"_s},
        {"EntryInUtf8", u"\"%1\" (its name written in UTF-8)"_s},
        {"EntryInAnsi", u"\"%1\" (its name written in the ANSI code page)"_s},
        {"TwoFilesOneName",
         u"The folder \"%1\" holds two files that are both shown as \"%2\": %3 and %4. Rename or "
         u"remove one of them, then choose the file again."_s},

        // ---- reading and writing files ----------------------------------------------------------
        {"CannotOpenFile", u"Cannot open the file \"%1\": %2."_s},
        {"CannotReadFile", u"Cannot read the file \"%1\": %2."_s},
        {"CannotWriteFile", u"Cannot write the file \"%1\": %2."_s},
        {"TheBibleDatabase", u"the bible database"_s},
        {"TheLockFile", u"the lock file"_s},
        {"TheTemporaryFile", u"the temporary file"_s},
        {"TheConversionLog", u"the conversion log"_s},
        {"CannotWriteEntry",
         u"Cannot write %1 \"%2\": %3. Remove it or move it away, then try again."_s},
        {"BookNamesTooLarge",
         u"The list of book names \"%1\" holds %2 MiB, more than the 1 MiB such a list may have "
         u"(the names of a whole bible take a few KB). Replace it by a list of book names, or "
         u"remove it, then try again."_s},
        {"FileNoMemory", u"Cannot read the file \"%1\": there is not enough memory to hold it."_s},
        {"FileGrewTooLarge",
         u"Cannot read the file \"%1\": it holds more than the %2 MiB a bible file may have."_s},
        {"LineTooLong",
         u"Line %2 of \"%1\" is longer than %3 MiB, far longer than any verse (the longest take "
         u"a few KB): it is no verse line of a bible. Check that this is the bible file you "
         u"meant, then try again."_s},

        // ---- Unbound verse files ----------------------------------------------------------------
        {"UnboundBookCode", u"the book code \"%1\" does not start with a two-digit number"_s},
        {"UnboundOneField",
         u"the verse line has only %1 field; it needs at least the book code, the chapter and "
         u"the verse, separated by tabs"_s},
        {"UnboundFewFields",
         u"the verse line has only %1 fields; it needs at least the book code, the chapter and "
         u"the verse, separated by tabs"_s},

        // ---- book-name files
        {"BookNamesLineNoCode",
         u"%1, line %2: \"%3\" starts with no book code (such as 01O); its name is taken for "
         u"book %4, by its place in the file"_s},
        {"BookNamesSecondLine",
         u"%1, line %2: a second name for book %3 is left out; the name of line %4 is taken"_s},
        {"UserNameFromStandard",
         u"%1 book name was missing from \"%2\": it is taken from the standard list"_s},
        {"UserNamesFromStandard",
         u"%1 book names were missing from \"%2\": they are taken from the standard list"_s},

        // ---- damaged verse lines (every text format)
        // ---------------------------------------------
        {"LineEndsAfter",
         u"the line ends after %1: the file may be cut short. Download the bible again, or mend "
         u"or remove that line."_s},
        {"AfterBookCode", u"the book code"_s},
        {"AfterFirstField", u"the first field"_s},
        {"AfterBookNumber", u"the book number"_s},
        {"AfterChapter", u"the chapter"_s},
        {"AfterVerseNumber", u"the verse number"_s},
        {"AfterColumn", u"column %1 (\"%2\")"_s},
        {"EmptyBookNumber",
         u"the book number is empty: the line may be damaged. Mend or remove that line, or "
         u"download the bible again."_s},
        {"EmptyChapter",
         u"the chapter is empty: the line may be damaged. Mend or remove that line, or download "
         u"the bible again."_s},
        {"EmptyVerseNumber",
         u"the verse number is empty: the line may be damaged. Mend or remove that line, or "
         u"download the bible again."_s},
        {"NegativeBookNumber",
         u"the book number \"%1\" is negative; book, chapter and verse numbers are never below 0. "
         u"Mend that line, or download the bible again."_s},
        {"NegativeChapter",
         u"the chapter \"%1\" is negative; book, chapter and verse numbers are never below 0. Mend "
         u"that line, or download the bible again."_s},
        {"NegativeVerseNumber",
         u"the verse number \"%1\" is negative; book, chapter and verse numbers are never below 0. "
         u"Mend that line, or download the bible again."_s},

        // ---- XML bibles: reading the file -------------------------------------------------------
        {"XmlCannotBeRead", u"%1: the file cannot be read: %2"_s},
        {"XmlNoMemory", u"%1: there is not enough memory to read this XML bible"_s},
        {"XmlCannotOpen", u"%1: the file cannot be opened (%2)"_s},
        {"XmlReadFailed", u"%1: the file cannot be read (%2)"_s},
        {"XmlRefused",
         u"%1, line %2: the XML file is refused: %3, far more than an XML bible needs"_s},
        {"XmlTagTooLong", u"a start tag is longer than 1 MiB"_s},
        {"XmlTooManyAttributes", u"a start tag holds more than %1 attributes"_s},
        {"XmlParserNotStarted", u"%1: the XML parser cannot be started"_s},
        {"XmlNotReadable", u"%1: this is not a readable XML file: %2"_s},
        {"XmlOutsideEntity", u"the entity \"&%1;\" stands for the outside file \"%2\", which is "
                             u"never read, so its text "
                             u"would be lost; write the text itself in its place"_s},
        {"XmlVerseEntityUndeclared",
         u"the entity \"&%1;\" is not declared in the document itself, so the verse text would "
         u"lose it"_s},
        {"XmlEntityUndeclared",
         u"the entity \"&%1;\" is not declared in the document itself, so the text would lose it"_s},
        {"XmlByteNotInEncoding",
         u"the byte 0x%1 at offset %2 (line %3) cannot be read in the encoding \"%4\" the "
         u"document declares; declare the encoding the file is written in (UTF-8, say)"_s},
        {"XmlNoElement", u"the file holds no XML element"_s},
        {"XmlUnclosed", u"the file ends before the element \"%1\" is closed"_s},
        {"XmlNotWellFormed", u"the document is not well-formed"_s},
        {"XmlPieceTooLong",
         u"one piece of the document (a text without any markup, a comment or a tag) is longer "
         u"than the 10,000,000 characters the XML parser takes at once; no XML bible needs that, "
         u"so the file is probably damaged or no bible"_s},
        {"XmlEntityLoop",
         u"the entities the document declares refer to each other in a loop or expand to far "
         u"more text than any bible holds"_s},

        // ---- XML bibles: the elements -----------------------------------------------------------
        {"XmlInterfaceNotSupported", u"Interface not supported"_s},
        {"XmlNotXmlBible",
         u"Interface not supported. The file \"%1\" is no XML bible: its root element is \"%2\", "
         u"where an XML bible has XMLBIBLE."_s},
        {"XmlNotSingleText",
         u"%1, INFORMATION: the element \"%2\" does not contain a single text node (it holds other "
         u"elements or mixed content)"_s},
        {"XmlBookAt", u"%1, book %2"_s},
        {"XmlNamedBookAt", u"%1, book %2 (\"%3\")"_s},
        {"XmlChapterAt", u"%1, chapter %2"_s},
        {"XmlVerseAt", u"%1, verse %2"_s},
        {"XmlNumberMissing", u"the %1 is missing"_s},
        {"XmlNumberEmpty", u"the %1 is empty"_s},
        {"XmlNumberNotWhole", u"the %1 \"%2\" is not a whole number"_s},
        {"XmlNumberTooLarge", u"the %1 \"%2\" is too large"_s},
        {"XmlNumberTooSmall", u"the %1 \"%2\" is too small"_s},
        {"XmlNoBook", u"%1: there is no book %2; it holds %3 books"_s},
        {"XmlNoBookOfOne", u"%1: there is no book %2; it holds %3 book"_s},
        {"XmlNoChapter", u"%1: there is no chapter %2; it holds %3 chapters"_s},
        {"XmlNoChapterOfOne", u"%1: there is no chapter %2; it holds %3 chapter"_s},
        {"XmlNoVerse", u"%1: there is no verse %2; it holds %3 verses"_s},
        {"XmlNoVerseOfOne", u"%1: there is no verse %2; it holds %3 verse"_s},
        {"XmlNumberNegative",
         u"the %1 \"%2\" is negative; book, chapter and verse numbers are never below 0. Mend "
         u"the number in the file, or download the bible again."_s},

        // ---- XML bibles: where the numbering of books and chapters had to decide ----------------
        {"XmlBookUnnamed", u"the book at position %1"_s},
        {"XmlBookNameOverNumber",
         u"%1 has book number %2, which stands for %3 in XML bibles, but its name names %4: "
         u"stored as book %5"_s},
        {"XmlBookNumberUnknownNamed",
         u"%1 has book number %2, which no standard book has, but its name names book %3: "
         u"stored as book %3"_s},
        {"XmlBookNumberTaken", u"book number %1 is given to %2 and to %3: %3 stored as book %4"_s},
        {"XmlBookNumberTakenAfterList",
         u"book number %1 is given to %2 and to %3, and the name of %3 names no book the file "
         u"lacks: %3 stored as book %4, after the standard list"_s},
        {"XmlBookFoundByName", u"%1 has no usable book number (%2): stored as book %3, the book "
                               u"its name names"_s},
        {"XmlBookAfterListUnnamed",
         u"%1 has no usable book number (%2), and its name names no book the file lacks: stored "
         u"as book %3, after the standard list"_s},
        {"XmlChapterTwice",
         u"%1: chapter %2 is given twice (lines %3 and %4); a verse given in both is stored "
         u"once"_s},

        // ---- OSIS, USFX and USFM bibles
        // ----------------------------------------------------------
        {"OsisNotOsis",
         u"%1 is not an OSIS bible: its first element is \"%2\", not \"osis\". Choose the format "
         u"the file is in, or another file."_s},
        {"OsisVerseId",
         u"%1: the verse's osisID \"%2\" does not name a book, chapter and verse such as "
         u"\"Gen.1.1\". Correct it in the file, or choose another bible."_s},
        {"UsfxNotUsfx",
         u"%1 is not a USFX bible: its first element is \"%2\", not \"usfx\". Choose the format "
         u"the file is in, or another file."_s},
        {"UsfxNotANumber",
         u"%1: the %2 element's id \"%3\" is not a number. Correct it in the file, or choose "
         u"another bible."_s},
        {"UsfmNoBookFiles", u"The folder \"%1\" holds no USFM book file (.usfm, .sfm or .ptx)."_s},
        {"UsfmNoId",
         u"%1: a USFM book file begins with \\id and the book's code (such as \"\\id GEN\"); "
         u"this one does not. Remove the file from the folder, or correct it."_s},
        {"UsfmSecondId",
         u"%1: a second \\id; a USFM book file holds one book. Split the file in two, one book "
         u"each."_s},
        {"UsfmNotANumber", u"%1: %2 is followed by \"%3\", not by a number. Correct it in the "
                           u"file, or choose another "
                           u"bible."_s},

        // ---- zip downloads
        // ------------------------------------------------------------------------
        {"SizeGiB", u"%1 GiB"_s},
        {"SizeBytes", u"%1 bytes"_s},
        {"ZipRefused",
         u"The zip file \"%1\" was not unpacked: its entry \"%2\" %3. Nothing was unpacked; unpack "
         u"it yourself only if you trust where it came from."_s},
        {"ZipDamaged",
         u"The zip file \"%1\" is damaged: its entry \"%2\" cannot be read (%3). Nothing was "
         u"unpacked; download the zip again."_s},
        {"ZipEntryAbsolute", u"has an absolute path (it would be written outside its folder)"_s},
        {"ZipEntryClimbs", u"climbs out of its folder with \"..\""_s},
        {"ZipEntryBadName", u"has a name no folder can hold"_s},
        {"ZipEntryLink", u"is a link, not a file"_s},
        {"ZipEntryEncrypted", u"is encrypted (this program cannot ask for its password)"_s},
        {"ZipEntryNoName", u"has no name"_s},
        {"ZipEntryBomb",
         u"unpacks to more than %1 times its packed size (%2 bytes from %3), as a zip bomb does"_s},
        {"ZipEntryTooMuch",
         u"brings what the zip unpacks to past %1, more than a bible download holds"_s},
        {"ZipEntryTwice", u"is given twice"_s},
        {"ZipEntryLonger", u"it holds more than its stated size"_s},
        {"ZipEntryShorter", u"it is shorter than its stated size"_s},
        {"ZipUnreadable",
         u"The zip file \"%1\" cannot be read: %2. It may be cut short or damaged; download it "
         u"again, or unpack it yourself."_s},
        {"ZipSupportMissing",
         u"The zip file \"%1\" cannot be unpacked: this program's zip support could not be "
         u"loaded (%2). Unpack the zip yourself and choose the folder it made, or install the "
         u"program again."_s},
        {"ZipCannotWrite",
         u"The zip file \"%1\" cannot be unpacked into the folder \"%2\": its entry \"%3\" "
         u"cannot be written (%4). Nothing was unpacked; make room on the disk, or move the zip "
         u"into a folder of your own."_s},
        {"ZipFolderNotMade", u"the folder cannot be made"_s},
        {"ZipItsFolderNotMade", u"its folder cannot be made"_s},
        {"ZipNoFreeFolder",
         u"The zip file \"%1\" cannot be unpacked: the folder \"%2\" already holds folders named "
         u"\"%3\" up to \"%3 (%4)\". Remove some of them and try again."_s},
        {"ZipFolderReadOnly",
         u"The zip file \"%1\" cannot be unpacked: the folder \"%2\" cannot be written to. Move "
         u"the zip into a folder of your own and choose it there."_s},
        {"ZipTargetNotMade",
         u"The zip file \"%1\" cannot be unpacked: the folder \"%2\" cannot be made. Nothing was "
         u"unpacked; try again."_s},

        // ---- the built-in book-name lists and the host installation
        // --------------------------------
        {"BuiltInListUnreadable", u"The built-in book-name list \"%1\" cannot be read: %2."_s},
        {"InvalidDataType", u"Invalid data type for '%1'"_s},

        // ---- the settings file ------------------------------------------------------------------
        {"UnableToWrite", u"Unable to write to %1"_s},
        {"UnableToWriteWhy", u"Unable to write to %1: %2"_s},
        {"SettingsNameUnusable", u"the name \"%1\" cannot be stored in a settings file"_s},
        {"SettingsValueLineBreak", u"the value of \"%1\" holds a line break"_s},
        {"SettingsValueZero", u"the value of \"%1\" holds a zero character"_s},

        // ---- the run ----------------------------------------------------------------------------
        {"NotWholeNumber", u"\"%1\" is not a valid whole number for the column %2"_s},
        {"BookNumberMissing",
         u"the book number is missing: \"\" is not a valid whole number for the column BOOK"_s},
        {"NoVerses", u"The bible file \"%1\" holds no verses."_s},
        {"SourceChanged", u"The bible file \"%1\" has changed since it was chosen."_s},
        {"VersesNotLoaded", u"The verse file \"%1\" has not been loaded."_s},
        {"XmlNotLoaded", u"The XML bible \"%1\" has not been loaded."_s},

        // ---- the target database and its files
        // ----------------------------------------------------
        {"BibleInUse",
         u"The bible \"%1\" is in use by another program, which holds it open. Close that program "
         u"(for example Korvanelle) and start the conversion again."_s},
        {"NameEmpty", u"the name is empty"_s},
        {"NameControlCharacter", u"it holds a control character"_s},
        {"NameForbiddenCharacter",
         u"it holds the character \"%1\", which cannot stand in a file name"_s},
        {"NameEndsInDot", u"it ends in a dot or a blank"_s},
        {"NameOfDevice", u"\"%1\" is the name of a device on Windows"_s},
        {"NameTooLong", u"the name is too long"_s},
        {"TemplateMissing",
         u"The template database \"%1\" does not exist, so no bible database can be made. Put "
         u"structure.mdb there and start the conversion again."_s},
        {"TemplateNotFound",
         u"The template database structure.mdb is neither beside the program (\"%1\") nor in "
         u"the folder it was started in (\"%2\"), so no bible database can be made. Put "
         u"structure.mdb beside the program and start again."_s},
        {"TemplateNotAFile", u"The template database \"%1\" is not a file."_s},
        {"TemplateUnreadable", u"Cannot read the template database \"%1\": %2"_s},
        {"TemplateNotDatabase",
         u"The template \"%1\" is not a bible database (it is neither a Jet (Access) nor an "
         u"SQLite database file)."_s},
        {"TemplateIsSqlite",
         u"The template \"%1\" is an SQLite database, as older versions of this program made "
         u"it. The bible database Korvanelle opens is a Jet (Access) database and needs "
         u"a Jet template: make one with \"bible-import --make-template FILE\", or set "
         u"Driver=QSQLITE in the section [Database] of the settings file to write SQLite."_s},
        {"TargetNotCreated",
         u"Cannot create \"%1\" to hold the new bible: %2. Check that the folder may be written "
         u"to."_s},
        {"TemplateNotCopied",
         u"Cannot copy the template database into the folder \"%1\": %2. The disk may be full, or "
         u"the folder may not be written to."_s},
        {"BibleKeyUnusable",
         u"The bible \"%1\" cannot be saved as \"%1.mdb\": %2. Rename the bible file in the source "
         u"folder and choose it again."_s},
        {"BibleKeyTwice",
         u"The bible files \"%1\" and \"%2\" would both be saved as \"%3.mdb\": their names differ "
         u"only in how their letters are encoded (or in capitals) and look the same. Rename one "
         u"of them and choose it again."_s},
        {"BibleKeyTemporary",
         u"The bible \"%1\" cannot be saved as \"%1.mdb\": names beginning with \"%2\" are kept "
         u"for "
         u"unfinished conversions. Rename the bible file in the source folder and choose it "
         u"again."_s},
        {"PathBreaksConnection",
         u"The path \"%1\" holds the character \"%2\", which would change the connection string of "
         u"the database driver. Use a data folder and a bible file name without \";\", \"{\" and "
         u"\"}\"."_s},
        {"HolyBiblesMissing",
         u"The folder \"%1\" does not exist, so the bible cannot be saved there. Check that the "
         u"data folder \"%2\" belongs to a Korvanelle installation."_s},
        {"ConversionRunning",
         u"Another conversion of \"%1\" is running right now. Wait until it has finished, then "
         u"start this one again."_s},
        {"HolyBiblesReadOnly",
         u"Cannot write in the folder \"%1\", so the bible cannot be saved there. Check that the "
         u"folder may be written to."_s},
        {"DriverMissing",
         u"The database driver \"%1\" is not installed (installed drivers: %2)."_s},
        {"CopyNotOpened", u"Cannot open the copy of the template \"%1\" at \"%2\": %3"_s},
        {"TemplateNoBibleTable",
         u"The template \"%1\" is not a bible database: it has no table bible with the columns "
         u"BOOK, CHAPTER, VERSE and BIBLETEXT (%2)."_s},
        {"TemplateHoldsRow",
         u"The table bible of the template \"%1\" already holds %2 row: every bible made from it "
         u"would keep it, and a verse given again would be dropped as given twice. A template's "
         u"table bible must hold no rows. Use the template this program makes."_s},
        {"TemplateHoldsRows",
         u"The table bible of the template \"%1\" already holds %2 rows: every bible made from it "
         u"would keep them, and verses given again would be dropped as given twice. A template's "
         u"table bible must hold no rows. Use the template this program makes."_s},
        {"WritingNotStarted", u"Cannot start writing \"%1\": %2"_s},
        {"NotIndexed", u"Cannot index the table bible of \"%1\": %2"_s},
        {"NotSaved", u"Cannot save the bible database \"%1\": %2. The disk may be full."_s},
        {"NotReplaced",
         u"Cannot replace \"%1\": %2. It may be open in another program, for example Korvanelle; "
         u"close it and start the conversion again."_s},
        {"NothingOpenForWriting", u"No bible database is open for writing."_s},
        {"NothingOpenForSearching", u"No bible database is open for searching."_s},
        {"DbCannotWrite", u"Cannot write the table bible of \"%1\": %2"_s},
        {"DbCannotSearch", u"Cannot search the table bible of \"%1\": %2"_s},
        {"DbCannotWriteRows", u"Cannot write rows to \"%1\": %2"_s},
        {"DbNoReason", u"the database driver gave no reason"_s},
        {"LogNotCreated", u"Cannot create the conversion log \"%1\": %2"_s},
        {"LogNotWritten", u"Cannot write the conversion log \"%1\": %2"_s},

        // ---- Jet databases ----------------------------------------------------------------------
        {"JetNotJetFile",
         u"\"%1\" is not an Access database (no Jet database file). Use the template this program "
         u"makes, or an Access 2000 database that holds the table bible."_s},
        {"JetVersion3",
         u"\"%1\" is an Access 97 database (Jet 3); the bible needs the Access 2000 format (Jet "
         u"4). Convert it to Access 2000 format in Access, or use the template this program "
         u"makes."_s},
        {"JetLaterVersion",
         u"\"%1\" is a database of a later Access format than Access 2000 (Jet 4), which the host "
         u"program cannot open. Save it in Access 2000 format, or use the template this program "
         u"makes."_s},
        {"JetEncrypted",
         u"\"%1\" is an encrypted Access database. Decrypt it in Access, or use the template "
         u"this program makes."_s},
        {"JetDamaged",
         u"The Access database \"%1\" is damaged: %2. Repair it in Access (Compact and Repair), "
         u"or use the template this program makes."_s},
        {"JetPageMissing", u"page %1 lies past the end of the file"_s},
        {"JetNoBibleTable",
         u"The Access database \"%1\" has no table bible. Use the template this program makes."_s},
        {"JetBibleDiffers",
         u"The table bible of \"%1\" %2. A template's table bible must have exactly the columns "
         u"BOOK, CHAPTER and VERSE (Long Integer) and BIBLETEXT (Memo), no index and no rows. Use "
         u"the template this program makes."_s},
        {"JetBibleColumns", u"has the columns %1"_s},
        {"JetBibleColumnType", u"has the column %1 of type %2, where %3 is needed"_s},
        {"JetBibleIndex", u"has an index (%1)"_s},
        {"JetBibleRows", u"already holds %1 rows"_s},
        // ---- what stands after an import that ended before its bible was written --------------
        {"StoppedNothingWritten", u"No bible was written."_s},
        {"StoppedEarlierBibleKept",
         u"No bible was written: the earlier bible \"%1\" is as it was."_s},
        {"StoppedNoBibleWritten", u"No bible was written to \"%1\"."_s},
        {"StoppedNamesSavedBefore",
         u"The book names had been saved to \"%1\" before the conversion started."_s},
        {"StoppedNamesSavedBeforeTwo",
         u"The book names had been saved to \"%1\" and \"%2\" before the conversion started."_s},
        {"JetTooLarge",
         u"Cannot write \"%1\": the bible would make it larger than the 2 GB an Access database "
         u"may hold."_s},
    };
}

// The table is a static inside the function, so it is built at the first call: an error raised
// while other static objects are still being set up finds it complete. C++ runs this
// initialisation once, even when several threads arrive together; after that the rows are const.
const KeyedRows<ErrorTemplate>& table() {
    static const KeyedRows<ErrorTemplate> rows(buildTemplates());
    return rows;
}

} // namespace

// Gives the whole table, for going through the rows without knowing their keys. The span only
// views the rows. They belong to the static table, which lives until the program ends, so a caller
// may keep the span but cannot change a text through it.
std::span<const ErrorTemplate> errorTemplates() {
    return table().rows();
}

// Returns the pattern with its markers still unfilled. For a key that has no row the result is a
// null string, not merely an empty one: rendered() tests isNull() to tell an unknown key from a
// known one, so this difference must be kept.
QString englishErrorTemplate(const char* key) {
    const ErrorTemplate* row = table().find(key);
    return row ? row->english : QString();
}

// Lists the marker numbers of a text in rising order, each once, so that two wordings of one key
// can be compared even if they place their markers differently: "%2 of %1, %2" gives 1 and 2. It
// knows nothing of the values, so it reads two digits wherever two stand. "%12" is marker 12 here,
// whereas rendered() reads it so only when there are at least twelve values.
QList<int> errorTemplateMarkers(const QString& text) {
    QList<int> markers;
    // The last character is left out as a starting point: a percent sign there has no digit after
    // it, and text[i + 1] would lie past the end. size() is signed, so for an empty text the test
    // is 1 < 0 and the loop does not run.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        // A percent sign before anything but a digit is plain text. In "%%1" the first sign is
        // passed over and the second one starts marker 1. isDigit() also accepts the decimal
        // digits of other scripts, and digitValue() gives their value; rendered() uses the same
        // pair, so both see the same markers.
        if (text[i] != u'%' || !text[i + 1].isDigit())
            continue;
        int n = text[i + 1].digitValue();
        // A marker has two digits at most: "%123" is marker 12 followed by the character 3, and
        // "%05" becomes 0 * 10 + 5 = 5. The index i need not be moved past the digits, since a
        // digit can never start another marker.
        if (i + 2 < text.size() && text[i + 2].isDigit())
            n = n * 10 + text[i + 2].digitValue();
        // Values are counted from 1, so "%0" and "%00" name none and are dropped. The numbers kept
        // lie between 1 and 99, few enough for a plain search of the list for duplicates.
        if (n > 0 && !markers.contains(n))
            markers << n;
    }
    // Until here the numbers stand in the order of the text, which may differ from one language to
    // the next. LineTooLong is read as 2, 1, 3 and returned as 1, 2, 3, so equal sets of markers
    // give equal lists.
    std::sort(markers.begin(), markers.end());
    return markers;
}

// Wraps text that is already finished, so that it can travel where an ErrorText is expected. It
// comes out the same whatever templates are used, and it is not searched for markers: "50%1" stays
// "50%1". An empty text gives an ErrorText that counts as empty, which code such as
// replaceFileAtomically() reads as no problem, so a failure needs a text that says something.
ErrorText ErrorText::verbatim(QString text) {
    ErrorText t;
    // key_ stays unset, which is what marks finished text. The text becomes the first value, the
    // only one that isEmpty() and rendered() look at when there is no key.
    t.values_ << ErrorValue(std::move(text));
    return t;
}

// Tells whether there is anything to report; a function such as replaceFileAtomically() returns {}
// for success. With a key the answer is always false, even if no table knows the key, because
// rendered() then shows the key itself.
bool ErrorText::isEmpty() const noexcept {
    // The order of the tests matters: front() must not be called on an empty list, so the list is
    // checked first, and plain() counts only when the value holds no nested text. A nested
    // ErrorText counts as content without being looked into.
    return !key_ &&
           (values_.isEmpty() || (!values_.front().text() && values_.front().plain().isEmpty()));
}

// Gives the message in the language of templates, which maps a key to a pattern. English stands in
// key by key, so a message may mix languages when only its inner text lacks a translation. Markers
// are filled in one pass from left to right, and what was put in is never searched again: "%1: %2"
// with the values "a%2b" and "c" gives "a%2b: c". Chained calls of QString::arg() would fill the
// %2 that came with the first value, so a file name holding a percent sign could garble the
// message.
QString ErrorText::rendered(const Templates& templates) const {
    // A value is a nested ErrorText or plain text. The nested one is rendered with the same
    // templates, so a reason follows the language of the message around it, however deep it lies.
    // n counts from 0 and must be below values_.size(); both places that call this check it first.
    const auto valueText = [&](qsizetype n) {
        const ErrorValue& v = values_[n];
        return v.text() ? v.text()->rendered(templates) : v.plain();
    };
    // Without a key there is no pattern to fill, only finished text or nothing. Returning before
    // the marker search is what keeps percent signs in such text untouched. A first value that is
    // a nested ErrorText is still rendered through valueText().
    if (!key_)
        return values_.isEmpty() ? QString() : valueText(0);
    // An empty templates, as english() passes it, is tested for and not called. The null string
    // then means the same as a lookup that does not know the key: in both cases the English table
    // is asked next.
    QString pattern = templates ? templates(key_) : QString();
    // The test is for null, not for empty: only a null answer says that the translation is
    // missing. A translator's lookup must therefore return a null string for a key it lacks,
    // because an empty string that is not null is taken as the pattern and no English is fetched.
    if (pattern.isNull())
        pattern = englishErrorTemplate(key_);
    // Neither lookup knew the key. The values are left out, since without a pattern nothing says
    // where they belong; the key at least tells which message was meant.
    if (pattern.isNull())
        return QString::fromLatin1(key_); // a key missing from the table shows itself
    QString out;
    // The 64 characters beyond the pattern are room for the values, to save reallocations. The
    // string grows by itself when they take more, so the result does not depend on this number.
    out.reserve(pattern.size() + 64);
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        // The length is checked before pattern[i + 1] is read, so a percent sign at the very end
        // is copied like other text, as is one that no digit follows.
        if (c == u'%' && i + 1 < pattern.size() && pattern[i + 1].isDigit()) {
            // end is the index just past the marker. It starts behind the first digit and moves on
            // by one if a second digit is taken.
            qsizetype end = i + 2;
            int n = pattern[i + 1].digitValue();
            // A second digit belongs to the marker only if there are that many values. With three
            // values "%12" is the first value followed by the character 2, because 1 * 10 + 2 = 12
            // is more than 3; with twelve values it is the twelfth. A pattern may thus put a digit
            // right after a marker, but giving a message ten or more values can change how that is
            // read.
            if (end < pattern.size() && pattern[end].isDigit() &&
                n * 10 + pattern[end].digitValue() <= values_.size()) {
                n = n * 10 + pattern[end].digitValue();
                ++end;
            }
            // This keeps the index into values_ in range. A marker without a value is not removed:
            // its percent sign falls through to the copy below and its digits follow in the next
            // rounds, so "%3" with two values shows as "%3" in the message.
            if (n >= 1 && n <= values_.size()) {
                // Markers count from 1, the list from 0.
                out += valueText(n - 1);
                // continue still runs the loop's ++i, so i is set to the marker's last character.
                // For "%1" at i = 4, end is 6, i becomes 5 and the next round reads index 6.
                // Setting i to end would swallow the character after the marker.
                i = end - 1;
                continue;
            }
        }
        // Copying goes by UTF-16 units. A character made of two units stays whole, because neither
        // half is a percent sign and both are added in order.
        out += c;
    }
    // A value that no marker names is left out silently, so a translation that lost a marker loses
    // that detail of the message. Comparing the errorTemplateMarkers() of both wordings shows such
    // a loss.
    return out;
}

// Gives the English text whatever language is otherwise in use. The empty templates are handed
// down to nested texts as well, so the reasons inside the message come from the English table too;
// finished text from verbatim() stays in the language it was given in.
QString ErrorText::english() const {
    return rendered({});
}

} // namespace korv
