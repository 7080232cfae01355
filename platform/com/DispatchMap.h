#pragma once

// Dispatch maps: each scriptable member of a class is declared once, with its dispatch id,
// name, kind and types; from that one declaration come name lookup (GetIDsOfNames), late-
// bound calls (Invoke) and the interface's type-library description.
//
//   const DispatchMap& CTestCtrl::GetDispatchMap() const
//   {
//       static const DispatchMap map = DispatchMapBuilder<CTestCtrl>("_DTest", IID_DTest, "Dispatch interface for Test")
//           .Property("Caption", 1, &CTestCtrl::caption, &CTestCtrl::OnCaptionChanged)
//           .PropertyEx("Count", 2, &CTestCtrl::GetCount, &CTestCtrl::SetCount)
//           .IndexedProperty("List", 3, &CTestCtrl::GetList, &CTestCtrl::SetList, {"index"})
//           .Method("AddItem", 4, &CTestCtrl::AddItem, {"item", "index"})
//           .StockProperty(DISPID_BACKCOLOR, &CTestCtrl::GetBackColor, &CTestCtrl::SetBackColor)
//           .Build();
//       return map;
//   }
//
// Member types are deduced from the C++ declarations through VariantTraits; a parameter
// taken by non-const reference is a by-reference parameter, and what the member leaves in it
// is written back through a by-reference argument. A member reports failure by raising
// (ThrowError, SetNotSupported, GetNotSupported); Invoke returns DISP_E_EXCEPTION with the
// raised code and text in EXCEPINFO.
//
// A put and a put by reference (DISPATCH_PROPERTYPUTREF) both write. There are no named
// arguments: a put's value is simply the last argument.
//
// Invoke's answers: an unknown id, a get of a write-only or a put of a read-only property, a
// put or get on a method, or a method call on a property without DISPATCH_PROPERTYGET are
// DISP_E_MEMBERNOTFOUND; the wrong number of arguments is DISP_E_BADPARAMCOUNT; an argument
// that does not convert is DISP_E_TYPEMISMATCH (or DISP_E_OVERFLOW), with its index.

#include <cassert>
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/com/DispatchError.h"
#include "platform/com/StockMembers.h"
#include "platform/com/TypeLibrary.h"
#include "platform/com/Variant.h"
#include "platform/com/VariantTraits.h"

namespace velk::com {

class CDispatchTarget;

class DispatchMap {
public:
    // `arguments` hold exactly the member's parameters (checked before the call). A thunk
    // converts them, calls the member and writes by-reference results back; a conversion
    // failure throws ArgumentFailure, a member's error propagates as it was raised.
    using Thunk = std::function<void(CDispatchTarget& target, std::span<Variant> arguments, Variant& result)>;

    struct ArgumentFailure {
        std::uint32_t index;
        HRESULT code;
    };

    struct Entry {
        MemberInfo info;
        Thunk get;  // property read, or the method itself
        Thunk put;  // property write: indexes, then the value
    };

    DispatchMap(InterfaceInfo description, std::vector<Entry> entries, std::string errorSource);

    const InterfaceInfo& Description() const { return description; }
    const std::string& ErrorSource() const { return errorSource; }

    // DISPID_UNKNOWN when no member has that name (compared without regard to case).
    DISPID IdOfName(std::string_view name) const;
    const Entry* Find(DISPID id) const;

