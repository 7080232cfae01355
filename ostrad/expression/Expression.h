#pragma once

// A parsed xBase expression: index keys, tag filters, the controls' list expressions and
// query conditions. Parsing checks every name, type and argument count, so a parsed expression
// knows its result type (C, N, D or L) and the maximum length of its text result before any
// record is read. Evaluating it reads the current record of a RecordSource and allocates
// nothing (only a memo's text is read into a buffer whose capacity is kept).
//
// Rules that are easy to forget:
// - Character comparisons are those of dBASE with SET EXACT OFF: every relational operator
//   compares the left value, cut or blank-padded to the length of the right one, with the
//   right one, byte by byte; so NAME = 'Smi' holds for "Smith" and anything = '' holds. ==
//   compares whole values, trailing blanks ignored.
// - Dates compare by day; the blank date comes before every date. date ± number is a date
//   (blank when it leaves years 1 to 9999), date - date the number of days between them (0
//   when either is blank).
// - Numbers are doubles; a division by zero gives an infinite or undefined value, which
//   compares false and shows as asterisks.
// - The text result of a number is right-aligned in the result length with the expression's
//   decimals (asterisks when it does not fit), of a date CCYYMMDD (blanks for the blank date),
//   of a logical T or F.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "ostrad/Date.h"
#include "ostrad/expression/FieldSource.h"
#include "ostrad/expression/Lexer.h"

namespace velk::ostrad {

struct Program; // the compiled form (ostrad/expression/Program.h)

// Limits on what is parsed; longer or deeper text is a parse error.
inline constexpr std::size_t MaxExpressionLength = 255;
inline constexpr int MaxExpressionDepth = 64;

// A typed constant, as a query hands it to an index tag to seek.
struct KeyValue {
    char type = 'C';       // C, N, D or L
    std::string_view text; // C: as written, without trailing-blank removal
    double number = 0;     // N
    Date date;             // D (the blank date is allowed)
    bool logical = false;  // L
};

enum class Comparison : unsigned char { Equal, ExactEqual, Less, LessEqual, Greater, GreaterEqual };

class Expression;

class [[nodiscard]] ParseResult {
public:
    ParseResult(Expression expression);
    ParseResult(ParseError error);
    ~ParseResult();
    ParseResult(ParseResult&&) noexcept;
    ParseResult& operator=(ParseResult&&) noexcept;

    explicit operator bool() const;
    Expression& Value();
    Expression&& TakeValue();
    const ParseError& GetError() const;

private:
    std::variant<std::unique_ptr<Expression>, ParseError> content;
};

class Expression {
public:
    // Parses `text` against the fields of a table.
    static ParseResult Parse(std::string_view text, const FieldResolver& fields);

    ~Expression();
    Expression(Expression&&) noexcept;
    Expression& operator=(Expression&&) noexcept;
    Expression(const Expression&) = delete;
    Expression& operator=(const Expression&) = delete;

    char Type() const;        // 'C', 'N', 'D' or 'L'
    int Length() const;       // the maximum length of the text result
    int Decimals() const;     // digits after the point in the text result of a number
    bool IsConstant() const;  // reads nothing of the record
    const std::string& Source() const;
    // The text with names in upper case, abbreviated function names in full, no blanks outside
    // literals and no alias: two expressions that mean the same key read the same.
    const std::string& Canonical() const;

    // The text result (see above): at most Length() characters, followed by a zero byte. The
    // view stays valid until the next evaluation.
    std::string_view EvaluateText(RecordSource& record);
    bool EvaluateLogical(RecordSource& record); // type L
    double EvaluateNumber(RecordSource& record); // type N
    Date EvaluateDate(RecordSource& record);    // type D
    // The typed value, as an index key is made from it: C as the text result (not padded),
    // N, D and L as their values. The text stays valid until the next evaluation.
    KeyValue EvaluateKey(RecordSource& record);

    // When the expression is a comparison of something that reads the record with a
    // constant (KEY = 'Smi', DTOS(BORN) >= '19970101'), that comparison; the view and the
    // text stay valid as long as the expression.
    struct KeyComparison {
        Comparison comparison;
        const std::string* leftCanonical;
        KeyValue constant;
    };
    std::optional<KeyComparison> AsKeyComparison() const;

private:
    explicit Expression(std::unique_ptr<Program> compiled);
    friend class ParseResult;

    std::unique_ptr<Program> program;
};

} // namespace velk::ostrad
