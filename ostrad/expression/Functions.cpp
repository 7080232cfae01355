// The functions of the expression language: their argument checks, result shapes and
// evaluation. None of them touches files, the environment or the network; DATE() and TIME()
// read the clock, RECNO(), RECCOUNT() and DELETED() the current record.

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>

#include "base/Ascii.h"
#include "ostrad/expression/NumberText.h"
#include "ostrad/expression/Program.h"

namespace velk::ostrad {

// Resolves function names, checks a call and fixes the type and size of its result, then computes
// that result from the current argument values. FindFunction turns a name into a table row;
// CheckFunction tests the arguments against that row and writes type, width and decimals into the
// node; EvaluateFunction switches on the id in node.function and reads the values out of the
// argument nodes. The two stages are tied by node.width: evaluation clamps lengths to it, because
// new text is built in node.buffer. A new function needs an enumerator, a table row and a case in
// both switches.
enum class Fn : std::uint8_t {
    Abs, Alltrim, Asc, At, Cdow, Chr, Cmonth, Ctod, Date, Day, Deleted, Descend, Dow, Dtoc, Dtos, Empty, Iif, Int, Left,
    Len, Lower, Ltrim, Max, Min, Mod, Month, Padc, Padl, Padr, Recno, Reccount, Replicate, Right, Round, Rtrim, Space, Str, Stod, Strzero,
    Substr, Time, Trim, Upper, Val, Year,
};

// One row of the table below. The name must be in upper case, since FindFunction compares it with
// an upper-cased copy of what was written.
struct FunctionInfo {
    std::string_view name;
    Fn id;
    std::uint8_t minimum; // arguments
    std::uint8_t maximum;
    // CheckFunction indexes this by argument position, so it needs as many characters as
    // `maximum`, optional arguments included: "CNC" serves PADL with two or three.
    std::string_view argumentTypes; // per argument: C, N, D, L, or ? for any
    bool readsRecord;               // or the clock
};

namespace {

// In alphabetical order; abbreviations are resolved against it.
constexpr std::array functions{
    FunctionInfo{"ABS", Fn::Abs, 1, 1, "N", false},          FunctionInfo{"ALLTRIM", Fn::Alltrim, 1, 1, "C", false},
    FunctionInfo{"ASC", Fn::Asc, 1, 1, "C", false},          FunctionInfo{"AT", Fn::At, 2, 2, "CC", false},
    FunctionInfo{"CDOW", Fn::Cdow, 1, 1, "D", false},        FunctionInfo{"CHR", Fn::Chr, 1, 1, "N", false},
    FunctionInfo{"CMONTH", Fn::Cmonth, 1, 1, "D", false},    FunctionInfo{"CTOD", Fn::Ctod, 1, 1, "C", false},
    FunctionInfo{"DATE", Fn::Date, 0, 0, "", true},          FunctionInfo{"DAY", Fn::Day, 1, 1, "D", false},
    FunctionInfo{"DELETED", Fn::Deleted, 0, 0, "", true},    FunctionInfo{"DESCEND", Fn::Descend, 1, 1, "?", false},
    FunctionInfo{"DOW", Fn::Dow, 1, 1, "D", false},          FunctionInfo{"DTOC", Fn::Dtoc, 1, 2, "DN", false},
    FunctionInfo{"DTOS", Fn::Dtos, 1, 1, "D", false},        FunctionInfo{"EMPTY", Fn::Empty, 1, 1, "?", false},
    FunctionInfo{"IIF", Fn::Iif, 3, 3, "L??", false},        FunctionInfo{"INT", Fn::Int, 1, 1, "N", false},
    FunctionInfo{"LEFT", Fn::Left, 2, 2, "CN", false},       FunctionInfo{"LEN", Fn::Len, 1, 1, "C", false},
    FunctionInfo{"LOWER", Fn::Lower, 1, 1, "C", false},      FunctionInfo{"LTRIM", Fn::Ltrim, 1, 1, "C", false},
    FunctionInfo{"MAX", Fn::Max, 2, 2, "??", false},         FunctionInfo{"MIN", Fn::Min, 2, 2, "??", false},
    FunctionInfo{"MOD", Fn::Mod, 2, 2, "NN", false},         FunctionInfo{"MONTH", Fn::Month, 1, 1, "D", false},
    FunctionInfo{"PADC", Fn::Padc, 2, 3, "CNC", false},      FunctionInfo{"PADL", Fn::Padl, 2, 3, "CNC", false},
    FunctionInfo{"PADR", Fn::Padr, 2, 3, "CNC", false},
    FunctionInfo{"RECCOUNT", Fn::Reccount, 0, 0, "", true},  FunctionInfo{"RECNO", Fn::Recno, 0, 0, "", true},
    FunctionInfo{"REPLICATE", Fn::Replicate, 2, 2, "CN", false}, FunctionInfo{"RIGHT", Fn::Right, 2, 2, "CN", false},
    FunctionInfo{"ROUND", Fn::Round, 2, 2, "NN", false},     FunctionInfo{"RTRIM", Fn::Rtrim, 1, 1, "C", false},
    FunctionInfo{"SPACE", Fn::Space, 1, 1, "N", false},      FunctionInfo{"STOD", Fn::Stod, 1, 1, "C", false},
    FunctionInfo{"STR", Fn::Str, 1, 3, "NNN", false},        FunctionInfo{"STRZERO", Fn::Strzero, 1, 3, "NNN", false},
    FunctionInfo{"SUBSTR", Fn::Substr, 2, 3, "CNN", false},  FunctionInfo{"TIME", Fn::Time, 0, 0, "", true},
    FunctionInfo{"TRIM", Fn::Trim, 1, 1, "C", false},        FunctionInfo{"UPPER", Fn::Upper, 1, 1, "C", false},
    FunctionInfo{"VAL", Fn::Val, 1, 1, "C", false},          FunctionInfo{"YEAR", Fn::Year, 1, 1, "D", false},
};

// Indexed by DayOfWeek() - 1, so day 1 is Sunday. The longest entries here and in monthNames,
// "Wednesday" and "September", have nine characters, which is the width CheckFunction gives CDOW
// and CMONTH; a longer name would be cut by CopyInto.
constexpr std::array<std::string_view, 7> dayNames{"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr std::array<std::string_view, 12> monthNames{"January", "February", "March",     "April",   "May",      "June",
                                                      "July",    "August",   "September", "October", "November", "December"};

// The widest result of STR, SPACE and REPLICATE when their length is read from the record.
constexpr int RuntimeStrWidth = RuntimeTextLimit;

// The view takes its length from the node, not from a terminator, so zero bytes inside a text are
// kept. It is valid only as long as the node's text stays in place.
std::string_view TextOf(const Node& node) { return {node.text, static_cast<std::size_t>(node.textLength)}; }

// The value of numeric argument `which` when it is a constant.
std::optional<double> ConstantNumber(Program& program, const Node& node, int which)
{
    // An omitted argument looks the same to the caller as one that is not constant. Where the
    // difference matters, as for the length of STR, the caller also looks at argumentCount.
    if (which >= node.argumentCount)
        return std::nullopt;
    const Node& argument = program.Argument(node, which);
    if (!argument.constant)
        return std::nullopt;
    return argument.number;
}

// Turns the BlankDay marker into an empty Date. Callers test IsEmpty() before using the parts,
// because a month or weekday of a blank date must not reach the name tables.
Date DateOf(DayNumber day) { return day == BlankDay ? Date() : Date::FromDayNumber(day); }

// Cuts the text to node.width, so node.buffer must have room for that many bytes.
void CopyInto(Node& node, std::string_view text)
{
    std::size_t length = std::min(text.size(), static_cast<std::size_t>(node.width));
    std::memcpy(node.buffer.get(), text.data(), length);
    SetText(node, node.buffer.get(), static_cast<int>(length));
}

// What EMPTY() takes for blank. This is not the set the trim functions strip: they remove blanks
// and zero bytes but leave tabs and line ends.
bool IsBlankCharacter(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

} // namespace

// An exact name wins at once, so "STR" is never taken for a shortened STRZERO. Otherwise a prefix
// of at least four letters will do if it fits one function: "REPL" gives REPLICATE, while "SUB" is
// too short and gives null.
const FunctionInfo* FindFunction(std::string_view name)
{
    const std::string upper = AsciiUpper(name);
    const FunctionInfo* prefixMatch = nullptr;
    int prefixMatches = 0;
    for (const FunctionInfo& function : functions) {
        if (function.name == upper)
            return &function;
        if (upper.size() >= 4 && function.name.starts_with(upper)) {
            prefixMatch = &function;
            ++prefixMatches;
        }
    }
    // An ambiguous abbreviation counts as unknown. No two names in the table share their first
    // four letters now, so this only starts to matter when a function is added.
    return prefixMatches == 1 ? prefixMatch : nullptr;
}

std::string_view FunctionName(const FunctionInfo& function) { return function.name; }
std::uint8_t FunctionId(const FunctionInfo& function) { return static_cast<std::uint8_t>(function.id); }
bool FunctionReadsRecord(const FunctionInfo& function) { return function.readsRecord; }

// The count is checked first, since the type loop and the switch index arguments by position. The
// switch then sets the result's shape as an upper bound: constant arguments give a tight width,
// arguments known only at evaluation give the widest allowed.
bool CheckFunction(Program& program, Node& node, const FunctionInfo& function, ParseError& error)
{
    auto fail = [&](std::size_t position, std::string reason) {
        error = ParseError{position, std::move(reason)};
        return false;
    };
    std::string name(function.name);
    if (node.argumentCount < function.minimum || node.argumentCount > function.maximum) {
        // Gives "ABS takes 1 argument, not 2", "SUBSTR takes 2 to 3 arguments, not 1" or "DATE
        // takes 0 arguments, not 1".
        std::string expected = function.minimum == function.maximum
                                   ? std::to_string(function.minimum)
                                   : std::to_string(function.minimum) + " to " + std::to_string(function.maximum);
        return fail(node.position, name + " takes " + expected + (function.maximum == 1 && function.minimum == 1 ? " argument" : " arguments") +
                                       ", not " + std::to_string(node.argumentCount));
    }
    for (int i = 0; i < node.argumentCount; ++i) {
        char wanted = function.argumentTypes[static_cast<std::size_t>(i)];
        const Node& argument = program.Argument(node, i);
        if (wanted != '?' && argument.type != wanted)
            return fail(argument.position, "argument " + std::to_string(i + 1) + " of " + name + " must be " + TypeName(wanted) +
                                               ", not " + TypeName(argument.type));
    }
    auto argument = [&](int which) -> const Node& { return program.Argument(node, which); };
    // Has three outcomes: the fallback when the argument is omitted or not constant, the value
    // when it is a constant from 0 to `limit`, and nullopt when it is a constant outside that
    // range.
    auto lengthArgument = [&](int which, int fallback, int limit) -> std::optional<int> {
        std::optional<double> value = ConstantNumber(program, node, which);
        if (!value)
            return fallback;
        // Written as a negated comparison so that NaN is refused too.
        if (!(*value >= 0) || *value > limit)
            return std::nullopt;
        return static_cast<int>(*value);
    };
    auto tooLong = [&]() { return fail(node.position, name + " result longer than " + std::to_string(MaxTextLength) + " characters"); };

    switch (function.id) {
    case Fn::Alltrim:
    case Fn::Ltrim:
    case Fn::Rtrim:
    case Fn::Trim:
    case Fn::Upper:
    case Fn::Lower:
        node.type = 'C';
        // Trimming only shortens and case conversion keeps the length, so the argument's width is
        // enough.
        node.width = argument(0).width;
        break;
    case Fn::Asc:
    case Fn::At:
    case Fn::Len:
    case Fn::Day:
    case Fn::Month:
    case Fn::Year:
    case Fn::Dow:
    case Fn::Recno:
    case Fn::Reccount:
        node.type = 'N';
        SetNumberShape(node, 10, 0);
        break;
    case Fn::Cdow:
    case Fn::Cmonth:
        node.type = 'C';
        node.width = 9;
        break;
    case Fn::Chr:
        node.type = 'C';
        node.width = 1;
        break;
    case Fn::Ctod:
    case Fn::Stod:
    case Fn::Date: node.type = 'D'; break;
    case Fn::Deleted:
    case Fn::Empty: node.type = 'L'; break;
    case Fn::Descend: {
        const Node& value = argument(0);
        // A date has no descending date form, so its day number is negated and the result is a
        // number. Text, numbers and logical values keep their type.
        node.type = value.type == 'D' ? 'N' : value.type;
        if (value.type == 'C')
            node.width = value.width;
        else if (value.type == 'N')
            SetNumberShape(node, IntegerDigits(value) + 1, value.decimals);
        else if (value.type == 'D')
            SetNumberShape(node, 10, 0);
        break;
    }
    case Fn::Dtoc:
    case Fn::Dtos:
    case Fn::Time:
        node.type = 'C';
        // MM/DD/YY, CCYYMMDD and HH:MM:SS all take eight characters.
        node.width = 8;
        break;
    case Fn::Iif:
    case Fn::Max:
    case Fn::Min: {
        // The condition of IIF is argument 0, so its two values are arguments 1 and 2; for MAX and
        // MIN they are 0 and 1.
        int first = function.id == Fn::Iif ? 1 : 0;
        const Node& a = argument(first);
        const Node& b = argument(first + 1);
        if (a.type != b.type)
            return fail(b.position, name + " needs arguments of one type, not " + TypeName(a.type) + " and " + TypeName(b.type));
        if (function.id != Fn::Iif && a.type == 'L')
            return fail(a.position, name + " cannot compare logical values");
        // Either value may be the result, so the shape must hold both. With 3 integer digits and 2
        // decimals against 5 and 0, it becomes 5 and 2.
        node.type = a.type;
        if (a.type == 'C')
            node.width = std::max(a.width, b.width);
        else if (a.type == 'N')
            SetNumberShape(node, std::max(IntegerDigits(a), IntegerDigits(b)), std::max(a.decimals, b.decimals));
        break;
    }
    case Fn::Int:
        node.type = 'N';
        SetNumberShape(node, IntegerDigits(argument(0)), 0);
        break;
    case Fn::Abs:
        node.type = 'N';
        node.width = argument(0).width;
        node.decimals = argument(0).decimals;
        break;
    case Fn::Left:
    case Fn::Right: {
        node.type = 'C';
        std::optional<double> count = ConstantNumber(program, node, 1);
        // On a 20-character argument a constant count of 5 gives width 5, and 50 gives 20. A
        // negative count gives 0, and a count not known yet reserves the full 20.
        node.width = count ? static_cast<int>(ClampToInteger(*count, 0, argument(0).width)) : argument(0).width;
        break;
    }
    case Fn::Substr: {
        node.type = 'C';
        std::optional<double> count = ConstantNumber(program, node, 2);
        // The start position is left out of account: it can only make the result shorter, and the
        // width is an upper bound.
        node.width = count ? static_cast<int>(ClampToInteger(*count, 0, argument(0).width)) : argument(0).width;
        break;
    }
    case Fn::Mod: {
        node.type = 'N';
        // A remainder is smaller in magnitude than the divisor, so the divisor's digits suffice,
        // with one more for a minus sign.
        SetNumberShape(node, IntegerDigits(argument(1)) + 1, std::max(argument(0).decimals, argument(1).decimals));
        break;
    }
    case Fn::Replicate: {
        node.type = 'C';
        std::optional<double> count = ConstantNumber(program, node, 1);
        if (!count) {
            // Zero if the repeated text can hold nothing, otherwise the full runtime limit,
            // whatever the width of the text.
            node.width = std::min(argument(0).width, 1) * RuntimeTextLimit;
            break;
        }
        // The count is clamped to one above the limit before multiplying in 64 bits. The product
        // cannot overflow, yet an excessive count of a text with any width still ends above
        // MaxTextLength and is reported.
        std::int64_t width = static_cast<std::int64_t>(argument(0).width) * ClampToInteger(*count, 0, MaxTextLength + 1);
        if (width > MaxTextLength)
            return tooLong();
        node.width = static_cast<int>(width);
        break;
    }
    case Fn::Padc:
    case Fn::Padl:
    case Fn::Padr: {
        node.type = 'C';
        std::optional<double> count = ConstantNumber(program, node, 1);
        if (!count) {
            node.width = RuntimeTextLimit;
            break;
        }
        // Tested before the clamp, so that a constant length above the limit is an error and not a
        // silently shorter result. Negative lengths become 0.
        if (*count > MaxTextLength)
            return tooLong();
        node.width = static_cast<int>(ClampToInteger(*count, 0, MaxTextLength));
        break;
    }
    case Fn::Space: {
        node.type = 'C';
        std::optional<double> count = ConstantNumber(program, node, 0);
        if (!count) {
            node.width = RuntimeTextLimit;
            break;
        }
        if (*count > MaxTextLength)
            return tooLong();
        node.width = static_cast<int>(ClampToInteger(*count, 0, MaxTextLength));
        break;
    }
    case Fn::Round: {
        node.type = 'N';
        std::optional<double> digits = ConstantNumber(program, node, 1);
        // Negative digits round to the left of the point and leave no decimals. When the digits
        // are not constant, the argument's own decimals are kept.
        int decimals = digits ? static_cast<int>(ClampToInteger(*digits, 0, 15)) : argument(0).decimals;
        // One more integer digit for the carry: 99.9 rounded to 0 decimals is 100.
        SetNumberShape(node, IntegerDigits(argument(0)) + 1, decimals);
        break;
    }
    case Fn::Str:
    case Fn::Strzero: {
        node.type = 'C';
        // An omitted length means 10, one known only at evaluation reserves RuntimeStrWidth, and a
        // constant must lie from 1 to 255. The default of 10 passes the test below, so argument(1)
        // exists whenever its position is reported.
        std::optional<int> width = lengthArgument(1, node.argumentCount > 1 ? RuntimeStrWidth : 10, 255);
        if (!width || *width < 1)
            return fail(argument(1).position, "the length of " + name + " must be from 1 to 255");
        node.width = *width;
        // Only constant decimals can be refused here; others are clamped to 0 to 18 during
        // evaluation.
        if (std::optional<double> decimals = ConstantNumber(program, node, 2); decimals && !(*decimals >= 0 && *decimals <= 18))
            return fail(argument(2).position, "the decimals of " + name + " must be from 0 to 18");
        break;
    }
    case Fn::Val:
        node.type = 'N';
        SetNumberShape(node, 7, 2); // ten characters, two decimals
        break;
    }
    return true;
}

// Relies on CheckFunction having accepted the node: argument types are not tested again and
// node.width is taken as the room in the buffer. There is no way to report an error from here, so
// lengths and counts out of range are clamped, and other bad values end as a blank date, zero or
// NaN.
void EvaluateFunction(Program& program, Node& node)
{
    Fn id = static_cast<Fn>(node.function);
    auto argument = [&](int which) -> Node& { return program.Argument(node, which); };

    switch (id) {
    case Fn::Abs: node.number = std::fabs(argument(0).number); break;
    case Fn::Alltrim:
    case Fn::Ltrim:
    case Fn::Rtrim:
    case Fn::Trim: {
        // Zero bytes, which some writers pad character fields with, trim as blanks do.
        constexpr std::string_view padding(" \0", 2);
        // No bytes are moved: the view is narrowed and SetText receives a pointer into the
        // argument's own text.
        std::string_view text = TextOf(argument(0));
        if (id == Fn::Alltrim || id == Fn::Ltrim) {
            std::size_t start = text.find_first_not_of(padding);
            // A text of nothing but padding yields npos, which remove_prefix must not be given;
            // the whole text is removed instead.
            text.remove_prefix(start == std::string_view::npos ? text.size() : start);
        }
        if (id != Fn::Ltrim) {
            std::size_t end = text.find_last_not_of(padding);
            text = text.substr(0, end == std::string_view::npos ? 0 : end + 1);
        }
        SetText(node, text.data(), static_cast<int>(text.size()));
        break;
    }
    case Fn::Upper:
    case Fn::Lower: {
        // The letters of the file's code page, so that "müller" and "MÜLLER" share a key.
        std::string_view text = TextOf(argument(0));
        char* out = node.buffer.get();
        if (id == Fn::Upper)
            ToUpper(text, out, program.codePage);
        else
            ToLower(text, out, program.codePage);
        // The result is given the input's length, so the conversion has to write one byte for each
        // byte it reads.
        SetText(node, out, static_cast<int>(text.size()));
        break;
    }
    // Without the cast to unsigned, bytes from 0x80 up would come out negative where char is
    // signed. An empty text gives 0.
    case Fn::Asc: node.number = argument(0).textLength > 0 ? static_cast<unsigned char>(argument(0).text[0]) : 0; break;
    case Fn::At: {
        std::string_view needle = TextOf(argument(0));
        // find() would report an empty needle at offset 0, which would read as position 1; here it
        // counts as not found. Positions start at 1, so AT("b", "abc") is 2 and 0 means absent.
        std::size_t found = needle.empty() ? std::string_view::npos : TextOf(argument(1)).find(needle);
        node.number = found == std::string_view::npos ? 0 : static_cast<double>(found + 1);
        break;
    }
    case Fn::Cdow:
    case Fn::Cmonth: {
        Date date = DateOf(argument(0).day);
        if (date.IsEmpty())
            SetText(node, node.buffer.get(), 0);
        else
            CopyInto(node, id == Fn::Cdow ? dayNames[static_cast<std::size_t>(date.DayOfWeek() - 1)]
                                          : monthNames[static_cast<std::size_t>(date.Month() - 1)]);
        break;
    }
    case Fn::Chr:
        // Out of range codes saturate: 300 becomes 255, and negative values or NaN become 0.
        node.buffer[0] = static_cast<char>(ClampToInteger(argument(0).number, 0, 255));
        SetText(node, node.buffer.get(), 1);
        break;
    case Fn::Ctod: {
        // Text that is no valid date gives a blank date, not an error. Two-digit years belong to
        // the 1900s: "01/02/05" is in 1905.
        Date date = ParseAmericanDate(TextOf(argument(0)));
        node.day = date.IsEmpty() ? BlankDay : date.DayNumber();
        break;
    }
    case Fn::Stod: {
        Date date = Date::FromStored(TextOf(argument(0))).value_or(Date());
        node.day = date.IsEmpty() ? BlankDay : date.DayNumber();
        break;
    }
    case Fn::Date: node.day = Date::Today().DayNumber(); break;
    case Fn::Day:
    case Fn::Month:
    case Fn::Year:
    case Fn::Dow: {
        Date date = DateOf(argument(0).day);
        if (date.IsEmpty())
            node.number = 0;
        else
            node.number = id == Fn::Day ? date.Day() : id == Fn::Month ? date.Month() : id == Fn::Year ? date.Year() : date.DayOfWeek();
        break;
    }
    case Fn::Deleted: node.logical = program.record->IsDeleted(); break;
    case Fn::Recno: node.number = program.record->RecordNumber(); break;
    case Fn::Reccount: node.number = program.record->RecordCount(); break;
    case Fn::Descend: {
        Node& value = argument(0);
        switch (value.type) {
        case 'C': {
            char* out = node.buffer.get();
            for (int i = 0; i < value.textLength; ++i)
                out[i] = static_cast<char>(~static_cast<unsigned char>(value.text[i]));
            SetText(node, out, value.textLength);
            break;
        }
        case 'N': node.number = -value.number; break;
        // BlankDay is a marker and not a real day number, so it is mapped to 0 and not negated.
        case 'D': node.number = value.day == BlankDay ? 0 : -static_cast<double>(value.day); break;
        default: node.logical = !value.logical; break;
        }
        break;
    }
    case Fn::Dtoc:
    case Fn::Dtos: {
        Date date = DateOf(argument(0).day);
        // DTOC(date, 1) is the sortable CCYYMMDD form, as in index keys of other tools.
        bool american = id == Fn::Dtoc && !(node.argumentCount > 1 && argument(1).number == 1);
        if (american)
            FormatAmericanDateInto(node.buffer.get(), date);
        else
            FormatStoredDateInto(node.buffer.get(), date);
        SetText(node, node.buffer.get(), 8);
        break;
    }
    case Fn::Time: {
        std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        char* out = node.buffer.get();
        int parts[3] = {local.tm_hour, local.tm_min, local.tm_sec};
        for (int i = 0; i < 3; ++i) {
            // Each part takes two digits and a separator, so the parts start at 0, 3 and 6 and the
            // colons fall on 2 and 5.
            out[i * 3] = static_cast<char>('0' + parts[i] / 10 % 10);
            out[i * 3 + 1] = static_cast<char>('0' + parts[i] % 10);
            if (i < 2)
                out[i * 3 + 2] = ':';
        }
        SetText(node, out, 8);
        break;
    }
    case Fn::Empty: {
        const Node& value = argument(0);
        switch (value.type) {
        // A text of length zero is empty as well, since all_of is true for an empty range.
        case 'C': node.logical = std::all_of(value.text, value.text + value.textLength, IsBlankCharacter); break;
        case 'N': node.logical = value.number == 0; break;
        case 'D': node.logical = value.day == BlankDay; break;
        default: node.logical = !value.logical; break;
        }
        break;
    }
    case Fn::Iif: {
        int chosen = argument(0).logical ? 1 : 2;
        const Node& value = argument(chosen);
        // The fields are copied whatever the type is, which saves a switch; readers use the one
        // that matches node.type.
        node.number = value.number;
        node.day = value.day;
        node.logical = value.logical;
        SetText(node, value.text, value.textLength);
        break;
    }
    case Fn::Max:
    case Fn::Min: {
        const Node& a = argument(0);
        const Node& b = argument(1);
        bool aFirst = false; // a is the smaller
        switch (a.type) {
        case 'C': aFirst = TextOf(a) <= TextOf(b); break;
        // NaN ranks above all numbers, on whichever side it stands: MIN(5, NaN) and MIN(NaN, 5)
        // both give 5, while MAX gives NaN.
        case 'N': aFirst = a.number <= b.number || std::isnan(b.number); break;
        default: aFirst = a.day <= b.day; break;
        }
        // MIN takes `a` when it is the smaller, MAX when it is not. For equal values MIN therefore
        // returns the first and MAX the second.
        const Node& chosen = (id == Fn::Min) == aFirst ? a : b;
        node.number = chosen.number;
        node.day = chosen.day;
        SetText(node, chosen.text, chosen.textLength);
        break;
    }
    // Cuts toward zero: -2.7 becomes -2, not -3.
    case Fn::Int: node.number = std::trunc(argument(0).number); break;
    case Fn::Len: node.number = argument(0).textLength; break;
    case Fn::Left:
    case Fn::Right: {
        std::string_view text = TextOf(argument(0));
        std::size_t count = static_cast<std::size_t>(ClampToInteger(argument(1).number, 0, node.width));
        // The width may exceed the current text, and without this limit the subtraction for RIGHT
        // would wrap around. RIGHT("abc", 5) is "abc".
        count = std::min(count, text.size());
        text = id == Fn::Left ? text.substr(0, count) : text.substr(text.size() - count);
        SetText(node, text.data(), static_cast<int>(text.size()));
        break;
    }
    case Fn::Substr: {
        std::string_view text = TextOf(argument(0));
        // A start of 0 or less means the first character. The upper bound is one past the end,
        // because substr accepts an offset equal to the size and throws beyond it: on "abcd", a
        // start of 9 becomes offset 4 and gives an empty text.
        std::size_t start = static_cast<std::size_t>(ClampToInteger(argument(1).number, 1, static_cast<std::int64_t>(text.size()) + 1)) - 1;
        std::size_t count = node.argumentCount > 2 ? static_cast<std::size_t>(ClampToInteger(argument(2).number, 0, node.width)) : text.size();
        text = text.substr(start, std::min<std::size_t>(count, static_cast<std::size_t>(node.width)));
        SetText(node, text.data(), static_cast<int>(text.size()));
        break;
    }
    case Fn::Mod: {
        double a = argument(0).number;
        double b = argument(1).number;
        // Because of floor, the result takes the sign of the divisor: MOD(-7, 3) is -7 - 3 * -3 =
        // 2, and MOD(7, -3) is -2. Division by zero gives NaN, which STR prints as asterisks.
        node.number = b == 0 ? std::nan("") : a - b * std::floor(a / b);
        break;
    }
    case Fn::Padc:
    case Fn::Padl:
    case Fn::Padr: {
        // Too long: cut on the right. Too short: filled on the right (PADR), the left (PADL)
        // or both, the odd one on the right (PADC).
        std::string_view text = TextOf(argument(0));
        int width = static_cast<int>(ClampToInteger(argument(1).number, 0, node.width));
        char fill = node.argumentCount > 2 && argument(2).textLength > 0 ? argument(2).text[0] : ' ';
        int kept = std::min(width, static_cast<int>(text.size()));
        int missing = width - kept;
        // PADC("abc", 8) keeps 3 and misses 5, so 2 fill characters go before the text and 3 after
        // it.
        int before = id == Fn::Padl ? missing : id == Fn::Padc ? missing / 2 : 0;
        char* out = node.buffer.get();
        // The whole width is filled first and the text laid over it, so neither side needs a fill
        // of its own.
        std::memset(out, fill, static_cast<std::size_t>(width));
        if (kept > 0)
            std::memcpy(out + before, text.data(), static_cast<std::size_t>(kept));
        SetText(node, out, width);
        break;
    }
    case Fn::Replicate:
    case Fn::Space: {
        std::string_view unit = id == Fn::Space ? std::string_view(" ") : TextOf(argument(0));
        double requested = argument(id == Fn::Space ? 0 : 1).number;
        std::int64_t count = ClampToInteger(requested, 0, node.width);
        char* out = node.buffer.get();
        int length = 0;
        if (!unit.empty())
            for (std::int64_t i = 0; i < count && length + static_cast<int>(unit.size()) <= node.width; ++i) {
                std::memcpy(out + length, unit.data(), unit.size());
                length += static_cast<int>(unit.size());
            }
        SetText(node, out, length);
        break;
    }
    // Negative digits round before the point: ROUND(1250, -2) scales to 12.5, rounds to 13 and
    // gives 1300.
    case Fn::Round: node.number = RoundHalfAwayFromZero(argument(0).number, static_cast<int>(ClampToInteger(argument(1).number, -18, 18))); break;
    case Fn::Str:
    case Fn::Strzero: {
        // The formatters fill exactly this width. If the number does not fit, they drop decimals
        // one by one, then write asterisks: STR(123.456, 5, 2) gives "123.5" and STR(12345, 3)
        // gives "***". STRZERO puts its zeros after the sign, so -5 in width 4 is "-005".
        int width = node.argumentCount > 1 ? static_cast<int>(ClampToInteger(argument(1).number, 1, node.width)) : node.width;
        int decimals = node.argumentCount > 2 ? static_cast<int>(ClampToInteger(argument(2).number, 0, 18)) : 0;
        if (id == Fn::Str)
            FormatNumberInto(node.buffer.get(), width, argument(0).number, decimals);
        else
            FormatNumberWithZerosInto(node.buffer.get(), width, argument(0).number, decimals);
        SetText(node, node.buffer.get(), width);
        break;
    }
    // Reads the number at the start and ignores the rest: "12abc" gives 12, and text without
    // leading digits gives 0.
    case Fn::Val: node.number = LeadingNumber(TextOf(argument(0))); break;
    }
}

} // namespace velk::ostrad
