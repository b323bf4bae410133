#pragma once

// The host objects the module uses, fetched on first use and kept for the process without a
// reference of their own: the host keeps them alive. A getter answers null while its object
// cannot be obtained, and asks again on its next call.

#include "host/command_interfaces.h"
#include "host/data_document_interfaces.h"
#include "host/document_interfaces.h"
#include "host/framework_interfaces.h"
#include "host/message_interfaces.h"
#include "host/observer_interfaces.h"

namespace MOX {

// The class context the module asks COM with: in-process server and handler, local and
// remote server.
inline constexpr DWORD HostClassContext = 0x17;

IMOXEventManager* GetEventManager();
IMOXClassObjectRegistry* GetClassObjectRegistry();
IUnitTestRegistry* GetUnitTestRegistry();
IUnknown* GetApplicationObject();
IMessageDispatcher* GetMessageDispatcher();
IMessageCreator* GetMessageCreator();
// The host object factory, under the class registry key MsgIdClass<&ObjectFactoryKeyGUID,0>.
IUnknown* GetObjectFactory();
IUnknown* GetHostObject8000001A();
IMOXKeyBindingService* GetKeyBindingService();
IHostObjectService* GetHostObjectService();
// A new host test object ({AD6CD303-...}) for the caller, made by the test-document class
// object; null when there is none.
void GetHostObjectAD6CD303(IUnknown** object);

// Makes CLSID_MOXFrameWork known to COM when the host has not registered it: initialises OLE
// and loads the framework library, each at most once per process. Failures leave the
// framework unregistered; they end neither the call nor the process.
void EnsureFrameworkLoaded();

}  // namespace MOX

namespace MOXHostServices {

// The host's command factory.
IMOXCommandFactory* GetCachedService();

}  // namespace MOXHostServices

template <class Interface, const CLSID* Class>
struct COMClassObjectAccessor {
    static Interface* Get();
};

template <>
IMsgIdRegistry* COMClassObjectAccessor<IMsgIdRegistry, &CLSID_MOXFrameWork>::Get();
template <>
IMessageFactory* COMClassObjectAccessor<IMessageFactory, &CLSID_MOXFrameWork>::Get();
