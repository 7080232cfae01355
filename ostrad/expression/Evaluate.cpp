// Evaluation of the operators and fields, one node at a time: the program's schedule runs
// every node after its arguments. Every character result is written into the node's own
// buffer or is a view of an argument's, so nothing here allocates.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "base/Endian.h"
#include "ostrad/expression/NumberText.h"

#include "ostrad/expression/Program.h"

namespace velk::ostrad {
namespace {

// dBASE with SET EXACT OFF: the left text, cut or blank-padded to the right one's length,
// against the right text, byte by byte.
int CompareToRightLength(std::string_view left, std::string_view right)
{
    // Only the right text's length drives the loop, so the arguments are not interchangeable.
    // "Smith" against "Smi" compares three bytes and gives 0, while "Smi" against "Smith" meets a
    // blank where the right has 't' and gives -1. An empty right text gives 0 for every left text.
    for (std::size_t i = 0; i < right.size(); ++i) {
        // Bytes are compared unsigned, so letters above 127 sort after the ASCII ones whether or
        // not char is signed.
        unsigned char a = i < left.size() ? static_cast<unsigned char>(left[i]) : ' ';
        unsigned char b = static_cast<unsigned char>(right[i]);
        if (a != b)
            return a < b ? -1 : 1;
    }
    return 0;
}

std::string_view WithoutTrailingBlanks(std::string_view text)
{
    // Only the blank itself is stripped, not tabs or zero bytes. Text that is empty or all blanks
    // gives npos and becomes an empty view.
    std::size_t end = text.find_last_not_of(' ');
    return text.substr(0, end == std::string_view::npos ? 0 : end + 1);
}

std::string_view TextOf(const Node& node) { return {node.text, static_cast<std::size_t>(node.textLength)}; }

// memmove that accepts an empty range from a null pointer.
void CopyBytes(char* to, const char* from, int count)
{
    if (count > 0)
        std::memmove(to, from, static_cast<std::size_t>(count));
}

// Turns a three-way order (negative, zero, positive) into the operator's answer. ExactEqual is not
// handled here and would give false, so Compare answers it itself or passes Equal in its place.
bool Relate(Op op, int order)
{
    switch (op) {
    case Op::Equal: return order == 0;
    case Op::NotEqual: return order != 0;
    case Op::Less: return order < 0;
    case Op::LessEqual: return order <= 0;
    case Op::Greater: return order > 0;
    case Op::GreaterEqual: return order >= 0;
    default: return false;
    }
}

// The operands' type picks the member to compare, since node's own type is that of the logical
// result. Both operands must already have been evaluated for the current record.
bool Compare(const Node& node, const Node& a, const Node& b)
{
    switch (node.operandType) {
    case 'C':
        if (node.op == Op::ExactEqual)
            return WithoutTrailingBlanks(TextOf(a)) == WithoutTrailingBlanks(TextOf(b));
        // True when the left text occurs anywhere in the right one. An empty left text is ruled
        // out first, because find would report it at position 0 of any text.
        if (node.op == Op::Contains)
            return a.textLength > 0 && TextOf(b).find(TextOf(a)) != std::string_view::npos;
        return Relate(node.op, CompareToRightLength(TextOf(a), TextOf(b)));
    case 'N': {
        // A NaN is neither less nor greater than anything, so the order below would come out as 0
        // and make it equal to every number. Only NotEqual holds for it.
        if (std::isnan(a.number) || std::isnan(b.number))
            return node.op == Op::NotEqual;
        int order = a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
        return Relate(node.op == Op::ExactEqual ? Op::Equal : node.op, order);
    }
    case 'D': {
        int order = a.day < b.day ? -1 : a.day > b.day ? 1 : 0;
        return Relate(node.op == Op::ExactEqual ? Op::Equal : node.op, order);
    }
    default: {
        // False counts as 0 and true as 1, so false sorts before true.
        int order = static_cast<int>(a.logical) - static_cast<int>(b.logical);
        return Relate(node.op == Op::ExactEqual ? Op::Equal : node.op, order);
    }
    }
}

// The fraction of the count is dropped toward zero: 1.9 adds one day and -1.9 takes one away. A
// blank date stays blank, and an infinite or NaN count, such as a division by zero leaves, also
// gives the blank date.
DayNumber AddDays(DayNumber day, double count)
{
    if (day == BlankDay || !std::isfinite(count))
        return BlankDay;
    // Beyond ±10,000,000 days every result is outside the calendar anyway.
    std::int64_t days = ClampToInteger(std::trunc(count), -10'000'000, 10'000'000);
    // A day outside the calendar comes back as an empty date, which is mapped to BlankDay so that
    // later nodes have a single blank value to test for.
    Date date = Date::FromDayNumber(day + days);
    return date.IsEmpty() ? BlankDay : date.DayNumber();
}

// A stored date that is not CCYYMMDD (blanks, or garbage another tool wrote) is blank.
DayNumber StoredDay(std::string_view stored)
{
    if (stored.size() != 8)
        return BlankDay;
    int value[8];
    for (int i = 0; i < 8; ++i) {
        // Any byte below '0' gives a negative value and any above '9' a value over 9, so one range
        // test rejects blanks, signs and letters alike.
        value[i] = stored[static_cast<std::size_t>(i)] - '0';
        if (value[i] < 0 || value[i] > 9)
            return BlankDay;
    }
    int year = value[0] * 1000 + value[1] * 100 + value[2] * 10 + value[3];
    // "19970131" splits into 1997, 1 and 31. Eight digits that FromYearMonthDay does not accept as
    // a date also end up blank.
    std::optional<Date> date = Date::FromYearMonthDay(year, value[4] * 10 + value[5], value[6] * 10 + value[7]);
    return date ? date->DayNumber() : BlankDay;
}

void EvaluateField(Program& program, Node& node)
{
    std::string_view stored = program.record->RawText(node.field);
    switch (node.type) {
    case 'C': {
        // The copy is bounded by the node's width as well as by the stored size. Copying into the
        // node's buffer means the result does not depend on how long the record's view stays
        // valid.
        std::size_t length = std::min<std::size_t>(stored.size(), static_cast<std::size_t>(node.width));
        CopyBytes(node.buffer.get(), stored.data(), static_cast<int>(length));
        SetText(node, node.buffer.get(), static_cast<int>(length));
        break;
    }
    case 'N': node.number = StoredNumber(stored); break;
    case 'D': node.day = StoredDay(stored); break;
    default: {
        // T, t, Y and y are true. Any other byte, including a blank or '?', is false, as is an
        // empty field.
        char c = stored.empty() ? ' ' : stored.front();
        node.logical = c == 'T' || c == 't' || c == 'Y' || c == 'y';
        break;
    }
    }
}

} // namespace

// Computes one node and leaves the result in the member for its type: text, number, day or
// logical. The arguments must have been evaluated for the same record beforehand, and
// program.record must be set for nodes that read fields.
void Evaluate(Program& program, int index)
{
    Node& node = program.At(index);
    switch (node.op) {
    // The value is already in the node, so there is nothing to compute for each record.
    case Op::Constant: break;
    case Op::Field: EvaluateField(program, node); break;
    case Op::BinaryNumberField: {
        // Little-endian: I a 32-bit integer, Y a 64-bit integer in ten-thousandths, B a double.
        std::string_view stored = program.record->RawText(node.field);
        const std::uint64_t bits = ReadLittle64(stored.data(), stored.size());
        if (node.fieldType == 'I')
            node.number = static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(bits)));
        else if (node.fieldType == 'Y')
            node.number = static_cast<double>(static_cast<std::int64_t>(bits)) / 10000.0;
        else
            node.number = std::bit_cast<double>(bits);
        break;
    }
    case Op::MemoField: {
        // The memo is read whole into node.memo, which is reused from record to record, and only
        // then cut to the node's width.
        program.record->MemoText(node.field, node.memo);
        std::size_t length = std::min<std::size_t>(node.memo.size(), static_cast<std::size_t>(node.width));
        CopyBytes(node.buffer.get(), node.memo.data(), static_cast<int>(length));
        SetText(node, node.buffer.get(), static_cast<int>(length));
        break;
    }
    case Op::Negate: node.number = -program.Argument(node, 0).number; break;
    case Op::Add: node.number = program.Argument(node, 0).number + program.Argument(node, 1).number; break;
    case Op::Subtract: node.number = program.Argument(node, 0).number - program.Argument(node, 1).number; break;
    case Op::Multiply: node.number = program.Argument(node, 0).number * program.Argument(node, 1).number; break;
    case Op::Divide: {
        double divisor = program.Argument(node, 1).number;
        double dividend = program.Argument(node, 0).number;
        // Zero divided by zero is NaN, and another number divided by zero is an infinity with the
        // dividend's sign: -3 / 0 gives minus infinity. The sign of a zero divisor plays no part.
        node.number = divisor == 0 ? (dividend == 0 ? std::nan("") : std::copysign(HUGE_VAL, dividend)) : dividend / divisor;
        break;
    }
    case Op::Modulo: {
        double a = program.Argument(node, 0).number;
        double b = program.Argument(node, 1).number;
        // The sign of the divisor, as dBASE's MOD gives it.
        node.number = b == 0 ? std::nan("") : a - b * std::floor(a / b);
        break;
    }
    case Op::Power: node.number = std::pow(program.Argument(node, 0).number, program.Argument(node, 1).number); break;
    case Op::Concatenate: {
        const Node& a = program.Argument(node, 0);
        const Node& b = program.Argument(node, 1);
        // The left text takes its room first and the right one gets what is left. With a width of
        // 10, texts of 8 and 5 bytes contribute 8 and 2.
        int first = std::min(a.textLength, node.width);
        int second = std::min(b.textLength, node.width - first);
        CopyBytes(node.buffer.get(), a.text, first);
        CopyBytes(node.buffer.get() + first, b.text, second);
        SetText(node, node.buffer.get(), first + second);
        break;
    }
    case Op::ConcatenateMoveBlanks: {
        const Node& a = program.Argument(node, 0);
        const Node& b = program.Argument(node, 1);
        // The left text's trailing blanks move to the end of the result. "AB  " and "CD" with a
        // width of 6 give kept 2, blanks 2, second 2 and total 6, so the buffer holds "ABCD  ".
        int kept = static_cast<int>(WithoutTrailingBlanks(TextOf(a)).size());
        int blanks = a.textLength - kept;
        int second = std::min(b.textLength, node.width - kept);
        CopyBytes(node.buffer.get(), a.text, kept);
        CopyBytes(node.buffer.get() + kept, b.text, second);
        // When the width runs short, the moved blanks are dropped before any of the right text is.
        int total = std::min(node.width, kept + second + blanks);
        std::memset(node.buffer.get() + kept + second, ' ', static_cast<std::size_t>(total - kept - second));
        SetText(node, node.buffer.get(), total);
        break;
    }
    case Op::DatePlusNumber: node.day = AddDays(program.Argument(node, 0).day, program.Argument(node, 1).number); break;
    case Op::NumberPlusDate: node.day = AddDays(program.Argument(node, 1).day, program.Argument(node, 0).number); break;
    case Op::DateMinusNumber: node.day = AddDays(program.Argument(node, 0).day, -program.Argument(node, 1).number); break;
    case Op::DateMinusDate: {
        DayNumber a = program.Argument(node, 0).day;
        DayNumber b = program.Argument(node, 1).day;
        // With a blank date on either side the difference is 0, the same as for two equal dates.
        node.number = a == BlankDay || b == BlankDay ? 0 : static_cast<double>(a - b);
        break;
    }
    case Op::Equal:
    case Op::ExactEqual:
    case Op::NotEqual:
    case Op::Less:
    case Op::LessEqual:
    case Op::Greater:
    case Op::GreaterEqual:
    case Op::Contains: node.logical = Compare(node, program.Argument(node, 0), program.Argument(node, 1)); break;
    // Both arguments have already been evaluated by the schedule, so the short circuit here skips
    // only the reading of the second result, not its computation.
    case Op::And: node.logical = program.Argument(node, 0).logical && program.Argument(node, 1).logical; break;
    case Op::Or: node.logical = program.Argument(node, 0).logical || program.Argument(node, 1).logical; break;
    case Op::Not: node.logical = !program.Argument(node, 0).logical; break;
    case Op::Function: EvaluateFunction(program, node); break;
    }
}

} // namespace velk::ostrad
