// Recursive-descent parser with the xBase precedence, lowest first:
//   .OR.   .AND.   .NOT. !   = == <> != # < > <= >= $   + -   * / %   ** ^   unary - +
// Operators of one level group from the left. Every node is type-checked as it is built,
// and folded to a constant when it reads nothing of the record.

#include <algorithm>
#include <cctype>
#include <string>

#include "base/Ascii.h"
#include "ostrad/expression/Expression.h"
#include "ostrad/expression/NumberText.h"
#include "ostrad/expression/Program.h"

namespace velk::ostrad {
namespace {

// Maps a field definition's letter to one of the four value types C, N, D and L. The binary kinds
// I, Y and B come out as C here; ParseName sets the type to N itself when the field also has the
// width of a binary number.
char TypeOfField(char fieldType)
{
    switch (fieldType) {
    case 'N':
    case 'F': return 'N';
    case 'D': return 'D';
    case 'L': return 'L';
    default: return 'C'; // C, memo kinds, and letters of other tools read as text
    }
}

// Turns the tokens into program nodes in one pass. The methods of the binary levels parse a left
// operand through the next tighter level, then loop over their own operators, so A-B-C becomes
// (A-B)-C. Node methods return an index into program.nodes, or -1 once error is filled; callers
// pass -1 straight up, so the first error is the one reported. Operands are added before the node
// that uses them, and Compile relies on that order for its schedule.
class Parser {
public:
    Parser(const FieldResolver& resolver, Program& target, ParseError& failure) : fields(resolver), program(target), error(failure) { }

    // Sets program.root only after the whole text has been consumed. Error positions count from 1,
    // so an overlong text is reported at the first character past the limit.
    bool Run(std::string_view text)
    {
        if (text.size() > MaxExpressionLength)
            return Fail(MaxExpressionLength + 1, "expression longer than " + std::to_string(MaxExpressionLength) + " characters");
        if (!Tokenize(text, tokens, error))
            return false;
        if (tokens.front().kind == TokenKind::End)
            return Fail(1, "empty expression");
        int root = ParseOr();
        if (root < 0)
            return false;
        // ParseOr stops at the first token it cannot use, so a leftover means the text was not one
        // single expression: "A B" stops before B, and "A)" before the parenthesis.
        if (Peek().kind != TokenKind::End)
            return Fail(Peek().position, Peek().kind == TokenKind::RightParen ? "unbalanced ')'" : "expected an operator");
        program.root = root;
        return true;
    }

private:
    const Token& Peek() const { return tokens[current]; }
    // Callers check the kind before taking and do not take the End token, so current stays on it
    // at the end of the text. The returned reference remains usable because tokens does not change
    // after Run has filled it.
    const Token& Take() { return tokens[current++]; }

    bool Fail(std::size_t position, std::string reason)
    {
        error = ParseError{position, std::move(reason)};
        return false;
    }
    // Fail for methods that return a node index, so that recording the error and giving up fit in
    // one return statement.
    int FailNode(std::size_t position, std::string reason)
    {
        Fail(position, std::move(reason));
        return -1;
    }

    // Guards the recursion of nested parentheses, calls and prefix operators.
    struct DepthGuard {
        explicit DepthGuard(int& counter) : depth(counter) { ++depth; }
        // Runs on every return path, so a finished operand no longer counts: (A)+(B) reaches depth
        // 2 twice, not depth 3.
        ~DepthGuard() { --depth; }
        int& depth;
    };
    // The whole expression is level 0; each parenthesis, call and prefix operator one deeper.
    bool TooDeep() const { return depth > MaxExpressionDepth + 1; }
    int FailTooDeep() { return FailNode(Peek().position, "nested deeper than " + std::to_string(MaxExpressionDepth) + " levels"); }

    // Do not hold the reference across a call to Add, whose push_back may move the nodes; keep the
    // index and look the node up again.
    Node& NodeAt(int index) { return program.At(index); }

