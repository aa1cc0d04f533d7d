// Reads a Jet database with mdb-reader (a reader written by others) and prints what the tests
// compare, as JSON: the table names (user and system), the columns of table bible with their
// types, its row count as the table definition says, and its rows in stored order
// ([BOOK, CHAPTER, VERSE, BIBLETEXT], null for a null). With --digest the rows are replaced by
// their number and the SHA-256 of their JSON lines, for files too large to print.
// mdb-reader is found in the folder KORV_JET_READERS names (scripts/install-deps fills it).
import { createHash } from "node:crypto";
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { join } from "node:path";
import { pathToFileURL } from "node:url";

const readers = process.env.KORV_JET_READERS;
const entry = createRequire(join(readers, "package.json")).resolve("mdb-reader");
const { default: MDBReader } = await import(pathToFileURL(entry).href);

const args = process.argv.slice(2);
const digest = args.includes("--digest");
const file = args.find((a) => !a.startsWith("--"));
const reader = new MDBReader(readFileSync(file));
const out = {
    tables: reader.getTableNames(),
    systemTables: reader.getTableNames({ normalTables: false, systemTables: true }),
};
if (out.tables.includes("bible")) {
    const bible = reader.getTable("bible");
    out.columns = bible.getColumns().map((c) => ({ name: c.name, type: c.type }));
    out.rowCount = bible.rowCount;
    const rows = bible
        .getData()
        .map((r) => [r.BOOK ?? null, r.CHAPTER ?? null, r.VERSE ?? null, r.BIBLETEXT ?? null]);
    if (digest) {
        const hash = createHash("sha256");
        for (const row of rows) hash.update(JSON.stringify(row) + "\n");
        out.rowsRead = rows.length;
        out.sha256 = hash.digest("hex");
    } else {
        out.rows = rows;
    }
}
// Every character past ASCII written as an escape, so that no reader of this output can drop
// or change one (a leading U+FEFF, for instance).
const ascii = JSON.stringify(out).replace(
    /[\u007f-\uffff]/g,
    (c) => "\\u" + c.charCodeAt(0).toString(16).padStart(4, "0"),
);
process.stdout.write(ascii + "\n");
