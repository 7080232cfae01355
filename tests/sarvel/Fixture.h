/*
 * Gives each test a fresh Master over a people.dbf written to a temporary directory. A test calls
 * UsePeople to hand the master its data source, then LinkAs to attach controls, which are looked
 * up by container and source name, and opens the source itself. What the master sends to those
 * links passes through RecordNote into the shared notes vector, while its errors and search
 * questions go to the site. notes and reaction are globals because the routine is a plain
 * function, so they outlive a test and are reset around each one. Tests clear notes again just
 * before the step they check.
 */
#pragma once

// A master over a small data file made in the test, a site that records what the master
// reports, and notification routines that record what the controls are told.

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "ostrad/Cursor.h"
#include "ostrad/Table.h"
#include "ostrad/index/CompoundIndex.h"
#include "sarvel/Master.h"
#include "sarvel/MasterOperations.h"
#include "sarvel/Registry.h"
#include "tests/support/TempDirectory.h"

namespace sarveltest {

using namespace velk::sarvel;

using ::TempDirectory;

// first and second are the two numbers passed with the code. A record move has the record number
// in second; a field change has the field number in first, or -1 for the deletion mark.
struct Note {
    void* control;
    int code;
    std::int32_t first;
    std::int32_t second;
    bool operator==(const Note&) const = default;
};

// GoogleTest prints notes with this when a comparison fails.
inline std::ostream& operator<<(std::ostream& out, const Note& note)
{
    return out << "{" << note.control << ", " << note.code << ", " << note.first << ", " << note.second << "}";
}

// Every routine call, in order; a test may hook a reaction to a call.
inline std::vector<Note> notes;
inline std::function<void(void* control, int code, std::int32_t* data)> reaction;

// The note is stored before the reaction runs, so notes from a nested broadcast follow the one
// that caused them. data must point to two values.
inline int RecordNote(void* control, int code, std::int32_t* data)
{
    notes.push_back(Note{control, code, data[0], data[1]});
    if (reaction)
        reaction(control, code, data);
    return 0;
}

class RecordingSite : public MasterSite {
public:
    void ReportError(int code, const std::string& description) override
    {
        // Recorded first, because onError may destroy the master that is reporting; the site
        // belongs to the fixture and outlives it.
        errors.push_back({code, description});
        if (onError)
            onError();
    }
    std::optional<SearchRequest> AskForSearch(const DataSource&) override
    {
        ++searchesAsked;
        return answer;
    }
    void ShowNoMatch() override { ++noMatchShown; }

    std::vector<std::pair<int, std::string>> errors;
    std::function<void()> onError; // what an Error handler does
    std::optional<SearchRequest> answer;
    int searchesAsked = 0;
    int noMatchShown = 0;
};

// Record order differs from name order, so that tag order and record order differ:
// by NAME the order is Adams (2), Baker (4), Jones (3), Smith (1).
struct Person {
    const char* name;
    const char* amount;
    const char* born;
};
inline constexpr Person people[] = {
    {"Smith", "12.5", "19970315"},
    {"Adams", "3", "19650101"},
    {"Jones", "-4", ""},
    {"Baker", "100", "20010911"},
};

// count must not exceed the size of people. Without tags the file gets no index from here.
inline void MakePeople(const std::filesystem::path& path, bool withTag = true, std::size_t count = std::size(people))
{
    using namespace velk::ostrad;
    // NAME is eight wide, so a shorter name reads back padded with blanks.
    std::vector<FieldSpec> fields = {{"NAME", 'C', 8, 0}, {"AMOUNT", 'N', 5, 1}, {"BORN", 'D', 0, 0}};
    auto created = Table::Create(path, fields);
    ASSERT_TRUE(created) << created.GetError().Text();
    {
        Cursor writer(*created);
        for (std::size_t i = 0; i < count; ++i) {
            ASSERT_TRUE(writer.Append());
            ASSERT_TRUE(writer.AssignText(0, people[i].name));
            ASSERT_TRUE(writer.AssignText(1, people[i].amount));
            ASSERT_TRUE(writer.AssignText(2, people[i].born));
            ASSERT_TRUE(writer.Flush());
        }
    }
    if (withTag) {
        auto index = (*created)->EnsureIndex();
        ASSERT_TRUE(index) << index.GetError().Text();
        ASSERT_TRUE((*index)->CreateTag(TagSpec{"NAME", "NAME", "", false, false}));
        ASSERT_TRUE((*index)->CreateTag(TagSpec{"AMOUNT", "AMOUNT", "", false, false}));
    }
}

constexpr std::int32_t Form = 4242;

class MasterFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        notes.clear();
        reaction = nullptr;
        MakePeople(directory / "people.dbf");
        master = std::make_unique<Master>(&site);
        master->SetBaseFolder(directory.path);
        master->SetContainerID(Form);
    }
    void TearDown() override
    {
        // Destroying the master still notifies its links, and a reaction left in place would then
        // use captured locals of a test body that has already ended.
        reaction = nullptr;
        master.reset();
    }

    // One data source over people.dbf with these settings.
    DataSource& UsePeople(DataSourceSettings settings = {})
    {
        if (settings.name.empty())
            settings.name = "People";
        if (settings.file.empty())
            settings.file = "people.dbf";
        master->SetDataSources({settings});
        return *master->Sources().front();
    }

    LinkHandle LinkAs(void* control, int kind = KIND_LIST, int action = 0, const char* name = "People")
    {
        return LinkControl(control, name, Form, kind, action, RecordNote);
    }

    std::vector<Note> NotesWithCode(int code) const
    {
        std::vector<Note> found;
        for (const Note& note : notes)
            if (note.code == code)
                found.push_back(note);
        return found;
    }

    // Controls are told apart by address.
    int listControl = 0, comboControl = 0, buttonControl = 0;
    void* const list = &listControl;
    void* const combo = &comboControl;
    void* const button = &buttonControl;

    TempDirectory directory;
    RecordingSite site;
    std::unique_ptr<Master> master;
};

} // namespace sarveltest
