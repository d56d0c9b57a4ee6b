#pragma once

// The program's four forms, created once at start-up (in this order) and kept until it ends.
// Handlers of one form reach the others through these.
class QByteArray;

namespace lineseek::ui {

class TfrmMain;
class TfrmCercaCartella;
class TfrmVediTesto;
class TfrmAbout;

extern TfrmMain* frmMain;
extern TfrmCercaCartella* frmCercaCartella;
extern TfrmVediTesto* frmVediTesto;
extern TfrmAbout* frmAbout;

// Creates the four forms in start-up order; `folderArgument` (the program's first argument
// in its own bytes, may be empty) goes into "Search in:". The forms have no parent; DestroyForms
// deletes them.
void CreateForms(const QByteArray& folderArgument);
void DestroyForms();

} // namespace lineseek::ui