    HRESULT Invoke(CDispatchTarget& target, DISPID id, WORD flags, std::span<Variant> arguments, Variant* result,
                   EXCEPINFO* excepInfo, std::uint32_t* argumentError) const;

private:
    InterfaceInfo description;
    std::vector<Entry> entries;
    std::string errorSource;
    std::unordered_map<std::string, std::size_t> byName; // lower-case names
    std::unordered_map<DISPID, std::size_t> byId;
};

// Implements IDispatch over the class's dispatch map. The concrete class supplies IUnknown
// (ComImplements<..., CDispatchTarget, ...>) and GetDispatchMap.
class CDispatchTarget : public IDispatch {
public:
    HRESULT GetTypeInfoCount(std::uint32_t* count) override;
    HRESULT GetTypeInfo(std::uint32_t index, LCID lcid, ITypeInfo** typeInfo) override;
    HRESULT GetIDsOfNames(REFIID iid, std::span<const std::string_view> names, LCID lcid, std::span<DISPID> ids) override;
    HRESULT Invoke(DISPID member, REFIID iid, LCID lcid, WORD flags, std::span<Variant> arguments, Variant* result,
                   EXCEPINFO* excepInfo, std::uint32_t* argumentError) override;

    virtual const DispatchMap& GetDispatchMap() const = 0;

protected:
    ~CDispatchTarget() = default;
};

namespace detail {

template<typename... Types>
struct TypeList { };

template<typename F>
struct MemberFunction;
template<typename O, typename R, typename... P>
struct MemberFunction<R (O::*)(P...)> {
    using Object = O;
    using Result = R;
    using Signature = TypeList<R, P...>;
    static constexpr std::size_t arity = sizeof...(P);
};
template<typename O, typename R, typename... P>
struct MemberFunction<R (O::*)(P...) const> : MemberFunction<R (O::*)(P...)> { };
template<typename O, typename R, typename... P>
struct MemberFunction<R (O::*)(P...) noexcept> : MemberFunction<R (O::*)(P...)> { };
template<typename O, typename R, typename... P>
struct MemberFunction<R (O::*)(P...) const noexcept> : MemberFunction<R (O::*)(P...)> { };

template<typename P>
struct ParameterTraits {
    using Value = std::remove_cvref_t<P>;
    static constexpr bool byReference = std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>>;
    static constexpr VARTYPE type = static_cast<VARTYPE>(VariantTraits<Value>::type | (byReference ? VT_BYREF : 0));
    static std::string TypeName() { return std::string(VariantTraits<Value>::typeName) + (byReference ? "*" : ""); }
};

template<typename T>
T ConvertArgument(const Variant& argument, std::size_t index)
{
    T value{};
    if (HRESULT status = VariantTraits<T>::FromVariant(argument, value); FAILED(status))
        throw DispatchMap::ArgumentFailure{static_cast<std::uint32_t>(index), status};
    return value;
}

template<typename P>
void WriteBack(Variant& argument, const typename ParameterTraits<P>::Value& value)
{
    if constexpr (ParameterTraits<P>::byReference)
        if (argument.IsByRef())
            (void)argument.AssignThroughReference(VariantTraits<typename ParameterTraits<P>::Value>::ToVariant(value));
}

template<typename Object, typename F, typename R, typename... P, std::size_t... I>
void CallMember(Object& object, F method, [[maybe_unused]] std::span<Variant> arguments, Variant& result,
                TypeList<R, P...>, std::index_sequence<I...>)
{
    // Braced initialisation converts left to right, so the first bad argument is the one reported.
    std::tuple<typename ParameterTraits<P>::Value...> values{
        ConvertArgument<typename ParameterTraits<P>::Value>(arguments[I], I)...};
    if constexpr (std::is_void_v<R>) {
        (object.*method)(std::get<I>(values)...);
        result = Variant();
    } else {
        result = VariantTraits<std::remove_cvref_t<R>>::ToVariant((object.*method)(std::get<I>(values)...));
    }
    (WriteBack<P>(arguments[I], std::get<I>(values)), ...);
}

template<typename Mapped, typename F>
DispatchMap::Thunk MakeThunk(F method)
{
    using Traits = MemberFunction<F>;
    static_assert(std::is_base_of_v<CDispatchTarget, Mapped> && std::is_base_of_v<typename Traits::Object, Mapped>,
                  "a member of the mapped class or of one of its bases");
    // Through the mapped class: a base that is no dispatch target itself (a mixin of shared
    // properties) is reached from the target only that way.
    return [method](CDispatchTarget& target, std::span<Variant> arguments, Variant& result) {
        auto& object = static_cast<Mapped&>(target);
        CallMember(object, method, arguments, result, typename Traits::Signature{},
                   std::make_index_sequence<Traits::arity>{});
    };
}

template<typename P>
void AppendParameter(std::vector<ParameterInfo>& parameters, const std::vector<std::string>& names)
{
    std::size_t index = parameters.size();
    parameters.push_back(
        {index < names.size() ? names[index] : "p" + std::to_string(index + 1), ParameterTraits<P>::type, ParameterTraits<P>::TypeName()});
}

template<typename R, typename... P>
std::vector<ParameterInfo> ParametersOf(TypeList<R, P...>, const std::vector<std::string>& names)
{
    std::vector<ParameterInfo> parameters;
    (AppendParameter<P>(parameters, names), ...);
    return parameters;
}

} // namespace detail

template<typename T>
class DispatchMapBuilder {
public:
    DispatchMapBuilder(std::string interfaceName, IID iid, std::string helpString)
    {
        description.name = std::move(interfaceName);
        description.iid = iid;
        description.helpString = std::move(helpString);
        errorSource = description.name;
    }

