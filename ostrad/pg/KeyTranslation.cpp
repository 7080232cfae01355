// Tag key expressions as SQL: the part of the xBase expression language that a server index can
// order by the same way the file's tag does.

#include "ostrad/pg/KeyTranslation.h"

#include <cctype>

#include "ostrad/CodePage.h"

namespace velk::ostrad::pg {
namespace {

// Field and function names are ASCII.
bool SameName(std::string_view a, std::string_view b) { return EqualIgnoringCase(a, b, CodePage::Windows1252); }

// One parsed piece of the key. Function calls and joins build a fresh Term, so field and column
// stay set only for a lone field, in parentheses or not; that is how DTOS tells a stored column
// from a computed value.
struct Term {
    KeySql key;
    const FieldDescriptor* field = nullptr; // when the term is a field alone
    std::string column;                     // its column, as stored (null for blank)
};

// A recursive descent parser that emits SQL as it reads: Concatenation calls Primary, which calls
// Field or Function or goes back to Concatenation for parentheses. Each method takes up at
// position where the last one stopped, and nothing rewinds it, so an object serves for one
// Translate.
class Translator {
public:
    Translator(std::string_view source, std::span<const FieldDescriptor> descriptors, std::span<const std::string> names)
        : text(source), fields(descriptors), columns(names)
    {
    }

    Result<KeySql> Translate()
    {
        auto term = Concatenation();
        if (!term)
            return term.GetError();
        // Parsing stops quietly at the first character it has no use for. Without this check "NAME
        // - CITY" would translate as NAME alone and give an index with the wrong order.
        SkipBlanks();
        if (position != text.size())
            return Refused("unexpected '" + std::string(1, text[position]) + "'");
        return term->key;
    }

private:
    Error Refused(std::string reason) const { return Error{"key " + std::string(text), std::move(reason)}; }

    void SkipBlanks()
    {
        // The cast matters: isspace is undefined for negative values, which a char above 127 can
        // be.
        while (position < text.size() && std::isspace(static_cast<unsigned char>(text[position])))
            ++position;
    }

    // Blanks are skipped even when c is not there; c itself is consumed only on a match, so
    // callers can probe for one character after another.
    bool Take(char c)
    {
        SkipBlanks();
        if (position < text.size() && text[position] == c) {
            ++position;
            return true;
        }
        return false;
    }

    // Empty when the next character is no letter, digit or underscore, such as a quote or the end
    // of the text; Primary turns that into a refusal.
    std::string_view Word()
    {
        SkipBlanks();
        std::size_t start = position;
        while (position < text.size() && (std::isalnum(static_cast<unsigned char>(text[position])) || text[position] == '_'))
            ++position;
        return text.substr(start, position - start);
    }

    // A character part of a concatenation, padded to its width.
    static std::string Padded(const Term& term)
    {
        // rpad cuts as well as pads, so each part takes exactly its width and the next one starts
        // at a fixed place.
        return "rpad(" + term.key.sql + ", " + std::to_string(term.key.width) + ")";
    }

    // A single operand comes back as it is, unpadded and with its field, which leaves a plain
    // column for the index and lets DTOS see its date field.
    Result<Term> Concatenation()
    {
        auto first = Primary();
        if (!first)
            return first;
        if (!Take('+'))
            return first;
        // The type matters only once a + has been seen: a number or date alone is a valid key.
        if (first->key.type != 'C')
            return Refused("+ on values that are not characters");
        Term joined;
        joined.key.type = 'C';
        joined.key.width = first->key.width;
        // With LAST of width 10 and FIRST of width 5 the result is (rpad(last, 10) || rpad(first,
        // 5)), of width 15.
        joined.key.sql = "(" + Padded(*first);
        do {
            auto next = Primary();
            if (!next)
                return next;
            if (next->key.type != 'C')
                return Refused("+ on values that are not characters");
            joined.key.sql += " || " + Padded(*next);
            joined.key.width += next->key.width;
        } while (Take('+'));
        joined.key.sql += ")";
        return joined;
    }

    Result<Term> Primary()
    {
        if (Take('(')) {
            auto inner = Concatenation();
            // When the inner expression failed, its own error goes back rather than a complaint
            // about the parenthesis.
            if (inner && !Take(')'))
                return Refused("a ( without its )");
            return inner;
        }
        std::string_view word = Word();
        if (word.empty())
            return Refused(position < text.size() ? "unexpected '" + std::string(1, text[position]) + "'" : "ends too soon");
        // A parenthesis after a word makes it a call, even if a field has that name.
        if (Take('('))
            return Function(word);
        return Field(word);
    }

