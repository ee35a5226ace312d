// A shared library that is not the dialog library: it has no export table.
extern "C" int NotTheDialogLibrary() { return 0; }