    // A property held in a member field. A put stores the converted value, then calls
    // onChanged when one is given.
    template<typename Field, typename Owner, typename Notify = std::nullptr_t>
    DispatchMapBuilder& Property(std::string name, DISPID id, Field Owner::*field, Notify onChanged = nullptr)
    {
        static_assert(std::is_base_of_v<CDispatchTarget, Owner> && std::is_base_of_v<Owner, T>,
                      "a member of the mapped class or of one of its bases");
        DispatchMap::Entry entry;
        entry.info = PropertyInfo(std::move(name), id, VariantTraits<Field>::type, std::string(VariantTraits<Field>::typeName));
        entry.get = [field](CDispatchTarget& target, std::span<Variant>, Variant& result) {
            result = VariantTraits<Field>::ToVariant(static_cast<Owner&>(target).*field);
        };
        entry.put = [field, onChanged](CDispatchTarget& target, std::span<Variant> arguments, Variant&) {
            auto& object = static_cast<Owner&>(target);
            object.*field = detail::ConvertArgument<Field>(arguments[0], 0);
            if constexpr (!std::is_null_pointer_v<Notify>)
                if (onChanged)
                    (object.*onChanged)();
        };
        return Add(std::move(entry));
    }

    // A property read and written through a get/set pair; either may be nullptr (a write-only
    // or read-only property).
    template<typename Getter, typename Setter>
    DispatchMapBuilder& PropertyEx(std::string name, DISPID id, Getter getter, Setter setter)
    {
        return IndexedProperty(std::move(name), id, getter, setter, {});
    }

    // A property with indexes: the getter takes the indexes, the setter the indexes and then
    // the value.
    template<typename Getter, typename Setter>
    DispatchMapBuilder& IndexedProperty(std::string name, DISPID id, Getter getter, Setter setter,
                                        std::vector<std::string> indexNames)
    {
        DispatchMap::Entry entry;
        if constexpr (!std::is_null_pointer_v<Getter>) {
            using Traits = detail::MemberFunction<Getter>;
            using Value = std::remove_cvref_t<typename Traits::Result>;
            entry.info = PropertyInfo(std::move(name), id, VariantTraits<Value>::type, std::string(VariantTraits<Value>::typeName));
            entry.info.parameters = detail::ParametersOf(typename Traits::Signature{}, indexNames);
            entry.get = detail::MakeThunk<T>(getter);
        }
        if constexpr (!std::is_null_pointer_v<Setter>) {
            using Traits = detail::MemberFunction<Setter>;
            static_assert(Traits::arity >= 1, "a setter takes the value last");
            if constexpr (std::is_null_pointer_v<Getter>) {
                auto all = detail::ParametersOf(typename Traits::Signature{}, indexNames);
                entry.info = PropertyInfo(std::move(name), id, all.back().type, all.back().typeName);
                all.pop_back();
                entry.info.parameters = std::move(all);
            } else {
                static_assert(Traits::arity == detail::MemberFunction<Getter>::arity + 1,
                              "a setter takes the getter's indexes and then the value");
            }
            entry.put = detail::MakeThunk<T>(setter);
        }
        static_assert(!std::is_null_pointer_v<Getter> || !std::is_null_pointer_v<Setter>);
        entry.info.readable = static_cast<bool>(entry.get);
        entry.info.writable = static_cast<bool>(entry.put);
        return Add(std::move(entry));
    }

