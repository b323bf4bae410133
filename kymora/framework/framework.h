#pragma once

// The host framework library (Mox.so): one class object, CLSID_MOXFrameWork, that the host
// program registers at start, or that the module's loader registers from this library when the
// host did not. Its interfaces and slots are the host declarations of host/*_interfaces.h.
// Both look for "Mox.dll" in the program's folder: platform/win32's LoadLibraryW takes a name
// ending in ".dll" as "<name>.so", and GetProcAddress finds DllGetClassObject, the one export.
//
// What the framework promises beyond those declarations:
// - Lifetime. Every service is one object per process that is never destroyed (AddRef and
//   Release answer 1), and the library cannot be unloaded (linked with -z nodelete), so the
//   module may keep the services without a reference, also after its own FreeLibrary.
// - QueryInterface of the class object answers IUnknown with itself and hands out the class
//   registry, the event manager, IMsgIdRegistry, IMessageFactory and the message dispatcher;
//   each service answers IUnknown with itself.
// - One registry. The class registry and IMsgIdRegistry are views of the calculation
//   engine's registry (kymora::calc::CalcRegistry::instance()): a GUID has one class id for
//   the process, whoever asks first, and a class object registered through slot 6 is the one
//   the engine finds by GUID, name and alias. A class object is kept under the message id it
//   answers (IMOXClassObject::GetMessageId: class id << 16 | index), so classes that share a
//   GUID by index, such as the module's views, each have their entry. Every registration is
//   journalled (kymora/hostobjects/registration_journal.h) with what the object reports, and
//   given back when the module that made it is unloaded.
// - Slot 5 keys: MessageCreatorKey (0x80000007) gives the message creator, the host services'
//   keys (0x8000000A, 0x8000000F, 0x80000011 to 0x80000014) the host's services
//   (kymora/hostobjects); a message id gives the object registered under it. The framework
//   registers the host object factory (IID_IMOXObjectFactory, with the prefixed-unit factory)
//   under ObjectFactoryKeyGUID, the test-document class (kymora/hostobjects/
//   test_document_class.h) under TestDocumentKeyGUID; every other key answers null.
// - IMsgIdRegistry slot 3 gives one class id per GUID (1 upward); slot 4 is the reverse
//   lookup class id -> GUID (S_FALSE and a zero GUID for an id never given). Slots 6 and 7
//   name message ids: a view class registered through slot 6 of the class registry names its
//   view-type id by its GetTypeName (the module's: "Hemodynamics Table", "Loop View", "PRSW
//   Plot", "dP/dt Max vs EDV Plot", "Saline Calibration", "PVA vs EDV Plot", "PVA vs ESP Plot",
//   "Cuvette Calibration", "Tavrin Workflow") until it is given back; slot 7 finds the id of a
//   name without regard to the case of ASCII letters. An unknown id or name is E_INVALIDARG.
// - Event manager: slot 3 (subject, observer) records the pair, then calls the observer's
//   OnAttached(subject), in which it subscribes its ids through slot 8; slot 5 calls
//   OnEvent(subject, id, 0, payload) of each observer subscribed to that id of the subject;
//   slots 9 and 10 drop every attachment of a subject or an observer, which is never called
//   again, not even later in a notification under way. It holds no references.
// - Messages: the creator's message refers to the sender's payload without copying it (only
//   the message class knows its size): it is valid while the send lasts. The message of a
//   macro command the message factory holds (by its message id) outlives the call that made it
//   instead: it keeps a copy of the record from the type descriptor on, sized by the
//   descriptor's codes (host/msg_data.h), with a reference of its own on each string, and
//   answers that copy's size through IHostMessageObject, by which the host reads no more. The
//   creator's two parameter words are a view-type id and 1 when the message is addressed to
//   that view type: the message then carries MessageFlagViewType (0x40) and answers the id
//   through IMessageViewType; otherwise they are not kept. The message holds the object it
//   carries. The dispatcher's Deliver calls the target's HandleMessage, holding the message and
//   target across it: S_OK when handled, S_FALSE when not, E_POINTER for a null message or
//   target.
// - The message factory keeps each message class object registered with it (a reference)
//   until the module that gave it is unloaded, and journals it with the message id and name
//   its IMsgIdMessageClassObject reports. The host program lists what it holds through
//   IMessageClassList (kymora/framework/message_class_list.h).

#include "platform/com/guid.h"
#include "platform/com/hresult.h"

// The library's one export: the class object of CLSID_MOXFrameWork queried for `iid`;
// CLASS_E_CLASSNOTAVAILABLE for any other class.
extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid,
                                                                            REFIID iid,
                                                                            void** object);
