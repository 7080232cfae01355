// What closing a running form does with records that are still being edited: the masters' data
// sources whose record buffer holds changes are named in one question, and the answer saves them
// (Yes), drops them (No) or keeps the form open (Cancel).

#include "host/UnsavedRecords.h"

#include <string_view>

#include "base/Windows1252.h"
#include "platform/control/LeaveCheck.h"
#include "platform/com/DispatchCall.h"
#include "platform/win/MessageBox.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Window.h"

namespace velk::host {

using namespace com;

namespace {

// FindUnsavedRecords passes over controls whose progId differs from this, while
// FindUnwrittenValues asks controls of other kinds too.
constexpr std::string_view MasterProgId = "SARVEL.VelkMasterCtrl.1";

// A method of the master with one data-source argument; a call that fails (the master was
// told to drop that source meanwhile, say) gives an empty result.
Variant CallOnSource(FormControl& master, std::string_view method, const std::string& source)
{
    // The object pointer is dereferenced unchecked, so callers must pass a master whose object is
    // set; FindUnsavedRecords filters out the others before it builds a record.
    CallOutcome outcome = InvokeByName(*master.object, method, DISPATCH_METHOD, {Variant(source)});
    return outcome.Succeeded() ? outcome.result : Variant();
}

// Needs a Boolean true from the master. An empty result from a failed call therefore reads as "no
// changes".
bool StillUnsaved(const UnsavedRecord& record)
{
    Variant changed = CallOnSource(*record.master, "Changed", record.dataSource);
    return changed.BaseType() == VT_BOOL && changed.GetBool();
}

// "People", "People and Orders", "People, Orders and Stock".
std::string NamesInProse(const std::vector<UnsavedRecord>& records)
{
    std::string text;
    for (std::size_t i = 0; i < records.size(); ++i) {
        // With three names, i = 1 puts ", " before the second and i = 2, where i + 1 equals the
        // size, puts " and " before the last.
        if (i > 0)
            text += i + 1 == records.size() ? " and " : ", ";
        text += records[i].dataSource;
    }
    return text;
}

} // namespace

// The records point at controls the form owns, so use them while those controls still exist.
std::vector<UnsavedRecord> FindUnsavedRecords(FormContainer& form)
{
    std::vector<UnsavedRecord> found;
    for (auto& control : form.Controls()) {
        if (control->description.progId != MasterProgId || !control->object)
            continue;
        CallOutcome names = InvokeByName(*control->object, "DataSourceNames", DISPATCH_METHOD);
        if (!names.Succeeded() || names.result.BaseType() != VT_BSTR)
            continue;
        std::string_view list = names.result.GetString();
        while (!list.empty()) {
            // For "People\r\nOrders", end is 6, the name is "People" and the list resumes at 8.
            // The last name has no separator, so it takes the rest and the emptied list ends the
            // loop; a trailing "\r\n" adds no empty name.
            std::size_t end = list.find("\r\n");
            std::string name(list.substr(0, end));
            list = end == std::string_view::npos ? std::string_view() : list.substr(end + 2);
            Variant open = CallOnSource(*control, "IsOpen", name);
            UnsavedRecord record{control.get(), name};
            // A source that is not open is never asked whether it changed.
            if (open.BaseType() == VT_BOOL && open.GetBool() && StillUnsaved(record))
                found.push_back(std::move(record));
        }
    }
    return found;
}

std::vector<std::string> FindUnwrittenValues(FormContainer& form)
{
    std::vector<std::string> found;
    for (auto& control : form.Controls()) {
        std::string text;
        // SendMessage returns after the control has handled the message, so the control can fill
        // the local string through the pointer in LPARAM. A zero reply means there is nothing to
        // report.
        if (control->window && IsWindow(control->window)
            && SendMessage(control->window, velk::control::WM_VELK_UNWRITTEN_VALUE, 0, reinterpret_cast<LPARAM>(&text)) != 0)
            found.push_back(std::move(text));
    }
    return found;
}

// Returns true when the form may close. Both lists are gathered before the question, so one box
// covers them together.
bool ConfirmUnsavedRecords(FormContainer& form)
{
    std::vector<UnsavedRecord> unsaved = FindUnsavedRecords(form);
    const std::vector<std::string> unwritten = FindUnwrittenValues(form);
    if (unsaved.empty() && unwritten.empty())
        return true;
    std::string lost;
    for (const std::string& value : unwritten)
        lost += (lost.empty() ? "" : "\n") + value + ", so it will not be saved.";
    const std::string& formCaption = form.Description().caption;
    std::string file = form.Description().path.filename().string();
    // The file name stands in for a missing form caption, in UTF-8 as it is if Windows-1252 cannot
    // hold it.
    std::string caption = formCaption.empty() ? Windows1252FromUtf8(file).value_or(file) : formCaption;
    if (unsaved.empty()) {
        const std::string question = lost + "\n\nChoose OK to go on without " + (unwritten.size() > 1 ? "them" : "it")
                                     + ", or Cancel to correct " + (unwritten.size() > 1 ? "them." : "it.");
        // There is no record to save here, so the choice is just to lose the values or stay.
        return MessageBox(form.Window(), question.c_str(), caption.c_str(), MB_OKCANCEL | MB_ICONWARNING) == IDOK;
    }
    std::string question = std::string("Save the changes to the current record") + (unsaved.size() > 1 ? "s" : "") + " of " +
                           NamesInProse(unsaved) + "?";
    if (!lost.empty())
        question += "\n\n" + lost;
    int answer = MessageBox(form.Window(), question.c_str(), caption.c_str(), MB_YESNOCANCEL | MB_ICONQUESTION);
    // This also catches the 0 that MessageBox returns on failure: the form stays open and no
    // record has been touched.
    if (answer != IDYES && answer != IDNO)
        return false;
    for (const UnsavedRecord& record : unsaved) {
        // Sources are handled in turn, so when one cannot be saved, those before it have already
        // been flushed and the later ones keep their edits.
        CallOnSource(*record.master, answer == IDYES ? "Flush" : "Undo", record.dataSource);
        // The master has said why it could not write; the form stays open with the edit.
        if (answer == IDYES && StillUnsaved(record))
            return false;
    }
    return true;
}

// Asks nothing and appends to the report in UTF-8, converting the names and values from
// Windows-1252.
void SaveUnsavedRecordsUnasked(FormContainer& form, std::vector<std::string>& report)
{
    for (const std::string& value : FindUnwrittenValues(form))
        report.push_back(Utf8FromWindows1252(value) + ", so it was not saved");
    for (const UnsavedRecord& record : FindUnsavedRecords(form)) {
        CallOnSource(*record.master, "Flush", record.dataSource);
        const std::string name = Utf8FromWindows1252(record.dataSource);
        // CallOnSource hides a failed Flush, so the outcome is judged by asking the master again.
        report.push_back(StillUnsaved(record)
                             ? "the changes to the current record of " + name + " could not be saved"
                             : "the changes to the current record of " + name + " were saved");
    }
}

} // namespace velk::host