    // A method; parameterNames name its parameters in the type library.
    template<typename MethodPointer>
    DispatchMapBuilder& Method(std::string name, DISPID id, MethodPointer method, std::vector<std::string> parameterNames = {})
    {
        using Traits = detail::MemberFunction<MethodPointer>;
        using Result = std::remove_cvref_t<typename Traits::Result>;
        assert(parameterNames.size() == Traits::arity || parameterNames.empty());
        DispatchMap::Entry entry;
        entry.info.id = id;
        entry.info.name = std::move(name);
        entry.info.kind = MemberKind::Method;
        if constexpr (std::is_void_v<Result>) {
            entry.info.type = VT_EMPTY;
            entry.info.typeName = "void";
        } else {
            entry.info.type = VariantTraits<Result>::type;
            entry.info.typeName = std::string(VariantTraits<Result>::typeName);
        }
        entry.info.parameters = detail::ParametersOf(typename Traits::Signature{}, parameterNames);
        entry.get = detail::MakeThunk<T>(method);
        return Add(std::move(entry));
    }

    // A stock property under its standard id, name and type.
    template<typename Getter, typename Setter>
    DispatchMapBuilder& StockProperty(DISPID id, Getter getter, Setter setter)
    {
        const StockMember* stock = FindStockMember(id);
        assert(stock && stock->kind == MemberKind::Property);
        PropertyEx(std::string(stock->name), id, getter, setter);
        assert(entries.back().info.type == stock->type);
        entries.back().info.typeName = std::string(stock->typeName);
        return *this;
    }

    template<typename MethodPointer>
    DispatchMapBuilder& StockMethod(DISPID id, MethodPointer method)
    {
        const StockMember* stock = FindStockMember(id);
        assert(stock && stock->kind == MemberKind::Method);
        return this->Method(std::string(stock->name), id, method);
    }

    // Options of the member declared last.
    DispatchMapBuilder& Help(std::string helpString)
    {
        assert(!entries.empty());
        entries.back().info.helpString = std::move(helpString);
        return *this;
    }
    DispatchMapBuilder& TypeName(std::string typeName)
    {
        assert(!entries.empty());
        entries.back().info.typeName = std::move(typeName);
        return *this;
    }

    // The source named in EXCEPINFO when a member raises; the interface name by default.
    DispatchMapBuilder& ErrorSource(std::string source)
    {
        errorSource = std::move(source);
        return *this;
    }

    DispatchMap Build()
    {
        for (const DispatchMap::Entry& entry : entries)
            description.members.push_back(entry.info);
        return DispatchMap(std::move(description), std::move(entries), std::move(errorSource));
    }

private:
    static MemberInfo PropertyInfo(std::string name, DISPID id, VARTYPE type, std::string typeName)
    {
        MemberInfo info;
        info.id = id;
        info.name = std::move(name);
        info.kind = MemberKind::Property;
        info.type = type;
        info.typeName = std::move(typeName);
        return info;
    }

    DispatchMapBuilder& Add(DispatchMap::Entry entry)
    {
        entries.push_back(std::move(entry));
        return *this;
    }

    InterfaceInfo description;
    std::vector<DispatchMap::Entry> entries;
    std::string errorSource;
};

} // namespace velk::com
