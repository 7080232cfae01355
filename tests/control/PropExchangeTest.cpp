// Property exchange over a property bag: order and types on save, lookup by name on load,
// defaults for missing values, and rejected values that fall back to their defaults.

#include <limits>

#include <gtest/gtest.h>

#include "platform/control/PropExchange.h"
#include "platform/control/PropertyBag.h"

namespace velk::control::test {
namespace {

using com::Variant;

// Everything a control persists, one property of each kind.
struct Properties {
    // The initial values equal the defaults passed in Exchange, so a newly built Properties also
    // serves as the list of expected defaults. Change both together.
    bool flag = true;
    std::int16_t small = 2;
    std::int32_t large = 70000;
    std::string name = "Name";
    double ratio = 0.25;
    // The top bit is set, so the value is negative when stored as a signed 32-bit number and above
    // the signed range when written as a positive one. Loading has to accept both forms.
    OLE_COLOR color = 0x8000000F;
    CPictureHolder picture;
    CFontHolder font;

    // One function serves saving and loading; the exchange object decides the direction. The order
    // of the calls is the order of the names in a saved bag, while loading does not depend on it.
    void Exchange(CPropExchange* exchange)
    {
        PX_Bool(exchange, "Flag", flag, true);
        PX_Short(exchange, "Small", small, 2);
        PX_Long(exchange, "Large", large, 70000);
        PX_String(exchange, "Name", name, "Name");
        PX_Double(exchange, "Ratio", ratio, 0.25);
        PX_Color(exchange, "Color", color, 0x8000000F);
        // The picture is exchanged without a default, so a missing or refused value leaves the
        // holder as it is. The font also names none but falls back to the standard font.
        PX_Picture(exchange, "Picture", picture);
        PX_Font(exchange, "Font", font);
    }
};

TEST(PropExchange, SavesInExchangeOrderWithTypedValues)
{
    Properties properties;
    properties.flag = false;
    properties.small = -7;
    properties.color = RGB(1, 2, 3);
    // An uninitialized holder has no object to give out, so the picture is made empty first and
    // the bag receives a dispatch value.
    properties.picture.CreateEmpty();
    auto bag = com::MakeComObject<CPropertyBag>();
    // The third argument picks the direction, false for saving and true for loading. The second is
    // an optional error log and the last is the name that error texts start with.
    CPropExchange exchange(*bag, nullptr, false, "Test");
    properties.Exchange(&exchange);
    EXPECT_EQ(bag->Names(), (std::vector<std::string> {"Flag", "Small", "Large", "Name", "Ratio", "Color", "Picture", "Font"}));
    EXPECT_EQ(*bag->Find("Flag"), Variant(false));
    EXPECT_EQ(*bag->Find("Small"), Variant(std::int16_t {-7}));
    EXPECT_EQ(*bag->Find("Large"), Variant(std::int32_t {70000}));
    EXPECT_EQ(*bag->Find("Name"), Variant("Name"));
    EXPECT_EQ(*bag->Find("Ratio"), Variant(0.25));
    // RGB puts red in the lowest byte, so (1, 2, 3) becomes 0x030201. Colours are stored as signed
    // 32-bit numbers.
    EXPECT_EQ(*bag->Find("Color"), Variant(std::int32_t {0x030201}));
    EXPECT_EQ(bag->Find("Picture")->Type(), com::VT_DISPATCH);
    ASSERT_EQ(bag->Find("Font")->Type(), com::VT_DISPATCH);
    FONTDESC saved;
    EXPECT_TRUE(FontDescriptionOf(bag->Find("Font")->GetDispatch().Get(), saved));
    EXPECT_NE(bag->Find("Font")->GetDispatch(), properties.font.GetFontDispatch()) << "the bag holds a copy";
    EXPECT_TRUE(exchange.Errors().empty());
}

TEST(PropExchange, LoadsByNameInAnyOrderAndWritesTheFields)
{
    Properties original;
    original.flag = false;
    original.small = 300;
    original.large = -5;
    original.name = "Changed";
    original.ratio = 3.5;
    original.color = 0x80000012;
    original.picture.CreateFromBitmap(::CreateBitmapFromSurface(gfx::Surface(3, 3, 0xFF00FF00u)), true);
    FONTDESC courier;
    courier.lpstrName = "Courier New";
    original.font.InitializeFont(&courier);
    auto saved = com::MakeComObject<CPropertyBag>();
    CPropExchange save(*saved, nullptr, false, "");
    original.Exchange(&save);

    // The same values in reverse order.
    std::vector<CPropertyBag::Entry> reversed(saved->Entries().rbegin(), saved->Entries().rend());
    // With the entries reversed, Font comes first. A load that went by position would read it for
    // Flag and report errors.
    auto bag = com::MakeComObject<CPropertyBag>(reversed);
    Properties loaded;
    CPropExchange load(*bag, nullptr, true, "");
    loaded.Exchange(&load);
    EXPECT_TRUE(load.Errors().empty());
    EXPECT_FALSE(loaded.flag);
    EXPECT_EQ(loaded.small, 300);
    EXPECT_EQ(loaded.large, -5);
    EXPECT_EQ(loaded.name, "Changed");
    EXPECT_EQ(loaded.ratio, 3.5);
    EXPECT_EQ(loaded.color, 0x80000012u);
    EXPECT_EQ(loaded.picture.GetType(), PICTYPE_BITMAP);
    // The picture travels through the bag as the same object, so the image handle is equal. The
    // font is copied, so only its description is compared.
    EXPECT_EQ(loaded.picture.GetImage(), original.picture.GetImage());
    EXPECT_EQ(loaded.font.GetDescription().lpstrName, "Courier New");
}

TEST(PropExchange, MissingValuesTakeDefaultsWithoutReport)
{
    Properties properties;
    // The fields start away from their defaults, so a load that left them untouched would be
    // noticed.
    properties.flag = false;
    properties.name = "stale";
    properties.small = 99;
    auto bag = com::MakeComObject<CPropertyBag>();
    CPropExchange load(*bag, nullptr, true, "");
    properties.Exchange(&load);
    EXPECT_TRUE(properties.flag);
    EXPECT_EQ(properties.name, "Name");
    EXPECT_EQ(properties.small, 2);
    EXPECT_EQ(properties.picture.GetType(), PICTYPE_UNINITIALIZED) << "a picture without default stays as it was";
    EXPECT_TRUE(load.Errors().empty());

    // Without a default a missing value keeps the field.
    std::int16_t kept = 42;
    // The short form of the call passes no default, so there is nothing to put in place of the
    // current value.
    PX_Short(&load, "Absent", kept);
    EXPECT_EQ(kept, 42);
}

TEST(PropExchange, AcceptsNumbersOfOtherWidthsWithinRange)
{
    // Each value has another numeric type than saving would give it but fits the field exactly.
    // -32768 is the lowest 16-bit number, and 2147483663 is 0x80000000 plus 15, too large for a
    // signed 32-bit variant and therefore a double.
    auto bag = com::MakeComObject<CPropertyBag>(std::vector<CPropertyBag::Entry> {
        {"Flag", Variant(std::int32_t {1})}, // how a boolean stored as 1 reads
        {"Small", Variant(std::int32_t {-32768})},
        {"Large", Variant(12.0)},
        {"Ratio", Variant(std::int16_t {4})},
        {"Color", Variant(2147483663.0)}, // 0x8000000F written as a positive number
    });
    Properties properties;
    // The default is true, so the field starts as false. The empty error list then shows that the
    // stored 1 was accepted and not replaced by the default.
    properties.flag = false;
    CPropExchange load(*bag, nullptr, true, "");
    properties.Exchange(&load);
    EXPECT_TRUE(load.Errors().empty());
    EXPECT_TRUE(properties.flag);
    EXPECT_EQ(properties.small, -32768);
    EXPECT_EQ(properties.large, 12);
    EXPECT_EQ(properties.ratio, 4.0);
    EXPECT_EQ(properties.color, 0x8000000Fu);
}

// A property, a bad value to store under its name and the code the load must report for it.
struct CorruptCase {
    const char* property;
    Variant stored;
    HRESULT code;
};

TEST(PropExchange, WrongTypesAndOutOfRangeValuesFallBackToDefaultsAndAreReported)
{
    CPictureHolder picture;
    picture.CreateEmpty();
    // A value of the wrong kind is a type mismatch, and text is never parsed: "12" is no number
    // here. A number the field cannot hold exactly is an overflow, which includes fractions such
    // as 1.5 for an integer. The two colour numbers fit in 32 bits but are refused as colours.
    const CorruptCase cases[] = {
        {"Flag", Variant("yes"), com::DISP_E_TYPEMISMATCH},
        {"Flag", Variant(0.5), com::DISP_E_OVERFLOW},
        {"Small", Variant(std::int32_t {40000}), com::DISP_E_OVERFLOW},
        {"Small", Variant("12"), com::DISP_E_TYPEMISMATCH},
        {"Small", Variant(1.5), com::DISP_E_OVERFLOW},
        {"Large", Variant(3e10), com::DISP_E_OVERFLOW},
        {"Large", Variant(picture.GetPictureDispatch()), com::DISP_E_TYPEMISMATCH},
        {"Name", Variant(std::int32_t {5}), com::DISP_E_TYPEMISMATCH},
        {"Ratio", Variant("0.5"), com::DISP_E_TYPEMISMATCH},
        {"Ratio", Variant(std::numeric_limits<double>::infinity()), com::DISP_E_OVERFLOW},
        {"Color", Variant(std::int32_t {0x12000000}), com::DISP_E_OVERFLOW},
        {"Color", Variant(std::int32_t {static_cast<std::int32_t>(0x80000040u)}), com::DISP_E_OVERFLOW},
        {"Color", Variant("red"), com::DISP_E_TYPEMISMATCH},
        {"Picture", Variant("picture.png"), com::DISP_E_TYPEMISMATCH},
        {"Font", Variant(picture.GetPictureDispatch()), com::DISP_E_TYPEMISMATCH},
        {"Font", Variant(std::int32_t {1}), com::DISP_E_TYPEMISMATCH},
    };
    for (const CorruptCase& c : cases) {
        SCOPED_TRACE(std::string(c.property) + " = " + c.stored.Describe());
        // A good bag with the one bad value in it.
        Properties good;
        // Each of these values differs from its default, so the checks at the end can tell a
        // loaded field from one that fell back.
        good.flag = false;
        good.small = 5;
        good.large = 6;
        good.name = "good";
        good.ratio = 7;
        good.color = RGB(9, 9, 9);
        good.picture.CreateFromBitmap(::CreateBitmapFromSurface(gfx::Surface(2, 2, 0xFF0000FFu)), true);
        FONTDESC arial;
        arial.lpstrName = "Arial";
        good.font.InitializeFont(&arial);
        auto bag = com::MakeComObject<CPropertyBag>();
        CPropExchange save(*bag, nullptr, false, "");
        good.Exchange(&save);
        // Writing an existing name replaces its entry, so the other seven properties stay good.
        bag->Write(c.property, c.stored);

        Properties loaded;
        // The holder starts with a picture one pixel wide, so the Picture case can tell a holder
        // left alone from one that was emptied or loaded with the 2 by 2 picture.
        loaded.picture.CreateFromBitmap(::CreateBitmapFromSurface(gfx::Surface(1, 1)), true);
        auto log = com::MakeComObject<CErrorLog>();
        CPropExchange load(*bag, log.Get(), true, "Test1");
        loaded.Exchange(&load);

        // Exactly one error means that the bad value neither stops the exchange nor disturbs the
        // properties after it.
        ASSERT_EQ(load.Errors().size(), 1u);
        EXPECT_EQ(load.Errors()[0].property, c.property);
        EXPECT_EQ(load.Errors()[0].code, c.code);
        // The text starts from the name given to the exchange, so a reader of the log can tell
        // which control reported the value.
        EXPECT_NE(load.Errors()[0].description.find("Test1: property " + std::string(c.property)), std::string::npos)
            << load.Errors()[0].description;
        ASSERT_EQ(log->Entries().size(), 1u) << "the container's log hears of it";
        EXPECT_EQ(log->Entries()[0].property, c.property);

        // Only the property named in the case may show its default; the rest must have the values
        // from the good bag.
        const std::string bad = c.property;
        Properties defaults;
        EXPECT_EQ(loaded.flag, bad == "Flag" ? defaults.flag : false);
        EXPECT_EQ(loaded.small, bad == "Small" ? defaults.small : 5);
        EXPECT_EQ(loaded.large, bad == "Large" ? defaults.large : 6);
        EXPECT_EQ(loaded.name, bad == "Name" ? defaults.name : "good");
        EXPECT_EQ(loaded.ratio, bad == "Ratio" ? defaults.ratio : 7);
        EXPECT_EQ(loaded.color, bad == "Color" ? defaults.color : RGB(9, 9, 9));
        // A refused font ends as the standard font, unlike a refused picture, which keeps what the
        // holder had.
        EXPECT_EQ(loaded.font.GetDescription().lpstrName, bad == "Font" ? "MS Sans Serif" : "Arial");
        if (bad == "Picture")
            EXPECT_EQ(loaded.picture.GetSizeHimetric().cx, HimetricFromPixels(1)) << "no default: the holder stays";
        else
            EXPECT_EQ(loaded.picture.GetImage(), good.picture.GetImage());
    }
}

TEST(PropExchange, VersionStampIsReadAndWrittenAsConverted)
{
    auto bag = com::MakeComObject<CPropertyBag>(std::vector<CPropertyBag::Entry> {{"_Version", Variant(std::int32_t {0x00000005})}});
    CPropExchange load(*bag, nullptr, true, "");
    DWORD version = 0;
    // When loading, the stored stamp wins over the current version 1.0, and the final TRUE for
    // conversion does not alter that.
    EXPECT_TRUE(load.ExchangeVersion(version, MAKELONG_VERSION(1, 0), TRUE));
    EXPECT_EQ(version, 5u);
    EXPECT_EQ(load.GetVersion(), 5u);

    auto empty = com::MakeComObject<CPropertyBag>();
    CPropExchange fresh(*empty, nullptr, true, "");
    fresh.ExchangeVersion(version, MAKELONG_VERSION(1, 0), TRUE);
    // A bag without a stamp is read as the current version: major 1 in the high word and minor 0
    // in the low word give 0x00010000. The 5 from the first load is overwritten.
    EXPECT_EQ(version, 0x00010000u);

    auto out = com::MakeComObject<CPropertyBag>();
    CPropExchange converting(*out, nullptr, false, "");
    // When saving, the last argument picks the stamp. TRUE writes the current version because the
    // data is converted to it; FALSE writes the version that was loaded, so old data keeps its old
    // stamp.
    version = 5;
    converting.ExchangeVersion(version, MAKELONG_VERSION(1, 0), TRUE);
    EXPECT_EQ(*out->Find("_Version"), Variant(std::int32_t {0x00010000}));
    // Saves into the same bag a second time, so the new stamp meets an existing one.
    CPropExchange keeping(*out, nullptr, false, "");
    keeping.ExchangeVersion(version, MAKELONG_VERSION(1, 0), FALSE);
    EXPECT_EQ(*out->Find("_Version"), Variant(std::int32_t {5})) << "rewriting a name replaces it in place";
    EXPECT_EQ(out->Names().size(), 1u);

    auto corrupt = com::MakeComObject<CPropertyBag>(std::vector<CPropertyBag::Entry> {{"_Version", Variant("one")}});
    CPropExchange bad(*corrupt, nullptr, true, "");
    // A stamp of the wrong type returns false and is recorded as an error, but the version still
    // ends as the current one, just as for a bag with no stamp.
    EXPECT_FALSE(bad.ExchangeVersion(version, MAKELONG_VERSION(1, 0), TRUE));
    EXPECT_EQ(version, 0x00010000u);
    EXPECT_EQ(bad.Errors().size(), 1u);
}

} // namespace
} // namespace velk::control::test
