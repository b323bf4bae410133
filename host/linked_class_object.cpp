#include "host/linked_class_object.h"

#include "host/host_getters.h"

namespace VSK {
namespace {

// Function-local, so that it exists before the first static object links itself in.
LinkedClassObject*& ListHead()
{
    static LinkedClassObject* head = nullptr;
    return head;
}

}  // namespace

LinkedClassObject::LinkedClassObject() : m_next(ListHead()) { ListHead() = this; }

LinkedClassObject* LinkedClassObject::Head() { return ListHead(); }

void LinkedClassObject::RegisterAll()
{
    for (LinkedClassObject* node = ListHead(); node != nullptr; node = node->m_next) {
        IMessageFactory* factory =
            COMClassObjectAccessor<IMessageFactory, &CLSID_MOXFrameWork>::Get();
        if (factory == nullptr) return;
        factory->RegisterClassObject(0, node->GetClassObjectInterface());
    }
}

}  // namespace VSK
