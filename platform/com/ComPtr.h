#pragma once

// Owning references to interfaces, and the reference-counting implementation that objects
// inherit.

#include <atomic>
#include <cassert>
#include <concepts>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/com/Interfaces.h"

namespace velk::com {

// Holds one reference: AddRef on copy, Release on destruction.
template<typename T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) { }
    ComPtr(T* pointer) : object(pointer)
    {
        if (object)
            object->AddRef();
    }
    ComPtr(const ComPtr& other) : ComPtr(other.object) { }
    ComPtr(ComPtr&& other) noexcept : object(std::exchange(other.object, nullptr)) { }
    template<typename U>
        requires std::convertible_to<U*, T*>
    ComPtr(const ComPtr<U>& other) : ComPtr(other.Get())
    {
    }
    ~ComPtr() { Reset(); }

    ComPtr& operator=(ComPtr other) noexcept
    {
        std::swap(object, other.object);
        return *this;
    }

    // Takes over a reference the caller already owns (an out-parameter's).
    static ComPtr Adopt(T* pointer)
    {
        ComPtr adopted;
        adopted.object = pointer;
        return adopted;
    }

    void Reset()
    {
        if (T* old = std::exchange(object, nullptr))
            old->Release();
    }

    // Gives up the reference to the caller.
    T* Detach() { return std::exchange(object, nullptr); }

    // For out-parameters: releases what is held and offers the slot.
    T** Receive()
    {
        Reset();
        return &object;
    }
    void** ReceiveVoid() { return reinterpret_cast<void**>(Receive()); }

    T* Get() const { return object; }
    T* operator->() const
    {
        assert(object);
        return object;
    }
    T& operator*() const
    {
        assert(object);
        return *object;
    }
    explicit operator bool() const { return object != nullptr; }
    friend bool operator==(const ComPtr& left, const ComPtr& right) { return left.object == right.object; }

    // The object's interface U (by U::Iid), or null.
    template<typename U>
    ComPtr<U> As() const
    {
        ComPtr<U> result;
        if (object)
            object->QueryInterface(U::Iid, result.ReceiveVoid());
        return result;
    }

private:
    T* object = nullptr;
};

// Implements IUnknown for an object that implements the interfaces Bases (each derived from
// IUnknown, each with a static Iid). The object starts with one reference, owned by whoever
// created it; the last Release deletes it. A derived class answers further interface ids
// (a dispinterface id that maps to its IDispatch, say) by overriding FindInterface.
template<typename... Bases>
class ComImplements : public Bases... {
    static_assert(sizeof...(Bases) > 0);
    using First = std::tuple_element_t<0, std::tuple<Bases...>>;

public:
    ComImplements() = default;
    ComImplements(const ComImplements&) = delete;
    ComImplements& operator=(const ComImplements&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = FindInterface(iid);
        if (!*object)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++references; }
    ULONG Release() override
    {
        ULONG remaining = --references;
        if (remaining == 0)
            delete this;
        return remaining;
    }

    ULONG ReferenceCount() const { return references; }

protected:
    virtual ~ComImplements() = default;

    // Returns the interface pointer for iid without adding a reference, or null.
    virtual void* FindInterface(REFIID iid)
    {
        if (iid == IID_IUnknown)
            return static_cast<IUnknown*>(static_cast<First*>(this));
        void* found = nullptr;
        ((found = found ? found : MatchBase<Bases>(iid)), ...);
        return found;
    }

private:
    template<typename Base>
    void* MatchBase(REFIID iid)
    {
        if (iid == Base::Iid)
            return static_cast<Base*>(this);
        if constexpr (std::is_base_of_v<IDispatch, Base> && !std::is_same_v<IDispatch, Base>)
            if (iid == IID_IDispatch)
                return static_cast<IDispatch*>(static_cast<Base*>(this));
        return nullptr;
    }

    std::atomic<ULONG> references{1};
};

// Creates an object and hands its first reference to a ComPtr.
template<typename T, typename... Arguments>
ComPtr<T> MakeComObject(Arguments&&... arguments)
{
    return ComPtr<T>::Adopt(new T(std::forward<Arguments>(arguments)...));
}

} // namespace velk::com
