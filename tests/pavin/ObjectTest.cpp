// The list object: the property rules and their availability, persistence, items and selection
// of an unbound list and of a list in value mode.

#include "ListFixture.h"

namespace pavintest {
namespace {

using Object = ListFixture;

// Expected codes for a put and a get that the list's current mode does not offer. Both are
// failures of the call itself, which sets them apart from an out-of-range value: many of those
// succeed and are quietly corrected.
constexpr com::HRESULT setNo = com::CTL_E_SETNOTSUPPORTED;
constexpr com::HRESULT getNo = com::CTL_E_GETNOTSUPPORTED;

TEST_F(Object, LayoutPropertiesFollowTheModeAndTheDesignTime)
{
    // The argument of Create is the run mode: false makes a list at design time, the state in
    // which Columns can be put and MultiSelect can be read.
    Create(false);
    // A negative count is not refused. The put succeeds and 0 is what gets saved, so only reading
    // the saved value shows the correction.
    EXPECT_TRUE(Put("Columns", Variant(std::int16_t {-3})).Succeeded());
    EXPECT_EQ(Saved("Columns"), Variant(std::int16_t {0}));
    EXPECT_TRUE(Put("Columns", Variant(std::int16_t {3})).Succeeded());
    EXPECT_EQ(Get("Columns").result.GetI2(), 3);
    // MultiSelect corrects in the same quiet way: 7 is taken without an error and reads back as 0,
    // while 2 is kept.
    EXPECT_TRUE(Put("MultiSelect", Variant(std::int16_t {7})).Succeeded());
    EXPECT_EQ(Get("MultiSelect").result.GetI2(), 0);
    EXPECT_TRUE(Put("MultiSelect", Variant(std::int16_t {2})).Succeeded());
    EXPECT_EQ(Get("MultiSelect").result.GetI2(), 2);

    // Value mode keeps Sorted; record mode stores FALSE; any bound list stores Columns 0.
    ASSERT_TRUE(Put("DataSource", Variant("People")).Succeeded());
    // With a data source named, DataAction 2 puts the list in value mode and 1 puts it in record
    // mode. The Columns value of 3 from the unbound part is 0 once the list is bound.
    ASSERT_TRUE(Put("DataAction", Variant(std::int16_t {2})).Succeeded());
    EXPECT_EQ(Get("Columns").result.GetI2(), 0);
    EXPECT_TRUE(Put("Columns", Variant(std::int16_t {4})).Succeeded());
    EXPECT_EQ(Saved("Columns"), Variant(std::int16_t {0}));
    EXPECT_TRUE(Put("Sorted", Variant(true)).Succeeded());
    EXPECT_TRUE(Get("Sorted").result.GetBool());
    // Going over to record mode drops a Sorted that was TRUE. Putting it again reports success,
    // yet FALSE is what is saved.
    ASSERT_TRUE(Put("DataAction", Variant(std::int16_t {1})).Succeeded());
    EXPECT_FALSE(Get("Sorted").result.GetBool());
    EXPECT_TRUE(Put("Sorted", Variant(true)).Succeeded());
    EXPECT_EQ(Saved("Sorted"), Variant(false));
}

TEST_F(Object, AvailabilityInRunAndDesignMode)
{
    Create(true);
    Activate();
    // MultiSelect can be neither read nor put in run mode, whereas Columns and Sorted stay
    // readable and refuse only the put.
    EXPECT_EQ(Get("MultiSelect").Code(), getNo);
    EXPECT_TRUE(Get("Columns").Succeeded());
    EXPECT_TRUE(Get("Sorted").Succeeded());
    for (const char* name : {"Columns", "MultiSelect", "Appearance"})
        EXPECT_EQ(Put(name, Variant(std::int16_t {1})).Code(), setNo) << name;
    EXPECT_EQ(Put("Sorted", Variant(true)).Code(), setNo);
    EXPECT_EQ(Put("ListItems", Variant("a")).Code(), setNo);
    // Unbound in run mode: no format changes.
    EXPECT_EQ(Put("FormatType", Variant(std::int16_t {1})).Code(), setNo);
    EXPECT_EQ(Put("MaxLength", Variant(std::int32_t {20})).Code(), setNo);
    EXPECT_EQ(Put("ListCount", Variant(std::int32_t {1})).Code(), setNo);
    // FormatStripping is the exception among these puts, since an unbound list takes it in run
    // mode. The 9 reads back as 3, which is also the value a new list saves.
    EXPECT_TRUE(Put("FormatStripping", Variant(std::int16_t {9})).Succeeded());
    EXPECT_EQ(Get("FormatStripping").result.GetI2(), 3);

    // The run-mode list is deactivated and let go before the fixture's control becomes a second
    // list, this time at design time.
    control->InPlaceDeactivate();
    control = nullptr;
    Create(false);
    // These values describe a running list, so at design time reading them is an error and not a
    // zero or an empty answer.
    for (const char* name : {"ListCount", "ListIndex", "SelCount", "TopIndex"})
        EXPECT_EQ(Get(name).Code(), getNo) << name;
    EXPECT_EQ(GetIndexed("List", Variant(std::int32_t {0})).Code(), getNo);
    EXPECT_EQ(Call("GetSelected", {Variant(std::int32_t {0})}).Code(), getNo);
    EXPECT_EQ(Call("SetSelected", {Variant(std::int32_t {0}), Variant(true)}).Code(), setNo);
    // List takes an index, so its put goes out by name with the index first and the new text last.
    EXPECT_EQ(com::InvokeByName(*control, "List", DISPATCH_PROPERTYPUT, {Variant(std::int32_t {0}), Variant("x")}).Code(),
              setNo);
}

TEST_F(Object, FormatTypeRaisesMaxLengthAndTheValidationErrorsNameTheControl)
{
    Create(false);
    // Three characters are too few for format type 3. Choosing the type lifts MaxLength to 5 and
    // does not fail.
    ASSERT_TRUE(Put("MaxLength", Variant(std::int32_t {3})).Succeeded());
    ASSERT_TRUE(Put("FormatType", Variant(std::int16_t {3})).Succeeded());
    EXPECT_EQ(Get("MaxLength").result.GetI4(), 5);
    EXPECT_EQ(Get("Mask").result.GetString(), "");

    // Back at type 0, MaxLength can be set to 8 again, which is short of the date mask. Type 1
    // then brings its own mask of ten characters and raises MaxLength from 8 to 10.
    ASSERT_TRUE(Put("FormatType", Variant(std::int16_t {0})).Succeeded());
    ASSERT_TRUE(Put("MaxLength", Variant(std::int32_t {8})).Succeeded());
    ASSERT_TRUE(Put("FormatType", Variant(std::int16_t {1})).Succeeded());
    EXPECT_EQ(Get("Mask").result.GetString(), "CCYY/MM/DD");
    EXPECT_EQ(Get("MaxLength").result.GetI4(), 10);
    // An unknown type becomes 0 without an error. MaxLength stays at 10, and that is the value the
    // refused put below must leave alone.
    ASSERT_TRUE(Put("FormatType", Variant(std::int16_t {9})).Succeeded());
    EXPECT_EQ(Get("FormatType").result.GetI2(), 0);

    // Here the value is refused and not corrected: the call fails, its description names the
    // control and the property, and the old MaxLength survives.
    CallOutcome tooSmall = Put("MaxLength", Variant(std::int32_t {0}));
    EXPECT_EQ(tooSmall.Code(), com::CTL_E_INVALIDPROPERTYVALUE);
    EXPECT_EQ(tooSmall.error.bstrDescription, "The VelkList1 MaxLength property is too small");
    EXPECT_EQ(Get("MaxLength").result.GetI4(), 10);

    // The large MaxLength leaves room for the decimals, so 15 meets only the upper limit and is
    // cut to 10.
    ASSERT_TRUE(Put("MaxLength", Variant(std::int32_t {256})).Succeeded());
    EXPECT_TRUE(Put("Decimals", Variant(std::int16_t {15})).Succeeded());
    EXPECT_EQ(Get("Decimals").result.GetI2(), 10);
    // Lowering MaxLength to 5 does not touch the stored Decimals. A new value of 4 is then too
    // large for that length and is refused, so Decimals still reads 10.
    ASSERT_TRUE(Put("MaxLength", Variant(std::int32_t {5})).Succeeded());
    CallOutcome tooLarge = Put("Decimals", Variant(std::int16_t {4}));
    EXPECT_EQ(tooLarge.error.bstrDescription, "The VelkList1 Decimals property is too large");
    EXPECT_EQ(Get("Decimals").result.GetI2(), 10);

    // One character is kept: of ",;" the list stores the comma. An empty text leaves the thousands
    // separator reading as a comma.
    EXPECT_TRUE(Put("DecimalChar", Variant(",;")).Succeeded());
    EXPECT_EQ(Get("DecimalChar").result.GetString(), ",");
    EXPECT_TRUE(Put("ThouSeparatorChar", Variant("")).Succeeded());
    EXPECT_EQ(Get("ThouSeparatorChar").result.GetString(), ",");
}

TEST_F(Object, DataActionOfTheSameValueDoesNotMarkTheControlModified)
{
    Create(false);
    // Clearing the flag by hand makes IsDirty answer for the puts that follow and not for the
    // creation. IsDirty returns S_FALSE for unmodified and S_OK for modified.
    control->SetModifiedFlag(FALSE);
    ASSERT_TRUE(Put("DataAction", Variant(std::int16_t {0})).Succeeded());
    EXPECT_EQ(control->IsDirty(), com::S_FALSE);
    // 7 is corrected to 0, the value already held; the 2 after it is a real change and marks the
    // control.
    ASSERT_TRUE(Put("DataAction", Variant(std::int16_t {7})).Succeeded());
    EXPECT_EQ(Get("DataAction").result.GetI2(), 0);
    ASSERT_TRUE(Put("DataAction", Variant(std::int16_t {2})).Succeeded());
    EXPECT_EQ(control->IsDirty(), com::S_OK);
}

TEST_F(Object, PersistsInItsOrderWithTheVersionAndAutoMonthFillin)
{
    Create(false);
    auto bag = com::MakeComObject<control::CPropertyBag>();
    ASSERT_EQ(control->Save(bag.Get(), true), com::S_OK);
    std::vector<std::string> names = bag->Names();
    // The order is pinned at both ends, with 19 names at the start and 9 at the end. Names saved
    // between them may change without failing this test.
    std::vector<std::string> expectedStart = {"Appearance", "AutoMonthFillin", "Columns", "DataAction", "DataExpr",
                                              "DataSource", "DataTag", "DecimalChar", "FormatStripping", "FormatType",
                                              "NegativeLeader", "NegativeTrailer", "PositiveLeader", "PositiveTrailer",
                                              "Mask", "MultiSelect", "Sorted", "ThouSeparatorChar",
                                              "ThouSeparatorEnabled"};
    // This has to stop the test when too few names were saved, because the ranges built below
    // would otherwise reach outside the vector.
    ASSERT_GE(names.size(), expectedStart.size());
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + static_cast<long>(expectedStart.size())),
              expectedStart);
    std::vector<std::string> expectedEnd = {"Case", "Decimals", "ListItems", "MaxLength", "ToolTipEnabled",
                                            "ToolTipText", "Visibility", "DefaultDate", "ContainerID"};
    EXPECT_EQ(std::vector<std::string>(names.end() - static_cast<long>(expectedEnd.size()), names.end()), expectedEnd);
    EXPECT_EQ(bag->Find("FormatStripping")->GetI2(), 3);
    EXPECT_EQ(bag->Find("DataTag")->GetString(), "<Natural Order>");

