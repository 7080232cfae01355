#pragma once

// The people file the server tests migrate: names that sort in awkward ways (a prefix of
// another, case, a blank), values that need quoting or escaping on the way, blanks of every
// type, a deleted record, and tags of every kind the migration translates and two it cannot.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/ostrad/RunVelk.h"
#include "tests/support/TempDirectory.h"

inline void WriteText(const std::filesystem::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

inline std::string MakePeopleFile(const TempDirectory& directory, const std::string& name)
{
    const std::string file = (directory / name).string();
    EXPECT_EQ(Velk({"dbf", "create", file, "--field", "LAST:C:12", "--field", "FIRST:C:10", "--field", "BORN:D", "--field",
                    "AMOUNT:N:9:2", "--field", "ACTIVE:L", "--field", "NOTES:M"})
                  .status,
              0);
    WriteText(directory / "people.csv",
              "LAST,FIRST,BORN,AMOUNT,ACTIVE,NOTES,DELETED\n"
              "Smith,Anna,19800105,12.50,T,\"two\nlines\",\n"
              "Smithers,Bob,19750311,-3,F,\"tab\there, back\\slash\",\n"
              "smith,carl,,,,,\n"
              "Smith,Aaron,19800105,100,T,\"a \"\"quoted\"\" word\",*\n"
              "\"Müller, Zoë\",Émile,20001231,0.01,F,é,\n"
              ",Nobody,19991231,12.5,,,\n"
              "Adams,Ann,19800105,7,T,,\n");
    EXPECT_EQ(Velk({"dbf", "import", file, (directory / "people.csv").string()}).status, 0);
    const std::vector<std::vector<std::string>> tags = {
        {"--tag", "LAST", "--key", "LAST"},
        {"--tag", "FULL", "--key", "UPPER(LAST)+FIRST"},
        {"--tag", "BORNLAST", "--key", "DTOS(BORN)+LAST"},
        {"--tag", "AMOUNT", "--key", "STR(AMOUNT,10,2)"},
        {"--tag", "RICHEST", "--key", "AMOUNT", "--descending"},
        {"--tag", "BORN", "--key", "BORN"},
        {"--tag", "INITIALS", "--key", "SUBSTR(LAST,1,1)"},
        {"--tag", "ACTIVES", "--key", "LAST", "--for", "ACTIVE"},
    };
    for (const auto& tag : tags) {
        std::vector<std::string> arguments = {"dbf", "index", file};
        arguments.insert(arguments.end(), tag.begin(), tag.end());
        EXPECT_EQ(Velk(arguments).status, 0) << tag[1];
    }
    return file;
}


