#pragma once

namespace brv {

class ImportDialogs;

// The import engine's windows: the program's shared dialogs over the main window.
ImportDialogs& sharedImportDialogs();
// Makes them the ones the import engine works through (start-up and the test programs).
void installSharedImportDialogs();

}  // namespace brv
