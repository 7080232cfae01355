// Parses arbitrary text as a DataSources property. Every problem names a line of the text and
// gives a reason; whatever parses formats to text that parses back, without a problem, to the
// same list, and formats to the same text again.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "sarvel/DataSourceList.h"

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace velk::sarvel;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    ParsedDataSources parsed = ParseDataSources(text);

    int lines = 1;
    for (char c : text)
        lines += c == '\n';
    int previous = 0;
    for (const DataSourceListProblem& problem : parsed.problems) {
        Require(problem.line > previous && problem.line <= lines && !problem.reason.empty());
        previous = problem.line;
    }
    for (const DataSourceSettings& source : parsed.sources)
        Require(source.pageSize >= 1 && source.pageSize <= 32767);

    std::string formatted = FormatDataSources(parsed.sources);
    ParsedDataSources again = ParseDataSources(formatted);
    Require(again.problems.empty());
    Require(again.sources == parsed.sources);
    Require(FormatDataSources(again.sources) == formatted);
    return 0;
}
