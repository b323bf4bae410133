/*
 * Creates messages, delivers them to handlers and keeps the registered message class objects. The
 * creator asks the factory whether a new message's id belongs to a registered command and, if so,
 * has the message copy its record; a command must therefore be registered before its messages are
 * made. The factory's list is guarded by its mutex, while calls into class objects and the journal
 * are made outside it. Each accepted registration gives the journal an undo action that drops the
 * object again.
 */
#include "kymora/framework/message_service.h"

#include "kymora/framework/macro_command_identity.h"
#include "kymora/framework/message.h"
#include "kymora/hostobjects/registration_journal.h"

#include <algorithm>
#include <new>

namespace kymora::framework {

HRESULT MessageCreator::Create(ULONG id, ULONG flags, ULONG p1, ULONG p2, IUnknown* object,
                               const void* data, IMessage** message)
{
    if (message == nullptr) return E_POINTER;
    *message = nullptr;
    // With p1 = 7, p2 = 1 and flags 0x02, the message gets flags 0x42 and view type 7. For any
    // other p2 the flags pass unchanged and the view type is 0.
    const bool addressed = p2 == 1;
    ComPtr<Message> made;
    // Attach takes over the reference the message is born with; adding another would leak it.
    made.Attach(new (std::nothrow) Message(id, addressed ? flags | MessageFlagViewType : flags,
                                           object, data, addressed ? p1 : 0));
    if (!made) return E_OUTOFMEMORY;
    // A command whose record cannot be copied is refused, and the new message is destroyed on
    // return.
    if (factory_.holds(id) && !made->CopyCommandRecord()) return E_INVALIDARG;
    *message = made.Detach();
    return S_OK;
}

HRESULT MessageDispatcher::Deliver(IMessage* message, IMessageHandler* target)
{
    if (message == nullptr || target == nullptr) return E_POINTER;
    // A handler may drop the last reference to itself or to the message while it handles it.
    const ComPtr<IMessage> keptMessage(message);
    const ComPtr<IMessageHandler> keptTarget(target);
    // The handler's nonzero answer means handled and is turned into S_OK.
    return target->HandleMessage(message) != 0 ? S_OK : S_FALSE;
}

HRESULT MessageFactory::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IMessageFactory)
        *object = static_cast<IMessageFactory*>(this);
    else if (iid == IID_IMessageClassList)
        *object = static_cast<IMessageClassList*>(this);
    else
        *object = nullptr;
    return *object != nullptr ? S_OK : E_NOINTERFACE;
}

HRESULT MessageFactory::RegisterClassObject(ULONG, IUnknown* classObject)
{
    if (classObject == nullptr) return E_POINTER;
    // Held while it arrives, so that an object handed over without a reference and refused is
    // destroyed here.
    const ComPtr<IUnknown> held(classObject);
    const MacroCommandIdentity identity = macro_command_identity(classObject);
    hostobjects::RegistrationEntry entry;
    entry.receiver = hostobjects::Receiver::message_factory;
    entry.kind = hostobjects::RegistrationKind::macro_command;
    entry.id = identity.id;
    entry.name = identity.name;
    auto& journal = hostobjects::registration_journal();
    // A refused registration is still journalled, with E_FAIL as its answer, but has no undo
    // action because nothing was stored.
    if (journal.refusing()) {
        entry.answer = E_FAIL;
        journal.append(std::move(entry));
        return E_FAIL;
    }
    {
        // The lock ends with this block, so the journal is not called while the mutex is held.
        std::lock_guard lock(mutex_);
        class_objects_.push_back({identity.id, held});
    }
    // The undo action captures a plain pointer, which stays valid because the list holds a
    // reference until drop removes it. Registering an object twice makes two entries, and each
    // undo removes one.
    journal.append(std::move(entry), [this, classObject] { drop(classObject); });
    return S_OK;
}

HRESULT MessageFactory::GetCount(ULONG* count)
{
    if (count == nullptr) return E_POINTER;
    std::lock_guard lock(mutex_);
    *count = static_cast<ULONG>(class_objects_.size());
    return S_OK;
}

HRESULT MessageFactory::GetClassObject(ULONG index, REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    ComPtr<IUnknown> found;
    {
        std::lock_guard lock(mutex_);
        if (index >= class_objects_.size()) return E_INVALIDARG;
        // The copy takes a reference under the lock, so the object survives a concurrent drop
        // while it is queried outside the lock.
        found = class_objects_[index].object;
    }
    return found->QueryInterface(iid, object);
}

bool MessageFactory::holds(ULONG id) const
{
    std::lock_guard lock(mutex_);
    // Id 0 stands for a class object that reported none, so it never matches; otherwise every
    // message with id 0 would be treated as a command.
    return id != 0 && std::any_of(class_objects_.begin(), class_objects_.end(),
                                  [id](const Held& held) { return held.id == id; });
}

void MessageFactory::drop(IUnknown* classObject)
{
    // Declared before the lock so that it is destroyed after the lock is released: the last
    // Release may run the object's destructor, which must not happen with the mutex held.
    ComPtr<IUnknown> dropped;
    std::lock_guard lock(mutex_);
    const auto found =
        std::find_if(class_objects_.begin(), class_objects_.end(),
                     [classObject](const Held& held) { return held.object.Get() == classObject; });
    if (found == class_objects_.end()) return;
    dropped = std::move(found->object);
    class_objects_.erase(found);
}

}  // namespace kymora::framework
