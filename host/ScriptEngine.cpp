// The Lua state of one form: every control a global of its name (and controls[name]) whose
// properties, methods and indexed properties go through dispatch; event handlers called as global
// functions Name_Event; print into the transcript.

#include "host/ScriptEngine.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

#include "base/Windows1252.h"
#include "host/FormFolder.h"
#include "host/ScriptSupport.h"
#include "platform/com/DispatchCall.h"

namespace velk::host {

using namespace com;

namespace script {
namespace {

// The metatable names are also type tags: luaL_testudata compares a userdata's metatable with the
// one registered under the name, and only then is the pointer cast to a box.
constexpr char DispatchMetatable[] = "velk.Dispatch";
constexpr char IndexedMetatable[] = "velk.IndexedProperty";
constexpr char AutomationErrorMetatable[] = "velk.AutomationError";
// Boxes live in memory that Lua allocates and frees without running destructors, so names are
// fixed arrays. A control name keeps at most 63 bytes; an indexed property's array is twice as
// long, as 63 + 1 (the dot) + 63 bytes and the NUL make 128.
constexpr std::size_t NameCapacity = 64;

// A dispatch object held by Lua: one reference, released by __gc.
struct DispatchBox {
    // Null once DetachObject or __gc has given the reference back, so it has to be checked before
    // each use.
    IDispatch* object;
    char name[NameCapacity]; // for messages
};

// `ctl.List` of an indexed property: the object (one reference), the member and its arity.
struct IndexedBox {
    IDispatch* object;
    DISPID id;
    int indexCount;
    char name[NameCapacity * 2]; // "VelkList1.List"
};

// Every box that holds an object, so that the object of a control taken off the form can be
// taken out of each (weak keys: a box still goes when Lua collects it).
constexpr char BoxesKey[] = "velk.Boxes";
// Stored as the value beside each box in the box table. DetachObject needs it to know which struct
// a userdata holds, as the pointer alone does not tell.
enum class BoxKind : lua_Integer { Dispatch = 1, Indexed = 2 };

// Expects the new box on top of the stack and leaves it there. Without a box table it does
// nothing.
void TrackBox(lua_State* state, BoxKind kind)
{
    if (lua_getfield(state, LUA_REGISTRYINDEX, BoxesKey) == LUA_TTABLE) {
        // The stack is box, table here, so -2 is the box. It becomes the key and the kind its
        // value; lua_rawset pops both.
        lua_pushvalue(state, -2);
        lua_pushinteger(state, static_cast<lua_Integer>(kind));
        lua_rawset(state, -3);
    }
    lua_pop(state, 1);
}

// Cuts a name that is too long and always ends it with a NUL: with capacity 64, a name of 70 bytes
// keeps its first 63. The capacity must be at least 1, or the subtraction wraps round.
void CopyName(char* target, std::size_t capacity, std::string_view name)
{
    std::size_t length = std::min(name.size(), capacity - 1);
    std::memcpy(target, name.data(), length);
    target[length] = '\0';
}

// Names a dispatch box "control" in messages, where Lua would say "userdata".
const char* TypeNameAt(lua_State* state, int index)
{
    if (luaL_testudata(state, index, DispatchMetatable))
        return "control";
    return luaL_typename(state, index);
}

// What the type information says about a member; `info` is null when the object has no type
// information or does not describe the member.
struct Member {
    DISPID id = DISPID_UNKNOWN;
    std::optional<MemberInfo> info;
};

// An empty result means that the object does not know the name. A member without type information
// is still a result, with `info` empty; DispatchIndex relies on the difference to tell an unknown
// name from an untyped member.
std::optional<Member> FindMember(IDispatch& object, std::string_view name)
{
    std::string_view names[] = {name};
    Member member;
    if (FAILED(object.GetIDsOfNames(IID_NULL, names, LOCALE_USER_DEFAULT, std::span<DISPID>(&member.id, 1))))
        return std::nullopt;
    std::uint32_t count = 0;
    ITypeInfo* typeInfo = nullptr;
    if (SUCCEEDED(object.GetTypeInfoCount(&count)) && count > 0 &&
        SUCCEEDED(object.GetTypeInfo(0, LOCALE_USER_DEFAULT, &typeInfo)) && typeInfo) {
        ComPtr<ITypeInfo> held = ComPtr<ITypeInfo>::Adopt(typeInfo);
        // The description is copied, because the lookup gives only a pointer and `held` goes out
        // of scope at the end of this block.
        if (const MemberInfo* info = held->Describe().FindMember(member.id))
            member.info = *info;
    }
    return member;
}

// The object's own text comes first, then the standard text for the code, and last the code's
// name, so that a message is more than a bare number whenever one of them is known.
std::string DescriptionOf(const CallOutcome& outcome)
{
    std::string text;
    if (outcome.status == DISP_E_EXCEPTION && !outcome.error.bstrDescription.empty())
        text = outcome.error.bstrDescription;
    else if (std::string_view standard = StandardErrorText(outcome.Code()); !standard.empty())
        text = standard;
    else
        text = std::string(HResultName(outcome.Code()));
    // argumentError counts from zero, and scripts count from one: 1 gives "(argument 2)". Only for
    // these three statuses is the index added.
    if (outcome.status == DISP_E_TYPEMISMATCH || outcome.status == DISP_E_OVERFLOW || outcome.status == DISP_E_PARAMNOTFOUND)
        text += " (argument " + std::to_string(outcome.argumentError + 1) + ")";
    return text;
}

// Leaves the error object on the Lua stack and leaves by a C++ exception, so the strings and
// variants of the calling functions are destroyed on the way out. Call it only from code running
// inside Guarded.
[[noreturn]] void RaiseOutcome(lua_State* state, const CallOutcome& outcome)
{
    PushAutomationError(state, outcome.Code(), DescriptionOf(outcome));
    throw ErrorValuePushed{};
}

// Uses the same kind of error object as a failed call, so a script that catches it can read `code`
// and `description` here as well.
[[noreturn]] void RaiseUnknownMember(lua_State* state, std::string_view object, std::string_view member)
{
    PushAutomationError(state, DISP_E_UNKNOWNNAME, std::string(object) + " has no member '" + std::string(member) + "'");
    throw ErrorValuePushed{};
}

// Storage for by-reference arguments: each slot holds a value of the declared type, and the
// argument passed to Invoke points at it.
struct ReferenceSlot {
    std::int16_t i2 = 0;
    std::int32_t i4 = 0;
    double r8 = 0;
    DATE date;
    std::string text;
    VARIANT_BOOL boolean = VARIANT_FALSE;
    ComPtr<IDispatch> dispatch;
    Variant any;

