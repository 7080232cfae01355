#pragma once

// What closing a running form does with records that are still being edited: the masters'
// data sources whose record buffer holds changes are named in one question, and the answer
// saves them (Yes), drops them (No) or keeps the form open (Cancel). The masters are reached
// through their dispatch interface, as any container would.

#include <string>
#include <vector>

#include "host/FormContainer.h"

namespace velk::host {

struct UnsavedRecord {
    FormControl* master;
    std::string dataSource; // Windows-1252, as the master names it
};

// The open data sources, of every master on the form, whose current record has unsaved changes.
std::vector<UnsavedRecord> FindUnsavedRecords(FormContainer& form);

// What the controls show and will not write, each as the control says it ("BornCombo:
// \"07.03.____\" is not a valid date"): a date typed in part never reaches the record.
std::vector<std::string> FindUnwrittenValues(FormContainer& form);

// Asks about the unsaved records, if there are any, and tells of the unwritten values (asking
// OK to go on without them, or Cancel, when no record is unsaved). True when the form may close: nothing was
// unsaved, the user chose not to save, or every record was written. A record that cannot be
// written (the master reports why) keeps the form open, as Cancel does.
bool ConfirmUnsavedRecords(FormContainer& form);

// The program is ending with nobody to ask (a signal, the session ending): the unsaved records
// are written, as the question's default answer Yes would, and each line of `report` says
// what became of them ("the changes to the current record of People were saved") and of each
// unwritten value ("... is not a valid date, so it was not saved").
void SaveUnsavedRecordsUnasked(FormContainer& form, std::vector<std::string>& report);

} // namespace velk::host