    // Adds a node, folds it when it reads nothing of the record, and returns its index.
    int Add(Node node)
    {
        // The mark starts at a field access and the loop below carries it up from the operands.
        // ParseCall may have set it already for a function, so nothing here clears it.
        if (node.op == Op::Field || node.op == Op::MemoField || node.op == Op::BinaryNumberField)
            node.readsRecord = true;
        for (int i = 0; i < node.argumentCount; ++i)
            if (program.At(node.arguments[i]).readsRecord)
                node.readsRecord = true;
        // Logical and date widths are fixed here. A character node must arrive with its final
        // width, because its buffer is sized from it; a numeric node keeps the shape its caller
        // gave it.
        if (node.type == 'L')
            node.width = 1;
        else if (node.type == 'D')
            node.width = 8;
        else if (node.type == 'C')
            node.buffer = std::make_unique<char[]>(static_cast<std::size_t>(node.width) + 1);
        program.nodes.push_back(std::move(node));
        int index = static_cast<int>(program.nodes.size()) - 1;
        Node& added = program.At(index);
        // An operation without record access has operands that are constants already, so it can be
        // evaluated once, now. In A+2*3 the product is folded to 6 while the sum stays open.
        // Literals are skipped because their callers supply the value.
        if (!added.readsRecord && added.op != Op::Constant) {
            Evaluate(program, index);
            added.constant = true;
        }
        return index;
    }

    int ParseOr()
    {
        // Parentheses and call arguments both re-enter the grammar through this method, so this
        // one guard counts them. Depth is 1 for the whole expression and 2 inside its first
        // parenthesis, which is why TooDeep allows one more than the limit.
        DepthGuard guard(depth);
        if (TooDeep())
            return FailTooDeep();
        int left = ParseAnd();
        while (left >= 0 && Peek().kind == TokenKind::Or) {
            const Token& op = Take();
            int right = ParseAnd();
            if (right < 0)
                return -1;
            left = Logical(Op::Or, op, left, right, ".OR.");
        }
        return left;
    }

    int ParseAnd()
    {
        int left = ParseNot();
        while (left >= 0 && Peek().kind == TokenKind::And) {
            const Token& op = Take();
            int right = ParseNot();
            if (right < 0)
                return -1;
            left = Logical(Op::And, op, left, right, ".AND.");
        }
        return left;
    }

    // Builds the node for .OR. and .AND. once both operands are known to be logical; there is no
    // conversion from numbers or text.
    int Logical(Op op, const Token& token, int left, int right, const char* spelling)
    {
        // The left side is checked first, so with two wrong operands the left one is reported, at
        // its own position rather than the operator's.
        for (int side : {left, right})
            if (NodeAt(side).type != 'L')
                return FailNode(NodeAt(side).position, std::string(spelling) + " needs logical operands, not " + TypeName(NodeAt(side).type));
        Node node;
        node.op = op;
        node.type = 'L';
        node.position = token.position;
        node.argumentCount = 2;
        node.arguments[0] = left;
        node.arguments[1] = right;
        // Each binary operation gets its own parentheses and those typed in the source disappear,
        // so A.OR.B.AND.C and A.OR.(B.AND.C) both give (A.OR.(B.AND.C)).
        node.canonical = "(" + NodeAt(left).canonical + spelling + NodeAt(right).canonical + ")";
        return Add(std::move(node));
    }

    // Sits above the comparisons, so .NOT. A = B negates the whole comparison. It cannot start the
    // right side of one: in A = .NOT. B the operand is parsed by ParseAdditive, which ends in
    // "expected a value".
    int ParseNot()
    {
        if (Peek().kind != TokenKind::Not)
            return ParseRelation();
        DepthGuard guard(depth);
        if (TooDeep())
            return FailTooDeep();
        const Token& op = Take();
        // Recursing into itself, not into ParseRelation, is what admits .NOT. .NOT. A; each
        // repetition counts as one more level of depth.
        int operand = ParseNot();
        if (operand < 0)
            return -1;
        if (NodeAt(operand).type != 'L')
            return FailNode(NodeAt(operand).position, std::string(".NOT. needs a logical operand, not ") + TypeName(NodeAt(operand).type));
        Node node;
        node.op = Op::Not;
        node.type = 'L';
        node.position = op.position;
        node.argumentCount = 1;
        node.arguments[0] = operand;
        node.canonical = ".NOT." + NodeAt(operand).canonical;
        return Add(std::move(node));
    }

