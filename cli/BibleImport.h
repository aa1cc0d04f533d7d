#pragma once
// bible-import: the whole program behind its thin main, so that tests can run it in-process.

namespace korv {

// Reads the command line, runs what it asks and returns the exit code: 0 done, 1 failed,
// 2 a usage error, 3 cancelled, 4 --check reported findings. Makes the QCoreApplication.
int runBibleImport(int argc, char* argv[]);

} // namespace korv