    Result<Term> Field(std::string_view name)
    {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const FieldDescriptor& field = fields[i];
            if (!SameName(field.name, name))
                continue;
            Term term;
            term.field = &field;
            // Relies on columns running parallel to fields and being at least as long.
            term.column = columns[i];
            switch (field.type) {
            case FieldTypes::Character: term.key = {columns[i], 'C', field.width}; break;
            case FieldTypes::Numeric:
            case FieldTypes::Float:
            // Null would sort after every number in an ascending index; as 0, a blank sorts
            // together with zero.
            case 'I': term.key = {"coalesce(" + columns[i] + ", 0)", 'N', 0}; break;
            // The blank date orders first, as in the file.
            case FieldTypes::Date: term.key = {"coalesce(" + columns[i] + ", '-infinity'::date)", 'D', 0}; break;
            // Blank logicals sort together with false.
            case FieldTypes::Logical: term.key = {"coalesce(" + columns[i] + ", false)", 'L', 0}; break;
            default: return Refused("field " + field.name + " of type " + std::string(1, field.type) + " cannot be a server key");
            }
            return term;
        }
        return Refused("no field " + std::string(name));
    }

    Result<std::size_t> Count()
    {
        SkipBlanks();
        std::size_t start = position;
        while (position < text.size() && std::isdigit(static_cast<unsigned char>(text[position])))
            ++position;
        // At most three digits, so stoul below can neither fail nor overflow. A sign or an
        // expression has no leading digit and is refused here too.
        if (start == position || position - start > 3)
            return Refused("STR takes whole numbers for its width and decimals");
        return static_cast<std::size_t>(std::stoul(std::string(text.substr(start, position - start))));
    }

    Result<Term> Function(std::string_view name)
    {
        // The argument may be a whole expression, as in UPPER(LAST + FIRST). Its parse stops
        // before a comma or the closing parenthesis, which the code below takes.
        auto argument = Concatenation();
        if (!argument)
            return argument;
        Term result;
        if (SameName(name, "UPPER")) {
            if (argument->key.type != 'C')
                return Refused("UPPER of a value that is not characters");
            result.key = {"upper(" + argument->key.sql + ")", 'C', argument->key.width};
        } else if (SameName(name, "DTOS")) {
            // Only the stored column will do: the field's key SQL has already turned null into
            // -infinity, and the blank result below depends on seeing the null.
            if (!argument->field || argument->field->type != FieldTypes::Date)
                return Refused("DTOS of something other than a date field");
            // 2024-03-09 becomes 20240000 + 300 + 9 = 20240309, and a year below 1000 gets its
            // leading zero from lpad. A null date makes the whole sum null, so coalesce gives
            // eight blanks, which sort before any digit.
            const std::string& c = argument->column;
            // to_char is not immutable, so an index cannot use it; the date's parts are.
            result.key = {"coalesce(lpad(((extract(year from " + c + ") * 10000 + extract(month from " + c + ") * 100 + extract(day from " + c +
                              "))::int)::text, 8, '0'), '        ')",
                          'C', 8};
        } else if (SameName(name, "STR")) {
            if (argument->key.type != 'N')
                return Refused("STR of a value that is not a number");
            std::size_t width = 10, decimals = 0;
            if (Take(',')) {
                auto given = Count();
                if (!given)
                    return given.GetError();
                width = *given;
                if (Take(',')) {
                    auto places = Count();
                    if (!places)
                        return places.GetError();
                    decimals = *places;
                }
            }
            // The decimals must leave room in the width: STR(N, 3, 3) is refused, STR(N, 3, 2) is
            // not.
            if (width == 0 || width > 255 || decimals >= width)
                return Refused("STR with width " + std::to_string(width) + " and " + std::to_string(decimals) + " decimals");
            // STR(N, 6, 2) of 12.5 rounds to 12.50 and is padded on the left to " 12.50". The cast
            // is needed because round with a number of places exists only for numeric.
            result.key = {"lpad(round(" + argument->key.sql + "::numeric, " + std::to_string(decimals) + ")::text, " + std::to_string(width) + ")",
                          'C', width};
        } else {
            return Refused(std::string(name) + "() has no server equivalent");
        }
        // Shared by the three functions; it also refuses surplus arguments, as in UPPER(NAME, 2).
        if (!Take(')'))
            return Refused(std::string(name) + "( without its )");
        return result;
    }

    // Views of the caller's data, which must outlive the Translator.
    std::string_view text;
    std::span<const FieldDescriptor> fields;
    std::span<const std::string> columns;
    std::size_t position = 0;
};

} // namespace

Result<KeySql> TranslateKey(std::string_view expression, std::span<const FieldDescriptor> fields, std::span<const std::string> columns)
{
    return Translator(expression, fields, columns).Translate();
}

} // namespace velk::ostrad::pg