    static bool IsRelation(TokenKind kind)
    {
        switch (kind) {
        case TokenKind::Equal:
        case TokenKind::ExactEqual:
        case TokenKind::NotEqual:
        case TokenKind::Less:
        case TokenKind::LessEqual:
        case TokenKind::Greater:
        case TokenKind::GreaterEqual:
        case TokenKind::Dollar: return true;
        default: return false;
        }
    }

    int ParseRelation()
    {
        int left = ParseAdditive();
        // A comparison can follow another: 1=2=.F. becomes (1=2)=.F., which passes the type check
        // because both sides are then logical.
        while (left >= 0 && IsRelation(Peek().kind)) {
            const Token& op = Take();
            int right = ParseAdditive();
            if (right < 0)
                return -1;
            left = Relation(op, left, right);
        }
        return left;
    }

    // Both operands must have the same type, and $ takes text alone. The canonical spelling is
    // chosen by token kind, so different ways of typing one operator read the same there.
    int Relation(const Token& token, int left, int right)
    {
        Op op = Op::Equal;
        const char* spelling = "=";
        switch (token.kind) {
        case TokenKind::Equal: op = Op::Equal; spelling = "="; break;
        case TokenKind::ExactEqual: op = Op::ExactEqual; spelling = "=="; break;
        case TokenKind::NotEqual: op = Op::NotEqual; spelling = "<>"; break;
        case TokenKind::Less: op = Op::Less; spelling = "<"; break;
        case TokenKind::LessEqual: op = Op::LessEqual; spelling = "<="; break;
        case TokenKind::Greater: op = Op::Greater; spelling = ">"; break;
        case TokenKind::GreaterEqual: op = Op::GreaterEqual; spelling = ">="; break;
        default: op = Op::Contains; spelling = "$"; break;
        }
        char leftType = NodeAt(left).type;
        char rightType = NodeAt(right).type;
        // Tested before the general type check so that $ gets its own message, and because two
        // numbers would pass that check.
        if (op == Op::Contains && (leftType != 'C' || rightType != 'C'))
            return FailNode(token.position, std::string("$ needs character operands, not ") + TypeName(leftType) + " and " + TypeName(rightType));
        if (leftType != rightType)
            return FailNode(token.position, std::string("cannot compare ") + TypeName(leftType) + " with " + TypeName(rightType));
        Node node;
        node.op = op;
        node.type = 'L';
        // The node's own type is L, so the type of the values being compared has to be kept
        // separately.
        node.operandType = leftType;
        node.position = token.position;
        node.argumentCount = 2;
        node.arguments[0] = left;
        node.arguments[1] = right;
        node.canonical = "(" + NodeAt(left).canonical + spelling + NodeAt(right).canonical + ")";
        return Add(std::move(node));
    }

    int ParseAdditive()
    {
        int left = ParseMultiplicative();
        while (left >= 0 && (Peek().kind == TokenKind::Plus || Peek().kind == TokenKind::Minus)) {
            const Token& op = Take();
            int right = ParseMultiplicative();
            if (right < 0)
                return -1;
            left = Additive(op, left, right);
        }
        return left;
    }

    // Chooses the operation from the two operand types as well as the sign, and works out how much
    // room the result needs.
    int Additive(const Token& token, int left, int right)
    {
        bool plus = token.kind == TokenKind::Plus;
        // These references are good until the Add at the end; no node is added in between.
        const Node& a = NodeAt(left);
        const Node& b = NodeAt(right);
        Node node;
        node.position = token.position;
        node.argumentCount = 2;
        node.arguments[0] = left;
        node.arguments[1] = right;
        node.canonical = "(" + a.canonical + (plus ? "+" : "-") + b.canonical + ")";
        if (a.type == 'C' && b.type == 'C') {
            node.op = plus ? Op::Concatenate : Op::ConcatenateMoveBlanks;
            node.type = 'C';
            // Both joins reserve the full width of both operands, so - needs as much room as +.
            // The limit is checked before Add allocates the buffer.
            node.width = a.width + b.width;
            if (node.width > MaxTextLength)
                return FailNode(token.position, "result longer than " + std::to_string(MaxTextLength) + " characters");
        } else if (a.type == 'N' && b.type == 'N') {
            node.op = plus ? Op::Add : Op::Subtract;
            node.type = 'N';
            // One more digit for the carry.
            SetNumberShape(node, std::max(IntegerDigits(a), IntegerDigits(b)) + 1, std::max(a.decimals, b.decimals));
        } else if (a.type == 'D' && b.type == 'N') {
            node.op = plus ? Op::DatePlusNumber : Op::DateMinusNumber;
            node.type = 'D';
        } else if (plus && a.type == 'N' && b.type == 'D') {
            // Number and date may swap places only for +; a number minus a date falls through to
            // the error, as does the sum of two dates.
            node.op = Op::NumberPlusDate;
            node.type = 'D';
        } else if (!plus && a.type == 'D' && b.type == 'D') {
            node.op = Op::DateMinusDate;
            node.type = 'N';
            // A difference of two dates is a whole number of days, given ten places whatever the
            // operands look like.
            SetNumberShape(node, 10, 0);
        } else {
            return FailNode(token.position, std::string("cannot ") + (plus ? "add " : "subtract ") + TypeName(b.type) +
                                                (plus ? " to " : " from ") + TypeName(a.type));
        }
        return Add(std::move(node));
    }

