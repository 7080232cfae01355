// Persisted property values between a form file (JSON) and a property bag (automation values).

#include "host/PersistedValue.h"

#include <array>
#include <charconv>
#include <limits>

#include "base/RecordValue.h"
#include "base/Windows1252.h"
#include "platform/control/FontHolder.h"
#include "platform/control/PictureHolder.h"

namespace velk::host {

using namespace com;
using nlohmann::ordered_json;

namespace {

// A character's position is the six-bit value it stands for. Decoding and encoding both rely on
// this order.
constexpr char Base64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Collects six bits per character and emits a byte whenever eight are there. For "TWE=" the values
// are 19, 22 and 4: after the second, 12 bits are held and the top eight give 77 ('M'); after the
// third, 10 bits give 97 ('a'), and the two left over are dropped. Gives nothing when a character
// is foreign to the alphabet or the padding is misplaced.
std::optional<std::vector<std::uint8_t>> DecodeBase64(std::string_view text)
{
    // One entry for each possible byte, -1 for those outside the alphabet. Indexing goes through
    // unsigned char, because a plain char may be negative.
    std::array<int, 256> values;
    values.fill(-1);
    for (int index = 0; index < 64; ++index)
        values[static_cast<unsigned char>(Base64Alphabet[index])] = index;
    std::vector<std::uint8_t> bytes;
    std::uint32_t buffer = 0;
    int bits = 0;
    std::size_t padding = 0;
    for (char c : text) {
        if (c == '=') {
            ++padding;
            continue;
        }
        // Line breaks and spaces are skipped, so wrapped text decodes; a tab is refused below.
        if (c == '\n' || c == '\r' || c == ' ')
            continue;
        int value = values[static_cast<unsigned char>(c)];
        // Once a '=' has been seen, only more padding or skipped white space may follow.
        if (value < 0 || padding > 0)
            return std::nullopt;
        // The buffer is never cleared. Used bits move up and fall off the unsigned top, and the
        // cast to a byte below drops those still above the eight wanted.
        buffer = (buffer << 6) | static_cast<std::uint32_t>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<std::uint8_t>(buffer >> bits));
        }
    }
    if (padding > 2)
        return std::nullopt;
    return bytes;
}

// Turns each three bytes into four characters. A remainder of one byte gives two characters and
// "==", a remainder of two gives three and "=", so the length is always a multiple of four.
std::string EncodeBase64(const std::vector<std::uint8_t>& bytes)
{
    std::string text;
    std::size_t index = 0;
    // Written as an addition because size() - 2 would wrap round for fewer than two bytes.
    for (; index + 2 < bytes.size(); index += 3) {
        std::uint32_t triple = (bytes[index] << 16) | (bytes[index + 1] << 8) | bytes[index + 2];
        for (int shift = 18; shift >= 0; shift -= 6)
            text += Base64Alphabet[(triple >> shift) & 0x3F];
    }
    std::size_t rest = bytes.size() - index;
    if (rest > 0) {
        // The missing bytes count as zero bits. A lone 'M' (77) gives the values 19 and 16, so the
        // text is "TQ==".
        std::uint32_t triple = bytes[index] << 16;
        if (rest == 2)
            triple |= bytes[index + 1] << 8;
        text += Base64Alphabet[(triple >> 18) & 0x3F];
        text += Base64Alphabet[(triple >> 12) & 0x3F];
        text += rest == 2 ? Base64Alphabet[(triple >> 6) & 0x3F] : '=';
        text += '=';
    }
    return text;
}

// A null gives an empty variant, whereas an empty string gives a picture object that holds no
// image. Other text is inline data when it starts with "data:" and a file path otherwise. On
// failure the result is nothing and `why` holds the reason.
std::optional<Variant> PictureFromJson(const ordered_json& value, const std::filesystem::path& formFolder, std::string& why)
{
    if (value.is_null())
        return Variant();
    if (!value.is_string()) {
        why = "a picture is a file path or data:image/...;base64 text, not " + std::string(value.type_name());
        return std::nullopt;
    }
    const std::string& text = value.get_ref<const std::string&>();
    gfx::Picture picture;
    if (text.starts_with("data:")) {
        std::size_t comma = text.find(',');
        // The marker must stand before the comma that starts the data. The media type is not
        // checked here; decoding goes by the bytes.
        if (comma == std::string::npos || text.substr(0, comma).find(";base64") == std::string::npos) {
            why = "inline picture data must be data:image/...;base64,...";
            return std::nullopt;
        }
        std::optional<std::vector<std::uint8_t>> bytes = DecodeBase64(std::string_view(text).substr(comma + 1));
        if (!bytes) {
            why = "the inline picture is not valid base64";
            return std::nullopt;
        }
        auto decoded = gfx::Picture::FromBytes(*bytes, "inline picture");
        if (!decoded) {
            why = decoded.GetError().Text();
            return std::nullopt;
        }
        picture = std::move(decoded).Value();
    } else if (!text.empty()) {
        // A relative path starts from the form's folder, not the current directory; an absolute
        // path replaces the folder altogether.
        std::filesystem::path path = formFolder / std::filesystem::path(text);
        auto loaded = gfx::Picture::FromFile(path.string());
        if (!loaded) {
            why = loaded.GetError().Text();
            return std::nullopt;
        }
        picture = std::move(loaded).Value();
    }
    ComPtr<control::IPicture> object = control::CreatePictureObject(std::move(picture));
    void* dispatch = nullptr;
    if (!object || FAILED(object->QueryInterface(IID_IDispatch, &dispatch)) || !dispatch) {
        why = "the picture object has no dispatch interface";
        return std::nullopt;
    }
    // QueryInterface has already added a reference for the caller. Adopt takes that one over, so
    // it is released once, with the variant.
    return Variant(ComPtr<IDispatch>::Adopt(static_cast<IDispatch*>(dispatch)));
}

