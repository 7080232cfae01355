// A parsed xBase expression: index keys, tag filters, the controls' list expressions and query
// conditions.

#include "ostrad/expression/Expression.h"

#include <cassert>
#include <cstring>

#include "ostrad/expression/NumberText.h"
#include "ostrad/expression/Program.h"

namespace velk::ostrad {

// The variant's index tells success from failure: 0 holds the expression, 1 the error. The
// expression sits behind a pointer because the class is only declared, not yet defined, where the
// header defines ParseResult.
ParseResult::ParseResult(Expression expression) : content(std::make_unique<Expression>(std::move(expression))) { }
ParseResult::ParseResult(ParseError error) : content(std::move(error)) { }
ParseResult::~ParseResult() = default;
ParseResult::ParseResult(ParseResult&&) noexcept = default;
ParseResult& ParseResult::operator=(ParseResult&&) noexcept = default;

// Must be tested before Value or GetError. It stays true after the value has been taken, though
// the Expression left behind then has no program.
ParseResult::operator bool() const { return content.index() == 0; }

Expression& ParseResult::Value()
{
    assert(content.index() == 0);
    return *std::get<0>(content);
}

// Returns a reference, so nothing moves until the caller constructs or assigns an Expression from
// it.
Expression&& ParseResult::TakeValue() { return std::move(Value()); }

const ParseError& ParseResult::GetError() const
{
    assert(content.index() == 1);
    return std::get<1>(content);
}

Expression::Expression(std::unique_ptr<Program> compiled) : program(std::move(compiled)) { }
// The destructor and the moves are defined here because destroying the unique_ptr needs the full
// definition of Program, which the header only declares.
Expression::~Expression() = default;
Expression::Expression(Expression&&) noexcept = default;
Expression& Expression::operator=(Expression&&) noexcept = default;

ParseResult Expression::Parse(std::string_view text, const FieldResolver& fields)
{
    auto compiled = std::make_unique<Program>();
    ParseError error;
    // On failure the error converts to a ParseResult and the partly built program is discarded
    // with its unique_ptr.
    if (!Compile(text, fields, *compiled, error))
        return error;
    return Expression(std::move(compiled));
}

namespace {

const Node& Root(const Program& program) { return program.nodes[static_cast<std::size_t>(program.root)]; }

// Evaluates the root with `record` as the current record, and forgets the record again so
// that nothing keeps a pointer to it.
const Node& EvaluateRoot(Program& program, RecordSource& record)
{
    program.record = &record;
    // The schedule puts arguments before the nodes that use them, so one pass in order is enough.
    // Results stay in the nodes, which is why the root can still be read after the record is
    // cleared.
    for (int index : program.schedule)
        Evaluate(program, index);
    program.record = nullptr;
    return Root(program);
}

} // namespace

// These accessors read what parsing stored in the root node, so they need no record and no
// evaluation.
char Expression::Type() const { return Root(*program).type; }
int Expression::Length() const { return Root(*program).width; }
int Expression::Decimals() const { return Root(*program).decimals; }
bool Expression::IsConstant() const { return !Root(*program).readsRecord; }
const std::string& Expression::Source() const { return program->source; }
const std::string& Expression::Canonical() const { return Root(*program).canonical; }

std::string_view Expression::EvaluateText(RecordSource& record)
{
    const Node& root = EvaluateRoot(*program, record);
    // The text is written to the program's own result buffer rather than returned as a view of a
    // node. It needs room for the longest result and the closing zero byte, and the next call
    // overwrites it.
    char* out = program->result.get();
    int length = 0;
    switch (root.type) {
    case 'C':
        // The root's text may be a view of another node's buffer, so it is cut to the root's
        // width, which is what Length() reports.
        length = std::min(root.textLength, root.width);
        if (length > 0)
            std::memmove(out, root.text, static_cast<std::size_t>(length));
        break;
    case 'N': length = FormatNumberInto(out, root.width, root.number, root.decimals); break;
    case 'D':
        FormatStoredDateInto(out, root.day == BlankDay ? Date() : Date::FromDayNumber(root.day));
        length = 8;
        break;
    default:
        out[0] = root.logical ? 'T' : 'F';
        length = 1;
        break;
    }
    out[length] = '\0';
    return {out, static_cast<std::size_t>(length)};
}

bool Expression::EvaluateLogical(RecordSource& record)
{
    // The type is checked only in builds with assertions. Otherwise a wrong type returns whatever
    // the root's logical member holds.
    assert(Type() == 'L');
    return EvaluateRoot(*program, record).logical;
}

double Expression::EvaluateNumber(RecordSource& record)
{
    assert(Type() == 'N');
    return EvaluateRoot(*program, record).number;
}

Date Expression::EvaluateDate(RecordSource& record)
{
    assert(Type() == 'D');
    DayNumber day = EvaluateRoot(*program, record).day;
    return day == BlankDay ? Date() : Date::FromDayNumber(day);
}

KeyValue Expression::EvaluateKey(RecordSource& record)
{
    KeyValue key;
    key.type = Type();
    switch (key.type) {
    // The key's text is a view of the result buffer, not a copy. A caller that keeps keys from
    // several records has to copy it before the next evaluation.
    case 'C': key.text = EvaluateText(record); break;
    case 'N': key.number = EvaluateNumber(record); break;
    case 'D': key.date = EvaluateDate(record); break;
    default: key.logical = EvaluateLogical(record); break;
    }
    return key;
}

// Looks only at the root, so a comparison inside AND, OR or NOT is not found, and NotEqual and
// Contains give nullopt. NAME = 'Smi' gives Equal, the canonical text NAME and the constant Smi.
std::optional<Expression::KeyComparison> Expression::AsKeyComparison() const
{
    const Node& root = Root(*program);
    Comparison comparison;
    switch (root.op) {
    case Op::Equal: comparison = Comparison::Equal; break;
    case Op::ExactEqual: comparison = Comparison::ExactEqual; break;
    case Op::Less: comparison = Comparison::Less; break;
    case Op::LessEqual: comparison = Comparison::LessEqual; break;
    case Op::Greater: comparison = Comparison::Greater; break;
    case Op::GreaterEqual: comparison = Comparison::GreaterEqual; break;
    default: return std::nullopt;
    }
    const Node& left = program->nodes[static_cast<std::size_t>(root.arguments[0])];
    const Node& right = program->nodes[static_cast<std::size_t>(root.arguments[1])];
    // The sides are not swapped: 'Smi' = NAME gives nullopt, because the left side must read the
    // record and the right must be a constant.
    if (!left.readsRecord || !right.constant)
        return std::nullopt;
    KeyValue value;
    // All the value members are filled from the constant node, but only the one that matches the
    // type is meaningful. No evaluation is needed, as a constant holds its value from parsing.
    value.type = root.operandType;
    value.text = std::string_view(right.text, static_cast<std::size_t>(right.textLength));
    value.number = right.number;
    value.date = right.day == BlankDay ? Date() : Date::FromDayNumber(right.day);
    value.logical = right.logical;
    // The canonical text is pointed to inside the heap-allocated program, so the pointer survives
    // a move of the Expression but not its destruction.
    return KeyComparison{comparison, &left.canonical, value};
}

} // namespace velk::ostrad