    int ParseMultiplicative()
    {
        int left = ParsePower();
        while (left >= 0 && (Peek().kind == TokenKind::Star || Peek().kind == TokenKind::Slash || Peek().kind == TokenKind::Percent)) {
            const Token& op = Take();
            int right = ParsePower();
            if (right < 0)
                return -1;
            left = Arithmetic(op, left, right);
        }
        return left;
    }

    // Operands come from ParseUnary, so a sign binds tighter than the power: -2^2 is (-2)^2, which
    // is 4. Grouping is from the left here too, so 2^3^2 is (2^3)^2, or 64.
    int ParsePower()
    {
        int left = ParseUnary();
        while (left >= 0 && Peek().kind == TokenKind::Power) {
            const Token& op = Take();
            int right = ParseUnary();
            if (right < 0)
                return -1;
            left = Arithmetic(op, left, right);
        }
        return left;
    }

    // Shared by * / % and the power operator, which take numbers alone and differ in the shape of
    // their result.
    int Arithmetic(const Token& token, int left, int right)
    {
        const Node& a = NodeAt(left);
        const Node& b = NodeAt(right);
        const char* spelling = token.kind == TokenKind::Star ? "*" : token.kind == TokenKind::Slash ? "/" : token.kind == TokenKind::Percent ? "%" : "^";
        if (a.type != 'N' || b.type != 'N')
            return FailNode(token.position, std::string(spelling) + " needs numeric operands, not " + TypeName(a.type) + " and " + TypeName(b.type));
        Node node;
        node.type = 'N';
        node.position = token.position;
        node.argumentCount = 2;
        node.arguments[0] = left;
        node.arguments[1] = right;
        node.canonical = "(" + a.canonical + spelling + b.canonical + ")";
        int decimals = std::max(a.decimals, b.decimals);
        switch (token.kind) {
        case TokenKind::Star:
            node.op = Op::Multiply;
            // A product has at most the digits of both factors together: 99*99 is 9801, 2+2
            // integer digits. The decimals add up likewise.
            SetNumberShape(node, IntegerDigits(a) + IntegerDigits(b), a.decimals + b.decimals);
            break;
        case TokenKind::Slash:
            node.op = Op::Divide;
            // Dividing by a small fraction makes the number longer: 5/0.01 is 500, one integer
            // digit plus the divisor's two decimals. At least two decimals are kept, so 1/3 does
            // not show as a bare 0.
            SetNumberShape(node, IntegerDigits(a) + b.decimals, std::max(decimals, 2));
            break;
        case TokenKind::Percent:
            node.op = Op::Modulo;
            // A remainder is smaller in size than its divisor, so the divisor's digits suffice,
            // with one more place for a sign.
            SetNumberShape(node, IntegerDigits(b) + 1, decimals);
            break;
        default:
            node.op = Op::Power;
            // The size of a power cannot be told from the shapes of its operands, so the result
            // takes the full width.
            SetNumberShape(node, MaxNumberWidth, std::max(decimals, 2));
            break;
        }
        return Add(std::move(node));
    }