// Starts from the default font, so a key left out keeps its default. One unknown key, wrong type
// or value out of range fails the whole font.
std::optional<Variant> FontFromJson(const ordered_json& value, std::string& why)
{
    control::FONTDESC font = control::DefaultFontDescription();
    for (const auto& [key, member] : value.items()) {
        if (key == "name" && member.is_string()) {
            std::optional<std::string> name = Windows1252FromUtf8(member.get_ref<const std::string&>());
            if (!name || name->empty()) {
                why = "font.name must be a name Windows-1252 can show";
                return std::nullopt;
            }
            font.lpstrName = *name;
        } else if (key == "size" && member.is_number() && member.get<double>() > 0 && member.get<double>() <= 1000) {
            font.cySize = member.get<double>();
        } else if (key == "bold" && member.is_boolean()) {
            // "bold" and "weight" set the same field, so when both are given the later one in the
            // file wins.
            font.sWeight = member.get<bool>() ? 700 : 400;
        } else if (key == "weight" && member.is_number_integer() && member.get<std::int64_t>() >= 0 && member.get<std::int64_t>() <= 1000) {
            // The range is tested on the 64-bit value, before the cast to short could cut it down.
            font.sWeight = static_cast<short>(member.get<std::int64_t>());
        } else if (key == "charset" && member.is_number_integer() && member.get<std::int64_t>() >= 0 && member.get<std::int64_t>() <= 255) {
            font.sCharset = static_cast<short>(member.get<std::int64_t>());
        } else if (key == "italic" && member.is_boolean()) {
            font.fItalic = member.get<bool>();
        } else if (key == "underline" && member.is_boolean()) {
            font.fUnderline = member.get<bool>();
        } else if (key == "strikethrough" && member.is_boolean()) {
            font.fStrikethrough = member.get<bool>();
        } else {
            // A value of the right type but out of range ends here as well, such as a size of 0 or
            // a charset of 256.
            why = "font." + key + ": not a font setting of the right type (" + member.dump() + ")";
            return std::nullopt;
        }
    }
    ComPtr<control::IFont> object = control::CreateFontObject(font);
    void* dispatch = nullptr;
    if (!object || FAILED(object->QueryInterface(IID_IDispatch, &dispatch)) || !dispatch) {
        why = "the font object has no dispatch interface";
        return std::nullopt;
    }
    return Variant(ComPtr<IDispatch>::Adopt(static_cast<IDispatch*>(dispatch)));
}

// Stands between records, not after the last one.
constexpr std::string_view RecordLineBreak = "\r\n";

