// The type library model: its IDL text, validation, and quoted help strings.

#include "platform/com/TypeLibrary.h"

#include <gtest/gtest.h>

#include "tests/com/TestComponent.h"

namespace {

using namespace velk::com;
using namespace velk::com::test;
using velk::Result;

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST(TypeLibrary, PrintsAsIdl)
{
    // The text is printed once, and each check below searches this same string.
    const std::string idl = PrintIdl(ComTestTypeLibrary());
    // Each fragment is searched for on its own, so their order in this list proves nothing about
    // their order in the output. Fragments that run over several lines do fix what follows what:
    // the coclass must name its default interface and then its default source interface, with
    // nothing between. Members without a fragment, such as the one with dispatch id 3, can change
    // without this test noticing.
    const std::vector<std::string> lines{
        "[ uuid(242FAAC2-FAD5-44FA-A43C-0644BCA7F85E), version(1.0), lcid(1033), helpstring(\"ComTest control module\") ]\nlibrary ComTestLib\n{\n",
        "    [ uuid(6EEDB191-AA72-435B-A90E-34B9C2EAE035), helpstring(\"Dispatch interface for ComTest Control\") ]\n    dispinterface _DComTest\n    {\n        properties:\n",
        "            [id(1), helpstring(\"The text shown\")] BSTR Caption;\n",
        "            [id(2)] short Count;\n",
        "            [id(4)] DATE Started;\n",
        "            [id(5), readonly] long ItemCount;\n",
        "            [id(8)] IPictureDisp* Picture;\n",
        "            [id(15)] boolean Visible;\n",
        "            [id(-501)] OLE_COLOR BackColor;\n",
        "        methods:\n",
        "            [id(9), propget] BSTR List(long index);\n",
        "            [id(9), propput] void List(long index, BSTR newValue);\n",
        "            [id(10)] void AddItem(BSTR item, long index);\n",
        "            [id(12)] boolean Swap(short* number, BSTR* text);\n",
        "            [id(-550)] void Refresh();\n",
        "    dispinterface _DComTestEvents\n    {\n        properties:\n        methods:\n            [id(1)] void Change();\n",
        "            [id(3)] void LookUp(BSTR Text, BSTR* Replacement);\n",
        "            [id(-602)] void KeyDown(short* KeyCode, short Shift);\n",
        "            [id(-608)] void Error(long ErrorCode, BSTR Description, short* Response);\n",
        "    [ uuid(6E550A3C-0194-4A07-BEEC-977F181EF154), helpstring(\"ComTest Control\"), control ]\n    coclass ComTest\n    {\n"
        "        [default] dispinterface _DComTest;\n        [default, source] dispinterface _DComTestEvents;\n    };\n",
    };
    // EXPECT rather than ASSERT, so one run reports every missing fragment along with the full
    // text.
    for (const std::string& line : lines)
        EXPECT_TRUE(Contains(idl, line)) << "missing:\n" << line << "\nin:\n" << idl;
    EXPECT_TRUE(idl.ends_with("};\n"));
    // The index of List prints with its get and put, never as a plain property.
    EXPECT_FALSE(Contains(idl, "BSTR List;"));
}

TEST(TypeLibrary, ValidationFindsBrokenPromises)
{
    // The unchanged library has to pass first; otherwise a failure in the cases below could come
    // from something other than the damage done there.
    EXPECT_TRUE(Validate(ComTestTypeLibrary()));
    // breakIt damages one thing in an otherwise valid library, and reason is a piece of the error
    // text that must then appear.
    struct Case {
        const char* what;
        std::function<void(TypeLibrary&)> breakIt;
        const char* reason;
    };
    // Ids must differ across kinds as well as within one: the class that takes the library's own
    // id is refused just like two interfaces that share one. Dispatch ids are compared within an
    // interface, where the second member here takes the id of the first.
    const std::vector<Case> cases{
        {"unnamed", [](TypeLibrary& library) { library.name.clear(); }, "has no name"},
        {"interface id reused", [](TypeLibrary& library) { library.interfaces[1].iid = library.interfaces[0].iid; }, "reuses the id"},
        {"class id reused", [](TypeLibrary& library) { library.classes[0].clsid = library.libid; }, "reuses the id"},
        {"unknown interface", [](TypeLibrary& library) { library.classes[0].eventInterface = "_DNothing"; }, "_DNothing"},
        {"dispatch id reused",
         [](TypeLibrary& library) { library.interfaces[1].members[1].id = library.interfaces[1].members[0].id; },
         "reuses dispatch id"},
    };
    for (const Case& test : cases) {
        // A fresh copy for each case, because the accessor returns a const reference to the
        // library and damage from one case must not reach the next.
        TypeLibrary library = ComTestTypeLibrary();
        test.breakIt(library);
        Result<void> valid = Validate(library);
        // ASSERT, because the next line asks for the error, which exists only when validation
        // failed.
        ASSERT_FALSE(valid) << test.what;
        EXPECT_TRUE(Contains(valid.GetError().Text(), test.reason)) << test.what << ": " << valid.GetError().Text();
    }
}

TEST(TypeLibrary, HelpStringsAreQuoted)
{
    TypeLibrary library;
    library.name = "QuoteLib";
    library.helpString = "say \"hi\" \\ bye";
    EXPECT_TRUE(Contains(PrintIdl(library), R"(helpstring("say \"hi\" \\ bye"))"));
}

} // namespace