    int ParseUnary()
    {
        if (Peek().kind != TokenKind::Minus && Peek().kind != TokenKind::Plus)
            return ParsePrimary();
        DepthGuard guard(depth);
        if (TooDeep())
            return FailTooDeep();
        const Token& op = Take();
        int operand = ParseUnary();
        if (operand < 0)
            return -1;
        if (NodeAt(operand).type != 'N')
            return FailNode(op.position, std::string("unary ") + (op.kind == TokenKind::Minus ? "-" : "+") + " needs a numeric operand, not " +
                                             TypeName(NodeAt(operand).type));
        // A unary plus leaves no node behind, so +A and A have the same canonical text. The
        // operand has still been checked to be a number, and the sign still counted towards the
        // depth.
        if (op.kind == TokenKind::Plus)
            return operand;
        Node node;
        node.op = Op::Negate;
        node.type = 'N';
        node.position = op.position;
        // One more place for the sign.
        SetNumberShape(node, IntegerDigits(NodeAt(operand)) + 1, NodeAt(operand).decimals);
        node.argumentCount = 1;
        node.arguments[0] = operand;
        node.canonical = "-" + NodeAt(operand).canonical;
        return Add(std::move(node));
    }

    int ParsePrimary()
    {
        const Token& token = Peek();
        switch (token.kind) {
        case TokenKind::Number: {
            Take();
            Node node;
            node.op = Op::Constant;
            node.constant = true;
            node.type = 'N';
            node.position = token.position;
            node.number = LeadingNumber(token.text);
            // The shape follows the literal as typed, trailing zeros included: 12.50 has two
            // integer digits and two decimals, width 5. With .5 the count of integer digits is 0,
            // which SetNumberShape raises to 1, giving width 3.
            std::size_t point = token.text.find('.');
            int decimals = point == std::string_view::npos ? 0 : static_cast<int>(token.text.size() - point - 1);
            int integers = static_cast<int>(point == std::string_view::npos ? token.text.size() : point);
            SetNumberShape(node, integers, decimals);
            node.canonical = std::string(token.text);
            return Add(std::move(node));
        }
        case TokenKind::String: {
            Take();
            Node node;
            node.op = Op::Constant;
            node.constant = true;
            node.type = 'C';
            node.position = token.position;
            node.width = static_cast<int>(token.text.size());
            node.canonical = QuotedCanonical(token.text);
            // Add comes first because it allocates the buffer, sized from the width set above. It
            // does not evaluate literals, so the text has to be copied in afterwards.
            int index = Add(std::move(node));
            Node& added = NodeAt(index);
            std::copy(token.text.begin(), token.text.end(), added.buffer.get());
            SetText(added, added.buffer.get(), added.width);
            return index;
        }
        case TokenKind::DateLiteral: {
            Take();
            Date date = ParseAmericanDate(token.text);
            // ParseAmericanDate returns the blank date both for blank text and for an impossible
            // date. This test separates them: {  /  /  } is accepted as the blank date, {13/45/99}
            // is refused.
            bool blank = token.text.find_first_not_of(" /") == std::string_view::npos;
            if (date.IsEmpty() && !blank)
                return FailNode(token.position, "not a date: {" + std::string(token.text) + "}");
            Node node;
            node.op = Op::Constant;
            node.constant = true;
            node.type = 'D';
            node.width = 8;
            node.position = token.position;
            node.day = date.IsEmpty() ? BlankDay : date.DayNumber();
            node.canonical = "{" + std::string(token.text) + "}";
            return Add(std::move(node));
        }
        case TokenKind::True:
        case TokenKind::False: {
            Take();
            Node node;
            node.op = Op::Constant;
            node.constant = true;
            node.type = 'L';
            node.width = 1;
            node.position = token.position;
            node.logical = token.kind == TokenKind::True;
            node.canonical = node.logical ? ".T." : ".F.";
            return Add(std::move(node));
        }
        case TokenKind::LeftParen: {
            Take();
            // Starts again at the loosest level, since any operator may appear inside parentheses.
            int inner = ParseOr();
            if (inner < 0)
                return -1;
            if (Peek().kind != TokenKind::RightParen)
                return FailNode(Peek().position, Peek().kind == TokenKind::End ? "missing ')'" : "expected ')'");
            Take();
            // The parentheses get no node of their own; the grouping survives in the shape of the
            // tree.
            return inner;
        }
        case TokenKind::Identifier: return ParseName();
        case TokenKind::End: return FailNode(token.position, "unexpected end of expression");
        case TokenKind::RightParen: return FailNode(token.position, "unbalanced ')'");
        default: return FailNode(token.position, "expected a value, not '" + std::string(token.text) + "'");
        }
    }