// Writes one line per record, its fields joined by semicolons: [{"A":1,"B":true},{"A":2}] becomes
// "A=1;B=true", a line break and "A=2". An empty array gives an empty string. RecordsFromText
// reads this form back.
std::optional<Variant> RecordsFromJson(const ordered_json& records, std::string& why)
{
    std::string text;
    std::size_t number = 0;
    for (const ordered_json& record : records) {
        // Counts from 1, for the messages and to tell the first record, which gets no line break
        // before it.
        ++number;
        std::string place = "record " + std::to_string(number);
        if (!record.is_object()) {
            why = place + ": expected an object of \"Key\": value, got " + record.dump();
            return std::nullopt;
        }
        std::string line;
        for (const auto& [key, value] : record.items()) {
            // Keys are written unescaped, unlike values, so a character that has a meaning in the
            // record text cannot be allowed in them.
            if (key.empty() || key.find_first_of(";=%\r\n") != std::string::npos) {
                why = place + ": '" + key + "' cannot be a key";
                return std::nullopt;
            }
            std::string shown;
            // The text form carries no types: the number 12 and the string "12" are written alike,
            // and RecordsFromText decides by the look of the value.
            if (value.is_string())
                shown = value.get<std::string>();
            else if (value.is_boolean())
                shown = value.get<bool>() ? "true" : "false";
            else if (value.is_number_integer())
                shown = value.dump();
            else {
                why = place + ": " + key + ": a value is a string, a whole number or a boolean, got " + value.dump();
                return std::nullopt;
            }
            std::optional<std::string> windowsKey = Windows1252FromUtf8(key);
            std::optional<std::string> windowsValue = Windows1252FromUtf8(shown);
            if (!windowsKey || !windowsValue) {
                why = place + ": " + key + ": holds a character that Windows-1252 cannot show";
                return std::nullopt;
            }
            // Escaping comes after the conversion, so it works on the Windows-1252 bytes that are
            // stored.
            line += (line.empty() ? "" : ";") + *windowsKey + "=" + EscapeRecordValue(*windowsValue);
        }
        text += (number == 1 ? "" : std::string(RecordLineBreak)) + line;
    }
    return Variant(std::move(text));
}

} // namespace

// Undoes RecordsFromJson: "A=1;B=007" becomes [{"A":1,"B":"007"}]. Blank lines are skipped. One
// malformed field gives nothing for the whole text, so a caller never gets part of the records.
std::optional<ordered_json> RecordsFromText(const std::string& windowsText)
{
    ordered_json records = ordered_json::array();
    std::string_view rest = windowsText;
    while (!rest.empty()) {
        std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        // The test for npos must come first: npos + 1 wraps to 0, which would leave `rest`
        // unchanged and the loop without an end.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty())
            continue;
        ordered_json record = ordered_json::object();
        while (!line.empty()) {
            // Fields are split before values are unescaped, so a semicolon written as %XX stays
            // inside its value. A single semicolon at the line's end is accepted, but an empty
            // field between two is refused for want of a '='.
            std::size_t next = line.find(';');
            std::string_view item = line.substr(0, next);
            line = next == std::string_view::npos ? std::string_view() : line.substr(next + 1);
            // The first '=' ends the key, so "A=b=c" has the key "A" and passes "b=c" on to be
            // unescaped. An empty key is refused.
            std::size_t equals = item.find('=');
            if (equals == std::string_view::npos || equals == 0)
                return std::nullopt;
            // Any %XX, as the master reads it.
            std::optional<std::string> unescaped = UnescapeRecordValue(item.substr(equals + 1));
            if (!unescaped)
                return std::nullopt;
            const std::string& value = *unescaped;
            std::string key = Utf8FromWindows1252(std::string(item.substr(0, equals)));
            // A JSON object holds a key once, so a repeated one would silently replace the earlier
            // value.
            if (record.contains(key))
                return std::nullopt;
            // A number comes back as the number it was written from ("007" stays text).
            bool digits = !value.empty() && value.size() < 10 && value.find_first_not_of("0123456789") == std::string::npos
                && (value == "0" || value.front() != '0');
            // At most nine digits get here, so the largest value, 999999999, fits an int and stoi
            // cannot overflow. Ten digits or a sign leave the value as text.
            if (digits)
                record[key] = std::stoi(value);
            else if (value == "true" || value == "false")
                record[key] = value == "true";
            else
                record[key] = Utf8FromWindows1252(value);
        }
        records.push_back(std::move(record));
    }
    return records;
}