    // Loading writes the fields without running a setter: a MaxLength that a setter would
    // refuse, and a Columns value a setter would clamp, stay as stored.
    control = nullptr;
    // -2 comes back as -2 after loading, while a put of -3 is saved as 0. Code that reads these
    // fields can therefore meet values that no setter lets through.
    Create(false, {{"MaxLength", Variant(std::int32_t {0})}, {"Columns", Variant(std::int16_t {-2})},
                   {"AutoMonthFillin", Variant(true)}});
    EXPECT_EQ(Get("MaxLength").result.GetI4(), 0);
    EXPECT_EQ(Get("Columns").result.GetI2(), -2);
    // AutoMonthFillin is saved and loaded but has no name for callers, so the test looks into the
    // item format and then checks that asking by name fails.
    EXPECT_TRUE(control->ItemFormat().settings.AutoMonthFillin);
    EXPECT_EQ(com::InvokeByName(*control, "AutoMonthFillin", DISPATCH_PROPERTYGET).Code(), com::DISP_E_UNKNOWNNAME);
}

TEST_F(Object, ItemsTakeStoredValuesByFormatStripping)
{
    Create(false, {{"FormatType", Variant(std::int16_t {3})}, {"FormatStripping", Variant(std::int16_t {3})}});
    // The list gets its properties at design time and the site changes to run mode before the
    // activation, so the window opens as that of a running list.
    site->SetUserMode(true);
    Activate();
    // Index -1 adds at the end of an unsorted list. With format type 3 and stripping 3 the value
    // -1234.5 is shown with two decimals, and List returns that shown form.
    ASSERT_TRUE(Call("AddItem", {Variant("-1234.5"), Variant(std::int32_t {-1})}).Succeeded());
    EXPECT_EQ(RowText(0), "-1234.50");
    EXPECT_EQ(GetIndexed("List", Variant(std::int32_t {0})).result.GetString(), "-1234.50");
    EXPECT_EQ(control->ItemFormat().GetStored().front(), '-');

    // Stripping 0 takes the text as it is, leading and trailing spaces included, even though the
    // format type is still 3.
    ASSERT_TRUE(Put("FormatStripping", Variant(std::int16_t {0})).Succeeded());
    ASSERT_TRUE(Call("AddItem", {Variant(" as typed "), Variant(std::int32_t {-1})}).Succeeded());
    EXPECT_EQ(RowText(1), " as typed ");
    EXPECT_EQ(GetIndexed("List", Variant(std::int32_t {1})).result.GetString(), " as typed ");
    // Two rows exist, so 2 is just past the end; it and -1 both give an empty text.
    EXPECT_EQ(GetIndexed("List", Variant(std::int32_t {2})).result.GetString(), "");
    EXPECT_EQ(GetIndexed("List", Variant(std::int32_t {-1})).result.GetString(), "");
}