    // Picks delimiters that do not clash with quotes in the text: apostrophes by default, double
    // quotes for O'Neil, square brackets when the text contains both kinds of quote.
    static std::string QuotedCanonical(std::string_view text)
    {
        char open = '\'';
        char close = '\'';
        if (text.find('\'') != std::string_view::npos) {
            open = close = '"';
            if (text.find('"') != std::string_view::npos) {
                open = '[';
                close = ']';
            }
        }
        return open + std::string(text) + close;
    }

    // Handles a bare name, a name after an alias, and a call. A following parenthesis decides for
    // a call before fields are looked up; without one the field wins, so a field may share its
    // name with a function.
    int ParseName()
    {
        const Token& name = Take();
        if (Peek().kind == TokenKind::LeftParen)
            return ParseCall(name);
        const Token* fieldName = &name;
        if (Peek().kind == TokenKind::Arrow) {
            Take();
            // Case does not matter, and the one alias accepted is that of the resolver. It is left
            // out of the canonical text, so a field reads the same with or without it.
            if (AsciiUpper(name.text) != AsciiUpper(fields.Alias()))
                return FailNode(name.position, "unknown alias " + std::string(name.text));
            if (Peek().kind != TokenKind::Identifier)
                return FailNode(Peek().position, "expected a field name after ->");
            fieldName = &Take();
        }
        std::optional<FieldInfo> field = fields.Resolve(fieldName->text);
        if (!field) {
            // Reached only when no such field exists, to tell a function typed without parentheses
            // from a misspelt field.
            if (FindFunction(fieldName->text))
                return FailNode(fieldName->position, "function " + AsciiUpper(fieldName->text) + " needs ()");
            std::string reason = fields.UnknownFieldReason(fieldName->text);
            return FailNode(fieldName->position, "unknown field " + std::string(fieldName->text) + (reason.empty() ? "" : " (" + reason + ")"));
        }
        Node node;
        node.position = fieldName->position;
        node.field = field->index;
        node.fieldType = field->type;
        node.fieldWidth = field->width;
        node.type = TypeOfField(field->type);
        node.canonical = AsciiUpper(fieldName->text);
        const bool binaryNumber = (field->type == 'I' && field->width == 4) || (field->type == 'Y' && field->width == 8)
                               || (field->type == 'B' && field->width == 8);
        const bool memo = !binaryNumber && (field->type == 'M' || field->type == 'B' || field->type == 'G' || field->type == 'W');
        node.op = memo ? Op::MemoField : binaryNumber ? Op::BinaryNumberField : Op::Field;
        if (binaryNumber) {
            node.type = 'N';
            // As wide as any value of the field: an integer of 32 bits, a currency of four decimals.
            const int width = field->type == 'I' ? 11 : 20;
            // The cap of 18 leaves two of the 20 places for a digit and the point. SetNumberShape
            // is not used here, as it would stop at 15 decimals.
            const int decimals = field->type == 'Y' ? 4 : field->type == 'B' ? std::min<int>(field->decimals, 18) : 0;
            node.width = width;
            node.decimals = static_cast<std::uint8_t>(decimals);
            return Add(std::move(node));
        }
        switch (node.type) {
        // A memo takes its width from the text limit, because the field itself holds a reference
        // to the text and not the text.
        case 'C': node.width = memo ? MemoTextLimit : std::min<int>(field->width, MaxTextLength); break;
        case 'N':
            node.width = std::clamp<int>(field->width, 1, MaxNumberWidth);
            // Leaves room for a digit and the point: a field 4 wide that claims 3 decimals gets 2,
            // as in 9.99. A width of 1 gives none.
            node.decimals = static_cast<std::uint8_t>(std::min<int>(field->decimals, std::max(node.width - 2, 0)));
            break;
        case 'D': node.width = 8; break;
        default: node.width = 1; break;
        }
        return Add(std::move(node));
    }