// The JSON type picks the automation type, except for a picture, where `kind` must decide first: a
// string there is a path or inline data, not text. Elsewhere an object is read as a font and an
// array as records. Nothing comes back on failure, with the reason in `why`; an empty variant is a
// valid result, for null.
std::optional<Variant> BagValueFromJson(const ordered_json& value, PersistedKind kind, const std::filesystem::path& formFolder,
                                        std::string& why)
{
    if (kind == PersistedKind::Picture)
        return PictureFromJson(value, formFolder, why);
    if (value.is_null())
        return Variant();
    if (value.is_boolean())
        return Variant(value.get<bool>());
    // Has to come before the is_number_integer test, which the JSON library also answers with true
    // for unsigned numbers.
    if (value.is_number_unsigned()) {
        std::uint64_t number = value.get<std::uint64_t>();
        if (number <= std::numeric_limits<std::int32_t>::max())
            return Variant(static_cast<std::int32_t>(number));
        // Values that need the 32nd bit keep their bit pattern in the signed type: 4294967295 is
        // stored as -1 and 2147483648 as -2147483648.
        if (number <= std::numeric_limits<std::uint32_t>::max())
            return Variant(static_cast<std::int32_t>(static_cast<std::uint32_t>(number)));
        // Beyond 32 bits a double is used, which is exact for whole numbers up to 2 to the power
        // of 53.
        return Variant(static_cast<double>(number));
    }
    // Numbers the library holds as signed, such as the negative ones of a parsed file. -2147483648
    // still fits 32 bits; -2147483649 becomes a double.
    if (value.is_number_integer()) {
        std::int64_t number = value.get<std::int64_t>();
        if (number >= std::numeric_limits<std::int32_t>::min() && number <= std::numeric_limits<std::int32_t>::max())
            return Variant(static_cast<std::int32_t>(number));
        return Variant(static_cast<double>(number));
    }
    // Only fractional numbers are left here, because is_number is true for whole ones too and
    // those have returned above.
    if (value.is_number())
        return Variant(value.get<double>());
    if (value.is_string()) {
        std::optional<std::string> text = Windows1252FromUtf8(value.get_ref<const std::string&>());
        if (!text) {
            why = "holds a character that Windows-1252 cannot show";
            return std::nullopt;
        }
        return Variant(std::move(*text));
    }
    if (value.is_object())
        return FontFromJson(value, why);
    if (value.is_array())
        return RecordsFromJson(value, why);
    why = std::string("a value of type ") + value.type_name() + " is not a property value";
    return std::nullopt;
}

// The way back from BagValueFromJson. A string always comes out as a JSON string, even when it
// holds records, because nothing in the variant marks it as such; RecordsFromText is the separate
// step for that.
std::optional<ordered_json> JsonFromBagValue(const Variant& stored, std::string& why)
{
    Variant value = stored.Value();
    switch (value.Type()) {
    case VT_EMPTY:
    case VT_NULL:
        return ordered_json(nullptr);
    case VT_BOOL:
        return ordered_json(value.GetBool());
    case VT_I2:
        return ordered_json(value.GetI2());
    case VT_I4:
        return ordered_json(value.GetI4());
    case VT_R8:
        return ordered_json(value.GetR8());
    case VT_DATE:
        // A date is saved as its bare number of days, so BagValueFromJson reads it back as a
        // number and not as a date.
        return ordered_json(value.GetDate().days);
    case VT_BSTR:
        return ordered_json(Utf8FromWindows1252(value.GetString()));
    case VT_DISPATCH: {
        IDispatch* object = value.GetDispatch().Get();
        if (!object)
            return ordered_json(nullptr);
        control::FONTDESC font;
        if (control::FontDescriptionOf(object, font)) {
            // The weight is reduced to a flag, with the threshold at the 700 that FontFromJson
            // sets for bold: 700 and above are saved as true, 699 as false.
            return ordered_json{{"name", Utf8FromWindows1252(font.lpstrName)}, {"size", font.cySize},
                                {"bold", font.sWeight >= 700}, {"italic", font.fItalic},
                                {"underline", font.fUnderline}, {"strikethrough", font.fStrikethrough}};
        }
        void* pictureObject = nullptr;
        if (SUCCEEDED(object->QueryInterface(control::IPicture::Iid, &pictureObject)) && pictureObject) {
            ComPtr<control::IPicture> picture = ComPtr<control::IPicture>::Adopt(static_cast<control::IPicture*>(pictureObject));
            gfx::Picture image;
            picture->GetImage(&image);
            // An empty string is what PictureFromJson turns back into a picture object without an
            // image; null would come back as an empty variant.
            if (image.IsEmpty())
                return ordered_json("");
            const std::vector<std::uint8_t>& bytes = image.SourceBytes();
            // The image is saved from its encoded bytes as they are, with no encoding step here,
            // so a picture without them cannot be written.
            if (bytes.empty()) {
                why = "the picture has no encoded form to save";
                return std::nullopt;
            }
            // The media type is told from the first bytes, and whatever is neither PNG nor BMP is
            // labelled an icon. The length tests come first to keep the indexing in range.
            // PictureFromJson does not look at this label when it reads the data back.
            const char* type = bytes.size() > 4 && bytes[0] == 0x89 && bytes[1] == 'P' ? "png"
                             : bytes.size() > 2 && bytes[0] == 'B' && bytes[1] == 'M' ? "bmp"
                                                                                      : "x-icon";
            return ordered_json(std::string("data:image/") + type + ";base64," + EncodeBase64(bytes));
        }
        why = "an object that is neither a font nor a picture cannot be saved";
        return std::nullopt;
    }
    default:
        // Other types are refused with a reason rather than saved as null, which would lose the
        // value without notice.
        why = "a value of type " + VarTypeName(value.Type()) + " cannot be saved";
        return std::nullopt;
    }
}

} // namespace velk::host
