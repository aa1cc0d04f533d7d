// Prints table bible of a Jet database as the JavaScript reader mdb-reader reads it:
// first a line with the table's row count and columns, then one JSON array a row,
// [BOOK, CHAPTER, VERSE, BIBLETEXT] in the order the rows are stored (null for a null).
//
//   node mdb-reader-rows.mjs READERS_FOLDER DATABASE
//
// READERS_FOLDER holds the pinned install (node_modules/mdb-reader).
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { pathToFileURL } from "node:url";

const [readers, database] = process.argv.slice(2);
const require = createRequire(readers + "/package.json");
const { default: MDBReader } = await import(pathToFileURL(require.resolve("mdb-reader")).href);

const reader = new MDBReader(readFileSync(database));
const table = reader.getTable("bible");
const columns = table.getColumns().map((c) => ({ name: c.name, type: c.type, size: c.size }));
const tables = reader.getTableNames({ normalTables: true, systemTables: true });
process.stdout.write(JSON.stringify({ rowCount: table.rowCount, columns, tables }) + "\n");
const names = ["BOOK", "CHAPTER", "VERSE", "BIBLETEXT"];
const rows = table.getData({ columns: names });
const out = [];
for (let i = 0; i < rows.length; ++i) {
    out.push(JSON.stringify(names.map((n) => rows[i][n] ?? null)));
    if (out.length === 10000 || i === rows.length - 1) {
        process.stdout.write(out.join("\n") + "\n");
        out.length = 0;
    }
}