    // The node stays a local value until its arguments are parsed, since they add nodes themselves
    // and must come before it. Its canonical name comes from the function table, not from the text
    // as typed.
    int ParseCall(const Token& name)
    {
        const FunctionInfo* function = FindFunction(name.text);
        if (!function)
            return FailNode(name.position, "unknown function " + AsciiUpper(name.text));
        Take(); // (
        Node node;
        node.op = Op::Function;
        node.function = FunctionId(*function);
        node.position = name.position;
        node.canonical = std::string(FunctionName(*function)) + "(";
        if (Peek().kind != TokenKind::RightParen) {
            for (;;) {
                // Checked before another argument is parsed or stored, so the store below does not
                // go past the third place; the error points at the surplus argument.
                if (node.argumentCount == 3)
                    return FailNode(Peek().position, "too many arguments to " + std::string(FunctionName(*function)));
                int argument = ParseOr();
                if (argument < 0)
                    return -1;
                if (node.argumentCount > 0)
                    node.canonical += ',';
                node.canonical += NodeAt(argument).canonical;
                node.arguments[node.argumentCount++] = argument;
                if (Peek().kind == TokenKind::Comma) {
                    Take();
                    // A comma demands another argument: with F(A,) the next ParseOr meets the
                    // closing parenthesis and fails.
                    continue;
                }
                break;
            }
        }
        if (Peek().kind != TokenKind::RightParen)
            return FailNode(Peek().position, Peek().kind == TokenKind::End ? "missing ')'" : "expected ',' or ')'");
        Take();
        node.canonical += ')';
        // Needed for functions that depend on the record without taking a field as argument;
        // without the mark, Add would fold them to a constant.
        if (FunctionReadsRecord(*function))
            node.readsRecord = true;
        // Must run before Add, because the node has no type of its own until this call. On failure
        // it is handed error to fill, hence the plain -1.
        if (!CheckFunction(program, node, *function, error))
            return -1;
        if (node.type == 'C' && node.width > MaxTextLength)
            return FailNode(name.position, "result longer than " + std::to_string(MaxTextLength) + " characters");
        return Add(std::move(node));
    }

    // The resolver, program and error belong to the caller and must outlive the parser, which
    // Compile keeps as a local variable for a single Run.
    const FieldResolver& fields;
    Program& program;
    ParseError& error;
    std::vector<Token> tokens;
    std::size_t current = 0;
    // Count of DepthGuard objects alive at the moment, back to 0 when Run returns.
    int depth = 0;
};

} // namespace

// Sets width and decimals of a numeric node from the digits wanted on each side of the point. The
// width includes the point: 3 integer digits and 2 decimals give 6, as in 123.45.
void SetNumberShape(Node& node, int integers, int decimals)
{
    decimals = std::clamp(decimals, 0, 15);
    integers = std::max(integers, 1);
    // When the cap applies, places are lost from the integer part first, while the decimals stay
    // as they are.
    node.width = std::min(integers + (decimals > 0 ? decimals + 1 : 0), MaxNumberWidth);
    // Cuts decimals only when the capped width cannot hold them together with one digit and the
    // point.
    if (decimals > 0 && node.width < decimals + 2)
        decimals = node.width - 2;
    node.decimals = static_cast<std::uint8_t>(std::max(decimals, 0));
}

// Starts from an empty program, so nothing of an earlier compilation remains. On failure error is
// set and the program is left with the nodes parsed so far, but without a schedule or result
// buffer.
bool Compile(std::string_view text, const FieldResolver& fields, Program& program, ParseError& error)
{
    program = Program();
    program.source = std::string(text);
    program.codePage = fields.TextCodePage(); // before parsing: constants fold as they go
    Parser parser(fields, program, error);
    if (!parser.Run(text))
        return false;
    // Ascending index order puts operands before the nodes that use them, so the schedule can be
    // run front to back. For A+2*3 the nodes are A, 2, 3, the product and the sum, and the
    // schedule holds just 0 and 4. A wholly constant expression has an empty one.
    for (int i = 0; i <= program.root; ++i)
        if (!program.At(i).constant)
            program.schedule.push_back(i);
    Node& root = program.At(program.root);
    // Room for the result as text, by type of the root: a date takes the eight characters of
    // CCYYMMDD, a logical value one, and numbers and text their own width. One character is added
    // on top.
    int length = root.type == 'C' ? root.width : root.type == 'D' ? 8 : root.type == 'L' ? 1 : root.width;
    program.result = std::make_unique<char[]>(static_cast<std::size_t>(length) + 1);
    return true;
}

} // namespace velk::ostrad
