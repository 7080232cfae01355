#pragma once

// The text form of a master's data sources, as the DataSources property persists it: one data
// source a line, each a list of Key=Value items separated by semicolons:
//
//   Name=People;File=people.dbf;Tag=NAME;ReadOnly=0;PageSize=10;KeepOwnPosition=0;OpenOnStart=1
//
// | Key             | Value                                   | Default |
// |-----------------|-----------------------------------------|---------|
// | Name            | text                                    | ""      |
// | File            | text (relative to the form's folder)    | ""      |
// | Tag             | text; "" for record order               | ""      |
// | ReadOnly        | 0 or 1 (also true, false)               | 0       |
// | PageSize        | 1 to 32767                              | 10      |
// | KeepOwnPosition | 0 or 1                                  | 0       |
// | OpenOnStart     | 0 or 1                                  | 1       |
//
// Keys compare case-insensitively and may come in any order; a missing key takes its default.
// In values, %, ;, =, CR and LF are written as %25, %3B, %3D, %0D and %0A. Blank lines are
// skipped.

#include <string>
#include <string_view>
#include <vector>

#include "sarvel/MasterTypes.h"

namespace velk::sarvel {

struct DataSourceListProblem {
    int line;           // from 1
    std::string reason; // what is wrong with that line
};

struct ParsedDataSources {
    std::vector<DataSourceSettings> sources;    // the lines that were sound, in order
    std::vector<DataSourceListProblem> problems; // one per line that was not (it is skipped)
};

ParsedDataSources ParseDataSources(std::string_view text);
std::string FormatDataSources(const std::vector<DataSourceSettings>& sources);

} // namespace velk::sarvel
