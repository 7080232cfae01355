// The xBase expression language: comparisons, precedence, functions, numbers and dates, and errors
// with their position.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "MemoryTable.h"
#include "ostrad/expression/Expression.h"

using velk::ostrad::Expression;
using velk::ostrad::ParseResult;

namespace {

// Record 1 has a value in each field, already padded to the field's width. Record 2 is the awkward
// one: blank amount, blank date, negative quantity, empty memo and marked as deleted, which is
// what the cases on record 2 rely on.
MemoryTable People()
{
    MemoryTable table("PEOPLE", {{"NAME", 'C', 10, 0},
                                 {"FIRST", 'C', 8, 0},
                                 {"AMOUNT", 'N', 8, 2},
                                 {"QTY", 'N', 5, 0},
                                 {"BORN", 'D', 8, 0},
                                 {"ACTIVE", 'L', 1, 0},
                                 {"NOTES", 'M', 10, 0}});
    table.Add({{"Smith     ", "John    ", "   12.50", "    3", "19970315", "T", "A memo"}});
    table.Add({{"Jones     ", "Mary    ", "        ", "   -4", "        ", "F", ""}, true});
    return table;
}

// "TYPE LENGTH [TEXT]", as `velk dbf eval` prints it, or "error at P: REASON".
std::string Describe(std::string_view text, std::size_t record = 1)
{
    // Each call makes its own table, so no case can inherit a cursor position from another.
    MemoryTable table = People();
    ParseResult parsed = Expression::Parse(text, table);
    if (!parsed)
        return "error at " + std::to_string(parsed.GetError().position) + ": " + parsed.GetError().reason;
    // Parsing is done before the table moves to the record, so type and length cannot depend on
    // the data. The view from EvaluateText is copied into the returned string while the expression
    // and the table still exist.
    Expression& expression = parsed.Value();
    table.GoTo(record);
    std::string_view result = expression.EvaluateText(table);
    return std::string(1, expression.Type()) + " " + std::to_string(expression.Length()) + " [" + std::string(result) + "]";
}

// One expression, the record to evaluate it on, counted from 1, and the full text that Describe
// should give. An expected text that starts with 'error at' means that parsing must fail.
struct Case {
    const char* expression;
    std::size_t record;
    const char* expected;
};

void RunCases(std::initializer_list<Case> cases)
{
    // A mismatch is reported with its expression and record, and the cases after it still run.
    for (const Case& c : cases)
        EXPECT_EQ(Describe(c.expression, c.record), c.expected) << c.expression << " on record " << c.record;
}

TEST(Expression, CharacterComparisonsFollowExactOff)
{
    // The right side sets how much is compared: NAME = 'Smi' is true, but 'Smi' = NAME is false
    // because the right side is longer. An empty right side therefore equals anything. The other
    // operators follow the same rule, so NAME > 'Smi' is false, the two being equal as far as they
    // are compared. The == operator compares in full but ignores padding blanks. An empty text is
    // not contained in NAME, although it equals it.
    RunCases({
        {"NAME = 'Smi'", 1, "L 1 [T]"},
        {"NAME = 'Smith'", 1, "L 1 [T]"},
        {"NAME = ''", 1, "L 1 [T]"},
        {"'Smi' = NAME", 1, "L 1 [F]"},
        {"'AB' = 'AB  '", 1, "L 1 [T]"},
        {"'AB' = 'ABC'", 1, "L 1 [F]"},
        {"NAME == 'Smith'", 1, "L 1 [T]"},
        {"NAME == 'Smi'", 1, "L 1 [F]"},
        {"NAME <> 'Smi'", 1, "L 1 [F]"},
        {"NAME # 'Smo'", 1, "L 1 [T]"},
        {"NAME != 'Smith'", 1, "L 1 [F]"},
        {"NAME > 'Smi'", 1, "L 1 [F]"},
        {"NAME >= 'Smi'", 1, "L 1 [T]"},
        {"NAME < 'Sn'", 1, "L 1 [T]"},
        {"NAME <= 'Jones'", 2, "L 1 [T]"},
        {"'ith' $ NAME", 1, "L 1 [T]"},
        {"'' $ NAME", 1, "L 1 [F]"},
        {"'abc' < 'abd'", 1, "L 1 [T]"},
        {"UPPER(FIRST) = 'JOHN'", 1, "L 1 [T]"},
    });
}

TEST(Expression, PrecedenceAndArithmetic)
{
    // Widths come from the operands: a sum takes the wider one plus 1, a product adds both. In 1 +
    // 2 * 3 the product is 2 wide, so the sum is 3 wide and prints as two blanks and 7. A quotient
    // adds two decimals as well, and 1 / 0 fills its width of 4 with asterisks. In a comparison
    // the same quotient is larger than 5, while 0 / 0 equals nothing. Left to right, 2 ** 3 ^ 2 is
    // 8 squared, 64, not 512. The .AND. operator binds before .OR.
    RunCases({
        {"1 + 2 * 3", 1, "N 3 [  7]"},
        {"(1 + 2) * 3", 1, "N 3 [  9]"},
        {"2 ** 3 ^ 2", 1, "N 20 [               64.00]"}, // left to right
        {"-2 ^ 2", 1, "N 20 [                4.00]"},    // the sign binds first
        {"10 - 2 - 3", 1, "N 4 [   5]"},
        {"10 / 4", 1, "N 5 [ 2.50]"},
        {"7 % 3", 1, "N 2 [ 1]"},
        {"MOD(-5, 3)", 1, "N 2 [ 1]"},
        {"QTY * AMOUNT", 1, "N 13 [        37.50]"},
        {"AMOUNT + 1", 1, "N 9 [    13.50]"},
        {"-QTY", 2, "N 6 [     4]"},
        {"1 / 0", 1, "N 4 [****]"},
        {"1 / 0 > 5", 1, "L 1 [T]"},
        {"0 / 0 = 0", 1, "L 1 [F]"},
        {"2 + 3 = 5 .AND. .NOT. 1 > 2", 1, "L 1 [T]"},
        {".T. .OR. .F. .AND. .F.", 1, "L 1 [T]"},
        {"(.T. .OR. .F.) .AND. .F.", 1, "L 1 [F]"},
        {"!ACTIVE .OR. QTY > 2", 1, "L 1 [T]"},
        {".F. < .T.", 1, "L 1 [T]"},
        {"ACTIVE = .Y.", 1, "L 1 [T]"},
        {".n.", 1, "L 1 [F]"},
    });
}

TEST(Expression, CharacterResultsAndFunctions)
{
    // The length is an upper bound fixed by parsing, so it can exceed the text shown: TRIM(NAME) +
    // ', ' + FIRST has 10 + 2 + 8 = 20 but yields 15 characters. Where a count comes from a field,
    // as in REPLICATE('ab', QTY), the bound is 254. The minus sign moves the trailing blanks of
    // the left side to the end, so the total stays 18. DESCEND turns a byte into 255 minus its
    // value: 65 becomes 190. Negative counts give an empty text, and SUBSTR from 0 starts at the
    // first character.
    RunCases({
        {"NAME", 1, "C 10 [Smith     ]"},
        {"TRIM(NAME) + ', ' + FIRST", 1, "C 20 [Smith, John    ]"},
        {"NAME - FIRST", 1, "C 18 [SmithJohn         ]"},
        {"people->name", 1, "C 10 [Smith     ]"},
        {"[a'b] + \"c\"", 1, "C 4 [a'bc]"},
        {"ALLTRIM('  ab  ')", 1, "C 6 [ab]"},
        {"LTRIM('  ab  ')", 1, "C 6 [ab  ]"},
        {"RTRIM('  ab  ')", 1, "C 6 [  ab]"},
        {"ALLT(' x ')", 1, "C 3 [x]"}, // unique abbreviation of four letters
        {"LEFT(NAME, 3)", 1, "C 3 [Smi]"},
        {"LEFT(NAME, -1)", 1, "C 0 []"},
        {"RIGHT(NAME, 3)", 1, "C 3 [   ]"},
        {"RIGHT('abc', 5)", 1, "C 3 [abc]"},
        {"SUBSTR('abcdef', 2, 3)", 1, "C 3 [bcd]"},
        {"SUBS('abcdef', 5)", 1, "C 6 [ef]"},
        {"SUBSTR('abc', 9, 2)", 1, "C 2 []"},
        {"SUBSTR('abc', 0, 2)", 1, "C 2 [ab]"},
        {"UPPER('abC1') + LOWER('ABc1')", 1, "C 8 [ABC1abc1]"},
        {"LEN(NAME)", 1, "N 10 [        10]"},
        {"LEN(TRIM(NAME))", 1, "N 10 [         5]"},
        {"AT('c', 'abcabc')", 1, "N 10 [         3]"},
        {"AT('', 'abc')", 1, "N 10 [         0]"},
        {"ASC('A')", 1, "N 10 [        65]"},
        {"ASC('')", 1, "N 10 [         0]"},
        {"ASC(DESCEND('A'))", 1, "N 10 [       190]"},
        {"CHR(65)", 1, "C 1 [A]"},
        {"SPACE(3) + 'x'", 1, "C 4 [   x]"},
        {"SPACE(-3)", 1, "C 0 []"},
        {"REPLICATE('ab', 3)", 1, "C 6 [ababab]"},
        {"REPLICATE('ab', QTY)", 1, "C 254 [ababab]"},
        {"PADR('ab', 4, '*')", 1, "C 4 [ab**]"},
        {"PADL('ab', 4)", 1, "C 4 [  ab]"},
        {"PADC('ab', 5, '-')", 1, "C 5 [-ab--]"},
        {"PADR(NAME, 3)", 1, "C 3 [Smi]"},
        {"PADL(NAME, QTY)", 1, "C 254 [Smi]"},
        {"IIF(ACTIVE, 'yes', 'no')", 1, "C 3 [yes]"},
        {"IIF(ACTIVE, 'yes', 'no')", 2, "C 3 [no]"},
        {"MIN(NAME, FIRST)", 1, "C 10 [John    ]"},
        {"NOTES", 1, "C 254 [A memo]"},
        {"LEN(NOTES)", 1, "N 10 [         6]"},
        {"EMPTY(NOTES)", 2, "L 1 [T]"},
        {"EMPTY(NAME)", 1, "L 1 [F]"},
        {"EMPTY('  ')", 1, "L 1 [T]"},
    });
}

TEST(Expression, NumbersFormatAndParseAsDbaseDoes)
{
    // STR gives up decimals before it gives up the number: 123.456 with two decimals needs six
    // places, so in five it becomes 123.5, while 123456 has nothing to drop and turns into
    // asterisks. A value that rounds to zero loses its sign. VAL reads up to the first character
    // that cannot continue the number, so '1.2.3' gives 1.20 and 'abc' gives 0, in a fixed width
    // of 10 with two decimals. IIF takes the wider form of its two branches, so QTY prints as
    // 3.00.
    RunCases({
        {"12.5", 1, "N 4 [12.5]"},
        {".5", 1, "N 3 [0.5]"},
        {"AMOUNT", 1, "N 8 [   12.50]"},
        {"AMOUNT", 2, "N 8 [    0.00]"}, // blank reads as zero
        {"EMPTY(AMOUNT)", 2, "L 1 [T]"},
        {"STR(3.14159, 6, 2)", 1, "C 6 [  3.14]"},
        {"STR(2.5)", 1, "C 10 [         3]"},   // half away from zero
        {"STR(-2.5)", 1, "C 10 [        -3]"},
        {"STR(AMOUNT)", 1, "C 10 [        13]"},
        {"STR(1.005, 5, 2)", 1, "C 5 [ 1.01]"},  // as the decimal reads, not the binary fraction
        {"STR(123.456, 5, 2)", 1, "C 5 [123.5]"}, // decimals give way first
        {"STR(123456, 5)", 1, "C 5 [*****]"},
        {"STR(-0.001, 5, 2)", 1, "C 5 [ 0.00]"},
        {"STR(1 / 0, 5)", 1, "C 5 [*****]"},
        {"STR(QTY, QTY)", 1, "C 254 [  3]"},
        {"STRZERO(12, 5)", 1, "C 5 [00012]"},
        {"STRZERO(-12, 5)", 1, "C 5 [-0012]"},
        {"VAL('12.5')", 1, "N 10 [     12.50]"},
        {"VAL('  -3.5abc')", 1, "N 10 [     -3.50]"},
        {"VAL('abc')", 1, "N 10 [      0.00]"},
        {"VAL('1.2.3')", 1, "N 10 [      1.20]"},
        {"VAL('+.5')", 1, "N 10 [      0.50]"},
        {"VAL('-')", 1, "N 10 [      0.00]"},
        {"AMOUNT = VAL('12.5')", 1, "L 1 [T]"},
        {"ROUND(2.345, 2)", 1, "N 5 [ 2.35]"},
        {"ROUND(1234.5, -2)", 1, "N 5 [ 1200]"},
        {"ROUND(-2.5, 0)", 1, "N 3 [ -3]"},
        {"INT(-3.7)", 1, "N 2 [-3]"},
        {"INT(QTY / 2)", 1, "N 5 [    1]"},
        {"ABS(QTY)", 2, "N 5 [    4]"},
        {"MAX(QTY, 10)", 1, "N 5 [   10]"},
        {"IIF(QTY > 2, QTY, AMOUNT)", 1, "N 8 [    3.00]"},
        {"RECNO()", 2, "N 10 [         2]"},
        {"RECCOUNT()", 1, "N 10 [         2]"},
        {"DELETED()", 2, "L 1 [T]"},
        {"DELETED()", 1, "L 1 [F]"},
    });
}

TEST(Expression, DatesAndDateArithmetic)
{
    // Adding a number counts days: 15 March plus 20 is 4 April, and minus 15 is 28 February, as
    // 1997 is no leap year. The difference across February 1996 is 31 + 29 = 60. Text that names
    // no real day gives the blank date, not an error. DOW counts from Sunday as 1, so Saturday is
    // 7. Day and month names have length 9, enough for Wednesday and September.
    RunCases({
        {"BORN", 1, "D 8 [19970315]"},
        {"DTOS(BORN)", 1, "C 8 [19970315]"},
        {"DTOC(BORN)", 1, "C 8 [03/15/97]"},
        {"DTOC(BORN, 1)", 1, "C 8 [19970315]"},
        {"BORN + 20", 1, "D 8 [19970404]"},
        {"20 + BORN", 1, "D 8 [19970404]"},
        {"BORN - 15", 1, "D 8 [19970228]"},
        {"CTOD('02/29/96') - CTOD('12/31/95')", 1, "N 10 [        60]"},
        {"CTOD('3/5/1997')", 1, "D 8 [19970305]"},
        {"CTOD('12-25-97')", 1, "D 8 [19971225]"},
        {"CTOD('02/30/97')", 1, "D 8 [        ]"}, // no such day
        {"DTOC(CTOD('13/01/97'))", 1, "C 8 [  /  /  ]"},
        {"CTOD('')", 1, "D 8 [        ]"},
        {"STOD('19970315') = BORN", 1, "L 1 [T]"},
        {"STOD('1997031')", 1, "D 8 [        ]"},
        {"{03/15/97} = BORN", 1, "L 1 [T]"},
        {"CTOD('01/01/97') > BORN", 1, "L 1 [F]"},
        {"DOW(BORN)", 1, "N 10 [         7]"},
        {"CDOW(BORN)", 1, "C 9 [Saturday]"},
        {"CMONTH(BORN)", 1, "C 9 [March]"},
        {"YEAR(BORN) * 10000 + MONTH(BORN) * 100 + DAY(BORN)", 1, "N 17 [         19970315]"},
        {"STOD('99991231') + 1", 1, "D 8 [        ]"}, // past the calendar
        {"MAX(BORN, CTOD('01/01/98'))", 1, "D 8 [19980101]"},
        // The blank date: empty, first in order, and neutral in arithmetic.
        {"DTOS(BORN)", 2, "C 8 [        ]"},
        {"DTOC(BORN)", 2, "C 8 [  /  /  ]"},
        {"EMPTY(BORN)", 2, "L 1 [T]"},
        {"BORN + 1", 2, "D 8 [        ]"},
        {"BORN - CTOD('01/01/97')", 2, "N 10 [         0]"},
        {"YEAR(BORN)", 2, "N 10 [         0]"},
        {"CDOW(BORN)", 2, "C 9 []"},
        {"BORN < CTOD('01/01/00')", 2, "L 1 [T]"},
        {"{} = BORN", 2, "L 1 [T]"},
    });
}

TEST(Expression, BadTextIsAnErrorWithItsPosition)
{
    // Positions count from 1, and what they point at depends on the error. Missing text is
    // reported just past the end, so NAME + with six characters gives 7. Operands that do not fit
    // together are reported at the operator, as in NAME + 1 at 6. A wrong argument is reported
    // where it begins, and an unterminated string at its opening mark. A short function name must
    // fit just one function, so STRI is refused where SUBS is accepted elsewhere.
    RunCases({
        {"", 1, "error at 1: empty expression"},
        {"NAME +", 1, "error at 7: unexpected end of expression"},
        {"NOSUCH", 1, "error at 1: unknown field NOSUCH"},
        {"FOO(1)", 1, "error at 1: unknown function FOO"},
        {"STRI(1)", 1, "error at 1: unknown function STRI"}, // STR and STRZERO both begin so
        {"TRIM", 1, "error at 1: function TRIM needs ()"},
        {"LEFT('a')", 1, "error at 1: LEFT takes 2 arguments, not 1"},
        {"STR(1, 2, 3, 4)", 1, "error at 14: too many arguments to STR"},
        {"LEFT(1, 2)", 1, "error at 6: argument 1 of LEFT must be character, not numeric"},
        {"'abc", 1, "error at 1: unterminated string"},
        {"[abc", 1, "error at 1: unterminated string"},
        {"(1 + 2", 1, "error at 7: missing ')'"},
        {"UPPER(NAME", 1, "error at 11: missing ')'"},
        {"1 + 2)", 1, "error at 6: unbalanced ')'"},
        {"1 2", 1, "error at 3: expected an operator"},
        {"NAME + 1", 1, "error at 6: cannot add numeric to character"},
        {"BORN + BORN", 1, "error at 6: cannot add date to date"},
        {"NAME = 1", 1, "error at 6: cannot compare character with numeric"},
        {"NAME .AND. ACTIVE", 1, "error at 1: .AND. needs logical operands, not character"},
        {"-NAME", 1, "error at 1: unary - needs a numeric operand, not character"},
        {"IIF(ACTIVE, 1, 'x')", 1, "error at 16: IIF needs arguments of one type, not numeric and character"},
        {".X.", 1, "error at 1: unknown operator .X."},
        {"NAME @ 1", 1, "error at 6: unexpected character '@'"},
        {"NAME \x01", 1, "error at 6: unexpected character 0x01"},
        {"OTHER->NAME", 1, "error at 1: unknown alias OTHER"},
        {"SPACE(70000)", 1, "error at 1: SPACE result longer than 65535 characters"},
        {"STR(1, 0)", 1, "error at 8: the length of STR must be from 1 to 255"},
        {"{02/30/97}", 1, "error at 1: not a date: {02/30/97}"},
    });
}

TEST(Expression, LengthAndDepthLimits)
{
    // Two quotes and 253 letters make exactly 255 characters, the most allowed. One more blank is
    // too many even though it means nothing, and the error points at character 256.
    std::string longest = "'" + std::string(253, 'x') + "'";
    EXPECT_EQ(Describe(longest).substr(0, 6), "C 253 ");
    EXPECT_EQ(Describe(longest + " "), "error at 256: expression longer than 255 characters");

    // Puts the digit 1 inside the given number of brackets. Level 64 is accepted. At 65 the error
    // points at character 66, the digit behind the last opening bracket.
    auto nested = [](int depth) { return std::string(static_cast<std::size_t>(depth), '(') + "1" + std::string(static_cast<std::size_t>(depth), ')'); };
    EXPECT_EQ(Describe(nested(64)), "N 1 [1]");
    EXPECT_EQ(Describe(nested(65)), "error at 66: nested deeper than 64 levels");
    // Signs count towards the same limit as brackets, but the error points at the 65th sign
    // itself. Only the type is compared here, as each minus also widens the result.
    EXPECT_EQ(Describe(std::string(64, '-') + "1").substr(0, 2), "N ");
    EXPECT_EQ(Describe(std::string(65, '-') + "1"), "error at 65: nested deeper than 64 levels");
    EXPECT_EQ(Describe(std::string(65, '!') + "ACTIVE"), "error at 65: nested deeper than 64 levels");
}

TEST(Expression, TypeAndLengthAreKnownBeforeAnyRecordIsRead)
{
    // No record is added to this table, so the answers can come only from the field definitions:
    // 20 + 2 + 15 = 37. TRIM does not reduce the length, since a name may fill its field.
    MemoryTable table("PEOPLE", {{"LAST", 'C', 20, 0}, {"FIRST", 'C', 15, 0}, {"ACTIVE", 'L', 1, 0}});
    ParseResult list = Expression::Parse("TRIM(LAST)+\", \"+FIRST", table);
    ASSERT_TRUE(list);
    EXPECT_EQ(list.Value().Type(), 'C');
    EXPECT_EQ(list.Value().Length(), 37);
    ParseResult logical = Expression::Parse("ACTIVE", table);
    ASSERT_TRUE(logical);
    EXPECT_EQ(logical.Value().Type(), 'L');
    EXPECT_EQ(logical.Value().Length(), 1);
}

TEST(Expression, KeysAreTypedValues)
{
    MemoryTable table = People();
    std::vector<Expression> parsed; // a key's text lives as long as its expression
    // Parses the text, keeps the expression in the vector and returns its key for the current
    // record. Storing another expression may make the vector move the earlier ones, so the tests
    // compare each key before asking for the next.
    auto key = [&](std::string_view text) {
        ParseResult result = Expression::Parse(text, table);
        EXPECT_TRUE(result) << text;
        parsed.push_back(result.TakeValue());
        return parsed.back().EvaluateKey(table);
    };
    table.GoTo(1);
    // The key keeps the padding of the field, unlike a trimmed text. Each check reads the member
    // that belongs to the type of its expression.
    EXPECT_EQ(key("UPPER(NAME)").text, "SMITH     ");
    EXPECT_EQ(key("AMOUNT * 2").number, 25.0);
    EXPECT_EQ(key("BORN").date, velk::ostrad::Date::FromYearMonthDay(1997, 3, 15));
    EXPECT_TRUE(key("ACTIVE").logical);
    table.GoTo(2);
    // A blank date is still a date key: the value is empty, but the type stays 'D'.
    EXPECT_TRUE(key("BORN").date.IsEmpty());
    EXPECT_EQ(key("BORN").type, 'D');
}

TEST(Expression, CanonicalTextIgnoresSpellingDifferences)
{
    MemoryTable table = People();
    // Returns the normalized text of an expression, or an empty string if it does not parse, so
    // that a failed result is not read.
    auto canonical = [&](std::string_view text) {
        ParseResult parsed = Expression::Parse(text, table);
        EXPECT_TRUE(parsed) << text;
        return parsed ? parsed.Value().Canonical() : std::string();
    };
    // Letter case, blanks and the table's own alias make no difference, and the next line shows
    // that an abbreviated function name counts as the full one.
    EXPECT_EQ(canonical("upper( name )+dtos(born)"), canonical("UPPER(People->Name) + DTOS(BORN)"));
    EXPECT_EQ(canonical("SUBS(NAME,1,3)"), canonical("substr(name, 1, 3)"));
    // Brackets that change the result must survive: with QTY at 3 the left side is 8 and the right
    // side 5. The case of letters inside a string has to survive as well, since it changes what
    // matches.
    EXPECT_NE(canonical("(QTY + 1) * 2"), canonical("QTY + 1 * 2"));
    EXPECT_NE(canonical("NAME = 'a'"), canonical("NAME = 'A'"));
}

TEST(Expression, EvaluationAllocatesNothingPerRecord)
{
    MemoryTable table = People();
    // The expression joins trimming, number formatting, date arithmetic, a choice and a substring,
    // so that each of these is covered by the allocation count.
    ParseResult parsed = Expression::Parse(
        "UPPER(TRIM(NAME)) + STR(AMOUNT, 10, 2) + DTOS(BORN + 1) + IIF(ACTIVE, 'Y', 'N') + SUBSTR(FIRST, 2) + DTOC(BORN)", table);
    ASSERT_TRUE(parsed);
    Expression& expression = parsed.Value();
    // Both expected texts are built before counting starts, as making these strings may allocate
    // memory. On record 1 the amount fills ten places and the date moves on by one day.
    const std::string expectedFirst = std::string("SMITH") + "     12.50" + "19970316" + "Y" + "ohn    " + "03/15/97";
    // On record 2 the blank amount formats as 0.00, and the blank date stays blank even after
    // adding 1.
    const std::string expectedSecond = std::string("JONES") + "      0.00" + "        " + "N" + "ary    " + "  /  /  ";
    table.GoTo(1);
    allocation_counter::Start();
    // The result is kept as a plain bool, because reporting through the test library could
    // allocate while the counter runs. Nothing is evaluated beforehand, so the very first
    // evaluation must do without allocating too.
    bool firstMatches = expression.EvaluateText(table) == expectedFirst;
    table.GoTo(2);
    bool secondMatches = expression.EvaluateText(table) == expectedSecond;
    // Counting stops before the two results are checked, so only the evaluations, the comparisons
    // and the move to record 2 are measured.
    EXPECT_EQ(allocation_counter::Stop(), 0);
    EXPECT_TRUE(firstMatches);
    EXPECT_TRUE(secondMatches);
}

} // namespace
