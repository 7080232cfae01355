#pragma once

// The compiled form of an expression, shared by the parser, the operators and the functions.
//
// A program is a tree of nodes in one vector (children before parents, the root last), run
// as a flat schedule: every node that is not constant, in vector order, each once. Both
// branches of IIF and both sides of .AND./.OR. are evaluated; nothing has side effects, and
// a straight loop costs less than the branches it would save. Each
// node owns the buffer its character result is written into, sized at parse time to the
// node's maximum length; a node that only narrows its argument (TRIM, LEFT, SUBSTR, IIF)
// points into the argument's buffer instead. Nodes whose arguments are constant and that read
// nothing of the record are evaluated once while parsing and then left alone.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ostrad/expression/FieldSource.h"
#include "ostrad/expression/Lexer.h"

namespace velk::ostrad {

// The longest character result a program may produce; lengths are known at parse time, and
// a result whose length depends on the record (SPACE(n) with n read from a field) is cut at
// RuntimeTextLimit.
inline constexpr int MaxTextLength = 65535;
inline constexpr int RuntimeTextLimit = 254;
// Numbers are shown in at most this many characters, as the widest numeric field.
inline constexpr int MaxNumberWidth = 20;
// A memo field reads as character text of at most this many characters.
inline constexpr int MemoTextLimit = 254;

// Julian day numbers; 0 is the blank date (real dates start at 1721426, 1 January 1).
using DayNumber = std::int64_t;
inline constexpr DayNumber BlankDay = 0;

enum class Op : std::uint8_t {
    Constant,
    Field,     // C, N, D, L fields
    MemoField, // M, B, G, W fields, read as character text
    BinaryNumberField, // FoxPro I, Y and 8-byte B fields, read as numbers
    Negate,
    Add,
    Subtract,
    Multiply,
    Divide,
    Modulo,
    Power,
    Concatenate,           // C + C
    ConcatenateMoveBlanks, // C - C: the left value's trailing blanks go to the end
    DatePlusNumber,
    NumberPlusDate,
    DateMinusNumber,
    DateMinusDate,
    Equal,
    ExactEqual,
    NotEqual,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    Contains, // $
    And,
    Or,
    Not,
    Function,
};

struct Node {
    Op op = Op::Constant;
    char type = 'C';        // result: C, N, D or L
    char operandType = 'C'; // comparisons: the type of what is compared
    std::uint8_t function = 0;
    std::uint8_t argumentCount = 0;
    std::uint8_t decimals = 0; // N
    int width = 0;             // C: maximum length; N: width of the text result
    int arguments[3] = {-1, -1, -1};
    std::size_t field = 0; // Field, MemoField
    char fieldType = 'C';  // the descriptor's letter
    int fieldWidth = 0;
    std::size_t position = 0; // in the source, from 1
    bool constant = false;
    bool readsRecord = false; // the node or one below it reads the record

    // The value of the last evaluation.
    double number = 0;
    DayNumber day = BlankDay;
    bool logical = false;
    const char* text = nullptr;
    int textLength = 0;

    std::unique_ptr<char[]> buffer; // width bytes, for C results written here
    std::string memo;               // MemoField: the memo's text
    std::string canonical;          // see Expression::Canonical
};

struct Program {
    std::vector<Node> nodes;
    CodePage codePage = CodePage::Windows1252; // of the text UPPER and LOWER change
    int root = -1;
    std::string source;
    std::vector<int> schedule;      // the nodes that are not constant, arguments before their users
    std::unique_ptr<char[]> result; // the text result, root width + 1 bytes
    RecordSource* record = nullptr; // during an evaluation; null while parsing

    Node& At(int index) { return nodes[static_cast<std::size_t>(index)]; }
    Node& Argument(const Node& node, int which) { return At(node.arguments[which]); }
};

// Evaluates node `index` from its arguments' current values.
void Evaluate(Program& program, int index);

// Parses and checks `text` into `program`; false with the error when it is not a valid
// expression.
bool Compile(std::string_view text, const FieldResolver& fields, Program& program, ParseError& error);

// Functions (Functions.cpp).
struct FunctionInfo;
const FunctionInfo* FindFunction(std::string_view name); // full names and unique prefixes of 4 or more letters
std::string_view FunctionName(const FunctionInfo& function);
std::uint8_t FunctionId(const FunctionInfo& function);
// Checks the argument count and types of a function node and sets its type, width and
// decimals; false with the error otherwise.
bool CheckFunction(Program& program, Node& node, const FunctionInfo& function, ParseError& error);
// Whether the function reads the record or the clock even when its arguments are constant.
bool FunctionReadsRecord(const FunctionInfo& function);
void EvaluateFunction(Program& program, Node& node);

// Names of the value types, as errors say them.
inline const char* TypeName(char type)
{
    switch (type) {
    case 'C': return "character";
    case 'N': return "numeric";
    case 'D': return "date";
    case 'L': return "logical";
    default: return "unknown";
    }
}

// The digits before the point of a numeric node's text result.
inline int IntegerDigits(const Node& node) { return node.decimals > 0 ? node.width - node.decimals - 1 : node.width; }

// Sets a numeric node's width and decimals for `integers` digits before the point, within
// MaxNumberWidth (the decimals give way first) and at most 15 decimals.
void SetNumberShape(Node& node, int integers, int decimals);

// Character text helpers shared by operators and functions.
// Sets `node`'s result to the view [text, text + length).
inline void SetText(Node& node, const char* text, int length)
{
    node.text = text;
    node.textLength = length;
}

} // namespace velk::ostrad