TEST_F(Object, ListItemsSplitAtLineFeedsDroppingTheCharacterBefore)
{
    struct Case {
        const char* items;
        std::vector<std::string> rows;
    };
    // The character before a line feed goes whatever it is: with "\r\n" that is the carriage
    // return, with a bare "\n" it is the last letter, so Red becomes Re. Blue has no line feed
    // after it and stays whole. A line feed at the very end adds no empty row.
    const Case cases[] = {
        {"Red\r\nGreen\r\nBlue", {"Red", "Green", "Blue"}},
        {"Red\r\nGreen\r\nBlue\r\n", {"Red", "Green", "Blue"}},
        {"Red\nGreen\nBlue", {"Re", "Gree", "Blue"}},
        {"", {}},
    };
    for (const Case& entry : cases) {
        // Each case needs a new list, because ListItems cannot be put in run mode. Stripping 0
        // keeps the format from changing the texts that are compared.
        Create(true, {{"ListItems", Variant(entry.items)}, {"FormatStripping", Variant(std::int16_t {0})}});
        Activate();
        std::vector<std::string> rows;
        for (int row = 0; row < WindowRows(); ++row)
            rows.push_back(RowText(row));
        EXPECT_EQ(rows, entry.rows) << entry.items;
        control->InPlaceDeactivate();
        control = nullptr;
    }
}

