// Automation values: conversions, date arithmetic, by-reference access, colours, and result codes.

#include "platform/com/Variant.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/com/HResult.h"
#include "platform/com/VariantTraits.h"

namespace {

using namespace velk::com;

// One row of the conversion table. The expected value is read only when the status is S_OK, so
// rows for failures leave it empty.
struct Conversion {
    Variant source;
    VARTYPE target;
    HRESULT status;
    Variant expected; // when the status is S_OK
};

TEST(Variant, ConvertsAsAutomationDoes)
{
    // Rows sit in pairs around a limit where one exists: 32767 still fits VT_I2 and 32768
    // overflows. Text that is no number is a type mismatch, while "1e999" is well formed but too
    // large and so overflows. For a negative date the fraction still counts forward from midnight:
    // -1.25 is day -1, 29 December 1899, plus a quarter of a day, 06:00.
    const std::vector<Conversion> conversions{
        // booleans are -1 and 0 as numbers
        {Variant(true), VT_I2, S_OK, Variant(std::int16_t{-1})},
        {Variant(false), VT_I4, S_OK, Variant(0)},
        {Variant(std::int16_t{7}), VT_BOOL, S_OK, Variant(true)},
        {Variant(0.0), VT_BOOL, S_OK, Variant(false)},
        {Variant(true), VT_BSTR, S_OK, Variant("True")},
        {Variant(" true "), VT_BOOL, S_OK, Variant(true)},
        {Variant("0"), VT_BOOL, S_OK, Variant(false)},
        {Variant("yes"), VT_BOOL, DISP_E_TYPEMISMATCH, {}},
        // numbers: rounding half to even, range checks
        {Variant(2.5), VT_I2, S_OK, Variant(std::int16_t{2})},
        {Variant(3.5), VT_I4, S_OK, Variant(4)},
        {Variant(-2.5), VT_I4, S_OK, Variant(-2)},
        {Variant(32767), VT_I2, S_OK, Variant(std::int16_t{32767})},
        {Variant(32768), VT_I2, DISP_E_OVERFLOW, {}},
        {Variant(-32769.0), VT_I2, DISP_E_OVERFLOW, {}},
        {Variant(3e9), VT_I4, DISP_E_OVERFLOW, {}},
        {Variant(std::nan("")), VT_I4, DISP_E_OVERFLOW, {}},
        {Variant(std::int16_t{-5}), VT_R8, S_OK, Variant(-5.0)},
        // strings parse as numbers and are written from them
        {Variant(" 42 "), VT_I4, S_OK, Variant(42)},
        {Variant("-1.5e2"), VT_R8, S_OK, Variant(-150.0)},
        {Variant("12abc"), VT_I4, DISP_E_TYPEMISMATCH, {}},
        {Variant(""), VT_I2, DISP_E_TYPEMISMATCH, {}},
        {Variant("inf"), VT_R8, DISP_E_TYPEMISMATCH, {}},
        {Variant("0x10"), VT_I4, DISP_E_TYPEMISMATCH, {}},
        {Variant("1e999"), VT_R8, DISP_E_OVERFLOW, {}},
        {Variant(0.1), VT_BSTR, S_OK, Variant("0.1")},
        {Variant(-7), VT_BSTR, S_OK, Variant("-7")},
        // empty is 0, "" and false; null converts to nothing
        {Variant(), VT_I4, S_OK, Variant(0)},
        {Variant(), VT_BSTR, S_OK, Variant("")},
        {Variant(), VT_BOOL, S_OK, Variant(false)},
        {Variant::Null(), VT_I4, DISP_E_TYPEMISMATCH, {}},
        {Variant::Null(), VT_BSTR, DISP_E_TYPEMISMATCH, {}},
        // dates: days since 30 December 1899, text yyyy-mm-dd
        {Variant(DATE{36585.0}), VT_BSTR, S_OK, Variant("2000-02-29")},
        {Variant(DATE{36585.75}), VT_BSTR, S_OK, Variant("2000-02-29 18:00:00")},
        {Variant(DATE{-1.25}), VT_BSTR, S_OK, Variant("1899-12-29 06:00:00")},
        {Variant("2000-02-29"), VT_DATE, S_OK, Variant(DATE{36585.0})},
        {Variant("1899-12-29 06:00"), VT_DATE, S_OK, Variant(DATE{-1.25})},
        {Variant("1900-02-29"), VT_DATE, DISP_E_TYPEMISMATCH, {}},
        {Variant("2000-13-01"), VT_DATE, DISP_E_TYPEMISMATCH, {}},
        {Variant(36585), VT_DATE, S_OK, Variant(DATE{36585.0})},
        {Variant(3e6), VT_DATE, DISP_E_OVERFLOW, {}},
        {Variant(DATE{1.5}), VT_R8, S_OK, Variant(1.5)},
        // objects convert to nothing else; empty is "no object"
        {Variant(ComPtr<IDispatch>()), VT_I4, DISP_E_TYPEMISMATCH, {}},
        {Variant(), VT_DISPATCH, S_OK, Variant(ComPtr<IDispatch>())},
        {Variant(5), VT_DISPATCH, DISP_E_TYPEMISMATCH, {}},
        // VT_VARIANT takes the value as it is
        {Variant("x"), VT_VARIANT, S_OK, Variant("x")},
    };
    for (const Conversion& conversion : conversions) {
        Variant converted;
        HRESULT status = conversion.source.ChangeType(conversion.target, converted);
        // All rows share the same checks, so this label is what tells which conversion failed.
        std::string what = conversion.source.Describe() + " to " + VarTypeName(conversion.target);
        EXPECT_EQ(status, conversion.status) << what << ": " << DescribeHResult(status);
        // After a failure nothing is checked about the output variant, so callers have no promise
        // here about what it holds.
        if (conversion.status == S_OK) {
            EXPECT_EQ(converted, conversion.expected) << what << " gave " << converted.Describe();
        }
    }
}

TEST(Variant, DateArithmeticAgreesWithTheCalendar)
{
    EXPECT_EQ(DaysFromCivil(1899, 12, 30), 0);
    // Day 0 is 30 December 1899, so 31 December is 1 and New Year is 2.
    EXPECT_EQ(DaysFromCivil(1900, 1, 1), 2);
    EXPECT_EQ(DaysFromCivil(2000, 2, 29), 36585);
    // The first day of year 100 and, on the next line, the last day of year 9999 are the two ends
    // of the range these tests cover.
    EXPECT_EQ(DaysFromCivil(100, 1, 1), -657434);
    EXPECT_EQ(DaysFromCivil(9999, 12, 31), 2958465);
    // Goes from day number to date and back. Besides both ends and the day before the epoch, it
    // takes 59 and 60, which are 27 and 28 February 1900. That year has no leap day, so an extra
    // one wrongly counted there would shift the dates that follow.
    for (std::int64_t days : {-657434LL, -1LL, 0LL, 59LL, 60LL, 36585LL, 2958465LL}) {
        int year = 0, month = 0, day = 0;
        CivilFromDays(days, year, month, day);
        EXPECT_EQ(DaysFromCivil(year, month, day), days);
    }
    // One day past 31 December 9999 has no text form: the result is empty rather than a five-digit
    // year.
    EXPECT_EQ(FormatDate(DATE{2958466.0}), "");
}

TEST(Variant, ByReferenceReadsAndWritesTheTarget)
{
    std::int16_t number = 5;
    // The variant refers to the local itself, so number must outlive it. The type carries VT_BYREF
    // on top of VT_I2, while Value gives the plain number without that flag.
    Variant reference = Variant::ByRef(&number);
    EXPECT_EQ(reference.Type(), VT_I2 | VT_BYREF);
    EXPECT_EQ(reference.Value(), Variant(std::int16_t{5}));

    // Writing converts to the referenced type; a failed conversion leaves it alone.
    EXPECT_EQ(reference.AssignThroughReference(Variant("12")), S_OK);
    EXPECT_EQ(number, 12);
    // 70000 is above 32767, the largest 16-bit value, so the write fails and the 12 from the
    // previous write stays.
    EXPECT_EQ(reference.AssignThroughReference(Variant(70000)), DISP_E_OVERFLOW);
    EXPECT_EQ(number, 12);

    // VARIANT_BOOL is a 16-bit integer type, so the general ByRef could not tell it from a short.
    // ByRefBool marks the target as a boolean, and the 3 written below is stored as VARIANT_TRUE,
    // which is -1, not as 3.
    VARIANT_BOOL flag = VARIANT_FALSE;
    Variant flagReference = Variant::ByRefBool(&flag);
    EXPECT_EQ(flagReference.AssignThroughReference(Variant(3)), S_OK);
    EXPECT_EQ(flag, VARIANT_TRUE);

    // A reference to a variant takes any value, and reading follows the chain.
    Variant holder(1);
    Variant outer = Variant::ByRef(&holder);
    EXPECT_EQ(outer.AssignThroughReference(Variant("text")), S_OK);
    EXPECT_EQ(holder, Variant("text"));
    std::string text = "inner";
    Variant chained = Variant::ByRef(&text);
    // Two steps lead to the string: toChained refers to chained, which refers to text. Reading
    // yields "inner", and writing 9 goes to the far end, where it becomes the text "9" because the
    // last target is a string.
    Variant toChained = Variant::ByRef(&chained);
    EXPECT_EQ(toChained.Value(), Variant("inner"));
    EXPECT_EQ(toChained.AssignThroughReference(Variant(9)), S_OK);
    EXPECT_EQ(text, "9");

    // A ring of references holds no value and is refused, not followed for ever.
    Variant ringA, ringB;
    ringA = Variant::ByRef(&ringB);
    ringB = Variant::ByRef(&ringA);
    EXPECT_TRUE(ringA.Value().IsEmpty());
    EXPECT_EQ(ringA.AssignThroughReference(Variant(1)), E_INVALIDARG);

    // A variant that holds a plain value has no target to write to, so the call is refused instead
    // of replacing the value.
    EXPECT_EQ(Variant(1).AssignThroughReference(Variant(2)), E_INVALIDARG);
    // A by-reference source converts as its target's value.
    Variant converted;
    // The target still holds 12, because the overflowing write above left it alone.
    EXPECT_EQ(reference.ChangeType(VT_BSTR, converted), S_OK);
    EXPECT_EQ(converted, Variant("12"));
}

TEST(Variant, ColoursAcceptSystemColoursWrittenEitherWay)
{
    // All three stand for 0x8000000F: as a signed 32-bit number, which is negative, and as
    // 2147483663 in a double and in text. That value is above the signed 32-bit maximum of
    // 2147483647, so a conversion that went through VT_I4 alone would overflow.
    for (const Variant& written : {Variant(static_cast<std::int32_t>(0x8000000F)), Variant(2147483663.0), Variant("2147483663")}) {
        OLE_COLOR colour = 0;
        EXPECT_EQ(VariantTraits<OLE_COLOR>::FromVariant(written, colour), S_OK) << written.Describe();
        EXPECT_EQ(colour, 0x8000000Fu) << written.Describe();
    }
    OLE_COLOR colour = 0;
    // 4294967296 is 2 to the power 32, one more than an unsigned 32-bit colour can hold.
    EXPECT_EQ(VariantTraits<OLE_COLOR>::FromVariant(Variant(4294967296.0), colour), DISP_E_OVERFLOW);
    // On the way out the same 32 bits travel as a signed number, so system colours show up as
    // negative values in a variant.
    EXPECT_EQ(VariantTraits<OLE_COLOR>::ToVariant(0x80000005u), Variant(static_cast<std::int32_t>(0x80000005)));
}

TEST(HResult, UsualValuesAndNames)
{
    // These are checked at compile time, so a changed constant stops the build instead of failing
    // a run.
    static_assert(SELFREG_E_TYPELIB == MakeHResult(0x80040200));
    static_assert(SELFREG_E_CLASS == MakeHResult(0x80040201));
    static_assert(CTL_E_INVALIDPROPERTYVALUE == MakeHResult(0x800A017C));
    static_assert(CTL_E_SETNOTSUPPORTEDATRUNTIME == MakeHResult(0x800A017E));
    static_assert(CTL_E_SETNOTSUPPORTED == MakeHResult(0x800A017F));
    static_assert(CTL_E_GETNOTSUPPORTED == MakeHResult(0x800A018A));
    static_assert(CLASS_E_CLASSNOTAVAILABLE == MakeHResult(0x80040111));
    static_assert(DISP_E_TYPEMISMATCH == MakeHResult(0x80020005));
    EXPECT_EQ(DescribeHResult(DISP_E_BADPARAMCOUNT), "0x8002000E (DISP_E_BADPARAMCOUNT)");
    EXPECT_EQ(DescribeHResult(SELFREG_E_TYPELIB), "0x80040200 (SELFREG_E_TYPELIB)");
    EXPECT_EQ(DescribeHResult(S_OK), "0x00000000 (S_OK)");
    // A code without a known name is described by its eight hex digits alone, with no brackets
    // after them.
    EXPECT_EQ(DescribeHResult(MakeHResult(0x80001234)), "0x80001234");
    EXPECT_TRUE(FAILED(E_FAIL));
    // S_FALSE is a success code although it differs from S_OK, so a comparison with S_OK cannot
    // stand in for SUCCEEDED.
    EXPECT_TRUE(SUCCEEDED(S_FALSE));
}

} // namespace
