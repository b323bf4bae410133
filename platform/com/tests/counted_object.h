/*
 * Gives the tests a class factory with a readable reference count and a second interface, so that
 * they can follow each AddRef and Release and tell one interface pointer from another.
 */
#pragma once

#include "platform/com/class_factory.h"
#include "platform/com/query_interface.h"

#include <array>

// A class factory whose references tests can read; it never deletes itself.
struct OtherInterface : IUnknown {
    virtual int Value() = 0;
};

// {6A0E5A21-3C7B-4D51-9E0B-2F1C8A7D4E30}
inline constexpr IID IID_OtherInterface = {0x6A0E5A21, 0x3C7B, 0x4D51,
                                           {0x9E, 0x0B, 0x2F, 0x1C, 0x8A, 0x7D, 0x4E, 0x30}};
// {6A0E5A21-3C7B-4D51-9E0B-2F1C8A7D4E31}, answered by nobody.
inline constexpr IID IID_Unanswered = {0x6A0E5A21, 0x3C7B, 0x4D51,
                                       {0x9E, 0x0B, 0x2F, 0x1C, 0x8A, 0x7D, 0x4E, 0x31}};

class CountedObject : public IClassFactory, public OtherInterface {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        // Order matters: the first entry also answers IID_IUnknown, so moving it changes the
        // pointer callers get for that request.
        static constexpr std::array table = {
            make_interface_entry<CountedObject, IClassFactory>(IID_IClassFactory),
            make_interface_entry<CountedObject, OtherInterface>(IID_OtherInterface),
        };
        return query_interface_from_table(this, table, iid, object);
    }
    // One override serves both bases, so references taken through either interface land in the
    // same count.
    ULONG AddRef() override { return ++references; }
    ULONG Release() override { return --references; }
    HRESULT CreateInstance(IUnknown*, REFIID, void**) override { return E_NOTIMPL; }
    HRESULT LockServer(BOOL) override { return S_OK; }
    int Value() override { return 42; }

    // Starts at 1 for the test that declares the object.
    ULONG references = 1;
};