TEST_F(Object, SortedListsAndTheSelectionOfUnboundLists)
{
    // Sorted and MultiSelect are given at creation, since a running list refuses to have them put.
    Create(false, {{"Sorted", Variant(true)}, {"MultiSelect", Variant(std::int16_t {1})},
                   {"FormatStripping", Variant(std::int16_t {0})}});
    site->SetUserMode(true);
    Activate();
    for (const char* item : {"pear", "apple", "fig"})
        ASSERT_TRUE(Call("AddItem", {Variant(item), Variant(std::int32_t {-1})}).Succeeded());
    // An explicit index wins over sorting. After pear, apple and fig have found their places,
    // index 0 puts zucchini in front: zucchini, apple, fig, pear.
    ASSERT_TRUE(Call("AddItem", {Variant("zucchini"), Variant(std::int32_t {0})}).Succeeded());
    EXPECT_EQ(RowText(0), "zucchini");
    EXPECT_EQ(RowText(1), "apple");
    EXPECT_EQ(RowText(3), "pear");
    EXPECT_EQ(Get("ListCount").result.GetI4(), 4);

    // Rows 1 and 3 are apple and pear. With MultiSelect 1 the second choice adds to the first,
    // hence a SelCount of 2.
    ASSERT_TRUE(Call("SetSelected", {Variant(std::int32_t {1}), Variant(true)}).Succeeded());
    ASSERT_TRUE(Call("SetSelected", {Variant(std::int32_t {3}), Variant(true)}).Succeeded());
    EXPECT_EQ(Get("SelCount").result.GetI4(), 2);
    // -1 names row 65535, which does not exist: nothing changes.
    ASSERT_TRUE(Call("SetSelected", {Variant(std::int32_t {-1}), Variant(false)}).Succeeded());
    EXPECT_EQ(Get("SelCount").result.GetI4(), 2);
    EXPECT_TRUE(Call("GetSelected", {Variant(std::int32_t {3})}).result.GetBool());
    // Row 4 is one past the last of four rows and counts as not selected.
    EXPECT_FALSE(Call("GetSelected", {Variant(std::int32_t {4})}).result.GetBool());

    // Removing row -1 reports success and removes nothing. Removing row 0 takes zucchini and
    // leaves three items for Clear.
    ASSERT_TRUE(Call("RemoveItem", {Variant(std::int32_t {-1})}).Succeeded());
    EXPECT_EQ(Get("ListCount").result.GetI4(), 4);
    ASSERT_TRUE(Call("RemoveItem", {Variant(std::int32_t {0})}).Succeeded());
    ASSERT_TRUE(Call("Clear").Succeeded());
    EXPECT_EQ(Get("ListCount").result.GetI4(), 0);
}

} // namespace
} // namespace pavintest