    // Copies the argument into the field of the declared type and returns a Variant pointing at
    // that field, so the slot must stay in place until the new value has been read. A value that
    // does not convert raises no error: the slot starts at the type's zero or empty value, such as
    // 0 for VT_I4.
    Variant Bind(VARTYPE type, const Variant& initial)
    {
        Variant converted;
        bool ok = SUCCEEDED(initial.ChangeType(type, converted));
        switch (type) {
        case VT_I2:
            i2 = ok ? converted.GetI2() : 0;
            return Variant::ByRef(&i2);
        case VT_I4:
            i4 = ok ? converted.GetI4() : 0;
            return Variant::ByRef(&i4);
        case VT_R8:
            r8 = ok ? converted.GetR8() : 0;
            return Variant::ByRef(&r8);
        case VT_DATE:
            date = ok ? converted.GetDate() : DATE{};
            return Variant::ByRef(&date);
        case VT_BSTR:
            text = ok ? converted.GetString() : std::string();
            return Variant::ByRef(&text);
        case VT_BOOL:
            boolean = ok && converted.GetBool() ? VARIANT_TRUE : VARIANT_FALSE;
            // VARIANT_BOOL is a 16-bit integer like VT_I2's, so its pointer type cannot say that a
            // boolean is meant; hence a function of its own.
            return Variant::ByRefBool(&boolean);
        case VT_DISPATCH:
            dispatch = ok ? converted.GetDispatch() : nullptr;
            return Variant::ByRef(&dispatch);
        default:
            // A type without a field of its own is passed as a reference to a whole Variant,
            // holding the argument unconverted.
            any = initial;
            return Variant::ByRef(&any);
        }
    }
};

// Converts Lua arguments from `first` to the top into automation arguments.
std::vector<Variant> ArgumentsFrom(lua_State* state, int first, std::string_view call)
{
    // With `first` past the top the result is empty. Messages count from the first real argument:
    // with first = 4, a bad value at stack index 5 is reported as argument 2.
    std::vector<Variant> arguments;
    int top = lua_gettop(state);
    for (int index = first; index <= top; ++index) {
        std::string why;
        std::optional<Variant> value = VariantFrom(state, index, why);
        if (!value)
            Fail(std::string(call) + ": argument " + std::to_string(index - first + 1) + ": " + why);
        arguments.push_back(std::move(*value));
    }
    return arguments;
}

// Calls a method, binding by-reference parameters to slots; pushes the result followed by
// the new values of the by-reference arguments.
int CallMethod(lua_State* state, IDispatch& object, DISPID id, const std::optional<MemberInfo>& info, int first,
               std::string_view call)
{
    std::vector<Variant> arguments = ArgumentsFrom(state, first, call);
    // Sized once and never grown: the bound arguments point into these slots, and a reallocation
    // would leave them dangling.
    std::vector<ReferenceSlot> slots(arguments.size());
    std::vector<std::size_t> byReference;
    if (info) {
        // Stops at the shorter list. Arguments beyond the declared parameters go as they are, and
        // a by-reference parameter the script passed nothing for gets no slot and gives no extra
        // result.
        for (std::size_t index = 0; index < arguments.size() && index < info->parameters.size(); ++index) {
            VARTYPE declared = info->parameters[index].type;
            if ((declared & VT_BYREF) == 0)
                continue;
            // The slot is chosen by the type without its by-reference bit: VT_BYREF | VT_I4
            // (0x4003) becomes VT_I4 (3). From here on the argument is a pointer into the slot.
            arguments[index] = slots[index].Bind(static_cast<VARTYPE>(declared & ~VT_BYREF), arguments[index]);
            byReference.push_back(index);
        }
    }
    CallOutcome outcome = InvokeById(object, id, DISPATCH_METHOD, arguments);
    if (!outcome.Succeeded())
        RaiseOutcome(state, outcome);
    // InvokeById worked on a copy of the arguments; the slots it wrote through are ours.
    lua_checkstack(state, static_cast<int>(byReference.size()) + 2);
    // The method's own result is pushed even when it is nil, so the by-reference values start at
    // the second place: a method with two of them gives result, first, second.
    PushVariant(state, outcome.result);
    for (std::size_t index : byReference)
        PushVariant(state, arguments[index].Value());
    return 1 + static_cast<int>(byReference.size());
}

// Gives back only a box whose object is still there, so callers may use box.object without a
// further test; the other cases throw.
DispatchBox& DispatchSelf(lua_State* state, int index, std::string_view call)
{
    auto* box = static_cast<DispatchBox*>(luaL_testudata(state, index, DispatchMetatable));
    if (!box)
        FailArgument(state, call, index, "self", "a control (call it with ':')");
    if (!box->object)
        Fail(std::string(box->name) + ": the control is no longer on the form (deleted, or re-created when the mode changed)");
    return *box;
}

// The closure DispatchIndex makes for a method: upvalue 1 is the control, 2 the dispatch id, 3 the
// name. As an upvalue the box stays alive while the script keeps the function, but its object may
// be detached meanwhile, so that is tested at each call.
int MethodCall(lua_State* state)
{
    return Guarded(state, [&] {
        auto* box = static_cast<DispatchBox*>(lua_touserdata(state, lua_upvalueindex(1)));
        DISPID id = static_cast<DISPID>(lua_tointeger(state, lua_upvalueindex(2)));
        std::string name = lua_tostring(state, lua_upvalueindex(3));
        // ctl:Method(...) passes the control first; ctl.Method(...) does not.
        int first = lua_rawequal(state, 1, lua_upvalueindex(1)) ? 2 : 1;
        std::string call = std::string(box->name) + ":" + name;
        if (!box->object)
            Fail(call + ": the control is no longer on the form (deleted, or re-created when the mode changed)");
        // Looks the member up again for its parameter types, which the closure does not carry.
        // Without them the call still goes ahead, only with no by-reference binding.
        std::optional<Member> member = FindMember(*box->object, name);
        return CallMethod(state, *box->object, id, member ? member->info : std::nullopt, first, call);
    });
}

// Makes the value a script gets for ctl.List before it gives an index. It takes a reference of its
// own, so it keeps working after the control's box has been collected.
void PushIndexed(lua_State* state, const DispatchBox& owner, DISPID id, int indexCount, std::string_view member)
{
    auto* box = static_cast<IndexedBox*>(lua_newuserdatauv(state, sizeof(IndexedBox), 0));
    box->object = owner.object;
    box->object->AddRef();
    box->id = id;
    box->indexCount = indexCount;
    CopyName(box->name, sizeof box->name, std::string(owner.name) + "." + std::string(member));
    // Set only after the fields are filled: from here on __gc can run for this userdata, and it
    // reads `object`.
    luaL_setmetatable(state, IndexedMetatable);
    TrackBox(state, BoxKind::Indexed);
}

// Decides what reading ctl.name gives: a function for a method, an indexed-property value when the
// property has parameters, and otherwise the property's value, read at once.
int DispatchIndex(lua_State* state)
{
    return Guarded(state, [&] {
        DispatchBox& box = DispatchSelf(state, 1, "index");
        if (lua_type(state, 2) != LUA_TSTRING)
            Fail(std::string(box.name) + ": a member name must be a string, got " + luaL_typename(state, 2));
        std::string name = lua_tostring(state, 2);
        // Tested before the control is asked, so a control's own member called "invoke" is reached
        // with ctl:invoke("invoke", ...).
        if (name == "invoke") {
            lua_getfield(state, lua_upvalueindex(1), "invoke");
            return 1;
        }
        std::optional<Member> member = FindMember(*box.object, name);
        if (!member)
            RaiseUnknownMember(state, box.name, name);
        bool method = member->info && member->info->kind == MemberKind::Method;
        // A property with parameters cannot be read before its indices are known, so the read
        // waits for IndexedGet, which gets them from the [] or () that follows.
        if (!method && member->info && !member->info->parameters.empty()) {
            PushIndexed(state, box, member->id, static_cast<int>(member->info->parameters.size()), name);
            return 1;
        }
        if (!method) {
            CallOutcome outcome = GetProperty(*box.object, member->id);
            // Without type information a method is recognised by the property read failing.
            bool untyped = !member->info && (outcome.status == DISP_E_MEMBERNOTFOUND || outcome.status == DISP_E_BADPARAMCOUNT);
            if (!untyped) {
                if (!outcome.Succeeded())
                    RaiseOutcome(state, outcome);
                PushVariant(state, outcome.result);
                return 1;
            }
        }
        // The three upvalues in the order MethodCall reads them.
        lua_pushvalue(state, 1);
        lua_pushinteger(state, member->id);
        lua_pushstring(state, name.c_str());
        lua_pushcclosure(state, MethodCall, 3);
        return 1;
    });
}

// A control takes no new fields: a name it does not know is an error, where a Lua table would
// simply store it. Assigning nil passes an empty Variant.
int DispatchNewIndex(lua_State* state)
{
    return Guarded(state, [&] {
        DispatchBox& box = DispatchSelf(state, 1, "assignment");
        if (lua_type(state, 2) != LUA_TSTRING)
            Fail(std::string(box.name) + ": a property name must be a string, got " + luaL_typename(state, 2));
        std::string name = lua_tostring(state, 2);
        std::optional<Member> member = FindMember(*box.object, name);
        if (!member)
            RaiseUnknownMember(state, box.name, name);
        std::string why;
        std::optional<Variant> value = VariantFrom(state, 3, why);
        if (!value)
            Fail(std::string(box.name) + "." + name + ": " + why);
        CallOutcome outcome = PutProperty(*box.object, member->id, std::move(*value));
        if (!outcome.Succeeded())
            RaiseOutcome(state, outcome);
        return 0;
    });
}

// ctl:invoke(nameOrDispid, "get" | "put" | "method", ...)
int DispatchInvoke(lua_State* state)
{
    return Guarded(state, [&] {
        DispatchBox& box = DispatchSelf(state, 1, "invoke");
        std::string call = std::string(box.name) + ":invoke";
        DISPID id = DISPID_UNKNOWN;
        std::optional<MemberInfo> info;
        // A numeric id skips the name lookup, so `info` stays empty and by-reference parameters
        // are not bound. This is the way to members that have no name.
        if (lua_isinteger(state, 2)) {
            lua_Integer number = lua_tointeger(state, 2);
            // Checked before the cast, which would drop the high bits. Ids with the top bit set
            // must be given as negative numbers: 2147483648 is refused, -2147483648 is taken.
            if (number < std::numeric_limits<DISPID>::min() || number > std::numeric_limits<DISPID>::max())
                FailArgument(state, call, 1, "member", "a dispatch id in 32 bits");
            id = static_cast<DISPID>(number);
        } else if (lua_type(state, 2) == LUA_TSTRING) {
            std::string name = lua_tostring(state, 2);
            std::optional<Member> member = FindMember(*box.object, name);
            if (!member)
                RaiseUnknownMember(state, box.name, name);
            id = member->id;
            info = member->info;
        } else {
            FailArgument(state, call, 1, "member", "a member name or dispatch id");
        }
        std::string kind = lua_type(state, 3) == LUA_TSTRING ? lua_tostring(state, 3) : "";
        // The member's arguments start at stack index 4, after the control, the member and the
        // kind. A method goes through CallMethod and may return several values; a get returns one
        // and a put none.
        if (kind == "method")
            return CallMethod(state, *box.object, id, info, 4, call);
        WORD flags = 0;
        if (kind == "get")
            flags = DISPATCH_PROPERTYGET;
        else if (kind == "put")
            flags = DISPATCH_PROPERTYPUT;
        else
            FailArgument(state, call, 2, "kind", "\"get\", \"put\" or \"method\"");
        CallOutcome outcome = InvokeById(*box.object, id, flags, ArgumentsFrom(state, 4, call));
        if (!outcome.Succeeded())
            RaiseOutcome(state, outcome);
        if (flags == DISPATCH_PROPERTYPUT)
            return 0;
        PushVariant(state, outcome.result);
        return 1;
    });
}

// Reads only the name, so a control that has left the form can still be printed.
int DispatchToString(lua_State* state)
{
    auto* box = static_cast<DispatchBox*>(luaL_checkudata(state, 1, DispatchMetatable));
    lua_pushfstring(state, "control %s", box->name);
    return 1;
}

// Each time an object reaches Lua it gets a new box, so controls are compared by the object they
// hold and not by box. Something other than a control on either side gives false.
int DispatchEqual(lua_State* state)
{
    auto* left = static_cast<DispatchBox*>(luaL_testudata(state, 1, DispatchMetatable));
    auto* right = static_cast<DispatchBox*>(luaL_testudata(state, 2, DispatchMetatable));
    lua_pushboolean(state, left && right && left->object == right->object);
    return 1;
}

// The pointer is cleared before Release, so the reference is given back once, and code that
// Release sets off finds the box already empty. After DetachObject there is nothing left to
// release.
int DispatchCollect(lua_State* state)
{
    auto* box = static_cast<DispatchBox*>(luaL_checkudata(state, 1, DispatchMetatable));
    if (IDispatch* object = std::exchange(box->object, nullptr))
        object->Release();
    return 0;
}

// The object is null after DetachObject has emptied the box, even though the script still holds
// the value.
IndexedBox& IndexedSelf(lua_State* state)
{
    auto* box = static_cast<IndexedBox*>(luaL_testudata(state, 1, IndexedMetatable));
    if (!box || !box->object)
        Fail("an indexed property was used without its object");
    return *box;
}

// ctl.List[i] and ctl.List(i, j) read; ctl.List[i] = v writes.
int IndexedGet(lua_State* state)
{
    return Guarded(state, [&] {
        IndexedBox& box = IndexedSelf(state);
        // __index passes the box and one key, __call the box and every argument, so the indices
        // start at 2 for both: List[3] sends one index, List(3, 1) sends two.
        CallOutcome outcome = InvokeById(*box.object, box.id, DISPATCH_PROPERTYGET, ArgumentsFrom(state, 2, box.name));
        if (!outcome.Succeeded())
            RaiseOutcome(state, outcome);
        PushVariant(state, outcome.result);
        return 1;
    });
}

// Lua calls __newindex with the box, the key and the value, so exactly one index and then the new
// value are sent.
int IndexedPut(lua_State* state)
{
    return Guarded(state, [&] {
        IndexedBox& box = IndexedSelf(state);
        CallOutcome outcome = InvokeById(*box.object, box.id, DISPATCH_PROPERTYPUT, ArgumentsFrom(state, 2, box.name));
        if (!outcome.Succeeded())
            RaiseOutcome(state, outcome);
        return 0;
    });
}

int IndexedToString(lua_State* state)
{
    auto* box = static_cast<IndexedBox*>(luaL_checkudata(state, 1, IndexedMetatable));
    lua_pushfstring(state, "indexed property %s", box->name);
    return 1;
}

// Gives back the reference PushIndexed took, in the same way as DispatchCollect.
int IndexedCollect(lua_State* state)
{
    auto* box = static_cast<IndexedBox*>(luaL_checkudata(state, 1, IndexedMetatable));
    if (IDispatch* object = std::exchange(box->object, nullptr))
        object->Release();
    return 0;
}

// Makes an uncaught automation error readable: TracebackHandler calls it through __tostring to get
// a text to put before the traceback.
int AutomationErrorToString(lua_State* state)
{
    lua_getfield(state, 1, "code");
    lua_Integer code = lua_tointeger(state, -1);
    lua_getfield(state, 1, "description");
    const char* description = lua_tostring(state, -1);
    char number[16];
    // "0x", eight digits and the NUL take 11 of the 16 bytes. The cast to 32 bits keeps the number
    // at eight digits.
    std::snprintf(number, sizeof number, "0x%08" PRIX32, static_cast<std::uint32_t>(code));
    lua_pushfstring(state, "%s: %s", number, description ? description : "");
    return 1;
}

// Must run before the first box or error object is pushed, since luaL_setmetatable looks these
// tables up by name.
void RegisterMetatables(lua_State* state)
{
    luaL_newmetatable(state, DispatchMetatable);
    // __index finds "invoke" in its upvalue, the metatable itself.
    lua_pushvalue(state, -1);
    lua_pushcclosure(state, DispatchIndex, 1);
    lua_setfield(state, -2, "__index");
    const luaL_Reg dispatchMembers[] = {{"__newindex", DispatchNewIndex}, {"__tostring", DispatchToString},
                                        {"__eq", DispatchEqual},          {"__gc", DispatchCollect},
                                        {"invoke", DispatchInvoke},       {nullptr, nullptr}};
    // "invoke" lies among the metamethods, but DispatchIndex fetches only that one name from here;
    // ctl.__gc, say, is asked of the control like any other member.
    luaL_setfuncs(state, dispatchMembers, 0);
    // Replaces the name luaL_newmetatable put there, "velk.Dispatch", which Lua's own argument
    // errors would otherwise show. The type check does not use this field.
    lua_pushstring(state, "control");
    lua_setfield(state, -2, "__name");
    lua_pop(state, 1);

    luaL_newmetatable(state, IndexedMetatable);
    const luaL_Reg indexedMembers[] = {{"__index", IndexedGet}, {"__call", IndexedGet},     {"__newindex", IndexedPut},
                                       {"__gc", IndexedCollect}, {"__tostring", IndexedToString}, {nullptr, nullptr}};
    luaL_setfuncs(state, indexedMembers, 0);
    lua_pop(state, 1);

    luaL_newmetatable(state, AutomationErrorMetatable);
    lua_pushcfunction(state, AutomationErrorToString);
    lua_setfield(state, -2, "__tostring");
    lua_pop(state, 1);
}

} // namespace

// Throws instead of calling lua_error, whose jump could pass over C++ destructors. Callers must
// therefore be inside Guarded.
void Fail(std::string message)
{
    throw ScriptFailure{std::move(message)};
}

// `index` serves both as the number in the message and as the stack slot whose type is named. An
// argument left out reads "got nothing", while an explicit nil reads "got nil".
void FailArgument(lua_State* state, std::string_view call, int index, std::string_view name, std::string_view expected)
{
    Fail(std::string(call) + ": argument " + std::to_string(index) + " (" + std::string(name) + "): expected " +
         std::string(expected) + ", got " + (lua_isnone(state, index) ? "nothing" : TypeNameAt(state, index)));
}

// Tests the exact type, since lua_isstring also accepts numbers. The length is taken along, so
// text with NUL bytes stays whole.
std::string CheckText(lua_State* state, std::string_view call, int index, std::string_view name)
{
    if (lua_type(state, index) != LUA_TSTRING)
        FailArgument(state, call, index, name, "a string");
    std::size_t length = 0;
    const char* text = lua_tolstring(state, index, &length);
    return std::string(text, length);
}

// For text bound for a control: Lua text is UTF-8, and a character without a Windows-1252 code is
// an error, not replaced.
std::string CheckWindowsText(lua_State* state, std::string_view call, int index, std::string_view name)
{
    std::optional<std::string> text = Windows1252FromUtf8(CheckText(state, call, index, name));
    if (!text)
        Fail(std::string(call) + ": argument " + std::to_string(index) + " (" + std::string(name) +
             "): holds a character that Windows-1252 cannot show");
    return *text;
}

// Takes 3 and 3.0 but neither 3.5 nor the string "3". For a value that is not a number the flag
// stays 0, so a single test covers both refusals.
lua_Integer CheckInteger(lua_State* state, std::string_view call, int index, std::string_view name)
{
    int isInteger = 0;
    lua_Integer value = lua_type(state, index) == LUA_TNUMBER ? lua_tointegerx(state, index, &isInteger) : 0;
    if (!isInteger)
        FailArgument(state, call, index, name, "an integer");
    return value;
}

// A missing argument and nil both count as not given; another wrong type is still an error.
std::optional<lua_Integer> OptionalInteger(lua_State* state, std::string_view call, int index, std::string_view name)
{
    if (lua_isnoneornil(state, index))
        return std::nullopt;
    return CheckInteger(state, call, index, name);
}

// The text counterpart of OptionalInteger, with the same rule for nil.
std::optional<std::string> OptionalText(lua_State* state, std::string_view call, int index, std::string_view name)
{
    if (lua_isnoneornil(state, index))
        return std::nullopt;
    return CheckText(state, call, index, name);
}

// An empty result means the value cannot go to a control, and `why` then holds the reason; on
// success `why` is left alone. Nil and a missing argument are no failure but give an empty
// Variant.
std::optional<Variant> VariantFrom(lua_State* state, int index, std::string& why)
{
    switch (lua_type(state, index)) {
    case LUA_TNONE:
    case LUA_TNIL:
        return Variant();
    case LUA_TBOOLEAN:
        return Variant(lua_toboolean(state, index) != 0);
    case LUA_TNUMBER:
        if (lua_isinteger(state, index)) {
            // Integers go in three ranges. What fits in 32 signed bits goes as it is; up to
            // 4294967295 the bits are kept, so 0x8000000F (2147483663) becomes -2147483633;
            // anything else, such as 4294967296, goes as a double.
            lua_Integer number = lua_tointeger(state, index);
            if (number >= std::numeric_limits<std::int32_t>::min() && number <= std::numeric_limits<std::int32_t>::max())
                return Variant(static_cast<std::int32_t>(number));
            // An OLE colour or code written as 0x8000000F is an unsigned 32-bit value.
            if (number > 0 && number <= std::numeric_limits<std::uint32_t>::max())
                return Variant(static_cast<std::int32_t>(static_cast<std::uint32_t>(number)));
            return Variant(static_cast<double>(number));
        }
        return Variant(static_cast<double>(lua_tonumber(state, index)));
    case LUA_TSTRING: {
        std::size_t length = 0;
        const char* text = lua_tolstring(state, index, &length);
        std::optional<std::string> converted = Windows1252FromUtf8(std::string_view(text, length));
        if (!converted) {
            why = "the text holds a character that Windows-1252 cannot show";
            return std::nullopt;
        }
        return Variant(std::move(*converted));
    }
    case LUA_TUSERDATA:
        // A control whose object was detached fails this test and falls through to the refusal, so
        // a null object is not passed on.
        if (auto* box = static_cast<DispatchBox*>(luaL_testudata(state, index, DispatchMetatable)); box && box->object)
            return Variant(ComPtr<IDispatch>(box->object));
        [[fallthrough]];
    default:
        why = std::string("a ") + TypeNameAt(state, index) + " cannot be passed to a control";
        return std::nullopt;
    }
}

// Pushes exactly one value in every case, nil when there is nothing better; CallMethod and
// FireEvent count on that when they count stack places.
void PushVariant(lua_State* state, const Variant& value)
{
    Variant plain = value.Value();
    switch (plain.Type()) {
    case VT_I2:
        lua_pushinteger(state, plain.GetI2());
        return;
    case VT_I4:
        lua_pushinteger(state, plain.GetI4());
        return;
    case VT_R8:
        lua_pushnumber(state, plain.GetR8());
        return;
    case VT_DATE:
        // A date arrives as its number of days, and nothing marks it as a date: handed back, it
        // goes through VariantFrom as a plain double.
        lua_pushnumber(state, plain.GetDate().days);
        return;
    case VT_BOOL:
        lua_pushboolean(state, plain.GetBool());
        return;
    case VT_BSTR: {
        std::string utf8 = Utf8FromWindows1252(plain.GetString());
        lua_pushlstring(state, utf8.data(), utf8.size());
        return;
    }
    case VT_DISPATCH:
        if (plain.GetDispatch()) {
            // Makes a new box, even for an object that already has one, and "object" is its name
            // in messages.
            PushDispatch(state, plain.GetDispatch().Get(), "object");
            return;
        }
        break;
    case VT_ERROR: {
        // The script gets a signed 32-bit integer here, while the `code` of an automation error
        // object is unsigned.
        Variant number;
        if (SUCCEEDED(plain.ChangeType(VT_I4, number))) {
            lua_pushinteger(state, number.GetI4());
            return;
        }
        break;
    }
    default:
        break;
    }
    lua_pushnil(state);
}

void PushAutomationError(lua_State* state, HRESULT code, const std::string& description)
{
    std::string utf8 = Utf8FromWindows1252(description);
    lua_createtable(state, 0, 2);
    // Goes through the unsigned type so that the sign is not extended: E_INVALIDARG reaches Lua as
    // 2147942487, which equals 0x80070057 written in a script, and not as a negative number.
    lua_pushinteger(state, static_cast<lua_Integer>(static_cast<std::uint32_t>(code)));
    lua_setfield(state, -2, "code");
    lua_pushlstring(state, utf8.data(), utf8.size());
    lua_setfield(state, -2, "description");
    luaL_setmetatable(state, AutomationErrorMetatable);
}

// `object` must not be null. The box takes its own reference and the caller keeps the one it has.
void PushDispatch(lua_State* state, IDispatch* object, std::string_view name)
{
    auto* box = static_cast<DispatchBox*>(lua_newuserdatauv(state, sizeof(DispatchBox), 0));
    // The userdata is raw memory that no constructor has run on, so each field is set by hand, and
    // before the metatable makes __gc possible.
    box->object = object;
    object->AddRef();
    CopyName(box->name, NameCapacity, name);
    luaL_setmetatable(state, DispatchMetatable);
    TrackBox(state, BoxKind::Dispatch);
}

// Does not call __tostring, so no script code runs; a table gives just "table" and a control
// "control".
std::string PlainText(lua_State* state, int index)
{
    switch (lua_type(state, index)) {
    case LUA_TSTRING:
    case LUA_TNUMBER: {
        lua_pushvalue(state, index); // lua_tolstring turns a number into a string in place
        std::size_t length = 0;
        const char* text = lua_tolstring(state, -1, &length);
        std::string copy(text, length);
        lua_pop(state, 1);
        return copy;
    }
    case LUA_TBOOLEAN:
        return lua_toboolean(state, index) ? "true" : "false";
    case LUA_TNIL:
        return "nil";
    default:
        return TypeNameAt(state, index);
    }
}

// The message handler of lua_pcall. It runs where the error was raised, before the stack unwinds,
// which is the only time a traceback can still be taken. Whatever the error value is, the result
// is a string, as CallProtected expects.
int TracebackHandler(lua_State* state)
{
    const char* message = nullptr;
    if (lua_type(state, 1) == LUA_TSTRING)
        message = lua_tostring(state, 1);
    else if (luaL_callmeta(state, 1, "__tostring") && lua_type(state, -1) == LUA_TSTRING)
        message = lua_tostring(state, -1);
    else
        message = lua_pushfstring(state, "(error object is a %s value)", luaL_typename(state, 1));
    // Level 1 leaves this handler itself out of the traceback.
    luaL_traceback(state, state, message, 1);
    return 1;
}

} // namespace script

namespace {

// print as the transcript wants it: the arguments through tostring, separated by tabs, each
// line of the result its own transcript line.
constexpr char PrintPrelude[] = R"lua(
local emit = ...
function print(...)
  local parts = {}
  for i = 1, select('#', ...) do parts[i] = tostring((select(i, ...))) end
  emit(table.concat(parts, "\t"))
end
)lua";

// Splits the text at each newline and calls the sink once per piece: "a\nb" gives "a" and "b",
// "a\n" gives "a" and an empty line, and an empty text still gives one empty line.
int EmitPrint(lua_State* state)
{
    return script::Guarded(state, [&] {
        auto* sink = static_cast<ScriptEngine::PrintSink*>(lua_touserdata(state, lua_upvalueindex(1)));
        std::size_t length = 0;
        const char* text = lua_tolstring(state, 1, &length);
        std::string_view all(text ? text : "", text ? length : 0);
        for (;;) {
            // At the last piece `end` is npos, and substr then takes all that is left.
            std::size_t end = all.find('\n');
            (*sink)(std::string(all.substr(0, end)));
            if (end == std::string_view::npos)
                break;
            all.remove_prefix(end + 1);
        }
        return 0;
    });
}

// The host reads and writes globals without running metamethods a script gave _G: those would
// run outside any handler and its limits.
int PushRawGlobal(lua_State* state, const std::string& name)
{
    // Fetches the globals table from its fixed registry place, so it is found even after a script
    // has assigned something else to _G.
    lua_rawgeti(state, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushlstring(state, name.data(), name.size());
    int type = lua_rawget(state, -2);
    lua_remove(state, -2);
    return type;
}

// Pops the value on top into the global `name`.
void SetRawGlobal(lua_State* state, const std::string& name)
{
    lua_rawgeti(state, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushlstring(state, name.data(), name.size());
    // Turns value, table, name into table, name, value, the order lua_rawset needs. Setting nil
    // removes the global.
    lua_rotate(state, -3, -1);
    lua_rawset(state, -3);
    lua_pop(state, 1);
}

// Calls the function below the arguments; `handler` names it for the time limit (without one it
// has none of its own), and a failure for memory says so.
bool CallProtected(lua_State* state, int argumentCount, int resultCount, const std::optional<std::string>& handler,
                   std::string& error)
{
    ScriptRuntime* runtime = ScriptRuntime::Of(state);
    // Clears a refusal from before, so that the question asked after the call is about this call
    // only.
    if (runtime)
        (void)runtime->TakeMemoryRefusal();
    // With top 5 and two arguments the function is at 3. The handler goes in at 3 and pushes the
    // function up to 4; as lua_pcall replaces only what lies above, 3 is still the handler's place
    // afterwards.
    int function = lua_gettop(state) - argumentCount;
    lua_pushcfunction(state, script::TracebackHandler);
    lua_insert(state, function);
    int status = LUA_OK;
    {
        // The time limit starts before the protected scope and ends after it, and both are over
        // before the error is read, so the clean-up below does not count against the handler.
        std::optional<ScriptRuntime::HandlerScope> limited;
        if (handler)
            limited.emplace(state, *handler);
        ScriptRuntime::ProtectedScope protect(state);
        status = lua_pcall(state, argumentCount, resultCount, function);
    }
    // On success the results stay on the stack for the caller; on failure the message is popped
    // too, and nothing of the call remains.
    lua_remove(state, function);
    if (status == LUA_OK)
        return true;
    error = lua_type(state, -1) == LUA_TSTRING ? lua_tostring(state, -1) : "error in the error handler";
    lua_pop(state, 1);
    if (runtime && runtime->TakeMemoryRefusal()) {
        // For a plain memory error the limit's text says it all. When the refusal showed up as
        // some other error, that error follows on the next line.
        error = runtime->MemoryLimitText() + (status == LUA_ERRMEM ? "" : "\n" + error);
        // A full collection frees what the failed call left behind, so the next handler does not
        // start with memory already used up.
        lua_gc(state, LUA_GCCOLLECT);
    }
    return false;
}

} // namespace

// The order of the steps matters: the libraries are opened first, the metatables and the box table
// exist before a control can be pushed, and ApplySandbox comes last, because its prelude takes its
// functions from the finished globals.
ScriptEngine::ScriptEngine(PrintSink printSink, ScriptPolicy chosen)
    : print(std::move(printSink)), policy(std::move(chosen)), folder(std::make_unique<FormFolder>(policy.folder)),
      runtime(std::make_unique<ScriptRuntime>(policy.limits))
{
    state = runtime->NewState();
    if (!state)
        throw std::bad_alloc();
    luaL_openlibs(state);
    script::RegisterMetatables(state);
    // The box table with a metatable of its own that makes the keys weak. With strong keys the
    // table would keep every box alive, and no object would be released before the state closes.
    lua_newtable(state);
    lua_newtable(state);
    lua_pushstring(state, "k");
    lua_setfield(state, -2, "__mode");
    lua_setmetatable(state, -2);
    lua_setfield(state, LUA_REGISTRYINDEX, script::BoxesKey);
    lua_newtable(state);
    lua_setglobal(state, "controls");

    std::string error;
    if (luaL_loadbufferx(state, PrintPrelude, sizeof PrintPrelude - 1, "=print", "t") == LUA_OK) {
        // The closure keeps the address of the engine's own member, so the engine must stay at the
        // same address while the state is open.
        lua_pushlightuserdata(state, &print);
        lua_pushcclosure(state, EmitPrint, 1);
        bool ok = CallProtected(state, 1, 0, "print", error);
        assert(ok);
        (void)ok;
    }
    // Static, so that a reference to it stays valid after the constructor returns. A trusted form
    // gets this empty sink in place of the policy's.
    static const RefusalSink none;
    OpenFilesLibrary(state, *folder, policy.trusted ? none : policy.refused);
    // A trusted form keeps the full libraries and gets its folder added to the module path; an
    // empty folder stands for the current directory.
    if (policy.trusted)
        AddModuleFolder(state, policy.folder.empty() ? std::string(".") : policy.folder.string());
    else
        ApplySandbox(state, policy.blocked, policy.trustHint);
}

// Closing the state runs each remaining __gc, which releases the objects the boxes still hold. The
// runtime, the folder and the print sink are members and so outlive this call.
ScriptEngine::~ScriptEngine()
{
    lua_close(state);
}

// Names come in Windows-1252 and are converted, as a script's source is UTF-8. One box is stored
// in both places, so the global and controls[name] are the same value.
void ScriptEngine::DefineControl(const std::string& name, ComPtr<IDispatch> object)
{
    assert(object);
    std::string utf8 = Utf8FromWindows1252(name);
    script::PushDispatch(state, object.Get(), name);
    lua_pushvalue(state, -1);
    SetRawGlobal(state, utf8);
    // A script may have replaced the controls table: the global is enough then.
    PushRawGlobal(state, "controls");
    if (lua_istable(state, -1)) {
        lua_pushlstring(state, utf8.data(), utf8.size());
        // The stack is box, controls, name here, so -3 is the box. lua_rawset takes a copy, and
        // the final pop removes the table and the box.
        lua_pushvalue(state, -3);
        lua_rawset(state, -3);
    }
    lua_pop(state, 2);
}

// Removes the two names only. A control the script has saved in a variable goes on working until
// DetachObject empties its box.
void ScriptEngine::UndefineControl(const std::string& name)
{
    std::string utf8 = Utf8FromWindows1252(name);
    lua_pushnil(state);
    SetRawGlobal(state, utf8);
    PushRawGlobal(state, "controls");
    if (lua_istable(state, -1)) {
        lua_pushlstring(state, utf8.data(), utf8.size());
        lua_pushnil(state);
        lua_rawset(state, -3);
    }
    lua_pop(state, 1);
}

// Empties every box that holds the object, including those in the script's own variables and its
// indexed properties, and releases one reference for each. Later use then gives the "no longer on
// the form" error. A null pointer returns early, since it would match boxes already emptied.
void ScriptEngine::DetachObject(IDispatch* object)
{
    if (!object)
        return;
    if (lua_getfield(state, LUA_REGISTRYINDEX, script::BoxesKey) == LUA_TTABLE) {
        lua_pushnil(state);
        while (lua_next(state, -2) != 0) {
            IDispatch** held = nullptr;
            // The kind beside the box tells which struct to read. Only the box's contents change,
            // not the table, so the walk with lua_next stays valid.
            if (lua_tointeger(state, -1) == static_cast<lua_Integer>(script::BoxKind::Dispatch))
                held = &static_cast<script::DispatchBox*>(lua_touserdata(state, -2))->object;
            else if (lua_tointeger(state, -1) == static_cast<lua_Integer>(script::BoxKind::Indexed))
                held = &static_cast<script::IndexedBox*>(lua_touserdata(state, -2))->object;
            // A box may stay listed for a while after its __gc has run; its pointer is null by
            // then and does not match.
            if (held && *held == object) {
                *held = nullptr;
                object->Release();
            }
            // Drops the value and keeps the key, from which lua_next goes on.
            lua_pop(state, 1);
        }
    }
    lua_pop(state, 1);
}

// A raw read: a name that an __index on _G would only make up does not count. A global set to
// false does.
bool ScriptEngine::HasGlobal(const std::string& name) const
{
    std::string utf8 = Utf8FromWindows1252(name);
    lua_pushglobaltable(state);
    lua_pushlstring(state, utf8.data(), utf8.size());
    bool held = lua_rawget(state, -2) != LUA_TNIL;
    lua_pop(state, 2);
    return held;
}

// Null both for something that is not a control and for a control whose object was detached. No
// reference is added for the caller.
IDispatch* ScriptEngine::DispatchAt(lua_State* state, int index)
{
    auto* box = static_cast<script::DispatchBox*>(luaL_testudata(state, index, script::DispatchMetatable));
    return box ? box->object : nullptr;
}

// Takes over what a luaL_load function left on top of the stack, the chunk or the message, and
// removes it either way.
bool ScriptEngine::RunChunk(int loadStatus, const std::optional<std::string>& handlerName, std::string& error)
{
    if (loadStatus != LUA_OK) {
        error = lua_tostring(state, -1);
        lua_pop(state, 1);
        return false;
    }
    return CallProtected(state, 0, 0, handlerName, error);
}

bool ScriptEngine::RunFile(const std::filesystem::path& path, std::string& error)
{
    // The handler name puts the form's top-level code under the time limit, as an event handler
    // is. Mode "t" refuses precompiled chunks.
    return RunChunk(luaL_loadfilex(state, path.c_str(), "t"), "the form's script", error);
}

bool ScriptEngine::RunUserFile(const std::filesystem::path& path, std::string& error)
{
    int status = luaL_loadfilex(state, path.c_str(), "t");
    if (status == LUA_OK) {
        // The first upvalue of a loaded chunk is _ENV, through which its global names are looked
        // up, so only this script sees the full libraries. lua_setupvalue pops the environment
        // when it succeeds; otherwise it is popped here.
        PushTrustedEnvironment(state);
        if (!lua_setupvalue(state, -2, 1))
            lua_pop(state, 1);
    }
    // The user's script drives the form for as long as it likes; each handler it sets off is
    // limited on its own.
    return RunChunk(status, std::nullopt, error);
}

bool ScriptEngine::RunText(std::string_view text, const std::string& chunkName, std::string& error)
{
    // The chunk name appears in Lua's messages and also names the run for the time limit.
    return RunChunk(luaL_loadbufferx(state, text.data(), text.size(), chunkName.c_str(), "t"), chunkName, error);
}

// Control "Button1" and event "Click" look for the global Button1_Click. Only a real function
// counts, not a table with __call, and FireEvent applies the same rule.
bool ScriptEngine::HasHandler(const std::string& control, const std::string& event) const
{
    int type = PushRawGlobal(state, Utf8FromWindows1252(control + "_" + event));
    lua_pop(state, 1);
    return type == LUA_TFUNCTION;
}

bool ScriptEngine::FireEvent(const std::string& control, const std::string& event, std::span<Variant> arguments,
                             std::string& error)
{
    // Every way out goes back to this height, whatever the handler returned.
    int base = lua_gettop(state);
    // An event without a handler is the ordinary case and counts as success.
    if (PushRawGlobal(state, Utf8FromWindows1252(control + "_" + event)) != LUA_TFUNCTION) {
        lua_settop(state, base);
        return true;
    }
    if (!lua_checkstack(state, static_cast<int>(arguments.size()) + 4)) {
        lua_settop(state, base);
        error = "too many event arguments";
        return false;
    }
    for (const Variant& argument : arguments)
        script::PushVariant(state, argument);
    // LUA_MULTRET keeps everything the handler returns; how many values that is follows from the
    // stack height.
    if (!CallProtected(state, static_cast<int>(arguments.size()), LUA_MULTRET, Utf8FromWindows1252(control + "_" + event), error)) {
        lua_settop(state, base);
        return false;
    }
    int results = lua_gettop(state) - base;
    int next = base + 1;
    bool ok = true;
    // Pairs returned values with by-reference arguments in order and skips the others: for (value,
    // ref, ref) and `return 5, nil`, 5 goes to argument 2 and argument 3 stays as it was. Missing
    // values change nothing, and extra ones are ignored.
    for (std::size_t index = 0; index < arguments.size() && next <= base + results; ++index) {
        if (!arguments[index].IsByRef())
            continue;
        // Moves on before the test for nil, so a nil uses up its place and lets a handler leave
        // one argument alone while setting the next.
        int at = next++;
        if (lua_isnil(state, at))
            continue;
        std::string why;
        std::optional<Variant> value = script::VariantFrom(state, at, why);
        // A value that cannot be converted and one that the argument refuses end in the same
        // error. The loop goes on, so later arguments are still written, and `error` holds the
        // last failure.
        HRESULT status = value ? arguments[index].AssignThroughReference(*value) : E_INVALIDARG;
        if (FAILED(status)) {
            error = Utf8FromWindows1252(control) + "_" + event + ": returned value " + std::to_string(at - base) +
                    " does not fit by-reference argument " + std::to_string(index + 1) + (why.empty() ? "" : ": " + why);
            ok = false;
        }
    }
    lua_settop(state, base);
    return ok;
}

// Writes a value much as Lua source would show it, on a single line, so that text "1" and number 1
// look different in the transcript.
std::string DescribeForTranscript(const Variant& value)
{
    Variant plain = value.Value();
    switch (plain.Type()) {
    case VT_EMPTY:
    case VT_NULL:
        return "nil";
    case VT_BOOL:
        return plain.GetBool() ? "true" : "false";
    case VT_I2:
        return std::to_string(plain.GetI2());
    case VT_I4:
        return std::to_string(plain.GetI4());
    case VT_R8:
    case VT_DATE: {
        char text[32];
        // Fourteen significant digits hide binary rounding, so 0.1 stays 0.1, and a whole number
        // such as 3.0 is written "3".
        std::snprintf(text, sizeof text, "%.14g", plain.Type() == VT_R8 ? plain.GetR8() : plain.GetDate().days);
        return text;
    }
    case VT_BSTR: {
        std::string quoted = "\"";
        for (char c : Utf8FromWindows1252(plain.GetString())) {
            // For a quote or a backslash only the extra backslash is added here; the character
            // itself follows in the last branch below.
            if (c == '"' || c == '\\')
                quoted += '\\';
            if (c == '\n')
                quoted += "\\n";
            else if (c == '\r')
                quoted += "\\r";
            else if (c == '\t')
                quoted += "\\t";
            else
                quoted += c;
        }
        return quoted + "\"";
    }
    case VT_DISPATCH:
        return "object";
    default:
        return plain.Describe();
    }
}

} // namespace velk::host
